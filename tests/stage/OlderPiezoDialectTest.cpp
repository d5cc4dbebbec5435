// Older piezo interface: the exact command text of every operation of VellE2 and QuorF2,
// their defaults, the "" cases and the reply fields of their two-axis status reply.
#include "stage/OlderPiezoDialect.h"

#include "DriverCases.h"

using namespace quenlo::stage;
using namespace quenlo::stage::testing;

namespace {
using D = ControllerDriver;
} // namespace

// Axis 0 is sent as W and carries a value for each axis, with a missing Value2 written as +P0:
// MoveRelativity(0, 5) gives "M:W+P5+P0". One axis takes the first value whatever its number, so
// axis 2 with -0.125 gives "M:2-P0.125". Jog works alike, and a missing Dir2 counts as +.
// SetTrack(kTrue) sends K:0, while kFalse and the number 1 both send K:1, because 1 is not kTrue.
// Get_Volt_Value returns the whole reply uncut for axis 1, but "0" for axis 0.
TEST(OlderPiezoDialect, Commands) {
    //                                           VellE2, QuorF2 (identical texts)
    const std::vector<FamilyCase<2>> cases = {
        {"origin",
         [](D &d) { return d.ReturnOrigin(2, kFalse) + d.ReturnOrigin(0); },
         {"H:2H:W", "H:2H:W"}},
        {"origin, axis 3", [](D &d) { return d.ReturnOrigin(3); }, {"", ""}},
        {"logical origin",
         [](D &d) { return d.ReturnLogicalOrigin(0) + d.ReturnLogicalOrigin(1); },
         {"R:WR:1", "R:WR:1"}},
        {"drive", [](D &d) { return d.Go(); }, {"G:", "G:"}},
        {"relative move, both axes",
         [](D &d) { return d.MoveRelativity(0, 1.5, -2); },
         {"M:W+P1.5-P2", "M:W+P1.5-P2"}},
        {"relative move, Value2 left out",
         [](D &d) { return d.MoveRelativity(0, 5); },
         {"M:W+P5+P0", "M:W+P5+P0"}},
        {"relative move, one axis",
         [](D &d) { return d.MoveRelativity(2, -0.125); },
         {"M:2-P0.125", "M:2-P0.125"}},
        {"relative move, axis 3", [](D &d) { return d.MoveRelativity(3, 1); }, {"", ""}},
        {"absolute move",
         [](D &d) { return d.MoveAbsolutely(0, 3, 4, 5) + d.MoveAbsolutely(1, 0); },
         {"A:W+P3+P4A:1+P0", "A:W+P3+P4A:1+P0"}},
        {"stops",
         [](D &d) { return d.StopStage(0) + d.StopStage(2) + d.StopStageEmergency(); },
         {"L:WL:2L:E", "L:WL:2L:E"}},
        {"stop, axis 3", [](D &d) { return d.StopStage(3); }, {"", ""}},
        {"no free/hold", [](D &d) { return d.FreeHold(1, kTrue); }, {"", ""}},
        {"jog, both directions", [](D &d) { return d.Jog(0, kFalse, kTrue); }, {"J:W-+", "J:W-+"}},
        {"jog, Dir2 left out", [](D &d) { return d.Jog(0, kFalse); }, {"J:W-+", "J:W-+"}},
        {"jog, one axis", [](D &d) { return d.Jog(1, kTrue); }, {"J:1+", "J:1+"}},
        {"jog, axis 3", [](D &d) { return d.Jog(3, kTrue); }, {"", ""}},
        {"speed, both axes",
         [](D &d) { return d.Speed(0, 500, 5000, 200, 750, 7500, 200, 1000, 10000, 200); },
         {"D:W500S5000S", "D:W500S5000S"}},
        {"speed, axis 2",
         [](D &d) { return d.Speed(2, 500, 5000, 200, 750, 7500, 200, 1000, 10000, 200); },
         {"D:2500S", "D:2500S"}},
        {"speed, third group tested",
         [](D &d) { return d.Speed(1, 500, 5000, 200, 1, 1, 1, 0); },
         {"", ""}},
        {"speed, Rate1 left out", [](D &d) { return d.Speed(1, 500, 5000); }, {"", ""}},
        {"speed, axis 3", [](D &d) { return d.Speed(3, 500, 5000, 200); }, {"", ""}},
        {"status and ready queries",
         [](D &d) { return d.StatusQ() + d.Status2(); },
         {"Q:!:", "Q:!:"}},
        {"inside information",
         [](D &d) {
             // The second argument matters for code 3: left out, it asks for axis 1 as "?:D1", and
             // 0 asks for both axes as "?:DW". Five calls give four commands, so one of these
             // codes adds nothing to the joined text.
             return d.InsideInformation(1) + d.InsideInformation(3) + d.InsideInformation(3, 0) +
                    d.InsideInformation(11) + d.InsideInformation(2);
         },
         {"?:V?:D1?:DW?:N", "?:V?:D1?:DW?:N"}},
        {"F-command True", [](D &d) { return d.Fcommand(kTrue); }, {"F:MU", "F:MU"}},
        {"F-command False", [](D &d) { return d.Fcommand(kFalse); }, {"F:MD", "F:MD"}},
        {"extended F-command",
         [](D &d) { return d.ExFcommand(1, 0, 5) + d.ExFcommand(2, kTrue, 0); },
         {"F:P5UF:MD", "F:P5UF:MD"}},
        {"remote 3 alone", [](D &d) { return d.RemoteControl(3); }, {"P:P1", "P:P1"}},
        {"remote 11 and 12",
         [](D &d) { return d.RemoteControl(11) + d.RemoteControl(12); },
         {"P:T1", "P:T1"}},
        {"voltage status, both axes", [](D &d) { return d.StatusU(0); }, {"U:W", "U:W"}},
        {"voltage status, axis 2", [](D &d) { return d.StatusU(2); }, {"U:2", "U:2"}},
        {"voltage status, axis 3", [](D &d) { return d.StatusU(3); }, {"", ""}},
        {"voltage queries",
         [](D &d) { return d.Old_Volt() + d.Volt(0) + d.Volt(2); },
         {"V:V:WV:2", "V:V:WV:2"}},
        {"voltage query, axis 3", [](D &d) { return d.Volt(3); }, {"", ""}},
        {"voltage value is the reply",
         [](D &d) { return d.Get_Volt_Value("1.25,3", 1); },
         {"1.25,3", "1.25,3"}},
        {"voltage value, axis 0", [](D &d) { return d.Get_Volt_Value("1.25,3", 0); }, {"0", "0"}},
        {"tracking",
         [](D &d) { return d.SetTrack(kTrue) + d.SetTrack(kFalse) + d.SetTrack(1); },
         {"K:0K:1K:1", "K:0K:1K:1"}},
        {"hysteresis", [](D &d) { return d.Hysteresis(); }, {"@:", "@:"}},
        {"no TrackMode or Hist in the older set",
         [](D &d) { return d.TrackMode(kTrue) + d.Hist(); },
         {"", ""}},
        {"position from a 27-character reply",
         [](D &d) { return d.Get_Coordinate_Value(standardReply(2), 2); },
         {"-000000002", "-000000002"}},
        {"status characters",
         [](D &d) {
             // The two-axis reply has 27 characters, of which the two ten-character positions take
             // 20; the status letters share the rest with the separators.
             const QString r = standardReply(2);
             // The index picks a status letter, not an axis, so 3 is valid here although the stage
             // has two axes.
             return d.Get_Stage_Status(r, 1) + d.Get_Stage_Status(r, 2) + d.Get_Stage_Status(r, 3);
         },
         {"ABC", "ABC"}},
        {"reply one character short",
         [](D &d) {
             // This makes 26 characters where the two-axis reply needs 27. The expected length
             // depends on the number of axes, so a reply of the one-axis size would not do here
             // either.
             const QString r = shortBy1(standardReply(2));
             // Axis 2 and the first status letter are read here, and each call gives "0" for the
             // short reply, so the two join to "00".
             return d.Get_Coordinate_Value(r, 2) + d.Get_Stage_Status(r, 1);
         },
         {"00", "00"}},
        {"members the older set lacks",
         [](D &d) {
             // Joining the calls lets one empty text stand for all of them, as each must give ""
             // by itself. FreeHold, TrackMode and Hist are lacking too but have their own rows
             // above; tracking and hysteresis are reached through SetTrack and Hysteresis instead.
             return d.OutputTrigger(4) + d.OutputIO(1) + d.InputIO() + d.LostMotionRevision(1, 1) +
                    d.ClearOrigin(1, 1) + d.MoveCircle(1, 2, 3, 4) + d.MoveLine(1, 2) +
                    d.ResetAlarm(1) + d.Wait(1) + d.DivisionCount(1, 1) + d.MemorySwitch(1, 1);
         },
         {"", ""}},
    };
    // Both drivers run through the same cases although their texts are identical. Each row still
    // spells out two texts, so a change that reaches only one class shows up in that class's
    // column. If the two ever differ on purpose, only the text in the matching position needs to
    // change: VellE2 first, QuorF2 second.
    checkFamily(std::array<Column, 2>{{{"VellE2", std::make_shared<VellE2>()},
                                       {"QuorF2", std::make_shared<QuorF2>()}}},
                cases);
}
