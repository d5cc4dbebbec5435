// A piece of a test run in a forked child, for what a test cannot undo in its own process
// (a file-size limit, a user's rights given up): the child's text comes back through a pipe.
#pragma once

#include <QByteArray>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace quenlo::test {

struct ChildReport {
    bool exitedNormally = false;
    QByteArray text; // what the child body returned
};

// Forks and runs `body` in the child, whose returned text comes back to the parent. The child
// ends with _exit(): nothing of the parent's state is torn down twice, and no leak check runs
// on a copy of the parent's heap (nor fails where the child gave up the rights it needs).
inline ChildReport runInChild(const std::function<QByteArray()> &body) {
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const QByteArray text = body();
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
