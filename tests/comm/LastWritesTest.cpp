// The program's last writes on a serial port, a GPIB device and a USB device at once: each
// port's commands whole and in order, a port that holds its bytes back keeping no other port
// waiting, a command under way finished before them, and what a port holds past the deadline
// dropped.
#include "comm/LastWrites.h"
#include "UsbSim.h"
#include "comm/OnUSB.h"
#include "comm/StdCommModule.h"
#include "platform/gpib/Gpib.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimGpib.h"
#include "simbench/SimInstrument.h"
#include "support/HeldLine.h"
#include "support/When.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>

namespace quenlo::comm {
namespace {

constexpr int kSerialPort = 1;
constexpr int kPad = 5;
constexpr int kUsbPosition = 1;
const char *const kUsbPath = "sim:last";
constexpr char kXon = 0x11;

class LastWritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WZUSBLoaded()) << WZUSBDescription().toStdString();
        serialDevice_.attachAsComPort(kSerialPort);
        platform::gpib::resetBinding();
        gpib_.addInstrument(kPad, 0);
        UsbSim::reset();
        UsbSim::add(kUsbPath);
        WZ_DriverConnect(nullptr, OnUSBEvent);

        serial_ = RSobj(kSerialPort);
        gpibObj_ = GPobj(kPad);
        usb_ = USBobj(kUsbPosition);
        serial_->Class_Initialize();
        gpibObj_->Class_Initialize();
        usb_->Class_Initialize();
        InitCommObj();
        CommControlArray controls;
        for (auto &c : controls)
            c = std::make_shared<platform::CommControl>();
        InitRS232CControls(controls);
        // No time-out of its own: only the deadline ends a held write there.
        gpibObj_->setTimeOut(0);
        for (const auto &io : ports())
            ASSERT_TRUE(io->WZIOOpen());
        // XON/XOFF from the start, before any traffic: the device holds the line when asked.
        serial_->RSCommOBJ()->setHandshaking(1);
    }

    void TearDown() override {
        gpib_.holdWrites(kPad, false);
        UsbSim::hold(kUsbPath, -1);
        serialDevice_.send(QByteArray(1, kXon));
        serial_->RSCommOBJ()->setHandshaking(0);
        for (const auto &io : ports())
            io->WZIOClose();
        WZ_DriverDisconnect();
        simbench::PtyDevice::detachComPort(kSerialPort);
    }

    std::vector<std::shared_ptr<CommObject>> ports() const { return {serial_, gpibObj_, usb_}; }

    // What each device received, as written whole: the serial line's and the USB device's
    // bytes, and the GPIB writes the device took (control characters escaped).
    QByteArray serialReceived() const { return serialDevice_.received(); }
    QByteArray gpibReceived() const {
        static const QRegularExpression taken(
            QStringLiteral(R"re(^ibwrt\(\d+,"(.*)",\d+\) sta=0x[0-7])re"));
        QByteArray bytes;
        for (const QString &call : gpib_.log()) {
            const QRegularExpressionMatch m = taken.match(call);
            if (m.hasMatch())
                bytes += m.captured(1).toLatin1();
        }
        return bytes;
    }
    static QByteArray usbReceived() { return UsbSim::received(kUsbPath); }

    simbench::SimInstrument serialDevice_;
    simbench::SimGpib gpib_;
    std::shared_ptr<RS232CClass> serial_;
    std::shared_ptr<GPIBClass> gpibObj_;
    std::shared_ptr<USBClass> usb_;
};

// Two commands for each port. The ports that hold their bytes back are queued first; they are
// let go only once every free port's commands have arrived, which happens only if the free
// ports never wait for the held ones.
TEST_F(LastWritesTest, EveryPortsCommandsWholeAndInOrderAHeldPortKeepingNoneWaiting) {
    struct Case {
        const char *what;
        bool serialHeld;
        bool gpibHeld;
        int usbTakes; // bytes the USB device takes before it holds; -1: all
        bool letGo;   // the held ports, once the free ones have their commands
        int deadlineMs;
        bool result;
        QByteArray usbLeft; // what the USB device got when held past the deadline
    };
    const Case cases[] = {
        {"every port free", false, false, -1, false, 5000, true, {}},
        {"GPIB held, USB held inside the first command, let go",
         false,
         true,
         3,
         true,
         5000,
         true,
         {}},
        {"serial held, USB held between the commands, let go",
         true,
         false,
         4,
         true,
         5000,
         true,
         {}},
        {"serial and GPIB held past the deadline", true, true, -1, false, 300, false, {}},
        {"USB held inside the first command past the deadline", false, false, 3, false, 300, false,
         "U-1"},
    };
    const QByteArray serialAll = "S-1\r\nS-2\r\n";
    const QByteArray gpibAll = R"(G-1\r\nG-2\r\n)";
    const QByteArray usbAll = "U-1\rU-2\r";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        serialDevice_.clearLogs();
        gpib_.reset();
        gpib_.addInstrument(kPad, 0);
        gpibObj_->WZIOClose();
        ASSERT_TRUE(gpibObj_->WZIOOpen());
        UsbSim::clearReceived(kUsbPath);
        if (c.serialHeld)
            ASSERT_TRUE(quenlo::testing::holdLineWithXoff(serialDevice_, *serial_->RSCommOBJ()));
        gpib_.holdWrites(kPad, c.gpibHeld);
        UsbSim::hold(kUsbPath, c.usbTakes);
        const bool usbHeld = c.usbTakes >= 0;

        LastWrites writes;
        struct Port {
            bool held;
            std::shared_ptr<CommObject> io;
            const char *prefix;
        };
        const Port queued[] = {
            {c.serialHeld, serial_, "S"}, {c.gpibHeld, gpibObj_, "G"}, {usbHeld, usb_, "U"}};
        for (bool held : {true, false})
            for (const Port &p : queued)
                if (p.held == held)
                    for (const char *n : {"-1", "-2"})
                        writes.add(p.io, QString::fromLatin1(p.prefix) + QLatin1String(n));

        quenlo::testing::When letGo(
            [&] {
                return c.letGo && (c.serialHeld || serialReceived() == serialAll) &&
                       (c.gpibHeld || gpibReceived() == gpibAll) &&
                       (usbHeld || usbReceived() == usbAll);
            },
            [&] {
                serialDevice_.send(QByteArray(1, kXon));
                gpib_.holdWrites(kPad, false);
                UsbSim::hold(kUsbPath, -1);
            });
        EXPECT_EQ(writes.writeWithin(c.deadlineMs), c.result);
        EXPECT_EQ(letGo.done(), c.letGo);

        const auto expected = [&](bool held, const QByteArray &all, const QByteArray &left) {
            return held && !c.letGo ? left : all;
        };
        if (!c.serialHeld || c.letGo)
            EXPECT_TRUE(serialDevice_.waitForReceived(serialAll));
        EXPECT_EQ(serialReceived(), expected(c.serialHeld, serialAll, {}));
        EXPECT_EQ(gpibReceived(), expected(c.gpibHeld, gpibAll, {}));
        EXPECT_EQ(usbReceived(), expected(usbHeld, usbAll, c.usbLeft));
        // The handshake stays on, so that this XON never reaches the next case as data.
        if (c.serialHeld && !c.letGo)
            serialDevice_.send(QByteArray(1, kXon));
    }
}

// The program's end cuts into a command that the device holds back after its first bytes:
// that command is finished whole first, and the last command follows it, nothing sent twice.
TEST_F(LastWritesTest, ACommandUnderWayIsFinishedBeforeTheLastOnes) {
    struct Case {
        const char *what;
        std::shared_ptr<CommObject> io;
        std::function<void()> hold;
        std::function<void()> letGo;
        std::function<QByteArray()> received;
        QByteArray expected;
    };
    const Case cases[] = {
        {"USB, the device took five bytes", usb_, [] { UsbSim::hold(kUsbPath, 5); },
         [] { UsbSim::hold(kUsbPath, -1); }, [] { return usbReceived(); }, "MOVE:1+P12345\rL:E\r"},
        {"serial, the line held by XOFF", serial_,
         [this] {
             EXPECT_TRUE(quenlo::testing::holdLineWithXoff(serialDevice_, *serial_->RSCommOBJ()));
         },
         [this] { serialDevice_.send(QByteArray(1, kXon)); },
         [this] {
             EXPECT_TRUE(serialDevice_.waitForReceived("L:E"));
             return serialReceived();
         },
         "MOVE:1+P12345\r\nL:E\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.hold();
        bool lastSent = false;
        quenlo::testing::When end([&] { return c.io->exchangeBusy(); },
                                  [&] {
                                      c.letGo();
                                      LastWrites writes;
                                      writes.add(c.io, QStringLiteral("L:E"));
                                      lastSent = writes.writeWithin(3000);
                                  });
        c.io->WZIOWrite(QStringLiteral("MOVE:1+P12345"));
        ASSERT_TRUE(end.done());
        EXPECT_TRUE(lastSent);
        EXPECT_EQ(c.received(), c.expected);
    }
}

} // namespace
} // namespace quenlo::comm
