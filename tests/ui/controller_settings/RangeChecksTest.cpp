// The checks and stores of the Dwel, Rilo and C1 grids. Each refusal names the cell the
// operator is put on and the message in both languages; each store is compared value by value.
#include "ui/controller_settings/RangeChecks.h"

#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "ui/controller_settings/ControllerProps.h"
#include "ui/controller_settings/NumberRules.h"

#include <gtest/gtest.h>

#include <optional>

namespace quenlo::ui::ctl {
namespace {

// Rows 1 to 17 of one axis column that both the Rilo and the J5 check accept. Entry i of the list
// lands in row i + 1, as row 0 is the heading: the travel sits in row 3, the unit in 4, the speed
// strings in 6 to 9, lowest, highest and acceleration in 10 to 12, the range in 13, pitch and
// distance in 14 and 15, the order in 16. An entry inserted here shifts the rows that the edits
// below rely on.
QStringList riloColumn(const char *turn) {
    return {"使用する",
            "R",
            "0.001",
            "μｍ",
            "正転",
            "1S50F100R10S50F100R10",
            "1S50F100R10S50F100R10",
            "1S50F100R10S50F100R10",
            "1S50F100R10S50F100R10",
            "50",
            "100",
            "10",
            "1",
            "1",
            "10",
            turn,
            "する"};
}

// There is no range row, so everything after the acceleration in row 12 sits one row higher than
// in the Rilo column: pitch 13, distance 14, order 15, return 16. Each speed string is a single S,
// F, R group without a leading range digit.
QStringList c1Column(const char *turn) {
    return {"使用する",
            "C",
            "0.5",
            "μｍ",
            "正転",
            "S50F100R10",
            "S200F500R50",
            "S1000F2500R100",
            "S1000F10000R150",
            "50",
            "100",
            "10",
            "1",
            "10",
            turn,
            "する"};
}

// The drive speeds in rows 5 to 8 are plain numbers, and one moving speed in row 9 stands where
// the other grids have lowest, highest and acceleration. All of them lie within 1 to 125, so
// raising a single cell to 2000 is enough to break the class rule.
QStringList dwelColumn(const char *turn) {
    return {"使用する", "D",   "0.5", "μｍ", "100", "120", "10",
            "125",      "100", "1",   "10",  turn,  "する"};
}

// The row count includes the heading, so a column of 17 entries needs 18. Columns 0 and 1 are left
// unfilled, which is why edits and expected cells use column 2 for axis 1 and column 3 for axis 2.
GridCells grid(int rows, const QStringList &axis1, const QStringList &axis2) {
    GridCells g(rows, 4);
    g.setColumn(2, axis1);
    g.setColumn(3, axis2);
    return g;
}

struct Edit {
    int row;
    int col;
    const char *text;
};

// The edits go on top of a base grid that passes, so a refusal can be traced to them and to
// nothing else in the grid.
struct Case {
    const char *what;
    std::vector<Edit> edits;
    bool ok;
    int row; // the cell the operator is put on; 0 for a message alone
    int col;
    std::optional<Message> message; // unset: the message is not compared
};

// The Japanese text is a UTF-8 literal that has to be decoded; the English side is already a
// QString, so a TextTable label can be joined with its limits.
Message msg(const char *japanese, const QString &english) {
    return {QString::fromUtf8(japanese), english};
}

// Runs the check once per case and compares the outcome. The EXPECT macros do not stop at a
// mismatch, so one run reports every failing case, told apart by c.what.
void runCases(const GridCells &base, const std::vector<Case> &cases,
              const std::function<CheckOutcome(const GridCells &)> &check) {
    for (const Case &c : cases) {
        // A fresh copy keeps the edits of one case from reaching the next.
        GridCells g = base;
        for (const Edit &e : c.edits)
            g.setText(e.row, e.col, QString::fromUtf8(e.text));
        const CheckOutcome out = check(g);
        EXPECT_EQ(out.ok, c.ok) << c.what;
        EXPECT_EQ(out.row, c.row) << c.what;
        // For a pass, or a refusal with a message alone, the column carries no expectation.
        if (!c.ok && c.row > 0)
            EXPECT_EQ(out.col, c.col) << c.what;
        // Left unset for accepted grids and for refusals where only the cell is compared, such as
        // the pulse pitch of 2.5.
        if (c.message) {
            EXPECT_EQ(out.message.japanese, c.message->japanese) << c.what;
            EXPECT_EQ(out.message.english, c.message->english) << c.what;
        }
    }
}

// These are built during static initialisation, which needs nothing but the literals. Messages
// that call TextTable are built inside functions instead, when a test runs.
const Message kSpeedString = msg("速度指定文字列エラー", "Speed specification character sequence error.");
const Message kRange = msg("レンジ：1,2", "Range : 1 , 2");
const Message kMinAboveMax = msg("最小速度≦最大速度", "Min speed <= Max speed");

// The flag turns on the rule that used axes must agree on the return after a move. The time-outs
// are text here and come back as the numbers 10 and 5 in the store test.
ShellValues shell(bool simultaneous = false) {
    ShellValues s;
    s.hokanFirst = simultaneous;
    s.stopTimeOut = "10";
    s.cmdTimeOut = "5";
    return s;
}

// Only cases on which CheckInputRilo and CheckInputJ5 agree belong here, because both run the
// whole list. A limit that differs between them goes into the test on range 2.
std::vector<Case> riloAndJ5Cases() {
    // The travel sets the decimals allowed in pitch and distance: 0.001 allows three, so 0.0015
    // and 10.0001 with four are refused. In the speed string with S250 the S also exceeds F100,
    // yet the message expected is the one for the bounds 1 to 200. The texts for name and order
    // come from CheckAxisName and CheckTurn themselves, and the dereference relies on both
    // refusing the value given.
    return {
        {"a valid grid", {}, true, 0, 0, {}},
        {"English cell texts count alike",
         {{1, 3, "Use"}, {4, 3, "Micron"}, {17, 2, "Return"}, {17, 3, "Return"}},
         true,
         0,
         0,
         {}},
        {"travel with six decimals",
         {{3, 2, "0.000001"}},
         false,
         3,
         2,
         msg("1ﾊﾟﾙｽ移動量：小数部は5桁まで", "Travel per pulse : Decimal places is to 5.")},
        {"pitch finer than a degree travel",
         {{4, 2, "度"}, {14, 2, "0.0015"}},
         false,
         14,
         2,
         msg("移動ﾋﾟｯﾁ：小数部は3桁まで", "Move pitch : Decimal places is to 3")},
        {"distance finer than the travel",
         {{15, 3, "10.0001"}},
         false,
         15,
         3,
         msg("移動距離：小数部は3桁まで", "Move distance : Decimal places is to 3")},
        {"blank axis name", {{2, 3, ""}}, false, 2, 3, *CheckAxisName("")},
        {"a blank speed string", {{6, 2, " "}}, false, 6, 2, kSpeedString},
        {"one group only", {{7, 2, "1S50F100R10"}}, false, 7, 2, kSpeedString},
        {"range digit 3", {{8, 2, "3S50F100R10S50F100R10"}}, false, 8, 2, kRange},
        {"no range digit", {{9, 2, "AS50F100R10S50F100R10"}}, false, 9, 2, kRange},
        {"a group without R", {{6, 2, "1S50F100X10S50F100R10"}}, false, 6, 2, kSpeedString},
        {"lowest speed beyond range 1 puts the focus on the speed row",
         {{6, 2, "1S250F100R10S50F100R10"}},
         false,
         6,
         2,
         msg("最小速度：1～200", model::TextTable(553) + " : 1 -> 200")},
        {"range row 3", {{13, 2, "3"}}, false, 13, 2, kRange},
        {"lowest above highest", {{10, 3, "150"}}, false, 10, 3, kMinAboveMax},
        {"order beyond the two axes", {{16, 3, "3"}}, false, 16, 3, *CheckTurn("3", 2)},
        {"pulse unit: a pitch that is not whole",
         {{4, 2, "パルス"}, {14, 2, "2.5"}},
         false,
         14,
         2,
         {}},
        {"pulse unit: six decimals in the travel are not looked at",
         {{4, 2, "Pulse"}, {3, 2, "0.000001"}},
         true,
         0,
         0,
         {}},
        {"an unused axis passes whatever it holds",
         {{1, 3, "使用しない"}, {2, 3, ""}, {6, 3, "x"}, {16, 3, "9"}},
         true,
         0,
         0,
         {}},
    };
}

TEST(RangeChecks, RiloRefusesTheFirstFaultAndNamesItsCell) {
    const GridCells base = grid(18, riloColumn("1"), riloColumn("2"));
    // Simultaneous movement is off, so the rule on equal return settings cannot hide the fault
    // under test.
    runCases(base, riloAndJ5Cases(), [](const GridCells &g) { return CheckInputRilo(g, shell()); });
    runCases(base, riloAndJ5Cases(), [](const GridCells &g) { return CheckInputJ5(g, shell()); });
}

// The same two edits go through both checks with opposite results, so the limits of one controller
// must not be reused for the other.
TEST(RangeChecks, RiloAndJ5DifferInTheirRangeTwoLimits) {
    const GridCells base = grid(18, riloColumn("1"), riloColumn("2"));
    // The leading 2 selects range 2. F12000 is within the 12500 of Rilo but over the 10000 of J5;
    // the other figures are low, so F alone causes the refusal.
    const std::vector<Edit> fastString = {{6, 2, "2S50F12000R10S50F100R10"}};
    // With range 2 chosen in row 13, Rilo still holds the acceleration to 1000 and names row 12,
    // while J5 accepts 3000.
    const std::vector<Edit> slowRamp = {{13, 2, "2"}, {12, 2, "3000"}};
    runCases(base,
             {{"range 2 reaches 12500", fastString, true, 0, 0, {}},
              {"acceleration 3000", slowRamp, false, 12, 2,
               msg("加速時間：0～1000", model::TextTable(555) + " : 0 -> 1000")}},
             [](const GridCells &g) { return CheckInputRilo(g, shell()); });
    runCases(base,
             {{"range 2 stops at 10000", fastString, false, 6, 2,
               msg("最大速度：50～10000", model::TextTable(554) + " : 50 -> 10000")},
              {"acceleration 3000", slowRamp, true, 0, 0, {}}},
             [](const GridCells &g) { return CheckInputJ5(g, shell()); });
}

TEST(RangeChecks, ReturnAfterMoveMustAgreeWhenAxesMoveTogether) {
    GridCells rilo = grid(18, riloColumn("1"), riloColumn("2"));
    // Axis 1 still says する, so the two columns now differ.
    rilo.setText(17, 3, "しない");
    EXPECT_TRUE(CheckInputRilo(rilo, shell(false)).ok);
    // Nothing but the shell value changes between the two calls, so hokanFirst alone decides.
    CheckOutcome out = CheckInputRilo(rilo, shell(true));
    EXPECT_FALSE(out.ok);
    // No single cell is wrong when two axes disagree, so the outcome carries the message without a
    // cell.
    EXPECT_EQ(out.row, 0);
    EXPECT_EQ(out.message.japanese,
              "複数軸同時移動する場合は、各軸の「移動後の復帰」を同じ設定にしてください。");

    GridCells c1 = grid(17, c1Column("1"), c1Column("2"));
    c1.setText(16, 2, "Not return");
    EXPECT_FALSE(CheckInputC1(c1, shell(true)).ok);
    c1.setText(1, 2, "Not use"); // only used axes must agree
    EXPECT_TRUE(CheckInputC1(c1, shell(true)).ok);

    GridCells dwel = grid(14, dwelColumn("1"), dwelColumn("2"));
    dwel.setText(13, 3, "しない");
    out = CheckInputDwel(dwel, shell(true));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.row, 0);
}

TEST(RangeChecks, C1RefusesTheFirstFaultAndNamesItsCell) {
    const GridCells base = grid(17, c1Column("1"), c1Column("2"));
    // The travel is compared as a number, so 0.50 passes as 0.5 while 1.5 is refused. It also sets
    // the decimals: 0.5 allows one, so pitch 0.25 fails, and 1 allows none, so distance 10.5
    // fails. With a pulse unit the travel is not judged: row 3 holds 1.5, yet the refusal names
    // the pitch 2.5 in row 13.
    runCases(base,
             {
                 {"a valid grid", {}, true, 0, 0, {}},
                 {"English cell texts count alike",
                  {{1, 2, "Use"}, {4, 2, "Micron"}, {16, 2, "Return"}, {16, 3, "Return"}},
                  true,
                  0,
                  0,
                  {}},
                 {"a range digit as on the other protocol",
                  {{6, 2, "1S50F100R10"}},
                  false,
                  6,
                  2,
                  kSpeedString},
                 {"an empty speed string", {{7, 3, ""}}, false, 7, 3, kSpeedString},
                 {"highest speed beyond 20000 puts the focus on the speed row",
                  {{8, 2, "S50F30000R10"}},
                  false,
                  8,
                  2,
                  msg("最大速度：1～20000", model::TextTable(554) + " : 1 -> 20000")},
                 {"lowest above highest", {{10, 2, "150"}}, false, 10, 2, kMinAboveMax},
                 {"acceleration 1001",
                  {{12, 3, "1001"}},
                  false,
                  12,
                  3,
                  msg("加速時間：0～1000", model::TextTable(555) + " : 0 -> 1000")},
                 {"pitch finer than the travel 0.5",
                  {{13, 2, "0.25"}},
                  false,
                  13,
                  2,
                  msg("移動ﾋﾟｯﾁ：小数部は1桁まで", "Move pitch : Decimal places is to 1")},
                 {"travel 1: no decimals at all",
                  {{3, 3, "1"}, {14, 3, "10.5"}},
                  false,
                  14,
                  3,
                  msg("移動距離：小数部は0桁まで", "Move distance : Decimal places is to 0")},
                 {"travel 1.5 is none the controller offers",
                  {{3, 2, "1.5"}},
                  false,
                  3,
                  2,
                  msg("1ﾊﾟﾙｽ移動量：0.5 , 1 , 2", "Travel per pulse : 0.5 , 1 , 2")},
                 {"travel written 0.50 is 0.5", {{3, 2, "0.50"}}, true, 0, 0, {}},
                 {"empty axis name", {{2, 2, ""}}, false, 2, 2, *CheckAxisName("")},
                 {"pulse unit: a pitch that is not whole",
                  {{4, 2, "パルス"}, {3, 2, "1.5"}, {13, 2, "2.5"}},
                  false,
                  13,
                  2,
                  {}},
                 {"order beyond the two axes", {{15, 2, "3"}}, false, 15, 2, *CheckTurn("3", 2)},
                 {"an unused axis passes whatever it holds",
                  {{1, 2, "使用しない"}, {6, 2, "junk"}, {15, 2, "7"}},
                  true,
                  0,
                  0,
                  {}},
             },
             [](const GridCells &g) { return CheckInputC1(g, shell()); });
}

TEST(RangeChecks, DwelRefusesTheFirstFaultAndNamesItsCell) {
    const GridCells base = grid(14, dwelColumn("1"), dwelColumn("2"));
    // The refused values sit right at the gap between the classes: 126 is one above the slow class
    // and 1999 one below the fast one.
    const Message speed =
        msg("速度：1～125または2000～8000", model::TextTable(562) + " : 1 -> 125 or 2000 -> 8000");
    // Expected when both speeds of a row are valid in themselves but fall into different classes.
    const Message speedClass =
        msg("速度：1軸と2軸で同じ範囲（1～125または2000～8000）", model::TextTable(1005));
    // Classes are compared row by row: 2000 and 8000 in row 5 pass although rows 6 to 9 stay slow.
    // A mix is reported on axis 1, so the edit in column 3 of row 7 expects column 2. Name and
    // order are skipped for an unused axis, as the last case shows with a blank name and order 9.
    runCases(base,
             {
                 {"a valid grid", {}, true, 0, 0, {}},
                 {"126 is in neither class", {{5, 2, "126"}}, false, 5, 2, speed},
                 {"1999 as moving speed", {{9, 3, "1999"}}, false, 9, 3, speed},
                 {"both axes fast pass", {{5, 2, "2000"}, {5, 3, "8000"}}, true, 0, 0, {}},
                 {"a mix of classes in one row", {{7, 3, "2000"}}, false, 7, 2, speedClass},
                 {"the class test covers an unused axis",
                  {{1, 3, "使用しない"}, {5, 3, "3000"}},
                  false,
                  5,
                  2,
                  speedClass},
                 {"pitch finer than the travel 0.5",
                  {{10, 2, "1.25"}},
                  false,
                  10,
                  2,
                  msg("移動ﾋﾟｯﾁ：小数部は1桁まで", "Move pitch : Decimal places is to 1")},
                 {"distance finer than the travel 1",
                  {{3, 3, "1"}, {11, 3, "10.5"}},
                  false,
                  11,
                  3,
                  msg("移動距離：小数部は0桁まで", "Move distance : Decimal places is to 0")},
                 {"blank axis name", {{2, 2, ""}}, false, 2, 2, *CheckAxisName("")},
                 {"pulse unit: a pitch that is not whole",
                  {{4, 2, "Pulse"}, {10, 2, "12.5"}},
                  false,
                  10,
                  2,
                  {}},
                 {"order beyond the two axes", {{12, 2, "3"}}, false, 12, 2, *CheckTurn("3", 2)},
                 {"both axes unused: only the class rule counts",
                  {{1, 2, "Not use"}, {1, 3, "使用しない"}, {2, 2, ""}, {12, 3, "9"}},
                  true,
                  0,
                  0,
                  {}},
             },
             [](const GridCells &g) { return CheckInputDwel(g, shell()); });
}

TEST(RangeChecks, RiloStoreWritesEveryColumnAndSharesTheControllerSettings) {
    GridCells g = grid(18, riloColumn("1"), riloColumn("2"));
    // Axis 2 becomes a pulse axis with a travel of 7 in its cell; that 7 must not replace the 3.25
    // the properties start with.
    g.setText(4, 3, "パルス");
    g.setText(3, 3, "7");
    g.setText(5, 3, "反転");
    // Two halves with different neighbours: 50.5 goes down to 50 and 51.5 up to 52, so plain
    // rounding up or down of halves would fail one of them.
    g.setText(10, 2, "50.5");
    g.setText(11, 2, "51.5");
    g.setText(13, 2, "2");
    g.setText(13, 3, "2");
    // Column 3 keeps its 1S50 string. Axes 3 and 4 are expected to hold the 2S60 one, which shows
    // that their speeds are taken from axis 1.
    g.setText(6, 2, "2S60F100R10S60F100R10");
    // The store drops the sign, so the distance becomes 20.
    g.setText(15, 3, "-20");
    g.setText(17, 3, "Not return");
    // One store function serves both pages; the answer mode is written on page 6 and left alone on
    // page 2.
    for (int page : {2, 6}) {
        SCOPED_TRACE(page);
        ControllerProps p;
        // Set opposite to the shell's choice, so that a write and the lack of one give different
        // results.
        p.AnsMode = kTrue;
        p.setPulseRate(2, 3.25);
        ShellValues s = shell();
        s.ansModeFirst = false;
        SetInputRilo(g, s, page, p);
        EXPECT_EQ(p.Connect(1), kTrue);
        EXPECT_EQ(p.AxisName(2), "R");
        EXPECT_EQ(p.PulseRate(1), 0.001);
        EXPECT_EQ(p.PulseRate(2), 3.25); // a pulse axis keeps its travel
        EXPECT_EQ(p.unit(2), "パルス");
        EXPECT_EQ(p.RevOrigin(1), kTrue);
        EXPECT_EQ(p.RevOrigin(2), kFalse);
        EXPECT_EQ(p.MinSpeed(1), 50); // halves to even
        EXPECT_EQ(p.MaxSpeed(1), 52);
        EXPECT_EQ(p.RateSpeed(2), 10);
        EXPECT_EQ(p.Range(1), 2);
        EXPECT_EQ(p.Pitch(1), 1);
        EXPECT_EQ(p.Dist(2), 20);
        EXPECT_EQ(p.Turn(2), 2);
        EXPECT_EQ(p.SetPos(1), kTrue);
        EXPECT_EQ(p.SetPos(2), kFalse);
        EXPECT_EQ(p.StopTimeOut, 10);
        EXPECT_EQ(p.CmdTimeOut, 5);
        EXPECT_EQ(p.AnsMode, page == 6 ? kFalse : kTrue);
        // The grid has no columns for axes 3 and 4, yet the store fills their range and speeds as
        // well, since these count for the whole controller.
        for (int a : {3, 4}) {
            EXPECT_EQ(p.Range(a), 2);
            EXPECT_EQ(p.Speed(a, 1), "2S60F100R10S60F100R10");
            EXPECT_EQ(p.Speed(a, 4), "1S50F100R10S50F100R10");
        }
    }
}

TEST(RangeChecks, C1AndDwelStoresWriteEveryColumn) {
    GridCells c1 = grid(17, c1Column("1"), c1Column("2"));
    c1.setText(4, 3, "Pulse");
    c1.setText(5, 3, "Reverse");
    c1.setText(6, 3, "S1F2R3");
    c1.setText(12, 3, "51.5");
    // Both answer modes are tried on fresh properties, so at least one run has to change whatever
    // value they start with.
    for (bool first : {true, false}) {
        ControllerProps p;
        p.setPulseRate(2, 9);
        ShellValues s = shell();
        s.ansModeFirst = first;
        SetInputC1(c1, s, p);
        EXPECT_EQ(p.AnsMode, first ? kTrue : kFalse);
        EXPECT_EQ(p.PulseRate(1), 0.5);
        EXPECT_EQ(p.PulseRate(2), 9);
        EXPECT_EQ(p.unit(2), "Pulse");
        EXPECT_EQ(p.RevOrigin(2), kFalse);
        EXPECT_EQ(p.Speed(1, 1), "S50F100R10");
        EXPECT_EQ(p.Speed(2, 1), "S1F2R3");
        EXPECT_EQ(p.RateSpeed(2), 52);
        EXPECT_EQ(p.Pitch(2), 1);
        EXPECT_EQ(p.Turn(2), 2);
        EXPECT_EQ(p.Speed(3, 1), ""); // only the two axes of the grid
    }

    GridCells dwel = grid(14, dwelColumn("1"), dwelColumn("2"));
    // The one moving speed fills lowest, highest and rate alike, each rounded to 150. That value
    // lies in neither speed class, so the store does not judge what it writes; CheckInputDwel has
    // to be run before it.
    dwel.setText(9, 2, "150.5");
    dwel.setText(4, 3, "パルス");
    dwel.setText(1, 3, "使用しない");
    dwel.setText(11, 3, "abc"); // stored as 0 although the axis is not used
    ControllerProps p;
    p.setPulseRate(2, 4);
    p.AnsMode = kTrue;
    SetInputDwel(dwel, shell(), p);
    EXPECT_EQ(p.MinSpeed(1), 150);
    EXPECT_EQ(p.MaxSpeed(1), 150);
    EXPECT_EQ(p.RateSpeed(1), 150);
    EXPECT_EQ(p.MinSpeed(2), 100);
    EXPECT_EQ(p.PulseRate(1), 0.5);
    EXPECT_EQ(p.PulseRate(2), 4);
    EXPECT_EQ(p.Connect(2), kFalse);
    EXPECT_EQ(p.Dist(2), 0);
    EXPECT_EQ(p.Speed(1, 4), "125");
    EXPECT_EQ(p.AnsMode, kTrue); // the controller has one protocol
}

// The store is not all or nothing: it writes property after property, and a throw leaves the
// earlier ones changed. A caller that needs the old values has to keep them itself.
TEST(RangeChecks, AStoreStopsAtAValueItsPropertyCannotHold) {
    GridCells g = grid(18, riloColumn("1"), riloColumn("2"));
    // Being unused does not spare an axis: its cells are converted all the same, so the oversized
    // lowest speed in row 10 still throws.
    g.setText(1, 3, "使用しない");
    g.setText(10, 3, "99999999999");
    ControllerProps p;
    EXPECT_THROW(SetInputRilo(g, shell(), 2, p), model::RuntimeError);
    EXPECT_EQ(p.AxisName(1), "R"); // what came before stays written
    EXPECT_EQ(p.Speed(2, 1), "1S50F100R10S50F100R10");
    // The time-outs are written after the failing cell, so this one does not reach the shell's 10.
    EXPECT_EQ(p.StopTimeOut, 0);
}

} // namespace
} // namespace quenlo::ui::ctl
