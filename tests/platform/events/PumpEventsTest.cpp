// The wait-loop pump: it delivers queued work and sleeps instead of spinning.
#include "platform/events/PumpEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <ctime>
#include <gtest/gtest.h>

using quenlo::platform::pumpEvents;

TEST(PumpEvents, DeliversTimersAndPostedCalls) {
    bool timerFired = false;
    bool posted = false;
    QObject context; // nothing of this test runs after it
    QTimer::singleShot(20, &context, [&] { timerFired = true; });
    QMetaObject::invokeMethod(
        &context, [&] { posted = true; }, Qt::QueuedConnection);
    QElapsedTimer t;
    t.start();
    while (!(timerFired && posted) && t.elapsed() < 5000)
        pumpEvents();
    EXPECT_TRUE(posted);
    EXPECT_TRUE(timerFired);
}

TEST(PumpEvents, IdleLoopSleepsRatherThanSpins) {
    // 200 ms of idle pumping must cost only a small part of that in CPU time.
    const std::clock_t cpu0 = std::clock();
    QElapsedTimer t;
    t.start();
    int turns = 0;
    while (t.elapsed() < 200) {
        pumpEvents();
        ++turns;
    }
    const double cpuMs = 1000.0 * double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    EXPECT_LT(turns, 1000) << "each idle turn should sleep a few milliseconds";
    EXPECT_LT(cpuMs, 100.0);
}

TEST(PumpEvents, EachPumpWakesWithinItsOwnLongestSleep) {
    // A long pump ended early by an event, then short ones: the short pumps must not sleep on
    // to the long pump's wake-up.
    QObject context;
    bool arrived = false;
    QTimer::singleShot(1, &context, [&] { arrived = true; });
    QElapsedTimer t;
    t.start();
    while (!arrived && t.elapsed() < 5000)
        pumpEvents(2000);
    ASSERT_TRUE(arrived);
    EXPECT_LT(t.elapsed(), 1000) << "the event ends the long pump";
    t.restart();
    for (int i = 0; i < 3; ++i)
        pumpEvents(5);
    EXPECT_LT(t.elapsed(), 1000) << "three pumps of at most 5 ms each";
}

TEST(PumpEventsFor, HandlesEventsAsTheyComeUntilItsTimeHasPassed) {
    // A timer that fires on every pass of the dispatcher, as a screen repainting after every
    // poll: each would end a plain pump at once.
    QObject context;
    QTimer flood(&context);
    int handled = 0;
    QObject::connect(&flood, &QTimer::timeout, [&] { ++handled; });
    flood.start(0);
    QElapsedTimer t;
    t.start();
    quenlo::platform::pumpEventsFor(30, [] { return false; });
    EXPECT_GE(t.elapsed(), 30);
    EXPECT_GT(handled, 0);
}

TEST(PumpEventsFor, EndsOnceAnEventHasMadeItOver) {
    QObject context;
    bool over = false;
    QTimer::singleShot(1, &context, [&] { over = true; });
    QElapsedTimer t;
    t.start();
    quenlo::platform::pumpEventsFor(5000, [&] { return over; });
    EXPECT_TRUE(over);
    EXPECT_LT(t.elapsed(), 2500);
}
