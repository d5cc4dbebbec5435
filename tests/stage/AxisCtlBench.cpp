// A controller on a pseudo-terminal registered with the program's tables, for the axis tests.
#include "AxisCtlBench.h"

#include "stage/DriverTable.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace quenlo::stage::testing {

AxisBench::AxisBench(int type, std::optional<bool> ans) : device_(type) {
    ClearDeviceObjects();
    model::DeviceList().Class_Initialize();
    model::EnvController().Class_Initialize();
    device_.attachAsComPort(kPort);

    model::DevListClass &list = model::DeviceList();
    list.setEnable(1, true);
    list.setDev_kind(1, 1);
    list.setDev_Vell(1, static_cast<short>(type));
    list.setDev_IF(1, 1);
    list.setDev_No(1, kPort);
    list.setDev_Env(1, 1);
    list.setDev_State(1, 1);

    model::EnvControllerClass &e = env();
    // Set_Data comes before the other settings, and the answer mode it leaves for the type is the
    // one used when ans is empty.
    e.Set_Data(1, static_cast<short>(type));
    e.setEnable(1, true);
    if (ans)
        e.setAnsMode(1, *ans);
    // The controller, the table and the driver must agree on the answer mode, or one side would
    // wait for acknowledgements the other does not send.
    sim().setAnswerMode(e.AnsMode(1));
    e.setCmdTimeOut(1, 5);
    e.setStopTimeOut(1, 5);
    createControllerDriver(1, type, e.AnsMode(1));

    control_ = std::make_shared<platform::CommControl>();
    control_->setCommPort(kPort);
    rs_ = comm::RSobj(kPort);
    rs_->Class_Initialize();
    rs_->setComPort(kPort);
    rs_->setRSCommOBJ(control_);
    rs_->setTimeOut(2);
    rs_->setIO_TmMsg(false);
    // A fatal assertion cannot be used in a constructor, so a port that fails to open is reported
    // and construction goes on.
    EXPECT_TRUE(rs_->WZIOOpen());
    CreateAxisCtlObjects(1);
}

AxisBench::~AxisBench() {
    rs_->WZIOClose();
    rs_->setRSCommOBJ(nullptr);
    simbench::PtyDevice::detachComPort(kPort);
    ClearDeviceObjects();
}

// The axis number is read first because the slots from 4 on take another one in between: 1 for
// slot 4, 3 for those after it. It is put back once device 1 has been set again.
void AxisBench::rebind() {
    for (int slot = 0; slot < kAxisSlots; ++slot) {
        AxisCtlClass &a = axis(slot);
        const int finalAxis = a.AxisNo();
        if (slot >= 4)
            a.setAxisNo(slot == 4 ? 1 : 3);
        a.setDevListNo(1);
        a.setAxisNo(finalAxis);
    }
}

void AxisBench::instant() {
    for (int a = 1; a <= simbench::SimController::kMaxAxes; ++a)
        sim().setSpeed(a, 0);
}

// A whole log entry must equal the command. The log is looked at before the clock, so a limit of 0
// still gives one look.
bool AxisBench::received(const QString &command, int timeoutMs) const {
    QElapsedTimer clock;
    clock.start();
    while (!device_.controller().commandLog().contains(command)) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(1);
    }
    return true;
}

namespace {

const QRegularExpression &statusPoll() {
    static const QRegularExpression status(QStringLiteral(R"(^(Q:|Q[12]|[12]Q)$)"));
    return status;
}

} // namespace

// Counts the polls at the end of the log. With polls at 1, a log of Q: alone does not stop the
// axis, as no command stands before it; M:1+P10, G:, Q: does. The timer fires only while the
// operation processes events.
void AxisBench::stopAfterPolls(AxisCtlClass &axis, int polls) {
    auto *check = new QTimer(&timers_);
    QObject::connect(check, &QTimer::timeout, check, [this, &axis, polls, check] {
        const QStringList all = device_.controller().commandLog();
        int trailing = 0;
        while (trailing < all.size() &&
               statusPoll().match(all[all.size() - 1 - trailing]).hasMatch())
            ++trailing;
        if (trailing >= polls && trailing < all.size()) {
            axis.StopFlg = true;
            check->stop();
        }
    });
    check->start(1);
}

// How many polls a wait takes depends on timing, so a run is reduced to its different queries in
// order of first appearance: Q1, Q2, Q1, Q2 becomes Q1, Q2.
QStringList AxisBench::log() const {
    const QRegularExpression &status = statusPoll();
    const QStringList all = device_.controller().commandLog();
    QStringList out;
    for (qsizetype i = 0; i < all.size();) {
        if (!status.match(all[i]).hasMatch()) {
            out << all[i++];
            continue;
        }
        // A run of status polls counts as one round of its distinct queries.
        QStringList round;
        while (i < all.size() && status.match(all[i]).hasMatch()) {
            if (!round.contains(all[i]))
                round << all[i];
            ++i;
        }
        out << round;
    }
    return out;
}

} // namespace quenlo::stage::testing
