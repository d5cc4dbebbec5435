// The MS grid page on screen: layout and dialog size by type, the control method and the
// units it allows, the locked cells of the piezo types, the editors and key rules, and OK
// storing the edited grid into the controller environment entry.
#include "ControllerDialogFixture.h"

#include "platform/forms/VbColor.h"

#include <QGroupBox>

namespace quenlo::ui::ctl::testing {
namespace {

// Background of a cell that cannot be edited, such as the travel in closed loop or in pulses and
// the speed rows of a piezo type. The tests read the lock state from this colour.
QColor inactive() {
    return platform::fromBgr(0x80000003);
}
// Background of a travel cell that is open for editing.
QColor active() {
    return platform::fromBgr(0x80000009);
}

// Gives the shared dialog fixture the object names of this page's grid, combo and text box, so
// that its cell helpers work on the MS page. The names are set in the constructor because open()
// and the helpers run later.
class MsPageTest : public ControllerDialogTest {
protected:
    MsPageTest() {
        gridName_ = QStringLiteral("FGridMS");
        comboName_ = QStringLiteral("CmbInputMS");
        textName_ = QStringLiteral("TxtInputMS");
    }
    // Picks item `index` of the open combo as the operator does with the arrow keys.
    void pick(int index) {
        ASSERT_TRUE(cellCombo()->isVisible());
        // At most one of the two loops runs. If the item is already current no key is sent, so
        // nothing is chosen and the combo stays open. The index must exist in the list, since the
        // Down key stops at the last item and the loop would not end.
        while (cellCombo()->currentIndex() < index)
            QTest::keyClick(cellCombo(), Qt::Key_Down);
        while (cellCombo()->currentIndex() > index)
            QTest::keyClick(cellCombo(), Qt::Key_Up);
    }
    QStringList comboItems() const {
        QStringList items;
        for (int i = 0; i < cellCombo()->count(); ++i)
            items << cellCombo()->itemText(i);
        return items;
    }
};

TEST_F(MsPageTest, LayoutFollowsTheTypeAndTheLanguage) {
    struct Case {
        short type;
        bool japanese;
        int cols;
        // Width added for the axes beyond what the basic layout holds, in twips. Type 10 with four
        // axes adds 3000, so its grid is 5685 + 3000 = 8685 wide.
        int extraTw;     // grid and dialog
        bool rearranged; // frames beside the grid, dialog 7860 high
    } const cases[] = {
        {13, true, 3, 0, false},    {31, false, 3, 0, false},    {14, false, 4, 0, false},
        {60, true, 4, 2600, true},  {12, false, 5, 1500, false}, {33, true, 5, 1500, false},
        {10, false, 6, 3000, true}, {61, true, 6, 3000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        open(c.type, c.japanese);
        DeviceControllerDialog &d = *dialog_;
        EXPECT_EQ(d.CurrentPage(), 5);
        ASSERT_TRUE(grid());
        EXPECT_TRUE(grid()->isVisible());
        // Two heading columns plus one per axis: six columns mean four axes, and the last heading
        // then reads axis 4.
        EXPECT_EQ(grid()->columnCount(), c.cols);
        EXPECT_EQ(grid()->rowCount(), 17);
        EXPECT_EQ(grid()->width(), twips(5685 + c.extraTw));
        // The two parts are converted to pixels separately and then added. Converting the sum
        // could differ by a pixel through rounding.
        EXPECT_EQ(d.width(), twips(5820) + twips(c.extraTw));
        EXPECT_EQ(d.height(), twips(c.rearranged ? 7860 : 8400));
        EXPECT_EQ(cell(0, c.cols - 1), c.japanese ? QStringLiteral("第%1軸").arg(c.cols - 2)
                                                  : QStringLiteral("Axis : %1").arg(c.cols - 2));
        EXPECT_EQ(cell(3, 1), c.japanese ? "制御方法" : "Open/Close");
        EXPECT_EQ(cell(4, 1), c.japanese ? "1ﾊﾟﾙｽ移動量" : "Travel per pulse");
        EXPECT_EQ(cell(6, 1), c.japanese ? "駆動速度1(SFR)" : "Speed1(SFR)");
        EXPECT_EQ(cell(16, 1), c.japanese ? "移動後の復帰" : "Return after movement");
        EXPECT_EQ(cell(1, 0), c.japanese ? "固有" : "General");
        // The merged heading cells divide the rows into groups: 1 to 5 are the general settings
        // and 10 to 16 the last group, with the speed strings in rows 6 to 9 between them.
        EXPECT_EQ(grid()->rowSpan(1, 0), 5);
        EXPECT_EQ(grid()->rowSpan(10, 0), 7);
        EXPECT_EQ(grid()->item(10, 1)->background().color(), QColor(192, 192, 255));
        if (c.rearranged) {
            EXPECT_EQ(d.FrameMSHosei->x(), twips(5800));
            EXPECT_EQ(d.FrameMSHosei->y(), d.FrameIOMode->y());
            EXPECT_EQ(d.FrameInterval->x(), twips(5800));
            // The two frames beside the grid never cover one another.
            EXPECT_FALSE(d.FrameInterval->geometry().intersects(d.FrameMSHosei->geometry()));
            EXPECT_EQ(d.OKButton->x(), d.FrameInterval->x());
            EXPECT_EQ(d.OKButton->y(), d.FrameGraphic->y() + twips(120));
            EXPECT_EQ(d.CancelButton->x(), d.OKButton->x() + twips(1335));
        } else if (c.extraTw) {
            // When the grid is wider but the frames stay below it, the button moves right by the
            // added width. The types that come here, 12 and 33, both add 1500.
            EXPECT_EQ(d.OKButton->x(), twips(3000) + twips(1500));
        }
        // The correction value belongs to the magnescale types, so its frame must stay hidden for
        // the piezo ones.
        EXPECT_EQ(d.FrameMSHosei->isVisibleTo(&d), c.type == 10 || c.type == 60 || c.type == 61);
    }
}

TEST_F(MsPageTest, LoadShowsTheControlMethodAndLocksWhatCannotBeEdited) {
    // The value is nonzero and still shows as Close in column 3, so the loader compares with true
    // itself and does not test for nonzero.
    beforeShow_ = [](DeviceControllerDialog &d) { d.setLsLev(2, 1); }; // not exactly true
    // Axis n of the entry appears in column n + 1. Axis 1 is open loop in microns, axis 2 is
    // closed by the hook above, and axis 3 is in pulses and not used.
    open(12, true, [](model::EnvControllerClass &env) {
        env.setUnit(kEnv, 1, "μｍ");
        env.setPulseRate(kEnv, 1, 0.25);
        env.setUnit(kEnv, 3, "パルス");
        env.setConnect(kEnv, 3, false);
    });
    EXPECT_EQ(cell(3, 2), "Open");
    EXPECT_EQ(cell(3, 3), "Close");
    EXPECT_EQ(cell(4, 2), "0.25");
    EXPECT_EQ(grid()->item(4, 2)->background().color(), active());
    EXPECT_EQ(grid()->item(4, 3)->background().color(), inactive()); // closed loop
    EXPECT_EQ(grid()->item(4, 4)->background().color(), inactive()); // pulses
    for (int row = 6; row <= 12; ++row)
        EXPECT_EQ(grid()->item(row, 2)->background().color(), inactive()) << row;
    // The unused third axis is marked by red text.
    EXPECT_EQ(grid()->item(16, 4)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(grid()->currentColumn(), 2);

    // A piezo controller's speeds open nothing; the travel opens for open loop in microns.
    for (int row : {6, 10, 12}) {
        // Both ways of starting an edit are tried, a click and a typed digit, because a lock that
        // stopped only one of them would still let the value change.
        clickCell(row, 2);
        keyOnCell(row, 2, '5');
        EXPECT_FALSE(cellText()->isVisible()) << row;
        EXPECT_FALSE(cellCombo()->isVisible()) << row;
    }
    clickCell(4, 3);
    EXPECT_FALSE(cellText()->isVisible());
    // The key that opens the editor is also its first character. Of the keys that follow, 5 is
    // taken while x and the minus are dropped, so the cell ends as ".5", kept as typed without a
    // leading zero.
    keyOnCell(4, 2, '.');
    ASSERT_TRUE(cellText()->isVisible());
    EXPECT_EQ(cellText()->text(), ".");
    QTest::keyClicks(cellText(), "5x-");
    QTest::keyClick(cellText(), Qt::Key_Return);
    EXPECT_EQ(cell(4, 2), ".5");
}

// On types 12 and 14 choosing Close in one column changes the loop, the unit and the travel lock
// of all columns. On 33 and 10 the other axes keep theirs.
TEST_F(MsPageTest, CloseSetsEveryAxisOfAVellEAndOnlyTheCurrentOneElsewhere) {
    struct Case {
        short type;
        bool japanese;
        bool allAxes;
        const char *closedUnit;
    } const cases[] = {
        {12, true, true, "μｍ"},
        {14, false, true, "Micron"},
        {33, false, false, "nm"},
        {10, true, false, "μｍ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        open(c.type, c.japanese, [](model::EnvControllerClass &env) {
            // Close writes microns or nm, never this unit, so a column that still reads Degree was
            // not touched.
            for (int a = 1; a <= 4; ++a)
                env.setUnit(kEnv, a, "Degree");
        });
        clickCell(3, 2);
        EXPECT_EQ(comboItems(), QStringList({"Open", "Close"}));
        EXPECT_EQ(cellCombo()->currentIndex(), 0);
        // One Down key both selects Close and commits it, after which the combo is gone.
        pick(1);
        EXPECT_FALSE(cellCombo()->isVisible());
        for (int col = 2; col < grid()->columnCount(); ++col) {
            const bool changed = c.allAxes || col == 2;
            EXPECT_EQ(cell(3, col), changed ? "Close" : "Open") << col;
            EXPECT_EQ(cell(5, col), changed ? QString::fromUtf8(c.closedUnit) : "Degree") << col;
            EXPECT_EQ(grid()->item(4, col)->background().color(), changed ? inactive() : active())
                << col;
        }
        // Closed loop: one unit to offer, and the travel stays shut.
        clickCell(5, 2);
        // The list is rebuilt from the loop state of the axis: one unit in closed loop, three in
        // open loop.
        EXPECT_EQ(comboItems(), QStringList({QString::fromUtf8(c.closedUnit)}));
        clickCell(4, 2);
        EXPECT_FALSE(cellText()->isVisible());
        EXPECT_FALSE(cellCombo()->isVisible());

        // Back to open loop: the unit list of the family, on the unit the close wrote.
        clickCell(3, 2);
        pick(0);
        clickCell(5, 2);
        const bool quor = c.type == 33;
        EXPECT_EQ(comboItems().size(), 3);
        EXPECT_EQ(comboItems()[1],
                  quor ? QStringLiteral("nm") : (c.japanese ? QStringLiteral("μｍ") : "Micron"));
        EXPECT_EQ(cellCombo()->currentIndex(), 1);
        // Pulses lock the travel again although the loop is open, so the lock depends on the loop
        // and the unit together.
        pick(0);
        EXPECT_EQ(cell(5, 2), c.japanese ? "パルス" : "Pulse");
        EXPECT_EQ(grid()->item(4, 2)->background().color(), inactive());
        // A unit the display mode does not show selects nothing and stays as it was.
        if (c.japanese && !c.allAxes) {
            // Type 10 alone gets here. Its second axis was not closed and still holds the English
            // Degree, which the Japanese list does not offer.
            clickCell(5, 3);
            EXPECT_EQ(cellCombo()->currentIndex(), -1);
            EXPECT_EQ(cell(5, 3), "Degree");
        }
    }
}

// The two axes differ in their unit so that the same row can be tried under both key rules. Pitch
// takes a minus in either unit and a point only in microns; distance never takes a minus.
TEST_F(MsPageTest, EditorsAndKeyRulesFollowTheRowAndTheUnit) {
    open(10, false, [](model::EnvControllerClass &env) {
        env.setUnit(kEnv, 1, "Pulse");
        env.setUnit(kEnv, 2, "Micron");
    });
    // The filters judge single keys and not the number they form: "-1.5-" in pulses loses its
    // point but keeps both minus signs and ends as "-15-". Whether the text is a valid number is
    // left to the check at OK.
    struct Case {
        int row;
        int col;
        const char *keys; // the first starts the edit
        const char *expected;
    } const cases[] = {
        {6, 2, "s50f100r10", "S50F100R10"}, // any first key, upper-cased on leaving
        {2, 2, "-Axis", "-Axis"},
        {10, 2, "a12.5", "125"},
        {13, 2, "-1.5-", "-15-"}, // pulses: no point
        {13, 3, ".5-", ".5-"},    // microns: point and minus
        {14, 2, "-2.5", "25"},    // pulses: digits only
        {14, 3, "-2.5", "2.5"},   // microns: no minus
        {15, 2, "x3", "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        const QString keys = QString::fromUtf8(c.keys);
        // A refused first key still opens the editor, only empty: "a12.5" loses its a and its
        // point and leaves 125.
        keyOnCell(c.row, c.col, keys.at(0).toLatin1());
        ASSERT_TRUE(cellText()->isVisible());
        QTest::keyClicks(cellText(), keys.mid(1));
        QTest::keyClick(cellText(), Qt::Key_Return);
        EXPECT_EQ(cell(c.row, c.col), QString::fromUtf8(c.expected));
    }
}

TEST_F(MsPageTest, OkStoresTheEditedGridIntoTheEntry) {
    open(10, false, {}, false, 0);
    editCell(2, 2, "Stage A");
    // The unit comes before the travel because the travel cell is locked while the unit is pulses.
    clickCell(5, 2);
    pick(1); // Micron
    editCell(4, 2, "0.5");
    // The travel of 0.5 has one decimal, so a pitch of 2.5 is fine enough, and it stays below the
    // distance of 25. Both have to hold for OK to go through.
    editCell(13, 2, "2.5");
    editCell(14, 2, "25");
    keyOnCell(7, 3, 's');
    QTest::keyClicks(cellText(), "100f2000r20");
    QTest::keyClick(cellText(), Qt::Key_Return);
    clickCell(3, 4);
    pick(1); // Close: the unit becomes microns
    clickCell(16, 2);
    pick(1);
    // The return setting of axis 1 has just been changed, and axes that move together must agree
    // on it. The second choice keeps that rule from refusing OK.
    dialog_->CmbHokan->setCurrentIndex(1);
    dialog_->TxtMSHosei->setText("2.5");
    pressOK();
    EXPECT_TRUE(responder_.messages().empty());
    ASSERT_TRUE(dialog_->Answer());
    // The entry is written by this separate call, made once Answer() reports that the dialog was
    // accepted.
    StoreControllerDialog(*dialog_, kEnv);
    model::EnvControllerClass &env = model::EnvController();
    EXPECT_EQ(env.AxisName(kEnv, 1), "Stage A");
    EXPECT_EQ(env.unit(kEnv, 1), "Micron");
    EXPECT_EQ(env.PulseRate(kEnv, 1), 0.5);
    EXPECT_EQ(env.Pitch(kEnv, 1), 2.5);
    EXPECT_EQ(env.Dist(kEnv, 1), 25);
    // Derived from the grid and not typed in: distance over pitch, 25 / 2.5 = 10.
    EXPECT_EQ(env.ExePoint(kEnv, 1), 10);
    EXPECT_FALSE(env.SetPos(kEnv, 1));
    EXPECT_EQ(env.Speed2(kEnv, 2), "S100F2000R20");
    EXPECT_FALSE(env.LsLev(kEnv, 3));
    EXPECT_EQ(env.unit(kEnv, 3), "Micron");
    EXPECT_TRUE(env.LsLev(kEnv, 1));
    EXPECT_EQ(env.Hosei(kEnv), 2.5);
    EXPECT_EQ(env.ControllerType(kEnv), 10);
}

TEST_F(MsPageTest, QuorOkIgnoresItsSpeedsAndARefusalReopensTheCell) {
    // Axis 2 is given a travel of 0.5, which allows one decimal, and a pitch of 0.25, which has
    // two. That makes the pitch the fault to be found, while the junk speed of axis 1 must pass
    // unnoticed.
    open(32, true, [](model::EnvControllerClass &env) {
        env.setSpeed1(kEnv, 1, "junk"); // the controller's own: never judged
        env.setUnit(kEnv, 2, "nm");
        env.setPulseRate(kEnv, 2, 0.5);
        env.setPitch(kEnv, 2, 0.25);
        env.setDist(kEnv, 2, 10);
    });
    pressOK();
    // Stops the test if there is no message, since the next lines index into the list.
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text, "移動ﾋﾟｯﾁ：小数部は1桁まで");
    EXPECT_EQ(responder_.messages()[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_FALSE(dialog_->Answer());
    EXPECT_EQ(grid()->currentRow(), 13);
    EXPECT_EQ(grid()->currentColumn(), 3);
    ASSERT_TRUE(cellText()->isVisible());
    // The refused text is selected, so typing replaces it without clearing the cell first.
    EXPECT_EQ(cellText()->selectedText(), "0.25");
    typeAndEnter("0.5");
    // Drops the first refusal so that the emptiness test below speaks for the second OK alone.
    responder_.clear();
    pressOK();
    EXPECT_TRUE(responder_.messages().empty());
    ASSERT_TRUE(dialog_->Answer());
    StoreControllerDialog(*dialog_, kEnv);
    model::EnvControllerClass &env = model::EnvController();
    EXPECT_EQ(env.Pitch(kEnv, 2), 0.5);
    EXPECT_EQ(env.Speed1(kEnv, 1), "junk");
    // Distance over the corrected pitch: 10 / 0.5 = 20.
    EXPECT_EQ(env.ExePoint(kEnv, 2), 20);
    EXPECT_EQ(env.Hosei(kEnv), 100); // no correction value on a piezo controller
}

} // namespace
} // namespace quenlo::ui::ctl::testing
