// The settings file (".wzs"): the whole setup as one text file of keyed lines, written anew
// by a save and read back into the live tables by a load.
#pragma once

#include <QString>
#include <QStringList>

namespace quenlo::files {

// Splits a line into the key (from the first "[" to the next "]", brackets included) and the
// value (the rest of the line). Both are "" when the line has no such brackets.
void SeparateReadStr(const QString &line, QString &key, QString &value);

// The lines of the settings file for the current setup. Raises the subscript error when an
// enabled device names a port, address or position outside its table.
QStringList SettingsFileLines();

// Writes the current setup to path. A failure is shown to the operator and leaves any
// previous file at path whole; the result says whether the file was written.
bool WriteSetFile(const QString &path);

// Reads path into the live setup. A file that is not a settings file, or a value that cannot
// be stored, is shown to the operator; what was stored before the failing line stays. The
// result is True when the whole file was read.
bool ReadSetFile(const QString &path);

} // namespace quenlo::files
