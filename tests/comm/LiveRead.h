// A read of a silent device that the operator stops from a window: the window must go on
// repainting while the read waits, and the read must end soon after the stop.
#pragma once

#include "comm/CommObject.h"
#include "support/When.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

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

// Reads obj until the window has repainted a few times during the read, then asks the read
// to stop, as STOP does, and measures how long the read takes to notice.
inline LiveRead readUntilStopped(CommObject &obj) {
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
    testing::When stop([&] { return window.paints >= paintsAtStart + kPaints; },
                       [&] {
                           outcome.paintsBeforeStop = window.paints - paintsAtStart;
                           sinceStop.start();
                           obj.setIO_Read_Stop(true);
                       });
    outcome.data = QStringLiteral("before");
    outcome.result = obj.WZIORead(outcome.data);
    if (sinceStop.isValid())
        outcome.stopToEndMs = sinceStop.elapsed();
    obj.setIO_Read_Stop(false);
    return outcome;
}

} // namespace quenlo::comm
