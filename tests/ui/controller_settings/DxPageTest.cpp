// The DX grid page on screen: layout by type and language, the loaded cells and colours, the
// editors each row opens, the first-key rule, the key filter, the commit and the combos.
#include "ControllerDialogFixture.h"

#include "platform/forms/VbColor.h"

namespace quenlo::ui::ctl::testing {
namespace {

QColor inactive() {
    return platform::fromBgr(0x80000003);
}
QColor active() {
    return platform::fromBgr(0x80000009);
}

TEST_F(ControllerDialogTest, LayoutFollowsTheTypeAndTheLanguage) {
    struct Case {
        short type;
        bool japanese;
        int cols;
        const char *header1;
        const char *row3;
        const char *row15;
    } const cases[] = {
        {6, true, 4, "第1軸", "1ﾊﾟﾙｽ移動量", "移動後の復帰"},
        {9, false, 6, "Axis : 1", "Travel per pulse", "Return after movement"},
        {15, false, 3, "Axis : 1", "Travel per pulse", "Return after movement"},
        {62, true, 4, "第1軸", "最小分解能(μｍ)", "移動後の復帰"},
        {67, false, 6, "Axis : 1", "Min resolution(um)", "Return after movement"},
    };
    for (const Case &c : cases) {
        open(c.type, c.japanese);
        SCOPED_TRACE(c.type);
        EXPECT_EQ(dialog_->CurrentPage(), c.type == 15 ? 7 : 4);
        ASSERT_TRUE(grid());
        EXPECT_TRUE(grid()->isVisible());
        EXPECT_EQ(grid()->columnCount(), c.cols);
        EXPECT_EQ(grid()->rowCount(), 16);
        EXPECT_EQ(cell(0, 2), QString::fromUtf8(c.header1));
        EXPECT_EQ(cell(3, 1), QString::fromUtf8(c.row3));
        EXPECT_EQ(cell(15, 1), QString::fromUtf8(c.row15));
        EXPECT_EQ(cell(0, 0), c.japanese ? "ﾊﾟﾗﾒｰﾀ" : "Parameter");
        EXPECT_EQ(cell(9, 0), c.japanese ? "計測用" : "Measure");
        EXPECT_EQ(grid()->rowSpan(9, 0), 7); // the group name shows once over its rows
        EXPECT_EQ(grid()->item(5, 1)->background().color(), QColor(192, 255, 192));
        // Four axes widen the dialog and shorten it to 7860 twips.
        const bool wide = c.cols == 6;
        EXPECT_EQ(dialog_->height(), twips(wide ? 7860 : 8400));
        EXPECT_EQ(grid()->width(), twips(wide ? 5685 + 2750 : 5685));
    }
}

TEST_F(ControllerDialogTest, LoadShowsTheValuesAndGreysWhatCannotBeEdited) {
    // A flag shows "use" only when it is exactly true.
    beforeShow_ = [](DeviceControllerDialog &d) { d.setConnect(1, 1); };
    open(7, true, [](model::EnvControllerClass &env) {
        env.setPulseRate(kEnv, 2, 0.5);
        env.setUnit(kEnv, 2, "μｍ");
        env.setPitch(kEnv, 2, -2.5);
        env.setConnect(kEnv, 1, true);
        env.setConnect(kEnv, 2, false);
        env.setSetPos(kEnv, 2, false);
    });
    EXPECT_EQ(cell(1, 2), "使用しない");
    EXPECT_EQ(cell(1, 3), "使用しない");
    EXPECT_EQ(cell(3, 3), "0.5");
    EXPECT_EQ(cell(4, 2), "パルス");
    EXPECT_EQ(cell(12, 3), "-2.5");
    EXPECT_EQ(cell(15, 2), "する");
    EXPECT_EQ(cell(15, 3), "しない");
    EXPECT_EQ(cell(5, 2), "S50F100R10");
    EXPECT_EQ(grid()->item(3, 2)->background().color(), inactive()); // pulse unit
    EXPECT_EQ(grid()->item(3, 3)->background().color(), active());
    for (int row = 1; row <= 15; ++row)
        EXPECT_EQ(grid()->item(row, 3)->foreground().color(), QColor(255, 0, 0)) << row;
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(grid()->currentColumn(), 2);

    beforeShow_ = {};
    open(65, false);
    for (int c = 2; c < 6; ++c) {
        EXPECT_EQ(grid()->item(3, c)->background().color(), inactive());
        EXPECT_EQ(grid()->item(9, c)->background().color(), inactive());
    }
    EXPECT_EQ(cell(4, 2), "mm");
    EXPECT_EQ(cell(3, 3), "0.01");
}

TEST_F(ControllerDialogTest, TheFirstKeyStartsTheEditOfItsRow) {
    open(6, false, [](model::EnvControllerClass &env) {
        env.setUnit(kEnv, 2, "Micron");
        env.setUnit(kEnv, 1, "mm"); // neither pulse nor length for the editors
    });
    struct Case {
        int row;
        int col;
        char key;
        bool opens;
        const char *text;
        int cursor;
    } const cases[] = {
        {10, 2, '7', true, "7", 1}, {10, 2, 'a', true, "", 0},  {14, 2, '-', true, "", 0},
        {9, 3, 'x', true, "", 0},   {2, 2, 'q', true, "q", 1},  {6, 2, 's', true, "s", 1},
        {12, 3, '-', true, "-", 1}, {12, 3, '.', true, ".", 1}, {13, 3, '.', true, ".", 1},
        {12, 2, '.', true, "", 0},  {13, 2, '-', true, "", 0},  {12, 2, '-', true, "-", 1},
        {3, 3, '5', true, "5", 1},  {3, 3, 'x', true, "", 0},   {3, 2, '5', false, "", 0},
    };
    for (const Case &c : cases) {
        keyOnCell(c.row, c.col, c.key);
        SCOPED_TRACE(
            QString("row %1 col %2 key %3").arg(c.row).arg(c.col).arg(c.key).toStdString());
        EXPECT_EQ(cellText()->isVisible(), c.opens);
        if (c.opens) {
            EXPECT_EQ(cellText()->text(), c.text);
            EXPECT_EQ(cellText()->cursorPosition(), c.cursor);
            EXPECT_EQ(QApplication::focusWidget(), cellText());
            QTest::keyClick(cellText(), Qt::Key_Return);
            EXPECT_FALSE(cellText()->isVisible());
        }
    }
}

TEST_F(ControllerDialogTest, EnterSelectsTheWholeTextAndASecondEnterWritesItBack) {
    open(6, false);
    enterOnCell(10, 2);
    ASSERT_TRUE(cellText()->isVisible());
    EXPECT_EQ(cellText()->text(), "10000");
    EXPECT_EQ(cellText()->selectedText(), "10000");
    typeAndEnter("123");
    EXPECT_EQ(cell(10, 2), "123");
    EXPECT_FALSE(cellText()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), grid());
    // Speed strings are upper-cased when written back, other rows keep their case.
    editCell(5, 2, "s50f100r10");
    EXPECT_EQ(cell(5, 2), "S50F100R10");
    editCell(2, 2, "stage x");
    EXPECT_EQ(cell(2, 2), "stage x");
    // Leaving the box for another cell writes it into the cell it was opened for.
    enterOnCell(11, 3);
    cellText()->selectAll();
    QTest::keyClicks(cellText(), "55");
    clickCell(14, 2);
    EXPECT_EQ(cell(11, 3), "55");
}

TEST_F(ControllerDialogTest, TheKeyFilterFollowsTheRowAndTheUnit) {
    open(9, false, [](model::EnvControllerClass &env) {
        env.setUnit(kEnv, 2, "Micron");
        env.setUnit(kEnv, 3, "mm"); // not a pulse unit: points pass after the first key
    });
    struct Case {
        int row;
        int col;
        const char *typed;
        const char *kept;
    } const cases[] = {
        {12, 2, "1-2.5", "1-25"}, // pulse unit: no point
        {12, 3, "1-2.5", "1-2.5"},  {13, 2, "1-2.5", "125"}, {13, 3, "1-2.5", "12.5"},
        {9, 2, "1a2.", "12"},       {3, 3, "0.5x", "0.5"},   {2, 2, "Ab-.", "Ab-."},
        {6, 2, "S1F2R3", "S1F2R3"}, {12, 4, "1.5", "1.5"},   {13, 4, "2.5", "2.5"},
    };
    for (const Case &c : cases) {
        enterOnCell(c.row, c.col);
        cellText()->clear();
        QTest::keyClicks(cellText(), c.typed);
        EXPECT_EQ(cellText()->text(), c.kept) << c.row << " " << c.col;
        QTest::keyClick(cellText(), Qt::Key_Backspace);
        QTest::keyClick(cellText(), Qt::Key_Return);
    }
}

TEST_F(ControllerDialogTest, ConnectionComboColoursTheColumnAndLocksItsCells) {
    open(6, false);
    clickCell(1, 3);
    ASSERT_TRUE(cellCombo()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), cellCombo());
    EXPECT_EQ(cellCombo()->count(), 2);
    EXPECT_EQ(cellCombo()->currentText(), "Use");
    QTest::keyClick(cellCombo(), Qt::Key_Down); // the operator picks "Not use"
    EXPECT_EQ(cell(1, 3), "Not use");
    EXPECT_FALSE(cellCombo()->isVisible());
    for (int row = 1; row <= 15; ++row)
        EXPECT_EQ(grid()->item(row, 3)->foreground().color(), QColor(255, 0, 0));

    // Only the connection cell of that axis opens an editor now.
    clickCell(10, 3);
    EXPECT_FALSE(cellText()->isVisible());
    keyOnCell(10, 3, '5');
    EXPECT_FALSE(cellText()->isVisible());
    clickCell(1, 3);
    ASSERT_TRUE(cellCombo()->isVisible());
    QTest::keyClick(cellCombo(), Qt::Key_Up);
    EXPECT_EQ(cell(1, 3), "Use");
    EXPECT_EQ(grid()->item(10, 3)->foreground().style(), Qt::NoBrush); // standard colour
    clickCell(10, 3);
    EXPECT_TRUE(cellText()->isVisible());
}

TEST_F(ControllerDialogTest, HeadingsEditNothingAndEditorsCloseWhenLeft) {
    open(6, false);
    grid()->setCurrentCell(10, 3);
    clickCell(0, 2);
    clickCell(5, 1);
    EXPECT_FALSE(cellText()->isVisible());
    EXPECT_FALSE(cellCombo()->isVisible());
    EXPECT_EQ(grid()->currentRow(), 10);
    EXPECT_EQ(grid()->currentColumn(), 3);
    // An open combo closes when the focus goes elsewhere, and so does the text box.
    clickCell(15, 2);
    ASSERT_TRUE(cellCombo()->isVisible());
    dialog_->TextStopTimeOut->setFocus();
    EXPECT_FALSE(cellCombo()->isVisible());
    keyOnCell(11, 2, '4');
    ASSERT_TRUE(cellText()->isVisible());
    dialog_->TextCmdTimeOut->setFocus();
    EXPECT_FALSE(cellText()->isVisible());
    EXPECT_EQ(cell(11, 2), "4");
    // Scrolling the grid closes an open editor too.
    grid()->resize(grid()->width(), grid()->height() / 2);
    keyOnCell(2, 2, 'n');
    ASSERT_TRUE(cellText()->isVisible());
    grid()->scrollToBottom();
    EXPECT_FALSE(cellText()->isVisible());
}

TEST_F(ControllerDialogTest, UnitComboSwitchesTheTravelRow) {
    open(6, true, [](model::EnvControllerClass &env) { env.setUnit(kEnv, 2, "Micron"); });
    // Opening the combo is a choice: an English "Micron" in Japanese mode becomes "度".
    clickCell(4, 3);
    ASSERT_TRUE(cellCombo()->isVisible());
    EXPECT_EQ(cellCombo()->currentIndex(), 2);
    EXPECT_EQ(cell(4, 3), "度");
    EXPECT_EQ(grid()->item(3, 3)->background().color(), active());

    // The pulse unit greys row 3 and closes it to editing.
    clickCell(4, 2);
    EXPECT_EQ(cellCombo()->currentIndex(), 0);
    QTest::keyClick(cellCombo(), Qt::Key_Down);
    EXPECT_EQ(cell(4, 2), "μｍ");
    EXPECT_EQ(grid()->item(3, 2)->background().color(), active());
    enterOnCell(3, 2);
    EXPECT_TRUE(cellText()->isVisible());
    QTest::keyClick(cellText(), Qt::Key_Return);
    clickCell(4, 2);
    QTest::keyClick(cellCombo(), Qt::Key_Up);
    EXPECT_EQ(cell(4, 2), "パルス");
    EXPECT_EQ(grid()->item(3, 2)->background().color(), inactive());
    clickCell(3, 2);
    EXPECT_FALSE(cellText()->isVisible());
    EXPECT_FALSE(cellCombo()->isVisible());
}

TEST_F(ControllerDialogTest, TarnBOpensNoEditorOnResolutionOrStartSpeed) {
    open(63, false, [](model::EnvControllerClass &env) { env.setUnit(kEnv, 2, "μｍ"); });
    for (int row : {3, 9}) {
        clickCell(row, 2);
        keyOnCell(row, 2, '5');
        enterOnCell(row, 2);
        EXPECT_FALSE(cellText()->isVisible()) << row;
        EXPECT_FALSE(cellCombo()->isVisible()) << row;
    }
    // Its units are mm and micron; a micron unit pre-selects the second in either language.
    clickCell(4, 3);
    ASSERT_TRUE(cellCombo()->isVisible());
    EXPECT_EQ(cellCombo()->itemText(0), "mm");
    EXPECT_EQ(cellCombo()->itemText(1), "Micron");
    EXPECT_EQ(cellCombo()->currentIndex(), 1);
    EXPECT_EQ(cell(4, 3), "Micron");
    EXPECT_EQ(grid()->item(3, 3)->background().color(), inactive());
    // Pitch and distance take decimals whatever the unit.
    keyOnCell(12, 2, '.');
    EXPECT_EQ(cellText()->text(), ".");
    QTest::keyClick(cellText(), Qt::Key_Return);
    keyOnCell(13, 2, '-');
    EXPECT_EQ(cellText()->text(), "");
}

} // namespace
} // namespace quenlo::ui::ctl::testing
