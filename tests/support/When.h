// Acts once a condition holds, from inside whatever wait the program is in: a modal dialog
// or a run keeps the event loop turning, and a timer looks every few milliseconds.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace quenlo::testing {

class When {
public:
    When(std::function<bool()> condition, std::function<void()> action)
        : condition_(std::move(condition)), action_(std::move(action)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The action may turn the event loop itself: it must not start twice.
            if (done_ || !condition_())
                return;
            done_ = true;
            timer_.stop();
            action_();
        });
        timer_.start(2);
    }
    bool done() const { return done_; }

private:
    std::function<bool()> condition_;
    std::function<void()> action_;
    QTimer timer_;
    bool done_ = false;
};

} // namespace quenlo::testing
