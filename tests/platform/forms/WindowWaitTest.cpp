// A window closed while one of its handlers waits disappears at once and is destroyed only
// after that handler has returned.
#include "platform/forms/WindowWait.h"

#include "platform/events/PumpEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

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

// Pumps events until `done` holds or five seconds have passed. Outside an event loop
// deferred deletes go only when sent explicitly.
bool pumpUntil(const std::function<bool()> &done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) {
        pumpEvents(5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// A handler that holds no wait of its own and processes events while its window is closed
// for good: the window disappears, lives until the handler has returned, and then goes. Each
// way a handler is reached and each way a window is closed for good.
TEST(HandlerWithoutAWait, WindowClosedMeanwhileGoesOnlyOnceItHasReturned) {
    enum class Closing { Unload, DeleteOnClose, DeleteLater, ByOwner };
    struct Case {
        const char *what;
        bool byTimer; // the handler is a timer of the window's, not a click
        Closing closing;
    };
    const Case cases[] = {
        {"click, unloaded by its close event", false, Closing::Unload},
        {"click, deleted on close", false, Closing::DeleteOnClose},
        {"click, deleteLater", false, Closing::DeleteLater},
        {"click, destroyed by its owner", false, Closing::ByOwner},
        {"window's timer, unloaded by its close event", true, Closing::Unload},
        {"window's timer, deleted on close", true, Closing::DeleteOnClose},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        class Window : public QWidget {
        public:
            bool unload = false;

        protected:
            void closeEvent(QCloseEvent *event) override {
                QWidget::closeEvent(event);
                if (unload)
                    unloadWindow(this);
            }
        };
        QPointer<Window> window = new Window;
        window->unload = c.closing == Closing::Unload;
        window->setAttribute(Qt::WA_DeleteOnClose, c.closing == Closing::DeleteOnClose);
        auto *button = new QPushButton(QStringLiteral("Go"), window);
        auto *timer = new QTimer(window);
        timer->setSingleShot(true);
        window->show();

        bool waitingSeen = false, aliveAfterClose = false, handlerReturned = false;
        const auto handler = [&] {
            bool closed = false;
            QTimer::singleShot(20, qApp, [&] {
                waitingSeen = isWaiting(window);
                switch (c.closing) {
                case Closing::Unload:
                case Closing::DeleteOnClose:
                    window->close();
                    break;
                case Closing::DeleteLater:
                    window->hide();
                    window->deleteLater();
                    break;
                case Closing::ByOwner:
                    destroyWindow(window);
                    break;
                }
                closed = true;
            });
            // The handler's own wait, as a wait loop of the program runs it.
            pumpUntil([&] { return closed; });
            for (int i = 0; i < 5; ++i)
                pumpEvents(1);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            aliveAfterClose = !window.isNull() && !window->isVisible();
            // The handler goes on using its window.
            if (window)
                button->setText(QStringLiteral("Done"));
            handlerReturned = true;
        };
        QObject::connect(button, &QPushButton::clicked, handler);
        QObject::connect(timer, &QTimer::timeout, handler);
        if (c.byTimer) {
            timer->start(0);
            ASSERT_TRUE(pumpUntil([&] { return handlerReturned; }));
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        EXPECT_TRUE(handlerReturned);
        EXPECT_TRUE(waitingSeen);
        EXPECT_TRUE(aliveAfterClose);
        EXPECT_TRUE(pumpUntil([&] { return window.isNull(); }));
        delete window.data();
    }
}

// Closed from its own handler without any wait beneath: closing and destroying happen as
// before, the close at once and the destruction through the event loop.
TEST(HandlerWithoutAWait, ClosedFromItsOwnHandlerClosesAtOnce) {
    QPointer<QWidget> window = new QWidget;
    auto *button = new QPushButton(window);
    window->show();
    bool closing = false, waiting = true;
    QObject::connect(button, &QPushButton::clicked, [&] {
        waiting = isWaiting(window);
        closeWhenIdle(window, [&] { closing = true; });
        EXPECT_TRUE(closing);
        unloadWindow(window);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(waiting);
    EXPECT_TRUE(pumpUntil([&] { return window.isNull(); }));
}

} // namespace
} // namespace quenlo::platform
