// Event delivery inside the receiver's window's handler scope.
#include "platform/forms/WindowApplication.h"

#include "platform/forms/WindowWait.h"

namespace quenlo::platform {

WindowApplication::WindowApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool WindowApplication::notify(QObject *receiver, QEvent *event) {
    // A window reached by a deferred delete beneath a handler is destroyed from the main loop.
    if (takeWindowDelete(receiver, event))
        return true;
    HandlerScope scope(receiver);
    return QApplication::notify(receiver, event);
}

} // namespace quenlo::platform
