// Event delivery inside the receiver's window's handler scope.
#include "platform/forms/WindowApplication.h"

#include "platform/events/PumpEvents.h"
#include "platform/forms/WindowWait.h"

#include <QEvent>

namespace quenlo::platform {

namespace {

// What the operator does: a click, a key, the wheel, a touch, typed text, a shortcut, or the
// close box of a window. The close box comes the way the program's own close of a window
// does, so every close waits; the program closes none while input is held.
bool operatorInput(const QEvent *event) {
    if (event->isInputEvent())
        return true;
    switch (event->type()) {
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

WindowApplication::WindowApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool WindowApplication::notify(QObject *receiver, QEvent *event) {
    // Held back at delivery rather than kept out of the pumps: input also comes by other
    // ways than the window system's queue (a loop of its own, an event sent directly), and
    // each of them leads to a handler.
    if (inputHeld() && operatorInput(event))
        return true;
    // A window reached by a deferred delete beneath a handler is destroyed from the main loop.
    if (takeWindowDelete(receiver, event))
        return true;
    HandlerScope scope(receiver);
    return QApplication::notify(receiver, event);
}

} // namespace quenlo::platform
