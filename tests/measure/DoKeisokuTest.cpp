// Instrument readings with dummy readings and retries, how a reply becomes the reading (on a
// serial port and on GPIB, where a reply may end without its delimiter), and the control
// device's reply check.
#include "measure/DoKeisoku.h"

#include "RunBench.h"
#include "comm/OnUSB.h"
#include "comm/StdCommModule.h"
#include "comm/WZUSBLoader.h"
#include "measure/RunFlags.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/TimeUp.h"
#include "platform/gpib/Gpib.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimGpib.h"
#include "support/FastTickClock.h"
#include "support/When.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace quenlo::measure::testing {
namespace {

using simbench::Response;

TEST(DoKeisoku, ReadingsWithDummiesAndRetries) {
    struct Case {
        const char *what;
        short dummies;
        short retries;
        std::function<void(simbench::SimInstrument &)> script;
        bool result;
        QString reading;
        int writes;
    };
    const Case cases[] = {
        {"two dummy readings: three exchanges, the last reply is the reading", 2, 0,
         [](simbench::SimInstrument &i) {
             i.once("READ?", Response::answer("1"));
             i.once("READ?", Response::answer("2"));
             i.on("READ?", Response::answer("3"));
         },
         true, "3", 3},
        {"a silent first attempt is retried", 0, 1,
         [](simbench::SimInstrument &i) {
             i.once("READ?", Response::silent());
             i.on("READ?", Response::answer("12.5"));
         },
         true, "12.5", 2},
        {"a failed dummy reading does not end the reading", 1, 0,
         [](simbench::SimInstrument &i) {
             i.once("READ?", Response::silent());
             i.on("READ?", Response::answer("7"));
         },
         true, "7", 2},
        {"a silent instrument fails after its retries and leaves no reading", 0, 1,
         [](simbench::SimInstrument &i) { i.on("READ?", Response::silent()); }, false, "", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        // The waits of a run and the reads' time-outs pass fifty times faster.
        quenlo::testing::FastTickClock clock(50);
        model::EnvKeisokuClass &k = model::EnvKeisoku();
        k.setDummy_Num(1, c.dummies);
        k.setRetry_Num(1, c.retries);
        k.setRetry_Interval(1, 1);
        k.setRed_Str(1, QStringLiteral("old"));
        c.script(bench.dmm());
        EXPECT_EQ(DoKeisoku(bench.port(kDmm), 1), c.result);
        EXPECT_EQ(k.Red_Str(1), c.reading);
        // The hastened clock can end the last wait before the device has taken the last line.
        EXPECT_TRUE(bench.dmm().waitForLines(c.writes));
        EXPECT_EQ(bench.dmm().lines().size(), c.writes);
    }
}

// A slow instrument answers its first READ? after the read's time-out, while the retry
// interval runs: the retry's command gets its own reply as the reading, not the late one, on a
// serial port and on GPIB alike.
TEST(DoKeisoku, LateReplyIsNotTheRetrysReading) {
    constexpr int kPad = 7;
    struct Case {
        const char *what;
        comm::InterfaceKind kind;
    };
    const Case cases[] = {
        {"serial: time-out 1 s, the reply 1.5 s late", comm::kRS232C},
        {"GPIB: time-out 300 ms, the reply 900 ms late", comm::kGPIB},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        platform::gpib::resetBinding();
        simbench::SimGpib sim;
        model::EnvKeisokuClass &k = model::EnvKeisoku();
        k.setRetry_Num(1, 3);
        k.setRetry_Interval(1, 1);
        std::shared_ptr<comm::CommObject> port;
        std::function<qsizetype()> commands;
        std::optional<quenlo::testing::When> laterOnTime;
        if (c.kind == comm::kRS232C) {
            port = bench.port(kDmm);
            port->setTimeOut(1);
            bench.dmm().once("READ?", Response::answer("1", 1500));
            bench.dmm().on("READ?", Response::answer("2"));
            commands = [&bench] { return bench.dmm().lines().size(); };
        } else {
            sim.addInstrument(kPad, 0);
            sim.on(kPad, "READ?", "1\r\n", true, 900);
            commands = [&sim] {
                return sim.log().filter(QRegularExpression(QStringLiteral("^ibwrt\\("))).size();
            };
            laterOnTime.emplace([&commands] { return commands() >= 1; },
                                [&sim] { sim.on(kPad, "READ?", "2\r\n"); });
            const std::shared_ptr<comm::GPIBClass> gpib = comm::GPobj(kPad);
            gpib->Class_Initialize();
            gpib->setAddress(kPad);
            gpib->setTimeOut(10);
            ASSERT_TRUE(gpib->WZIOOpen());
            port = gpib;
        }
        port->setIO_TmMsg(false);
        EXPECT_TRUE(DoKeisoku(port, 1));
        EXPECT_EQ(k.Red_Str(1), "2");
        EXPECT_EQ(commands(), 2);
        port->WZIOClose();
    }
}

// STOP while the run waits Read_Wait between READ? and its read gives the exchange up: the
// reply that comes afterwards is drained before the next run's READ?, whose reading is its own
// reply, on every interface (a GPIB or USB device keeps an unread reply until it is read).
TEST(DoKeisoku, StopInTheReadWaitLeavesTheLateReplyToBeDrained) {
    constexpr int kPad = 7;
    const char *const kUsbPath = "sim:dmm";
    const auto usbSim = [](const char *name) {
        void *f = comm::WZUSBSymbol(name);
        if (!f)
            throw std::runtime_error(std::string("no ") + name);
        return f;
    };
    const auto usbBytes = [&](const char *name, const QByteArray &bytes) {
        reinterpret_cast<void (*)(const char *, const void *, int32_t)>(usbSim(name))(
            kUsbPath, bytes.constData(), static_cast<int32_t>(bytes.size()));
    };
    struct Case {
        const char *what;
        comm::InterfaceKind kind;
    };
    const Case cases[] = {
        {"serial", comm::kRS232C},
        {"GPIB", comm::kGPIB},
        {"USB", comm::kUSB},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        platform::gpib::resetBinding();
        simbench::SimGpib gpib;
        model::EnvKeisokuClass &k = model::EnvKeisoku();
        k.setRead_Wait(1, 30);
        std::shared_ptr<comm::CommObject> port;
        // The device has taken READ? (the first one silently, later ones answered "2"); the
        // late reply "1" comes.
        std::function<qsizetype()> commands;
        std::function<void()> answerLate;
        switch (c.kind) {
        case comm::kRS232C:
            port = bench.port(kDmm);
            bench.dmm().once("READ?", Response::silent());
            bench.dmm().on("READ?", Response::answer("2"));
            commands = [&bench] { return bench.dmm().lines().size(); };
            answerLate = [&bench] {
                bench.dmm().send("1\r\n");
                ASSERT_TRUE(bench.dmm().waitUntilSent());
            };
            break;
        case comm::kGPIB: {
            gpib.addInstrument(kPad, 0);
            commands = [&gpib] {
                return gpib.log().filter(QRegularExpression(QStringLiteral("^ibwrt\\("))).size();
            };
            answerLate = [&gpib] {
                gpib.queueReply(kPad, "1\r\n");
                gpib.on(kPad, "READ?", "2\r\n");
            };
            const std::shared_ptr<comm::GPIBClass> obj = comm::GPobj(kPad);
            obj->Class_Initialize();
            obj->setAddress(kPad);
            obj->setTimeOut(11);
            port = obj;
            break;
        }
        default: {
            ASSERT_TRUE(comm::WZUSBLoaded()) << comm::WZUSBDescription().toStdString();
            reinterpret_cast<void (*)()>(usbSim("WZSim_Reset"))();
            reinterpret_cast<void (*)(const char *)>(usbSim("WZSim_AddDevice"))(kUsbPath);
            comm::WZ_DriverConnect(nullptr, comm::OnUSBEvent);
            const auto obj = comm::USBobj(1);
            obj->Class_Initialize();
            comm::InitCommObj();
            obj->setTimeOut(2);
            usbBytes("WZSim_QueueReply", "");
            usbBytes("WZSim_QueueReply", "2\r");
            commands = [kUsbPath] {
                auto get = reinterpret_cast<int32_t (*)(const char *, void *, int32_t)>(
                    comm::WZUSBSymbol("WZSim_Received"));
                QByteArray bytes(get(kUsbPath, nullptr, 0), '\0');
                get(kUsbPath, bytes.data(), static_cast<int32_t>(bytes.size()));
                return bytes.count("READ?");
            };
            answerLate = [&usbBytes] { usbBytes("WZSim_QueueInput", "1\r"); };
            port = obj;
            break;
        }
        }
        ASSERT_TRUE(port->WZIOOpen());
        port->setIO_TmMsg(false);

        Mes_Stop = false;
        quenlo::testing::When stop([&] { return commands() >= 1; }, [] { Mes_Stop = true; });
        QElapsedTimer took;
        took.start();
        EXPECT_TRUE(DoKeisoku(port, 1));
        EXPECT_LT(took.elapsed(), 15000) << "STOP ended the 30-s wait";
        EXPECT_EQ(k.Red_Str(1), "");
        answerLate();

        // The next run.
        Mes_Stop = false;
        k.setRead_Wait(1, 0);
        EXPECT_TRUE(DoKeisoku(port, 1));
        EXPECT_EQ(k.Red_Str(1), "2");
        EXPECT_EQ(commands(), 2);
        EXPECT_TRUE(bench.responder.messages().empty());
        port->WZIOClose();
        if (c.kind == comm::kUSB)
            comm::WZ_DriverDisconnect();
    }
}

// The device has sent XOFF, so its command cannot leave: STOP ends the held write at once
// (the port's time-out would take 2 s). Without retries that is still the stop, not a failed
// exchange: no error box, no reading taken, and no stop left on the port.
TEST(DoKeisoku, StopEndsAWriteTheHandshakeHolds) {
    struct Case {
        const char *what;
        int kind; // as DoDeviceExchange takes it
        Device device;
    };
    const Case cases[] = {
        {"a measuring instrument's READ?", 2, kDmm},
        {"a control device's OPEN", 3, kShutter},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        model::EnvKeisoku().setRetry_Num(1, 0);
        const auto port = bench.port(c.device);
        const std::shared_ptr<platform::CommControl> control = port->RSCommOBJ();
        control->setHandshaking(1);
        port->setTimeOut(2);
        port->setIO_TmMsg(false);
        simbench::SimInstrument &device = c.device == kDmm ? bench.dmm() : bench.shutter();
        ASSERT_TRUE(holdLineWithXoff(device, *control));

        bool result = false;
        const qint64 stopToEnd =
            stopOnceHeld(*control, [&] { result = DoDeviceExchange(c.kind, port, 1); });
        ASSERT_GE(stopToEnd, 0);
        // Well short of the time-out, with room for a slow machine.
        EXPECT_LT(stopToEnd, 1000);
        EXPECT_TRUE(result);
        EXPECT_TRUE(bench.responder.messages().empty());
        EXPECT_EQ(model::EnvKeisoku().Red_Str(1), "");
        EXPECT_EQ(control->OutBufferCount(), 0);
        control->setHandshaking(0);
    }
}

// A handler that runs during a reading (a terminal line, say) cannot use the instrument's
// port: nothing of it reaches the instrument, and the reading is the instrument's reply.
TEST(DoKeisoku, HandlerDuringTheReadingCannotUseThePort) {
    struct Case {
        const char *what;
        short readWait;
    };
    const Case cases[] = {
        {"during the read", 0},
        {"during the wait before the read", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        // The waits of a run and the reads' time-outs pass fifty times faster.
        quenlo::testing::FastTickClock clock(50);
        model::EnvKeisoku().setRead_Wait(1, c.readWait);
        bench.dmm().on("READ?", Response::answer("12.5", 100));
        bench.dmm().on("*IDN?", Response::answer("DMM"));
        const auto port = bench.port(kDmm);
        // Long enough on the hastened clock for the reply that comes 100 ms later.
        port->setTimeOut(30);
        bool line = true;
        QObject timers;
        QTimer::singleShot(0, &timers, [&] {
            QString reply;
            line = port->WZIOWrite(QStringLiteral("*IDN?")) || port->WZIORead(reply);
        });
        EXPECT_TRUE(DoKeisoku(port, 1));
        EXPECT_FALSE(line);
        EXPECT_EQ(model::EnvKeisoku().Red_Str(1), "12.5");
        EXPECT_EQ(bench.dmm().lines(), QList<QByteArray>({"READ?"}));
    }
}

TEST(DoKeisoku, WithoutACommandNothingIsSentAndTheReadingStays) {
    RunBench bench;
    model::EnvKeisoku().setWrt_Str(1, QString());
    model::EnvKeisoku().setRed_Str(1, QStringLiteral("old"));
    EXPECT_TRUE(DoKeisoku(bench.port(kDmm), 1));
    EXPECT_EQ(model::EnvKeisoku().Red_Str(1), "old");
    EXPECT_TRUE(bench.dmm().received().isEmpty());
}

// A successful read is the reading: cut at the delimiter when it came, otherwise the whole
// reply without its line end.
TEST(DoKeisoku, ReplyBecomesTheReading) {
    constexpr int kPad = 7;
    constexpr short kTrue = -1;
    struct Case {
        const char *what;
        QByteArray reply;
        QString reading;
    };
    const Case cases[] = {
        {"ended by the delimiter", "12.5\r\n", "12.5"},
        {"ended by END without any line end", "12.5", "12.5"},
        {"ended by END after a line end that is not the delimiter", "12.5\n", "12.5"},
        {"text after the delimiter is not part of the reading", "1\r\n2", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        platform::gpib::resetBinding();
        simbench::SimGpib sim;
        sim.addInstrument(kPad, 0);
        sim.on(kPad, "READ?", c.reply, true);
        model::EnvKeisoku().Set_Data(1);
        model::EnvKeisoku().setWrt_Str(1, QStringLiteral("READ?"));
        const std::shared_ptr<comm::GPIBClass> obj = comm::GPobj(kPad);
        obj->Class_Initialize();
        obj->setAddress(kPad);
        obj->setEOI(kTrue);
        ASSERT_TRUE(obj->WZIOOpen());
        EXPECT_TRUE(DoKeisoku(obj, 1));
        EXPECT_EQ(model::EnvKeisoku().Red_Str(1), c.reading);
        obj->WZIOClose();
    }
}

TEST(DoSeigyo, ReplyMustEqualTheExpectedOne) {
    struct Case {
        const char *what;
        QString expected;
        QByteArray reply; // empty: the device stays silent
        bool result;
        int reads; // commands the device received
    };
    const Case cases[] = {
        {"the expected reply", "READY", "READY", true, 1},
        {"the same letters in another case", "READY", "ready", false, 1},
        {"no reply expected: only the write", "", "", true, 1},
        {"a silent device", "READY", "", false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        model::EnvSeigyo().setRed_Str(1, c.expected);
        bench.shutter().on("OPEN",
                           c.reply.isEmpty() ? Response::silent() : Response::answer(c.reply));
        EXPECT_EQ(DoSeigyo(bench.port(kShutter), 1), c.result);
        EXPECT_TRUE(bench.shutter().waitForLines(c.reads));
        EXPECT_EQ(bench.shutter().lines(), QList<QByteArray>{"OPEN"});
    }
}

} // namespace
} // namespace quenlo::measure::testing
