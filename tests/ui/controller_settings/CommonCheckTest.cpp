// The check of the time-out boxes and the magnescale correction.
#include "ui/controller_settings/CommonCheck.h"

#include <gtest/gtest.h>

namespace quenlo::ui::ctl {
namespace {

// CheckInputAll takes the raw texts of the three boxes and the controller type, and answers with
// the first box at fault and its message. Each case checks that answer whole, so an accepted case
// must also leave both messages empty.
TEST(CommonCheck, TimeOutsAndCorrectionByLengthAndValue) {
    const char *stopJa = "停止確認ﾀｲﾑｱｳﾄ：1～32767";
    const char *stopEn = "Stop timeout : 1 -> 32767";
    const char *cmdJa = "ｺﾏﾝﾄﾞ確認ﾀｲﾑｱｳﾄ：1～32767";
    const char *cmdEn = "Command timeout : 1 -> 32767";
    const char *msJa = "ﾏｸﾞﾈｽｹｰﾙ補正値：0.0001～1000";
    const char *msEn = "Magnescale value : 0.0001 -> 1000";
    struct Case {
        const char *what;
        const char *stop, *cmd, *hosei;
        // The type decides whether the correction is judged: type 6 lets "abc" through, while 10,
        // 11, 60 and 61 are held to the range.
        int type;
        CommonBox box;
        const char *japanese, *english;
    } const cases[] = {
        {"stop 32767", "32767", "5", "1", 6, CommonBox::None, "", ""},
        {"stop 32768", "32768", "5", "1", 6, CommonBox::StopTimeOut, stopJa, stopEn},
        {"stop of six characters", "100000", "5", "1", 6, CommonBox::StopTimeOut, stopJa, stopEn},
        {"stop 0", "0", "5", "1", 6, CommonBox::StopTimeOut, stopJa, stopEn},
        {"stop empty", "", "5", "1", 6, CommonBox::StopTimeOut, stopJa, stopEn},
        {"stop 05", "05", "5", "1", 6, CommonBox::None, "", ""},
        {"both wrong: the stop box first", "0", "0", "1", 6, CommonBox::StopTimeOut, stopJa,
         stopEn},
        {"command empty", "5", "", "1", 6, CommonBox::CmdTimeOut, cmdJa, cmdEn},
        {"correction ignored for type 6", "5", "5", "abc", 6, CommonBox::None, "", ""},
        {"correction 0.0001", "5", "5", "0.0001", 10, CommonBox::None, "", ""},
        {"correction 0.0000", "5", "5", "0.0000", 11, CommonBox::MSHosei, msJa, msEn},
        {"correction of seven characters", "5", "5", "0.00015", 60, CommonBox::MSHosei, msJa, msEn},
        {"correction 1000.0", "5", "5", "1000.0", 61, CommonBox::None, "", ""},
        {"correction 1000.01", "5", "5", "1000.01", 61, CommonBox::MSHosei, msJa, msEn},
    };
    // Length counts as well as value. "0.00015" lies between 0.0001 and 1000 but has seven
    // characters and is refused, while "1000.0" has six and passes. Leading zeros do no harm: "05"
    // is read as 5.
    for (const Case &c : cases) {
        const CommonOutcome out = CheckInputAll(c.stop, c.cmd, c.hosei, c.type);
        // CommonBox::None stands for acceptance, so the expected ok follows from the expected box.
        EXPECT_EQ(out.ok, c.box == CommonBox::None) << c.what;
        EXPECT_EQ(out.box, c.box) << c.what;
        EXPECT_EQ(out.message.japanese, QString::fromUtf8(c.japanese)) << c.what;
        EXPECT_EQ(out.message.english, QString::fromUtf8(c.english)) << c.what;
    }
}

} // namespace
} // namespace quenlo::ui::ctl
