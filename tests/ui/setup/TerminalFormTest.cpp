// The terminal window against the simulated bench: exchanges on a serial instrument, a GPIB
// instrument and the simulated USB backend, line-end handling, End and the close box.
#include "ui/setup/TerminalForm.h"

#include "ui/setup/AxisCtlForm.h"

#include "comm/ConnectTestClass.h"
#include "comm/OnUSB.h"
#include "comm/StdCommModule.h"
#include "comm/WZUSBLoader.h"
#include "measure/ProgramState.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/events/PumpEvents.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimGpib.h"
#include "simbench/SimInstrument.h"
#include "support/When.h"
#include "wzusb/wzusb_sim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace quenlo::ui {
namespace {

using simbench::Response;

// Drives the terminal window through its line box, End and the close box, with simulated devices
// on a serial port, the GPIB bus and USB. Sending a line blocks inside the window until the
// exchange is over, while events are still pumped; whatever must happen during an exchange is
// therefore queued with whenReady beforehand and runs nested in that wait. Closing frees the port
// at once, but the window object may go later, so tests finish with eventsUntil on the QPointer.
// Ports and program state are shared between tests, which is why the fixture resets them.
constexpr int kPort = 6;

// Runs `action` once `ready` holds, from inside whatever wait the program is in.
void whenReady(std::function<bool()> ready, std::function<void()> action) {
    // Allocated on the heap because it must outlive this function: the wait it fires in starts
    // after the return. It deletes itself once it has fired, so whatever the two functions capture
    // by reference has to stay valid until then.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, ready, action] {
        if (!ready())
            return;
        // Stopped before the action runs, because the action may pump events itself, and a running
        // timer would then start it a second time.
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start();
}

// Gives false after the time limit, so a condition that does not come true fails an expectation
// instead of hanging the run. The condition is tested before the first pump, so one that already
// holds returns true without handling events.
bool eventsUntil(const std::function<bool()> &done, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Outside a running event loop a window unloaded from a key handler is only
        // destroyed when deferred deletes are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Once opened, the window is destroyed by its own closing, not by the test. form_ is a QPointer
// and turns null at that moment, which lets tests wait for the end and lets TearDown see whether a
// window is left over.
class Terminal : public ::testing::Test {
protected:
    void SetUp() override {
        model::setJapaneseMode(false);
        // End is refused while this is false, so each test starts with it true.
        measure::ProgState().TermEndOK = true;
        for (auto &c : controls_)
            c = std::make_shared<platform::CommControl>();
        for (int i = 1; i <= 8; ++i)
            comm::RSobj(i)->Class_Initialize();
        comm::InitCommObj();
        comm::InitRS232CControls(controls_);
    }
    // A failed assertion can leave the window open. It is deleted first, while its port is still
    // there, then the port is closed, and the simulated device is detached last.
    void TearDown() override {
        if (form_)
            delete form_.data();
        comm::RSobj(kPort)->WZIOClose();
        simbench::PtyDevice::detachComPort(kPort);
    }

    // The key event is delivered directly, so the window's handler, with its write and its wait
    // for the reply, runs inside this call. When it returns the exchange is over and the log can
    // be compared at once.
    void send(const QString &line) {
        form_->SendText->setText(line);
        QTest::keyClick(form_->SendText, Qt::Key_Return);
    }

    comm::CommControlArray controls_;
    platform::ScriptedResponder responder_;
    QPointer<TerminalForm> form_;
};

// Needs no window, as NormalizeReply is static. In these cases the shown text ends in exactly one
// CR LF, whether the reply came with CR, LF, both or neither. USB and GPIB replies are cut at the
// first CR: "ABC\r   " loses its padding, and "A\rB\n" loses the B.
TEST(TerminalReply, LineEndsByInterface) {
    struct Case {
        short kind;
        const char *reply;
        const char *shown;
    };
    const Case cases[] = {
        {comm::kUSB, "ABC\r   ", "ABC\r\n"}, {comm::kUSB, "ABC", "ABC\r\n"},
        {comm::kRS232C, "A\r\n", "A\r\n"},   {comm::kRS232C, "A\r", "A\r\n"},
        {comm::kRS232C, "A\n", "A\r\n"},     {comm::kGPIB, "A\rB\n", "A\r\n"},
        {comm::kGPIB, "1.5", "1.5\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TerminalForm::NormalizeReply(c.kind, QString::fromLatin1(c.reply)),
                  QString::fromLatin1(c.shown))
            << c.reply;
}

TEST_F(Terminal, SerialExchangeOpensThePortAndLeavesItOpenAfterClosing) {
    simbench::SimInstrument device;
    device.attachAsComPort(kPort);
    device.on("ID?", Response::answer("DEV1", 100));
    device.on("RAW", Response::answer("X\r"));
    device.setDelimiter("\r\n");
    form_ = TerminalForm::Open(comm::RSobj(kPort));
    ASSERT_TRUE(form_);
    EXPECT_TRUE(comm::RSTermBusy(kPort));
    EXPECT_EQ(TerminalForm::Open(comm::RSobj(kPort)), nullptr); // one terminal per port
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("Terminal"));
    EXPECT_EQ(form_->TextIF->text(), QStringLiteral("RS232C"));
    EXPECT_EQ(form_->LabelID->text(), QStringLiteral("Port:"));
    EXPECT_EQ(form_->TextID->text(), QStringLiteral("COM%1").arg(kPort));
    ASSERT_TRUE(comm::RSobj(kPort)->IO_Open_State());

    // The log takes the sent line as an echo with CR LF, then the reply with its own line end.
    send(QStringLiteral("ID?"));
    EXPECT_EQ(form_->LogText(), QStringLiteral("ID?\r\nDEV1\r\n"));
    EXPECT_TRUE(form_->SendText->text().isEmpty());
    // An empty line still goes out with the delimiter and is echoed; no reply comes.
    comm::RSobj(kPort)->setTimeOut(1);
    send(QString());
    // The empty line adds a bare CR LF to the earlier log, and no reply follows it.
    EXPECT_EQ(form_->LogText(), QStringLiteral("ID?\r\nDEV1\r\n\r\n"));
    EXPECT_TRUE(device.waitForReceived("ID?\r\n\r\n"));
    EXPECT_TRUE(responder_.messages().empty());

    // The terminal's claim on the port must be gone as soon as close() returns, while the port
    // itself stays open for the next user.
    form_->close();
    EXPECT_FALSE(comm::RSTermBusy(kPort));
    EXPECT_TRUE(comm::RSobj(kPort)->IO_Open_State());
    EXPECT_TRUE(eventsUntil([&] { return form_.isNull(); }));
}

TEST_F(Terminal, EnterDuringTheWaitStartsNoSecondExchange) {
    simbench::SimInstrument device;
    device.attachAsComPort(kPort);
    device.on("A", Response::answer("ONE", 300));
    // B has an answer ready, so if the second Enter did send it, TWO could show up in the log.
    device.on("B", Response::answer("TWO"));
    form_ = TerminalForm::Open(comm::RSobj(kPort));
    ASSERT_TRUE(form_);
    bool typed = false;
    // Queued before send, which does not return until the exchange is over. The second Enter thus
    // arrives from inside the first one's wait, and typed proves that it really was pressed.
    whenReady([&] { return form_->Waiting(); },
              [&] {
                  form_->SendText->setText(QStringLiteral("B"));
                  QTest::keyClick(form_->SendText, Qt::Key_Return);
                  typed = true;
              });
    send(QStringLiteral("A"));
    EXPECT_TRUE(typed);
    EXPECT_EQ(form_->LogText(), QStringLiteral("A\r\nONE\r\n"));
    EXPECT_EQ(device.received(), QByteArray("A\r\n"));
}

TEST_F(Terminal, ClosingDuringTheTerminalsReadEndsItAndFreesThePort) {
    simbench::SimInstrument device;
    device.attachAsComPort(kPort);
    comm::RSobj(kPort)->setTimeOut(0); // no time-out: only the close ends the wait
    form_ = TerminalForm::Open(comm::RSobj(kPort));
    ASSERT_TRUE(form_);
    whenReady([&] { return form_ && form_->Waiting(); }, [&] { form_->close(); });
    // No answer is scripted for this line, so the read stays pending and send returns only through
    // the queued close.
    send(QStringLiteral("SILENT"));
    EXPECT_FALSE(comm::RSTermBusy(kPort));
    EXPECT_TRUE(comm::RSobj(kPort)->IO_Open_State());
    EXPECT_TRUE(eventsUntil([&] { return form_.isNull(); }));
}

// Checks both directions of sharing one port: first the terminal closes while a measurement reads
// and the reply must still arrive whole, then a measurement tries to start while the terminal
// reads and must be turned away.
TEST_F(Terminal, ClosingLeavesAMeasurementReadOnTheSamePortAlone) {
    simbench::SimInstrument device;
    device.attachAsComPort(kPort);
    device.on("MEAS?", Response::answer("12.5", 300));
    form_ = TerminalForm::Open(comm::RSobj(kPort));
    ASSERT_TRUE(form_);
    const auto obj = comm::RSobj(kPort);

    // The terminal is idle while the measurement reads.
    whenReady([&] { return obj->IO_Busy(); }, [&] { form_->close(); });
    // The queued close fires while these calls pump events; the delayed answer keeps the read open
    // long enough for it.
    ASSERT_TRUE(obj->WZIOWrite(QStringLiteral("MEAS?")));
    QString reply;
    EXPECT_TRUE(obj->WZIORead(reply));
    EXPECT_EQ(reply, QStringLiteral("12.5\r\n"));
    EXPECT_TRUE(eventsUntil([&] { return form_.isNull(); }));

    // A measurement started inside the terminal's own wait (its line gets no reply) finds the
    // port in the terminal's exchange: it fails at once and sends nothing. The terminal then
    // closes, which ends its wait.
    form_ = TerminalForm::Open(obj);
    ASSERT_TRUE(form_);
    // Drops the MEAS? of the first half, so that the list of lines at the end can hold just the
    // terminal's A.
    device.clearLogs();
    QString inner = QStringLiteral("unchanged");
    // Both flags start as the opposite of the expected result, so the test also fails if the
    // nested calls were not made.
    bool innerWrite = true;
    bool innerOk = true;
    // The terminal's own read must have begun: its wait also pumps events before each read.
    whenReady([&] { return form_ && form_->Waiting() && obj->IO_Busy(); },
              [&] {
                  innerWrite = obj->WZIOWrite(QStringLiteral("MEAS?"));
                  innerOk = obj->WZIORead(inner);
                  form_->close();
              });
    obj->setTimeOut(0);
    send(QStringLiteral("A"));
    EXPECT_FALSE(innerWrite);
    EXPECT_FALSE(innerOk);
    EXPECT_EQ(inner, QStringLiteral("unchanged"));
    EXPECT_EQ(device.lines(), QList<QByteArray>({"A"}));
    EXPECT_TRUE(eventsUntil([&] { return form_.isNull(); }));
}

// The device has sent XOFF, so the line's bytes cannot leave: closing the window, by the close
// box or by End, ends the send at once (the port's time-out would take 2 s) and then its
// wait. The send's exchange ends with it, so the port serves the next user from any level: a
// connection test from a dialog afterwards is not refused. The window disappears at once and
// goes only once the send's handler has returned.
TEST_F(Terminal, ClosingDuringAHeldSendEndsItAndFreesThePort) {
    struct Case {
        const char *what;
        // Takes the window as an argument because each case opens a new one.
        std::function<void(TerminalForm &)> close;
    };
    const Case cases[] = {
        {"the close box", [](TerminalForm &form) { form.close(); }},
        {"End", [](TerminalForm &form) { form.Command1->click(); }},
    };
    constexpr char kXon = 0x11;
    constexpr char kXoff = 0x13;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        simbench::SimInstrument device;
        device.attachAsComPort(kPort);
        const auto obj = comm::RSobj(kPort);
        const std::shared_ptr<platform::CommControl> control = obj->RSCommOBJ();
        // Makes the line obey XOFF. Without it the bytes below would leave at once and there would
        // be no held send to close.
        control->setHandshaking(1);
        obj->setTimeOut(2);
        form_ = TerminalForm::Open(obj);
        ASSERT_TRUE(form_);
        // The marker behind XOFF arrives only after XOFF has held the line.
        device.send(QByteArray(1, kXoff) + "M");
        ASSERT_TRUE(device.waitUntilSent());
        // Each turn is asserted, so a marker that does not arrive fails the test instead of
        // looping on.
        while (control->InBufferCount() == 0)
            ASSERT_TRUE(control->waitForInput(5000));
        // Only the marker is read: XOFF was consumed by the flow control and not passed on as
        // data.
        ASSERT_EQ(control->Input(), "M");

        QElapsedTimer sinceClose;
        bool aliveHidden = false;
        // Unsent bytes in the output buffer mean that the send has begun and is being held.
        whenReady([&] { return control->OutBufferCount() > 0; },
                  [&] {
                      sinceClose.start();
                      c.close(*form_);
                      // The pumps and the explicit deferred delete give the window every chance to
                      // be destroyed too early. The send's handler is still on the stack here, so
                      // it must be hidden but alive.
                      for (int i = 0; i < 3; ++i)
                          platform::pumpEvents(1);
                      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                      aliveHidden = form_ && !form_->isVisible();
                  });
        send(QString(64, u'x'));
        // The clock is valid only if the nested close ran; without that, the elapsed time below
        // would mean nothing.
        ASSERT_TRUE(sinceClose.isValid());
        // Well short of the time-out, with room for a slow machine.
        EXPECT_LT(sinceClose.elapsed(), 1000);
        EXPECT_TRUE(aliveHidden);
        EXPECT_FALSE(comm::RSTermBusy(kPort));
        EXPECT_TRUE(eventsUntil([&] { return form_.isNull(); }));

        // Lets the line run again, or the connection test's command would be held as well.
        device.send(QByteArray(1, kXon));
        ASSERT_TRUE(device.waitUntilSent());
        device.on("ID?", Response::answer("DEV1"));
        bool tested = false;
        bool passed = false;
        // Context object for the single shot. It is declared after the flags the callback writes
        // and so destroyed before them, and a call still pending would be dropped with it.
        QObject timers;
        QTimer::singleShot(0, &timers, [&] {
            comm::ConnectTestClass tester;
            tester.setCheck_Mode(2);
            passed = tester.Connect_Test(obj.get(), QStringLiteral("ID?"), QString(), 0);
            tested = true;
        });
        // Delivered by a wait, one level deeper than the terminal's send ran, as a dialog's
        // handler is.
        while (!tested)
            platform::pumpEvents(5);
        EXPECT_TRUE(passed);
        // Just the connection test's command: none of the 64 held characters reached the device,
        // not even after XON.
        EXPECT_EQ(device.received(), QByteArray("ID?\r\n"));
        // Undone for the next round, which attaches a new device to the same port and switches the
        // handshake on again itself.
        control->setHandshaking(0);
        obj->WZIOClose();
    }
}

// A line typed while another exchange holds the port (a measurement's read here) is not sent
// and not logged as sent: a box says that nothing was sent, and the line stays in the box.
TEST_F(Terminal, ALineThePortCannotTakeSaysNothingWasSent) {
    struct Case {
        bool japanese;
        QString text;
    };
    const Case cases[] = {
        {false, QStringLiteral("The port is in use by another exchange. Nothing was sent.")},
        {true, QStringLiteral("ポートは他の通信に使われています。何も送信していません。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.japanese ? "Japanese" : "English");
        model::setJapaneseMode(c.japanese);
        // Removes the first language's box, so that exactly one message is expected in each round.
        responder_.clear();
        simbench::SimInstrument device;
        device.attachAsComPort(kPort);
        device.on("MEAS?", Response::answer("12.5", 300));
        const auto obj = comm::RSobj(kPort);
        form_ = TerminalForm::Open(obj);
        ASSERT_TRUE(form_);
        bool typed = false;
        whenReady([&] { return obj->IO_Busy(); },
                  [&] {
                      // Runs inside the measurement's read. The box is answered by the responder,
                      // so this call returns and the read can go on to its 12.5.
                      send(QStringLiteral("ID?"));
                      typed = true;
                  });
        ASSERT_TRUE(obj->WZIOWrite(QStringLiteral("MEAS?")));
        QString reply;
        EXPECT_TRUE(obj->WZIORead(reply));
        EXPECT_EQ(reply, QStringLiteral("12.5\r\n"));
        EXPECT_TRUE(typed);
        ASSERT_EQ(responder_.messages().size(), 1u);
        EXPECT_EQ(responder_.messages()[0].text, c.text);
        EXPECT_EQ(responder_.messages()[0].icon, platform::MsgIcon::Exclamation);
        EXPECT_TRUE(form_->LogText().isEmpty());
        EXPECT_EQ(form_->SendText->text(), QStringLiteral("ID?"));
        EXPECT_EQ(device.lines(), QList<QByteArray>({"MEAS?"}));
        form_->close();
        EXPECT_TRUE(eventsUntil([&] { return form_.isNull(); }));
        obj->WZIOClose();
    }
    model::setJapaneseMode(false);
}

// Each case sets up one obstacle and removes it before the next, so a refusal can be put down to
// that obstacle alone. The last click, with all of them gone, shows that End then closes the
// window.
TEST_F(Terminal, EndIsRefusedDuringARunAStageScreenOrADisabledRegistrationTab) {
    simbench::SimInstrument device;
    device.attachAsComPort(kPort);
    struct Case {
        const char *what;
        std::function<std::function<void()>()> arrange; // returns the undo
    };
    const Case cases[] = {
        {"run",
         [] {
             measure::ProgState().TermEndOK = false;
             return [] { measure::ProgState().TermEndOK = true; };
         }},
        {"stage screen",
         [] {
             // Created but not shown: the existence of the screen is enough for the refusal.
             auto *screen = new AxisCtlForm;
             return [screen] { delete screen; };
         }},
        {"registration tab",
         [] {
             // Nothing hands this window to the terminal, which has to find the tab widget by
             // itself. Only tab 0 is disabled; tab 1 stays enabled.
             auto *main = new QMainWindow;
             auto *tabs = new QTabWidget;
             tabs->setObjectName(QStringLiteral("SSTab1"));
             tabs->addTab(new QWidget, QStringLiteral("0"));
             tabs->addTab(new QWidget, QStringLiteral("1"));
             tabs->setTabEnabled(0, false);
             main->setCentralWidget(tabs);
             // The tab widget and its pages are children of the main window by now, so deleting it
             // takes them along.
             return [main] { delete main; };
         }},
    };
    form_ = TerminalForm::Open(comm::RSobj(kPort));
    ASSERT_TRUE(form_);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        responder_.clear();
        const auto undo = c.arrange();
        form_->Command1->click();
        ASSERT_EQ(responder_.messages().size(), 1u);
        EXPECT_EQ(responder_.messages()[0].text, model::TextTable(1065));
        EXPECT_EQ(responder_.messages()[0].icon, platform::MsgIcon::Exclamation);
        EXPECT_TRUE(form_->isVisible());
        undo();
    }
    form_->Command1->click();
    EXPECT_FALSE(comm::RSTermBusy(kPort));
    EXPECT_TRUE(eventsUntil([&] { return form_.isNull(); }));
}

TEST_F(Terminal, APortThatCannotOpenIsReportedAndEnterSaysNotConnected) {
    // With no device behind the port the opening fails, yet Open still returns a window and
    // reports the failure in a box.
    simbench::PtyDevice::detachComPort(kPort);
    form_ = TerminalForm::Open(comm::RSobj(kPort));
    ASSERT_TRUE(form_);
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text, model::TextTable(1066));
    EXPECT_EQ(responder_.messages()[0].icon, platform::MsgIcon::Critical);
    send(QStringLiteral("X"));
    ASSERT_EQ(responder_.messages().size(), 2u);
    EXPECT_EQ(responder_.messages()[1].text,
              model::TextTable(1039) + QStringLiteral("\r\n") + model::TextTable(1067));
    // The line is cleared here, unlike when the port is busy with another exchange, where it stays
    // for another try.
    EXPECT_TRUE(form_->SendText->text().isEmpty());
    EXPECT_TRUE(form_->LogText().isEmpty());
}

TEST_F(Terminal, GpibExchangeAndASilentTimeOut) {
    simbench::SimGpib sim;
    sim.reset();
    sim.addInstrument(4, 0);
    sim.on(4, "VOLT?", "1.5\n");
    const auto obj = comm::GPobj(4);
    // The fixture's SetUp resets only the serial objects, so the GPIB object is reset here.
    obj->Class_Initialize();
    obj->setAddress(4);
    obj->setTimeOut(9); // 0.1 s
    form_ = TerminalForm::Open(obj);
    ASSERT_TRUE(form_);
    EXPECT_TRUE(comm::GPTermBusy(4));
    EXPECT_EQ(form_->TextIF->text(), QStringLiteral("GPIB"));
    EXPECT_EQ(form_->LabelID->text(), QStringLiteral("Address:"));
    EXPECT_EQ(form_->TextID->text(), QStringLiteral("4"));
    send(QStringLiteral("VOLT?"));
    EXPECT_EQ(form_->LogText(), QStringLiteral("VOLT?\r\n1.5\r\n"));
    // The simulator has no answer for this line. The wait runs out, leaving the echo in the log
    // and raising no box.
    send(QStringLiteral("NOTHING"));
    EXPECT_EQ(form_->LogText(), QStringLiteral("VOLT?\r\n1.5\r\nNOTHING\r\n"));
    EXPECT_TRUE(responder_.messages().empty());
    form_->close();
    EXPECT_FALSE(comm::GPTermBusy(4));
    // TearDown closes only the serial port, so this object is closed by the test.
    obj->WZIOClose();
}

TEST_F(Terminal, UsbExchangeCutsTheReplyAtItsCR) {
    ASSERT_TRUE(comm::WZUSBLoaded()) << comm::WZUSBDescription().toStdString();
    // The simulator's controls are looked up by name in the loaded library and come back untyped.
    // Each cast must match the real signature of its function, as the compiler cannot check it.
    auto sim = [](const char *name) { return comm::WZUSBSymbol(name); };
    reinterpret_cast<void (*)()>(sim("WZSim_Reset"))();
    reinterpret_cast<void (*)(const char *)>(sim("WZSim_AddDevice"))("sim:1");
    comm::WZ_DriverConnect(nullptr, comm::OnUSBEvent);
    const auto obj = comm::USBobj(1);
    obj->Class_Initialize();
    // Repeated because SetUp made its call before the USB device was there and its object reset.
    comm::InitCommObj();
    // Queued before the line is sent, so the reply is already waiting when the terminal reads. The
    // blanks after the CR must not reach the log.
    const QByteArray reply("OK\r   ");
    reinterpret_cast<void (*)(const char *, const void *, int32_t)>(sim("WZSim_QueueInput"))(
        "sim:1", reply.constData(), static_cast<int32_t>(reply.size()));
    form_ = TerminalForm::Open(obj);
    ASSERT_TRUE(form_);
    EXPECT_EQ(form_->TextIF->text(), QStringLiteral("USB"));
    EXPECT_EQ(form_->LabelID->text(), QStringLiteral("ID:"));
    ASSERT_TRUE(obj->IO_Open_State());
    send(QStringLiteral("Q"));
    EXPECT_EQ(form_->LogText(), QStringLiteral("Q\r\nOK\r\n"));
    form_->close();
    EXPECT_FALSE(comm::USBTermBusy(1));
    obj->WZIOClose();
    // Comes last, after the window has given up the device and the object is closed.
    comm::WZ_DriverDisconnect();
}

} // namespace
} // namespace quenlo::ui
