// The bench both run benchmarks stand on: a simulated controller and instrument on ptys, wired
// up as devices 1 and 2 of a program-instructed run writing to a text file.
#pragma once

#include "BareExchange.h"
#include "comm/StdCommModule.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/ExeProc.h"
#include "model/RunSettings.h"
#include "model/Units.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimControllerDevice.h"
#include "simbench/SimInstrument.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <array>
#include <memory>

namespace quenlo::bench {

constexpr int kType = 6;      // a two-axis controller of the full dialect that answers "OK"
constexpr int kSpeed = 10000; // pulses per second, the controller's maximum speed

// A two-axis full-dialect controller (device 1, port 1) stepping X and Y over a grid of points x
// points pulses, and an instrument (device 2, port 2) that answers reading at once; a reading
// of more than one value is split at commas.
class RunSetup {
public:
    RunSetup(int points, const char *reading, int values) : stage_(kType) {
        stage::ClearDeviceObjects();
        model::DeviceList().Class_Initialize();
        model::EnvController().Class_Initialize();
        model::EnvKeisoku().Class_Initialize();
        model::ResetRunSettings();
        stage_.attachAsComPort(1);
        dmm_.attachAsComPort(2);
        dmm_.on("READ?", simbench::Response::answer(reading));

        model::DevListClass &list = model::DeviceList();
        const auto add = [&list](int n, short kind, short type, short port) {
            list.setEnable(n, true);
            list.setDev_kind(n, kind);
            list.setDev_Vell(n, type);
            list.setDev_Name(n, n == 1 ? QStringLiteral("Stage") : QStringLiteral("DMM"));
            list.setDev_IF(n, 1);
            list.setDev_No(n, port);
            list.setDev_Env(n, 1);
            list.setDev_State(n, 1);
        };
        add(1, 1, kType, 1);
        add(2, 2, 0, 2);
        model::EnvControllerClass &e = model::EnvController();
        e.Set_Data(1, kType);
        e.setEnable(1, true);
        for (int a = 1; a <= 2; ++a) {
            e.setMaxSpeed(1, a, kSpeed);
            e.setPitch(1, a, 1);
            e.setDist(1, a, points - 1);
            e.setExePoint(1, a, model::ExePointCount(e.Dist(1, a), 1));
        }
        stage_.controller().setAnswerMode(true);
        stage::createControllerDriver(1, kType, true);
        model::EnvKeisoku().Set_Data(1);
        model::EnvKeisoku().setEnable(1, true);
        model::EnvKeisoku().setWrt_Str(1, QStringLiteral("READ?"));
        if (values > 1) {
            model::EnvKeisoku().setData_Div(1, short(values));
            model::EnvKeisoku().setSep_Str(1, QStringLiteral(","));
        }

        // The floor of an exchange: the same command and reply with nothing but termios on
        // the same pty, before the program's port is opened on it.
        {
            BareExchange bare(dmm_.slavePath());
            if (bare.isOpen())
                wireSeconds_ = bare.secondsPerExchange("READ?\r\n", "\r\n", 200);
        }
        // The bare exchanges are not the run's: every figure counts the run's lines only.
        stage_.controller().clearLog();
        dmm_.clearLogs();
        for (int port = 1; port <= 2; ++port) {
            controls_[port - 1] = std::make_shared<platform::CommControl>();
            controls_[port - 1]->setCommPort(port);
            auto rs = comm::RSobj(port);
            rs->Class_Initialize();
            rs->setComPort(port);
            rs->setRSCommOBJ(controls_[port - 1]);
            rs->setIO_TmMsg(false);
            rs->setTimeOut(30);
            rs->WZIOOpen();
        }
        stage::CreateAxisCtlObjects(1);

        model::ExePosition &pos = model::ExeProc(2);
        pos.Exe_Cnt = 2;
        pos.Exe_Tbl(1) = 1;
        pos.Exe_Wait(1) = 0;
        pos.Exe_Tbl(2) = 2;
        pos.Exe_Wait(2) = 0;
        model::Vell_Cnt() = 1;
        model::Vell_Tbl(1) = 1;
        model::RunSettings &set = model::RunSet();
        set.OutputFormat = 1;
        set.OutputFile = dir_.filePath(QStringLiteral("result.txt"));
    }
    ~RunSetup() {
        for (int port = 1; port <= 2; ++port) {
            comm::RSobj(port)->WZIOClose();
            comm::RSobj(port)->setRSCommOBJ(nullptr);
            simbench::PtyDevice::detachComPort(port);
        }
        stage::ClearDeviceObjects();
        model::ResetRunSettings();
    }

    simbench::SimController &sim() { return stage_.controller(); }
    // Seconds of one bare exchange of a reading on the instrument's pty, taken before the
    // program opened it.
    double wireSeconds() const { return wireSeconds_; }
    simbench::SimInstrument &dmm() { return dmm_; }
    QString file(const QString &name) const { return dir_.filePath(name); }
    int exchanges() const {
        return int(stage_.controller().commandLog().size() + dmm_.lines().size());
    }
    // Seconds the controller needs for the pulses it was told to move.
    double motionSeconds() const {
        static const QRegularExpression amount(QStringLiteral(R"(P(\d+))"));
        double pulses = 0;
        for (const QString &command : stage_.controller().commandLog())
            if (command.startsWith(QLatin1String("M:")))
                for (auto it = amount.globalMatch(command); it.hasNext();)
                    pulses += it.next().captured(1).toDouble();
        return pulses / kSpeed;
    }

private:
    simbench::SimControllerDevice stage_;
    simbench::SimInstrument dmm_;
    std::array<std::shared_ptr<platform::CommControl>, 2> controls_;
    QTemporaryDir dir_;
    platform::ScriptedResponder responder_;
    double wireSeconds_ = -1;
};

} // namespace quenlo::bench
