// Piezo-dialect drivers: the exact command text of every operation of QuorF3, VellE3,
// QuorF1 and VellE1, their defaults, the "" cases, the reply fields and the voltage fields.
#include "stage/PiezoDialect.h"

#include "DriverCases.h"

using namespace quenlo::stage;
using namespace quenlo::stage::testing;

namespace {

using D = ControllerDriver;

// The order here is the order of the four expected texts in every case below, so a driver moved in
// this list has to move in the rows as well. The first two drivers have three axes and the last
// two have one, which gives rows such as "L:3", "L:3", "", "". Only the first and third answer
// ExFcommand() and RemoteControl(), which gives rows such as "P:P1", "", "P:P1", "".
std::array<Column, 4> piezoColumns() {
    // The two outer pairs of braces belong to std::array and the array inside it, the third to the
    // first Column. New driver objects are made on each call, so no driver state passes from one
    // caller to another.
    return {{{"QuorF3", std::make_shared<QuorF3>()},
             {"VellE3", std::make_shared<VellE3>()},
             {"QuorF1", std::make_shared<QuorF1>()},
             {"VellE1", std::make_shared<VellE1>()}}};
}

} // namespace

// A refused call returns "" and adds nothing to a joined text, so "H:1H:W" is two accepted calls,
// "H:1" and "H:W". Speed texts put no separator after the axis: "D:1500S" is axis 1 with 500, and
// "D:112000S" is axis 1 with 12000, the highest value accepted. Three-axis drivers test the values
// of the first three groups before building the text, one-axis drivers only Slow1, so Fast3 12001
// is refused by the first two columns alone. Get_Volt_Value() needs two commas on three axes, so
// "12.5,30" gives "0" there, while one-axis drivers hand the reply back whole.
TEST(PiezoDialect, Commands) {
    //                                                  QuorF3, VellE3, QuorF1, VellE1
    const std::vector<FamilyCase<4>> cases = {
        {"origin",
         [](D &d) { return d.ReturnOrigin(1, kFalse) + d.ReturnOrigin(0); },
         {"H:1H:W", "H:1H:W", "H:1H:W", "H:1H:W"}},
        {"origin, axis 3", [](D &d) { return d.ReturnOrigin(3); }, {"H:3", "H:3", "", ""}},
        {"origin, axis 4", [](D &d) { return d.ReturnOrigin(4); }, {"", "", "", ""}},
        {"logical origin",
         [](D &d) { return d.ReturnLogicalOrigin(0) + d.ReturnLogicalOrigin(1); },
         {"R:WR:1", "R:WR:1", "R:WR:1", "R:WR:1"}},
        {"logical origin, axis 2",
         [](D &d) { return d.ReturnLogicalOrigin(2); },
         {"R:2", "R:2", "", ""}},
        {"drive", [](D &d) { return d.Go(); }, {"G:", "G:", "G:", "G:"}},
        {"relative move, zero",
         [](D &d) { return d.MoveRelativity(1, 0); },
         {"M:1+P0", "M:1+P0", "M:1+P0", "M:1+P0"}},
        {"relative move, axis 2",
         [](D &d) { return d.MoveRelativity(2, -1.5); },
         {"M:2-P1.5", "M:2-P1.5", "", ""}},
        {"relative move, axis 4", [](D &d) { return d.MoveRelativity(4, 1); }, {"", "", "", ""}},
        {"relative move, all axes, omitted amounts are 0",
         [](D &d) { return d.MoveRelativity(0, 5); },
         {"M:W+P5+P0+P0", "M:W+P5+P0+P0", "M:W+P5", "M:W+P5"}},
        {"relative move, 1/3",
         [](D &d) { return d.MoveRelativity(1, 1.0 / 3.0); },
         {"M:1+P0.333333333333333", "M:1+P0.333333333333333", "M:1+P0.333333333333333",
          "M:1+P0.333333333333333"}},
        {"absolute move, all axes; Value4 unused",
         [](D &d) { return d.MoveAbsolutely(0, 10, -0.25, 3, 99); },
         {"A:W+P10-P0.25+P3", "A:W+P10-P0.25+P3", "A:W+P10", "A:W+P10"}},
        {"absolute move, axis 3",
         [](D &d) { return d.MoveAbsolutely(3, 12.25); },
         {"A:3+P12.25", "A:3+P12.25", "", ""}},
        {"emergency stop",
         [](D &d) { return d.StopStageEmergency(); },
         {"L:E", "L:E", "L:E", "L:E"}},
        {"stop",
         [](D &d) { return d.StopStage(0) + d.StopStage(1); },
         {"L:WL:1", "L:WL:1", "L:WL:1", "L:WL:1"}},
        {"stop, axis 3", [](D &d) { return d.StopStage(3); }, {"L:3", "L:3", "", ""}},
        {"no free/hold", [](D &d) { return d.FreeHold(1, kTrue); }, {"", "", "", ""}},
        {"jog, all axes",
         [](D &d) { return d.Jog(0, kTrue, kFalse, kTrue); },
         {"J:W+-+", "J:W+-+", "J:W+", "J:W+"}},
        {"jog, all axes, directions left out are +",
         [](D &d) { return d.Jog(0, kFalse); },
         {"J:W-++", "J:W-++", "J:W-", "J:W-"}},
        {"jog, axis 3", [](D &d) { return d.Jog(3, kFalse); }, {"J:3-", "J:3-", "", ""}},
        {"jog, axis -1", [](D &d) { return d.Jog(-1, kFalse); }, {"", "", "", ""}},

        {"speed, one axis",
         [](D &d) { return d.Speed(2, 500, 5000, 200, 750, 7500, 200, 1000, 10000, 200); },
         {"D:2500S", "D:2500S", "", ""}},
        {"speed, all axes",
         [](D &d) { return d.Speed(0, 500, 5000, 200, 750, 7500, 200, 1000, 10000, 200); },
         {"D:W500S5000S200S", "D:W500S5000S200S", "D:W500S", "D:W500S"}},
        {"speed, Rate2 0 is accepted",
         [](D &d) { return d.Speed(0, 500, 5000, 200, 750, 7500, 0, 1000, 10000, 200); },
         {"D:W500S5000S200S", "D:W500S5000S200S", "D:W500S", "D:W500S"}},
        {"speed, Fast3 12001",
         [](D &d) { return d.Speed(1, 500, 5000, 200, 750, 7500, 200, 1000, 12001, 200); },
         {"", "", "D:1500S", "D:1500S"}},
        {"speed, Slow2 0",
         [](D &d) { return d.Speed(1, 500, 5000, 200, 0, 7500, 200); },
         {"", "", "D:1500S", "D:1500S"}},
        {"speed, Rate3 12001",
         [](D &d) { return d.Speed(1, 500, 5000, 200, 1, 1, 0, 1, 1, 12001); },
         {"", "", "D:1500S", "D:1500S"}},
        {"speed, group 4 and Range not tested",
         [](D &d) { return d.Speed(1, 12000, 12000, 12000, 1, 1, 0, 1, 1, 0, -1, -1, -1, -1); },
         {"D:112000S", "D:112000S", "D:112000S", "D:112000S"}},
        {"speed, only the first group given",
         [](D &d) { return d.Speed(1, 100, 200, 300); },
         {"D:1100S", "D:1100S", "D:1100S", "D:1100S"}},
        {"speed, Fast1 0 is tested only on three axes",
         [](D &d) { return d.Speed(1, 100, 0, 0); },
         {"", "", "D:1100S", "D:1100S"}},
        {"speed, Slow1 alone",
         [](D &d) { return d.Speed(1, 100); },
         {"", "", "D:1100S", "D:1100S"}},
        {"speed, Slow1 12001", [](D &d) { return d.Speed(1, 12001, 1, 1); }, {"", "", "", ""}},
        {"speed, axis 4 after a passing test",
         [](D &d) { return d.Speed(4, 100, 100, 100); },
         {"", "", "", ""}},

        {"status query", [](D &d) { return d.StatusQ(); }, {"Q:", "Q:", "Q:", "Q:"}},
        {"ready query", [](D &d) { return d.Status2(); }, {"!:", "!:", "!:", "!:"}},
        {"inside information 1 and 11",
         [](D &d) { return d.InsideInformation(1) + d.InsideInformation(11); },
         {"?:V?:N", "?:V?:N", "?:V?:N", "?:V?:N"}},
        {"inside information 3, axis defaults to 1",
         [](D &d) { return d.InsideInformation(3); },
         {"?:D1", "?:D1", "?:D1", "?:D1"}},
        {"inside information 3, axis 0",
         [](D &d) { return d.InsideInformation(3, 0); },
         {"?:DW", "?:DW", "?:DW", "?:DW"}},
        {"inside information 3, axis 7 without a range test",
         [](D &d) { return d.InsideInformation(3, 7); },
         {"?:D7", "?:D7", "?:D7", "?:D7"}},
        {"inside information 2", [](D &d) { return d.InsideInformation(2); }, {"", "", "", ""}},
        {"F-command 2, True",
         [](D &d) { return d.Fcommand(2, kTrue, 0); },
         {"F:MU", "F:MU", "F:MU", "F:MU"}},
        {"F-command 2, False",
         [](D &d) { return d.Fcommand(2, kFalse, 0); },
         {"F:MD", "F:MD", "F:MD", "F:MD"}},
        {"F-command 2, 1 is not True",
         [](D &d) { return d.Fcommand(2, 1, 0); },
         {"F:MD", "F:MD", "F:MD", "F:MD"}},
        {"F-command 1", [](D &d) { return d.Fcommand(1, kTrue, 5); }, {"", "", "", ""}},
        {"extended F-command 1, load 0",
         [](D &d) { return d.ExFcommand(1, 0, 5); },
         {"F:P5U", "", "F:P5U", ""}},
        {"extended F-command 1, load -1",
         [](D &d) { return d.ExFcommand(1, -1, 5); },
         {"F:P5D", "", "F:P5D", ""}},
        {"extended F-command 2: True selects MD",
         [](D &d) { return d.ExFcommand(2, kTrue, 0) + d.ExFcommand(2, 0, 0); },
         {"F:MDF:MU", "", "F:MDF:MU", ""}},
        {"extended F-command 3", [](D &d) { return d.ExFcommand(3, 0, 0); }, {"", "", "", ""}},
        {"remote 3 alone", [](D &d) { return d.RemoteControl(3); }, {"P:P1", "", "P:P1", ""}},
        {"remote 3, program 12",
         [](D &d) { return d.RemoteControl(3, 12); },
         {"P:P12", "", "P:P12", ""}},
        {"remote 1, 2, 4-11",
         [](D &d) {
             // Functions 1 and 2 give "P:R" and "P:H". Function 3 is left out of this run because
             // it takes a program number, 1 when omitted, and has two cases of its own above.
             QString t = d.RemoteControl(1) + d.RemoteControl(2);
             // The eight functions from 4 to 11 run from "P:S" to "P:T1". 11 is the last one with
             // a text, as the next case shows 12 giving "", so a new function needs this bound,
             // the expected text and that case changed together.
             for (int f = 4; f <= 11; ++f)
                 t += d.RemoteControl(f);
             // Ten texts are joined in call order, so two swapped functions change the result as
             // surely as a missing one. For the Vell drivers the whole string is "", which holds
             // only if all ten calls were refused.
             return t;
         },
         {"P:RP:HP:SP:EP:U0P:U1P:C0P:C1P:T0P:T1", "", "P:RP:HP:SP:EP:U0P:U1P:C0P:C1P:T0P:T1", ""}},
        {"remote 12", [](D &d) { return d.RemoteControl(12); }, {"", "", "", ""}},

        {"voltage status", [](D &d) { return d.StatusU(); }, {"U:", "U:", "U:", "U:"}},
        {"old voltage query", [](D &d) { return d.Old_Volt(); }, {"V:", "V:", "V:", "V:"}},
        {"voltage query",
         [](D &d) { return d.Volt(0) + d.Volt(1); },
         {"V:WV:1", "V:WV:1", "V:WV:1", "V:WV:1"}},
        {"voltage query, axis 3", [](D &d) { return d.Volt(3); }, {"V:3", "V:3", "", ""}},
        {"voltage query without its axis", [](D &d) { return d.Volt(); }, {"", "", "", ""}},
        {"voltage field of axis 2",
         [](D &d) { return d.Get_Volt_Value("12.5,30,0.1", 2); },
         {"30", "30", "12.5,30,0.1", "12.5,30,0.1"}},
        {"voltage field of axis 3 runs to the end",
         [](D &d) { return d.Get_Volt_Value("12.5,30,0.1,9", 3); },
         {"0.1,9", "0.1,9", "12.5,30,0.1,9", "12.5,30,0.1,9"}},
        {"voltage field of axis 1",
         [](D &d) { return d.Get_Volt_Value("12.5,30,0.1", 1); },
         {"12.5", "12.5", "12.5,30,0.1", "12.5,30,0.1"}},
        {"voltage reply with one comma",
         [](D &d) { return d.Get_Volt_Value("12.5,30", 1); },
         {"0", "0", "12.5,30", "12.5,30"}},
        {"voltage field may be empty",
         [](D &d) { return d.Get_Volt_Value(",,", 2); },
         {"", "", ",,", ",,"}},
        {"voltage field of axis 0 and 4",
         [](D &d) { return d.Get_Volt_Value("1,2,3", 0) + d.Get_Volt_Value("1,2,3", 4); },
         {"00", "00", "1,2,31,2,3", "1,2,31,2,3"}},
        {"tracking True", [](D &d) { return d.TrackMode(kTrue); }, {"K:0", "K:0", "K:0", "K:0"}},
        {"tracking False and 1",
         [](D &d) { return d.TrackMode(kFalse) + d.TrackMode(1); },
         {"K:1K:1", "K:1K:1", "K:1K:1", "K:1K:1"}},
        {"hysteresis", [](D &d) { return d.Hist(); }, {"@:", "@:", "@:", "@:"}},

        {"position from the driver's own layout",
         [](D &d) { return d.Get_Coordinate_Value(standardReply(d.Max_Axis()), d.Max_Axis()); },
         {"+000000003", "+000000003", "+000000001", "+000000001"}},
        {"status characters",
         [](D &d) {
             // The reply is built for the driver's own axis count because the layout depends on
             // it: a three-axis reply carries more positions ahead of the status characters than a
             // one-axis reply. One copy is kept so that the three reads below work on the same
             // text.
             const QString r = standardReply(d.Max_Axis());
             // Fields 1, 2 and 3 have to come out as "A", "B" and "C". As the letters differ, a
             // field read from the wrong place shows up in the joined text, and the result is the
             // same for both layouts.
             return d.Get_Stage_Status(r, 1) + d.Get_Stage_Status(r, 2) + d.Get_Stage_Status(r, 3);
         },
         {"ABC", "ABC", "ABC", "ABC"}},
        {"reply one character short",
         [](D &d) {
             // The reply is first built at the right length for this driver and then cut, so its
             // length is the only thing wrong with it.
             const QString r = shortBy1(standardReply(d.Max_Axis()));
             // Both reads give "0", hence "00". A short reply is refused as a whole, even for the
             // position of axis 1, and is not read as far as it goes. The fallback is "0" and not
             // the "" of a refused command, and it cannot be taken for a real position, which has
             // a sign and nine digits.
             return d.Get_Coordinate_Value(r, 1) + d.Get_Stage_Status(r, 3);
         },
         {"00", "00", "00", "00"}},

        {"operations the piezo dialect lacks",
         [](D &d) {
             // The calls go through ControllerDriver, so they compile for a driver whose dialect
             // has no such command, and the answer is then "". The sum is "" only if each call
             // gives "", and one unexpected text appears in the result with its own prefix.
             // Hysteresis() belongs here although Hist() does not: Hist() gives "@:" on all four
             // drivers.
             return d.LostMotionRevision(1, 2) + d.ClearOrigin(1, 1) + d.MoveCircle(1, 2, 3, 4) +
                    d.MoveLine(1, 2) + d.ResetAlarm(1) + d.Wait(10) + d.DivisionCount(1, 1) +
                    d.OutputTrigger(4) + d.InputIO() + d.OutputIO(1) + d.MemorySwitch(1, 1) +
                    d.SetTrack(kTrue) + d.Hysteresis() + d.Accele(1, 1);
         },
         {"", "", "", ""}},
    };
    // The lambdas above are only stored, and it is this call that gets them run against the
    // drivers. The four columns have to match the 4 in FamilyCase<4>.
    checkFamily(piezoColumns(), cases);
}

// The two models share the class QuorF1 and differ only in the type code they are given, so the
// texts are compared with each other. The literal forms for this class are in the Commands table.
TEST(PiezoDialect, QuorF0BuildsTheSameTexts) {
    // This is the model under test, a QuorF1 holding type code 34.
    auto f0 = withType<QuorF1>(34);
    // This is the model it is measured against, the same class holding type code 31.
    auto f1 = withType<QuorF1>(31);
    // The sign goes ahead of the P and the amount follows without it, so on the pattern of the
    // Commands rows 2.5 on axis 1 becomes "M:1+P2.5".
    EXPECT_EQ(f0->MoveRelativity(1, 2.5), f1->MoveRelativity(1, 2.5));
    // Slow1 alone is enough here because one-axis drivers do not test Fast1 and Rate1. A
    // three-axis driver refuses the same arguments with "".
    EXPECT_EQ(f0->Speed(0, 100), f1->Speed(0, 100));
    // Load 0 selects the U form and -1 the D form, so amount 2 gives "F:P2U".
    EXPECT_EQ(f0->ExFcommand(1, 0, 2), f1->ExFcommand(1, 0, 2));
}
