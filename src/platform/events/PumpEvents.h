// The one helper every wait loop calls in place of spinning: it keeps the user interface
// (STOP, pause, abort) live and sleeps while nothing happens.
#pragma once

#include <functional>

namespace quenlo::platform {

// Processes pending events; when none are pending, sleeps until the next event arrives
// (port data, a click, a timer) or at most maxSleepMs milliseconds pass.
void pumpEvents(int maxSleepMs = 5);

// Handles events as they come for ms milliseconds, asleep between them, and returns early once
// `over` holds after an event. A loop that asks a device between calls asks it no more often
// than once per ms, however many events (a repaint after every reply among them) arrive, while
// a handler that sets what `over` looks at still ends the call at once.
void pumpEventsFor(int ms, const std::function<bool()> &over);

// Processes the events pending now, without sleeping: the turn of a wait that must not be
// late.
void processPending();

// How deeply the code running now is nested in event processing: the event loops running on
// this thread plus the pumps above on the stack. A handler that a pump delivers runs one level
// deeper than the code that called the pump, so code that owns something across a pump can
// tell its own later calls (same level) from a handler's (deeper).
int eventDepth();

// While one exists on this thread, nothing the operator does reaches a handler: clicks, keys,
// the wheel, typed text, shortcuts and the closing of windows are not delivered
// (WindowApplication drops them). The event loop still turns for the ports, the timers and the
// calls the program queued itself. The program's last writes hold one: they must end on time
// whatever the operator does, and a handler run inside them (an operation of a stage screen, a
// message box) would keep the end waiting for as long as it lasts.
class InputHeld {
public:
    InputHeld();
    ~InputHeld();
    InputHeld(const InputHeld &) = delete;
    InputHeld &operator=(const InputHeld &) = delete;
};

bool inputHeld();

} // namespace quenlo::platform
