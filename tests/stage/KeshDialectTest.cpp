// KESH-dialect driver: the exact command text of every operation of KeshK1, its defaults,
// the "" cases and the reply fields of its one-axis status reply.
#include "stage/KeshDialect.h"

#include "DriverCases.h"

using namespace quenlo::stage;
using namespace quenlo::stage::testing;

namespace {
using D = ControllerDriver;
} // namespace

TEST(KeshDialect, Commands) {
    // Several rows sit on a limit. Speed takes a start of 50 but not 49, a maximum of 50000 but
    // not 50001, and a rate of 0 or 1000 but not 1001; one bad value empties the whole command.
    // Settings are joined without a separator, so "S:J1500" is index 1 with speed 500, and "C:11"
    // is axis 1 with True. A bad output number behaves differently and falls back to "O:0".
    // SetOriginMode(1) sends O0 because the number 1 does not count as kTrue.
    const std::vector<FamilyCase<1>> cases = {
        {"origin, the axis; direction unused",
         [](D &d) { return d.ReturnOrigin(1, kFalse); },
         {"H:1"}},
        {"origin, whole controller", [](D &d) { return d.ReturnOrigin(0); }, {"H:W"}},
        {"origin, axis 2", [](D &d) { return d.ReturnOrigin(2); }, {""}},
        {"logical origin",
         [](D &d) { return d.ReturnLogicalOrigin(1) + d.ReturnLogicalOrigin(0); },
         {"R:1R:W"}},
        {"logical origin, axis 2", [](D &d) { return d.ReturnLogicalOrigin(2); }, {""}},
        {"drive", [](D &d) { return d.Go(); }, {"G:"}},
        {"relative move, negative real",
         [](D &d) { return d.MoveRelativity(1, -12.5); },
         {"M:1-P12.5"}},
        {"relative move, whole controller, one amount",
         [](D &d) { return d.MoveRelativity(0, 300, 7, 8, 9); },
         {"M:W+P300"}},
        {"relative move, zero", [](D &d) { return d.MoveRelativity(1, 0); }, {"M:1+P0"}},
        {"relative move, 15 digits",
         [](D &d) { return d.MoveRelativity(1, 0.1 + 0.2); },
         {"M:1+P0.3"}},
        {"relative move, axis 2", [](D &d) { return d.MoveRelativity(2, 1); }, {""}},
        {"absolute move",
         [](D &d) { return d.MoveAbsolutely(1, 2.25) + d.MoveAbsolutely(0, -1); },
         {"A:1+P2.25A:W-P1"}},
        {"absolute move, axis -1", [](D &d) { return d.MoveAbsolutely(-1, 1); }, {""}},
        {"emergency stop", [](D &d) { return d.StopStageEmergency(); }, {"L:E"}},
        {"stop", [](D &d) { return d.StopStage(1) + d.StopStage(0); }, {"L:1L:W"}},
        {"stop, axis 2", [](D &d) { return d.StopStage(2); }, {""}},
        {"free/hold",
         [](D &d) { return d.FreeHold(1, kTrue) + d.FreeHold(0, kFalse); },
         {"C:11C:W0"}},
        {"free/hold, axis 2", [](D &d) { return d.FreeHold(2, kTrue); }, {""}},
        {"jog ignores Dir2 to Dir4",
         [](D &d) { return d.Jog(1, kFalse, kTrue, kTrue, kTrue) + d.Jog(0, kTrue, kFalse); },
         {"J:1-J:W+"}},
        {"jog, axis 2", [](D &d) { return d.Jog(2, kTrue); }, {""}},
        {"speed, one axis", [](D &d) { return d.Speed(1, 100, 2000, 150); }, {"D:1S100F2000R150"}},
        {"speed, whole controller, one group only",
         [](D &d) { return d.Speed(0, 50, 50000, 0, 1, 1, 1); },
         {"D:WS50F50000R0"}},
        {"speed ignores Range and the other groups",
         [](D &d) { return d.Speed(1, 100, 100, 1000, -5, -5, -5, -5, -5, -5, -5, -5, -5, 99); },
         {"D:1S100F100R1000"}},
        {"speed, start 49", [](D &d) { return d.Speed(1, 49, 100, 10); }, {""}},
        {"speed, maximum 50001", [](D &d) { return d.Speed(1, 100, 50001, 10); }, {""}},
        {"speed, rate 1001", [](D &d) { return d.Speed(1, 100, 100, 1001); }, {""}},
        {"speed, axis 2", [](D &d) { return d.Speed(2, 100, 100, 10); }, {""}},
        {"speed, Rate1 left out", [](D &d) { return d.Speed(1, 100, 100); }, {""}},
        {"status query", [](D &d) { return d.StatusQ(); }, {"Q:"}},
        {"ready query", [](D &d) { return d.Status2(); }, {"!:"}},
        {"inside information",
         [](D &d) { return d.InsideInformation(1) + "|" + d.InsideInformation(2); },
         {"?:V|"}},
        {"input", [](D &d) { return d.InputIO(); }, {"I:"}},
        {"output 15", [](D &d) { return d.OutputIO(15); }, {"O:15"}},
        {"output 16 falls back", [](D &d) { return d.OutputIO(16); }, {"O:0"}},
        {"output -1 falls back", [](D &d) { return d.OutputIO(-1); }, {"O:0"}},
        {"origin mode True", [](D &d) { return d.SetOriginMode(kTrue); }, {"S:O1"}},
        {"origin mode 1 is not True", [](D &d) { return d.SetOriginMode(1); }, {"S:O0"}},
        {"origin mode False", [](D &d) { return d.SetOriginMode(kFalse); }, {"S:O0"}},
        {"logical offset, upper bound",
         [](D &d) { return d.SetLogicalOffset(16777215); },
         {"S:N16777215"}},
        {"logical offset 0", [](D &d) { return d.SetLogicalOffset(0); }, {"S:N0"}},
        {"logical offset 16777216", [](D &d) { return d.SetLogicalOffset(16777216); }, {""}},
        {"logical offset -1", [](D &d) { return d.SetLogicalOffset(-1); }, {""}},
        {"jog speed 1, 500", [](D &d) { return d.SetJOGSpeed(1, 500); }, {"S:J1500"}},
        {"jog speed 0, 30000", [](D &d) { return d.SetJOGSpeed(0, 30000); }, {"S:J030000"}},
        {"jog speed 2, 1000", [](D &d) { return d.SetJOGSpeed(2, 1000); }, {"S:J21000"}},
        {"jog speed 2, 0", [](D &d) { return d.SetJOGSpeed(2, 0); }, {"S:J20"}},
        {"jog speed 0, 99", [](D &d) { return d.SetJOGSpeed(0, 99); }, {""}},
        {"jog speed 2, 1001", [](D &d) { return d.SetJOGSpeed(2, 1001); }, {""}},
        {"jog speed 3", [](D &d) { return d.SetJOGSpeed(3, 500); }, {""}},
        {"sensor 0 and 5",
         [](D &d) { return d.SensorStatus(0) + d.SensorStatus(5); },
         {"?:L0?:L5"}},
        {"sensor 6", [](D &d) { return d.SensorStatus(6); }, {""}},
        {"queries", [](D &d) { return d.GetOriginMode() + d.GetLogicalOffset(); }, {"V:OV:N"}},
        {"jog speed query 0-2",
         [](D &d) { return d.GetJOGSpeed(0) + d.GetJOGSpeed(2); },
         {"V:J0V:J2"}},
        {"jog speed query 3", [](D &d) { return d.GetJOGSpeed(3); }, {""}},
        {"position from a 16-character reply",
         [](D &d) { return d.Get_Coordinate_Value(standardReply(1), 1); },
         {"+000000001"}},
        {"status characters",
         [](D &d) {
             // The one-axis reply is 16 characters long. The position "+000000001" takes ten of
             // them, and the status letters A, B and C come after it.
             const QString r = standardReply(1);
             // Here each index has a letter of its own, so reading them in order gives "ABC"; a
             // swapped or repeated index would change the joined text.
             return d.Get_Stage_Status(r, 1) + d.Get_Stage_Status(r, 2) + d.Get_Stage_Status(r, 3);
         },
         {"ABC"}},
        {"reply one character short",
         [](D &d) {
             // Fifteen characters is the longest reply that is still too short, so this pins the
             // length test itself and not just the handling of empty input.
             const QString r = shortBy1(standardReply(1));
             // The first and the last field are both asked for, and both read "0". A short reply
             // is refused as a whole, whichever field is wanted, so no partly cut number reaches
             // the caller.
             return d.Get_Coordinate_Value(r, 1) + d.Get_Stage_Status(r, 3);
         },
         {"00"}},
        {"operations KESH lacks",
         [](D &d) {
             // Each call has to give "" for the joined text to stay empty, so a single command
             // text from any of them fails the case. If KESH gains one of these operations, take
             // it out of this list and give it a row with its exact text.
             return d.LostMotionRevision(1, 2) + d.StatusU() + d.Volt(1) +
                    d.Get_Volt_Value("1,2,3", 1) + d.TrackMode(kTrue) + d.Hist() +
                    d.ClearOrigin(1, 1) + d.MoveCircle(1, 2, 3, 4) + d.MoveLine(1, 2) +
                    d.ResetAlarm(1) + d.Wait(10) + d.OutputTrigger(4) + d.DivisionCount(1, 1) +
                    d.RemoteControl(1) + d.Fcommand(2, kTrue, 1) + d.MemorySwitch(1, 1);
         },
         {""}},
    };
    // KeshK1 is built without a type code, so a plain make_shared is enough and there is a single
    // column. The braces open the std::array, its inner array and the Column in turn. The size 1
    // has to agree with FamilyCase<1> above.
    checkFamily(std::array<Column, 1>{{{"KeshK1", std::make_shared<KeshK1>()}}}, cases);
}
