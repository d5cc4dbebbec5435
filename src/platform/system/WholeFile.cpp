// Whole-file reads and saves.
#include "platform/system/WholeFile.h"

#include <QFile>
#include <QFileInfo>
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

// Puts the entries of the folder that holds path on disk: a rename reaches the disk only
// with its folder. False only when the disk reported an error. A folder that cannot be opened
// for reading (one that may be written but not listed) or a file system that keeps no folder
// to sync cannot be helped and counts as synced: refusing every save there would protect
// nothing.
bool syncFolderOf(const QString &path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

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
    if (!syncFolderOf(path)) {
        if (errorText)
            *errorText = QString::fromLocal8Bit(strerror(errno));
        return WholeFileResult::IoFailed;
    }
    return WholeFileResult::Done;
}

WholeFileResult openFileForWriting(const QString &path, QFile &file) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return WholeFileResult::NotAFile;
    // O_NONBLOCK: should the path have turned into a pipe since it was asked, the open fails
    // or returns at once instead of waiting; the type is then asked of what was opened.
    const int fd = ::open(native.constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == ENXIO ? WholeFileResult::NotAFile : WholeFileResult::OpenFailed;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return WholeFileResult::NotAFile;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return WholeFileResult::OpenFailed;
    }
    return WholeFileResult::Done;
}

} // namespace quenlo::platform
