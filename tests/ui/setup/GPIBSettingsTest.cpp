// The GPIB and USB settings dialogs: what they show, their field checks, the focused list's
// choice counting when Enter presses OK, and what OK leaves in open and closed objects.
#include "ui/setup/GPIBSettings.h"

#include "comm/StdCommModule.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "simbench/SimGpib.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quenlo::ui {
namespace {

// Drives the GPIB and USB settings dialogs in both directions: object values into the controls,
// and control values back into the object on OK. The comm objects are shared by the tests, so each
// fixture resets them first, then selects one through the static setSelNo, and only then
// constructs the dialog, which takes its number and values from that selection. Field checks run
// when the focus leaves a field or OK is pressed, so the tests send real focus, mouse and key
// events. The messages are collected in a ScriptedResponder, where a test counts and reads them.
class GpibDialog : public ::testing::Test {
protected:
    void SetUp() override {
        model::setJapaneseMode(false);
        // Resets addresses 0 to 30, the same 31 numbers the address list offers. Without it the
        // EOS of 32767 that one test stores in object 9 would still be there for the next.
        for (int a = 0; a <= 30; ++a)
            comm::GPobj(a)->Class_Initialize();
        comm::InitCommObj();
        sim_.reset();
        // The open-address test needs an instrument at 7, and it must be added after reset().
        sim_.addInstrument(7, 0);
    }
    // Address 7 is the one a test here opens. Closing it keeps the open state from reaching the
    // next test.
    void TearDown() override { comm::GPobj(7)->WZIOClose(); }

    // The selection must come before the constructor. Waiting for the active window matters
    // because hasFocus() is true only in an active window.
    std::unique_ptr<GPIBSettings> shown(int address) {
        GPIBSettings::setSelNo(address);
        auto dialog = std::make_unique<GPIBSettings>();
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    simbench::SimGpib sim_;
    platform::ScriptedResponder responder_;
};

TEST_F(GpibDialog, ShowsTheObjectAndTheTimeOutCodes) {
    const auto obj = comm::GPobj(9);
    // Index 5 differs from object number 9, so a mix-up between the title number and the list row
    // would show.
    obj->setindex(5);
    obj->setAddress2(12);
    obj->setEOI(true);
    obj->setEOS(10);
    obj->setDelimiter(QString());
    // The time-out is a row number of the 18-entry list (0 to 17), not seconds: 13 selects row 13.
    obj->setTimeOut(13);
    auto dialog = shown(9);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("GPIB Settings"));
    EXPECT_EQ(dialog->AdText->text(), QStringLiteral("9"));
    EXPECT_EQ(dialog->AdList0->count(), 31);
    // One-digit addresses are padded with a blank to two characters.
    EXPECT_EQ(dialog->AdList0->itemText(0), QStringLiteral(" 0"));
    EXPECT_EQ(dialog->AdList0->itemText(30), QStringLiteral("30"));
    EXPECT_EQ(dialog->AdList0->currentIndex(), 5);
    EXPECT_EQ(dialog->AdList2->currentIndex(), 12);
    EXPECT_TRUE(dialog->OpEOIY->isChecked());
    EXPECT_EQ(dialog->EOS->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog->DlmList->currentText(), QStringLiteral("None"));
    EXPECT_EQ(dialog->TimList->count(), 18);
    EXPECT_EQ(dialog->TimList->itemText(1), QStringLiteral("   0.00001"));
    EXPECT_EQ(dialog->TimList->itemText(8), QStringLiteral("   0.03"));
    EXPECT_EQ(dialog->TimList->itemText(17), QStringLiteral("1000"));
    EXPECT_EQ(dialog->TimList->currentIndex(), 13);
    EXPECT_TRUE(dialog->Cancel->hasFocus());
}

TEST_F(GpibDialog, EosRangeAndMessage) {
    auto dialog = shown(9);
    // One above the range, one below it, and a text that is no number.
    for (const char *text : {"32768", "-1", "x"}) {
        SCOPED_TRACE(text);
        responder_.clear();
        dialog->EOS->setFocus();
        dialog->EOS->setText(QString::fromLatin1(text));
        // The click moves the focus out of EOS, which starts the check. The refusal brings the
        // focus back, so the next text can be set in the same field.
        QTest::mouseClick(dialog->OpEOIY, Qt::LeftButton);
        ASSERT_EQ(responder_.messages().size(), 1u);
        EXPECT_EQ(responder_.messages()[0].text, QStringLiteral("EOS = 0 - 32767"));
        EXPECT_TRUE(dialog->EOS->hasFocus());
    }
    dialog->EOS->setText(QStringLiteral("32767"));
    // EOS still has the focus here, so OK itself has to commit the upper limit 32767.
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_EQ(comm::GPobj(9)->EOS(), 32767);
}

TEST_F(GpibDialog, EnterOnOkKeepsTheChoiceOfTheFocusedList) {
    comm::GPobj(9)->setindex(5);
    auto dialog = shown(9);
    dialog->AdList0->setFocus();
    QTest::keyClick(dialog->AdList0, Qt::Key_End); // "30"
    ASSERT_EQ(dialog->AdList0->currentIndex(), 30);
    // The key goes to the dialog while the list keeps the focus, so OK must pick up the pending
    // row: 5 becomes 30.
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(comm::GPobj(9)->index(), 30);
}

TEST_F(GpibDialog, OkOnAnOpenAddressWarnsAndLeavesItAlone) {
    ASSERT_TRUE(comm::GPobj(7)->WZIOOpen());
    auto dialog = shown(7);
    dialog->OpEOIY->click();
    dialog->SetCmd->click();
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text, model::TextTable(1035));
    EXPECT_EQ(responder_.messages()[0].icon, platform::MsgIcon::Exclamation);
    // Yes was chosen in the dialog, but the open object still has the 0 from its reset.
    EXPECT_EQ(comm::GPobj(7)->EOI(), 0);
}

TEST_F(GpibDialog, CancelDiscardsAndTheNextOpeningShowsTheObject) {
    {
        auto dialog = shown(3);
        dialog->OpEOIY->click();
        dialog->Cancel->click();
    }
    EXPECT_EQ(comm::GPobj(3)->EOI(), 0);
    // A second dialog is built from the object again, so the discarded Yes must not reappear.
    auto again = shown(3);
    EXPECT_TRUE(again->OpEOIN->isChecked());
}

// Resets USB objects 1 to 8 and shows the dialog for number 2. The members are destroyed in
// reverse order, so the dialog goes before the responder.
class UsbDialog : public ::testing::Test {
protected:
    void SetUp() override {
        model::setJapaneseMode(false);
        for (int p = 1; p <= 8; ++p)
            comm::USBobj(p)->Class_Initialize();
        comm::InitCommObj();
        USBSettings::setSelNo(2);
        dialog_ = std::make_unique<USBSettings>();
        dialog_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }

    platform::ScriptedResponder responder_;
    std::unique_ptr<USBSettings> dialog_;
};

TEST_F(UsbDialog, ShowsTheTimeOutAndTheFixedCR) {
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("USB Settings"));
    EXPECT_EQ(dialog_->IDText->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog_->TimOut->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog_->DlmList->currentText(), QStringLiteral("CR"));
    EXPECT_FALSE(dialog_->DlmList->isEnabled());
}

TEST_F(UsbDialog, TimeOutRangeAndEnterCommitsTheTypedValue) {
    // 601 is one above the limit, and an empty field is refused rather than read as 0. Both keep
    // the dialog open after Enter.
    for (const char *text : {"601", ""}) {
        SCOPED_TRACE(text);
        responder_.clear();
        dialog_->TimOut->setFocus();
        dialog_->TimOut->setText(QString::fromLatin1(text));
        QTest::keyClick(dialog_.get(), Qt::Key_Return);
        ASSERT_EQ(responder_.messages().size(), 1u);
        EXPECT_EQ(responder_.messages()[0].text, QStringLiteral("TimeOut = 0 - 600"));
        EXPECT_TRUE(dialog_->isVisible());
    }
    dialog_->TimOut->setText(QStringLiteral("600"));
    QTest::keyClick(dialog_.get(), Qt::Key_Return);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(comm::USBobj(2)->TimeOut(), 600);
    // Object 3 keeps its 10, which shows that OK wrote to the selected object and not to this
    // neighbour.
    EXPECT_EQ(comm::USBobj(3)->TimeOut(), 10);
}

} // namespace
} // namespace quenlo::ui
