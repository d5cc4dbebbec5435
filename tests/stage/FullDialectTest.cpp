// Full-dialect drivers: the exact command text of every operation of VellD4, TarnA4, VellD2
// and TarnA2, their defaults, both all-axes forms, the "" cases and the reply fields.
#include "stage/FullDialect.h"

#include "DriverCases.h"

#include <limits>

using namespace quenlo::stage;
using namespace quenlo::stage::testing;

namespace {

using D = ControllerDriver;
// Infinity has no decimal form that a command could carry, so a move by this amount is refused. On
// an axis that the command doesn't write it does no harm: MoveRelativity(0, 1, 2, kInf) still
// gives M:W+P1+P2 on the two-axis classes and an empty text on the four-axis ones.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Two four-axis classes come first, then two two-axis ones, and each row lists its texts in this
// order. VellD2 needs its own column because it writes move amounts as whole counts, with halves
// going to the even number: -15.5 becomes -P16 and 2.5 becomes +P2, where TarnA2 keeps the
// fraction.
std::array<Column, 4> fullColumns() {
    return {{{"VellD4", std::make_shared<VellD4>()},
             {"TarnA4", std::make_shared<TarnA4>()},
             {"VellD2", std::make_shared<VellD2>()},
             {"TarnA2", std::make_shared<TarnA2>()}}};
}

} // namespace

// A call is either written, refused with an empty text or sent with a fallback value. An axis out
// of range or a speed of 500001 is refused, while Wait(2551) sends W:1 and OutputIO(16) sends O:0.
// Ranges are tested on the full value: 65538 is 65536 + 2 and would pass as 2 if it were cut to 16
// bits first, but W:1 is expected. Fractions carry 15 significant digits, so 0.1 + 0.2 comes out
// as 0.3.
TEST(FullDialect, Commands) {
    //                                                       VellD4, TarnA4, VellD2, TarnA2
    const std::vector<FamilyCase<4>> cases = {
        {"origin, one axis", [](D &d) { return d.ReturnOrigin(1); }, {"H:1", "H:1", "H:1", "H:1"}},
        {"origin, all axes; direction unused",
         [](D &d) { return d.ReturnOrigin(0, kFalse); },
         {"H:W", "H:W", "H:W", "H:W"}},
        {"origin, axis 3", [](D &d) { return d.ReturnOrigin(3); }, {"H:3", "H:3", "", ""}},
        {"origin, axis 5", [](D &d) { return d.ReturnOrigin(5); }, {"", "", "", ""}},
        {"origin, axis -1", [](D &d) { return d.ReturnOrigin(-1); }, {"", "", "", ""}},
        {"logical origin, all axes",
         [](D &d) { return d.ReturnLogicalOrigin(0); },
         {"R:W", "R:W", "R:W", "R:W"}},
        {"logical origin, axis 4",
         [](D &d) { return d.ReturnLogicalOrigin(4); },
         {"R:4", "R:4", "", ""}},
        {"drive", [](D &d) { return d.Go(); }, {"G:", "G:", "G:", "G:"}},

        {"relative move, one axis",
         [](D &d) { return d.MoveRelativity(2, -15.5); },
         {"M:2-P15.5", "M:2-P15.5", "M:2-P16", "M:2-P15.5"}},
        {"whole counts round halves to even",
         [](D &d) { return d.MoveRelativity(1, 2.5); },
         {"M:1+P2.5", "M:1+P2.5", "M:1+P2", "M:1+P2.5"}},
        {"zero amount", [](D &d) { return d.MoveRelativity(1, 0); },
         {"M:1+P0", "M:1+P0", "M:1+P0", "M:1+P0"}},
        {"negative zero is +0", [](D &d) { return d.MoveRelativity(1, -0.0); },
         {"M:1+P0", "M:1+P0", "M:1+P0", "M:1+P0"}},
        {"15 significant digits: 0.1 + 0.2",
         [](D &d) { return d.MoveRelativity(1, 0.1 + 0.2); },
         {"M:1+P0.3", "M:1+P0.3", "M:1+P0", "M:1+P0.3"}},
        {"15 significant digits: 1/3",
         [](D &d) { return d.MoveRelativity(1, 1.0 / 3.0); },
         {"M:1+P0.333333333333333", "M:1+P0.333333333333333", "M:1+P0",
          "M:1+P0.333333333333333"}},
        {"all axes, one amount per axis",
         [](D &d) { return d.MoveRelativity(0, 100, -200, 0, 50); },
         {"M:W+P100-P200+P0+P50", "M:W+P100-P200+P0+P50", "M:W+P100-P200", "M:W+P100-P200"}},
        {"all axes, omitted amounts are 0",
         [](D &d) { return d.MoveRelativity(0, 5); },
         {"M:W+P5+P0+P0+P0", "M:W+P5+P0+P0+P0", "M:W+P5+P0", "M:W+P5+P0"}},
        {"relative move, axis 3",
         [](D &d) { return d.MoveRelativity(3, 12.75); },
         {"M:3+P12.75", "M:3+P12.75", "", ""}},
        {"relative move, axis 5", [](D &d) { return d.MoveRelativity(5, 10); }, {"", "", "", ""}},
        {"whole count beyond 32 bits",
         [](D &d) { return d.MoveRelativity(1, 3e9); },
         {"M:1+P3000000000", "M:1+P3000000000", "", "M:1+P3000000000"}},
        {"infinite amount", [](D &d) { return d.MoveRelativity(1, kInf); }, {"", "", "", ""}},
        {"infinite amount on an axis the two-axis form omits",
         [](D &d) { return d.MoveRelativity(0, 1, 2, kInf); },
         {"", "", "M:W+P1+P2", "M:W+P1+P2"}},
        {"absolute move, all axes",
         [](D &d) { return d.MoveAbsolutely(0, 1.5, -2); },
         {"A:W+P1.5-P2+P0+P0", "A:W+P1.5-P2+P0+P0", "A:W+P2-P2", "A:W+P1.5-P2"}},
        {"absolute move, one axis",
         [](D &d) { return d.MoveAbsolutely(2, 1000); },
         {"A:2+P1000", "A:2+P1000", "A:2+P1000", "A:2+P1000"}},
        {"absolute move, axis 3", [](D &d) { return d.MoveAbsolutely(3, 1); },
         {"A:3+P1", "A:3+P1", "", ""}},

        {"emergency stop", [](D &d) { return d.StopStageEmergency(); },
         {"L:E", "L:E", "L:E", "L:E"}},
        {"stop, all axes", [](D &d) { return d.StopStage(0); }, {"L:W", "L:W", "L:W", "L:W"}},
        {"stop, axis 4", [](D &d) { return d.StopStage(4); }, {"L:4", "L:4", "", ""}},
        {"free/hold, True", [](D &d) { return d.FreeHold(3, kTrue); }, {"C:31", "C:31", "", ""}},
        {"free/hold, all axes False",
         [](D &d) { return d.FreeHold(0, kFalse); },
         {"C:W0", "C:W0", "C:W0", "C:W0"}},
        {"free/hold, any non-zero mode is set",
         [](D &d) { return d.FreeHold(1, 1); },
         {"C:11", "C:11", "C:11", "C:11"}},
        {"free/hold, axis 5", [](D &d) { return d.FreeHold(5, kTrue); }, {"", "", "", ""}},

        {"jog, all axes with every direction",
         [](D &d) { return d.Jog(0, kTrue, kFalse, kTrue, kTrue); },
         {"J:W+-++", "J:W+-++", "J:W+-", "J:W+-"}},
        {"jog, all axes, omitted directions are +",
         [](D &d) { return d.Jog(0, kFalse); },
         {"J:W-+++", "J:W-+++", "J:W-+", "J:W-+"}},
        {"jog, one axis", [](D &d) { return d.Jog(2, kFalse); }, {"J:2-", "J:2-", "J:2-", "J:2-"}},
        {"jog, axis 3", [](D &d) { return d.Jog(3, kTrue); }, {"J:3+", "J:3+", "", ""}},

        {"speed, one axis takes the first group",
         [](D &d) { return d.Speed(1, 100, 5000, 200); },
         {"D:1S100F5000R200", "D:1S100F5000R200", "D:1S100F5000R200", "D:1S100F5000R200"}},
        {"speed, all axes",
         [](D &d) {
             // After the axis the arguments come in groups of three, written after S, F and R. On
             // axis 0 the command has one group for each axis of the class, so VellD2 and TarnA2
             // end with S200F6000R300 and drop the last two groups. No two groups are alike, so a
             // swapped or repeated one would show in the text.
             return d.Speed(0, 100, 5000, 200, 200, 6000, 300, 300, 7000, 400, 400, 8000, 500);
         },
         {"D:WS100F5000R200S200F6000R300S300F7000R400S400F8000R500",
          "D:WS100F5000R200S200F6000R300S300F7000R400S400F8000R500",
          "D:WS100F5000R200S200F6000R300", "D:WS100F5000R200S200F6000R300"}},
        {"speed, all axes with the default groups",
         [](D &d) { return d.Speed(0, 1, 2, 3); },
         {"D:WS1F2R3S1000F5000R200S1000F5000R200S1000F5000R200",
          "D:WS1F2R3S1000F5000R200S1000F5000R200S1000F5000R200", "D:WS1F2R3S1000F5000R200",
          "D:WS1F2R3S1000F5000R200"}},
        {"speed, a bad Rate4 refuses axis 2 on four axes",
         [](D &d) {
             // The command for one axis writes the first group alone, yet the four-axis classes
             // check all four groups first, so a last rate of 1001, one over the limit of 1000,
             // refuses the call. The two-axis classes look at two groups and send
             // D:2S100F5000R200. Axis 2 gets the values of the first group, not of the second.
             return d.Speed(2, 100, 5000, 200, 1000, 5000, 200, 1000, 5000, 200, 1000, 5000,
                            1001);
         },
         {"", "", "D:2S100F5000R200", "D:2S100F5000R200"}},
        {"speed, a bad second group refuses axis 1",
         [](D &d) { return d.Speed(1, 100, 5000, 200, 0, 5000, 200); },
         {"", "", "", ""}},
        {"speed, upper bounds accepted",
         [](D &d) { return d.Speed(1, 500000, 500000, 1000); },
         {"D:1S500000F500000R1000", "D:1S500000F500000R1000", "D:1S500000F500000R1000",
          "D:1S500000F500000R1000"}},
        {"speed, start speed 500001", [](D &d) { return d.Speed(1, 500001, 5000, 200); },
         {"", "", "", ""}},
        {"speed, start speed 0", [](D &d) { return d.Speed(1, 0, 5000, 200); }, {"", "", "", ""}},
        {"speed, rate -1", [](D &d) { return d.Speed(1, 100, 5000, -1); }, {"", "", "", ""}},
        {"speed, Rate1 left out", [](D &d) { return d.Speed(1, 100, 5000); }, {"", "", "", ""}},
        {"speed, axis 5", [](D &d) { return d.Speed(5, 100, 5000, 200); }, {"", "", "", ""}},
        {"speed, axis 3", [](D &d) { return d.Speed(3, 100, 5000, 200); },
         {"D:3S100F5000R200", "D:3S100F5000R200", "", ""}},

        {"axes 3 and 4 in every axis-taking operation: two-axis classes refuse them",
         [](D &d) {
             // On a four-axis class each operation adds one command with no separator, such as
             // H:3R:3M:3+P1. The order of the calls is therefore part of the expected text, and an
             // operation added to the sum needs its piece at the same place there.
             QString t;
             // These two axes tell the class sizes apart: both exist on a four-axis class and
             // neither does on a two-axis one.
             for (int axis : {3, 4})
                 t += d.ReturnOrigin(axis) + d.ReturnLogicalOrigin(axis) +
                      d.MoveRelativity(axis, 1) + d.MoveAbsolutely(axis, 1) + d.StopStage(axis) +
                      d.FreeHold(axis, kTrue) + d.Jog(axis, kTrue) +
                      d.Speed(axis, 100, 5000, 200) + d.ClearOrigin(axis, 1) +
                      d.ResetAlarm(axis) + d.DivisionCount(axis, 2) + "|";
             // The bar is added for each axis even when nothing else is, so a two-axis class gives
             // || and not an empty text. It also marks where axis 3 ends and axis 4 starts.
             return t;
         },
         {"H:3R:3M:3+P1A:3+P1L:3C:31J:3+D:3S100F5000R200Z:3+P1U:3S:32|"
          "H:4R:4M:4+P1A:4+P1L:4C:41J:4+D:4S100F5000R200Z:4+P1U:4S:42|",
          "H:3R:3M:3+P1A:3+P1L:3C:31J:3+D:3S100F5000R200Z:3+P1U:3S:32|"
          "H:4R:4M:4+P1A:4+P1L:4C:41J:4+D:4S100F5000R200Z:4+P1U:4S:42|",
          "||", "||"}},
        {"axes 5 and -1 in every axis-taking operation",
         [](D &d) {
             // No bar is added in this row, so a wholly empty text is expected from all four
             // classes. It proves that each of the eleven operations refused both axes.
             QString t;
             // 5 is one past the largest class and -1 one below 0, the code for all axes. The
             // other arguments are valid ones, for example speeds of 100 and 5000 with a rate of
             // 200, so the axis is the sole reason for the refusal.
             for (int axis : {5, -1})
                 t += d.ReturnOrigin(axis) + d.ReturnLogicalOrigin(axis) +
                      d.MoveRelativity(axis, 1) + d.MoveAbsolutely(axis, 1) + d.StopStage(axis) +
                      d.FreeHold(axis, kTrue) + d.Jog(axis, kTrue) +
                      d.Speed(axis, 100, 5000, 200) + d.ClearOrigin(axis, 1) +
                      d.ResetAlarm(axis) + d.DivisionCount(axis, 2);
             return t;
         },
         {"", "", "", ""}},

        {"status query", [](D &d) { return d.StatusQ(); }, {"Q:", "Q:", "Q:", "Q:"}},
        {"ready query", [](D &d) { return d.Status2(); }, {"!:", "!:", "!:", "!:"}},
        {"position from the driver's own layout",
         [](D &d) { return d.Get_Coordinate_Value(standardReply(d.Max_Axis()), 2); },
         {"-000000002", "-000000002", "-000000002", "-000000002"}},
        {"status characters from the driver's own layout",
         [](D &d) {
             // The reply length depends on the axis count: each axis takes 11 characters with its
             // comma and the status part 5, so a Max_Axis of 4 gives 49 and one of 2 gives 27. The
             // 27 characters are too short for a four-axis driver, which then answers 0.
             const QString r = standardReply(d.Max_Axis());
             // The status characters stand behind the positions, so their places move with the
             // axis count. Counting from 1, A, B and C are at 23, 25 and 27 for two axes and at
             // 45, 47 and 49 for four, and each class has to look in its own places.
             return d.Get_Stage_Status(r, 1) + d.Get_Stage_Status(r, 2) +
                    d.Get_Stage_Status(r, 3);
         },
         {"ABC", "ABC", "ABC", "ABC"}},
        {"reply one character short",
         [](D &d) {
             // This leaves 48 or 26 characters. Just the final C is lost, and every position is
             // still complete.
             const QString r = shortBy1(standardReply(d.Max_Axis()));
             // Each method answers 0, which gives 00. The first position could still be read, but
             // a short reply is refused as a whole, so a reply that was cut off can't pass for a
             // real position.
             return d.Get_Coordinate_Value(r, 1) + d.Get_Stage_Status(r, 3);
         },
         {"00", "00", "00", "00"}},
        {"a two-axis reply is short for four axes",
         [](D &d) { return d.Get_Coordinate_Value(standardReply(2), 1); },
         {"0", "0", "+000000001", "+000000001"}},

        {"inside information, version", [](D &d) { return d.InsideInformation(1); },
         {"?:V", "?:V", "?:V", "?:V"}},
        {"inside information, axis defaults to 1", [](D &d) { return d.InsideInformation(3); },
         {"?:D1", "?:D1", "?:D1", "?:D1"}},
        {"inside information, axis 0 is W", [](D &d) { return d.InsideInformation(2, 0); },
         {"?:PW", "?:PW", "?:PW", "?:PW"}},
        {"inside information, axis written without a range test",
         [](D &d) { return d.InsideInformation(2, 7); },
         {"?:P7", "?:P7", "?:P7", "?:P7"}},
        {"inside information, M and A", [](D &d) {
             // Functions 4 and 5 differ in their letter, M and A, and both take an axis. Axis 2 is
             // written as its number and 0 as W, the same rule as for function 2.
             return d.InsideInformation(4, 2) + d.InsideInformation(5, 0); },
         {"?:M2?:AW", "?:M2?:AW", "?:M2?:AW", "?:M2?:AW"}},
        {"inside information, 6 to 9", [](D &d) {
             // These four functions carry no axis: the default of 1, which function 3 writes as
             // ?:D1, doesn't appear here. Function 10 has a number again, but takes it from the
             // third argument, and 11 is refused.
             return d.InsideInformation(6) + d.InsideInformation(7) + d.InsideInformation(8) +
                    d.InsideInformation(9); },
         {"?:O?:W?:K?:E", "?:O?:W?:K?:E", "?:O?:W?:K?:E", "?:O?:W?:K?:E"}},
        {"inside information, memory magnitude",
         [](D &d) { return d.InsideInformation(10, 1, -3); },
         {"?:B3", "?:B3", "?:B3", "?:B3"}},
        {"inside information, memory defaults to 1", [](D &d) { return d.InsideInformation(10); },
         {"?:B1", "?:B1", "?:B1", "?:B1"}},
        {"inside information, function 11", [](D &d) { return d.InsideInformation(11); },
         {"", "", "", ""}},
        {"inside information, axis beyond 16 bits",
         [](D &d) { return d.InsideInformation(2, 40000); },
         {"", "", "", ""}},

        {"origin preset, all axes",
         [](D &d) { return d.ClearOrigin(0, 10, -20, 30, -40); },
         {"Z:W+P10-P20+P30-P40", "Z:W+P10-P20+P30-P40", "Z:W+P10-P20", "Z:W+P10-P20"}},
        {"origin preset, one axis", [](D &d) { return d.ClearOrigin(2, -5); },
         {"Z:2-P5", "Z:2-P5", "Z:2-P5", "Z:2-P5"}},
        {"origin preset, axis 5", [](D &d) { return d.ClearOrigin(5, 1); }, {"", "", "", ""}},
        {"circular interpolation",
         [](D &d) { return d.MoveCircle(100, -100, 0, -50); },
         {"E:W+P100-P100+P0-P50", "E:W+P100-P100+P0-P50", "E:W+P100-P100+P0-P50",
          "E:W+P100-P100+P0-P50"}},
        {"linear interpolation", [](D &d) { return d.MoveLine(-1, 2); },
         {"K:W-P1+P2", "K:W-P1+P2", "K:W-P1+P2", "K:W-P1+P2"}},
        {"alarm reset, all axes", [](D &d) { return d.ResetAlarm(0); },
         {"U:W", "U:W", "U:W", "U:W"}},
        {"alarm reset, axis 3", [](D &d) { return d.ResetAlarm(3); }, {"U:3", "U:3", "", ""}},
        {"alarm reset without its axis", [](D &d) { return d.ResetAlarm(); }, {"", "", "", ""}},
        {"wait 2550", [](D &d) { return d.Wait(2550); }, {"W:2550", "W:2550", "W:2550", "W:2550"}},
        {"wait 0 falls back to 1", [](D &d) { return d.Wait(0); }, {"W:1", "W:1", "W:1", "W:1"}},
        {"wait 2551 falls back to 1", [](D &d) { return d.Wait(2551); },
         {"W:1", "W:1", "W:1", "W:1"}},
        {"wait 65538 does not wrap to 2", [](D &d) { return d.Wait(65538); },
         {"W:1", "W:1", "W:1", "W:1"}},
        {"division, all axes writes the plain number",
         [](D &d) { return d.DivisionCount(0, -2); },
         {"S:1-2", "S:1-2", "S:1-2", "S:1-2"}},
        {"division, one axis writes the magnitude", [](D &d) { return d.DivisionCount(2, -2); },
         {"S:22", "S:22", "S:22", "S:22"}},
        {"division, axis 3", [](D &d) { return d.DivisionCount(3, 4); }, {"S:34", "S:34", "", ""}},
        {"division beyond 16 bits", [](D &d) { return d.DivisionCount(1, 40000); },
         {"", "", "", ""}},

        {"trigger 4 alone", [](D &d) { return d.OutputTrigger(4); }, {"T:M", "T:M", "T:M", "T:M"}},
        {"trigger 1, timer defaults to 1", [](D &d) { return d.OutputTrigger(1); },
         {"T:T1", "T:T1", "T:T1", "T:T1"}},
        {"trigger 1, timer 10000", [](D &d) { return d.OutputTrigger(1, 10000); },
         {"T:T10000", "T:T10000", "T:T10000", "T:T10000"}},
        {"trigger 1, timer 10001", [](D &d) { return d.OutputTrigger(1, 10001); },
         {"", "", "", ""}},
        {"trigger 2 with defaults", [](D &d) { return d.OutputTrigger(2); },
         {"T:P1P100", "T:P1P100", "T:P1P100", "T:P1P100"}},
        {"trigger 2, axis 3", [](D &d) { return d.OutputTrigger(2, 1, 3, 100); }, {"", "", "", ""}},
        {"trigger 2, pulse below 2", [](D &d) { return d.OutputTrigger(2, 1, 1, 1); },
         {"", "", "", ""}},
        {"trigger 2, axis 2 pulse 30000", [](D &d) { return d.OutputTrigger(2, 1, 2, 30000); },
         {"T:P2P30000", "T:P2P30000", "T:P2P30000", "T:P2P30000"}},
        {"trigger 3", [](D &d) { return d.OutputTrigger(3); }, {"T:S", "T:S", "T:S", "T:S"}},
        {"trigger 5", [](D &d) { return d.OutputTrigger(5); }, {"", "", "", ""}},
        {"input", [](D &d) { return d.InputIO(); }, {"I:", "I:", "I:", "I:"}},
        {"output 15", [](D &d) { return d.OutputIO(15); }, {"O:15", "O:15", "O:15", "O:15"}},
        {"output 16 falls back to 0", [](D &d) { return d.OutputIO(16); },
         {"O:0", "O:0", "O:0", "O:0"}},
        {"output -1 falls back to 0", [](D &d) { return d.OutputIO(-1); },
         {"O:0", "O:0", "O:0", "O:0"}},
        {"output 65541 does not wrap to 5", [](D &d) { return d.OutputIO(65541); },
         {"O:0", "O:0", "O:0", "O:0"}},

        {"remote 1", [](D &d) { return d.RemoteControl(1); }, {"P:R", "P:R", "P:R", "P:R"}},
        {"remote 3, program defaults to 1", [](D &d) { return d.RemoteControl(3); },
         {"P:P1", "P:P1", "P:P1", "P:P1"}},
        {"remote 3, program 2", [](D &d) { return d.RemoteControl(3, 2); },
         {"P:P2", "P:P2", "P:P2", "P:P2"}},
        {"remote 3, program 3", [](D &d) { return d.RemoteControl(3, 3); }, {"", "", "", ""}},
        {"remote 2, 4-11", [](D &d) {
             // Function 2 opens the text with P:H. Functions 1 and 3 have rows of their own, and 3
             // also carries a program number, 1 or 2.
             QString t = d.RemoteControl(2);
             // The eight functions 4 to 11 give S, E, U0, U1, C0, C1, T0 and T1 in this order, so
             // in the pairs 6 and 7, 8 and 9, 10 and 11 the lower number stands for 0. 12 is
             // already refused.
             for (int f = 4; f <= 11; ++f)
                 t += d.RemoteControl(f);
             return t; },
         {"P:HP:SP:EP:U0P:U1P:C0P:C1P:T0P:T1", "P:HP:SP:EP:U0P:U1P:C0P:C1P:T0P:T1",
          "P:HP:SP:EP:U0P:U1P:C0P:C1P:T0P:T1", "P:HP:SP:EP:U0P:U1P:C0P:C1P:T0P:T1"}},
        {"remote 12", [](D &d) { return d.RemoteControl(12); }, {"", "", "", ""}},
        {"F-command 2: only True selects MU", [](D &d) { return d.Fcommand(2, 1, 0); },
         {"F:MD", "F:MD", "F:MD", "F:MD"}},
        {"F-command 2 with True", [](D &d) { return d.Fcommand(2, kTrue, 0); },
         {"F:MU", "F:MU", "F:MU", "F:MU"}},
        {"F-command 1, load set", [](D &d) { return d.Fcommand(1, 1, 5); },
         {"F:P5D", "F:P5D", "F:P5D", "F:P5D"}},
        {"F-command 1, load clear", [](D &d) { return d.Fcommand(1, kFalse, 5); },
         {"F:P5U", "F:P5U", "F:P5U", "F:P5U"}},
        {"F-command 3", [](D &d) { return d.Fcommand(3, kTrue, 0); }, {"", "", "", ""}},
        {"F-command without its program number", [](D &d) { return d.Fcommand(2, kTrue); },
         {"", "", "", ""}},
        {"memory switch", [](D &d) { return d.MemorySwitch(3, -4); },
         {"B:P3P-4", "B:P3P-4", "B:P3P-4", "B:P3P-4"}},

        {"operations the full dialect lacks",
         [](D &d) {
             // The two Volt calls check that the answer is empty with and without the argument.
             // ClearOrigin, MoveLine and Wait, which the basic dialect lacks, have no place in
             // this sum because the rows above expect real commands for them. Get_Volt_Value gets
             // a reply with three fields and still has to give an empty text, not one of the
             // fields.
             return d.LostMotionRevision(1, 2) + d.StatusU() + d.Volt() + d.Volt(1) +
                    d.Get_Volt_Value("1,2,3", 1) + d.TrackMode(kTrue) + d.Hist() +
                    d.Old_Volt() + d.ExFcommand(1, 0, 1) + d.SetTrack(kTrue) +
                    d.Hysteresis() + d.SetOriginMode(kTrue) + d.SystemCtl(1) +
                    d.ResetLogicalOrigin(1) + d.Accele(1, 10) + d.Set_Mode(kTrue) +
                    d.MovePSRelativity(1, 1) + d.LogicalOrigin(1) + d.Get_SRQ();
         },
         {"", "", "", ""}},
    };
    // The four drivers are built once for the whole table, so state that one call left in a driver
    // would reach the rows after it. Each row needs all four texts: one left out would still
    // compile and leave a null pointer where a string is expected.
    checkFamily(fullColumns(), cases);
}
