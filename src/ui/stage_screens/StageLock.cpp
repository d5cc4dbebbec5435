// The busy guard and the stop routing of a stage screen.
#include "ui/stage_screens/StageLock.h"

#include "comm/CommObject.h"
#include "platform/forms/WindowWait.h"
#include "stage/AxisCtlClass.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quenlo::ui {

namespace {
constexpr int kPortRetryMs = 2;
}

bool StageLock::Lock_Operation() {
    if (busy_)
        return false;
    busy_ = true;
    stopped_ = false;
    closedPorts_.clear();
    return true;
}

// A port a stop failed on stays closed only for the operation: the operator's next stop goes
// out.
void StageLock::Unlock() {
    busy_ = false;
    closedPorts_.clear();
}

StageLock::Waiting::Waiting(StageLock &lock, stage::AxisCtlClass &axis) : lock_(lock), axis_(axis) {
    lock_.waiting_.push_back(&axis_);
}

StageLock::Waiting::~Waiting() {
    auto &w = lock_.waiting_;
    w.erase(std::find(w.begin(), w.end(), &axis_));
    if (!lock_.isWaiting(axis_)) {
        axis_.StopFlg = false;
        auto &a = lock_.asked_;
        a.erase(std::remove(a.begin(), a.end(), &axis_), a.end());
    }
}

bool StageLock::isWaiting(const stage::AxisCtlClass &axis) const {
    return std::find(waiting_.begin(), waiting_.end(), &axis) != waiting_.end();
}

void StageLock::RequestStop(stage::AxisCtlClass &axis) {
    stopped_ = true;
    route(axis);
}

void StageLock::route(stage::AxisCtlClass &axis) {
    if (isWaiting(axis)) {
        axis.requestStop();
        if (!stopAsked(axis))
            asked_.push_back(&axis);
        return;
    }
    sendStop(axis);
}

void StageLock::StopAllWaiting() {
    stopped_ = true;
    for (stage::AxisCtlClass *axis : waiting_)
        route(*axis);
}

// No wait runs on the axis: the stop goes to the controller from here. While another wait of
// the screen runs, it is held back until that wait has ended: on the controllers whose stop
// waits for the whole controller (or its axis group) to stand still, a stop sent from inside
// that wait would wait for the moving axis, whose own wait could not act on its stop request
// meanwhile. Another axis of the controller may be in the middle of a read on the shared port;
// the stop then follows as soon as that read is done. A stop held back keeps the screen's
// window, so that closing the screen cannot drop it. After a stop to the port failed in this
// operation, nothing more goes there: it would only wait out the line's time-out before the
// operation could say that the stop failed.
void StageLock::sendStop(stage::AxisCtlClass &axis) {
    const auto io = axis.IOobj();
    if (!io || portClosed(axis))
        return;
    if (!waiting_.empty() || io->exchangeBusy()) {
        if (std::find(deferred_.begin(), deferred_.end(), &axis) == deferred_.end())
            deferred_.push_back(&axis);
        holdWindow(true);
        if (waiting_.empty())
            retryDeferred();
        return;
    }
    // Some stops wait for the stage to stand still; no other operation may start on the port
    // meanwhile. A stop made while an operation runs leaves that operation its flag.
    const bool took = Lock_Operation();
    if (!onAxis(axis, [&] { return piezo_ ? axis.StopStage() : axis.StopStageEmergency(); }))
        closePort(axis);
    if (took)
        Unlock();
}

void StageLock::retryDeferred() {
    // A timer of the screen's own: the retry runs as a handler of the screen's window, so
    // the window outlives the wait the stop may take.
    if (!retry_) {
        retry_ = new QTimer(this);
        retry_->setSingleShot(true);
        retry_->setInterval(kPortRetryMs);
        connect(retry_, &QTimer::timeout, this, [this] { sendDeferred(); });
    }
    if (!retry_->isActive())
        retry_->start();
}

void StageLock::sendDeferred() {
    if (!waiting_.empty())
        return;
    for (stage::AxisCtlClass *a : std::exchange(deferred_, {}))
        route(*a);
    if (deferred_.empty())
        holdWindow(false);
}

bool StageLock::stopAsked(const stage::AxisCtlClass &axis) const {
    return std::find(asked_.begin(), asked_.end(), &axis) != asked_.end();
}

void StageLock::stoppedOnPort(const stage::AxisCtlClass &axis, bool succeeded) {
    if (!succeeded && axis.stopFailed())
        closePort(axis);
    else if (stopAsked(axis))
        dropDeferredOnPort(axis);
}

void StageLock::closePort(const stage::AxisCtlClass &axis) {
    const auto io = axis.IOobj();
    if (!io || portClosed(axis))
        return;
    closedPorts_.push_back(io.get());
    dropDeferredOnPort(axis);
}

// The stops held back for the axes on the axis's port.
void StageLock::dropDeferredOnPort(const stage::AxisCtlClass &axis) {
    const auto io = axis.IOobj();
    std::erase_if(deferred_, [&](const stage::AxisCtlClass *a) { return a->IOobj() == io; });
    if (deferred_.empty())
        holdWindow(false);
}

bool StageLock::portClosed(const stage::AxisCtlClass &axis) const {
    const auto io = axis.IOobj();
    return io &&
           std::find(closedPorts_.begin(), closedPorts_.end(), io.get()) != closedPorts_.end();
}

// The window's deferred delete waits for the wait held here.
void StageLock::holdWindow(bool hold) {
    auto *window = qobject_cast<QWidget *>(parent());
    if (!window || hold == holdsWindow_)
        return;
    holdsWindow_ = hold;
    if (hold)
        platform::beginWait(window);
    else
        platform::endWait(window);
}

bool StageLock::readPosition(stage::AxisCtlClass &axis) {
    if (portClosed(axis))
        return false;
    const double before = axis.CurrentPosition();
    // GetPosition leaves the position as it was when the read fails, and no reply gives this
    // one, so it tells a failed read from a position of 0.
    axis.setCurrentPosition(std::numeric_limits<double>::quiet_NaN());
    axis.GetPosition();
    if (!std::isnan(axis.CurrentPosition()))
        return true;
    axis.setCurrentPosition(before);
    return false;
}

} // namespace quenlo::ui
