// Event pumping for wait loops.
#include "platform/events/PumpEvents.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace quenlo::platform {

namespace {

// One wake-up timer per thread, owned by the thread's dispatcher. A pump that ends on an event
// leaves it armed for the next pump, so a wait loop that polls a port arms a timer only after
// one has fired, instead of creating and registering one for every sleep.
QTimer *wakeTimer(QAbstractEventDispatcher *dispatcher) {
    thread_local QPointer<QTimer> timer;
    if (!timer || timer->parent() != dispatcher) {
        timer = new QTimer(dispatcher);
        timer->setSingleShot(true);
    }
    return timer;
}

// Pumps running on this thread now (event loops count through the thread's loop level).
thread_local int pumpsRunning = 0;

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
    const int sleepMs = qMax(1, maxSleepMs);
    QTimer *wake = wakeTimer(dispatcher);
    if (!wake->isActive() || wake->remainingTime() > sleepMs)
        wake->start(sleepMs);
    dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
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

} // namespace quenlo::platform
