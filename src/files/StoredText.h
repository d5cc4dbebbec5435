// The text files of the setup on disk: the program's header line, CP932 lines with CR LF,
// and the file errors a routine shows in its message.
#pragma once

#include <QString>
#include <QStringList>

namespace quenlo::files {

// The application title the headers hold and every file message carries.
QString AppTitle();
// "[Program]" + title + "(Ver.major.minor.revision)".
QString HeaderLine();

// The lines of a CP932 text file, each without its end (CR LF, LF or CR). Raises the file's
// error: 53 missing, 75 unreadable, not a regular file (a directory, a pipe, a device) or
// over 64 MB, 57 for a failed read.
QStringList ReadLines(const QString &path);

// Writes lines, each ended by CR LF, through a temporary file in the same folder that
// replaces path only once every line is on disk (flushed and synced), so a failed write,
// a full disk included, leaves the old file byte for byte. Raises 76 for a missing folder, 75 for a
// file or folder that cannot be written, 57 for a failed write.
void WriteLines(const QString &path, const QStringList &lines);

// Message text of a trapped error: msg, two line breaks, "(routine number description)".
QString TrappedErrorText(const QString &msg, const QString &routine, int number,
                         const QString &description);

// The read-past-the-end error of an empty file.
int InputPastEndNumber();
QString InputPastEndText();

} // namespace quenlo::files
