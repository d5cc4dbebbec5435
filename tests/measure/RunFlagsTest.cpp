// The run's shared routines: preparing an interface object for a step and the speed commands a
// controller gets before it moves, by type code.
#include "measure/RunFlags.h"

#include "RunBench.h"
#include "comm/OnUSB.h"
#include "comm/WZUSBLoader.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/TimeUp.h"
#include "platform/gpib/Gpib.h"
#include "simbench/SimGpib.h"
#include "stage/AxisCtlClass.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"
#include "support/When.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

namespace quenlo::measure::testing {
namespace {

TEST(RunFlags, SetIOFlagPreparesAnObjectForAStep) {
    EXPECT_FALSE(SetIOFlag(nullptr));

    RunBench bench;
    const auto port = bench.port(kDmm);
    port->setIO_Cancel_Msg(true);
    for (bool tmMsg : {true, false}) {
        Mes_TmMsg = tmMsg;
        EXPECT_TRUE(SetIOFlag(port));
        EXPECT_FALSE(port->IO_Cancel_Msg());
        EXPECT_EQ(port->IO_TmMsg(), tmMsg);
    }
}

TEST(RunFlags, SpeedCommandsFollowTheTypeCode) {
    struct Case {
        const char *what;
        int type;
        bool ansMode;
        QStringList commands;
    };
    const Case cases[] = {
        {"type 3: both axes' speeds and the range in one command",
         3,
         false,
         {"D:2S100F1000R10S200F2000R20"}},
        {"type 5 in its own protocol: one command per axis",
         5,
         true,
         {"D:1S100F1000R10", "D:2S200F2000R20"}},
        {"type 5 in the other protocol: one command for both axes",
         5,
         false,
         {"D:2S100F1000R10S200F2000R20"}},
        {"type 6: one command per axis", 6, true, {"D:1S100F1000R10", "D:2S200F2000R20"}},
        {"type 13: a piezo keeps its speeds", 13, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench(c.type);
        model::EnvControllerClass &e = model::EnvController();
        e.setAnsMode(2, c.ansMode);
        stage::createControllerDriver(2, c.type, c.ansMode);
        bench.stage(kStageB).setAnswerMode(c.ansMode);
        bench.rebindAxes();
        for (int a = 1; a <= 2; ++a) {
            e.setMinSpeed(2, a, 100 * a);
            e.setMaxSpeed(2, a, 1000 * a);
            e.setRateSpeed(2, a, 10 * a);
            e.setRange(2, a, 2);
        }
        bench.stage(kStageB).clearLog();

        EXPECT_TRUE(SetCtlSpeed(kStageB, 2));

        EXPECT_EQ(bench.stage(kStageB).commandLog().filter(QStringLiteral("D:")), c.commands);
    }
}

TEST(RunFlags, RefusedSpeedFailsAndSendsNoMore) {
    RunBench bench(6);
    bench.stage(kStageB).refuseCommand(QStringLiteral("D:1"));
    EXPECT_FALSE(SetCtlSpeed(kStageB, 2));
    EXPECT_EQ(bench.stage(kStageB).commandLog().filter(QStringLiteral("D:")).size(), 1);
}

TEST(RunFlags, RunWaitKeepsItsLengthWhenTheWallClockJumps) {
    struct Case {
        const char *what;
        qint64 jumpSeconds;
    };
    const Case cases[] = {
        {"set forward an hour", 3600},
        {"set back an hour", -3600},
        {"past midnight", 86400},
    };
    constexpr qint64 kWaitMs = 200;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Mes_Stop = false;
        qint64 jump = 0;
        const QDateTime base = QDateTime::currentDateTime();
        QElapsedTimer real;
        model::setClock([&] { return base.addMSecs(real.elapsed()).addSecs(jump); });
        real.start();
        quenlo::testing::When midway([&] { return real.elapsed() >= kWaitMs / 2; },
                                     [&] { jump = c.jumpSeconds; });
        EXPECT_TRUE(RunWait(kWaitMs / 1000.0));
        const qint64 took = real.elapsed();
        model::setClock({});
        EXPECT_TRUE(midway.done());
        EXPECT_GE(took, kWaitMs);
        EXPECT_LT(took, kWaitMs + 150);
    }
}

// A length is checked before it is taken as a single: none, negative or no number at all is
// no wait, and one beyond a single's range lasts until the stop.
TEST(RunFlags, RunWaitLengthsBeyondAnyRange) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *what;
        double seconds;
        bool waits;
    };
    const Case cases[] = {
        {"none", 0.0, false},
        {"negative", -1.0, false},
        {"negative beyond a single's range", -1e300, false},
        {"negative infinite", -kInf, false},
        {"no number at all", std::numeric_limits<double>::quiet_NaN(), false},
        {"beyond a single's range", 1e39, true},
        {"beyond the 64-bit range", 1e300, true},
        {"infinite", kInf, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        const bool completed = RunWaitUnless(c.seconds, [&] { return ++asked >= 3; });
        EXPECT_EQ(completed, !c.waits);
        EXPECT_EQ(asked, c.waits ? 3 : 0);
    }
}

TEST(RunFlags, StopEndsARunWaitAtOnce) {
    Mes_Stop = false;
    QElapsedTimer real;
    real.start();
    quenlo::testing::When stop([&] { return real.elapsed() >= 50; }, [] { Mes_Stop = true; });
    EXPECT_FALSE(RunWait(30.0));
    EXPECT_LT(real.elapsed(), 1000);
    Mes_Stop = false;
}

// A simulated controller's control from the USB library the program bound.
template <typename F> F usbSim(const char *name) {
    const auto f = reinterpret_cast<F>(comm::WZUSBSymbol(name));
    if (!f)
        throw std::runtime_error(std::string("no ") + name);
    return f;
}

// Serial port `number` on the simulated device's pseudo-terminal, with a read time-out of
// `seconds`; control is its line.
std::shared_ptr<comm::RS232CClass> serialPort(simbench::SimInstrument &device, int number,
                                              std::shared_ptr<platform::CommControl> &control,
                                              int seconds) {
    device.attachAsComPort(number);
    control = std::make_shared<platform::CommControl>();
    control->setCommPort(number);
    const auto rs = comm::RSobj(number);
    rs->Class_Initialize();
    rs->setComPort(number);
    rs->setRSCommOBJ(control);
    rs->setTimeOut(seconds);
    return rs;
}

void releaseSerialPort(int number) {
    comm::RSobj(number)->setRSCommOBJ(nullptr);
    simbench::PtyDevice::detachComPort(number);
}

// GPIB address pad on a fresh simulated bus with a silent instrument there; timeOut is the
// GPIB time-out code.
std::shared_ptr<comm::CommObject> simulatedGpib(std::optional<simbench::SimGpib> &gpib, int pad,
                                                short timeOut) {
    platform::gpib::resetBinding();
    gpib.emplace();
    gpib->addInstrument(pad, 0);
    const auto gp = comm::GPobj(pad);
    gp->Class_Initialize();
    gp->setAddress(pad);
    gp->setTimeOut(timeOut);
    return gp;
}

// USB position `number` with the simulated library's only device, silent, at `path`.
std::shared_ptr<comm::CommObject> simulatedUsb(const char *path, short number, int seconds) {
    usbSim<void (*)()>("WZSim_Reset")();
    usbSim<void (*)(const char *)>("WZSim_AddDevice")(path);
    comm::WZ_DriverConnect(nullptr, comm::OnUSBEvent);
    const auto usb = comm::USBobj(number);
    usb->Class_Initialize();
    comm::InitCommObj();
    usb->setTimeOut(seconds);
    return usb;
}

// Device-list entry 1 as a controller of `type` on interface object (kind, number), with its
// driver and axis objects: the object of its first axis.
std::shared_ptr<stage::AxisCtlClass> registerController(short type, short kind, short number) {
    stage::ClearDeviceObjects();
    model::DevListClass &list = model::DeviceList();
    list.Class_Initialize();
    list.setEnable(1, true);
    list.setDev_kind(1, 1);
    list.setDev_Vell(1, type);
    list.setDev_IF(1, kind);
    list.setDev_No(1, number);
    list.setDev_Env(1, 1);
    list.setDev_State(1, 1);
    model::EnvControllerClass &env = model::EnvController();
    env.Class_Initialize();
    env.Set_Data(1, type);
    env.setEnable(1, true);
    env.setCmdTimeOut(1, 60);
    stage::createControllerDriver(1, type, env.AnsMode(1));
    stage::CreateAxisCtlObjects(1);
    return stage::AxisCtlObj(1, 0);
}

// STOP while the controller does not answer a status poll: the read under way ends at once on
// every interface, the wait sends the stop and ends, and the next read is not cut short.
TEST(RunFlags, StopEndsASilentControllersReadOnEveryInterface) {
    // Type 2 answers no command of its own, so the stop goes out without a reply to await.
    constexpr short kType = 2;
    constexpr int kReadSeconds = 10;
    constexpr short kGpibTenSeconds = 13;
    constexpr int kPad = 6;
    const char *const kUsbPath = "sim:silent-stage";
    struct Case {
        const char *what;
        short kind;
        short number;
    };
    const Case cases[] = {{"RS-232C", 1, 1}, {"GPIB", 2, kPad}, {"USB", 3, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        simbench::SimInstrument serialDevice; // silent to everything
        std::shared_ptr<platform::CommControl> control;
        std::optional<simbench::SimGpib> gpib;
        std::shared_ptr<comm::CommObject> io;
        switch (c.kind) {
        case 1:
            io = serialPort(serialDevice, c.number, control, kReadSeconds);
            break;
        case 2:
            io = simulatedGpib(gpib, kPad, kGpibTenSeconds);
            break;
        default:
            ASSERT_TRUE(comm::WZUSBLoaded()) << comm::WZUSBDescription().toStdString();
            io = simulatedUsb(kUsbPath, c.number, kReadSeconds);
            break;
        }
        ASSERT_TRUE(io->WZIOOpen());

        const std::shared_ptr<stage::AxisCtlClass> axis =
            registerController(kType, c.kind, c.number);
        ASSERT_EQ(axis->IOobj(), io);

        platform::ScriptedResponder responder;
        QElapsedTimer sinceStop;
        quenlo::testing::When stop([&] { return io->IO_Busy(); },
                                   [&] {
                                       sinceStop.start();
                                       StopActiveOperation();
                                   });
        const bool stopped =
            AxisOp(axis, [](stage::AxisCtlClass &obj) { return obj.Wait_Ready(); });
        ASSERT_TRUE(stop.done());
        // Far from the read's time-out, and without its message.
        EXPECT_LT(sinceStop.elapsed(), kReadSeconds * 1000 / 2);
        EXPECT_TRUE(responder.messages().empty());
        EXPECT_TRUE(stopped);
        EXPECT_FALSE(axis->StopFlg);

        stage::ClearDeviceObjects();
        io->WZIOClose();
        if (c.kind == 1)
            releaseSerialPort(c.number);
        if (c.kind == 3)
            comm::WZ_DriverDisconnect();
    }
}

// A controller on GPIB or USB whose device takes no bytes when the run's STOP comes, twice
// 150 ms apart, during a status poll: the poll is dropped, and the stop command goes out whole
// once the device takes bytes again 300 ms after the first STOP; a device that takes none
// within the port's time-out fails the wait, the stop command never sent.
TEST(RunFlags, StopCommandToAHeldGpibOrUsbDevice) {
    constexpr short kType = 2; // answers no command: the stop's write is all there is
    constexpr int kPad = 6;
    constexpr short kGpibOneSecond = 11;
    const char *const kUsbPath = "sim:held-stage";
    struct Case {
        const char *what;
        short kind;
        bool freed;
    };
    const Case cases[] = {
        {"GPIB, freed", 2, true},
        {"GPIB, held past the time-out", 2, false},
        {"USB, freed", 3, true},
        {"USB, held past the time-out", 3, false},
    };
    const QRegularExpression gpibStop(QStringLiteral(R"(^ibwrt\(.*L:E.* sta=0x[0-7])"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<simbench::SimGpib> gpib;
        std::shared_ptr<comm::CommObject> io;
        short number = 1;
        if (c.kind == 2) {
            io = simulatedGpib(gpib, kPad, kGpibOneSecond);
            number = kPad;
        } else {
            ASSERT_TRUE(comm::WZUSBLoaded()) << comm::WZUSBDescription().toStdString();
            io = simulatedUsb(kUsbPath, number, 1);
        }
        ASSERT_TRUE(io->WZIOOpen());
        const auto holdWrites = [&](bool held) {
            if (gpib)
                gpib->holdWrites(kPad, held);
            else
                usbSim<void (*)(const char *, int32_t)>("WZSim_HoldWrites")(kUsbPath,
                                                                            held ? 0 : -1);
        };
        const auto stopReceived = [&] {
            if (gpib)
                return !gpib->log().filter(gpibStop).isEmpty();
            QByteArray received(256, '\0');
            const int32_t n = usbSim<int32_t (*)(const char *, void *, int32_t)>("WZSim_Received")(
                kUsbPath, received.data(), int32_t(received.size()));
            return received.left(n).contains("L:E");
        };
        const std::shared_ptr<stage::AxisCtlClass> axis = registerController(kType, c.kind, number);
        holdWrites(true);

        QObject timers;
        quenlo::testing::When stop(
            [&] { return io->exchangeBusy(); },
            [&] {
                StopActiveOperation();
                QTimer::singleShot(150, &timers, [] { StopActiveOperation(); });
                if (c.freed)
                    QTimer::singleShot(300, &timers, [&] { holdWrites(false); });
            });
        const bool stopped =
            AxisOp(axis, [](stage::AxisCtlClass &obj) { return obj.Wait_Ready(); });
        ASSERT_TRUE(stop.done());
        EXPECT_EQ(stopped, c.freed);
        EXPECT_EQ(stopReceived(), c.freed);
        EXPECT_FALSE(axis->StopFlg);

        holdWrites(false);
        stage::ClearDeviceObjects();
        io->WZIOClose();
        if (c.kind == 3)
            comm::WZ_DriverDisconnect();
    }
}

// The controller has sent XOFF, so the axis's command cannot leave: a run's STOP drops the held
// write and sends the stop command in its place, which no STOP cuts: the line holding it back
// past the port's time-out fails the operation, the stop's bytes dropped too, and leaves no
// stop on the axis.
TEST(RunFlags, StopOnAnAxisWriteTheHandshakeHoldsEndsAtThePortsTimeOut) {
    constexpr short kType = 2;
    constexpr int kPort = 1;
    constexpr int kTimeOutSeconds = 1;
    struct Case {
        const char *what;
        std::function<bool(stage::AxisCtlClass &)> operation;
    };
    const Case cases[] = {
        {"a wait's status poll", [](stage::AxisCtlClass &axis) { return axis.Wait_Ready(); }},
        {"a move command",
         [](stage::AxisCtlClass &axis) { return axis.Move(100, 0, 0, 0, false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        simbench::SimInstrument device; // silent to everything
        std::shared_ptr<platform::CommControl> control;
        const auto port = serialPort(device, kPort, control, kTimeOutSeconds);
        ASSERT_TRUE(port->WZIOOpen());
        control->setHandshaking(1);
        const std::shared_ptr<stage::AxisCtlClass> axis = registerController(kType, 1, kPort);
        ASSERT_EQ(axis->IOobj(), port);
        ASSERT_TRUE(holdLineWithXoff(device, *control));

        platform::ScriptedResponder responder;
        bool done = true;
        const qint64 stopToEnd = stopOnceHeld(*control, [&] { done = AxisOp(axis, c.operation); });
        ASSERT_GE(stopToEnd, 0);
        EXPECT_GE(stopToEnd, kTimeOutSeconds * 1000);
        EXPECT_LT(stopToEnd, kTimeOutSeconds * 1000 * 2);
        EXPECT_FALSE(done);
        EXPECT_EQ(control->OutBufferCount(), 0);
        EXPECT_FALSE(axis->StopFlg);
        EXPECT_TRUE(responder.messages().empty());

        control->setHandshaking(0);
        stage::ClearDeviceObjects();
        port->WZIOClose();
        releaseSerialPort(kPort);
    }
}

} // namespace
} // namespace quenlo::measure::testing
