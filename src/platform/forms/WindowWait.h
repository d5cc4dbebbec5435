// Windows that close while a handler waits (a terminal reading, a stage screen moving, the
// progress window's pause, a row of the step window): the window disappears at once, and what
// its closing does (destroying it, ending a run) happens only once no handler waits in it, so
// a handler never runs on a destroyed or finished window.
//
// Every event the application delivers is a handler of the window its receiver belongs to
// (WindowApplication), and a handler of a window it owns (a menu, a child window) counts as
// one of it too: a handler waits in its window without asking whenever events are processed
// beneath it (a wait loop, a dialog). No window, nor any window it owns, is destroyed while
// any handler at all is on the stack, whichever window or object it runs in (Qt's own
// single-shot timer belongs to none): deferred deletes and unloads are carried out from the
// main loop. WindowWait adds waits that begin and end elsewhere.
#pragma once

#include <functional>

class QEvent;
class QObject;
class QWidget;

namespace quenlo::platform {

// Held by a handler for as long as it may process events (a wait loop, a dialog, a nested
// event loop) on behalf of `window`. Scopes nest.
class WindowWait {
public:
    explicit WindowWait(QWidget *window);
    ~WindowWait();
    WindowWait(const WindowWait &) = delete;
    WindowWait &operator=(const WindowWait &) = delete;

private:
    QWidget *window_;
};

// The same wait for a window whose wait begins and ends in different calls. endWait on a
// window that does not wait does nothing.
void beginWait(QWidget *window);
void endWait(QWidget *window);

// True while a handler of `window` or of a window it owns waits: one holds a wait, or one is
// on the stack beneath the events being processed now.
bool isWaiting(const QWidget *window);

// Runs `closing` once no handler waits in `window`: at once when none does, otherwise as the
// outermost wait ends (which is still inside that handler: `closing` must not destroy the
// window directly). One closing is kept per window; a later one is ignored.
void closeWhenIdle(QWidget *window, std::function<void()> closing);

// True from closeWhenIdle until its closing has run.
bool isClosePending(const QWidget *window);

// Closes `window` for good from one of its own handlers (its close event): hides it now and
// destroys it once no handler waits in it, from the main loop, never inside a handler.
void unloadWindow(QWidget *window);

// Closes `window` for good from outside its handlers (its owner): hides it now and destroys
// it at once when no handler of it or of a window it owns is on the stack and no other
// handler has events processed beneath it, otherwise from the main loop once they have
// returned.
void destroyWindow(QWidget *window);

// The delivery of one event to `receiver`: for its length a handler is on the stack, one of
// the window the receiver belongs to (through its nearest widget) when it has one. No
// allocation per event.
class HandlerScope {
public:
    explicit HandlerScope(QObject *receiver);
    ~HandlerScope();
    HandlerScope(const HandlerScope &) = delete;
    HandlerScope &operator=(const HandlerScope &) = delete;

private:
    QWidget *window_;
};

// A deferred delete reaching `receiver`, a window or a widget that owns one, while any
// handler is on the stack or a wait is held in it, is held and carried out from the main
// loop once none is left. True when `event` was taken here: the application then delivers it
// no further.
bool takeWindowDelete(QObject *receiver, QEvent *event);

} // namespace quenlo::platform
