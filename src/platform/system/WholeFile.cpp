// Whole-file reads and saves.
#include "platform/system/WholeFile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenlo::platform {

namespace {
// What is read at a time of a file that grew since its size was asked.
constexpr qint64 kGrowthPieceBytes = 1 << 20;
} // namespace

WholeFileResult readWholeFile(const QString &path, qint64 maxBytes, QByteArray &bytes) {
    bytes.clear();
    // The type is asked of the path itself before anything opens it: opening a pipe for
    // reading waits for a writer that may never come.
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? WholeFileResult::Missing
                                                   : WholeFileResult::OpenFailed;
    if (!S_ISREG(st.st_mode))
        return WholeFileResult::NotAFile;
    if (st.st_size > maxBytes)
        return WholeFileResult::TooLarge;
    // O_NONBLOCK keeps the open from waiting should the path have turned into a pipe since.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return WholeFileResult::OpenFailed;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return WholeFileResult::OpenFailed;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        return WholeFileResult::NotAFile;
    // One byte more than allowed tells a file that grew past the bound since it was asked. The
    // first read asks for what the file holds: asking for the whole bound at once would take
    // that much memory for every file, however small.
    qint64 want = std::min<qint64>(maxBytes, opened.st_size) + 1;
    while (bytes.size() <= maxBytes) {
        const QByteArray piece = file.read(want);
        if (piece.isEmpty())
            break;
        bytes += piece;
        want = std::min<qint64>(kGrowthPieceBytes, maxBytes + 1 - bytes.size());
    }
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return WholeFileResult::IoFailed;
    }
    if (bytes.size() > maxBytes) {
        bytes.clear();
        return WholeFileResult::TooLarge;
    }
    return WholeFileResult::Done;
}

WholeFileResult saveWholeFile(const QString &path, const QByteArray &bytes, QString *errorText) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return WholeFileResult::OpenFailed;
    }
    // commit() alone is not enough: a payload that still sits in the file's buffer can fail
    // to reach the disk while commit() reports success and renames an empty file over the
    // old one. Every byte is flushed and synced, and checked, before the rename.
    const bool written =
        file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    if (!written) {
        if (errorText)
            *errorText = file.errorString().isEmpty() ? QString::fromLocal8Bit(strerror(errno))
                                                      : file.errorString();
        file.cancelWriting();
        return WholeFileResult::IoFailed;
    }
    if (!file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return WholeFileResult::IoFailed;
    }
    return WholeFileResult::Done;
}

} // namespace quenlo::platform
