// The check and store of the Ubex grid: speed-table indices, pitch and distance bounds by
// unit, the order by axis count, and a store that refuses a travel per pulse it cannot read.
#include "ui/controller_settings/UbexChecks.h"
#include "model/RuntimeError.h"
#include "ui/controller_settings/ControllerProps.h"

#include <gtest/gtest.h>

namespace quenlo::ui::ctl {
namespace {

// Rows 1-13 of one axis column that the check accepts.
QStringList ubexColumn(const char *unit, const char *turn) {
    // Entry i goes into row i + 1: travel in row 3, unit in 4, speed-table indices in 5 to 8,
    // measuring speed in 9, pitch in 10, distance in 11, order in 12 and return in 13. The indices
    // 0 and 31 are the two ends of the accepted range.
    return {"使用する", "U", "0.5", unit, "0", "5", "10", "31", "10", "1", "10", turn, "する"};
}

// The width follows the number of axes given, because this grid can hold more than two: four axes
// make six columns, with axis 1 in column 2.
GridCells grid(const std::vector<QStringList> &columns) {
    GridCells g(14, int(columns.size()) + 2);
    for (size_t i = 0; i < columns.size(); ++i)
        g.setColumn(int(i) + 2, columns[i]);
    return g;
}

// One text serves all the speed rows, so only the cell tells which of them failed.
constexpr const char *kSpeedJa = "速度指定文字列エラー (0->31)";
constexpr const char *kSpeedEn = "Speed specification character sequence error. (0->31)";

struct Edit {
    int row;
    int col;
    const char *text;
};

TEST(UbexChecks, RefusesTheFirstFaultAndNamesItsCell) {
    // A null japanese marks a case that must be accepted. With a travel of 0.5 the micron limit is
    // 32767 * 0.5 = 16383.5, so a pitch of 16384 is just beyond it. Where pitch and distance are
    // both too large, the pitch is reported, being tested first. A pulse pitch of 12.5 and one of
    // 32768 get different wordings: the first asks for an integer, the second only gives the
    // bounds.
    struct Case {
        const char *what;
        std::vector<Edit> edits;
        int row; // 0: accepted
        int col;
        const char *japanese;
        const char *english;
    } const cases[] = {
        {"a valid grid", {}, 0, 0, nullptr, nullptr},
        {"speed 0 and 31 pass", {{5, 2, "31"}, {6, 2, "0"}}, 0, 0, nullptr, nullptr},
        {"a fractional index passes", {{6, 3, "2.5"}}, 0, 0, nullptr, nullptr},
        {"speed 32", {{5, 2, "32"}}, 5, 2, kSpeedJa, kSpeedEn},
        {"speed -1", {{6, 3, "-1"}}, 6, 3, kSpeedJa, kSpeedEn},
        {"speed not a number", {{7, 2, "abc"}}, 7, 2, kSpeedJa, kSpeedEn},
        {"speed empty", {{8, 2, ""}}, 8, 2, kSpeedJa, kSpeedEn},
        {"measuring speed of one blank", {{9, 2, " "}}, 9, 2, kSpeedJa, kSpeedEn},
        {"the name comes before the speeds",
         {{2, 2, ""}, {5, 2, "99"}},
         2,
         2,
         "軸名称：文字列",
         "Axis name : Not blank"},
        {"micron: limit 32767 times the travel",
         {{10, 2, "16384"}, {11, 2, "20000"}},
         10,
         2,
         "移動ﾋﾟｯﾁ：-16383.5～-0.5 0.5～16383.5",
         "Move pitch : -16383.5 -> -0.5 0.5 -> 16383.5"},
        {"micron: no decimal-places test", {{10, 2, "1.123"}}, 0, 0, nullptr, nullptr},
        {"micron: distance beyond the limit",
         {{11, 2, "20000"}},
         11,
         2,
         "移動距離：0.5～16383.5",
         "Move distance : 0.5 -> 16383.5"},
        {"pulse: pitch 12.5 is not whole",
         {{4, 2, "パルス"}, {10, 2, "12.5"}},
         10,
         2,
         "移動ﾋﾟｯﾁ：-32767～32767 (整数)",
         "Move pitch : -32767 -> 32767 (Integer)"},
        {"pulse: pitch beyond 32767",
         {{4, 2, "Pulse"}, {10, 2, "32768"}, {11, 2, "40000"}},
         10,
         2,
         "移動ﾋﾟｯﾁ：-32767～32767",
         "Move pitch : -32767 -> 32767"},
        {"order 3 on two axes", {{12, 3, "3"}}, 12, 3, "順番：1～2", "Turn : 1 -> 2"},
        {"an unused axis passes whatever it holds",
         {{1, 3, "使用しない"}, {2, 3, ""}, {5, 3, "99"}},
         0,
         0,
         nullptr,
         nullptr},
    };
    ShellValues shell;
    // The rule on equal return settings is on, but both columns say する, so it does not interfere
    // with the cases.
    shell.hokanFirst = true;
    for (const Case &c : cases) {
        // One unit is written in Japanese and the other in English, so the valid grid also shows
        // that both spellings are accepted.
        GridCells g = grid({ubexColumn("μｍ", "1"), ubexColumn("Micron", "2")});
        for (const Edit &e : c.edits)
            g.setText(e.row, e.col, QString::fromUtf8(e.text));
        const CheckOutcome out = CheckInputUbex(g, shell);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(out.ok, c.japanese == nullptr);
        EXPECT_EQ(out.row, c.row);
        if (c.japanese) {
            EXPECT_EQ(out.col, c.col);
            EXPECT_EQ(out.message.japanese, QString::fromUtf8(c.japanese));
            EXPECT_EQ(out.message.english, QString::fromUtf8(c.english));
        }
    }
}

TEST(UbexChecks, OrderFollowsTheAxisCountAndReturnSettingsMustAgree) {
    ShellValues shell;
    shell.hokanFirst = true;
    GridCells four = grid({ubexColumn("μｍ", "1"), ubexColumn("μｍ", "2"), ubexColumn("μｍ", "3"),
                           ubexColumn("μｍ", "4")});
    EXPECT_TRUE(CheckInputUbex(four, shell).ok);
    // Column 5 is axis 4. Order 5 is one beyond the four axes, and the message gives 1 to 4
    // instead of the 1 to 2 of a two-axis grid.
    four.setText(12, 5, "5");
    EXPECT_EQ(CheckInputUbex(four, shell).message.japanese, "順番：1～4");

    GridCells two = grid({ubexColumn("μｍ", "1"), ubexColumn("μｍ", "2")});
    // Axis 1 still returns, so the grid passes or fails by hokanFirst alone.
    two.setText(13, 3, "Not return");
    const CheckOutcome out = CheckInputUbex(two, shell);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.row, 0); // the message alone, no cell
    shell.hokanFirst = false;
    EXPECT_TRUE(CheckInputUbex(two, shell).ok);
    // With no axis used nothing is judged.
    two.setText(1, 2, "Not use");
    two.setText(1, 3, "使用しない");
    // This index would be refused on a used axis, and the return settings still differ; the grid
    // passes because both axes are out of use.
    two.setText(5, 2, "abc");
    shell.hokanFirst = true;
    EXPECT_TRUE(CheckInputUbex(two, shell).ok);
}

TEST(UbexChecks, StoreWritesEveryColumnAndRefusesAnUnreadableTravel) {
    GridCells g = grid({ubexColumn("パルス", "2"), ubexColumn("μｍ", "1")});
    g.setText(3, 2, "2");   // a pulse unit stores its travel all the same
    g.setText(5, 2, "2.5"); // kept as text
    g.setText(9, 2, "10");
    g.setText(9, 3, "12.5"); // halves to even
    // The values expected for axis 2 further down show that an unused column is stored in full,
    // with Connect as kFalse.
    g.setText(1, 3, "Not use");
    g.setText(10, 3, "abc"); // an unused axis is stored all the same
    g.setText(11, 2, "-30");
    g.setText(13, 3, "Return");
    ShellValues shell;
    shell.stopTimeOut = "20";
    shell.cmdTimeOut = "4";
    // Both shell choices are the opposite of what the properties hold below, so a write to either
    // would show.
    shell.triggerFirst = true;
    shell.ansModeFirst = true;
    ControllerProps p;
    p.Trigger = kFalse;
    p.AnsMode = kFalse;
    // A range set beforehand shows that the store leaves it alone.
    p.setRange(1, 2);
    SetInputUbex(g, shell, p);
    EXPECT_EQ(p.PulseRate(1), 2);
    EXPECT_EQ(p.PulseRate(2), 0.5);
    EXPECT_EQ(p.Speed(1, 1), "2.5");
    EXPECT_EQ(p.Speed(2, 4), "31");
    // The single measuring speed in row 9 fills lowest, highest and rate.
    EXPECT_EQ(p.MinSpeed(1), 10);
    EXPECT_EQ(p.MaxSpeed(1), 10);
    EXPECT_EQ(p.RateSpeed(1), 10);
    EXPECT_EQ(p.RateSpeed(2), 12);
    EXPECT_EQ(p.Connect(2), kFalse);
    EXPECT_EQ(p.Pitch(2), 0);
    EXPECT_EQ(p.Dist(1), 30);
    EXPECT_EQ(p.Turn(1), 2);
    EXPECT_EQ(p.SetPos(1), kTrue);
    EXPECT_EQ(p.SetPos(2), kTrue);
    EXPECT_EQ(p.StopTimeOut, 20);
    EXPECT_EQ(p.CmdTimeOut, 4);
    // No trigger, protocol or range is written.
    EXPECT_EQ(p.Trigger, kFalse);
    EXPECT_EQ(p.AnsMode, kFalse);
    EXPECT_EQ(p.Range(1), 2);

    // A travel per pulse that is not one number is an error, not its leading digits.
    for (const char *bad : {"abc", "0.5x", ""}) {
        GridCells h = grid({ubexColumn("μｍ", "1"), ubexColumn("μｍ", "2")});
        // The bad travel is on axis 2, so axis 1 already has its 0.5 when the store throws. Unlike
        // the unreadable pitch above, which becomes 0, an unreadable travel stops the store.
        h.setText(3, 3, bad);
        ControllerProps q;
        // A value the grid does not contain, so that an overwritten travel would be noticed after
        // the throw.
        q.setPulseRate(2, 7);
        try {
            SetInputUbex(h, shell, q);
            // Reached only if the store returns normally, which would mean the bad text was taken
            // as a number.
            ADD_FAILURE() << bad;
        } catch (const model::RuntimeError &e) {
            EXPECT_EQ(e.Number(), 13) << bad;
        }
        EXPECT_EQ(q.AxisName(2), "U"); // written before the travel
        EXPECT_EQ(q.PulseRate(1), 0.5);
        EXPECT_EQ(q.PulseRate(2), 7);
    }
}

} // namespace
} // namespace quenlo::ui::ctl
