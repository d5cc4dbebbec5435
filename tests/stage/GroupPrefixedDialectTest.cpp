// Group-prefixed-dialect drivers: the exact command text of every operation of UbexM4 and
// UbexM2 for each of their type codes, the defaults, the "" cases and the UBEX reply fields.
#include "stage/GroupPrefixedDialect.h"

#include "DriverCases.h"

using namespace quenlo::stage;
using namespace quenlo::stage::testing;

namespace {

using D = ControllerDriver;

// The column order 52, 53, 50, 51 must match the order of the four expected texts in each row
// below. Each class appears twice because its type code alone changes the answers: 53 and 51 have
// the N and ?: commands but give "" for system 2 and 3, while 52 and 50 do the reverse. Code 50
// also gives "" for both axes at once, where 51 sends H3. Moving an entry here without moving the
// texts would compare a driver with another one's commands.
std::array<Column, 4> ubexColumns() {
    return {{{"UbexM4 as M4P (52)", withType<UbexM4>(52)},
             {"UbexM4 as M4Q (53)", withType<UbexM4>(53)},
             {"UbexM2 as M2P (50)", withType<UbexM2>(50)},
             {"UbexM2 as M2Q (51)", withType<UbexM2>(51)}}};
}

// UBEX status replies: one group of the four-axis model (22 characters) and one axis of
// the two-axis model (13 characters).
const QString kReply4 = QStringLiteral("+00100,-00050,B,C,N,XY");
// One position and one axis letter answer for both axis numbers: axis 2 reads +00100 again, and
// status fields 1 and 2 both read A. The length counts as well as the content: 6 characters of
// position plus 7 for ",A,N,XY" make 13.
const QString kReply2 = QStringLiteral("+00100,A,N,XY");

// The pointer form of dynamic_cast gives null instead of throwing when the driver is not a UbexM4,
// so such a driver gets the two-axis reply. Choosing by class is enough because both type codes of
// a class read the same layout.
QString replyFor(const D &d) {
    return dynamic_cast<const UbexM4 *>(&d) ? kReply4 : kReply2;
}

} // namespace

// UbexM4 puts the group, 1 or 2, before the letter and gives "" for another group, even 1.5, so
// the number is not rounded. UbexM2 sends no group and ignores a bad one. Axis 0 and axis 3 both
// mean both axes and are sent as 3. For example, MoveRelativity(0, 7, {}, 2) becomes group 2, M,
// axis 3, +7 and +0 for the missing Value2: "2M3:+7,+0". A ready query letter is put in upper case
// but not trimmed, so "v" works and " N" does not.
TEST(GroupPrefixedDialect, Commands) {
    //                                                M4 (52), M4 (53), M2 (50), M2 (51)
    const std::vector<FamilyCase<4>> cases = {
        {"origin, both axes of group 2",
         [](D &d) { return d.ReturnOrigin(0, 2); },
         {"2H3", "2H3", "", "H3"}},
        {"origin, axis 3 is both axes too",
         [](D &d) { return d.ReturnOrigin(3, 1); },
         {"1H3", "1H3", "", "H3"}},
        {"origin, one axis", [](D &d) { return d.ReturnOrigin(1, 2); }, {"2H1", "2H1", "H1", "H1"}},
        {"origin, group left out is 1",
         [](D &d) { return d.ReturnOrigin(2); },
         {"1H2", "1H2", "H2", "H2"}},
        {"origin, group 0", [](D &d) { return d.ReturnOrigin(1, 0); }, {"", "", "H1", "H1"}},
        {"origin, group 3", [](D &d) { return d.ReturnOrigin(1, 3); }, {"", "", "H1", "H1"}},
        {"origin, axis 4", [](D &d) { return d.ReturnOrigin(4, 1); }, {"", "", "", ""}},
        {"origin, axis -1", [](D &d) { return d.ReturnOrigin(-1); }, {"", "", "", ""}},
        {"logical origin",
         [](D &d) { return d.ReturnLogicalOrigin(0, 2) + "|" + d.ReturnLogicalOrigin(2); },
         {"2R3|1R2", "2R3|1R2", "|R2", "R3|R2"}},
        {"reset logical origin, both axes",
         [](D &d) { return d.ResetLogicalOrigin(3, 2); },
         {"", "2N3", "", "N3"}},
        {"reset logical origin, one axis",
         [](D &d) { return d.ResetLogicalOrigin(1); },
         {"", "1N1", "", "N1"}},
        {"reset logical origin, group 3",
         [](D &d) { return d.ResetLogicalOrigin(1, 3); },
         {"", "", "", "N1"}},
        {"stop",
         [](D &d) { return d.StopStage(0, 2) + "|" + d.StopStage(1); },
         {"2L3|1L1", "2L3|1L1", "|L1", "L3|L1"}},
        {"stop, axis 5", [](D &d) { return d.StopStage(5, 1); }, {"", "", "", ""}},

        {"relative move, both axes",
         [](D &d) { return d.MoveRelativity(3, 100, -0.5, 1); },
         {"1M3:+100,-0.5", "1M3:+100,-0.5", "", "M3:+100,-0.5"}},
        {"relative move, both axes, group 2, Value2 left out",
         [](D &d) { return d.MoveRelativity(0, 7, {}, 2); },
         {"2M3:+7,+0", "2M3:+7,+0", "", "M3:+7,+0"}},
        {"relative move, one axis takes Value1",
         [](D &d) { return d.MoveRelativity(2, -20, 5, 1); },
         {"1M2:-20", "1M2:-20", "M2:-20", "M2:-20"}},
        {"relative move, group left out is 1",
         [](D &d) { return d.MoveRelativity(1, -0.25); },
         {"1M1:-0.25", "1M1:-0.25", "M1:-0.25", "M1:-0.25"}},
        {"relative move, zero is +0",
         [](D &d) { return d.MoveRelativity(1, -0.0); },
         {"1M1:+0", "1M1:+0", "M1:+0", "M1:+0"}},
        {"relative move, 15 digits",
         [](D &d) { return d.MoveRelativity(1, 0.1 + 0.2); },
         {"1M1:+0.3", "1M1:+0.3", "M1:+0.3", "M1:+0.3"}},
        {"relative move, group 3",
         [](D &d) { return d.MoveRelativity(1, 1, 0, 3); },
         {"", "", "M1:+1", "M1:+1"}},
        {"relative move, group 1.5",
         [](D &d) { return d.MoveRelativity(1, 1, 0, 1.5); },
         {"", "", "M1:+1", "M1:+1"}},
        {"relative move, axis 4", [](D &d) { return d.MoveRelativity(4, 1); }, {"", "", "", ""}},
        {"absolute move, both axes",
         [](D &d) { return d.MoveAbsolutely(0, -1, 2, 2); },
         {"2A3:-1,+2", "2A3:-1,+2", "", "A3:-1,+2"}},
        {"absolute move, one axis",
         [](D &d) { return d.MoveAbsolutely(1, 12.5); },
         {"1A1:+12.5", "1A1:+12.5", "A1:+12.5", "A1:+12.5"}},

        {"speed index 0 and 31",
         [](D &d) { return d.Speed(0) + d.Speed(31); },
         {"D:0D:31", "D:0D:31", "D:0D:31", "D:0D:31"}},
        {"speed index 32", [](D &d) { return d.Speed(32); }, {"", "", "", ""}},
        {"speed index -1", [](D &d) { return d.Speed(-1); }, {"", "", "", ""}},
        {"status query 2", [](D &d) { return d.StatusQ(2); }, {"2Q", "2Q", "Q2", "Q2"}},
        {"status query 1", [](D &d) { return d.StatusQ(1); }, {"1Q", "1Q", "Q1", "Q1"}},
        {"status query 3", [](D &d) { return d.StatusQ(3); }, {"", "", "", ""}},
        {"status query without its argument", [](D &d) { return d.StatusQ(); }, {"", "", "", ""}},

        {"ready query, lower-case v",
         [](D &d) { return d.Status2(QStringLiteral("v")); },
         {"", "?:V", "", "?:V"}},
        {"ready query, D",
         [](D &d) { return d.Status2(QStringLiteral("D")); },
         {"", "?:D", "", "?:D"}},
        {"ready query defaults to N", [](D &d) { return d.Status2(); }, {"", "?:N", "", "?:N"}},
        {"ready query, a blank before the letter",
         [](D &d) { return d.Status2(QStringLiteral(" N")); },
         {"", "", "", ""}},
        {"ready query, two letters",
         [](D &d) { return d.Status2(QStringLiteral("NN")); },
         {"", "", "", ""}},
        {"ready query, X", [](D &d) { return d.Status2(QStringLiteral("X")); }, {"", "", "", ""}},
        {"system 1, 4, 5",
         [](D &d) { return d.SystemCtl(1) + d.SystemCtl(4) + d.SystemCtl(5); },
         {"X:1X:4X:5", "X:1X:4X:5", "X:1X:4X:5", "X:1X:4X:5"}},
        {"system 2 and 3",
         [](D &d) { return d.SystemCtl(2) + d.SystemCtl(3); },
         {"X:2X:3", "", "X:2X:3", ""}},
        {"system 0 and 6", [](D &d) { return d.SystemCtl(0) + d.SystemCtl(6); }, {"", "", "", ""}},

        {"position of axis 1",
         [](D &d) { return d.Get_Coordinate_Value(replyFor(d), 1); },
         {"+00100", "+00100", "+00100", "+00100"}},
        {"position of axis 2: M2 always cuts the first field",
         [](D &d) { return d.Get_Coordinate_Value(replyFor(d), 2); },
         {"-00050", "-00050", "+00100", "+00100"}},
        {"status fields 1 to 4",
         [](D &d) {
             // The reply has to come from the driver's own model, since the two layouts differ in
             // length and in where the status fields start.
             const QString r = replyFor(d);
             // Fields 1 and 2 are the letters of the axes, field 3 is the next letter and field 4
             // is the two-character end. The four-axis reply gives B, C, N, XY, and the two-axis
             // reply gives A twice, then N, XY.
             return d.Get_Stage_Status(r, 1) + d.Get_Stage_Status(r, 2) + d.Get_Stage_Status(r, 3) +
                    d.Get_Stage_Status(r, 4);
         },
         {"BCNXY", "BCNXY", "AANXY", "AANXY"}},
        {"reply one character short",
         [](D &d) {
             // This leaves 21 characters for UbexM4 and 12 for UbexM2, each just under the full
             // length, so the case sits right at the limit.
             const QString r = shortBy1(replyFor(d));
             // A position and a status field are read together to show that both readers refuse
             // the short reply. Each adds "0", not "", so a caller cannot detect a bad reply by
             // testing for empty text.
             return d.Get_Coordinate_Value(r, 1) + d.Get_Stage_Status(r, 3);
         },
         {"00", "00", "00", "00"}},

        {"no drive, jog, free/hold or emergency stop",
         [](D &d) {
             // The joined text is empty only if all four calls give "", so one case covers them
             // all. Stopping therefore goes through StopStage, and with code 50 each axis has to
             // be named, because axis 0 gives "" there.
             return d.Go() + d.Jog(1, kTrue) + d.FreeHold(1, kTrue) + d.StopStageEmergency();
         },
         {"", "", "", ""}},
        {"other operations the group-prefixed dialect lacks",
         [](D &d) {
             // The arguments are ordinary values, so that "" shows a lacking operation and not a
             // rejected number. An operation that starts to return text makes the whole case fail
             // and then needs its own row with its exact command. Get_Volt_Value belongs here too:
             // it gives "", not the "0" that the reply readers above use.
             return d.InsideInformation(1) + d.ClearOrigin(1, 1) + d.MoveCircle(1, 2, 3, 4) +
                    d.MoveLine(1, 2) + d.ResetAlarm(1) + d.Wait(10) + d.DivisionCount(1, 1) +
                    d.OutputTrigger(4) + d.InputIO() + d.OutputIO(1) + d.RemoteControl(1) +
                    d.Fcommand(2, kTrue, 1) + d.MemorySwitch(1, 1) + d.LostMotionRevision(1, 1) +
                    d.StatusU() + d.Volt(1) + d.Get_Volt_Value("1", 1) + d.TrackMode(kTrue) +
                    d.Hist();
         },
         {"", "", "", ""}},
    };
    // Both arguments are sized for four columns. Supporting another type code means extending
    // ubexColumns(), the size in FamilyCase and the expected texts of every row together.
    checkFamily(ubexColumns(), cases);
}
