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

} // namespace
} // namespace quenlo::platform
