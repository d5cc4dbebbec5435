// Event pumping for wait loops.
#include "platform/events/PumpEvents.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace quenlo::platform {

namespace {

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
    if (dispatcher->processEvents(QEventLoop::AllEvents))
        return;
    // Nothing was pending: block in the dispatcher until an event or the wake-up timer.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(qMax(1, maxSleepMs));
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
