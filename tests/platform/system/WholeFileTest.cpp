// Whole-file saves reach the disk with their folder, and result files are opened only when
// they are files. The system's fsync is wrapped for this program, so a test sees what was put
// on disk, in what order, and can have the disk report an error for a folder.
#include "platform/system/WholeFile.h"

#include "support/FifoWithoutReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Puts an fsync of its own in front of the system's, which notes each folder sync in one shared
// SyncWatch together with the bytes the watched file held at that moment, and can fail the call
// with a chosen errno. The fixture points the watch at a fresh temporary file holding "old" before
// each test and clears it afterwards; while the watched name is empty, nothing is recorded. The
// tests then save or open files through the platform code and compare its results with the
// recorded syncs and the bytes on disk.
struct FolderSync {
    std::string folder;
    QByteArray fileThen; // what the watched file held when its folder was synced
};

struct SyncWatch {
    QString file;        // the file whose folder is watched
    int folderError = 0; // the error the disk reports for a folder, 0 for none
    std::vector<FolderSync> folderSyncs;
};

// Built on first use, so an fsync that comes before any test, even during static initialisation,
// finds a valid watch with no file set.
SyncWatch &watch() {
    static SyncWatch w;
    return w;
}

std::string pathOf(int fd) {
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    // readlink adds no terminating null, so the length it returns decides where the path ends; a
    // failed call gives an empty string.
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

} // namespace

extern "C" int fsync(int fd) {
    struct stat st {};
    // Syncs of ordinary files skip this block and go straight to the disk.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && !watch().file.isEmpty()) {
        // Opened by name and not through fd, so the bytes show whether the rename has happened:
        // "old" before it, the new content after it.
        QFile file(watch().file);
        watch().folderSyncs.push_back(
            {pathOf(fd), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()});
        if (watch().folderError) {
            // Set last, since the file calls above may change errno themselves.
            errno = watch().folderError;
            return -1;
        }
    }
    // The raw system call is needed here; calling fsync by name would come back into this
    // function.
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace quenlo::platform {
namespace {

class WholeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Assigning a whole new watch also resets folderError to 0 and drops the syncs recorded by
        // an earlier test.
        watch() = SyncWatch{dir_.filePath(QStringLiteral("setup.wzs"))};
        QFile old(watch().file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    void TearDown() override { watch() = SyncWatch{}; }

    QByteArray fileBytes() const {
        QFile file(watch().file);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

TEST_F(WholeFileTest, SaveSyncsItsFolderOnceTheNewFileIsInPlace) {
    EXPECT_EQ(saveWholeFile(watch().file, "new"), WholeFileResult::Done);
    ASSERT_FALSE(watch().folderSyncs.empty()) << "the rename never reached the disk";
    // Only the last sync counts: one made before the rename would have seen "old" and would not
    // put the new name on disk.
    const FolderSync &last = watch().folderSyncs.back();
    // The path from /proc has its symbolic links resolved, so the expected folder must be
    // canonical too.
    EXPECT_EQ(last.folder, QFile::encodeName(QDir(dir_.path()).canonicalPath()).toStdString());
    EXPECT_EQ(last.fileThen, "new");
}

TEST_F(WholeFileTest, FolderTheDiskCannotSync) {
    struct Case {
        const char *what;
        int error;
        WholeFileResult result;
    };
    const Case cases[] = {
        {"an I/O error: the save is not reported safe", EIO, WholeFileResult::IoFailed},
        {"a file system without folders to sync", EINVAL, WholeFileResult::Done},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        watch().folderError = c.error;
        QString why;
        // The case's own text is the content saved, so each round writes different bytes and the
        // check below cannot pass on what the round before left.
        EXPECT_EQ(saveWholeFile(watch().file, c.what, &why), c.result);
        EXPECT_EQ(why.isEmpty(), c.result == WholeFileResult::Done) << why.toStdString();
        EXPECT_EQ(fileBytes(), c.what) << "the new file is in place either way";
    }
}

TEST_F(WholeFileTest, OpenForWritingTakesOnlyFiles) {
    const QString fifo = dir_.filePath(QStringLiteral("fifo.txt"));
    test::FifoWithoutReader pipe(fifo);
    ASSERT_TRUE(pipe.made());
    struct Case {
        const char *what;
        QString path;
        WholeFileResult result;
    };
    const Case cases[] = {
        {"a pipe nobody reads", fifo, WholeFileResult::NotAFile},
        {"a device", QStringLiteral("/dev/null"), WholeFileResult::NotAFile},
        {"a folder", dir_.path(), WholeFileResult::NotAFile},
        {"a missing folder", dir_.filePath(QStringLiteral("none/r.txt")),
         WholeFileResult::OpenFailed},
        {"an existing file is emptied", watch().file, WholeFileResult::Done},
        {"a new file", dir_.filePath(QStringLiteral("new.txt")), WholeFileResult::Done},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile file;
        // A plain blocking open of a pipe for writing waits until a reader comes, so the first
        // case would hang here if the open were done that way.
        EXPECT_EQ(openFileForWriting(c.path, file), c.result);
        EXPECT_EQ(file.isOpen(), c.result == WholeFileResult::Done);
        if (file.isOpen()) {
            EXPECT_EQ(file.write("row\r\n"), 5);
            file.close();
            QFile back(c.path);
            ASSERT_TRUE(back.open(QIODevice::ReadOnly));
            EXPECT_EQ(back.readAll(), "row\r\n");
        }
    }
    EXPECT_FALSE(pipe.readerCame()) << "the open waited for a reader";
}

} // namespace
} // namespace quenlo::platform
