// Deferred closing of windows closed during their own wait.
#include "platform/forms/WindowWait.h"

#include "platform/events/PumpEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QVarLengthArray>
#include <QWidget>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace quenlo::platform {

namespace {

struct WaitState {
    int depth = 0;                 // waits held through WindowWait or beginWait
    std::function<void()> closing; // empty: no closing pending
    bool deletePending = false;    // a deferred delete held back
};

// Handlers on this thread's stack (every delivery, whatever its receiver), the event depth
// the outermost of them runs at, and what waits for handlers or waits to end. Only the
// thread that owns the widgets ever holds a window back; the others count for nothing.
thread_local int handlersOnStack = 0;
thread_local int outermostDepth = 0;
thread_local int closingsPending = 0;
thread_local int deletesPending = 0;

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
        QObject::connect(window, &QObject::destroyed, [window] {
            const auto gone = states().constFind(window);
            if (gone == states().cend())
                return;
            closingsPending -= bool(gone->closing);
            deletesPending -= gone->deletePending;
            states().erase(gone);
        });
    }
    return *it;
}

// A window with handlers on the stack. Handlers nest with the stack, so the windows do too:
// the innermost is last. Only the thread that owns the widgets comes here.
struct Handling {
    const QWidget *window;
    // The window and the windows that own it, innermost first, as they were when its first
    // handler began: compared, never followed, so an entry outliving its window is harmless.
    std::array<const QWidget *, 6> owners;
    int handlers;
    int depth; // the event depth its outermost handler runs at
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

// `window` is `owner` or one of the windows and widgets it owns, however deep: it goes when
// `owner` goes.
bool isOwnedBy(const QWidget *window, const QWidget *owner) {
    for (const QWidget *w = window; w; w = w->parentWidget())
        if (w == owner)
            return true;
    return false;
}

// A handler of `window` or of a window it owns is on the stack; with `beneath`, only one
// with events processed beneath it counts.
bool handlerOfOwned(const QWidget *window, bool beneath) {
    const int depth = eventDepth();
    for (const Handling &h : handling())
        if ((!beneath || depth > h.depth) &&
            std::find(h.owners.begin(), h.owners.end(), window) != h.owners.end())
            return true;
    return false;
}

// A wait is held by `window` or by a window it owns.
bool waitHeldInOwned(const QWidget *window) {
    for (auto it = states().cbegin(); it != states().cend(); ++it)
        if (it->depth > 0 && isOwnedBy(it.key(), window))
            return true;
    return false;
}

// Some handler has events processed beneath it: code running now is not the main loop's.
bool beneathAHandler() {
    return handlersOnStack > 0 && eventDepth() > outermostDepth;
}

// `widget` is a window or owns one: its destruction would take a window with it.
bool takesAWindow(const QObject *widget) {
    if (static_cast<const QWidget *>(widget)->isWindow())
        return true;
    for (const QObject *child : widget->children())
        if (child->isWidgetType() && takesAWindow(child))
            return true;
    return false;
}

// The window a delivery to `receiver` is a handler of.
QWidget *windowOf(QObject *receiver) {
    for (QObject *o = receiver; o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<QWidget *>(o)->window();
    return nullptr;
}

// `window` and the windows owning it, as far as the entry holds them (deeper is rare).
std::array<const QWidget *, 6> ownersOf(const QWidget *window) {
    std::array<const QWidget *, 6> owners{};
    const QWidget *w = window;
    for (const QWidget *&owner : owners) {
        if (!w)
            break;
        owner = w;
        w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    }
    return owners;
}

// Carries out a deferred delete held back: posted once no handler is left on the stack.
QEvent::Type heldDeleteEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool closingMayRun(const QWidget *window, const WaitState &state) {
    return state.closing && !isWaiting(window);
}

// A held delete is carried out from the main loop: no handler on the stack, and no wait
// held in the window or a window it owns.
bool deleteMayGo(const QWidget *window, const WaitState &state) {
    return state.deletePending && handlersOnStack == 0 && !waitHeldInOwned(window);
}

// Whatever the window's waits and handlers held back and may now go: the closing once no
// handler of it waits, the delete once no handler at all is on the stack.
void settle(QWidget *window) {
    auto it = states().find(window);
    if (it == states().end())
        return;
    if (closingMayRun(window, *it)) {
        // Taken out first: the closing may destroy the window, and with it the entry.
        std::function<void()> closing = std::exchange(it->closing, {});
        --closingsPending;
        closing();
        it = states().find(window);
        if (it == states().end())
            return;
    }
    if (deleteMayGo(window, *it)) {
        it->deletePending = false;
        --deletesPending;
        // Not a second deferred delete: Qt drops those once the object has had one.
        QCoreApplication::postEvent(window, new QEvent(heldDeleteEvent()));
    }
}

// Settles every window whose closing or delete may now go. Nothing to look at in the
// common case, where nothing is held back.
void settleHeld() {
    if (closingsPending == 0 && (deletesPending == 0 || handlersOnStack > 0))
        return;
    // Collected first: a closing may close or destroy other windows, changing the table.
    QVarLengthArray<QWidget *, 8> due;
    for (auto it = states().cbegin(); it != states().cend(); ++it)
        if (closingMayRun(it.key(), *it) || deleteMayGo(it.key(), *it))
            due.append(const_cast<QWidget *>(it.key()));
    for (QWidget *window : due)
        settle(window);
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
    settleHeld();
}

bool isWaiting(const QWidget *window) {
    return window && (waitHeldInOwned(window) || handlerOfOwned(window, true));
}

void closeWhenIdle(QWidget *window, std::function<void()> closing) {
    if (!window || isClosePending(window))
        return;
    stateOf(window).closing = std::move(closing);
    ++closingsPending;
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
    if (beneathAHandler() || handlerOfOwned(window, false) || waitHeldInOwned(window))
        unloadWindow(window);
    else
        delete window;
}

HandlerScope::HandlerScope(QObject *receiver) : window_(windowOf(receiver)) {
    if (handlersOnStack++ == 0)
        outermostDepth = eventDepth();
    if (!window_)
        return;
    if (Handling *h = handlingOf(window_))
        ++h->handlers;
    else
        handling().push_back({window_, ownersOf(window_), 1, eventDepth()});
}

HandlerScope::~HandlerScope() {
    --handlersOnStack;
    if (window_) {
        std::vector<Handling> &stack = handling();
        const auto it = std::find_if(stack.rbegin(), stack.rend(),
                                     [this](const Handling &h) { return h.window == window_; });
        if (it != stack.rend() && --it->handlers == 0)
            stack.erase(std::next(it).base());
    }
    // The window may be gone by now (destroyed by code that did not ask): its entry went
    // with it, and nothing is left to settle for it.
    settleHeld();
}

bool takeWindowDelete(QObject *receiver, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DeferredDelete && type != heldDeleteEvent())
        return false;
    if (!receiver->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(receiver);
    // Carried out from the main loop only: a delete reaching a window while any handler is
    // on the stack, or while a wait is held in it, is held back until neither is.
    if ((handlersOnStack > 0 || waitHeldInOwned(widget)) && takesAWindow(widget)) {
        WaitState &state = stateOf(widget);
        if (!state.deletePending) {
            state.deletePending = true;
            ++deletesPending;
        }
        return true;
    }
    if (type == QEvent::DeferredDelete)
        return false; // Qt deletes it as usual
    delete widget;
    return true;
}

} // namespace quenlo::platform
