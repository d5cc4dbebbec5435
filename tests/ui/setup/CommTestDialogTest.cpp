// The communication test against a simulated instrument on a pseudo-terminal: each check mode
// passing and failing, Disconnect, and the Test button of the device settings with what it
// hands over, writes back and shows.
#include "ui/setup/CommTestDialog.h"
#include "SetupFixture.h"
#include "model/RuntimeError.h"
#include "platform/gpib/Gpib.h"
#include "simbench/SimInstrument.h"
#include "support/When.h"
#include "ui/ModalScript.h"
#include "ui/setup/DeviceSetDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace quenlo::ui::testing {
namespace {

using setup::CommTestDialog;
using setup::DeviceSetDialog;
using setup::shownLamp;
using simbench::Response;

// Clicks through the communication test dialog and reads back its result number, its lamp, the
// reply box and the state of the port. The fixture puts one simulated instrument on one serial
// port, and dialogFor() builds a dialog on it for the tests that need no parent window. Other
// tests go through the device settings, where two modal dialogs nest and a script drives each of
// them while its exec() is still waiting. The port object, the device list, the language and the
// environment outlive a dialog, so a test has to close, reset or restore what the next step must
// not inherit.
constexpr short kPort = 3;

class CommTest : public SetupTest {
protected:
    // The base fixture comes first and the instrument is attached before the port object is set
    // up. The short time-out keeps the cases without a reply quick, since those wait it out in
    // full.
    void SetUp() override {
        SetupTest::SetUp();
        device_.attachAsComPort(kPort);
        comm::RSobj(kPort)->setTimeOut(1);
        device_.on("*IDN?", Response::answer("SIM,12"));
        // The blanks around the number are deliberate: the numeric check has to accept them and
        // the reply box has to show them unchanged.
        device_.on("VAL?", Response::answer("  -3.5 "));
        device_.on("MUTE", Response::silent());
    }
    // Undone in reverse: the port is closed while its device is still attached, and the base
    // fixture goes last.
    void TearDown() override {
        comm::RSobj(kPort)->WZIOClose();
        simbench::PtyDevice::detachComPort(kPort);
        SetupTest::TearDown();
    }
    // A test dialog on the simulated port, loaded and shown (not modally).
    std::unique_ptr<CommTestDialog> dialogFor(const QString &command, short mode,
                                              const QString &expected = {}) {
        auto d = std::make_unique<CommTestDialog>();
        d->setInterface(1);
        d->setCommNo(kPort);
        d->setWrt_Str(command);
        d->setCheck_Mode(mode);
        d->setCheck_Str(expected);
        // All four modes are enabled, so a test can choose any of them; the device settings narrow
        // this by kind.
        for (int i = 0; i < 4; ++i)
            d->setMode_Enable(i, true);
        d->Form_Load();
        d->show();
        return d;
    }

    // A device of `kind` on the simulated port; a controller is a code-24 one.
    static short addOnPort(short kind) {
        // Kind 1 needs a controller entry with its own settings, so it takes another helper than
        // the other kinds. Either way the device ends up on interface 1 and kPort, which a test
        // dialog opened from the settings must then show.
        const short n = kind == 1 ? addController(24, 1, kPort) : addDevice(kind);
        model::DeviceList().setDev_IF(n, 1);
        model::DeviceList().setDev_No(n, kPort);
        return n;
    }

    simbench::SimInstrument device_;
};

// Each row gives a command, a check mode and the expected text, then the verdict and the reply to
// be shown. "SIM,12" passes as any reply and as an equal one, but fails as a number and against
// "sim,12".
TEST_F(CommTest, EachModePassesAndFailsOnTheBench) {
    struct Case {
        const char *what;
        const char *command;
        short mode;
        const char *expected;
        bool passes;
        const char *reply;
    };
    const Case cases[] = {
        {"send only", "*RST", 0, "", true, ""},
        {"numeric reply", "VAL?", 1, "", true, "  -3.5 "},
        {"numeric wanted, text came", "*IDN?", 1, "", false, "SIM,12"},
        {"any reply", "*IDN?", 2, "", true, "SIM,12"},
        {"any reply, none came", "MUTE", 2, "", false, ""},
        {"equal reply", "*IDN?", 3, "SIM,12", true, "SIM,12"},
        {"letter case counts", "*IDN?", 3, "sim,12", false, "SIM,12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        responder_.clear();
        // A passed case leaves the port open. Closing it here makes the open state checked below
        // the work of this case alone.
        comm::RSobj(kPort)->WZIOClose();
        auto d = dialogFor(QLatin1String(c.command), c.mode, QLatin1String(c.expected));
        // The result and the lamp share their numbers: -1 before a test, 0 after Disconnect, 1
        // passed, 2 failed.
        EXPECT_EQ(d->TestResult(), -1);
        EXPECT_EQ(shownLamp(d->PictureState), -1) << "no lamp before a test";
        QTest::mouseClick(d->TestButton, Qt::LeftButton);
        EXPECT_EQ(d->TestResult(), c.passes ? 1 : 2);
        EXPECT_EQ(shownLamp(d->PictureState), c.passes ? 1 : 2);
        // The reply is shown even when the check rejects it, and without its line end: the raw
        // read of another reply further down does carry "\r\n".
        EXPECT_EQ(d->TextRed->text(), QLatin1String(c.reply));
        // The port stays open after a pass and is closed after a failure, so the open state equals
        // the verdict.
        EXPECT_EQ(comm::RSobj(kPort)->IO_Open_State(), c.passes);
        EXPECT_EQ(d->PictureState[2]->toolTip(), QString()) << "the port itself opened";
    }
}

TEST_F(CommTest, APortThatWillNotOpenSaysWhyOnTheFailedLamp) {
    const QString missing = QStringLiteral("/dev/no-such-tty-for-quenlo");
    // The variable QUENLO_COM3 says which tty stands for COM3. Pointed at a path that does not
    // exist, it makes the open itself fail, before any command could be sent.
    qputenv(qPrintable(QStringLiteral("QUENLO_COM%1").arg(kPort)), QFile::encodeName(missing));
    auto d = dialogFor(QStringLiteral("*IDN?"), 2);
    QTest::mouseClick(d->TestButton, Qt::LeftButton);
    EXPECT_EQ(shownLamp(d->PictureState), 2);
    EXPECT_EQ(
        d->PictureState[2]->toolTip(),
        QStringLiteral("Invalid port number: COM%1 (%2) does not exist").arg(kPort).arg(missing));

    // Attaching again brings the instrument back on the same port number. The same dialog must
    // then pass and drop the old reason from its lamp.
    device_.attachAsComPort(kPort);
    QTest::mouseClick(d->TestButton, Qt::LeftButton);
    EXPECT_EQ(shownLamp(d->PictureState), 1);
    EXPECT_EQ(d->PictureState[2]->toolTip(), QString());
}

// Without a GPIB library no GPIB device opens: the failed lamp names the library and the
// loader's reason, in the program's language.
TEST_F(CommTest, AGpibDeviceWithoutItsLibrarySaysWhyOnTheFailedLamp) {
    // Kept to be put back at the end. A null array means the variable was not set at all, which
    // differs from set but empty.
    const QByteArray before = qgetenv("QUENLO_GPIB_LIBRARY");
    const QString library = QStringLiteral("/nonexistent/libgpib-for-quenlo.so");
    qputenv("QUENLO_GPIB_LIBRARY", QFile::encodeName(library));
    // The library may have been looked up already, so the binding is reset after the variable
    // changes and once more after it is restored.
    platform::gpib::resetBinding();
    struct Case {
        bool japanese;
        QString words;
    };
    // The texts stop at the opening bracket because the loader's own words follow it. Those are
    // checked apart, and are the same for both languages.
    const Case cases[] = {
        {false, "The GPIB library " + library + " could not be loaded ("},
        {true, "GPIB ライブラリ " + library + " を読み込めません ("},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.japanese ? "Japanese" : "English");
        model::setJapaneseMode(c.japanese);
        auto d = dialogFor(QStringLiteral("*IDN?"), 2);
        // These replace the serial settings that dialogFor() gave, so the click goes to a GPIB
        // device.
        d->setInterface(2);
        d->setCommNo(1);
        QTest::mouseClick(d->TestButton, Qt::LeftButton);
        EXPECT_EQ(shownLamp(d->PictureState), 2);
        const QString tip = d->PictureState[2]->toolTip();
        EXPECT_TRUE(tip.startsWith(c.words)) << tip.toStdString();
        EXPECT_TRUE(tip.contains(library + ": cannot open shared object file"))
            << tip.toStdString();
    }
    model::setJapaneseMode(false);
    if (before.isNull())
        qunsetenv("QUENLO_GPIB_LIBRARY");
    else
        qputenv("QUENLO_GPIB_LIBRARY", before);
    platform::gpib::resetBinding();
}

// A test started while another exchange on the port waits for its reply (a measurement's read
// here) sends nothing, fails, and says why on the failed lamp.
TEST_F(CommTest, APortInAnotherExchangeSaysSoOnTheFailedLamp) {
    auto d = dialogFor(QStringLiteral("*IDN?"), 2);
    // The delayed answer keeps the exchange waiting long enough for the click to fall into it.
    device_.on("MEAS?", Response::answer("1.0", 200));
    const auto obj = comm::RSobj(kPort);
    ASSERT_TRUE(obj->WZIOOpen());
    bool clicked = false;
    // The timer's context object. Declared after the dialog and the flag, it is destroyed before
    // them, so a click not yet delivered when the test ends early is dropped and cannot reach
    // locals that are gone.
    QObject timers;
    // A zero timer fires as soon as events run. Nothing here runs them but the exchange below, so
    // the click lands inside its wait.
    QTimer::singleShot(0, &timers, [&] {
        QTest::mouseClick(d->TestButton, Qt::LeftButton);
        clicked = true;
    });
    ASSERT_TRUE(obj->WZIOWrite(QStringLiteral("MEAS?")));
    QString reply;
    // The measurement must not suffer from the refused test: its read still succeeds and gets its
    // own reply whole.
    EXPECT_TRUE(obj->WZIORead(reply));
    EXPECT_EQ(reply, QStringLiteral("1.0\r\n"));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(shownLamp(d->PictureState), 2);
    EXPECT_EQ(d->PictureState[2]->toolTip(),
              QStringLiteral("The port is in use by another exchange. Nothing was sent."));
    // The instrument saw the measurement's command and no "*IDN?".
    EXPECT_EQ(device_.lines(), QList<QByteArray>({"MEAS?"}));
}

TEST_F(CommTest, DisconnectClosesAnOpenPortAndLeavesAClosedOneAlone) {
    auto d = dialogFor(QStringLiteral("*IDN?"), 2);
    // With no port open the click changes nothing: the result stays at -1 rather than going to 0,
    // and no lamp appears.
    QTest::mouseClick(d->OffButton, Qt::LeftButton);
    EXPECT_EQ(d->TestResult(), -1) << "nothing was open";
    EXPECT_EQ(shownLamp(d->PictureState), -1);
    QTest::mouseClick(d->TestButton, Qt::LeftButton);
    ASSERT_TRUE(comm::RSobj(kPort)->IO_Open_State());
    QTest::mouseClick(d->OffButton, Qt::LeftButton);
    EXPECT_FALSE(comm::RSobj(kPort)->IO_Open_State());
    EXPECT_EQ(d->TestResult(), 0);
    EXPECT_EQ(shownLamp(d->PictureState), 0);
}

// The lamps share one place that the dialog keeps from the start: showing the result of a
// test, passed or failed, or of Disconnect moves and resizes nothing.
TEST_F(CommTest, TheDialogKeepsItsSizeThroughTestsAndDisconnect) {
    // Both languages are tried because the captions differ in length, and so may the space the
    // layout needs.
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        model::setJapaneseMode(japanese);
        comm::RSobj(kPort)->WZIOClose();
        auto d = dialogFor(QStringLiteral("*IDN?"), 3, QStringLiteral("SIM,12"));
        // Lets the layout settle before the size is taken; otherwise a late first layout would
        // look like a change caused by the test.
        QApplication::processEvents();
        const QSize before = d->size();
        const QRect buttonBefore = d->TestButton->geometry();
        const auto expectUnchanged = [&](const char *after) {
            QApplication::processEvents();
            EXPECT_EQ(d->size(), before) << after;
            EXPECT_EQ(d->TestButton->geometry(), buttonBefore) << after;
        };
        QTest::mouseClick(d->TestButton, Qt::LeftButton);
        ASSERT_EQ(shownLamp(d->PictureState), 1);
        expectUnchanged("a passed test");
        QTest::mouseClick(d->OffButton, Qt::LeftButton);
        ASSERT_EQ(shownLamp(d->PictureState), 0);
        expectUnchanged("Disconnect");
        // The instrument still answers "SIM,12", so in mode 3 this text alone turns the pass into
        // a failure.
        d->TextCheck->setText(QStringLiteral("other"));
        QTest::mouseClick(d->TestButton, Qt::LeftButton);
        ASSERT_EQ(shownLamp(d->PictureState), 2);
        expectUnchanged("a failed test");
    }
    model::setJapaneseMode(false);
}

TEST_F(CommTest, NoInterfaceFailsWithoutTouchingAPort) {
    auto d = dialogFor(QStringLiteral("*IDN?"), 2);
    // Interface 0 stands for none chosen. The test is judged failed at once, with the port still
    // closed and not a byte at the instrument.
    d->setInterface(0);
    QTest::mouseClick(d->TestButton, Qt::LeftButton);
    EXPECT_EQ(d->TestResult(), 2);
    EXPECT_FALSE(comm::RSobj(kPort)->IO_Open_State());
    EXPECT_TRUE(device_.received().isEmpty());
}

TEST_F(CommTest, OnlyTheExpectedReplyBoxFollowsModeThree) {
    // The stored 7 matches no option, so the dialog falls back to mode 0 instead of showing none
    // selected.
    auto d = dialogFor(QString(), 7); // a stored mode outside 0-3
    EXPECT_TRUE(d->OptionTest[0]->isChecked());
    EXPECT_EQ(d->Check_Mode(), 0);
    EXPECT_FALSE(d->TextCheck->isEnabled());
    QTest::mouseClick(d->OptionTest[3], Qt::LeftButton);
    EXPECT_EQ(d->Check_Mode(), 3);
    EXPECT_TRUE(d->TextCheck->isEnabled());
    QTest::mouseClick(d->OptionTest[1], Qt::LeftButton);
    EXPECT_FALSE(d->TextCheck->isEnabled());
    // Modes run from 0 to 3; an index past them is reported by an exception.
    EXPECT_THROW(d->setMode_Enable(4, true), model::RuntimeError);
}

// The Test button of the device settings: what the test dialog is given for each kind.
TEST_F(CommTest, SettingsTestButtonHandsOverByKind) {
    struct Case {
        const char *what;
        short kind;
        bool ansMode;
        short storedMode;
        int selected;
        std::array<bool, 4> enabled;
        short readWait;
    };
    // An instrument or an answering controller has to be read, so send only is disabled and a
    // stored 0 becomes 2. For controllers the numeric check is disabled too, yet a stored 1 stays
    // selected on its disabled option. A control device keeps all four.
    const Case cases[] = {
        {"control device", 3, false, 0, 0, {true, true, true, true}, 0},
        {"instrument: send-only becomes any reply", 2, false, 0, 2, {false, true, true, true}, 4},
        {"controller that does not answer", 1, false, 0, 0, {true, false, true, true}, 0},
        {"answering controller, send-only", 1, true, 0, 2, {false, false, true, true}, 0},
        {"answering controller, numeric stays selected",
         1,
         true,
         1,
         1,
         {false, false, true, true},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const short n = addOnPort(c.kind);
        model::DevListClass &list = model::DeviceList();
        // The settings live in a separate table for each kind, and this is the device's index in
        // its table. It is not the device number n.
        const short env = list.Dev_Env(n);
        if (c.kind == 1) {
            model::EnvController().setAnsMode(env, c.ansMode);
            model::EnvController().setCheck_Mode(env, c.storedMode);
        } else if (c.kind == 2) {
            model::EnvKeisoku().setCheck_Mode(env, c.storedMode);
            // A read wait is given to instruments alone; the other kinds must hand over 0.
            model::EnvKeisoku().setRead_Wait(env, 4);
        } else {
            model::EnvSeigyo().setCheck_Mode(env, c.storedMode);
        }
        DeviceSetDialog settings;
        settings.setDev_Num(n);
        // The script has to be in place before exec(), which returns only once the dialog is
        // closed. The inner one is likewise set up before the click that opens the test dialog.
        ModalScript<DeviceSetDialog> outer([&](DeviceSetDialog &s) {
            ModalScript<CommTestDialog> inner([&](CommTestDialog &t) {
                EXPECT_EQ(t.Interface(), 1);
                EXPECT_EQ(t.CommNo(), kPort);
                EXPECT_EQ(t.Read_Wait(), c.readWait);
                EXPECT_TRUE(t.OptionTest[size_t(c.selected)]->isChecked());
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(t.OptionTest[size_t(i)]->isEnabled(), c.enabled[size_t(i)]) << i;
                // Without this the test dialog would stay open and the click on CommandTest would
                // not return.
                QTest::mouseClick(t.CancelButton, Qt::LeftButton);
            });
            QTest::mouseClick(s.CommandTest, Qt::LeftButton);
            EXPECT_TRUE(inner.ran());
            QTest::mouseClick(s.CancelButton, Qt::LeftButton);
        });
        settings.exec();
        EXPECT_TRUE(outer.ran());
        // Resets the device list, so the next case does not build on this one's device.
        list.Class_Initialize();
    }
}

// The test dialog, or the device settings under it, closed while the test waits for a reply
// that never comes: the test's handler returns first, then the closed dialog's own wait ends,
// for an instrument and for a stage controller.
TEST_F(CommTest, ClosedWhileTheTestWaitsEndsOnceTheTestHasReturned) {
    struct Case {
        const char *what;
        short kind;
        bool closeSettings; // the device settings rather than the test dialog
    };
    const Case cases[] = {
        {"instrument, test dialog closed", 2, false},
        {"instrument, device settings closed", 2, true},
        {"controller, test dialog closed", 1, false},
        {"controller, device settings closed", 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const short n = addOnPort(c.kind);
        model::DevListClass &list = model::DeviceList();
        DeviceSetDialog settings;
        settings.setDev_Num(n);
        bool closedDuringTheTest = false;
        ModalScript<DeviceSetDialog> outer([&](DeviceSetDialog &s) {
            ModalScript<CommTestDialog> inner([&](CommTestDialog &t) {
                t.TextWrt->setText(QStringLiteral("MUTE"));
                QTest::mouseClick(t.OptionTest[2], Qt::LeftButton); // waits for any reply
                // The log still holds "MUTE" from the case before. Left there, it would meet the
                // closing condition below before this test has sent anything.
                device_.clearLogs();
                ::quenlo::testing::When closeIt([&] { return device_.received().contains("MUTE"); },
                                                [&] {
                                                    // Closing the settings hits the dialog underneath,
                                                    // whose own click handler is still waiting for the
                                                    // test dialog; closing the test dialog hits the one
                                                    // whose handler is running.
                                                    if (c.closeSettings)
                                                        s.close();
                                                    else
                                                        t.close();
                                                });
                QTest::mouseClick(t.TestButton, Qt::LeftButton);
                // Read as soon as the click returns: true means the close came while the test's
                // handler was still running.
                closedDuringTheTest = closeIt.done();
                // The close does not cut the verdict short. The missing reply is still recorded as
                // a failure.
                EXPECT_EQ(t.TestResult(), 2);
                // Only for a close that did not take effect: the dialog is then ended here, so the
                // case fails on its checks and does not hang.
                if (t.isVisible())
                    QTest::mouseClick(t.CancelButton, Qt::LeftButton);
            });
            QTest::mouseClick(s.CommandTest, Qt::LeftButton);
            EXPECT_TRUE(inner.ran());
            if (s.isVisible())
                QTest::mouseClick(s.CancelButton, Qt::LeftButton);
        });
        settings.exec();
        EXPECT_TRUE(outer.ran());
        EXPECT_TRUE(closedDuringTheTest);
        EXPECT_FALSE(settings.isVisible());
        list.Class_Initialize();
    }
}

TEST_F(CommTest, ConfirmedTestWritesTheSettingsAtOnceAndShowsItsLamp) {
    const short n = addDevice(2);
    model::DevListClass &list = model::DeviceList();
    list.setDev_IF(n, 1);
    list.setDev_No(n, kPort);
    const short env = list.Dev_Env(n);
    DeviceSetDialog settings;
    settings.setDev_Num(n);
    ModalScript<DeviceSetDialog> outer([&](DeviceSetDialog &s) {
        // Confirmed without a test: the lamp stays.
        {
            // The inner scripts sit in blocks of their own, so each is gone before the next one
            // waits for the same dialog class.
            ModalScript<CommTestDialog> inner(
                [](CommTestDialog &t) { QTest::mouseClick(t.OKButton, Qt::LeftButton); });
            QTest::mouseClick(s.CommandTest, Qt::LeftButton);
        }
        EXPECT_EQ(shownLamp(s.PictureState), 0);
        // A failed test, confirmed: NG, and the edited settings are stored before OK.
        {
            ModalScript<CommTestDialog> inner([](CommTestDialog &t) {
                // Selecting the stored command first makes the typed text replace it and not add
                // to it.
                t.TextWrt->setFocus();
                t.TextWrt->selectAll();
                QTest::keyClicks(t.TextWrt, QStringLiteral("MUTE"));
                // Mode 3 comes before the typing below: the expected-reply box is disabled in the
                // other modes and would take no keys.
                QTest::mouseClick(t.OptionTest[3], Qt::LeftButton);
                t.TextCheck->setFocus();
                QTest::keyClicks(t.TextCheck, QStringLiteral("OK"));
                QTest::mouseClick(t.TestButton, Qt::LeftButton);
                EXPECT_EQ(t.TestResult(), 2);
                QTest::mouseClick(t.OKButton, Qt::LeftButton);
            });
            QTest::mouseClick(s.CommandTest, Qt::LeftButton);
        }
        EXPECT_EQ(shownLamp(s.PictureState), 2);
        // Checked while the settings are still open and before their OK, which shows that
        // confirming the test dialog has stored the values by itself.
        EXPECT_EQ(model::EnvKeisoku().Test_Str(env), "MUTE");
        EXPECT_EQ(model::EnvKeisoku().Check_Mode(env), 3);
        EXPECT_EQ(model::EnvKeisoku().Check_Str(env), "OK");
        // A passed test, cancelled: nothing written, the lamp stays NG, the port stays open.
        {
            ModalScript<CommTestDialog> inner([](CommTestDialog &t) {
                t.TextWrt->setText(QStringLiteral("*IDN?"));
                QTest::mouseClick(t.OptionTest[2], Qt::LeftButton);
                QTest::mouseClick(t.TestButton, Qt::LeftButton);
                EXPECT_EQ(t.TestResult(), 1);
                QTest::mouseClick(t.CancelButton, Qt::LeftButton);
            });
            QTest::mouseClick(s.CommandTest, Qt::LeftButton);
        }
        // The passed test was cancelled, so the lamp and the stored command are still those of the
        // confirmed failure. The port is another matter: it is real state and stays as the test
        // left it.
        EXPECT_EQ(shownLamp(s.PictureState), 2);
        EXPECT_EQ(model::EnvKeisoku().Test_Str(env), "MUTE");
        EXPECT_TRUE(comm::RSobj(kPort)->IO_Open_State());
        QTest::mouseClick(s.OKButton, Qt::LeftButton);
    });
    settings.exec();
    ASSERT_TRUE(outer.ran());
    EXPECT_EQ(list.Dev_State(n), 1) << "OK records the port the test left open";
}

TEST_F(CommTest, DevicesSharingAPortFollowItAfterATest) {
    // Two instruments on the simulated port; the first is shown connected.
    const short a = addDevice(2, QStringLiteral("a"));
    const short b = addDevice(2, QStringLiteral("b"));
    model::DevListClass &list = model::DeviceList();
    for (short n : {a, b}) {
        list.setDev_IF(n, 1);
        list.setDev_No(n, kPort);
    }
    // The port is really opened and the state of a is set to match, so the closing that follows
    // makes that state untrue.
    ASSERT_TRUE(comm::RSobj(kPort)->WZIOOpen());
    list.setDev_State(a, 1);
    // No reply comes to this command, so the test of b fails and closes the port that a is shown
    // connected on.
    model::EnvKeisoku().setTest_Str(list.Dev_Env(b), QStringLiteral("MUTE"));
    DeviceSetDialog settings;
    settings.setDev_Num(b);
    ModalScript<DeviceSetDialog> outer([&](DeviceSetDialog &s) {
        ModalScript<CommTestDialog> inner([](CommTestDialog &t) {
            QTest::mouseClick(t.TestButton, Qt::LeftButton); // fails and closes the port
            QTest::mouseClick(t.CancelButton, Qt::LeftButton);
        });
        QTest::mouseClick(s.CommandTest, Qt::LeftButton);
        // The settings are cancelled too, so the corrected state of a does not depend on OK.
        QTest::mouseClick(s.CancelButton, Qt::LeftButton);
    });
    settings.exec();
    ASSERT_TRUE(outer.ran());
    EXPECT_FALSE(comm::RSobj(kPort)->IO_Open_State());
    EXPECT_EQ(list.Dev_State(a), 0) << "the port it was shown connected on is closed now";
    EXPECT_EQ(list.Dev_State(b), 0);
}

TEST_F(CommTest, CaptionsByLanguage) {
    // English comes last, so the loop leaves the program in the language the other tests start
    // from.
    for (bool japanese : {true, false}) {
        model::setJapaneseMode(japanese);
        auto d = dialogFor(QString(), 0);
        // The order must match the list built from the dialog below: title, frames and options
        // from top to bottom, then the buttons. Some Japanese captions use half-width kana, and
        // the comparison is exact.
        const QStringList expected =
            japanese ? QStringList{"通信ﾃｽﾄ",
                                   "送信文字列",
                                   "確認内容",
                                   "送信のみ（受信を確認しない）",
                                   "受信結果を数値として確認",
                                   "受信結果を文字列として確認",
                                   "受信結果を指定文字列と比較",
                                   "受信結果",
                                   "テスト結果",
                                   "テスト(接続)",
                                   "切断",
                                   "設定",
                                   "ｷｬﾝｾﾙ"}
                     : QStringList{"Communication Test",
                                   "Send Strings",
                                   "Method",
                                   "Send only(Not Receive)",
                                   "Received and checked as numeric",
                                   "Received and checked as string",
                                   "Received and compared with designated strings",
                                   "Receive Strings",
                                   "Test Result",
                                   "Test(Connect)",
                                   "Disconnect",
                                   "OK",
                                   "Cancel"};
        EXPECT_EQ(QStringList({d->windowTitle(), d->Frame2->title(), d->Frame1->title(),
                               d->OptionTest[0]->text(), d->OptionTest[1]->text(),
                               d->OptionTest[2]->text(), d->OptionTest[3]->text(),
                               d->Frame3->title(), d->Frame5->title(), d->TestButton->text(),
                               d->OffButton->text(), d->OKButton->text(), d->CancelButton->text()}),
                  expected);
    }
}

} // namespace
} // namespace quenlo::ui::testing
