// Every validator of controller parameters: what passes, what is refused, and the message in
// both languages.
#include "ui/controller_settings/Validators.h"
#include "model/TextTable.h"

#include <gtest/gtest.h>

#include <functional>

namespace quenlo::ui::ctl {
namespace {

// The validators take different arguments (one text, several, or texts and a scale), so each row
// wraps its call in a function without parameters and a single loop can run them all.
struct SpeedCase {
    const char *what;
    std::function<SpeedResult()> call;
    // 0 means accepted. Otherwise it names the failing field, not the argument's position: in the
    // rows with several fields 1 is the lowest speed, 2 the highest, 3 the acceleration and 4 the
    // range. The zeph rows pass the highest speed first and still expect 2 for it.
    int code;
    const char *japanese; // "" when accepted
    const char *english;
};

TEST(Validators, SpeedValidatorsGiveTheFailingFieldAndItsMessage) {
    // Length counts as well as value: "125.0" equals 125 but is refused for its five characters,
    // and "020000" for its six. The class check only compares ranges, so 126 with 9000 passes
    // although 126 alone is refused. Range "3" comes with "x" in every other field and still
    // expects 4, so the range must be judged before the speeds.
    const SpeedCase cases[] = {
        // One DWEL-H5 speed.
        {"dwel 8000", [] { return CheckSpeedDwel("8000"); }, 0, "", ""},
        {"dwel 12.5 (four characters)", [] { return CheckSpeedDwel("12.5"); }, 0, "", ""},
        {"dwel 8001", [] { return CheckSpeedDwel("8001"); }, 1, "速度：1～125または2000～8000",
         "Speed : 1 -> 125 or 2000 -> 8000"},
        {"dwel 126", [] { return CheckSpeedDwel("126"); }, 1, "速度：1～125または2000～8000",
         "Speed : 1 -> 125 or 2000 -> 8000"},
        {"dwel 125.0 (five characters)", [] { return CheckSpeedDwel("125.0"); }, 1,
         "速度：1～125または2000～8000", "Speed : 1 -> 125 or 2000 -> 8000"},
        {"dwel classes 126 and 9000", [] { return CheckSpeedClassDwel("126", "9000"); }, 0, "", ""},
        {"dwel classes 125 and 2000", [] { return CheckSpeedClassDwel("125", "2000"); }, 1,
         "速度：1軸と2軸で同じ範囲（1～125または2000～8000）",
         "Speed : Axis1 and Axis2 must be the same range. (1 -> 125 or 2000 -> 8000)"},
        // Speeds with a range digit.
        {"rilo range 3", [] { return CheckSpeedRilo("x", "x", "x", "3"); }, 4, "レンジ：1,2",
         "Range : 1 , 2"},
        {"rilo range 1, lowest 201", [] { return CheckSpeedRilo("201", "100", "10", "1"); }, 1,
         "最小速度：1～200", "Min speed : 1 -> 200"},
        {"rilo range 1, highest 201", [] { return CheckSpeedRilo("20", "201", "10", "1"); }, 2,
         "最大速度：1～200", "Max speed : 1 -> 200"},
        {"rilo lowest above highest", [] { return CheckSpeedRilo("300", "200", "10", "2"); }, 1,
         "最小速度≦最大速度", "Min speed <= Max speed"},
        {"rilo 50, 12500, 1000", [] { return CheckSpeedRilo("50", "12500", "1000", "2"); }, 0, "",
         ""},
        {"rilo acceleration 1001", [] { return CheckSpeedRilo("50", "100", "1001", "2"); }, 3,
         "加速時間：0～1000", "Acceleration time : 0 -> 1000"},
        {"j5 highest 12500", [] { return CheckSpeedJ5("50", "12500", "10", "2"); }, 2,
         "最大速度：50～10000", "Max speed : 50 -> 10000"},
        {"j5 acceleration 5000", [] { return CheckSpeedJ5("50", "100", "5000", "2"); }, 0, "", ""},
        {"j5 acceleration 5001", [] { return CheckSpeedJ5("50", "100", "5001", "2"); }, 3,
         "加速時間：0～5000", "Acceleration time : 0 -> 5000"},
        // Speeds without a range.
        {"c1 020000 (six characters)", [] { return CheckSpeedC1("020000", "20000", "10"); }, 1,
         "最小速度：1～20000", "Min speed : 1 -> 20000"},
        {"c1 highest 0", [] { return CheckSpeedC1("1", "0", "10"); }, 2, "最大速度：1～20000",
         "Max speed : 1 -> 20000"},
        {"dx 500000", [] { return CheckSpeedDX("500000", "500000", "1000"); }, 0, "", ""},
        {"dx lowest 0", [] { return CheckSpeedDX("0", "100", "10"); }, 1, "最小速度：1～500000",
         "Min speed : 1 -> 500000"},
        {"dx lowest above highest", [] { return CheckSpeedDX("200", "100", "10"); }, 1,
         "最小速度≦最大速度", "Min speed <= Max speed"},
        {"dx acceleration letters", [] { return CheckSpeedDX("1", "100", "ab"); }, 3,
         "加速時間：0～1000", "Acceleration time : 0 -> 1000"},
        {"kesh lowest 50", [] { return CheckSpeedKesh("50", "100", "10"); }, 1,
         "最小速度：100～30000", "Min speed : 100 -> 30000"},
        {"kesh highest 30001", [] { return CheckSpeedKesh("100", "30001", "10"); }, 2,
         "最大速度：100～30000", "Max speed : 100 -> 30000"},
        {"kesh 100, 100, 10", [] { return CheckSpeedKesh("100", "100", "10"); }, 0, "", ""},
        // TARN-B highest speed by scale.
        {"zeph 64: 400001", [] { return CheckSpeedZeph("400001", "10", 64); }, 2,
         "最大速度：1～400000", "Max speed : 1 -> 400000"},
        {"zeph 63: 4", [] { return CheckSpeedZeph("4", "10", 63); }, 2, "最大速度：5～4000000",
         "Max speed : 5 -> 4000000"},
        {"zeph 62: 4000000", [] { return CheckSpeedZeph("4000000", "1000", 62); }, 0, "", ""},
        {"zeph acceleration 1001", [] { return CheckSpeedZeph("100", "1001", 65); }, 3,
         "加減速時間：0～1000", "Acceleration time : 0 -> 1000"},
    };
    for (const SpeedCase &c : cases) {
        const SpeedResult r = c.call();
        EXPECT_EQ(r.code, c.code) << c.what;
        // Both texts are compared for accepted rows too, so a result with code 0 must carry an
        // empty message in each language.
        EXPECT_EQ(r.message.japanese, QString::fromUtf8(c.japanese)) << c.what;
        EXPECT_EQ(r.message.english, QString::fromUtf8(c.english)) << c.what;
    }
}

// Unlike a speed result, a refusal is either absent or a message, with no field code. Accepted
// rows therefore hold nullptr instead of an empty text.
struct RefusalCase {
    const char *what;
    std::function<Refusal()> call;
    // The loop reads only this text to decide whether a refusal is expected, so a row must set
    // both languages or neither.
    const char *japanese; // nullptr when accepted
    const char *english;
};

TEST(Validators, FieldValidatorsRefuseWithTheirMessage) {
    const MoveBounds pulses{-9999999, 9999999};
    // Rows are built so that one rule alone decides. The pitch 10000000 gets a distance of 1e9, so
    // only the bound 9999999 can refuse it, while -20 lies within the bounds and fails because its
    // absolute value 20 exceeds the distance 10. For the point count, 10000 / 0.000001 gives 10^10
    // points. Order "10" is within 1 to 12 and fails on its length.
    const RefusalCase cases[] = {
        {"axis name of one blank", [] { return CheckAxisName(" "); }, nullptr, nullptr},
        {"empty axis name", [] { return CheckAxisName(""); }, "軸名称：文字列",
         "Axis name : Not blank"},
        {"travel 0.00001", [] { return CheckPulseRate("0.00001"); }, nullptr, nullptr},
        {"travel 0.000009", [] { return CheckPulseRate("0.000009"); },
         "1ﾊﾟﾙｽ移動量：0.00001～1000000", "Travel per pulse : 0.00001 -> 1000000"},
        {"travel of letters", [] { return CheckPulseRate("abc"); }, "1ﾊﾟﾙｽ移動量：0.00001～1000000",
         "Travel per pulse : 0.00001 -> 1000000"},
        {"whole pitch 1.0", [&] { return CheckPitch("1.0", true, 1, 100, pulses); },
         "移動ﾋﾟｯﾁ：-9999999～9999999 (整数)", "Move pitch : -9999999 -> 9999999 (Integer)"},
        {"whole pitch 0", [&] { return CheckPitch("0", true, 1, 100, pulses); }, nullptr, nullptr},
        {"whole pitch beyond the bound",
         [&] { return CheckPitch("10000000", true, 1, 1e9, pulses); },
         "移動ﾋﾟｯﾁ：-9999999～9999999", "Move pitch : -9999999 -> 9999999"},
        {"decimal pitch below the step",
         [] {
             // 0.0005 is inside the bounds and below the distance 100, but smaller than the step
             // 0.001. The message gives two ranges because the gap around zero is left out.
             return CheckPitch("0.0005", false, 0.001, 100, {-9999.999, 9999.999});
         },
         "移動ﾋﾟｯﾁ：-9999.999～-0.001 0.001～9999.999",
         "Move pitch : -9999.999 -> -0.001 0.001 -> 9999.999"},
        {"decimal pitch -0.001",
         [] {
             // The step itself is allowed, and it is measured without the sign: -0.001 has exactly
             // the size of the step.
             return CheckPitch("-0.001", false, 0.001, 100, {-9999.999, 9999.999});
         },
         nullptr, nullptr},
        {"pitch above the distance", [&] { return CheckPitch("-20", true, 1, 10, pulses); },
         "移動ﾋﾟｯﾁ(絶対値)≦移動距離", "Move pitch (Absolute value) <= Move distance"},
        {"distance 0 with the smallest 0",
         [] {
             // A smallest value of 0 does not make 0 a valid distance; the message keeps the range
             // and adds the exception.
             return CheckDist("0", false, {0, 100});
         },
         "移動距離：0～100 (0を除く)", "Move distance : 0 -> 100 (Except 0)"},
        {"distance below the smallest",
         [] {
             // The bound 5e-5 must appear in the message as 5E-05, so this row also fixes how
             // small numbers are written.
             return CheckDist("0.00004", false, {5e-5, 999});
         },
         "移動距離：5E-05～999", "Move distance : 5E-05 -> 999"},
        {"whole distance 2.0",
         [] {
             // The value 2 is in range, but a whole distance may not be written with a decimal
             // point. The message names only the range, whereas the one for the pitch "1.0" adds
             // that an integer is needed.
             return CheckDist("2.0", true, {1, 9999999});
         },
         "移動距離：1～9999999", "Move distance : 1 -> 9999999"},
        {"distance 5",
         [] {
             return CheckDist("5", true, {1, 9999999});
         },
         nullptr, nullptr},
        {"pitch 0 makes no points", [] { return CheckPointCount("0", "100"); }, nullptr, nullptr},
        {"ten thousand million points", [] { return CheckPointCount("0.000001", "10000"); },
         "移動ポイント数が多すぎます。\r\n(移動ピッチが移動距離に対して小さすぎます。)",
         "Too many move points.\r\n(A move pitch is too small to move distance.)"},
        {"order 2 of 2", [] { return CheckTurn("2", 2); }, nullptr, nullptr},
        {"order 3 of 2", [] { return CheckTurn("3", 2); }, "順番：1～2", "Turn : 1 -> 2"},
        {"order 10 (two characters)", [] { return CheckTurn("10", 12); }, "順番：1～12",
         "Turn : 1 -> 12"},
        {"order of letters", [] { return CheckTurn("a", 4); }, "順番：1～4", "Turn : 1 -> 4"},
    };
    for (const RefusalCase &c : cases) {
        const Refusal r = c.call();
        // A wrong verdict ends the test here, since the texts below can be compared only when the
        // row and the result agree that there is a message.
        ASSERT_EQ(r.has_value(), c.japanese != nullptr) << c.what;
        if (r) {
            EXPECT_EQ(r->japanese, QString::fromUtf8(c.japanese)) << c.what;
            EXPECT_EQ(r->english, QString::fromUtf8(c.english)) << c.what;
        }
    }
}

TEST(Validators, ReturnAfterMoveMustAgreeOnlyForSimultaneousMoves) {
    // Cells whose flag is false do not count. Here the first and third disagree; in the next list
    // only the unflagged middle cell differs, so that one passes.
    const std::vector<SetPosCell> differ{{true, "する"}, {false, "しない"}, {true, "しない"}};
    const std::vector<SetPosCell> agree{{true, "する"}, {false, "しない"}, {true, "する"}};
    // An empty first cell followed by two equal ones is accepted even for a simultaneous move.
    const std::vector<SetPosCell> firstEmpty{{true, ""}, {true, "Return"}, {true, "Return"}};
    EXPECT_FALSE(CheckSetPos(agree, true));
    EXPECT_FALSE(CheckSetPos(differ, false));
    EXPECT_FALSE(CheckSetPos(firstEmpty, true));
    const Refusal r = CheckSetPos(differ, true);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->japanese,
              "複数軸同時移動する場合は、各軸の「移動後の復帰」を同じ設定にしてください。");
    EXPECT_EQ(r->english, "When you move two or more axes simultaneously, similarly set up "
                          "'Return after movement' of each axis.");
}

TEST(Validators, SpeedStringsSplitOnlyInTheirOwnForm) {
    struct Case {
        const char *text;
        bool split;
        const char *s, *f, *r;
    } const cases[] = {
        {"S50F100R10", true, "50", "100", "10"},
        {"s50F100R10", false, "?", "?", "?"}, // lower-case s: outputs untouched
        {"S50F100", false, "50", "", "?"},
        {"F100R10", false, "?", "?", "?"},
        {"", false, "?", "?", "?"},
        {"SF1R", true, "", "1", ""},
    };
    for (const Case &c : cases) {
        // The "?" tells an output that was never written from one set to empty. "S50F100" returns
        // false yet has already changed two outputs: s is "50", f is empty and r is still "?".
        // Outputs are therefore meaningful only after true. "SF1R" shows that the three letters
        // suffice, with nothing between them.
        QString s = "?", f = "?", r = "?";
        EXPECT_EQ(SplitSpeedString(c.text, s, f, r), c.split) << c.text;
        EXPECT_EQ(s, c.s) << c.text;
        EXPECT_EQ(f, c.f) << c.text;
        EXPECT_EQ(r, c.r) << c.text;
    }
}

TEST(Validators, DecimalPlacesCountEverythingAfterTheFirstPoint) {
    // The count runs over characters, not digits: after the first point comes "2.3", which is
    // three long.
    EXPECT_EQ(GetDecimalPlaces("1.2.3"), 3);
    EXPECT_EQ(GetDecimalPlaces("10"), 0);
    EXPECT_EQ(GetDecimalPlaces("1."), 0);
    EXPECT_EQ(GetDecimalPlaces("0.001"), 3);
    // The limit is inclusive: five places pass for 5, six do not.
    EXPECT_TRUE(CheckDecimalPlaces("0.12345", 5));
    EXPECT_FALSE(CheckDecimalPlaces("0.123456", 5));
}

TEST(Validators, AMessageShowsTheLanguageInForce) {
    const Message m{"日本語", "English"};
    // The language is looked up when the text is asked for, so the same message object answers in
    // both. The mode is global state and stays on English after this test.
    model::setJapaneseMode(true);
    EXPECT_EQ(m.text(), "日本語");
    model::setJapaneseMode(false);
    EXPECT_EQ(m.text(), "English");
}

} // namespace
} // namespace quenlo::ui::ctl
