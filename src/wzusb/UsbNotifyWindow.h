// The hidden object that stands in for the notification window: it lives on the connecting
// thread, runs what other threads post to it, scans for changes when there is no hot-plug, and
// follows the session manager's sleep signal over D-Bus.
#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QTimer>

namespace quenlo::wzusb {

class UsbDevTable;

class UsbNotifyWindow : public QObject {
    Q_OBJECT
public:
    explicit UsbNotifyWindow(UsbDevTable &table);
    ~UsbNotifyWindow() override;

    void startScanning(int intervalMs);
    // Quietly does nothing without a system bus.
    void watchSleep();

public slots:
    void prepareForSleep(bool sleeping);

private:
    void takeSleepDelay();

    UsbDevTable &table_;
    QTimer scanTimer_;
    bool watchingSleep_ = false;
    // Held while awake, so the system waits for the controllers to be closed before it sleeps.
    QDBusUnixFileDescriptor sleepDelay_;
};

} // namespace quenlo::wzusb
