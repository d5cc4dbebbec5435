// Files read and written whole: the setup's text files and the workbooks. A save either puts
// every byte on disk or leaves the old file as it was; a read takes only a regular file of
// bounded size, so a pipe or a device named by mistake can never hang the program.
#pragma once

#include <QByteArray>
#include <QString>

namespace quenlo::platform {

enum class WholeFileResult {
    Done,
    Missing,    // nothing at the path
    NotAFile,   // a directory, a pipe, a device node
    TooLarge,   // more bytes than the reader takes
    OpenFailed, // could not be opened (rights, a missing folder)
    IoFailed,   // a read or write did not complete
};

// The whole of the regular file at path, when it holds at most maxBytes.
WholeFileResult readWholeFile(const QString &path, qint64 maxBytes, QByteArray &bytes);

// Writes bytes to a temporary file in path's folder, flushes it, has the system put it on
// disk, and only then puts it in place of path. Any failure removes the temporary file and
// leaves path untouched; errorText then says why.
WholeFileResult saveWholeFile(const QString &path, const QByteArray &bytes,
                              QString *errorText = nullptr);

} // namespace quenlo::platform
