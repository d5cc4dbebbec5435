// A window closed while one of its handlers waits disappears at once and is destroyed only
// after that handler has returned.
#include "platform/forms/WindowWait.h"

#include "platform/events/PumpEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <tuple>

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

// The ways a handler is reached: an event of the window, a menu of it, a child window of it,
// Qt's own single-shot timer with the window as context.
enum class Entry { Click, WindowTimer, MenuItem, MenuShortcut, ChildWindow, SingleShot };
// The ways a window is closed for good.
enum class Closing { Unload, DeleteOnClose, DeleteLater, ByOwner };

struct Way {
    const char *what;
    Entry entry;
};
const Way kEntries[] = {
    {"click", Entry::Click},
    {"window's timer", Entry::WindowTimer},
    {"menu item clicked", Entry::MenuItem},
    {"menu item's shortcut", Entry::MenuShortcut},
    {"click in a child window with its parent closed", Entry::ChildWindow},
    {"single shot with the window as context", Entry::SingleShot},
};

struct End {
    const char *what;
    Closing closing;
};
const End kClosings[] = {
    {"unloaded by its close event", Closing::Unload},
    {"deleted on close", Closing::DeleteOnClose},
    {"deleteLater", Closing::DeleteLater},
    {"destroyed by its owner", Closing::ByOwner},
};

class HandlerWithoutAWait : public ::testing::TestWithParam<std::tuple<Way, End>> {};

// A handler that holds no wait of its own and processes events while a window is closed for
// good: the window disappears, lives until the handler has returned, and then goes.
TEST_P(HandlerWithoutAWait, WindowClosedMeanwhileGoesOnlyOnceItHasReturned) {
    const auto &[way, end] = GetParam();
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
    // The window closed meanwhile; the handler's own is it or a child window of it.
    QPointer<Window> window = new Window;
    window->unload = end.closing == Closing::Unload;
    window->setAttribute(Qt::WA_DeleteOnClose, end.closing == Closing::DeleteOnClose);
    QWidget *own = window;
    if (way.entry == Entry::ChildWindow)
        own = new QWidget(window, Qt::Window);
    auto *button = new QPushButton(QStringLiteral("Go"), own);
    auto *timer = new QTimer(window);
    timer->setSingleShot(true);
    auto *bar = new QMenuBar(window);
    QMenu *menu = bar->addMenu(QStringLiteral("Menu"));
    QAction *item = menu->addAction(QStringLiteral("Go"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    window->show();
    own->show();

    bool waitingSeen = false, aliveAfterClose = false, handlerReturned = false;
    const auto handler = [&] {
        bool closed = false;
        QTimer::singleShot(20, qApp, [&] {
            waitingSeen = isWaiting(window);
            switch (end.closing) {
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
        // The handler goes on using its window, as handlers do.
        button->setText(QStringLiteral("Done"));
        handlerReturned = true;
    };
    QObject::connect(button, &QPushButton::clicked, handler);
    QObject::connect(timer, &QTimer::timeout, handler);
    QObject::connect(item, &QAction::triggered, handler);
    switch (way.entry) {
    case Entry::Click:
    case Entry::ChildWindow:
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    case Entry::WindowTimer:
        timer->start(0);
        break;
    case Entry::MenuItem:
        menu->popup(window->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        break;
    case Entry::MenuShortcut:
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_G, Qt::ControlModifier);
        break;
    case Entry::SingleShot:
        QTimer::singleShot(1, window.data(), handler);
        break;
    }
    ASSERT_TRUE(pumpUntil([&] { return handlerReturned; }));
    // Qt's timer object belongs to no window: nothing tells whose handler it runs.
    if (way.entry != Entry::SingleShot)
        EXPECT_TRUE(waitingSeen);
    EXPECT_TRUE(aliveAfterClose);
    EXPECT_TRUE(pumpUntil([&] { return window.isNull(); }));
    delete window.data();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HandlerWithoutAWait,
    ::testing::Combine(::testing::ValuesIn(kEntries), ::testing::ValuesIn(kClosings)),
    [](const auto &info) {
        std::string name;
        for (const char *text : {std::get<0>(info.param).what, "_", std::get<1>(info.param).what})
            for (const char *p = text; *p; ++p)
                if (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_')
                    name += *p;
        return name;
    });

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
