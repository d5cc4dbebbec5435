// The checks and store of the MS grid: magnescale, VELL-E and QUOR types, open and closed
// loop. Each refusal names the cell the operator is put on and the message in both languages.
#include "ui/controller_settings/MsChecks.h"
#include "model/RuntimeError.h"
#include "ui/controller_settings/ControllerProps.h"

#include <gtest/gtest.h>

#include <functional>

namespace quenlo::ui::ctl {
namespace {

// Rows 1-16 of one axis column that every check accepts.
QStringList msColumn(const char *loop, const char *unit, const char *turn) {
    // Entry i of this list lands in grid row i + 1, so the cases below name rows by this order: 1
    // use, 2 name, 3 loop, 4 travel, 5 unit, 6 to 9 speed strings, 10 lowest and 11 highest speed,
    // 12 acceleration, 13 pitch, 14 distance, 15 order, 16 return. Moving an entry changes what
    // the row numbers in the cases point at.
    return {"使用する",
            "X",
            loop,
            "0.001",
            unit,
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

// Row 0 and the first two columns are left for headings, so axis n sits in column n + 1. The order
// limit expected below goes with the number of columns given here and not with the type: two axes
// give "1 -> 2" for type 10, though its page shows four.
GridCells grid(const std::vector<QStringList> &columns) {
    GridCells g(17, int(columns.size()) + 2);
    for (size_t i = 0; i < columns.size(); ++i)
        g.setColumn(int(i) + 2, columns[i]);
    return g;
}

// A cell to overwrite before the check runs. Column 2 is the first axis, and the text is UTF-8.
struct Edit {
    int row;
    int col;
    const char *text;
};

struct Case {
    const char *what;
    // Some cases change a second cell so that a neighbouring rule is not the one broken: a pitch
    // of 1000 comes with a distance of 1000, because the pitch may not exceed the distance.
    std::vector<Edit> edits;
    int row; // 0: accepted, or a refusal without a cell when japanese is set
    int col;
    const char *japanese; // nullptr when accepted
    const char *english;
};

// Runs one table against one base grid. The check comes in as a callable, so the caller fixes the
// controller type and shell values and the table holds cell edits alone.
void runCases(const GridCells &base, const std::vector<Case> &cases,
              const std::function<CheckOutcome(const GridCells &)> &check) {
    for (const Case &c : cases) {
        // A fresh copy for each case keeps the edits of one from leaking into the next.
        GridCells g = base;
        for (const Edit &e : c.edits)
            g.setText(e.row, e.col, QString::fromUtf8(e.text));
        const CheckOutcome out = check(g);
        EXPECT_EQ(out.ok, c.japanese == nullptr) << c.what;
        // Compared for accepted grids too, so an accepted outcome has to carry row 0. The column
        // is compared for refusals only.
        EXPECT_EQ(out.row, c.row) << c.what;
        if (c.japanese) {
            EXPECT_EQ(out.col, c.col) << c.what;
            EXPECT_EQ(out.message.japanese, QString::fromUtf8(c.japanese)) << c.what;
            EXPECT_EQ(out.message.english, QString::fromUtf8(c.english)) << c.what;
        }
    }
}

// With hokanFirst set the axes move together, which brings in the rule that their return settings
// must agree. The last magnescale case depends on it.
ShellValues together() {
    ShellValues shell;
    shell.hokanFirst = true;
    return shell;
}

// Several cases fix the order of the rules. A highest speed of 0 is outside 1 to 500000 and also
// below the lowest speed of 50, and the range message is the one expected, so the range is judged
// before the comparison.
TEST(MsChecks, MagnescaleTypesRefuseTheFirstFaultAndNameItsCell) {
    // In open loop the decimals allowed for pitch and distance follow the travel: 0.001 allows
    // three, so 0.0015 is refused, and 0.1 allows one, so 0.05 is refused. Closed loop allows
    // three and leaves the travel unread, even when it is "abc".
    const std::vector<Case> cases = {
        {"a valid grid", {}, 0, 0, nullptr, nullptr},
        {"travel with seven decimals",
         {{4, 2, "0.1234567"}},
         4,
         2,
         "1ﾊﾟﾙｽ移動量：小数部は5桁まで",
         "Travel per pulse : Decimal places is to 5."},
        {"pitch finer than the travel",
         {{13, 2, "0.0015"}},
         13,
         2,
         "移動ﾋﾟｯﾁ：小数部は3桁まで",
         "Move pitch : Decimal places is to 3"},
        {"distance finer than the travel",
         {{14, 3, "10.0001"}},
         14,
         3,
         "移動距離：小数部は3桁まで",
         "Move distance : Decimal places is to 3"},
        {"closed loop: three places whatever the travel holds",
         {{3, 2, "Close"}, {4, 2, "0.1234567"}, {13, 2, "0.0015"}},
         13,
         2,
         "移動ﾋﾟｯﾁ：小数部は3桁まで",
         "Move pitch : Decimal places is to 3"},
        {"closed loop: the travel is not judged",
         {{3, 2, "Close"}, {4, 2, "abc"}},
         0,
         0,
         nullptr,
         nullptr},
        {"empty axis name", {{2, 2, ""}}, 2, 2, "軸名称：文字列", "Axis name : Not blank"},
        {"travel 0 in open loop",
         {{4, 2, "0"}, {13, 2, "1"}},
         4,
         2,
         "1ﾊﾟﾙｽ移動量：0.00001～1000000",
         "Travel per pulse : 0.00001 -> 1000000"},
        {"speed string without S",
         {{6, 2, "F100R10"}},
         6,
         2,
         "速度指定文字列エラー",
         "Speed specification character sequence error."},
        {"speed string of start 0",
         {{7, 2, "S0F100R10"}},
         7,
         2,
         "最小速度：1～500000",
         "Min speed : 1 -> 500000"},
        {"lowest above highest",
         {{10, 2, "200"}},
         10,
         2,
         "最小速度≦最大速度",
         "Min speed <= Max speed"},
        {"highest 0", {{11, 3, "0"}}, 11, 3, "最大速度：1～500000", "Max speed : 1 -> 500000"},
        {"acceleration 1001",
         {{12, 2, "1001"}},
         12,
         2,
         "加速時間：0～1000",
         "Acceleration time : 0 -> 1000"},
        {"pulse unit: pitch 12.5 is not whole",
         {{5, 2, "パルス"}, {13, 2, "12.5"}, {14, 2, "20"}},
         13,
         2,
         "移動ﾋﾟｯﾁ：-9999999～9999999 (整数)",
         "Move pitch : -9999999 -> 9999999 (Integer)"},
        {"closed loop: pitch beyond 9999999",
         {{3, 2, "Close"}, {13, 2, "10000000"}, {14, 2, "10000000"}},
         13,
         2,
         "移動ﾋﾟｯﾁ：-9999999～-0.001 0.001～9999999",
         "Move pitch : -9999999 -> -0.001 0.001 -> 9999999"},
        {"distance finer than a travel of 0.1",
         {{4, 2, "0.1"}, {13, 2, "0"}, {14, 2, "0.05"}},
         14,
         2,
         "移動距離：小数部は1桁まで",
         "Move distance : Decimal places is to 1"},
        {"pitch beyond the distance",
         {{13, 2, "11"}},
         13,
         2,
         "移動ﾋﾟｯﾁ(絶対値)≦移動距離",
         "Move pitch (Absolute value) <= Move distance"},
        {"order 3 on two axes", {{15, 3, "3"}}, 15, 3, "順番：1～2", "Turn : 1 -> 2"},
        {"an unused axis passes whatever it holds",
         {{1, 3, "使用しない"}, {2, 3, ""}, {6, 3, "x"}, {15, 3, "9"}},
         0,
         0,
         nullptr,
         nullptr},
        {"return settings differ while moving together",
         {{16, 3, "しない"}},
         0,
         0,
         "複数軸同時移動する場合は、各軸の「移動後の復帰」を同じ設定にしてください。",
         "When you move two or more axes simultaneously, similarly set up 'Return after "
         "movement' of each axis."},
    };
    const ShellValues shell = together();
    // The two axes spell the micron unit differently, one in Japanese and one in English, and the
    // valid grid must pass with both. Their orders 1 and 2 fill the permitted range.
    runCases(grid({msColumn("Open", "μｍ", "1"), msColumn("Open", "Micron", "2")}), cases,
             [&](const GridCells &g) { return CheckInputMS(g, shell, 10); });
}

// The speed strings are judged as for the magnescale, but the pitch limits differ: 999.999 in
// closed loop, 120000 in open loop with pulses, and 120000 times the travel in open loop with
// microns.
TEST(MsChecks, VellETypesHaveTheirOwnBounds) {
    // For a travel of 0.5 the limit is 120000 x 0.5 = 60000. The pitch 60000.5 has one decimal, as
    // the travel does, so it passes the decimals rule and breaks only the range.
    const std::vector<Case> cases = {
        {"a valid grid", {}, 0, 0, nullptr, nullptr},
        {"closed loop: pitch 1000 beyond 999.999",
         {{3, 2, "Close"}, {13, 2, "1000"}, {14, 2, "1000"}},
         13,
         2,
         "移動ﾋﾟｯﾁ：-999.999～-0.001 0.001～999.999",
         "Move pitch : -999.999 -> -0.001 0.001 -> 999.999"},
        {"open pulse: pitch limit 120000",
         {{5, 2, "Pulse"}, {13, 2, "120001"}, {14, 2, "200000"}},
         13,
         2,
         "移動ﾋﾟｯﾁ：-120000～120000",
         "Move pitch : -120000 -> 120000"},
        {"open micron: limit 120000 times the travel",
         {{4, 2, "0.5"}, {13, 2, "60000.5"}, {14, 2, "70000"}},
         13,
         2,
         "移動ﾋﾟｯﾁ：-60000～-0.5 0.5～60000",
         "Move pitch : -60000 -> -0.5 0.5 -> 60000"},
        {"the speed strings are still judged",
         {{6, 2, "F100R10"}},
         6,
         2,
         "速度指定文字列エラー",
         "Speed specification character sequence error."},
    };
    runCases(grid({msColumn("Open", "μｍ", "1"), msColumn("Open", "μｍ", "2"),
                   msColumn("Open", "μｍ", "3")}),
             cases, [](const GridCells &g) { return CheckInputMS(g, together(), 12); });
}

// Bad text in rows 6, 10 and 12 must not cause a refusal here. Closed loop takes whole numbers
// with a distance of at least 1, while open loop in nm scales the limit by the travel as VELL-E
// does.
TEST(MsChecks, QuorTypesIgnoreTheSpeedRowsAndMoveWholeStepsInClosedLoop) {
    // The unit decides which travel rule applies. In nm a travel of 0.000001 is refused for its
    // six decimals; in pulses 0.1234567 passes unjudged and the refusal falls on the pitch 12.5,
    // which is not whole.
    const std::vector<Case> cases = {
        {"a valid grid", {}, 0, 0, nullptr, nullptr},
        {"speed rows are not examined",
         {{6, 2, "F100R10"}, {10, 2, "abc"}, {12, 3, "99999"}},
         0,
         0,
         nullptr,
         nullptr},
        {"closed loop: no decimals at all",
         {{3, 2, "Close"}, {5, 2, "nm"}, {13, 2, "0.5"}},
         13,
         2,
         "移動ﾋﾟｯﾁ：小数部は0桁まで",
         "Move pitch : Decimal places is to 0"},
        {"closed loop: distance at least 1",
         {{3, 2, "Close"}, {5, 2, "nm"}, {13, 2, "0"}, {14, 2, "0"}},
         14,
         2,
         "移動距離：1～999999",
         "Move distance : 1 -> 999999"},
        {"open nm: limit 120000 times the travel",
         {{4, 2, "0.5"}, {13, 2, "60000.5"}, {14, 2, "70000"}},
         13,
         2,
         "移動ﾋﾟｯﾁ：-60000～-0.5 0.5～60000",
         "Move pitch : -60000 -> -0.5 0.5 -> 60000"},
        {"open nm: travel with six decimals",
         {{4, 3, "0.000001"}},
         4,
         3,
         "1ﾊﾟﾙｽ移動量：小数部は5桁まで",
         "Travel per pulse : Decimal places is to 5."},
        {"open pulse: no decimal test, pitch must be whole",
         {{5, 2, "パルス"}, {4, 2, "0.1234567"}, {13, 2, "12.5"}, {14, 2, "20"}},
         13,
         2,
         "移動ﾋﾟｯﾁ：-120000～120000 (整数)",
         "Move pitch : -120000 -> 120000 (Integer)"},
        {"empty axis name", {{2, 3, ""}}, 2, 3, "軸名称：文字列", "Axis name : Not blank"},
        {"order 3 on two axes", {{15, 2, "3"}}, 15, 2, "順番：1～2", "Turn : 1 -> 2"},
    };
    runCases(grid({msColumn("Open", "nm", "1"), msColumn("Open", "nm", "2")}), cases,
             [](const GridCells &g) { return CheckInputMS(g, together(), 32); });

    // A one-axis QUOR takes order 1 only.
    GridCells one = grid({msColumn("Open", "nm", "2")});
    // Order 2 was valid in the two-axis grid above and is refused here, at the order row.
    EXPECT_EQ(CheckInputMS(one, together(), 31).row, 15);
    one.setText(15, 2, "1");
    EXPECT_TRUE(CheckInputMS(one, together(), 31).ok);
}

// The store does no checking of its own: "abc" as a speed is taken as 0 instead of being refused.
// Validation has to happen before SetInputMS is called.
TEST(MsChecks, StoreWritesEveryColumnAndTheControllerWideValues) {
    // The four axes cover the paths of the travel value: open loop in microns, closed loop, open
    // loop in pulses, and an axis that is not used.
    GridCells g = grid({msColumn("Open", "μｍ", "2"), msColumn("Close", "μｍ", "1"),
                        msColumn("Open", "Pulse", "1"), msColumn("Open", "Micron", "1")});
    g.setText(4, 2, "0.25");
    g.setText(4, 3, "0.5");
    g.setText(4, 4, "0.75");
    g.setText(1, 5, "Not use");
    g.setText(10, 5, "abc");  // an unused axis is stored all the same
    g.setText(11, 5, "12.5"); // halves to even
    g.setText(16, 5, "Return");
    // The distance is stored without its sign, so -20 is expected back as 20.
    g.setText(14, 2, "-20");
    ShellValues shell;
    shell.triggerFirst = true;
    shell.ioSignIndex = 7;
    shell.ioModeFirst = false;
    shell.ansModeFirst = true;
    shell.stopTimeOut = "30";
    shell.cmdTimeOut = "5";
    shell.msHosei = "1.25";

    for (int type : {10, 12}) {
        ControllerProps p;
        // 9 is a marker that none of the travel cells hold, so finding it afterwards proves that
        // the store left the pulse rate alone.
        for (int a = 1; a <= 4; ++a)
            p.setPulseRate(a, 9);
        p.MSHosei = 3;
        p.IOsign = 2;
        SetInputMS(g, shell, type, p);
        SCOPED_TRACE(type);
        EXPECT_EQ(p.LsLev(1), kTrue);
        EXPECT_EQ(p.LsLev(2), kFalse);
        EXPECT_EQ(p.PulseRate(1), 0.25);
        EXPECT_EQ(p.PulseRate(2), 9); // closed loop keeps it
        EXPECT_EQ(p.PulseRate(3), 9); // a pulse unit keeps it
        EXPECT_EQ(p.Connect(4), kFalse);
        EXPECT_EQ(p.MinSpeed(4), 0);
        EXPECT_EQ(p.MaxSpeed(4), 12);
        EXPECT_EQ(p.SetPos(4), kTrue);
        EXPECT_EQ(p.Dist(1), 20);
        EXPECT_EQ(p.Turn(1), 2);
        // The second argument numbers the speed strings from 1, so 3 is the text of grid row 8.
        EXPECT_EQ(p.Speed(2, 3), "S1000F2500R100");
        EXPECT_EQ(p.unit(3), "Pulse");
        EXPECT_EQ(p.Trigger, kTrue);
        EXPECT_EQ(p.IOsign, 7);
        EXPECT_EQ(p.IOmode, kFalse);
        EXPECT_EQ(p.StopTimeOut, 30);
        EXPECT_EQ(p.CmdTimeOut, 5);
        EXPECT_EQ(p.AnsMode, kTrue);
        EXPECT_EQ(p.MSHosei, type == 10 ? 1.25 : 3); // the correction is the magnescale's
    }

    // A piezo controller shows no I/O number: nothing chosen stores nothing.
    ControllerProps p;
    p.IOsign = 4;
    // -1 means that no I/O number is selected. Writing it through would destroy the 4 already
    // held.
    shell.ioSignIndex = -1;
    SetInputMS(g, shell, 13, p);
    EXPECT_EQ(p.IOsign, 4);

    // A value too large for its property raises, after the earlier columns were written.
    g.setText(12, 3, "3000000000");
    ControllerProps q;
    // 3000000000 is above 2147483647, the largest 32-bit integer. The bad cell is in column 3,
    // which is the second axis.
    EXPECT_THROW(SetInputMS(g, shell, 10, q), model::RuntimeError);
    // Nothing is rolled back: the first axis has its new name although the call failed. A caller
    // that catches the error holds partly written properties.
    EXPECT_EQ(q.AxisName(1), "X");
}

} // namespace
} // namespace quenlo::ui::ctl
