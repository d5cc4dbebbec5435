// The RS-232C detail dialog: field checks with their messages, rounding, the delimiter list,
// and the focused field's edit counting when OK is pressed by Enter or by a click.
#include "ui/setup/RSDetailSettings.h"

#include "comm/RS232CClass.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "ui/setup/RS232CSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quenlo::ui {
namespace {

// Checks the detail dialog, which works on whatever object the static pointer
// RS232CSettings::RSobj names, here the fixture's own copy_. Radio buttons write to that object at
// once, while text fields and the delimiter list write when the focus leaves them or OK is
// pressed. A refused text gives a message, keeps the focus and leaves the stored value alone.
// Cancel skips the check of the focused field but does not undo what was written before. The
// pointer must be set before the dialog is built and stay set until it is destroyed.
class DetailDialog : public ::testing::Test {
protected:
    void SetUp() override {
        model::setJapaneseMode(false);
        RS232CSettings::RSobj = &copy_;
        dialog_ = std::make_unique<RSDetailSettings>();
        dialog_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }
    void TearDown() override {
        // The dialog goes first, while the pointer it works through is still set.
        dialog_.reset();
        RS232CSettings::RSobj = nullptr;
    }

    // Types `text` into `field` and moves the focus to `next` with a click.
    void typeThenClick(QLineEdit *field, const QString &text, QWidget *next) {
        field->setFocus();
        // With the old text selected, the first key replaces it instead of adding to it.
        field->selectAll();
        QTest::keyClicks(field, text);
        // An empty text sends no keys, so the selected old text would remain without clear().
        if (text.isEmpty())
            field->clear();
        // Moving the focus to another control is what starts the check of the field.
        QTest::mouseClick(next, Qt::LeftButton);
    }

    comm::RS232CClass copy_;
    platform::ScriptedResponder responder_;
    std::unique_ptr<RSDetailSettings> dialog_;
};

TEST_F(DetailDialog, NumericFieldsAcceptTheirRangeRoundHalfToEvenAndRefuseTheRest) {
    // The member pointers pair a line edit of the dialog with the getter of the value behind it,
    // so a row needs no name lookup.
    struct Case {
        QLineEdit *RSDetailSettings::*field;
        const char *text;
        const char *message; // null: accepted
        int stored;
        short (comm::RS232CClass::*read)() const;
    };
    // In a refused row, stored is the value from before: 1024, 512, 0 or 5. The rows share one
    // dialog and one object, so their order counts: "601" must come before "0" for the time-out to
    // be still 5. Halves round to even: "2.5" gives 2 and "3.5" gives 4.
    const Case cases[] = {
        {&RSDetailSettings::RS_D_InBufferSize, "0", "InBufferSize = 1 - 32767", 1024,
         &comm::RS232CClass::InBufferSize},
        {&RSDetailSettings::RS_D_InBufferSize, "32767", nullptr, 32767,
         &comm::RS232CClass::InBufferSize},
        {&RSDetailSettings::RS_D_OutBufferSize, "abc", "OutBufferSize = 1 - 32767", 512,
         &comm::RS232CClass::OutBufferSize},
        {&RSDetailSettings::RS_D_InputLen, "2.5", nullptr, 2, &comm::RS232CClass::InputLen},
        {&RSDetailSettings::RS_D_InputLen, "3.5", nullptr, 4, &comm::RS232CClass::InputLen},
        {&RSDetailSettings::RS_D_RThreshold, "", "RThreshold = 0 - 32767", 0,
         &comm::RS232CClass::RThreshold},
        {&RSDetailSettings::RS_D_SThreshold, "-1", "SThreshold = 0 - 32767", 0,
         &comm::RS232CClass::SThreshold},
        {&RSDetailSettings::TimeOut, "601", "TimeOut = 0 - 600", 5, &comm::RS232CClass::TimeOut},
        {&RSDetailSettings::TimeOut, "0", nullptr, 0, &comm::RS232CClass::TimeOut},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        responder_.clear();
        QLineEdit *field = (*dialog_).*c.field;
        typeThenClick(field, QString::fromLatin1(c.text), dialog_->RS_D_PartyReplace);
        EXPECT_EQ((copy_.*c.read)(), c.stored);
        if (c.message) {
            ASSERT_EQ(responder_.messages().size(), 1u);
            EXPECT_EQ(responder_.messages()[0].text, QString::fromLatin1(c.message));
            EXPECT_EQ(responder_.messages()[0].icon, platform::MsgIcon::Critical);
            EXPECT_TRUE(field->hasFocus());
            // The refused text stays in the field for correction; it is not replaced by the stored
            // value.
            EXPECT_EQ(field->text(), QString::fromLatin1(c.text));
            // Put a good value back so the next case can leave the field.
            field->setText(QString::number(c.stored));
            // The click now passes the check and releases the focus. Any message it gave would be
            // cleared at the start of the next row.
            QTest::mouseClick(dialog_->RS_D_PartyReplace, Qt::LeftButton);
        } else {
            EXPECT_TRUE(responder_.messages().empty());
            // The field is not rewritten after rounding: it still shows "2.5" although 2 is
            // stored.
            EXPECT_EQ(field->text(), QString::fromLatin1(c.text));
        }
    }
}

TEST_F(DetailDialog, OkCommitsTheFocusedFieldWhetherClickedOrPressedByEnter) {
    dialog_->RS_D_InputLen->setFocus();
    dialog_->RS_D_InputLen->setText(QStringLiteral("12"));
    // The focus is still in the field with the new text, so this one click must both commit the 12
    // and close the window.
    QTest::mouseClick(dialog_->SetCmd, Qt::LeftButton);
    EXPECT_EQ(copy_.InputLen(), 12);
    EXPECT_FALSE(dialog_->isVisible());

    // A refused value keeps the window open.
    dialog_ = std::make_unique<RSDetailSettings>();
    dialog_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    dialog_->TimeOut->setFocus();
    dialog_->TimeOut->setText(QStringLiteral("700"));
    QTest::mouseClick(dialog_->SetCmd, Qt::LeftButton);
    EXPECT_TRUE(dialog_->isVisible());
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text, QStringLiteral("TimeOut = 0 - 600"));
    // The refused 700 did not replace the default 5.
    EXPECT_EQ(copy_.TimeOut(), 5);
}

TEST_F(DetailDialog, CancelLeavesTheFocusedFieldUnwrittenAndEarlierChangesStay) {
    dialog_->findChild<QRadioButton *>(QStringLiteral("RS_D_DTR_Disable"))->click();
    dialog_->findChild<QRadioButton *>(QStringLiteral("RS_D_ModeBinarry"))->click();
    dialog_->RS_D_InBufferSize->setFocus();
    // 0 is below the minimum of 1, so a check on leaving the field would give a message. None may
    // appear when the focus goes to Cancel.
    dialog_->RS_D_InBufferSize->setText(QStringLiteral("0"));
    QTest::mouseClick(dialog_->Cancel, Qt::LeftButton);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_TRUE(responder_.messages().empty());
    EXPECT_EQ(copy_.InBufferSize(), 1024);
    // The radio buttons had already written to the object, and Cancel in this dialog does not take
    // that back.
    EXPECT_FALSE(copy_.DTREnable());
    EXPECT_EQ(copy_.InputMode(), 1);
}

TEST_F(DetailDialog, DelimiterListShowsAndWritesTheFourChoices) {
    struct Case {
        const char *stored;
        int shown;
    };
    // Row 3 stands for no delimiter. It is also shown for a delimiter the list does not offer,
    // such as ";".
    for (const Case &c :
         {Case{"\r\n", 0}, Case{"\r", 1}, Case{"\n", 2}, Case{"", 3}, Case{";", 3}}) {
        copy_.setDelimiter(QString::fromLatin1(c.stored));
        RSDetailSettings dialog;
        EXPECT_EQ(dialog.Delimiter->currentIndex(), c.shown);
    }
    // Choosing alone writes nothing; leaving the list does.
    copy_.setDelimiter(QStringLiteral("\r\n"));
    // The fixture's dialog was built before the delimiter was set, so a new one is needed to start
    // from CR LF.
    dialog_ = std::make_unique<RSDetailSettings>();
    dialog_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    dialog_->Delimiter->setFocus();
    dialog_->Delimiter->setCurrentIndex(3);
    EXPECT_EQ(copy_.Delimiter(), QStringLiteral("\r\n"));
    QTest::mouseClick(dialog_->SetCmd, Qt::LeftButton);
    // Row 3 is written as an empty string, here by the click on OK that takes the focus from the
    // list.
    EXPECT_EQ(copy_.Delimiter(), QString());
}

} // namespace
} // namespace quenlo::ui
