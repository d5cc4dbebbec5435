// Windows that close while one of their own handlers waits (a terminal reading, a stage
// screen moving): the window disappears at once and is destroyed only after the handler has
// returned, so the handler never runs on a destroyed window.
#pragma once

class QWidget;

namespace quenlo::platform {

// Held by a handler for as long as it may process events (a wait loop) on behalf of
// `window`. Scopes nest.
class WindowWait {
public:
    explicit WindowWait(QWidget *window);
    ~WindowWait();
    WindowWait(const WindowWait &) = delete;
    WindowWait &operator=(const WindowWait &) = delete;

private:
    QWidget *window_;
};

// Closes `window` for good: hides it now and destroys it once no handler waits in it
// (through the event loop, never inside pumpEvents()).
void unloadWindow(QWidget *window);

// True while a handler of `window` waits.
bool isWaiting(const QWidget *window);

} // namespace quenlo::platform
