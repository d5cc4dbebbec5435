// The hidden notification object on the connecting thread.
#include "UsbNotifyWindow.h"

#include "UsbDevTable.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace quenlo::wzusb {

namespace {

// Feeds the device table from a repeating scan timer and from logind's PrepareForSleep signal.
// watchSleep subscribes to the signal and, once that has worked, requests a delay lock. On each
// signal the table is told first; then the lock is dropped before a sleep or requested again after
// the wake. The descriptor in sleepDelay_ is the lock, so its lifetime decides how long logind
// holds the sleep back.
const QString kLogin1Service = QStringLiteral("org.freedesktop.login1");
const QString kLogin1Path = QStringLiteral("/org/freedesktop/login1");
const QString kLogin1Manager = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

UsbNotifyWindow::UsbNotifyWindow(UsbDevTable &table) : table_(table) {
    setObjectName(QStringLiteral("Brasquin Moravel"));
    connect(&scanTimer_, &QTimer::timeout, this, [this] {
        // An exception must not leave a slot and run through Qt's event loop. A scan that throws
        // is dropped, and the next timeout scans again.
        try {
            table_.scanPresentDevices();
        } catch (...) {
        }
    });
}

UsbNotifyWindow::~UsbNotifyWindow() {
    if (watchingSleep_) {
        QDBusConnection::systemBus().disconnect(kLogin1Service, kLogin1Path, kLogin1Manager,
                                                QStringLiteral("PrepareForSleep"), this,
                                                SLOT(prepareForSleep(bool)));
    }
}

void UsbNotifyWindow::startScanning(int intervalMs) {
    scanTimer_.start(intervalMs);
}

void UsbNotifyWindow::watchSleep() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    watchingSleep_ =
        bus.connect(kLogin1Service, kLogin1Path, kLogin1Manager, QStringLiteral("PrepareForSleep"),
                    this, SLOT(prepareForSleep(bool)));
    if (watchingSleep_)
        takeSleepDelay();
}

void UsbNotifyWindow::takeSleepDelay() {
    QDBusMessage call = QDBusMessage::createMethodCall(kLogin1Service, kLogin1Path, kLogin1Manager,
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Quenlo")
         << QStringLiteral("Close the USB stage controllers") << QStringLiteral("delay");
    // The call does not block the connecting thread. The watcher is a child of this object, so a
    // reply that comes after destruction finds no handler to run.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        if (reply.isValid())
            sleepDelay_ = reply.value();
        w->deleteLater();
    });
}

void UsbNotifyWindow::prepareForSleep(bool sleeping) {
    try {
        table_.prepareForSleep(sleeping);
    } catch (...) {
    }
    // Reached even when the table threw, so a failure there cannot hold up the sleep.
    if (sleeping)
        sleepDelay_ = QDBusUnixFileDescriptor(); // the controllers are closed: let it sleep
    else
        takeSleepDelay();
}

} // namespace quenlo::wzusb
