// Deferred closing of windows closed during their own wait.
#include "platform/forms/WindowWait.h"

#include "platform/events/PumpEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace quenlo::platform {

namespace {

struct WaitState {
    int depth = 0;                 // waits held through WindowWait or beginWait
    std::function<void()> closing; // empty: no closing pending
    bool deletePending = false;    // a deferred delete held back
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

// A window with handlers on the stack. Handlers nest with the stack, so the windows do too:
// the innermost is last. Only the thread that owns the widgets comes here.
struct Handling {
    const QWidget *window;
    int handlers;
    int depth;   // the event depth its outermost handler runs at
    bool settle; // a closing or delete waits for the handlers
};

std::vector<Handling> &handling() {
    static std::vector<Handling> stack = [] {
        std::vector<Handling> s;
        s.reserve(16);
        return s;
    }();
    return stack;
}

Handling *handlingOf(const QWidget *window) {
    std::vector<Handling> &stack = handling();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->window == window)
            return &*it;
    return nullptr;
}

// Events are processed beneath a handler of the window.
bool handlerWaits(const QWidget *window) {
    const Handling *h = handlingOf(window);
    return h && eventDepth() > h->depth;
}

int heldWaits(const QWidget *window) {
    const auto it = states().constFind(window);
    return it == states().cend() ? 0 : it->depth;
}

// The window a delivery to `receiver` is a handler of.
QWidget *windowOf(QObject *receiver) {
    for (QObject *o = receiver; o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<QWidget *>(o)->window();
    return nullptr;
}

// Carries out a deferred delete held back: posted once the window's handlers have returned.
QEvent::Type heldDeleteEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Whatever the window's waits held back and may now go: the closing once no handler waits,
// the delete once no handler is left on the stack either.
void settle(QWidget *window) {
    auto it = states().find(window);
    if (it == states().end())
        return;
    if (it->closing && !isWaiting(window)) {
        // Taken out first: the closing may destroy the window, and with it the entry.
        std::function<void()> closing = std::exchange(it->closing, {});
        closing();
        it = states().find(window);
        if (it == states().end())
            return;
    }
    if (it->deletePending && it->depth == 0 && !handlingOf(window)) {
        it->deletePending = false;
        // Not a second deferred delete: Qt drops those once the object has had one.
        QCoreApplication::postEvent(window, new QEvent(heldDeleteEvent()));
    }
}

void markSettle(const QWidget *window) {
    if (Handling *h = handlingOf(window))
        h->settle = true;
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
    settle(window);
}

bool isWaiting(const QWidget *window) {
    return window && (heldWaits(window) > 0 || handlerWaits(window));
}

void closeWhenIdle(QWidget *window, std::function<void()> closing) {
    if (!window || isClosePending(window))
        return;
    stateOf(window).closing = std::move(closing);
    if (isWaiting(window))
        markSettle(window);
    else
        settle(window);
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
    if (isWaiting(window) || handlingOf(window))
        unloadWindow(window);
    else
        delete window;
}

HandlerScope::HandlerScope(QObject *receiver) : window_(windowOf(receiver)) {
    if (!window_)
        return;
    if (Handling *h = handlingOf(window_))
        ++h->handlers;
    else
        handling().push_back({window_, 1, eventDepth(), false});
}

HandlerScope::~HandlerScope() {
    if (!window_)
        return;
    std::vector<Handling> &stack = handling();
    const auto it = std::find_if(stack.rbegin(), stack.rend(),
                                 [this](const Handling &h) { return h.window == window_; });
    if (it == stack.rend())
        return;
    const bool pending = it->settle;
    if (--it->handlers == 0)
        stack.erase(std::next(it).base());
    else
        it->settle = false;
    if (!pending)
        return;
    // The window may be gone by now (destroyed by code that did not ask): its entry went
    // with it, and settle finds nothing.
    settle(window_);
    const auto left = states().constFind(window_);
    if (left != states().cend() && (left->closing || left->deletePending))
        markSettle(window_);
}

bool takeWindowDelete(QObject *receiver, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DeferredDelete && type != heldDeleteEvent())
        return false;
    if (!receiver->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(receiver);
    if (window->isWindow() && (handlingOf(window) || heldWaits(window) > 0)) {
        stateOf(window).deletePending = true;
        markSettle(window);
        return true;
    }
    if (type == QEvent::DeferredDelete)
        return false; // Qt deletes it as usual
    delete window;
    return true;
}

} // namespace quenlo::platform
