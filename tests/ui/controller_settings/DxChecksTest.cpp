// The checks and stores of the DX grid: the standard types, the TARN-B types and KESH-K1.
// Each refusal names the cell the operator is put on and the message in both languages.
#include "ui/controller_settings/DxChecks.h"
#include "model/RuntimeError.h"
#include "ui/controller_settings/ControllerProps.h"

#include <gtest/gtest.h>

namespace quenlo::ui::ctl {
namespace {

// Rows 1-15 of one axis column that every check accepts.
QStringList standardColumn(const char *turn) {
    // The position in the list is the row: use, name, travel per pulse, unit, four speed strings
    // in rows 5 to 8, lowest speed, highest speed, acceleration time, pitch, distance, order,
    // return. The row numbers in the cases below rely on this order.
    return {"使用する",
            "X",
            "0.001",
            "μｍ",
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

QStringList tarnBColumn(const char *resolution, const char *unit, const char *turn) {
    // Row 3 holds the scale resolution here. The start speeds and the lowest speed are 0, which
    // the standard types would refuse. The pitch is 0 and the distance 1, so a case that raises
    // the pitch above 1 must raise the distance too.
    return {"使用する",      "Z", resolution, unit,  "S0F100R100", "S0F5000R100", "S0F30000R100",
            "S0F100000R100", "0", "100",      "100", "0",          "1",           turn,
            "する"};
}

QStringList keshColumn() {
    // This column uses the English words where the standard one uses the Japanese, so between them
    // the checks are tried with both. The start speeds and the lowest speed sit at or above 100,
    // the least these rules allow.
    return {"Use",
            "K",
            "0.5",
            "Micron",
            "S100F100R10",
            "S200F500R50",
            "S1000F2500R100",
            "S1000F10000R150",
            "100",
            "100",
            "10",
            "1",
            "10",
            "1",
            "Return"};
}

GridCells grid(const std::vector<QStringList> &columns) {
    // Row 0 and columns 0 and 1 are not axis data, hence 16 rows for 15 values and two extra
    // columns. Two axes give four columns, with the first axis in column 2.
    GridCells g(16, int(columns.size()) + 2);
    for (size_t i = 0; i < columns.size(); ++i)
        g.setColumn(int(i) + 2, columns[i]);
    return g;
}

struct Edit {
    int row;
    int col;
    const char *text;
};

// A case lists only the cells that differ from a valid grid, so a refusal can be traced to those
// edits.
struct Case {
    const char *what;
    std::vector<Edit> edits;
    int row; // 0: accepted (or a refusal without a cell when japanese is set)
    int col;
    const char *japanese; // nullptr when accepted
    const char *english;
};

void runCases(GridCells base, const std::vector<Case> &cases,
              const std::function<CheckOutcome(const GridCells &)> &check) {
    for (const Case &c : cases) {
        // Each case works on its own copy; otherwise the edits of one case would still be there in
        // the next.
        GridCells g = base;
        for (const Edit &e : c.edits)
            g.setText(e.row, e.col, QString::fromUtf8(e.text));
        const CheckOutcome out = check(g);
        EXPECT_EQ(out.ok, c.japanese == nullptr) << c.what;
        // The row is compared for accepted cases too, where it has to be 0. The column and the
        // messages mean something only for a refusal.
        EXPECT_EQ(out.row, c.row) << c.what;
        if (c.japanese) {
            EXPECT_EQ(out.col, c.col) << c.what;
            EXPECT_EQ(out.message.japanese, QString::fromUtf8(c.japanese)) << c.what;
            EXPECT_EQ(out.message.english, QString::fromUtf8(c.english)) << c.what;
        }
    }
}

TEST(DxChecks, StandardTypesRefuseTheFirstFaultAndNameItsCell) {
    // The decimals allowed follow the travel per pulse: 0.001 allows three, so 0.0015 is refused
    // and 0.002 passes. The pitch range scales with it as well: 9999999 pulses at 0.01 give
    // 99999.99. Under a pulse unit the travel is not judged and pitch and distance count in whole
    // pulses. Where a second cell is edited, as with distance 20 beside pitch 12.5, it keeps the
    // pitch within the distance so that the intended rule is the one that answers.
    const std::vector<Case> cases = {
        {"a valid grid", {}, 0, 0, nullptr, nullptr},
        {"travel with six decimals",
         {{3, 2, "0.123456"}},
         3,
         2,
         "1ﾊﾟﾙｽ移動量：小数部は5桁まで",
         "Travel per pulse : Decimal places is to 5."},
        {"six decimals under a pulse unit pass",
         {{3, 2, "0.123456"}, {4, 2, "パルス"}},
         0,
         0,
         nullptr,
         nullptr},
        {"pitch finer than the travel",
         {{12, 2, "0.0015"}},
         12,
         2,
         "移動ﾋﾟｯﾁ：小数部は3桁まで",
         "Move pitch : Decimal places is to 3"},
        {"pitch 0.002 passes the decimals", {{12, 2, "0.002"}}, 0, 0, nullptr, nullptr},
        {"distance finer than the travel",
         {{13, 3, "10.0001"}},
         13,
         3,
         "移動距離：小数部は3桁まで",
         "Move distance : Decimal places is to 3"},
        {"empty axis name", {{2, 2, ""}}, 2, 2, "軸名称：文字列", "Axis name : Not blank"},
        {"travel too small",
         {{3, 2, "0"}},
         3,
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
         {{9, 2, "200"}},
         9,
         2,
         "最小速度≦最大速度",
         "Min speed <= Max speed"},
        {"highest 0", {{10, 2, "0"}}, 10, 2, "最大速度：1～500000", "Max speed : 1 -> 500000"},
        {"acceleration 1001",
         {{11, 2, "1001"}},
         11,
         2,
         "加速時間：0～1000",
         "Acceleration time : 0 -> 1000"},
        {"pulse unit: pitch 12.5 is not whole",
         {{4, 2, "Pulse"}, {12, 2, "12.5"}, {13, 2, "20"}},
         12,
         2,
         "移動ﾋﾟｯﾁ：-9999999～9999999 (整数)",
         "Move pitch : -9999999 -> 9999999 (Integer)"},
        {"pulse unit: distance 0.5 below 1",
         {{4, 2, "パルス"}, {12, 2, "0"}, {13, 2, "0.5"}},
         13,
         2,
         "移動距離：1～9999999",
         "Move distance : 1 -> 9999999"},
        {"pitch beyond the distance",
         {{12, 2, "11"}},
         12,
         2,
         "移動ﾋﾟｯﾁ(絶対値)≦移動距離",
         "Move pitch (Absolute value) <= Move distance"},
        {"pitch below the travel",
         {{3, 2, "0.01"}, {12, 2, "0.00"}, {13, 2, "1"}},
         12,
         2,
         "移動ﾋﾟｯﾁ：-99999.99～-0.01 0.01～99999.99",
         "Move pitch : -99999.99 -> -0.01 0.01 -> 99999.99"},
        {"order 3 on two axes", {{14, 3, "3"}}, 14, 3, "順番：1～2", "Turn : 1 -> 2"},
        {"an unused axis passes whatever it holds",
         {{1, 3, "使用しない"}, {2, 3, ""}, {9, 3, "abc"}, {14, 3, "9"}},
         0,
         0,
         nullptr,
         nullptr},
        {"return settings differ while moving together",
         {{15, 3, "しない"}},
         0,
         0,
         "複数軸同時移動する場合は、各軸の「移動後の復帰」を同じ設定にしてください。",
         "When you move two or more axes simultaneously, similarly set up 'Return after "
         "movement' of each axis."},
    };
    ShellValues shell;
    // This stands for simultaneous moves being chosen. The last case needs it, because differing
    // return settings are refused only then, and that refusal names no cell.
    shell.hokanFirst = true;
    runCases(grid({standardColumn("1"), standardColumn("2")}), cases,
             [&](const GridCells &g) { return CheckInputDX(g, shell); });

    // Without simultaneous moves the return settings may differ; with no axis used every
    // check passes.
    GridCells g = grid({standardColumn("1"), standardColumn("2")});
    // This is the same difference that was refused above, now accepted because the axes do not
    // move together.
    g.setText(15, 3, "しない");
    shell.hokanFirst = false;
    EXPECT_TRUE(CheckInputDX(g, shell).ok);
    // Both wordings of not used are tried. The empty name, the differing return settings and the
    // simultaneous moves all remain, yet nothing is refused, because only axes in use are judged.
    g.setText(1, 2, "Not use");
    g.setText(1, 3, "使用しない");
    g.setText(2, 2, "");
    shell.hokanFirst = true;
    EXPECT_TRUE(CheckInputDX(g, shell).ok);
}

TEST(DxChecks, TarnBTypesJudgeByTheScaleResolution) {
    // A resolution of 0.05 micron is 0.00005 mm, so mm allows five decimals and a smallest
    // distance of 0.00005, which the message writes as 5E-05. Decimals are judged before
    // wholeness: 0.000001 breaks both rules but is refused for its six decimals. The resolution
    // also sets the speed range, here 5 to 4000000.
    const std::vector<Case> cases = {
        {"a valid grid", {}, 0, 0, nullptr, nullptr},
        {"mm allows five decimals",
         {{12, 2, "0.000001"}},
         12,
         2,
         "移動ﾋﾟｯﾁ：小数部は5桁まで",
         "Move pitch : Decimal places is to 5"},
        {"a pitch must be whole",
         {{12, 2, "0.5"}},
         12,
         2,
         "移動ﾋﾟｯﾁ：-999.99999～999.99999 (整数)",
         "Move pitch : -999.99999 -> 999.99999 (Integer)"},
        {"distance below half a step of five",
         {{13, 2, "0.00004"}},
         13,
         2,
         "移動距離：5E-05～999.99999",
         "Move distance : 5E-05 -> 999.99999"},
        {"distance 0.00005 passes", {{13, 2, "0.00005"}}, 0, 0, nullptr, nullptr},
        {"highest speed 4",
         {{10, 3, "4"}},
         10,
         3,
         "最大速度：5～4000000",
         "Max speed : 5 -> 4000000"},
        {"speed string with highest 4",
         {{5, 2, "S0F4R100"}},
         5,
         2,
         "最大速度：5～4000000",
         "Max speed : 5 -> 4000000"},
        {"acceleration 1001",
         {{11, 2, "1001"}},
         11,
         2,
         "加減速時間：0～1000",
         "Acceleration time : 0 -> 1000"},
        {"start speed and row 9 are not judged",
         {{5, 2, "SxF100R100"}, {9, 2, "abc"}},
         0,
         0,
         nullptr,
         nullptr},
        {"speed string without R",
         {{8, 3, "S0F100"}},
         8,
         3,
         "速度指定文字列エラー",
         "Speed specification character sequence error."},
        {"empty axis name", {{2, 3, ""}}, 2, 3, "軸名称：文字列", "Axis name : Not blank"},
    };
    runCases(grid({tarnBColumn("0.05", "mm", "1"), tarnBColumn("0.05", "mm", "2")}), cases,
             [](const GridCells &g) { return CheckInputZeph(g, {}, 63); });

    // Micron on the 0.1 scale: one decimal, pitch bound 9999999.9, smallest distance 0.1.
    const std::vector<Case> micron = {
        {"two decimals in the pitch",
         {{12, 2, "0.15"}},
         12,
         2,
         "移動ﾋﾟｯﾁ：小数部は1桁まで",
         "Move pitch : Decimal places is to 1"},
        {"two decimals in the distance",
         {{13, 2, "0.05"}},
         13,
         2,
         "移動距離：小数部は1桁まで",
         "Move distance : Decimal places is to 1"},
        {"distance 0",
         {{13, 3, "0"}},
         13,
         3,
         "移動距離：0.1～9999999.9",
         "Move distance : 0.1 -> 9999999.9"},
        {"highest speed 400001",
         {{10, 2, "400001"}},
         10,
         2,
         "最大速度：1～400000",
         "Max speed : 1 -> 400000"},
        {"pitch beyond the bound",
         {{12, 2, "10000000"}, {13, 2, "99999999"}},
         12,
         2,
         "移動ﾋﾟｯﾁ：-9999999.9～9999999.9",
         "Move pitch : -9999999.9 -> 9999999.9"},
    };
    runCases(grid({tarnBColumn("0.1", "μｍ", "1"), tarnBColumn("0.1", "Micron", "2")}), micron,
             [](const GridCells &g) { return CheckInputZeph(g, {}, 64); });
}

TEST(DxChecks, KeshHasItsOwnSpeedsAndTravelLimitAndOneOrder) {
    // The travel limit is 16777215 pulses. At 0.5 per pulse that is 8388607.5, so 8388608 is
    // refused; under a pulse unit the limit applies as it stands, so 16777216 is one too many. The
    // distance is raised in both cases to keep the pitch within it. With a single axis the order
    // can only be 1.
    const std::vector<Case> cases = {
        {"a valid grid", {}, 0, 0, nullptr, nullptr},
        {"speed string starting at 50",
         {{5, 2, "S50F100R10"}},
         5,
         2,
         "最小速度：100～30000",
         "Min speed : 100 -> 30000"},
        {"lowest speed 50",
         {{9, 2, "50"}},
         9,
         2,
         "最小速度：100～30000",
         "Min speed : 100 -> 30000"},
        {"order 2", {{14, 2, "2"}}, 14, 2, "順番：1～1", "Turn : 1 -> 1"},
        {"pitch beyond 16777215 travels",
         {{12, 2, "8388608"}, {13, 2, "9999999"}},
         12,
         2,
         "移動ﾋﾟｯﾁ：-8388607.5～-0.5 0.5～8388607.5",
         "Move pitch : -8388607.5 -> -0.5 0.5 -> 8388607.5"},
        {"pulse unit: pitch beyond 16777215",
         {{4, 2, "パルス"}, {12, 2, "16777216"}, {13, 2, "16777216"}},
         12,
         2,
         "移動ﾋﾟｯﾁ：-16777215～16777215",
         "Move pitch : -16777215 -> 16777215"},
        {"pulse unit: smallest distance 1",
         {{4, 2, "Pulse"}, {12, 2, "0"}, {13, 2, "0"}},
         13,
         2,
         "移動距離：1～16777215",
         "Move distance : 1 -> 16777215"},
        {"not used: anything passes",
         {{1, 2, "Not use"}, {9, 2, "1"}, {14, 2, "7"}},
         0,
         0,
         nullptr,
         nullptr},
    };
    runCases(grid({keshColumn()}), cases, [](const GridCells &g) { return CheckInputKesh(g); });
}

TEST(DxChecks, StoresWriteEveryColumnWithTheirRoundingRules) {
    GridCells g = grid({standardColumn("2"), standardColumn("1")});
    // The fractions are picked to show the rounding: 150.5 goes down to 150 and 151.5 up to 152,
    // both to the even neighbour, and 10.5 becomes 10. Pitch keeps its sign and fraction, while
    // distance loses its sign.
    g.setColumn(2, {"Use", "Name 1", "0.5", "Micron", "s1", "S2", "S3", "S4", "150.5", "151.5",
                    "10.5", "-2.5", "-40", "2", "Return"});
    // Axis 2 not used, pulse unit, numbers it cannot read: still stored.
    g.setColumn(3, {"使用しない", "", "0.25", "パルス", "", "", "", "", "abc", "", "7", "x", "",
                    "5", "しない"});

    ControllerProps p;
    // These three are set beforehand to tell a skipped write from a real one. The travel and the
    // order of axis 2 have to survive the store, and Trigger has to be overwritten.
    p.setPulseRate(2, 3.0);
    p.setTurn(2, 4);
    p.Trigger = kTrue;
    ShellValues shell;
    // The flags say whether the first item of a choice is selected, and the store turns that into
    // kTrue or kFalse. The IO output passes its index straight through.
    shell.triggerFirst = false;
    shell.ioSignIndex = 7;
    shell.ioModeFirst = true;
    shell.ansModeFirst = true;
    // The time-outs arrive as text and are converted by the store: "05" becomes 5, and 20.5 is
    // rounded like the grid's numbers.
    shell.stopTimeOut = "05";
    shell.cmdTimeOut = "20.5";
    SetInputDX(g, shell, p);

    EXPECT_EQ(p.Connect(1), kTrue);
    EXPECT_EQ(p.AxisName(1), "Name 1");
    EXPECT_EQ(p.PulseRate(1), 0.5);
    EXPECT_EQ(p.unit(1), "Micron");
    EXPECT_EQ(p.Speed(1, 1), "s1"); // the store keeps the text as the grid holds it
    EXPECT_EQ(p.MinSpeed(1), 150);  // halves to even
    EXPECT_EQ(p.MaxSpeed(1), 152);
    EXPECT_EQ(p.RateSpeed(1), 10);
    EXPECT_EQ(p.Pitch(1), -2.5);
    EXPECT_EQ(p.Dist(1), 40); // absolute value
    EXPECT_EQ(p.Turn(1), 2);
    EXPECT_EQ(p.SetPos(1), kTrue);

    EXPECT_EQ(p.Connect(2), kFalse);
    EXPECT_EQ(p.PulseRate(2), 3.0); // a pulse unit keeps the travel per pulse
    EXPECT_EQ(p.unit(2), "パルス");
    // Text that is no number is stored as 0 and raises no error, unlike a number too large to
    // hold.
    EXPECT_EQ(p.MinSpeed(2), 0);
    // The setter ignores an order outside 1 to 4, so the earlier value stays without any error.
    EXPECT_EQ(p.Turn(2), 4); // 5 is no order
    EXPECT_EQ(p.SetPos(2), kFalse);

    EXPECT_EQ(p.Trigger, kFalse);
    EXPECT_EQ(p.IOsign, 7);
    EXPECT_EQ(p.IOmode, kTrue);
    EXPECT_EQ(p.StopTimeOut, 5);
    EXPECT_EQ(p.CmdTimeOut, 20); // 20.5 to the even 20
    EXPECT_EQ(p.AnsMode, kTrue);

    // "mm" is no unit whose travel per pulse the grid edits.
    g.setText(4, 2, "mm");
    // The cell now says 0.01, but the value stays at the 0.5 of the first store, because the
    // travel is written only for a unit that the grid edits it for.
    g.setText(3, 2, "0.01");
    SetInputDX(g, shell, p);
    EXPECT_EQ(p.PulseRate(1), 0.5);
}

TEST(DxChecks, AStoreStopsAtANumberItsPropertyCannotHold) {
    GridCells g = grid({standardColumn("1"), standardColumn("2")});
    // Taking the axis out of use does not spare it: the store writes every column, used or not, so
    // the oversized number below is still converted.
    g.setText(1, 3, "使用しない");
    g.setText(10, 3, "99999999999");
    ControllerProps p;
    EXPECT_THROW(SetInputDX(g, ShellValues{}, p), model::RuntimeError);
    // Columns are stored in turn, so axis 1 is complete when axis 2 fails. Nothing is rolled back,
    // and a caller that needs all or nothing has to store into a copy.
    EXPECT_EQ(p.AxisName(1), "X"); // what came before stays written
}

TEST(DxChecks, KeshStoreLeavesTriggerAndProtocolAlone) {
    ControllerProps p;
    p.Trigger = kTrue;
    p.AnsMode = kFalse;
    ShellValues shell;
    // Both flags contradict the values set above: SetInputDX would store kFalse for the trigger
    // and kTrue for the protocol. Finding them unchanged shows that this store does not write them
    // at all.
    shell.triggerFirst = false;
    shell.ansModeFirst = true;
    shell.ioSignIndex = 3;
    shell.stopTimeOut = "30";
    shell.cmdTimeOut = "4";
    SetInputKesh(grid({keshColumn()}), shell, p);
    EXPECT_EQ(p.Trigger, kTrue);
    EXPECT_EQ(p.AnsMode, kFalse);
    // The IO output and the two time-outs are still taken from the shell, so just the trigger and
    // the protocol are left out.
    EXPECT_EQ(p.IOsign, 3);
    EXPECT_EQ(p.StopTimeOut, 30);
    EXPECT_EQ(p.CmdTimeOut, 4);
    EXPECT_EQ(p.PulseRate(1), 0.5);
    EXPECT_EQ(p.MinSpeed(1), 100);
    EXPECT_EQ(p.SetPos(1), kTrue);
}

} // namespace
} // namespace quenlo::ui::ctl
