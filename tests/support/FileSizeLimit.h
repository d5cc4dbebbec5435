// A disk as good as full, without the superuser: files that cannot grow past a limit, in a
// child process or, for a piece that needs the test's own threads (the simulated bench), in
// this process for a while.
#pragma once

#include <QByteArray>
#include <functional>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quenlo::test {

struct ChildReport {
    bool exitedNormally = false;
    QByteArray text; // what the child body returned
};

// Forks; the child ignores SIGXFSZ (a write past the limit then fails with EFBIG, as on a
// full disk), limits every file it writes to `limitBytes` and runs `body`, whose returned
// text comes back to the parent. The child ends with _exit(): nothing of the parent's state
// is torn down twice.
inline ChildReport runWithFileSizeLimit(rlim_t limitBytes,
                                        const std::function<QByteArray()> &body) {
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        QByteArray text = ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? body() : "setrlimit failed";
        qsizetype off = 0;
        while (off < text.size()) {
            const ssize_t n = ::write(fds[1], text.constData() + off, size_t(text.size() - off));
            if (n <= 0)
                break;
            off += n;
        }
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildReport report;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        report.text.append(buffer, qsizetype(n));
    ::close(fds[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
        report.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return report;
}

// Lowers this process's own (soft) file-size limit until destroyed; SIGXFSZ is ignored
// meanwhile, so a write past the limit fails with EFBIG instead of ending the process. Only
// the soft limit moves, so it can be raised back without rights.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t limitBytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit &) = delete;
    ScopedFileSizeLimit &operator=(const ScopedFileSizeLimit &) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

} // namespace quenlo::test
