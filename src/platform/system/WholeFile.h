// Files read and written whole: the setup's text files and the workbooks. A save either puts
// every byte on disk or leaves the old file as it was; a read takes only a regular file of
// bounded size, so a pipe or a device named by mistake can never hang the program. The result
// files a run writes line by line are opened here too, under the same rule.
#pragma once

#include <QByteArray>
#include <QString>

class QFile;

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
// disk, and only then puts it in place of path, and has the folder's new entry put on disk
// as well. Any failure before the rename removes the temporary file and leaves path
// untouched; errorText then says why. Should the disk report an error when the folder is put
// on disk, the new file is in place and readable, but a power cut could still bring back the
// old one: that is reported as IoFailed too, so nobody is told the save is safe when it is
// not.
WholeFileResult saveWholeFile(const QString &path, const QByteArray &bytes,
                              QString *errorText = nullptr);

// Opens path for writing from its start (created, or emptied when it exists) into file, which
// must not be open. Only a regular file is taken: a pipe, a device node or a folder at path is
// refused at once (NotAFile), as opening a pipe that nobody reads waits for a reader for good.
WholeFileResult openFileForWriting(const QString &path, QFile &file);

} // namespace quenlo::platform
