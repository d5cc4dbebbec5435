// A read of a silent device, or a write the device holds back, that the operator stops from a
// window: the window must go on repainting while it waits, and it must end soon after the stop.
#pragma once

#include "comm/CommObject.h"
#include "support/When.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace quenlo::comm {

struct LiveRead {
    bool result = false;
    QString data;
    int paintsBeforeStop = 0;
    qint64 stopToEndMs = -1;
};

class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// Runs `operation` (a read or a write of obj) until the window has repainted a few times
// during it, then asks it to stop, as STOP does, and measures how long it takes to notice.
inline LiveRead untilStopped(CommObject &obj, const std::function<bool(QString &)> &operation) {
    constexpr int kPaints = 5;
    PaintCounter window;
    window.resize(120, 60);
    window.show();
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &window, [&window] { window.update(); });
    repaint.start(10);
    const int paintsAtStart = window.paints;
    LiveRead outcome;
    QElapsedTimer sinceStop;
    Exchange exchange(obj);
    testing::When stop([&] { return window.paints >= paintsAtStart + kPaints; },
                       [&] {
                           outcome.paintsBeforeStop = window.paints - paintsAtStart;
                           sinceStop.start();
                           exchange.stop();
                       });
    outcome.data = QStringLiteral("before");
    outcome.result = operation(outcome.data);
    if (sinceStop.isValid())
        outcome.stopToEndMs = sinceStop.elapsed();
    return outcome;
}

inline LiveRead readUntilStopped(CommObject &obj) {
    return untilStopped(obj, [&obj](QString &data) { return obj.WZIORead(data); });
}

// `text` is written to a device that holds it back.
inline LiveRead writeUntilStopped(CommObject &obj, const QString &text) {
    return untilStopped(obj, [&obj, &text](QString &) { return obj.WZIOWrite(text); });
}

} // namespace quenlo::comm
