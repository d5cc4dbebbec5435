// Focus-loss checks on a real dialog: a refused field keeps the focus and the click that
// would have left it does not act; controls that cause no check are free.
#include "platform/forms/FieldValidation.h"

#include "platform/dialogs/Dialogs.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quenlo::platform {
namespace {

// A field that accepts 1-10, and a second one that accepts only "x".
class CheckedDialog : public ::testing::Test {
protected:
    // Builds the dialog, attaches the checks and leaves the focus in the first field, the state
    // from which every test starts. If one of the assertions fails, GoogleTest skips the test
    // body.
    void SetUp() override {
        auto *v = new QVBoxLayout(&dialog_);
        first_ = new QLineEdit(&dialog_);
        second_ = new QLineEdit(&dialog_);
        ok_ = new QPushButton(QStringLiteral("OK"), &dialog_);
        cancel_ = new QPushButton(QStringLiteral("Cancel"), &dialog_);
        for (QWidget *w : {static_cast<QWidget *>(first_), static_cast<QWidget *>(second_),
                           static_cast<QWidget *>(ok_), static_cast<QWidget *>(cancel_)})
            v->addWidget(w);
        // The call is counted before anything is decided, so refused and accepted checks both show
        // up. The ok flag separates text that is no number from a real 0; "abc", "0" and "11" are
        // all refused, each with the same message.
        FieldValidation::setValidate(first_, [this] {
            ++firstChecks_;
            bool ok = false;
            const int n = first_->text().toInt(&ok);
            if (ok && n >= 1 && n <= 10)
                return true;
            Dialogs::MsgBox(QStringLiteral("Count = 1 - 10"), MsgIcon::Critical);
            return false;
        });
        FieldValidation::setValidate(second_, [this] {
            if (second_->text() == QStringLiteral("x"))
                return true;
            Dialogs::MsgBox(QStringLiteral("second"), MsgIcon::Critical);
            return false;
        });
        // Moving to Cancel must not trigger the check of the field being left; OK keeps the normal
        // behaviour.
        FieldValidation::setCausesValidation(cancel_, false);
        QObject::connect(ok_, &QPushButton::clicked, [this] { ++okClicks_; });
        QObject::connect(cancel_, &QPushButton::clicked, [this] { ++cancelClicks_; });
        // The window has to be shown and active before the field can take the focus, and both
        // steps complete asynchronously, hence the waits.
        dialog_.show();
        dialog_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
        first_->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return first_->hasFocus(); }));
    }

    QStringList shownTexts() const { return responder_.messageTexts(); }

    // Declared before the dialog, the responder is created first and destroyed last, so a check
    // that fires while the dialog is being torn down still finds its box answered instead of
    // waiting for a user.
    ScriptedResponder responder_;
    QDialog dialog_;
    QLineEdit *first_ = nullptr;
    QLineEdit *second_ = nullptr;
    QPushButton *ok_ = nullptr;
    QPushButton *cancel_ = nullptr;
    int firstChecks_ = 0;
    int okClicks_ = 0;
    int cancelClicks_ = 0;
};

// 11 is a valid number but above 10. Pressing OK would take the focus from the field, so the check
// runs and refuses, the focus returns, and the click never reaches the button's handler.
TEST_F(CheckedDialog, RefusedFieldSwallowsTheClickAndKeepsTheFocus) {
    first_->setText(QStringLiteral("11"));
    QTest::mouseClick(ok_, Qt::LeftButton);
    EXPECT_EQ(okClicks_, 0);
    EXPECT_TRUE(first_->hasFocus());
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text, QStringLiteral("Count = 1 - 10"));
    EXPECT_EQ(responder_.messages()[0].icon, MsgIcon::Critical);
}

// Both the loss of focus and the button press could ask for the check. The count of 1 makes sure
// that a single click does not run it twice.
TEST_F(CheckedDialog, AcceptedFieldLetsTheClickThroughAndIsCheckedOnce) {
    first_->setText(QStringLiteral("5"));
    QTest::mouseClick(ok_, Qt::LeftButton);
    EXPECT_EQ(okClicks_, 1);
    EXPECT_EQ(firstChecks_, 1);
    EXPECT_TRUE(responder_.messages().empty());
}

// The text would be refused if anyone asked. Zero checks show that the validator was not called at
// all, rather than called and ignored.
TEST_F(CheckedDialog, AButtonThatCausesNoCheckActsAtOnce) {
    first_->setText(QStringLiteral("abc"));
    QTest::mouseClick(cancel_, Qt::LeftButton);
    EXPECT_EQ(cancelClicks_, 1);
    EXPECT_EQ(firstChecks_, 0);
    EXPECT_TRUE(responder_.messages().empty());
}

// Leaving by keyboard follows the same rule as leaving by mouse: 0 is below the range, so one
// message appears and the focus returns.
TEST_F(CheckedDialog, TabOutOfARefusedFieldComesBack) {
    first_->setText(QStringLiteral("0"));
    QTest::keyClick(first_, Qt::Key_Tab);
    EXPECT_TRUE(first_->hasFocus());
    EXPECT_EQ(responder_.messages().size(), 1u);
}

TEST_F(CheckedDialog, TwoRefusedFieldsDoNotPingPong) {
    first_->setText(QStringLiteral("0"));
    // The second field must hold refused text too. If the focus going back counted as leaving it,
    // its own check would speak up and could send the focus back and forth.
    second_->setText(QStringLiteral("also refused"));
    QTest::mouseClick(second_, Qt::LeftButton);
    EXPECT_TRUE(first_->hasFocus());
    // Only the field that lost the focus spoke; the focus coming back did not check the
    // second field.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Count = 1 - 10")});
}

// validateFor is called directly, with no click and no change of focus, so the first field keeps
// the focus from SetUp throughout. While it holds 99, OK is refused but the exempt Cancel is
// allowed; with 3, OK is allowed as well.
TEST_F(CheckedDialog, KeyPressedButtonsAskTheFieldFirst) {
    first_->setText(QStringLiteral("99"));
    EXPECT_FALSE(FieldValidation::validateFor(ok_));
    EXPECT_TRUE(FieldValidation::validateFor(cancel_));
    first_->setText(QStringLiteral("3"));
    EXPECT_TRUE(FieldValidation::validateFor(ok_));
}

} // namespace
} // namespace quenlo::platform
