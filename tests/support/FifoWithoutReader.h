// A named pipe nobody reads, for checking that a file is refused rather than waited on: opening
// it for writing would wait for a reader for good. Should the code under test wait after all,
// a reader comes after `patience`, so the test fails instead of hanging.
#pragma once

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenlo::test {

class FifoWithoutReader {
public:
    explicit FifoWithoutReader(const QString &path,
                               std::chrono::milliseconds patience = std::chrono::seconds(10))
        : made_(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0) {
        const QByteArray native = QFile::encodeName(path);
        guard_ = std::thread([this, native, patience] {
            std::unique_lock lock(mutex_);
            if (done_.wait_for(lock, patience, [this] { return finished_; }))
                return;
            // Opening for reading without waiting for a writer lets a waiting writer go on.
            readerFd_ = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            readerCame_ = true;
        });
    }
    ~FifoWithoutReader() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        guard_.join();
        if (readerFd_ >= 0)
            ::close(readerFd_);
    }
    FifoWithoutReader(const FifoWithoutReader &) = delete;
    FifoWithoutReader &operator=(const FifoWithoutReader &) = delete;

    bool made() const { return made_; }
    // True once the guard had to open it: something waited for a reader.
    bool readerCame() {
        std::lock_guard lock(mutex_);
        return readerCame_;
    }

private:
    bool made_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    bool readerCame_ = false;
    int readerFd_ = -1;
    std::thread guard_;
};

} // namespace quenlo::test
