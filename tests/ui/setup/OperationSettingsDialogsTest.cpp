// The operation-settings dialogs of instruments and control devices: every field check with
// its exact message in both languages, the rounding of accepted values, the edit options, the
// interval frame, and leaving by OK, Cancel and the close box.
#include "SetupFixture.h"
#include "ui/setup/DeviceSeigyoDialog.h"
#include "ui/setup/DiveceKeisokuDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace quenlo::ui::testing {
namespace {

using setup::DeviceSeigyoDialog;
using setup::DiveceKeisokuDialog;

// Runs the operation-settings dialogs through tables of typed texts. A test sets the properties
// first, because Form_Load copies them into the controls, then focuses one field, replaces its
// text and clicks a button. The click takes the focus away and so starts the field check: an
// accepted text lands in the property and the click acts, a refused one gives a message, returns
// the focus and cancels the click. Results are read back through the property getters and
// Answer(), which tells whether OK went through.
class OperationSettings : public SetupTest {
protected:
    // Shows a loaded dialog, active, with the focus in `field`.
    template <class D> static void focusIn(D &d, QLineEdit *field) {
        d.Form_Load();
        d.show();
        d.activateWindow();
        // The ASSERT macros return without a value, so this helper has to be void.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        field->setFocus();
        // The check depends on leaving the field, so the field must really hold the focus before a
        // text is set.
        ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }));
    }
};

// One typed text in one field, then a move to another control.
struct FieldCase {
    // The object name of the line edit, looked up with findChild, so it must match the dialog
    // exactly.
    const char *field;
    const char *typed;
    bool accepted;
    int stored;           // the property after an accepted text
    const char *japanese; // the message of a refusal
    const char *english;
};

// The limits are tested before rounding: "-.4" would round to 0 and ".6" to 1, yet both are
// refused. Accepted halves go to the even neighbour, so "2.5" gives 2 and "3.5" gives 4. Exponents
// count as numbers: "1e2" is 100, while "1e3" is 1000 and exceeds 999 although it has just the
// three characters the field lets one type. Blanks around a number are ignored, but "12a" is not
// read as 12.
const FieldCase kKeisokuCases[] = {
    {"TextDiv", "128", true, 128, "", ""},
    {"TextDiv", "129", false, 0, "ﾃﾞｰﾀ分割数 = 0 - 128", "Data Divide = 0 - 128"},
    {"TextDiv", "-.4", false, 0, "ﾃﾞｰﾀ分割数 = 0 - 128", "Data Divide = 0 - 128"},
    {"TextStart", ".6", false, 0, "開始位置 = 1 - 32767", "Start Position: = 1 - 32767"},
    {"TextStart", "1", true, 1, "", ""},
    {"TextLength", "0", false, 0, "長さ = 1 - 32767", "Length: = 1 - 32767"},
    {"TextLength", "1e2", true, 100, "", ""},
    {"TextReTry", "2.5", true, 2, "", ""},
    {"TextReTry", "3.5", true, 4, "", ""},
    {"TextReTry", "-1", false, 0, "ﾘﾄﾗｲ回数 = 0 - 999", "Times: = 0 - 999"},
    {"TextReTry", "", false, 0, "ﾘﾄﾗｲ回数 = 0 - 999", "Times: = 0 - 999"},
    {"TextReTryS", "1e3", false, 0, "ﾘﾄﾗｲ間隔 = 0 - 999", "Interval: = 0 - 999"},
    {"TextReTryS", " 7 ", true, 7, "", ""},
    {"TextDummy", "x", false, 0, "ﾀﾞﾐｰ回数 = 0 - 999", "Dummy: = 0 - 999"},
    {"TextWait", "999", true, 999, "", ""},
    {"TextWait", "12a", false, 0, "読込待ち時間 = 0 - 999", "Read Wait = 0 - 999"},
    {"TextInterval", "1e5", false, 0, "ｲﾝﾀｰﾊﾞﾙ = 0 - 9999", "Interval = 0 - 9999"},
    {"TextSep", "", false, 0, "区切り文字エラー", "Devide Character error."},
};

// Maps a field name to the getter of the property behind it. A new accepted row for another field
// needs a branch here.
short keisokuValue(const DiveceKeisokuDialog &d, const QString &field) {
    if (field == "TextDiv")
        return d.Data_Div();
    if (field == "TextStart")
        return d.Edit_Start();
    if (field == "TextLength")
        return d.Edit_Length();
    if (field == "TextReTry")
        return d.Retry_Num();
    if (field == "TextReTryS")
        return d.Retry_Interval();
    if (field == "TextDummy")
        return d.Dummy_Num();
    if (field == "TextWait")
        return d.ReadWait();
    // TextSep and TextInterval end up here, but they have refusal rows only, so the value is not
    // compared. As no row stores a negative number, a forgotten branch makes its row fail.
    return -1;
}

TEST_F(OperationSettings, InstrumentFieldChecks) {
    for (bool japanese : {true, false}) {
        // The language is set before the dialog is built, so captions and messages follow it.
        model::setJapaneseMode(japanese);
        for (const FieldCase &c : kKeisokuCases) {
            // The leading colons are needed: inside quenlo::ui::testing a plain testing:: would
            // find this namespace instead of GoogleTest's.
            SCOPED_TRACE(::testing::Message()
                         << c.field << " \"" << c.typed << "\" " << (japanese ? "JP" : "EN"));
            responder_.clear();
            // A new dialog for each row, since a refused text holds the focus and would block the
            // next row.
            DiveceKeisokuDialog d;
            d.setEdit_Enable(true); // start and length can take the focus
            // The interval frame is hidden unless enabled, and a hidden field cannot take the
            // focus.
            d.setInterval_Enable(true);
            // An empty separator is refused, so the field starts filled. The TextSep row empties
            // it to get its message.
            d.setSepChar(QStringLiteral(","));
            auto *field = d.findChild<QLineEdit *>(QLatin1String(c.field));
            ASSERT_TRUE(field);
            focusIn(d, field);
            field->setText(QString::fromUtf8(c.typed));
            // One click does two things: it takes the focus from the field, which runs the check,
            // and it presses OK if the check passes.
            QTest::mouseClick(d.OKButton, Qt::LeftButton);
            if (c.accepted) {
                EXPECT_TRUE(responder_.messages().empty());
                EXPECT_EQ(keisokuValue(d, QLatin1String(c.field)), c.stored);
                EXPECT_TRUE(d.Answer()) << "the click went through";
            } else {
                // Exactly one message: the refusal must not be repeated when the focus returns to
                // the field.
                ASSERT_EQ(responder_.messages().size(), 1u);
                const platform::ShownDialog m = responder_.messages()[0];
                EXPECT_EQ(m.text, QString::fromUtf8(japanese ? c.japanese : c.english));
                EXPECT_EQ(m.icon, platform::MsgIcon::Critical);
                EXPECT_EQ(m.buttons, platform::MsgButtons::OK);
                EXPECT_EQ(m.title, "QUENLO");
                EXPECT_TRUE(field->hasFocus()) << "the focus stays in the field";
                EXPECT_FALSE(d.Answer()) << "the click did not act";
                EXPECT_TRUE(d.isVisible());
            }
        }
    }
}

TEST_F(OperationSettings, ControlDeviceFieldChecks) {
    // Halves round to even here too: "0.5" is stored as 0 and "12.5" as 12. The stored column is
    // compared for accepted rows only.
    const FieldCase cases[] = {
        {"TextWaitTime", "9999", true, 9999, "", ""},
        {"TextWaitTime", "0.5", true, 0, "", ""},
        {"TextWaitTime", "1e5", false, 0, "待機時間 = 0 - 9999", "Wait Time = 0 - 9999"},
        {"TextWaitTime", "", false, 0, "待機時間 = 0 - 9999", "Wait Time = 0 - 9999"},
        {"TextInterval", "-1", false, 0, "ｲﾝﾀｰﾊﾞﾙ = 0 - 9999", "Interval = 0 - 9999"},
        {"TextInterval", "12.5", true, 12, "", ""},
    };
    for (bool japanese : {true, false}) {
        model::setJapaneseMode(japanese);
        for (const FieldCase &c : cases) {
            SCOPED_TRACE(::testing::Message() << c.field << " \"" << c.typed << "\"");
            responder_.clear();
            DeviceSeigyoDialog d;
            d.setInterval_Enable(true);
            // No row types a 5, so finding it after a refusal proves that the property was not
            // touched.
            d.setWait_Time(5);
            auto *field = d.findChild<QLineEdit *>(QLatin1String(c.field));
            focusIn(d, field);
            field->setText(QString::fromUtf8(c.typed));
            QTest::mouseClick(d.OKButton, Qt::LeftButton);
            if (c.accepted) {
                EXPECT_TRUE(responder_.messages().empty());
                // The table names two fields, so whatever is not TextWaitTime is read from
                // Interval.
                EXPECT_EQ(QLatin1String(c.field) == "TextWaitTime" ? d.Wait_Time() : d.Interval(),
                          c.stored);
                EXPECT_TRUE(d.Answer());
            } else {
                EXPECT_EQ(shownTexts(),
                          QStringList(QString::fromUtf8(japanese ? c.japanese : c.english)));
                EXPECT_TRUE(field->hasFocus());
                EXPECT_FALSE(d.Answer());
                EXPECT_EQ(d.Wait_Time(), 5) << "no property changes";
            }
        }
    }
}

TEST_F(OperationSettings, CancelIsCheckedTooButTheCloseBoxIsNot) {
    DiveceKeisokuDialog d;
    focusIn(d, d.TextReTry);
    d.TextReTry->setText(QStringLiteral("abc"));
    // Clicking Cancel also moves the focus out of the field, so the check refuses "abc" and the
    // dialog stays open.
    QTest::mouseClick(d.CancelButton, Qt::LeftButton);
    EXPECT_EQ(shownTexts(), QStringList("Times: = 0 - 999"));
    EXPECT_TRUE(d.isVisible());
    responder_.clear();
    // close() moves the focus to no other control, so the bad text is still there but no message
    // appears. Answer() stays false, as after a cancel.
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(responder_.messages().empty());
    EXPECT_FALSE(d.Answer());
}

TEST_F(OperationSettings, EditOptionsAndTheIntervalFrame) {
    struct Case {
        bool editEnable;
        bool intervalEnable;
    };
    // The two flags are set opposite to each other, so a dialog that took one for the other would
    // fail, and each is seen both on and off.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        DiveceKeisokuDialog d;
        d.setEdit_Enable(c.editEnable);
        d.setInterval_Enable(c.intervalEnable);
        d.setInterval(25);
        d.setEdit_Start(5000); // beyond what the field admits typing, shown as given
        d.Form_Load();
        // Needed for the frame check below: isVisible() is false for a child as long as its window
        // is not shown.
        d.show();
        EXPECT_EQ(d.OptionEnable->isChecked(), c.editEnable);
        EXPECT_EQ(d.OptionDisable->isChecked(), !c.editEnable);
        EXPECT_EQ(d.TextStart->isEnabled(), c.editEnable);
        EXPECT_EQ(d.TextLength->isEnabled(), c.editEnable);
        EXPECT_EQ(d.FrameInterval->isVisible(), c.intervalEnable);
        EXPECT_EQ(d.TextStart->text(), "5000");
        // Clicks the option that is not checked. The property follows at once, before OK.
        QTest::mouseClick(c.editEnable ? d.OptionDisable : d.OptionEnable, Qt::LeftButton);
        EXPECT_EQ(d.Edit_Enable(), !c.editEnable);
        // Calls the handler directly, without a mouse click.
        d.OKButton_Click();
        EXPECT_TRUE(d.Answer());
        EXPECT_EQ(d.Interval(), 25) << "OK takes the interval even from a hidden frame";
        // The 5000 comes back unchanged, although only three characters can be typed into that
        // field.
        EXPECT_EQ(d.Edit_Start(), 5000);
    }
    // What typing admits.
    DiveceKeisokuDialog limits;
    // Start and length are disabled without this, and a disabled widget ignores key events.
    limits.setEdit_Enable(true);
    limits.Form_Load();
    const std::pair<QLineEdit *, int> typed[] = {
        {limits.TextSep, 1},    {limits.TextInterval, 4}, {limits.TextDiv, 3},
        {limits.TextStart, 3},  {limits.TextLength, 3},   {limits.TextReTry, 3},
        {limits.TextReTryS, 3}, {limits.TextDummy, 3},    {limits.TextWait, 3}};
    for (const auto &[box, length] : typed) {
        box->clear();
        // Seven digits are more than any of these fields takes, so the length that remains is the
        // field's own limit, for example "1234" in TextInterval.
        QTest::keyClicks(box, QStringLiteral("1234567"));
        EXPECT_EQ(box->text().size(), length) << box->objectName().toStdString();
    }
}

TEST_F(OperationSettings, CaptionsByLanguage) {
    for (bool japanese : {true, false}) {
        model::setJapaneseMode(japanese);
        DiveceKeisokuDialog k;
        k.Form_Load();
        EXPECT_EQ(k.windowTitle(), japanese ? "計測器の動作設定" : "Measuring Instrument Settings");
        // The unit labels have a text in Japanese only and are empty in English.
        EXPECT_EQ(QStringList({k.Label1->text(), k.Label3->text(), k.Label2->text()}),
                  japanese ? QStringList({"回", "秒", "回"}) : QStringList({"", "", ""}));
        // These two captions are the same in both languages.
        EXPECT_EQ(k.Label10->text(), "s");
        EXPECT_EQ(k.Label9->text(), "×100ms");
        EXPECT_EQ(k.OKButton->text(), japanese ? "設定" : "OK");
        // The blank at the end of the Japanese caption is part of the expected text.
        EXPECT_EQ(k.OptionEnable->text(), japanese ? "する " : "Yes");
        EXPECT_EQ(k.Frame2->title(),
                  japanese ? "ﾃﾞｰﾀ分割数(Excel出力時)" : "Data Divide(Excel Only)");
        DeviceSeigyoDialog s;
        s.Form_Load();
        EXPECT_EQ(s.windowTitle(), japanese ? "制御器の動作設定" : "Control Device Settings");
        EXPECT_EQ(s.Frame2->title(), japanese ? "待機時間(Excel指示計測で使用)"
                                              : "Wait Time(Use with Excel Instruction)");
        EXPECT_EQ(s.Label1->text(), "* 100ms");
        EXPECT_EQ(s.CancelButton->text(), japanese ? "ｷｬﾝｾﾙ" : "Cancel");
    }
}

} // namespace
} // namespace quenlo::ui::testing
