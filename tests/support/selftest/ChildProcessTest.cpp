// A body run in a forked child: its text comes back whole, however it ends, and a child that
// never ends is killed at the time limit and fails the test instead of hanging the suite.
#include "support/ChildProcess.h"

#include <QElapsedTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace quenlo::test {
namespace {

using namespace std::chrono_literals;

TEST(ChildProcess, TheChildsTextComesBackAsItEnded) {
    struct Case {
        const char *what;
        std::function<QByteArray()> body;
        QByteArray text;
        bool exitedNormally;
    };
    // More than a pipe holds, so that the parent must read while the child still writes.
    const QByteArray large(1 << 20, 'x');
    const Case cases[] = {
        {"a short text", [] { return QByteArray("done"); }, "done", true},
        {"no text", [] { return QByteArray(); }, {}, true},
        {"a text larger than the pipe", [&] { return large; }, large, true},
        {"a child that ends with a failing status", []() -> QByteArray { ::_exit(3); }, {}, false},
        {"a child killed by a signal",
         []() -> QByteArray {
             ::kill(::getpid(), SIGKILL);
             return "never";
         },
         {},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ChildReport report = runInChild(c.body);
        EXPECT_EQ(report.text, c.text);
        EXPECT_EQ(report.exitedNormally, c.exitedNormally);
        EXPECT_FALSE(report.timedOut);
    }
}

TEST(ChildProcess, AStuckChildIsKilledAndReportedAtTheLimit) {
    QElapsedTimer clock;
    clock.start();
    ChildReport report;
    EXPECT_NONFATAL_FAILURE(report = runInChild(
                                []() -> QByteArray {
                                    for (;;)
                                        ::pause();
                                },
                                1s),
                            "was still running after 1000 ms and was killed");
    const qint64 took = clock.elapsed();
    EXPECT_TRUE(report.timedOut);
    EXPECT_FALSE(report.exitedNormally);
    EXPECT_TRUE(report.text.isEmpty());
    // Killed and reaped: no process, not even a zombie, is left under its number.
    ASSERT_GT(report.pid, 0);
    EXPECT_EQ(::kill(report.pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    // It waited out its own limit, not the default one.
    EXPECT_GE(took, 1000);
    EXPECT_LT(took, std::chrono::milliseconds(kChildTimeLimit).count() / 2);
}

} // namespace
} // namespace quenlo::test
