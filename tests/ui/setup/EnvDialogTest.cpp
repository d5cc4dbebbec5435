// The operating-environment dialog through the Properties menu's steps: the globals in, the
// operator's changes, reset, OK and Cancel, and the checks of its two text boxes.
#include "ui/setup/EnvDialog.h"

#include "model/RunSettings.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace quenlo::ui::setup {
namespace {

using platform::MsgIcon;

// Acts on the dialog once it is shown modally, then lets the menu step go on.
void withDialog(const std::function<void(EnvDialog &)> &act) {
    // ShowEnvDialog blocks until the dialog closes, so the action has to come from a timer that
    // fires inside the dialog's own event loop. The timer polls every 2 ms because the moment the
    // dialog becomes the active modal widget is not known beforehand.
    bool acted = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *d = qobject_cast<EnvDialog *>(QApplication::activeModalWidget());
        if (!d || acted)
            return;
        // Set before acting, because the action may run events of its own, and a further tick must
        // not act twice.
        acted = true;
        poll.stop();
        act(*d);
        // An action that leaves the dialog open would keep ShowEnvDialog from returning, so it is
        // closed here without OK.
        if (d->isVisible())
            d->reject(); // as closing it from the frame
    });
    poll.start(2);
    ShowEnvDialog(nullptr);
    // A fatal failure here leaves only this helper; the calling test continues.
    ASSERT_TRUE(acted);
}

// A copy of the eight settings the dialog edits, compared as a whole, so one check also catches a
// setting changed by mistake.
struct Globals {
    bool excelClose, excelMsg;
    QString separator;
    short space;
    bool time, origin;
    short display;
    bool autoTest;
    bool operator==(const Globals &) const = default;
};

Globals globals() {
    const model::RunSettings &r = model::RunSet();
    // Filled by position, so the order must match the members of Globals. Two swapped bools would
    // still compile.
    return {r.Excel_Close, r.Excel_CloseMsg, r.Text_Separator,   r.Text_SpaceNum,
            r.Time_Write,  r.Return_Org,     r.ExcelDisplayMode, r.Auto_Test};
}

void setGlobals(const Globals &g) {
    model::RunSettings &r = model::RunSet();
    r.Excel_Close = g.excelClose;
    r.Excel_CloseMsg = g.excelMsg;
    r.Text_Separator = g.separator;
    r.Text_SpaceNum = g.space;
    r.Time_Write = g.time;
    r.Return_Org = g.origin;
    r.ExcelDisplayMode = g.display;
    r.Auto_Test = g.autoTest;
}

// Each field differs between kCustom and kReset, so a setting that was not loaded, reset or
// written shows up in the comparison.
const Globals kCustom{true, false, QStringLiteral(";"), 40, true, false, 2, true};
const Globals kReset{false, true, QStringLiteral(","), 15, false, true, 0, false};

class EnvDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        model::setJapaneseMode(true);
        setGlobals(kCustom);
    }
    // The settings are global and would otherwise carry over into later tests.
    void TearDown() override { model::ResetRunSettings(); }
    platform::ScriptedResponder responder_;
};

TEST_F(EnvDialogTest, ShowsTheGlobalsAndWritesThemOnlyOnOk) {
    withDialog([](EnvDialog &d) {
        EXPECT_TRUE(d.OptionExcel[1]->isChecked());
        EXPECT_TRUE(d.CheckExcelMsg->isEnabled());
        EXPECT_FALSE(d.CheckExcelMsg->isChecked());
        EXPECT_EQ(d.TextSeparator->text(), ";");
        EXPECT_EQ(d.TextSpace->text(), "40");
        EXPECT_TRUE(d.OptionExcelSize[2]->isChecked());
        EXPECT_TRUE(d.CheckAutoTest->isChecked());
        // The reset changes only the widgets; the globals wait for OK, and Cancel drops the reset.
        d.CommandInit->click();
        d.CancelButton->click();
    });
    EXPECT_EQ(globals(), kCustom) << "reset and Cancel change nothing";

    withDialog([](EnvDialog &d) {
        EXPECT_EQ(d.TextSpace->text(), "40") << "the globals again, not the reset values";
        d.CommandInit->click();
        // kReset leaves Excel open, and the message box option can be used only while closing
        // Excel is chosen.
        EXPECT_FALSE(d.CheckExcelMsg->isEnabled());
        d.OKButton->click();
    });
    EXPECT_EQ(globals(), kReset);

    withDialog([](EnvDialog &d) {
        d.CommandInit->click();
        // Option 1 has to come first, because click() does nothing on a disabled check box. After
        // the tick is removed, option 0 disables the box again without changing its state.
        d.OptionExcel[1]->click();
        d.CheckExcelMsg->click();
        d.OptionExcel[0]->click();
        EXPECT_FALSE(d.CheckExcelMsg->isEnabled());
        EXPECT_FALSE(d.CheckExcelMsg->isChecked()) << "a disabled box keeps its tick";
        d.OptionExcelSize[2]->click();
        d.reject(); // the window's frame
    });
    EXPECT_EQ(globals(), kReset) << "the frame counts as Cancel";

    withDialog([](EnvDialog &d) {
        d.OptionExcel[1]->click();
        d.CheckExcelMsg->click();
        d.OptionExcel[0]->click();
        d.OptionExcelSize[2]->click();
        d.OKButton->click();
    });
    // The state of the disabled box is stored too: the message setting goes from true to false
    // although closing Excel is off.
    EXPECT_FALSE(model::RunSet().Excel_CloseMsg);
    EXPECT_FALSE(model::RunSet().Excel_Close);
    EXPECT_EQ(model::RunSet().ExcelDisplayMode, 2);
}

TEST_F(EnvDialogTest, TextBoxesAcceptOnlyTheirRange) {
    struct Case {
        bool japanese;
        bool separator; // else the field width
        const char *text;
        const char *refusal; // nullptr: accepted
    };
    // The width is tested at both ends of its range, 0 and 99, just below it, and with text that
    // is no number. A blank is a valid separator, but an empty box is not.
    const Case cases[] = {
        {true, true, " ", nullptr},
        {true, true, "", "区切り文字を１文字指定してください。"},
        {false, true, "", "Input a devide character."},
        {true, false, "0", nullptr},
        {true, false, "99", nullptr},
        {true, false, "-1", "ｽﾍﾟｰｽ = 0 - 99"},
        {false, false, "", "Place = 0 - 99"},
        {false, false, "ab", "Place = 0 - 99"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(c.japanese).arg(c.text).toStdString());
        model::setJapaneseMode(c.japanese);
        responder_.clear();
        bool accepted = false;
        withDialog([&](EnvDialog &d) {
            QLineEdit *box = c.separator ? d.TextSeparator : d.TextSpace;
            box->setText(QString::fromUtf8(c.text));
            // The check is called directly, so the result does not depend on moving the keyboard
            // focus.
            accepted = c.separator ? d.TextSeparator_Validate() : d.TextSpace_Validate();
            // OK is clicked only for accepted text. After a refusal the dialog stays open and
            // withDialog rejects it, so the globals keep their values.
            if (accepted)
                d.OKButton->click();
        });
        const auto shown = responder_.messages();
        if (!c.refusal) {
            EXPECT_TRUE(accepted);
            EXPECT_TRUE(shown.empty());
            if (c.separator)
                EXPECT_EQ(model::RunSet().Text_Separator, QString::fromUtf8(c.text));
            else
                EXPECT_EQ(model::RunSet().Text_SpaceNum, QString::fromUtf8(c.text).toShort());
        } else {
            EXPECT_FALSE(accepted);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, QString::fromUtf8(c.refusal));
            EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
        }
        // An accepted case has written its value to the globals, and TearDown runs only after the
        // whole loop.
        setGlobals(kCustom);
    }
}

TEST_F(EnvDialogTest, SettersIgnoreValuesOutsideTheirRules) {
    // The setters are used on the dialog object directly, without showing it.
    EnvDialog &d = envDialog();
    d.setSpaceNum(20);
    // 100 is above the limit of 99 and is ignored, not clamped, so 20 remains. The display mode
    // likewise stays at 1 when 3 is given.
    d.setSpaceNum(100);
    d.setExcelDisplayMode(1);
    d.setExcelDisplayMode(3);
    // Longer text is cut to its first character, here the tab, and the empty string after it
    // leaves that tab in place.
    d.setSeparator(QStringLiteral("\t;"));
    d.setSeparator(QString());
    EXPECT_EQ(d.SpaceNum(), 20);
    EXPECT_EQ(d.ExcelDisplayMode(), 1);
    EXPECT_EQ(d.Separator(), "\t");
}

} // namespace
} // namespace quenlo::ui::setup
