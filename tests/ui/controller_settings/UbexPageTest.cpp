// The Ubex grid page on screen: layout by axis count, one speed set for the controller in the
// shared rows, their merged cells, the colours of unused axes, the editors and key rules, and
// OK storing the grid into the controller environment entry for one and two groups.
#include "ControllerDialogFixture.h"

#include "platform/forms/VbColor.h"

namespace quenlo::ui::ctl::testing {
namespace {

class UbexPageTest : public ControllerDialogTest {
protected:
    UbexPageTest() {
        gridName_ = QStringLiteral("FGridUbex");
        comboName_ = QStringLiteral("CmbInputUbex");
        textName_ = QStringLiteral("TxtInputUbex");
    }
    void pick(int index) {
        ASSERT_TRUE(cellCombo()->isVisible());
        while (cellCombo()->currentIndex() < index)
            QTest::keyClick(cellCombo(), Qt::Key_Down);
        while (cellCombo()->currentIndex() > index)
            QTest::keyClick(cellCombo(), Qt::Key_Up);
    }
    QColor textColour(int row, int col) const {
        return grid()->item(row, col)->foreground().style() == Qt::NoBrush
                   ? QColor()
                   : grid()->item(row, col)->foreground().color();
    }
};

const QColor kRed(255, 0, 0);

TEST_F(UbexPageTest, LayoutFollowsTheAxisCountAndTheLanguage) {
    struct Case {
        short type;
        bool japanese;
        int cols;
    } const cases[] = {{50, true, 4}, {51, false, 4}, {52, false, 6}, {53, true, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        open(c.type, c.japanese);
        DeviceControllerDialog &d = *dialog_;
        EXPECT_EQ(d.CurrentPage(), 8);
        ASSERT_TRUE(grid());
        EXPECT_TRUE(grid()->isVisible());
        EXPECT_EQ(grid()->rowCount(), 14);
        EXPECT_EQ(grid()->columnCount(), c.cols);
        const bool wide = c.cols == 6;
        EXPECT_EQ(grid()->width(), twips(wide ? 5685 + 2750 : 5685));
        EXPECT_EQ(d.height(), twips(wide ? 7860 : 8400));
        // No header names a group: the axes show as 1 to 4.
        EXPECT_EQ(cell(0, c.cols - 1), c.japanese ? QStringLiteral("第%1軸").arg(c.cols - 2)
                                                  : QStringLiteral("Axis : %1").arg(c.cols - 2));
        EXPECT_EQ(cell(3, 1), c.japanese ? "1ﾊﾟﾙｽ移動量" : "Travel per pulse");
        EXPECT_EQ(cell(5, 1), c.japanese ? "駆動速度1" : "Speed1(SFR)");
        EXPECT_EQ(cell(9, 1), c.japanese ? "速度" : "Speed");
        EXPECT_EQ(cell(13, 1), c.japanese ? "移動後の復帰" : "Return after movement");
        EXPECT_EQ(grid()->rowSpan(1, 0), 4);
        EXPECT_EQ(grid()->rowSpan(9, 0), 5);
        EXPECT_EQ(grid()->item(9, 1)->background().color(), QColor(192, 192, 255));
        EXPECT_EQ(grid()->item(3, 2)->background().color(), platform::fromBgr(0x80000003));
    }
}

TEST_F(UbexPageTest, LoadSharesAxisOnesSpeedsAndMergesEqualCells) {
    open(52, false, [](model::EnvControllerClass &env) {
        env.setSpeed2(kEnv, 3, "7");
        env.setRange(kEnv, 3, 1);
        env.setMinSpeed(kEnv, 2, 4);
        env.setPulseRate(kEnv, 4, 0.5);
        env.setUnit(kEnv, 4, "Micron");
    });
    const QString speed2 = model::EnvController().Speed2(kEnv, 1);
    for (int col = 2; col <= 5; ++col)
        EXPECT_EQ(cell(6, col), speed2) << col;
    EXPECT_EQ(dialog_->Speed(3, 2), speed2);
    EXPECT_EQ(dialog_->Range(3), dialog_->Range(1));
    EXPECT_EQ(grid()->columnSpan(6, 2), 4);
    // Row 9 keeps each axis's own speed: unequal neighbours stay apart.
    EXPECT_EQ(cell(9, 3), "4");
    EXPECT_EQ(grid()->columnSpan(9, 2), 1);
    EXPECT_EQ(grid()->columnSpan(9, 3), 1);
    EXPECT_EQ(grid()->columnSpan(9, 4), 2);
    EXPECT_EQ(grid()->columnSpan(3, 2), 3);
    EXPECT_EQ(cell(3, 5), "0.5");
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(grid()->currentColumn(), 2);
}

// The unit row merges like the other rows 3-9, and a unit chosen for one axis splits the merged
// cell again, so no axis's unit is ever hidden under its neighbour's.
TEST_F(UbexPageTest, TheUnitRowMergesEqualUnitsAndKeepsDifferingOnesApart) {
    open(52, false, [](model::EnvControllerClass &env) {
        env.setUnit(kEnv, 1, "Micron");
        env.setUnit(kEnv, 2, "Micron");
        env.setUnit(kEnv, 3, "Pulse");
        env.setUnit(kEnv, 4, "Micron");
    });
    // The span each column's cell belongs to: the cells a merged one covers report it too.
    const auto spans = [&] {
        QList<int> s;
        for (int col = 2; col <= 5; ++col)
            s << grid()->columnSpan(4, col);
        return s;
    };
    struct Step {
        const char *what;
        int pulseCol; // the column whose unit cell is set to "Pulse"; 0: only look
        QStringList units;
        QList<int> spans;
    } const steps[] = {
        {"loaded: axes 1 and 2 agree", 0, {"Micron", "Micron", "Pulse", "Micron"}, {2, 2, 1, 1}},
        {"the merged cell changes axis 1 only",
         3,
         {"Pulse", "Micron", "Pulse", "Micron"},
         {1, 1, 1, 1}},
        {"axis 2 joins axes 1 and 3", 3, {"Pulse", "Pulse", "Pulse", "Micron"}, {3, 3, 3, 1}},
        {"axis 4 beside a merged cell joins too",
         5,
         {"Pulse", "Pulse", "Pulse", "Pulse"},
         {4, 4, 4, 4}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.pulseCol) {
            clickCell(4, step.pulseCol);
            pick(0);
        }
        for (int col = 2; col <= 5; ++col)
            EXPECT_EQ(cell(4, col), step.units[col - 2]) << col;
        EXPECT_EQ(spans(), step.spans);
    }
}

TEST_F(UbexPageTest, SharedRowsTakeOneValueForEveryAxis) {
    open(52, false, [](model::EnvControllerClass &env) { env.setConnect(kEnv, 4, false); });
    keyOnCell(6, 3, '1');
    ASSERT_TRUE(cellText()->isVisible());
    QTest::keyClicks(cellText(), "2.x");
    QTest::keyClick(cellText(), Qt::Key_Return);
    for (int col = 2; col <= 5; ++col)
        EXPECT_EQ(cell(6, col), "12") << col; // the unused axis's column too
    EXPECT_EQ(grid()->columnSpan(6, 2), 4);

    // An emptied shared cell leaves one blank everywhere; any other row only its cell.
    editCell(9, 2, "");
    for (int col = 2; col <= 5; ++col)
        EXPECT_EQ(cell(9, col), " ") << col;
    editCell(2, 3, "");
    EXPECT_EQ(cell(2, 3), "");
    EXPECT_EQ(cell(2, 2), model::EnvController().AxisName(kEnv, 1));

    // Key rules: "-" in the pitch only, "." nowhere; the travel opens nothing.
    struct Case {
        int row;
        const char *keys;
        const char *expected;
    } const cases[] = {{10, "-1.5-", "-15-"}, {11, "-2.5", "25"}, {12, ".3", "3"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        keyOnCell(c.row, 2, c.keys[0]);
        ASSERT_TRUE(cellText()->isVisible());
        QTest::keyClicks(cellText(), QString::fromLatin1(c.keys + 1));
        QTest::keyClick(cellText(), Qt::Key_Return);
        EXPECT_EQ(cell(c.row, 2), c.expected);
    }
    const QString travel = cell(3, 2);
    clickCell(3, 2);
    keyOnCell(3, 2, '5');
    EXPECT_FALSE(cellText()->isVisible());
    EXPECT_FALSE(cellCombo()->isVisible());
    EXPECT_EQ(cell(3, 2), travel);
}

TEST_F(UbexPageTest, TheSharedRowsTurnRedOnlyWithNoAxisUsed) {
    open(50, true, [](model::EnvControllerClass &env) { env.setUnit(kEnv, 2, "Pulse"); });
    clickCell(1, 2);
    pick(1);
    EXPECT_EQ(textColour(2, 2), kRed);
    EXPECT_EQ(textColour(5, 2), QColor()); // axis 2 is still used
    clickCell(1, 3);
    pick(1);
    for (int col = 2; col <= 3; ++col)
        for (int row = 3; row <= 9; ++row)
            EXPECT_EQ(textColour(row, col), kRed) << row << "," << col;
    clickCell(1, 3);
    pick(0);
    for (int row = 3; row <= 9; ++row)
        EXPECT_EQ(textColour(row, 2), QColor()) << row;
    EXPECT_EQ(textColour(2, 2), kRed); // the unused axis's own rows stay red
    EXPECT_EQ(textColour(10, 2), kRed);

    // The unit combo: the display mode's texts, nothing chosen for another language's.
    clickCell(4, 3);
    EXPECT_EQ(cellCombo()->count(), 2);
    EXPECT_EQ(cellCombo()->itemText(1), "μｍ");
    EXPECT_EQ(cellCombo()->currentIndex(), -1); // the entry holds "Pulse"
    pick(1);
    EXPECT_EQ(cell(4, 3), "μｍ");
}

TEST_F(UbexPageTest, OkStoresTwoGroupsAndAxisOnesSpeedsReachEveryAxis) {
    open(53, false, [](model::EnvControllerClass &env) {
        env.setRange(kEnv, 3, 1);
        env.setSpeed2(kEnv, 3, "9");
    });
    const model::EnvControllerClass &env = model::EnvController();
    const QString speed2 = env.Speed2(kEnv, 1);
    editCell(5, 4, "20");
    editCell(9, 2, "15");
    editCell(10, 5, "-500");
    editCell(12, 3, "4");
    editCell(12, 5, "2");
    clickCell(13, 4);
    pick(1);
    dialog_->CmbHokan->setCurrentIndex(1);
    pressOK();
    EXPECT_TRUE(responder_.messages().empty());
    ASSERT_TRUE(dialog_->Answer());
    StoreControllerDialog(*dialog_, kEnv);
    for (int a = 1; a <= 4; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(env.Speed1(kEnv, a), "20");
        EXPECT_EQ(env.Speed2(kEnv, a), speed2);
        EXPECT_EQ(env.Range(kEnv, a), env.Range(kEnv, 1));
        EXPECT_EQ(env.MinSpeed(kEnv, a), 15);
        EXPECT_EQ(env.MaxSpeed(kEnv, a), 15);
        EXPECT_EQ(env.RateSpeed(kEnv, a), 15);
    }
    EXPECT_EQ(env.Pitch(kEnv, 4), -500);
    EXPECT_EQ(env.Turn(kEnv, 2), 4);
    EXPECT_EQ(env.Turn(kEnv, 4), 2);
    EXPECT_FALSE(env.SetPos(kEnv, 3));
    EXPECT_TRUE(env.SetPos(kEnv, 1));
    EXPECT_EQ(env.ControllerType(kEnv), 53);
}

TEST_F(UbexPageTest, OneGroupKeepsItsHiddenAxesOnAxisOnesSpeedsAndRefusesABlankSpeed) {
    open(50, false, [](model::EnvControllerClass &env) {
        env.setSpeed4(kEnv, 4, "3");
        env.setRange(kEnv, 4, 1);
    });
    const model::EnvControllerClass &env = model::EnvController();
    const QString speed4 = env.Speed4(kEnv, 1);
    // A click on the covered half of a merged speed cell edits the merged cell.
    clickCell(8, 3);
    ASSERT_TRUE(cellText()->isVisible());
    EXPECT_EQ(grid()->currentColumn(), 2);
    EXPECT_GT(cellText()->geometry().width(), grid()->columnWidth(2));
    QTest::keyClick(cellText(), Qt::Key_Return);
    editCell(8, 3, "");
    pressOK();
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text,
              "Speed specification character sequence error. (0->31)");
    EXPECT_EQ(responder_.messages()[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_FALSE(dialog_->Answer());
    EXPECT_EQ(grid()->currentRow(), 8);
    EXPECT_EQ(grid()->currentColumn(), 2); // the first used axis
    ASSERT_TRUE(cellText()->isVisible());
    typeAndEnter("31");
    responder_.clear();
    pressOK();
    EXPECT_TRUE(responder_.messages().empty());
    ASSERT_TRUE(dialog_->Answer());
    StoreControllerDialog(*dialog_, kEnv);
    EXPECT_EQ(env.Speed4(kEnv, 2), "31");
    EXPECT_EQ(env.Speed4(kEnv, 4), speed4); // no column: axis 1's as it was at load
    EXPECT_EQ(env.Range(kEnv, 4), env.Range(kEnv, 1));
}

} // namespace
} // namespace quenlo::ui::ctl::testing
