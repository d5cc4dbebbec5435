// The graphic-screen settings dialog offscreen: loading the properties into its controls,
// the cross-check on OK with its messages, the field checks, colours and the values OK
// hands back.
#include "ui/controller_settings/GraphicAxisCtlSettingsForm.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quenlo::ui::ctl {
namespace {

// Controller axes 1, 2 and 4 in use; X on axis 1, Y on axis 4, Z none.
void fill(GraphicAxisCtlSettingsForm &form) {
    const short axes[] = {1, 4, 0};
    for (int i = 0; i < 3; ++i) {
        form.setAxis(i, axes[i]);
        form.setArea(i, 10000);
        // Only Y gets false, which its first direction list shows as "-"; X and Z get true.
        form.setDir(i, i != 1);
    }
    form.Grid = true;
    // 1000 is exactly a tenth of the 10000 ranges, the smallest interval the cross-check takes, so
    // 999.9 is already refused.
    form.GridInterval = 1000;
    form.MemoryNum = 10;
    form.GridColor = 0xFF0000;
    form.AreaBackColor = 0xFFFFFF;
    // Axis 3 stays unconnected, so each axis list holds "None" and three names. List index and
    // axis number therefore part after 2: index 3 is axis 4.
    for (int j : {1, 2, 4}) {
        form.setConnect(j, true);
        form.setAxisName(j, QStringLiteral("Axis%1").arg(j));
        form.setUnit(j, QStringLiteral("um%1").arg(j));
    }
    // Fills the controls from the properties, so it must come after the setters above.
    form.Form_Load();
}

TEST(GraphicSettingsForm, LoadShowsThePropertiesAndOkHandsThemBack) {
    model::setJapaneseMode(false);
    platform::ScriptedResponder responder;
    GraphicAxisCtlSettingsForm form;
    fill(form);
    EXPECT_EQ(form.CmbAxis[0]->count(), 4);
    EXPECT_EQ(form.CmbAxis[1]->currentText(), QStringLiteral("Axis4"));
    EXPECT_EQ(form.LblUnit[1]->text(), QStringLiteral("um4"));
    EXPECT_EQ(form.LblUnit[2]->text(), QString());
    EXPECT_EQ(form.CmbDirY[0]->currentText(), QStringLiteral("-"));
    EXPECT_TRUE(form.TxtGrid->isEnabled());

    form.CmbAxis[2]->setCurrentIndex(2);
    EXPECT_EQ(form.LblUnit[2]->text(), QStringLiteral("um2"));
    form.TxtArea[2]->setText(QStringLiteral("5000"));
    form.TxtGrid->setText(QStringLiteral("500"));
    form.TxtMemoryNum->setText(QStringLiteral("20.5"));
    // The answer has to be queued before the click, because the click is what asks for a colour.
    // Red lands in the low byte of the property, so 0x11, 0x22, 0x33 comes back as 0x332211.
    responder.queueColor(QColor(0x11, 0x22, 0x33));
    form.CmdGridJikuColor->click();
    // Switching the grid off also selects the first snap option and disables the interval box, yet
    // the 500 typed before is still handed back.
    form.OptGrid[0]->setChecked(true);
    EXPECT_TRUE(form.OptSnap[0]->isChecked());
    EXPECT_FALSE(form.TxtGrid->isEnabled());
    form.CmdOK_Click();

    EXPECT_TRUE(form.Answer());
    EXPECT_TRUE(responder.messages().empty());
    EXPECT_EQ(form.Axis(0), 1);
    EXPECT_EQ(form.Axis(1), 4);
    EXPECT_EQ(form.Axis(2), 2);
    EXPECT_EQ(form.Area(2), 5000);
    EXPECT_FALSE(form.Dir(1));
    EXPECT_FALSE(form.Grid);
    EXPECT_EQ(form.GridInterval, 500);
    EXPECT_EQ(form.MemoryNum, 20);
    EXPECT_EQ(form.GridJikuColor, 0x332211u);
    EXPECT_THROW(form.Axis(3), model::RuntimeError);
    EXPECT_THROW(form.setConnect(0, true), model::RuntimeError);
}

TEST(GraphicSettingsForm, CrossCheckRefusesWithItsMessage) {
    model::setJapaneseMode(false);
    struct Case {
        const char *what;
        std::function<void(GraphicAxisCtlSettingsForm &)> change;
        const char *message;
    };
    // Each case makes one change to the filled form. Index 1 puts Y on X's axis 1, and index 3
    // puts Z on Y's axis 4. Z's directions are checked although Z has no axis. The interval must
    // lie between a tenth of the smallest range and that range: a range of 800 allows 80 to 800,
    // so 1000 is refused.
    const Case cases[] = {
        {"X and Y on one axis", [](auto &f) { f.CmbAxis[1]->setCurrentIndex(1); }, "Axis error."},
        {"Y and Z on one axis", [](auto &f) { f.CmbAxis[2]->setCurrentIndex(3); }, "Axis error."},
        {"X ends alike", [](auto &f) { f.CmbDirX[1]->setCurrentIndex(0); },
         "X-Axis direction error."},
        {"Z ends alike", [](auto &f) { f.CmbDirZ[0]->setCurrentIndex(1); },
         "Z-Axis direction error."},
        {"interval above the smallest range",
         [](auto &f) { f.TxtArea[1]->setText(QStringLiteral("800")); },
         "Grid Interval error. (80->800)"},
        {"interval below a tenth", [](auto &f) { f.TxtGrid->setText(QStringLiteral("999.9")); },
         "Grid Interval error. (1000->10000)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        platform::ScriptedResponder responder;
        GraphicAxisCtlSettingsForm form;
        fill(form);
        c.change(form);
        form.CmdOK_Click();
        EXPECT_FALSE(form.Answer());
        ASSERT_EQ(responder.messages().size(), 1u);
        EXPECT_EQ(responder.messages()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(responder.messages()[0].icon, platform::MsgIcon::Critical);
        // A refused OK leaves the properties alone: Y is still on axis 4 even in the case that
        // moved its list to axis 1.
        EXPECT_EQ(form.Axis(1), 4);
    }
    // Any number of lists may stand at "None".
    platform::ScriptedResponder responder;
    GraphicAxisCtlSettingsForm form;
    fill(form);
    form.CmbAxis[0]->setCurrentIndex(0);
    form.CmbAxis[1]->setCurrentIndex(0);
    // All three lists now stand at index 0, so equal choices clash only when they name a real
    // axis.
    EXPECT_TRUE(form.Check_Input());
}

TEST(GraphicSettingsForm, FieldChecksKeepTheFocusOnABadValue) {
    model::setJapaneseMode(false);
    struct Case {
        const char *what;
        int box; // 0-2 range, 3 interval, 4 slot count
        const char *text;
        bool accepted;
    };
    // These are the limits of a single box, apart from the cross-check on OK. A range must be
    // above 0 and below 100000000. An interval of 0 passes here although the cross-check wants at
    // least a tenth of the smallest range.
    const Case cases[] = {
        {"range 0", 0, "0", false},
        {"range at the top", 1, "100000000", false},
        {"range fine", 2, "99999999", true},
        {"range not a number", 0, "abc", false},
        {"interval negative", 3, "-1", false},
        {"interval 0", 3, "0", true},
        {"slots 9", 4, "9", false},
        {"slots 1000", 4, "1000", true},
        {"slots 1001", 4, "1001", false},
        {"slots fraction", 4, "10.5", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        platform::ScriptedResponder responder;
        GraphicAxisCtlSettingsForm form;
        fill(form);
        form.show();
        // The check runs when the focus leaves the box, which needs an active window.
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QLineEdit *box = c.box < 3    ? form.TxtArea[c.box]
                         : c.box == 3 ? form.TxtGrid
                                      : form.TxtMemoryNum;
        // The box needs the focus first, since only leaving it for the Cancel button below starts
        // the check; setting the text alone does not.
        box->setFocus();
        box->setText(QString::fromLatin1(c.text));
        form.CmdCancel->setFocus();
        EXPECT_EQ(responder.messages().empty(), c.accepted);
        // A refused value must also bring the focus back from the Cancel button to its box.
        if (!c.accepted)
            EXPECT_EQ(QApplication::focusWidget(), box);
        form.hide();
    }
}

} // namespace
} // namespace quenlo::ui::ctl
