// Deferred closing of windows closed during their own wait.
#include "platform/forms/WindowWait.h"

#include <QHash>
#include <QObject>
#include <QWidget>

#include <utility>

namespace quenlo::platform {

namespace {

struct WaitState {
    int depth = 0;
    std::function<void()> closing; // empty: no closing pending
};

// A window has an entry from its first wait or closing until it is destroyed.
QHash<const QWidget *, WaitState> &states() {
    static QHash<const QWidget *, WaitState> table;
    return table;
}

WaitState &stateOf(QWidget *window) {
    auto it = states().find(window);
    if (it == states().end()) {
        it = states().insert(window, WaitState{});
        // No entry outlives its window: a later window at the same address starts afresh.
        QObject::connect(window, &QObject::destroyed, [window] { states().remove(window); });
    }
    return *it;
}

void runClosing(QWidget *window) {
    auto it = states().find(window);
    if (it == states().end())
        return;
    // Taken out first: the closing may destroy the window, and with it the entry.
    std::function<void()> closing = std::exchange(it->closing, {});
    if (closing)
        closing();
}

} // namespace

WindowWait::WindowWait(QWidget *window) : window_(window) {
    beginWait(window_);
}

WindowWait::~WindowWait() {
    endWait(window_);
}

void beginWait(QWidget *window) {
    ++stateOf(window).depth;
}

void endWait(QWidget *window) {
    auto it = states().find(window);
    if (it == states().end() || it->depth == 0)
        return;
    if (--it->depth > 0)
        return;
    runClosing(window);
}

bool isWaiting(const QWidget *window) {
    const auto it = states().constFind(window);
    return window && it != states().cend() && it->depth > 0;
}

void closeWhenIdle(QWidget *window, std::function<void()> closing) {
    if (!window || isClosePending(window))
        return;
    stateOf(window).closing = std::move(closing);
    if (!isWaiting(window))
        runClosing(window);
}

bool isClosePending(const QWidget *window) {
    const auto it = states().constFind(window);
    return window && it != states().cend() && bool(it->closing);
}

void unloadWindow(QWidget *window) {
    if (!window)
        return;
    window->hide();
    // Delivered once the handler has returned to the event loop.
    closeWhenIdle(window, [window] { window->deleteLater(); });
}

void destroyWindow(QWidget *window) {
    if (!window)
        return;
    window->hide();
    if (isWaiting(window))
        unloadWindow(window);
    else
        delete window;
}

} // namespace quenlo::platform
