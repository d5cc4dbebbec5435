// A window closed while one of its handlers waits disappears at once and is destroyed only
// after that handler has returned.
#include "platform/forms/WindowWait.h"

#include "platform/events/PumpEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace quenlo::platform {
namespace {

bool destroyedAfterEvents(const QPointer<QWidget> &w) {
    QElapsedTimer clock;
    clock.start();
    while (w && clock.elapsed() < 5000)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w.isNull();
}

TEST(WindowWait, ClosedDuringItsOwnWaitLivesUntilTheHandlerReturns) {
    QPointer<QWidget> window = new QWidget;
    window->show();
    bool aliveThroughoutTheWait = true;
    bool closed = false;
    {
        // The handler: it waits, and the operator closes the window meanwhile.
        WindowWait wait(window);
        QObject timers; // a timer still pending when the test ends dies with it
        QTimer::singleShot(10, &timers, [&] {
            unloadWindow(window);
            closed = true;
        });
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 200) {
            pumpEvents();
            aliveThroughoutTheWait = aliveThroughoutTheWait && !window.isNull();
        }
        ASSERT_TRUE(closed);
        ASSERT_FALSE(window.isNull());
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(isWaiting(window));
    }
    EXPECT_TRUE(aliveThroughoutTheWait);
    EXPECT_TRUE(destroyedAfterEvents(window));
}

TEST(WindowWait, NestedWaitsKeepTheWindowUntilTheOutermostEnds) {
    QPointer<QWidget> window = new QWidget;
    {
        WindowWait outer(window);
        {
            WindowWait inner(window);
            unloadWindow(window);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window.isNull());
    }
    EXPECT_TRUE(destroyedAfterEvents(window));
}

TEST(WindowWait, ClosedWithoutAWaitIsDestroyedLater) {
    QPointer<QWidget> window = new QWidget;
    window->show();
    unloadWindow(window);
    EXPECT_FALSE(window.isNull());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(destroyedAfterEvents(window));
}

// The closing of a window runs once, at the moment no handler waits in it any more.
TEST(WindowWait, ClosingRunsOnceWhenTheOutermostWaitEnds) {
    struct Case {
        const char *what;
        int waits;         // begun before the close
        int endsToClosing; // waits that end before the closing runs
    };
    const Case cases[] = {
        {"no wait: at once", 0, 0},
        {"one wait", 1, 1},
        {"nested waits", 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        for (int i = 0; i < c.waits; ++i)
            beginWait(&window);
        int closings = 0;
        closeWhenIdle(&window, [&] { ++closings; });
        if (c.waits > 0) // a second close while the first waits is ignored
            closeWhenIdle(&window, [&] { closings += 100; });
        EXPECT_EQ(isClosePending(&window), c.waits > 0);
        for (int i = 0; i < c.endsToClosing; ++i) {
            EXPECT_EQ(closings, 0) << "a handler still waits";
            endWait(&window);
        }
        EXPECT_EQ(closings, 1);
        EXPECT_FALSE(isClosePending(&window));
        EXPECT_FALSE(isWaiting(&window));
        endWait(&window); // an end without a wait changes nothing
        EXPECT_EQ(closings, 1);
    }
}

TEST(WindowWait, DestroyedByItsOwnerAtOnceUnlessAHandlerWaits) {
    QPointer<QWidget> idle = new QWidget;
    destroyWindow(idle);
    EXPECT_TRUE(idle.isNull());

    QPointer<QWidget> busy = new QWidget;
    busy->show();
    {
        WindowWait wait(busy);
        destroyWindow(busy);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(busy.isNull());
        EXPECT_FALSE(busy->isVisible());
    }
    EXPECT_TRUE(destroyedAfterEvents(busy));
}

} // namespace
} // namespace quenlo::platform
