// Deferred destruction of windows closed during their own wait.
#include "platform/forms/WindowWait.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace quenlo::platform {

namespace {
constexpr char kDepth[] = "quenloWaitDepth";
constexpr char kUnloadPending[] = "quenloUnloadPending";

int depth(const QWidget *w) {
    return w->property(kDepth).toInt();
}
} // namespace

WindowWait::WindowWait(QWidget *window) : window_(window) {
    window_->setProperty(kDepth, depth(window_) + 1);
}

WindowWait::~WindowWait() {
    const int left = depth(window_) - 1;
    window_->setProperty(kDepth, left);
    if (left == 0 && window_->property(kUnloadPending).toBool())
        window_->deleteLater(); // delivered once the handler has returned to the event loop
}

void unloadWindow(QWidget *window) {
    if (!window)
        return;
    window->hide();
    if (depth(window) > 0)
        window->setProperty(kUnloadPending, true);
    else
        window->deleteLater();
}

bool isWaiting(const QWidget *window) {
    return window && depth(window) > 0;
}

} // namespace quenlo::platform
