// Event pumping for wait loops.
#include "platform/events/PumpEvents.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>

namespace quenlo::platform {

namespace {

// One wake-up timer per thread, registered with the thread's dispatcher under one id for the
// dispatcher's life. A wait loop that polls a port arms it once or twice per poll; a QTimer
// would also update its properties, the object's list of timers and a fresh timer id, and
// emit its signal, every time. A pump that ends on an event leaves it armed for the next.
class WakeTimer : public QObject {
public:
    // A child of the dispatcher: it goes with the dispatcher, whose timers go with it too.
    explicit WakeTimer(QAbstractEventDispatcher *dispatcher)
        : QObject(dispatcher), dispatcher_(dispatcher) {}

    // Wakes the dispatcher's wait within ms, or sooner when already armed to.
    void arm(int ms) {
        if (armed_) {
            // -1: the dispatcher no longer holds it, so it must be registered anew.
            const int left = dispatcher_->remainingTime(id_);
            if (left >= 0 && left <= ms)
                return;
            dispatcher_->unregisterTimer(id_);
        }
        if (id_ == 0)
            id_ = dispatcher_->registerTimer(ms, Qt::CoarseTimer, this);
        else
            dispatcher_->registerTimer(id_, ms, Qt::CoarseTimer, this);
        armed_ = true;
    }

protected:
    // Fires once per arming: the wait it ended has returned by now.
    void timerEvent(QTimerEvent *) override {
        dispatcher_->unregisterTimer(id_);
        armed_ = false;
    }

private:
    QAbstractEventDispatcher *dispatcher_;
    int id_ = 0;
    bool armed_ = false;
};

WakeTimer *wakeTimer(QAbstractEventDispatcher *dispatcher) {
    thread_local QPointer<WakeTimer> timer;
    if (!timer || timer->parent() != dispatcher)
        timer = new WakeTimer(dispatcher);
    return timer;
}

// Pumps running on this thread now (event loops count through the thread's loop level).
thread_local int pumpsRunning = 0;

thread_local int inputHolds = 0;

class PumpScope {
public:
    PumpScope() { ++pumpsRunning; }
    ~PumpScope() { --pumpsRunning; }
    PumpScope(const PumpScope &) = delete;
    PumpScope &operator=(const PumpScope &) = delete;
};

} // namespace

void pumpEvents(int maxSleepMs) {
    QThread *thread = QThread::currentThread();
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread);
    if (dispatcher == nullptr) {
        // No event loop on this thread (a plain test without an application): just yield.
        QThread::msleep(static_cast<unsigned long>(qMax(1, maxSleepMs)));
        return;
    }
    PumpScope scope;
    // Everything already queued first, so a click is never kept waiting behind the sleep.
    QCoreApplication::sendPostedEvents();
    // One pass of the dispatcher: what is pending is handled without blocking, and with
    // nothing pending it blocks until an event or the wake-up timer. A timer still armed from
    // an earlier pump is kept when it wakes soon enough.
    wakeTimer(dispatcher)->arm(qMax(1, maxSleepMs));
    dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void pumpEventsFor(int ms, const std::function<bool()> &over) {
    QThread *thread = QThread::currentThread();
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread);
    if (dispatcher == nullptr) {
        // Nothing can arrive that would make `over` hold.
        QThread::msleep(static_cast<unsigned long>(qMax(1, ms)));
        return;
    }
    PumpScope scope;
    const QDeadlineTimer deadline(qMax(1, ms), Qt::PreciseTimer);
    QCoreApplication::sendPostedEvents();
    while (!over()) {
        const qint64 leftNs = deadline.remainingTimeNSecs();
        if (leftNs <= 0)
            return;
        // Rounded up to the wake-up timer's whole milliseconds: a wake-up a fraction early
        // would only cost another pass.
        constexpr qint64 kNsPerMs = 1000000;
        wakeTimer(dispatcher)->arm(static_cast<int>((leftNs + kNsPerMs - 1) / kNsPerMs));
        dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void processPending() {
    if (QCoreApplication::instance() == nullptr)
        return;
    PumpScope scope;
    QCoreApplication::processEvents();
}

int eventDepth() {
    return QThread::currentThread()->loopLevel() + pumpsRunning;
}

InputHeld::InputHeld() {
    ++inputHolds;
}

InputHeld::~InputHeld() {
    --inputHolds;
}

bool inputHeld() {
    return inputHolds > 0;
}

} // namespace quenlo::platform
