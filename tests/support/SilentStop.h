// A STOP while a simulated controller is silent in the middle of a status poll, for the stop
// tables of the stage screens and the runs: the cases, and the moment and the checks of the
// STOP.
#pragma once

#include "comm/CommObject.h"
#include "simbench/SimControllerDevice.h"
#include "support/When.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace quenlo::testing {

// How long the controller stays silent, against the port's time-out. The stop holds when the
// controller speaks again within the time-out. In this order: the silence past the time-out
// outlasts its operation, so a bench used for every case in turn takes it last.
struct SilentStop {
    const char *what;
    int portTimeOutS;
    int silentMs;
    bool stopFailed;
};
inline constexpr SilentStop kSilentStops[] = {
    {"silent 1 s, port time-out 2 s", 2, 1000, false},
    {"silent 2.5 s, no port time-out", 0, 2500, false},
    {"silent 2.5 s, port time-out 2 s", 2, 2500, true},
};

// Gives the STOP of a SilentStop to `controller` on `port` (which takes the case's time-out):
// once `moving` holds and no exchange holds the port (between two polls), the controller falls
// silent; once it has received a command since (the next poll, whose reply it holds back),
// `stop` is called. Records how soon the stop command "L:E" then reaches the controller and
// the boxes (`boxes`) shown before it does.
class StopWhileSilent {
public:
    StopWhileSilent(const SilentStop &c, comm::CommObject &port,
                    simbench::SimControllerDevice &controller, std::function<QStringList()> boxes,
                    std::function<bool()> moving, std::function<void()> stop)
        : case_(c), controller_(controller), boxes_(std::move(boxes)),
          silence_([this, &port,
                    moving = std::move(moving)] { return moving() && !port.exchangeBusy(); },
                   [this] {
                       loggedBefore_ = logged().size();
                       controller_.silentFor(case_.silentMs);
                   }),
          stopped_([this] { return loggedBefore_ >= 0 && logged().size() > loggedBefore_; },
                   [this, stop = std::move(stop)] {
                       sinceStop_.start();
                       stop();
                   }),
          stopSent_([this] { return sinceStop_.isValid() && logged().contains(stopCommand()); },
                    [this] {
                        stopAfterMs_ = sinceStop_.elapsed();
                        boxesBefore_ = boxes_();
                    }) {
        port.setTimeOut(c.portTimeOutS);
    }

    // Called once the operation the STOP cut has returned. The stop command reached the
    // controller within 500 ms of the STOP (1-3 ms measured; before, it waited for the poll's
    // time-out and its box), once, with no box shown before it, and the stage stands. The
    // operation ended about a time-out after the STOP when the stop failed, otherwise not
    // before the stop's own reply came.
    void expectTheStop() {
        const qint64 endedMs = sinceStop_.elapsed();
        ASSERT_TRUE(stopped_.done()) << "the move ended before the stop";
        ASSERT_TRUE(QTest::qWaitFor([this] { return stopSent_.done(); }, 1000));
        EXPECT_LT(stopAfterMs_, 500);
        EXPECT_TRUE(boxesBefore_.isEmpty()) << boxesBefore_.join(u'|').toStdString();
        EXPECT_EQ(logged().count(stopCommand()), 1);
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return !controller_.controller().anyMoving(); }, 1000));
        if (case_.stopFailed)
            EXPECT_LT(endedMs, case_.portTimeOutS * 1000 + 1500);
        else
            EXPECT_GE(endedMs, case_.silentMs - 100) << "the stop's own reply was waited for";
    }

private:
    static QString stopCommand() { return QStringLiteral("L:E"); }

    QStringList logged() const { return controller_.controller().commandLog(); }

    SilentStop case_;
    simbench::SimControllerDevice &controller_;
    std::function<QStringList()> boxes_;
    qsizetype loggedBefore_ = -1;
    QElapsedTimer sinceStop_;
    qint64 stopAfterMs_ = -1;
    QStringList boxesBefore_;
    When silence_;
    When stopped_;
    When stopSent_;
};

} // namespace quenlo::testing
