// The time-out test on a monotonic clock the test moves by hand, and its independence from
// the wall clock.
#include "model/TimeUp.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quenlo::model;

namespace {

// Drives the time-out functions with two hand-moved clocks: a tick count in nanoseconds, which
// decides when a wait ends, and a wall clock, which must not. Each test takes a start with
// StartTimeUp, moves the clocks and asks IsTimeUp or NanosecondsLeft, so no test has to sleep.
constexpr qint64 kSecond = 1000000000;

class TimeUp : public ::testing::Test {
protected:
    void SetUp() override {
        setTickClock([this] { return tick_; });
        setClock([this] { return wall_; });
    }
    // Empty functions bring the system clocks back. The lambdas hold a pointer to this fixture and
    // must not stay installed after it is destroyed.
    void TearDown() override {
        setTickClock({});
        setClock({});
    }

    qint64 tick_ = 123 * kSecond;
    QDateTime wall_ = QDateTime(QDate(2026, 3, 29), QTime(1, 59, 58));
};

TEST_F(TimeUp, StrictlyAfterTheTimeOut) {
    const TimeUpStart start = StartTimeUp();
    struct Case {
        double seconds;
        bool up;
        const char *why;
    };
    const Case cases[] = {
        {4.9, false, "before"},
        {5.0, false, "exactly at the limit is not yet up"},
        {5.000000001, true, "a nanosecond after"},
        {5.5, true, "after"},
    };
    for (const Case &c : cases) {
        tick_ = start.tick + qint64(c.seconds * kSecond);
        EXPECT_EQ(IsTimeUp(start, 5.0), c.up) << c.why;
        // At exactly 5 seconds nothing is left, but 0 is not negative, so both functions agree
        // that the time is not yet up.
        EXPECT_EQ(NanosecondsLeft(start, 5.0) < 0, c.up) << c.why;
    }
    tick_ = start.tick + 1500 * 1000000;
    EXPECT_EQ(MillisecondsSince(start), 1500);
    EXPECT_EQ(NanosecondsLeft(start, 5.0), 3500 * qint64(1000000));
}

// Lengths no setting gives but a computation could: each is checked before it becomes a count
// of nanoseconds, so every one has a defined answer.
TEST_F(TimeUp, LengthsBeyondAnyRangeHaveADefinedAnswer) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *what;
        double seconds;
        bool upAfterADay;
    };
    // 9.3e9 seconds are 9.3e18 nanoseconds, just over the 64-bit maximum of about 9.22e18, and
    // converting such a double to an integer is undefined in C++. Too long must mean "not up",
    // while negative lengths and NaN count as up at once.
    const Case cases[] = {
        {"longer than the 64-bit range", 1e300, false},
        {"just past the 64-bit range", 9.3e9, false},
        {"beyond a single's range", 1e39, false},
        {"infinite", kInf, false},
        {"negative", -5.0, true},
        {"negative beyond the 64-bit range", -1e300, true},
        {"negative infinite", -kInf, true},
        {"no number at all", std::numeric_limits<double>::quiet_NaN(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TimeUpStart start = StartTimeUp();
        tick_ += 86400 * kSecond;
        EXPECT_EQ(IsTimeUp(start, c.seconds), c.upAfterADay);
        const qint64 left = NanosecondsLeft(start, c.seconds);
        if (c.upAfterADay)
            EXPECT_LE(left, 0);
        else
            EXPECT_GT(left, 10000 * 86400 * kSecond) << "more than ten thousand days left";
    }
}

TEST_F(TimeUp, TheWallClockNeverMovesAWait) {
    struct Case {
        const char *what;
        qint64 wallJumpSeconds;
    };
    const Case cases[] = {
        {"set forward an hour", 3600},
        {"set back an hour", -3600},
        {"daylight-saving change at 02:00", 3600},
        {"past midnight", 86400},
        {"back a day", -86400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TimeUpStart start = StartTimeUp();
        const QDateTime wallAtStart = wall_;
        // The jumps add up from row to row. The first two cancel out, so the third starts again
        // two seconds before 02:00.
        wall_ = wall_.addSecs(c.wallJumpSeconds);
        tick_ += 4 * kSecond;
        EXPECT_FALSE(IsTimeUp(start, 5.0));
        tick_ += 2 * kSecond;
        EXPECT_TRUE(IsTimeUp(start, 5.0));
        // Proves that the wall clock really jumped; otherwise the checks above would show nothing.
        EXPECT_EQ(CurrentDateTime(), wallAtStart.addSecs(c.wallJumpSeconds));
    }
}

TEST_F(TimeUp, SystemClocksComeBack) {
    setTickClock({});
    setClock({});
    const TimeUpStart start = StartTimeUp();
    EXPECT_FALSE(IsTimeUp(start, 3600.0));
    // A start moved back by one second stands in for waiting on the real clock.
    EXPECT_TRUE(IsTimeUp(TimeUpStart{start.tick - kSecond}, 0.5));
    EXPECT_LE(qAbs(CurrentDateTime().msecsTo(QDateTime::currentDateTime())), 1000);
}

} // namespace
