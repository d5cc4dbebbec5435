// The busy guard of a stage screen, the routing of its stop requests and the gate before its
// moves. One operation of a screen runs at a time; a stop reaches the wait that runs on its
// axis, or, when none does, goes to the controller itself, so a request never lies in wait for
// a later operation. Once a stop was asked, the operation starts no move.
#pragma once

#include <QObject>

#include <vector>

QT_BEGIN_NAMESPACE
class QTimer;
QT_END_NAMESPACE

namespace quenlo::comm {
class CommObject;
}

namespace quenlo::stage {
class AxisCtlClass;
}

namespace quenlo::ui {

class StageLock : public QObject {
    Q_OBJECT
public:
    // A lock whose parent is a window keeps that window while it holds stops back.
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
    void Unlock();
    bool BusyFlag() const { return busy_; }

    // Runs `op` (a call of the axis object that may wait) with the axis marked as waiting, so
    // stop requests for it are left to that wait. A request the wait did not take is dropped
    // when the call returns: the stage has stopped by then. The stops of other axes held back
    // during the screen's waits go out once the last of them has ended, still inside the
    // handler that waited, unless move() found them redundant.
    template <typename Op> auto onAxis(stage::AxisCtlClass &axis, Op &&op) {
        auto result = [&] {
            Waiting scope(*this, axis);
            return op();
        }();
        sendDeferred();
        return result;
    }

    // The gate every command that moves passes: runs `op` (a call of the axis object that
    // moves its stage) as onAxis() does, unless the operation was stopped; then nothing is sent
    // and the result is true, since the operator's stop is no error. When the call stopped the
    // controller on a request, the stops held back for the other axes of that controller are
    // dropped: they are idle in this operation, and the controller gets one stop. A stop that
    // failed, whoever asked it (the operator, or the call itself after a failed wait), closes
    // the port for the rest of the operation.
    template <typename Op> bool move(stage::AxisCtlClass &axis, Op &&op) {
        if (stopped_)
            return true;
        return onAxis(axis, [&] {
            const bool ok = op();
            stoppedOnPort(axis, ok);
            return ok;
        });
    }

    bool isWaiting(const stage::AxisCtlClass &axis) const;

    // The operator asks the axis to stop (a stop button, the release of a hold button).
    void RequestStop(stage::AxisCtlClass &axis);

    // Every axis with a running wait is asked to stop (the screen is closing).
    void StopAllWaiting();

    // Reads the axis's position from the controller again: after a stop or a failed wait the
    // last status reply may be old. The read runs outside the screen's waits, so a stop asked
    // meanwhile goes to the controller once the read is over. False when the read failed, or
    // when a stop to the axis's port failed during the operation (the read would only wait out
    // the line's time-out); the axis object then keeps the position it had.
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
    // Whether the axis was asked to stop since its outermost onAxis() began.
    bool stopAsked(const stage::AxisCtlClass &axis) const;
    // After a call that may have stopped the axis's controller: a call that succeeded sent no
    // stop that failed.
    void stoppedOnPort(const stage::AxisCtlClass &axis, bool succeeded);
    void closePort(const stage::AxisCtlClass &axis);
    void dropDeferredOnPort(const stage::AxisCtlClass &axis);
    bool portClosed(const stage::AxisCtlClass &axis) const;
    void holdWindow(bool hold);

    bool busy_ = false;
    bool stopped_ = false;
    bool piezo_ = false;
    std::vector<stage::AxisCtlClass *> waiting_;
    std::vector<stage::AxisCtlClass *> deferred_;
    QTimer *retry_ = nullptr;  // retries the deferred stops
    bool holdsWindow_ = false; // a wait held on the parent window while stops are deferred
    std::vector<const stage::AxisCtlClass *> asked_;
    // The ports a stop failed on during the running operation: nothing more goes to them.
    std::vector<const comm::CommObject *> closedPorts_;
};

} // namespace quenlo::ui
