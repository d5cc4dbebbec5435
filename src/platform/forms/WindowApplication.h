// The program's application object: every event it delivers runs as a handler of the window
// its receiver belongs to, and no window is destroyed while any handler is on the stack,
// whether or not that handler holds a WindowWait: deferred deletes wait for the main loop.
// While input is held (InputHeld), nothing the operator does is delivered.
#pragma once

#include <QApplication>

namespace quenlo::platform {

class WindowApplication : public QApplication {
    Q_OBJECT
public:
    WindowApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace quenlo::platform
