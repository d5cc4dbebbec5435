// A piece of a test run in a forked child, for what a test cannot undo in its own process
// (a file-size limit, a user's rights given up): the child's text comes back through a pipe.
#pragma once

#include <QByteArray>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quenlo::test {

struct ChildReport {
    bool exitedNormally = false;
    bool timedOut = false; // still running at the time limit, and killed
    pid_t pid = -1;
    QByteArray text; // what the child body returned
};

// Long enough for any body under the sanitizers on a busy machine; a child still running then
// is stuck.
inline constexpr std::chrono::milliseconds kChildTimeLimit{60'000};

// Forks and runs `body` in the child, whose returned text comes back to the parent. The child
// ends with _exit(): nothing of the parent's state is torn down twice, and no leak check runs
// on a copy of the parent's heap (nor fails where the child gave up the rights it needs).
// A child whose text has not all come back within `limit` is killed and reaped, and the test
// fails saying so: a stuck child fails its test instead of holding up the whole suite.
inline ChildReport runInChild(const std::function<QByteArray()> &body,
                              std::chrono::milliseconds limit = kChildTimeLimit) {
    ChildReport report;
    int fds[2];
    // Close-on-exec: a program the body starts does not hold the pipe open past the child.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe for a child: " << std::strerror(errno);
        return report;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "could not fork a child: " << std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return report;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const QByteArray text = body();
        qsizetype off = 0;
        while (off < text.size()) {
            const ssize_t n = ::write(fds[1], text.constData() + off, size_t(text.size() - off));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            off += n;
        }
        ::close(fds[1]);
        ::_exit(0);
    }
    report.pid = pid;
    ::close(fds[1]);
    bool textEnded = false;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            report.timedOut = true;
            break;
        }
        pollfd pipeEnd{fds[0], POLLIN, 0};
        const int ready = ::poll(
            &pipeEnd, 1, int(std::min<std::chrono::milliseconds::rep>(left.count(), INT_MAX)));
        if (ready < 0 && errno != EINTR) {
            ADD_FAILURE() << "waiting for the child's text failed: " << std::strerror(errno);
            break;
        }
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            report.text.append(buffer, qsizetype(n));
        } else if (n == 0) {
            textEnded = true; // the child's end is closed: it has exited
            break;
        } else if (errno != EINTR) {
            ADD_FAILURE() << "reading the child's text failed: " << std::strerror(errno);
            break;
        }
    }
    ::close(fds[0]);
    // A child whose text did not end is not waited for any longer.
    if (!textEnded)
        ::kill(pid, SIGKILL);
    int status = 0;
    pid_t reaped;
    while ((reaped = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (reaped == pid)
        report.exitedNormally = textEnded && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (report.timedOut)
        ADD_FAILURE() << "the child process " << pid << " was still running after " << limit.count()
                      << " ms and was killed";
    return report;
}

} // namespace quenlo::test
