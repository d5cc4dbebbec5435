// The time-out test on a clock the test moves by hand.
#include "model/TimeUp.h"

#include <gtest/gtest.h>

using namespace quenlo::model;

namespace {

class TimeUp : public ::testing::Test {
protected:
    void SetUp() override {
        setClock([this] { return now_; });
    }
    void TearDown() override { setClock({}); }
    void at(const QDate &date, double seconds) {
        now_ = QDateTime(date, QTime(0, 0).addMSecs(qRound(seconds * 1000)));
    }

    QDateTime now_;
};

const QDate kDay(2026, 3, 14);

TEST_F(TimeUp, StrictlyAfterTheTimeOut) {
    struct Case {
        QDate date;
        double seconds;
        bool up;
        const char *why;
    };
    const Case cases[] = {
        {kDay, 104.9, false, "before"},
        {kDay, 105.0, false, "exactly at the limit is not yet up"},
        {kDay, 105.5, true, "after"},
        {kDay.addDays(1), 0.0, true, "a later day counts one day more"},
    };
    for (const Case &c : cases) {
        at(c.date, c.seconds);
        EXPECT_EQ(IsTimeUp(kDay, 100.0f, 5.0f), c.up) << c.why;
    }
}

TEST_F(TimeUp, AcrossMidnight) {
    at(kDay, 86398.0);
    const QDate d0 = CurrentDate();
    const float t0 = SecondsSinceMidnight();
    EXPECT_EQ(t0, 86398.0f);
    struct Case {
        QDate date;
        double seconds;
        bool up;
        const char *why;
    };
    const Case cases[] = {
        {kDay, 86399.5, false, "still the same day"},
        {kDay.addDays(1), 2.0, false, "86400 + 2 is not beyond 86398 + 5"},
        {kDay.addDays(1), 3.5, true, "86400 + 3.5 is"},
        {kDay.addDays(1), 3.003, false, "86403.003 held as a single is 86403: not beyond"},
        {kDay.addDays(1), 3.008, true, "the next single step, 86403 + 1/128, is"},
        {kDay.addDays(3), 2.0, false, "only one day is ever added"},
    };
    for (const Case &c : cases) {
        at(c.date, c.seconds);
        EXPECT_EQ(IsTimeUp(d0, t0, 5.0f), c.up) << c.why;
    }
}

TEST_F(TimeUp, SystemClockComesBack) {
    setClock({});
    const QDate d0 = CurrentDate();
    const float t0 = SecondsSinceMidnight();
    EXPECT_FALSE(IsTimeUp(d0, t0, 3600.0f));
    EXPECT_TRUE(IsTimeUp(d0.addDays(-2), t0, 0.0f));
}

} // namespace
