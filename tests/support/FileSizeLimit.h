// Runs a piece of a test in a child process whose files cannot grow past a limit: the disk
// as good as full for every write, without the superuser.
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

} // namespace quenlo::test
