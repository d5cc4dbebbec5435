// The RS-232C settings dialog: what it shows, and what OK and Cancel leave in the interface
// objects, the serial controls and a real port's line settings.
#include "ui/setup/RS232CSettings.h"

#include "comm/StdCommModule.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimInstrument.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <termios.h>

namespace quenlo::ui {
namespace {

// Follows serial settings from the interface object into the dialog's static working copy and its
// radio buttons, and on OK back into the object, its serial control and the line flags of a
// simulated port. A dialog shows the port chosen by the static setSelNo, so that call and any
// change to the object come before the constructor, which refreshes the copy. Clicks change the
// copy alone until OK. The interface objects are shared by the tests, so the fixture resets them,
// gives them new controls and closes them afterwards.
class RS232CDialog : public ::testing::Test {
protected:
    void SetUp() override {
        model::setJapaneseMode(false);
        // The controls must exist before InitRS232CControls receives the array. Index 0 belongs to
        // port 1, so port 2 is checked through controls_[1].
        for (auto &c : controls_)
            c = std::make_shared<platform::CommControl>();
        for (int i = 1; i <= 8; ++i)
            comm::RSobj(i)->Class_Initialize();
        comm::InitCommObj();
        comm::InitRS232CControls(controls_);
        responder_.clear();
    }
    void TearDown() override {
        for (int i = 1; i <= 8; ++i) {
            // The port is closed before its simulated device is detached. The loop covers the
            // eight ports, so a test that stops at an ASSERT is cleaned up as well.
            comm::RSobj(i)->WZIOClose();
            simbench::PtyDevice::detachComPort(i);
        }
    }

    comm::CommControlArray controls_;
    platform::ScriptedResponder responder_;
};

TEST_F(RS232CDialog, ShowsTheSelectedPortAndPicksDefaultsForValuesWithoutAButton) {
    struct Case {
        const char *settings;
        int handshaking;
        const char *rate, *parity, *data, *stop, *flow;
    };
    // Values without a button fall back to 9600 or to no flow control: 110 and 115200 both show
    // Spd9600, and handshaking 7 shows FlwN. Each part falls back on its own, so "110,s,4,1.5"
    // still checks PrtyS, Data4 and Stp15. A text that cannot be split shows 9600, N, 8 and 1.
    const Case cases[] = {
        {"19200,e,7,2", 2, "Spd19200", "PrtyE", "Data7", "Stp2", "FlwR"},
        {"110,s,4,1.5", 3, "Spd9600", "PrtyS", "Data4", "Stp15", "FlwRX"},
        {"115200,n,8,1", 7, "Spd9600", "PrtyN", "Data8", "Stp1", "FlwN"},
        {"garbage", 1, "Spd9600", "PrtyN", "Data8", "Stp1", "FlwX"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings);
        comm::RSobj(3)->setSettings(QString::fromLatin1(c.settings));
        comm::RSobj(3)->setHandshaking(c.handshaking);
        RS232CSettings::setSelNo(3);
        RS232CSettings dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("RS232C Settings"));
        EXPECT_EQ(dialog.ComNameText->text(), QStringLiteral("COM3"));
        for (const char *name : {c.rate, c.parity, c.data, c.stop, c.flow}) {
            auto *button = dialog.findChild<QRadioButton *>(QString::fromLatin1(name));
            // ASSERT, since the next line uses the pointer.
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(button->isChecked()) << name;
        }
        // The copy holds the object's text, its parity in the setter's upper case.
        EXPECT_EQ(RS232CSettings::WorkingCopy(3).Settings().toUpper(),
                  QString::fromLatin1(c.settings).toUpper());
    }
}

TEST_F(RS232CDialog, SelNoKeepsItsValueForPortsOutsideOneToEight) {
    RS232CSettings::setSelNo(4);
    // 0 and 9 lie just outside the valid ports, and both are ignored, so the 4 stays.
    RS232CSettings::setSelNo(0);
    RS232CSettings::setSelNo(9);
    EXPECT_EQ(RS232CSettings::SelNo(), 4);
}

TEST_F(RS232CDialog, OkWritesOnlyTheEditedPortAndKeepsFieldsWithoutAButton) {
    // A rate no button offers, on the edited port and on another one.
    comm::RSobj(3)->setSettings(QStringLiteral("115200,n,8,1"));
    comm::RSobj(6)->setSettings(QStringLiteral("115200,n,8,1"));
    // Differs from the 1 put into the copy of port 6 below, so a write to the wrong port would be
    // seen.
    comm::RSobj(6)->setTimeOut(9);
    RS232CSettings::setSelNo(3);
    // The dialog now shows Spd9600 for a rate of 115200. This is display only and must not reach
    // the object unless a rate button is clicked.
    RS232CSettings dialog;
    dialog.findChild<QRadioButton *>(QStringLiteral("PrtyE"))->click();
    dialog.findChild<QRadioButton *>(QStringLiteral("Stp2"))->click();
    // Another port's copy changed behind the dialog's back must not be written.
    RS232CSettings::WorkingCopy(6).setTimeOut(1);
    dialog.SetCmd->click();
    // Only the clicked parts change: n becomes E and stop bits 1 become 2, while 115200 and 8 stay
    // as they were.
    EXPECT_EQ(comm::RSobj(3)->Settings(), QStringLiteral("115200,E,8,2"));
    EXPECT_EQ(comm::RSobj(6)->Settings(), QStringLiteral("115200,n,8,1"));
    EXPECT_EQ(comm::RSobj(6)->TimeOut(), 9);
}

TEST_F(RS232CDialog, DefaultParityTurnsUpperCaseOnOkAndTheRestStays) {
    RS232CSettings::setSelNo(2);
    RS232CSettings dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("PrtyN"))->isChecked());
    // Enter presses OK without a click on any button.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    // Nothing was clicked, yet OK writes the parity back in upper case: "n" becomes "N".
    // Comparisons after an OK must expect that.
    EXPECT_EQ(comm::RSobj(2)->Settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(controls_[1]->Settings(), QStringLiteral("9600,N,8,1"));
}

TEST_F(RS232CDialog, OkReachesTheLineSettingsOfTheRealPort) {
    // Declared outside the inner block, so the device outlives the dialog and is still attached
    // when the port is opened.
    simbench::SimInstrument device;
    device.attachAsComPort(4);
    RS232CSettings::setSelNo(4);
    {
        RS232CSettings dialog;
        dialog.findChild<QRadioButton *>(QStringLiteral("Stp2"))->click();
        dialog.findChild<QRadioButton *>(QStringLiteral("FlwR"))->click();
        dialog.SetCmd->click();
    }
    // The port is opened after OK, so the flags read below come from the settings that OK has
    // stored.
    ASSERT_TRUE(comm::RSobj(4)->WZIOOpen());
    // The mask leaves out unrelated flags. CS8 comes from the untouched 8 data bits, CSTOPB from
    // Stp2 and CRTSCTS from FlwR.
    EXPECT_EQ(device.slaveCflag() & (CSIZE | CSTOPB | CRTSCTS), tcflag_t(CS8 | CSTOPB | CRTSCTS));
}

TEST_F(RS232CDialog, AnOpenPortIsRefusedByDetailAndLeftAloneByOk) {
    simbench::SimInstrument device;
    device.attachAsComPort(5);
    // The port has to be open before the buttons are pressed, as both Detail and OK refuse an open
    // port.
    ASSERT_TRUE(comm::RSobj(5)->WZIOOpen());
    RS232CSettings::setSelNo(5);
    RS232CSettings dialog;
    dialog.show();
    dialog.findChild<QRadioButton *>(QStringLiteral("Spd1200"))->click();
    dialog.Detail->click();
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text, model::TextTable(1064));
    EXPECT_EQ(responder_.messages()[0].icon, platform::MsgIcon::Critical);
    dialog.SetCmd->click();
    // The messages add up because the responder is not cleared in between: the first is from
    // Detail, the second from OK.
    ASSERT_EQ(responder_.messages().size(), 2u);
    EXPECT_EQ(responder_.messages()[1].text, model::TextTable(1035));
    EXPECT_EQ(responder_.messages()[1].icon, platform::MsgIcon::Exclamation);
    // Unlike a refused field check, this warning does not keep the dialog open.
    EXPECT_FALSE(dialog.isVisible());
    // Neither the clicked 1200 nor the upper-case N that a normal OK writes is here, so object and
    // control were both left alone.
    EXPECT_EQ(comm::RSobj(5)->Settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(controls_[4]->Settings(), QStringLiteral("9600,n,8,1"));
}

TEST_F(RS232CDialog, CancelWritesNothingAndTheNextOpeningShowsTheObject) {
    RS232CSettings::setSelNo(1);
    {
        RS232CSettings dialog;
        dialog.findChild<QRadioButton *>(QStringLiteral("Spd38400"))->click();
        // This dialog has no button for the buffer size, so the copy is changed directly to show
        // that Cancel drops such values too.
        RS232CSettings::WorkingCopy(1).setInBufferSize(77);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Escape leaves the dialog in the same way as Cancel.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(comm::RSobj(1)->Settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(comm::RSobj(1)->InBufferSize(), 1024);
    RS232CSettings again;
    EXPECT_TRUE(again.findChild<QRadioButton *>(QStringLiteral("Spd9600"))->isChecked());
    // The copy is static and outlives the first dialog. Building the second one loads it again
    // from the object, so 77 gives way to 1024.
    EXPECT_EQ(RS232CSettings::WorkingCopy(1).InBufferSize(), 1024);
}

TEST_F(RS232CDialog, EnglishAndJapaneseCaptions) {
    RS232CSettings::setSelNo(1);
    for (const bool jp : {false, true}) {
        model::setJapaneseMode(jp);
        // Built inside the loop, after the language is set, since the captions are compared right
        // after construction.
        RS232CSettings dialog;
        EXPECT_EQ(dialog.SetCmd->text(), jp ? QStringLiteral("設定") : QStringLiteral("OK"));
        EXPECT_EQ(dialog.Cancel->text(), jp ? QStringLiteral("取消") : QStringLiteral("Cancel"));
        EXPECT_EQ(dialog.Detail->text(), jp ? QStringLiteral("詳細(D)") : QStringLiteral("Detail"));
        EXPECT_EQ(dialog.Prty[2]->text(), jp ? QStringLiteral("偶数") : QStringLiteral("Even"));
    }
    // The language is a global setting, and the loop ends in Japanese.
    model::setJapaneseMode(false);
}

} // namespace
} // namespace quenlo::ui
