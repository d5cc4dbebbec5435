// Enter and Esc reach only the buttons a window names, and nothing where it names none.
#include "platform/forms/DialogKeys.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/forms/FieldValidation.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quenlo::platform {
namespace {

// A real dialog with a text field and three buttons receives key presses, and click counters show
// which button each key reached. The tests first call setDialogButtons to name the buttons for
// Enter and Esc, then show the window with the focus in a chosen widget, and only then send keys.
// The click handlers just count and never close the window, so a dialog that disappears was closed
// by something else.
struct KeyDialog {
    QDialog dialog;
    QLineEdit *field;
    QPushButton *other;
    QPushButton *ok;
    QPushButton *cancel;
    int okClicks = 0, cancelClicks = 0, otherClicks = 0;

    KeyDialog() {
        auto *v = new QVBoxLayout(&dialog);
        field = new QLineEdit(&dialog);
        other = new QPushButton(QStringLiteral("Detail"), &dialog);
        ok = new QPushButton(QStringLiteral("OK"), &dialog);
        cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
        v->addWidget(field);
        v->addWidget(other);
        v->addWidget(ok);
        v->addWidget(cancel);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
        QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancelClicks; });
        QObject::connect(other, &QPushButton::clicked, [this] { ++otherClicks; });
    }
    // Returns true only once the widget really has the focus. The window must be active first,
    // because a widget in an inactive window does not gain keyboard focus, so tests assert the
    // result before they send a key.
    bool showWithFocusIn(QWidget *w) {
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            return false;
        w->setFocus();
        return QTest::qWaitFor([w] { return w->hasFocus(); });
    }
};

TEST(DialogKeys, EnterAndEscPressTheNamedButtons) {
    KeyDialog d;
    setDialogButtons(&d.dialog, d.ok, d.cancel);
    ASSERT_TRUE(d.showWithFocusIn(d.field));
    // Push buttons inside a QDialog have autoDefault on by default, which would let Enter pick one
    // of them. Naming the buttons has to switch that off for all three, including the one not
    // named.
    for (QPushButton *b : {d.other, d.ok, d.cancel})
        EXPECT_FALSE(b->autoDefault());
    QTest::keyClick(d.field, Qt::Key_Return);
    // Qt reports the main Return key and the keypad Enter as different keys. Both must press OK,
    // hence two clicks.
    QTest::keyClick(d.field, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(d.field, Qt::Key_Escape);
    EXPECT_EQ(d.okClicks, 2);
    EXPECT_EQ(d.cancelClicks, 1);
    EXPECT_TRUE(d.dialog.isVisible()) << "only the buttons' own handlers close the window";
}

TEST(DialogKeys, EnterOnAFocusedButtonPressesThatButton) {
    KeyDialog d;
    setDialogButtons(&d.dialog, d.ok, d.cancel);
    ASSERT_TRUE(d.showWithFocusIn(d.other));
    QTest::keyClick(d.other, Qt::Key_Return);
    EXPECT_EQ(d.otherClicks, 1);
    EXPECT_EQ(d.okClicks, 0);
}

// On its own a QDialog hides itself on Esc, so the window still being visible shows that the key
// was held back. The result alone would not tell, since 0 is also the value of a rejected dialog.
TEST(DialogKeys, AWindowWithoutDefaultOrCancelIgnoresBothKeys) {
    KeyDialog d;
    setDialogButtons(&d.dialog, nullptr, nullptr);
    ASSERT_TRUE(d.showWithFocusIn(d.field));
    QTest::keyClick(d.field, Qt::Key_Escape);
    QTest::keyClick(d.field, Qt::Key_Return);
    EXPECT_TRUE(d.dialog.isVisible());
    EXPECT_EQ(d.dialog.result(), 0);
    EXPECT_EQ(d.okClicks + d.cancelClicks + d.otherClicks, 0);
}

TEST(DialogKeys, EnterGoesThroughTheFieldCheck) {
    ScriptedResponder responder;
    KeyDialog d;
    setDialogButtons(&d.dialog, d.ok, d.cancel);
    // An empty field is refused with a message. Enter therefore yields one recorded box and no OK
    // click, even though the focus never leaves the field.
    FieldValidation::setValidate(d.field, [&d] {
        if (!d.field->text().isEmpty())
            return true;
        Dialogs::MsgBox(QStringLiteral("empty"), MsgIcon::Critical);
        return false;
    });
    FieldValidation::setCausesValidation(d.cancel, false);
    ASSERT_TRUE(d.showWithFocusIn(d.field));
    QTest::keyClick(d.field, Qt::Key_Return);
    EXPECT_EQ(d.okClicks, 0);
    EXPECT_EQ(responder.messages().size(), 1u);
    // The field is still empty and would be refused again. Esc gets through because Cancel was
    // exempted from the check above.
    QTest::keyClick(d.field, Qt::Key_Escape);
    EXPECT_EQ(d.cancelClicks, 1) << "Cancel causes no check";
}

} // namespace
} // namespace quenlo::platform
