// Position files: writer and reader.
#include "files/PositionFile.h"

#include "files/StoredText.h"
#include "files/ValueText.h"

#include <QRegularExpression>

#include <cfenv>
#include <cmath>

namespace quenlo::files {

using model::RuntimeError;

namespace {

// The number at the start of a text, blanks skipped, a point as the decimal sign; 0 when the
// text does not begin with one.
double leadingValue(const QString &text) {
    // Either digits with an optional point and fraction or a bare fraction matches, so "12", "12."
    // and ".5" all count. The exponent may be marked with e or d, and whatever follows the number
    // is ignored.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?))"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    QString digits = m.captured(1);
    digits.replace(u'd', u'e').replace(u'D', u'e');
    return digits.toDouble();
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. nearbyint follows the thread's
// rounding mode, so that is set for the call and then put back.
long long roundHalfEven(double value) {
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(mode);
    // Must come before the cast, which is undefined for NaN, infinity or a value outside long
    // long.
    if (!std::isfinite(r) || std::fabs(r) > 9.2e18)
        throw RuntimeError::Overflow();
    return static_cast<long long>(r);
}

int readCount(const QString &line) {
    // The name inside the brackets is not compared; "[MemoryNum]20" gives 20, and nothing after
    // the bracket counts as 0.
    const qsizetype bracket = line.indexOf(u']');
    if (bracket < 0)
        throw RuntimeError(0, QString());
    const short count = model::CheckedInt16(roundHalfEven(leadingValue(line.mid(bracket + 1))));
    if (count < kMinMemoryNum || count > kMaxMemoryNum)
        throw RuntimeError(380, QStringLiteral("Invalid property value"));
    return count;
}

} // namespace

// memoryNum is written as given, not taken from memory.size(); ReadPositionFile sizes its table by
// it and rejects slot numbers above it.
QStringList PositionFileLines(int memoryNum, const std::vector<PositionSlot> &memory) {
    QStringList lines;
    lines << QStringLiteral("[MemoryNum]") + QString::number(memoryNum);
    for (size_t i = 0; i < memory.size(); ++i) {
        const PositionSlot &s = memory[i];
        lines << QString::number(i + 1) + u',' + s.x + u',' + s.y + u',' + s.z;
    }
    return lines;
}

void WritePositionFile(const QString &path, int memoryNum,
                       const std::vector<PositionSlot> &memory) {
    WriteLines(path, PositionFileLines(memoryNum, memory));
}

// Lines may come in any order. A slot without a line keeps its default, a repeated one takes the
// last line, and fields past the fourth are dropped.
std::vector<PositionSlot> ReadPositionFile(const QString &path) {
    const QStringList lines = ReadLines(path);
    if (lines.isEmpty())
        throw RuntimeError(InputPastEndNumber(), InputPastEndText());
    const int count = readCount(lines.first());
    std::vector<PositionSlot> memory(count);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // A blank line carries no slot; an editor may leave one at the end.
        if (lines[i].isEmpty())
            continue;
        const QStringList fields = lines[i].split(u',');
        const short slot = ReadInt16(fields.first());
        if (fields.size() < 4)
            throw RuntimeError::SubscriptOutOfRange();
        // Slot numbers in the file start at 1, so slot 1 lands in memory[0].
        model::CheckSubscript(slot, 1, count);
        memory[slot - 1] = {fields[1], fields[2], fields[3]};
    }
    return memory;
}

QString PositionFileErrorText(const QString &msg, const RuntimeError &error) {
    return msg + QStringLiteral("\r\n\r\n(") + QString::number(error.Number()) + u' ' +
           error.Description() + u')';
}

QString PositionReadErrorText(const RuntimeError &error) {
    return PositionFileErrorText(QStringLiteral("Position File Read Error"), error);
}

QString PositionWriteErrorText(const RuntimeError &error) {
    return PositionFileErrorText(QStringLiteral("Position File Write Error"), error);
}

} // namespace quenlo::files
