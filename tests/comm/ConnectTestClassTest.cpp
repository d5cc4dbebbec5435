// The connection tester on a real serial port over a pseudo-terminal: what it sends, how it
// judges each reply, and whether the port is left open.
#include "comm/ConnectTestClass.h"
#include "comm/StdCommModule.h"
#include "model/TimeUp.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimInstrument.h"
#include "support/FastTickClock.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace quenlo::comm {
namespace {

using simbench::Response;
using simbench::SimInstrument;

// Runs the tester against a simulated instrument attached as serial port 2, so the port's own
// open, write and read take part. A test scripts the device's answer, calls Connect_Test, then
// checks the result, the text read, the port's state and what the device received. A pass leaves
// the port open and a failed test closes it, while a refused one leaves a port in use as it was.
// Tests that wait speed up the tick clock, and Qt timers bring in calls while another is still
// waiting.
constexpr int kPort = 2;

// Sets up port 2 anew for each test: the pseudo-terminal, the object's initial state and number, a
// one-second time-out and fresh controls.
class ConnectTest : public ::testing::Test {
protected:
    void SetUp() override {
        device_.attachAsComPort(kPort);
        CommControlArray controls;
        for (auto &c : controls)
            c = std::make_shared<platform::CommControl>();
        RSobj(kPort)->Class_Initialize();
        InitCommObj(); // numbers the object after its port again
        RSobj(kPort)->setTimeOut(1);
        InitRS232CControls(controls);
        obj_ = RSobj(kPort);
    }
    // The object stays in the process-wide table after the test, so its port is closed before the
    // terminal behind it goes away.
    void TearDown() override {
        obj_->WZIOClose();
        simbench::PtyDevice::detachComPort(kPort);
    }

    SimInstrument device_;
    std::shared_ptr<RS232CClass> obj_;
    // Takes the message boxes shown during a test, so that they can be read back through
    // messages().
    platform::ScriptedResponder responder_;
};

// Mode 3 wants exactly the expected text, mode 1 a number and mode 2 at least one character; the
// unknown mode 7 fails. So "OK " fails against "OK" in mode 3, while "  -3 " passes in mode 1.
// Read_Str gives the reply without its delimiter but with its blanks, whether the test passed or
// not.
TEST_F(ConnectTest, JudgesTheReplyByMode) {
    struct Case {
        const char *what;
        short mode;
        QByteArray reply;
        QString expected;
        bool passes;
        QString readStr;
    };
    const Case cases[] = {
        {"mode 3: equal reply", 3, "OK", "OK", true, "OK"},
        {"mode 3: letter case counts", 3, "ok", "OK", false, "ok"},
        {"mode 3: a trailing blank counts", 3, "OK ", "OK", false, "OK "},
        {"mode 3: empty expected, empty reply", 3, "", "", true, ""},
        {"mode 1: decimal", 1, "12.5", "", true, "12.5"},
        {"mode 1: signed, blanks around", 1, "  -3 ", "", true, "  -3 "},
        {"mode 1: exponent", 1, "+1.5E-3", "", true, "+1.5E-3"},
        {"mode 1: trailing letter", 1, "12a", "", false, "12a"},
        {"mode 1: empty reply", 1, "", "", false, ""},
        {"mode 2: any reply", 2, "x", "", true, "x"},
        {"mode 2: the delimiter alone", 2, "", "", false, ""},
        {"unknown mode fails", 7, "OK", "OK", false, "OK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        device_.on("*IDN?", Response::answer(c.reply));
        // Each case starts with a closed port, so the open state checked below comes from this
        // case and not from the one before.
        obj_->WZIOClose();
        ConnectTestClass tester;
        tester.setCheck_Mode(c.mode);
        EXPECT_EQ(tester.Connect_Test(obj_.get(), QStringLiteral("*IDN?"), c.expected, 0),
                  c.passes);
        EXPECT_EQ(tester.Read_Str(), c.readStr);
        EXPECT_EQ(obj_->IO_Open_State(), c.passes) << "a passed test leaves the port open";
        EXPECT_TRUE(obj_->IO_Read_DoEvents());
    }
}

// The tester stays in the mode it is created with. An answer is scripted on purpose: if the tester
// did read, Read_Str would not be empty.
TEST_F(ConnectTest, ModeZeroSendsAndReadsNothing) {
    device_.on("*RST", Response::answer("SHOULD NOT BE READ"));
    ConnectTestClass tester;
    ASSERT_FALSE(obj_->IO_Open_State());
    EXPECT_TRUE(tester.Connect_Test(obj_.get(), QStringLiteral("*RST"), QString(), 0));
    EXPECT_TRUE(obj_->IO_Open_State());
    EXPECT_TRUE(tester.Read_Str().isEmpty());
    // The port adds CR LF to the test string. The bytes reach the device's side with some delay,
    // hence the wait.
    EXPECT_TRUE(device_.waitForReceived("*RST\r\n"));
}

// With nothing to send there is no reply to judge, so even mode 3 with "OK" expected passes as
// soon as the port is open.
TEST_F(ConnectTest, EmptyTestStringPassesOnceThePortOpens) {
    for (short mode : {0, 1, 2, 3}) {
        obj_->WZIOClose();
        device_.clearLogs();
        ConnectTestClass tester;
        tester.setCheck_Mode(mode);
        EXPECT_TRUE(tester.Connect_Test(obj_.get(), QString(), QStringLiteral("OK"), 0)) << mode;
        EXPECT_TRUE(obj_->IO_Open_State());
    }
    // Nothing at all went on the line.
    EXPECT_TRUE(device_.received().isEmpty());
}

TEST_F(ConnectTest, TimeOutFailsClosesThePortAndShowsTheMessageFirst) {
    device_.on("Q:", Response::silent());
    // Opened beforehand to show that a failure closes the port whoever opened it.
    ASSERT_TRUE(obj_->WZIOOpen());
    ConnectTestClass tester;
    tester.setCheck_Mode(2);
    const testing::FastTickClock fast(20); // the one-second time-out in 50 ms
    EXPECT_FALSE(tester.Connect_Test(obj_.get(), QStringLiteral("Q:"), QString(), 0));
    EXPECT_FALSE(obj_->IO_Open_State()) << "a failed test closes a port that was open before";
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text, QStringLiteral("Communication timeout"));
}

TEST_F(ConnectTest, APortThatCannotOpenFails) {
    simbench::PtyDevice::detachComPort(kPort);
    // Points port 2 at a device file that does not exist, so the test fails at the open, before
    // anything is sent.
    qputenv("QUENLO_COM2", "/nonexistent/tty");
    ConnectTestClass tester;
    EXPECT_FALSE(tester.Connect_Test(obj_.get(), QStringLiteral("Q:"), QString(), 0));
    EXPECT_FALSE(obj_->IO_Open_State());
}

TEST_F(ConnectTest, WaitDelaysTheReadAndKeepsEventsLive) {
    device_.on("MEAS?", Response::answer("1.0"));
    ConnectTestClass tester;
    tester.setCheck_Mode(1);
    bool timerRan = false;
    QObject timers; // a timer still pending when the test ends dies with it
    // This timer runs in real time and falls due halfway through the 200 ms wait. It can fire only
    // if the wait processes events.
    QTimer::singleShot(100, &timers, [&] { timerRan = true; });
    // The one-second wait passes in 200 ms, counted on the wait clock.
    const testing::FastTickClock fast(5);
    const model::TimeUpStart started = model::StartTimeUp();
    EXPECT_TRUE(tester.Connect_Test(obj_.get(), QStringLiteral("MEAS?"), QString(), 1));
    // Elapsed time is counted on the fast clock, where 200 real milliseconds are about 1000; the
    // bound of 900 leaves some room.
    EXPECT_GE(model::MillisecondsSince(started), 900);
    EXPECT_TRUE(timerRan) << "the wait yields to the event loop";
}

TEST_F(ConnectTest, ReenteredTestOfTheSameTesterIsRefused) {
    device_.on("MEAS?", Response::answer("1.0"));
    ConnectTestClass tester;
    tester.setCheck_Mode(1);
    // Starts as true, so that false can only come from the refused call; innerRan shows that the
    // timer fired at all.
    bool inner = true;
    bool innerRan = false;
    // While the outer test waits, a click on the same tester arrives.
    QObject timers;
    // Due 50 ms into a wait of 200 ms, so the outer test is still running. The inner call must
    // return false and must not disturb the outer one, which goes on to pass with its port open.
    QTimer::singleShot(50, &timers, [&] {
        innerRan = true;
        inner = tester.Connect_Test(obj_.get(), QStringLiteral("MEAS?"), QString(), 0);
    });
    const testing::FastTickClock fast(5); // the one-second wait in 200 ms
    EXPECT_TRUE(tester.Connect_Test(obj_.get(), QStringLiteral("MEAS?"), QString(), 1));
    EXPECT_TRUE(innerRan);
    EXPECT_FALSE(inner);
    EXPECT_TRUE(obj_->IO_Open_State());
}

// A test started (by another tester) while an exchange on the port waits for its reply is
// refused and leaves the port as it was: open, and serving that exchange.
TEST_F(ConnectTest, TestOfAPortInTheMiddleOfAnExchangeIsRefused) {
    device_.on("MEAS?", Response::silent());
    ASSERT_TRUE(obj_->WZIOOpen());
    ConnectTestClass tester;
    tester.setCheck_Mode(1);
    bool inner = true;
    short innerError = 0;
    QObject timers;
    // Fires once the exchange processes events. The device is silent by script, so the reply is
    // sent by hand after the inner call, which places the refusal in the middle of the exchange.
    QTimer::singleShot(0, &timers, [&] {
        inner = tester.Connect_Test(obj_.get(), QStringLiteral("MEAS?"), QString(), 0);
        // Saved right here, because the outer exchange goes on using the same object and its error
        // number.
        innerError = obj_->IO_Error();
        device_.send("1.0\r\n");
    });
    ASSERT_TRUE(obj_->WZIOWrite(QStringLiteral("MEAS?")));
    QString reply;
    EXPECT_TRUE(obj_->WZIORead(reply));
    EXPECT_EQ(reply, "1.0\r\n");
    EXPECT_FALSE(inner);
    EXPECT_EQ(innerError, kPortBusy); // a refusal of its own, not a failed test
    EXPECT_TRUE(obj_->IO_Open_State());
    // A single line in the device's log shows that the refused test sent nothing.
    EXPECT_EQ(device_.lines(), QList<QByteArray>({"MEAS?"}));

    // The refused tester is free for the next test.
    device_.on("MEAS?", Response::answer("2.0"));
    EXPECT_TRUE(tester.Connect_Test(obj_.get(), QStringLiteral("MEAS?"), QString(), 0));
    EXPECT_EQ(tester.Read_Str(), "2.0");
}

// Blanks around the number, a bare leading or trailing point and a full exponent are accepted.
// Refused are empty or blank text, grouping commas, the &H prefix, an exponent without digits, a
// doubled sign and a second point.
TEST(ConnectTestNumeric, NumericReplies) {
    struct Case {
        const char *reply;
        bool numeric;
    };
    const Case cases[] = {{"0", true},     {".5", true},  {"5.", true},   {"-1e5", true},
                          {" 7 ", true},   {"", false},   {" ", false},   {"1,000", false},
                          {"&H10", false}, {"1e", false}, {"--1", false}, {"1.2.3", false}};
    for (const Case &c : cases)
        EXPECT_EQ(ConnectTestClass::IsNumericReply(QString::fromLatin1(c.reply)), c.numeric)
            << c.reply;
}

} // namespace
} // namespace quenlo::comm
