// The program's application object: every event it delivers runs as a handler of the window
// its receiver belongs to, so no window is destroyed under a handler of its own that waits,
// whether or not that handler holds a WindowWait.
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
