// TARN-B-dialect drivers: the exact command text of every operation of TarnB4 and TarnB2,
// their defaults, the "" cases and the fields of the TARN-B status reply.
#include "stage/TarnBDialect.h"

#include "DriverCases.h"

using namespace quenlo::stage;
using namespace quenlo::stage::testing;

namespace {

using D = ControllerDriver;

// TARN-B status replies of 56 (four axes) and 32 (two axes) characters.
const QString kReply4 = QStringLiteral("+00000001,+00000002,+00000003,+00000004,A,B,C,D,E,,,,,,R");
// The two positions take nine characters each, at offsets 0 and 10. The single status characters
// follow at 20, 22 and 24, the four dashes at 26 to 29 and the R at 31, the last of the 32.
// Changing the length of any part makes the reply fail the length test or moves the fields behind
// it.
const QString kReply2 = QStringLiteral("+00001234,-00000010,K,X,Y,----,R");

// Picks the reply whose length and offsets fit the driver, so that one lambda can serve both
// columns. In the four-axis text the status characters start at offset 40, after four positions,
// and in the two-axis text at 20.
QString replyFor(const D &d) {
    // The axis count decides, not the class. A four-axis driver given the two-axis text answers
    // "0" for its status, as a case below shows.
    return d.Max_Axis() == 4 ? kReply4 : kReply2;
}

} // namespace

// Refused calls return "", and some rows put "|" between texts to show which call was refused.
// Step moves test the range before rounding: 1000.5 would round to 1000, yet gives "". Amounts
// lose their last binary digits, so 0.1 + 0.2 goes out as "0.3". Speed() needs Fast1 and fills the
// others with 500000. It tests the values of all the driver's axes even when one axis is set, so a
// Fast3 of 0 refuses axis 1 on TarnB4 but not on TarnB2. The third argument of Jog() is a speed
// index from 1 to 4.
TEST(TarnBDialect, Commands) {
    //                                                              TarnB4, TarnB2
    const std::vector<FamilyCase<2>> cases = {
        {"origin; direction unused",
         [](D &d) { return d.ReturnOrigin(0, kFalse) + d.ReturnOrigin(2); },
         {"H:WH:2", "H:WH:2"}},
        {"origin, axis 4", [](D &d) { return d.ReturnOrigin(4); }, {"H:4", ""}},
        {"origin, axis 5", [](D &d) { return d.ReturnOrigin(5); }, {"", ""}},
        {"logical-origin return",
         [](D &d) { return d.ReturnLogicalOrigin(0) + d.ReturnLogicalOrigin(1); },
         {"R:WR:1", "R:WR:1"}},
        {"logical-origin return, axis 3",
         [](D &d) { return d.ReturnLogicalOrigin(3); },
         {"R:3", ""}},
        {"logical origin",
         [](D &d) { return d.LogicalOrigin(0) + d.LogicalOrigin(2); },
         {"Z:WZ:2", "Z:WZ:2"}},
        {"logical origin, axis 3", [](D &d) { return d.LogicalOrigin(3); }, {"Z:3", ""}},
        {"drive has no colon", [](D &d) { return d.Go(); }, {"G", "G"}},
        {"relative move, one axis",
         [](D &d) { return d.MoveRelativity(2, -150.5); },
         {"M:2-P150.5", "M:2-P150.5"}},
        {"relative move, all axes",
         [](D &d) { return d.MoveRelativity(0, 1, -2, 3, -4); },
         {"M:W+P1-P2+P3-P4", "M:W+P1-P2"}},
        {"relative move, all axes, amounts left out",
         [](D &d) { return d.MoveRelativity(0, 0.5); },
         {"M:W+P0.5+P0+P0+P0", "M:W+P0.5+P0"}},
        {"relative move, axis 3", [](D &d) { return d.MoveRelativity(3, 1); }, {"M:3+P1", ""}},
        {"absolute move",
         [](D &d) { return d.MoveAbsolutely(0, 0.1 + 0.2, 2); },
         {"A:W+P0.3+P2+P0+P0", "A:W+P0.3+P2"}},
        {"absolute move, axis -1", [](D &d) { return d.MoveAbsolutely(-1, 1); }, {"", ""}},
        {"stops",
         [](D &d) { return d.StopStage(0) + d.StopStage(1) + d.StopStageEmergency(); },
         {"L:WL:1L:E", "L:WL:1L:E"}},
        {"stop, axis 4", [](D &d) { return d.StopStage(4); }, {"L:4", ""}},
        {"free/hold",
         [](D &d) { return d.FreeHold(0, kTrue) + d.FreeHold(2, kFalse); },
         {"C:W1C:20", "C:W1C:20"}},
        {"free/hold, axis 3", [](D &d) { return d.FreeHold(3, kTrue); }, {"C:31", ""}},

        {"jog, speed index left out is 1",
         [](D &d) { return d.Jog(2, kTrue); },
         {"JY:2 +1", "JY:2 +1"}},
        {"jog, speed index 4", [](D &d) { return d.Jog(2, kFalse, 4); }, {"JY:2 -4", "JY:2 -4"}},
        {"jog, no all-axes form", [](D &d) { return d.Jog(0, kTrue); }, {"", ""}},
        {"jog, speed index 5", [](D &d) { return d.Jog(1, kTrue, 5); }, {"", ""}},
        {"jog, speed index 0", [](D &d) { return d.Jog(1, kTrue, 0); }, {"", ""}},
        {"jog, axis 3", [](D &d) { return d.Jog(3, kTrue); }, {"JY:3 +1", ""}},

        {"speed, one axis", [](D &d) { return d.Speed(1, 2); }, {"D:1F2", "D:1F2"}},
        {"speed, all axes with the defaults",
         [](D &d) { return d.Speed(0, 100); },
         {"D:WF100F500000F500000F500000", "D:WF100F500000"}},
        {"speed, all axes",
         [](D &d) { return d.Speed(0, 1, 2, 3, 4000000); },
         {"D:WF1F2F3F4000000", "D:WF1F2"}},
        {"speed, 4000001", [](D &d) { return d.Speed(1, 4000001); }, {"", ""}},
        {"speed, a bad Fast3 refuses axis 3 and, on four axes, axis 1",
         [](D &d) { return d.Speed(3, 100, 100, 0, 100) + "|" + d.Speed(1, 100, 100, 0, 100); },
         {"|", "|D:1F100"}},
        {"speed, a bad Fast2 refuses both", [](D &d) { return d.Speed(1, 100, 0); }, {"", ""}},
        {"speed without Fast1", [](D &d) { return d.Speed(1); }, {"", ""}},
        {"speed, axis 5", [](D &d) { return d.Speed(5, 100); }, {"", ""}},

        {"status and ready queries",
         [](D &d) { return d.StatusQ() + d.Status2(); },
         {"Q:!:", "Q:!:"}},
        {"input", [](D &d) { return d.InputIO(); }, {"I:", "I:"}},
        {"output", [](D &d) { return d.OutputIO(0) + d.OutputIO(15); }, {"O:0O:15", "O:0O:15"}},
        {"output 16 falls back", [](D &d) { return d.OutputIO(16); }, {"O:0", "O:0"}},
        {"alarm reset takes no axis",
         [](D &d) { return d.ResetAlarm() + d.ResetAlarm(7); },
         {"RESET:RESET:", "RESET:RESET:"}},
        {"step move 2.5 rounds to even",
         [](D &d) { return d.MovePSRelativity(1, 2.5); },
         {"JG:1 +2", "JG:1 +2"}},
        {"step move 3.5 rounds to even",
         [](D &d) { return d.MovePSRelativity(1, 3.5); },
         {"JG:1 +4", "JG:1 +4"}},
        {"step move, all axes, 1000",
         [](D &d) { return d.MovePSRelativity(0, 1000); },
         {"JG:W +1000", "JG:W +1000"}},
        {"step move, 0", [](D &d) { return d.MovePSRelativity(2, 0); }, {"JG:2 +0", "JG:2 +0"}},
        {"step move, -1", [](D &d) { return d.MovePSRelativity(1, -1); }, {"", ""}},
        {"step move, 1000.5", [](D &d) { return d.MovePSRelativity(1, 1000.5); }, {"", ""}},
        {"step move, axis 3", [](D &d) { return d.MovePSRelativity(3, 1); }, {"JG:3 +1", ""}},
        {"acceleration",
         [](D &d) { return d.Accele(4, 0) + "|" + d.Accele(2, 1000); },
         {"ACC:4 0|ACC:2 1000", "|ACC:2 1000"}},
        {"acceleration, no all-axes form", [](D &d) { return d.Accele(0, 10); }, {"", ""}},
        {"acceleration 1001", [](D &d) { return d.Accele(1, 1001); }, {"", ""}},
        {"acceleration -1", [](D &d) { return d.Accele(1, -1); }, {"", ""}},
        {"position query", [](D &d) { return d.Get_Pos(0) + d.Get_Pos(2); }, {"P:WP:2", "P:WP:2"}},
        {"position query, axis 3", [](D &d) { return d.Get_Pos(3); }, {"P:3", ""}},
        {"service request", [](D &d) { return d.Get_SRQ(); }, {"SRQ:", "SRQ:"}},
        {"remote mode only for True",
         [](D &d) { return d.Set_Mode(kTrue); },
         {"MODE:REMOTE", "MODE:REMOTE"}},
        {"local mode for 1", [](D &d) { return d.Set_Mode(1); }, {"MODE:LOCAL", "MODE:LOCAL"}},
        {"mode query", [](D &d) { return d.Get_Mode(); }, {"MODE?", "MODE?"}},
        {"stage mode",
         [](D &d) { return d.Stage_Mode(0, 2) + d.Stage_Mode(1, 0); },
         {"F:W2F:10", "F:W2F:10"}},
        {"stage mode 3", [](D &d) { return d.Stage_Mode(1, 3); }, {"", ""}},
        {"stage mode, axis 4", [](D &d) { return d.Stage_Mode(4, 1); }, {"F:41", ""}},
        {"axes 3 and 4 in every axis-taking operation: TarnB2 refuses them",
         [](D &d) {
             // Collects the texts of both axes, with a "|" after each axis. TarnB2 therefore
             // yields "||" when it refuses everything, which shows that both rounds of the loop
             // ran.
             QString t;
             // Axes 3 and 4 exist on TarnB4 and lie beyond the last axis of TarnB2. The other
             // arguments are within range in all thirteen calls, such as 10 for Accele(), so only
             // the axis can cause a refusal. An operation added with an axis argument belongs in
             // this sum and in the one of the next case.
             for (int axis : {3, 4})
                 t += d.ReturnOrigin(axis) + d.ReturnLogicalOrigin(axis) + d.LogicalOrigin(axis) +
                      d.MoveRelativity(axis, 1) + d.MoveAbsolutely(axis, 1) + d.StopStage(axis) +
                      d.FreeHold(axis, kTrue) + d.Jog(axis, kTrue) + d.Speed(axis, 100) +
                      d.MovePSRelativity(axis, 1) + d.Accele(axis, 10) + d.Get_Pos(axis) +
                      d.Stage_Mode(axis, 1) + "|";
             // The expected text follows the order of the sum, so reordering the calls means
             // reordering the literal. Some parts run together: "C:31" is axis 3 with 1 for True,
             // and "F:31" is axis 3 with stage mode 1.
             return t;
         },
         {"H:3R:3Z:3M:3+P1A:3+P1L:3C:31JY:3 +1D:3F100JG:3 +1ACC:3 10P:3F:31|"
          "H:4R:4Z:4M:4+P1A:4+P1L:4C:41JY:4 +1D:4F100JG:4 +1ACC:4 10P:4F:41|",
          "||"}},
        {"axes 5 and -1 in every axis-taking operation",
         [](D &d) {
             // No "|" is added here, since both drivers have to refuse all the calls and the
             // expected text is plainly "".
             QString t;
             // 5 is one above the highest axis of TarnB4, and -1 is one below 0, the all-axes
             // value of those operations that have one. The two values test both ends of the axis
             // range.
             for (int axis : {5, -1})
                 t += d.ReturnOrigin(axis) + d.ReturnLogicalOrigin(axis) + d.LogicalOrigin(axis) +
                      d.MoveRelativity(axis, 1) + d.MoveAbsolutely(axis, 1) + d.StopStage(axis) +
                      d.FreeHold(axis, kTrue) + d.Jog(axis, kTrue) + d.Speed(axis, 100) +
                      d.MovePSRelativity(axis, 1) + d.Accele(axis, 10) + d.Get_Pos(axis) +
                      d.Stage_Mode(axis, 1);
             // The string stays empty only if all 26 calls were refused. A command let through can
             // be told by its prefix and axis, such as "ACC:5 10".
             return t;
         },
         {"", ""}},

        {"positions",
         [](D &d) {
             // Axes 1 and 2 exist in both layouts, so the same calls fit both drivers. A position
             // comes back as it stands in the reply, with sign and leading zeros: axis 2 of the
             // two-axis reply is "-00000010", not "-10".
             return d.Get_Coordinate_Value(replyFor(d), 1) + "|" +
                    d.Get_Coordinate_Value(replyFor(d), 2);
         },
         {"+00000001|+00000002", "+00001234|-00000010"}},
        {"status fields 1 to 6",
         [](D &d) {
             // The six fields are joined without a separator, as each is a single character and
             // its place in the string is its field number.
             QString t;
             // On four axes fields 1 to 5 are the letters at offsets 40 to 48, two apart, and
             // field 6 is the R at 55, past the run of empty fields.
             for (int f = 1; f <= 6; ++f)
                 t += d.Get_Stage_Status(replyFor(d), f);
             // On two axes the result is "KXYKKR": fields 4 and 5 have no character of their own
             // and give the first one, K, again. The dashes in that reply are not returned by any
             // field, and field 6 is the closing R in both layouts.
             return t;
         },
         {"ABCDER", "KXYKKR"}},
        {"reply one character short",
         [](D &d) {
             // This leaves 55 characters for four axes and 31 for two, one below the length each
             // driver expects.
             const QString r = shortBy1(replyFor(d));
             // Position 1 and status field 6 both give "0", so "00". The length is tested before a
             // field is taken, so even the first position is not read from a short reply.
             return d.Get_Coordinate_Value(r, 1) + d.Get_Stage_Status(r, 6);
         },
         {"00", "00"}},
        {"a two-axis reply is short for four axes",
         [](D &d) { return d.Get_Stage_Status(kReply2, 1); },
         {"0", "K"}},

        {"operations the TARN-B dialect lacks",
         [](D &d) {
             // Several of these calls do have a text in the piezo dialect with the same arguments,
             // such as "?:V" for InsideInformation(1), "V:1" for Volt(1) and "@:" for Hist(). The
             // "" therefore comes from the dialect and not from a bad argument. Get_Volt_Value()
             // also gives "" here, not the "0" that a three-axis piezo driver falls back to.
             return d.ClearOrigin(1, 1) + d.InsideInformation(1) + d.MoveCircle(1, 2, 3, 4) +
                    d.MoveLine(1, 2) + d.Wait(10) + d.DivisionCount(1, 1) + d.OutputTrigger(4) +
                    d.RemoteControl(1) + d.Fcommand(2, kTrue, 1) + d.MemorySwitch(1, 1) +
                    d.LostMotionRevision(1, 1) + d.StatusU() + d.Volt(1) +
                    d.Get_Volt_Value("1", 1) + d.TrackMode(kTrue) + d.Hist();
         },
         {"", ""}},
    };
    // TarnB4 comes first because the first expected text of each case is the one for four axes.
    // The array size has to match the 2 in FamilyCase<2>.
    checkFamily(std::array<Column, 2>{{{"TarnB4", std::make_shared<TarnB4>()},
                                       {"TarnB2", std::make_shared<TarnB2>()}}},
                cases);
}
