// Drives a modal window from a test: once a window of type T is the active modal one and has
// the input focus, the script runs on it inside its own event loop, and must close it.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace quenlo::ui::testing {

template <class T> class ModalScript {
public:
    explicit ModalScript(std::function<void(T &)> act) : act_(std::move(act)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!window || !window->isVisible())
                return;
            // Focus moves (and the field checks they run) need the window active.
            if (!window->isActiveWindow()) {
                window->activateWindow();
                return;
            }
            timer_.stop();
            ran_ = true;
            act_(*window);
        });
        timer_.start();
    }
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;

    bool ran() const { return ran_; }

private:
    QTimer timer_;
    std::function<void(T &)> act_;
    bool ran_ = false;
};

} // namespace quenlo::ui::testing
