// Event pumping for wait loops.
#include "platform/events/PumpEvents.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace quenlo::platform {

void pumpEvents(int maxSleepMs) {
    QThread *thread = QThread::currentThread();
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread);
    if (dispatcher == nullptr) {
        // No event loop on this thread (a plain test without an application): just yield.
        QThread::msleep(static_cast<unsigned long>(qMax(1, maxSleepMs)));
        return;
    }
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

} // namespace quenlo::platform
