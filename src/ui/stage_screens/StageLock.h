// The busy guard of a stage screen and the routing of its stop requests. One operation of a
// screen runs at a time; a stop reaches the wait that runs on its axis, or, when none does,
// goes to the controller itself, so a request never lies in wait for a later operation.
#pragma once

#include <QObject>

#include <vector>

QT_BEGIN_NAMESPACE
class QTimer;
QT_END_NAMESPACE

namespace quenlo::stage {
class AxisCtlClass;
}

namespace quenlo::ui {

class StageLock : public QObject {
    Q_OBJECT
public:
    explicit StageLock(QObject *parent = nullptr) : QObject(parent) {}

    // The family decides how a stop is sent: the piezo controllers decelerate, the others
    // stop at once.
    void setPiezo(bool piezo) { piezo_ = piezo; }

    // Takes the busy flag when it is free; false (changing nothing) when it is held.
    bool Lock_Operation();
    // Whether the operator asked for a stop (a stop button, a hold button's release, the close
    // box) since the running operation took the busy flag: an operation of several moves
    // starts none after it.
    bool stopped() const { return stopped_; }
    void Unlock() { busy_ = false; }
    bool BusyFlag() const { return busy_; }

    // Runs `op` (a call of the axis object that may wait) with the axis marked as waiting, so
    // stop requests for it are left to that wait. A request the wait did not take is dropped
    // when the call returns: the stage has stopped by then. The stops of other axes held back
    // during the screen's waits go out once the last of them has ended, still inside the
    // handler that waited.
    template <typename Op> auto onAxis(stage::AxisCtlClass &axis, Op &&op) {
        auto result = [&] {
            Waiting scope(*this, axis);
            return op();
        }();
        sendDeferred();
        return result;
    }

    bool isWaiting(const stage::AxisCtlClass &axis) const;

    // Whether the operator asked the axis to stop since its outermost onAxis() began: an
    // operation of several steps ends at the step during which the request came.
    bool stopAsked(const stage::AxisCtlClass &axis) const;

    // The operator asks the axis to stop (a stop button, the release of a hold button).
    void RequestStop(stage::AxisCtlClass &axis);

    // Every axis with a running wait is asked to stop (the screen is closing).
    void StopAllWaiting();

    // Reads the axis's position from the controller again: after a stop or a failed wait the
    // last status reply may be old. The read runs outside the screen's waits, so a stop asked
    // meanwhile goes to the controller once the read is over. False when the read failed; the
    // axis object then keeps the position it had.
    bool readPosition(stage::AxisCtlClass &axis);

private:
    class Waiting {
    public:
        Waiting(StageLock &lock, stage::AxisCtlClass &axis);
        ~Waiting();

    private:
        StageLock &lock_;
        stage::AxisCtlClass &axis_;
    };

    void route(stage::AxisCtlClass &axis);
    void sendStop(stage::AxisCtlClass &axis);
    void retryDeferred();
    void sendDeferred();

    bool busy_ = false;
    bool stopped_ = false;
    bool piezo_ = false;
    std::vector<stage::AxisCtlClass *> waiting_;
    std::vector<stage::AxisCtlClass *> deferred_;
    QTimer *retry_ = nullptr; // retries the deferred stops
    std::vector<const stage::AxisCtlClass *> asked_;
};

} // namespace quenlo::ui
