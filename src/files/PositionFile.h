// The position file of the graphic stage screen (".wzp"): the slot count, then one line per
// memory slot with its X, Y and Z cell texts, CP932 lines ended by CR LF.
#pragma once

#include "model/RuntimeError.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quenlo::files {

struct PositionSlot {
    QString x, y, z;
    bool operator==(const PositionSlot &) const = default;
    bool empty() const { return x.isEmpty() && y.isEmpty() && z.isEmpty(); }
};

// A file's slot count must lie in the range the settings dialog offers.
constexpr int kMinMemoryNum = 10;
constexpr int kMaxMemoryNum = 1000;

// "[MemoryNum]N", then "i,X,Y,Z" for every slot in order; cell texts as they stand.
QStringList PositionFileLines(int memoryNum, const std::vector<PositionSlot> &memory);

// Writes the lines through a temporary file that replaces path only when complete. Raises
// the file's run-time error.
void WritePositionFile(const QString &path, int memoryNum, const std::vector<PositionSlot> &memory);

// Reads a whole position file; the caller applies the result only when it returns, so a
// failed read changes nothing. Raises the run-time error of the first fault: number 0 with
// an empty description for a first line without "]", 6 for a count that does not fit,
// 380 for a count outside 10-1000, 9 for a line with fewer than four fields or a slot number
// outside 1 to the count, 13 for a slot number that is not a number. Empty lines are
// skipped; a slot named twice keeps its last line.
std::vector<PositionSlot> ReadPositionFile(const QString &path);

// "Position File Read Error" (or Write), two line breaks, "(number description)".
QString PositionFileErrorText(const QString &msg, const model::RuntimeError &error);
QString PositionReadErrorText(const model::RuntimeError &error);
QString PositionWriteErrorText(const model::RuntimeError &error);

} // namespace quenlo::files
