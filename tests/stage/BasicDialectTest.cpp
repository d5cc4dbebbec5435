// Basic-dialect drivers: the exact command text of every operation of RiloG5, RiloG6,
// VellC1 in both protocols and DwelH5, their defaults, the "" cases and the reply fields.
#include "stage/BasicDialect.h"

#include "DriverCases.h"

using namespace quenlo::stage;
using namespace quenlo::stage::testing;

namespace {

using D = ControllerDriver;

// Builds new drivers on each call, in the order of the five expected texts of every row, so a
// column can't be moved here alone. VellC1 stands twice: the class is the same and just the type
// code set by withType differs, 5 or 40. The other three keep the type code they start with.
std::array<Column, 5> basicColumns() {
    return {{{"RiloG5", std::make_shared<RiloG5>()},
             {"RiloG6", std::make_shared<RiloG6>()},
             {"VellC1 own protocol", withType<VellC1>(5)},
             {"VellC1 DWEL-J5 protocol", withType<VellC1>(40)},
             {"DwelH5", std::make_shared<DwelH5>()}}};
}

} // namespace

// An empty text is how a driver refuses a call. The last argument of Speed is the range, 2 when
// left out: there the RiloG classes refuse a speed of 49 and accept 50. VellC1 on type 5 writes
// the axis where the others write the range, so Speed(2, 50, 12500, 0) starts with D:2 on it
// because of the axis, and on RiloG5 because of the range. Values that aren't written are still
// checked: 20001 in the second group empties the VellC1 column on type 5 too, although that
// command has just the first group.
TEST(BasicDialect, Commands) {
    //                                          RiloG5, RiloG6, VellC1(5), VellC1(40), DwelH5
    const std::vector<FamilyCase<5>> cases = {
        {"origin, both axes, direction False",
         [](D &d) { return d.ReturnOrigin(0, kFalse); },
         {"H:W--", "H:W--", "H:W-", "H:W-", "H:W"}},
        {"origin, both axes, direction left out",
         [](D &d) { return d.ReturnOrigin(0); },
         {"H:W--", "H:W--", "H:W+", "H:W+", "H:W"}},
        {"origin, one axis, direction True",
         [](D &d) { return d.ReturnOrigin(2, kTrue); },
         {"H:2+", "H:2+", "H:2+", "H:2+", "H:2"}},
        {"origin, one axis, direction left out",
         [](D &d) { return d.ReturnOrigin(1); },
         {"H:1-", "H:1-", "H:1+", "H:1+", "H:1"}},
        {"origin, axis 3", [](D &d) { return d.ReturnOrigin(3, kTrue); }, {"", "", "", "", ""}},
        {"origin, axis -1", [](D &d) { return d.ReturnOrigin(-1); }, {"", "", "", "", ""}},
        {"logical origin",
         [](D &d) { return d.ReturnLogicalOrigin(0) + d.ReturnLogicalOrigin(2); },
         {"R:WR:2", "R:WR:2", "R:WR:2", "R:WR:2", "R:WR:2"}},
        {"logical origin, axis 4",
         [](D &d) { return d.ReturnLogicalOrigin(4); },
         {"", "", "", "", ""}},
        {"drive", [](D &d) { return d.Go(); }, {"G", "G", "G:", "G", "G"}},

        {"relative move, both axes",
         [](D &d) { return d.MoveRelativity(0, -250, 0); },
         {"M:W-P250+P0", "M:W-P250+P0", "M:W-P250+P0", "M:W-P250+P0", "M:W-P250+P0"}},
        {"relative move, both axes, second amount left out",
         [](D &d) { return d.MoveRelativity(0, 7); },
         {"M:W+P7+P0", "M:W+P7+P0", "M:W+P7+P0", "M:W+P7+P0", "M:W+P7+P0"}},
        {"relative move, one axis takes Value1",
         [](D &d) { return d.MoveRelativity(2, 1000, 5); },
         {"M:2+P1000", "M:2+P1000", "M:2+P1000", "M:2+P1000", "M:2+P1000"}},
        {"relative move, most negative count",
         [](D &d) { return d.MoveRelativity(1, -2147483648.0); },
         {"M:1-P2147483648", "M:1-P2147483648", "M:1-P2147483648", "M:1-P2147483648",
          "M:1-P2147483648"}},
        {"relative move, count beyond 32 bits",
         [](D &d) { return d.MoveRelativity(1, 2147483648.0); },
         {"", "", "", "", ""}},
        {"relative move, axis 3",
         [](D &d) { return d.MoveRelativity(3, 1); },
         {"", "", "", "", ""}},
        {"no absolute move", [](D &d) { return d.MoveAbsolutely(1, 100); }, {"", "", "", "", ""}},
        {"no absolute move, both axes",
         [](D &d) { return d.MoveAbsolutely(0, 1, 2, 3, 4); },
         {"", "", "", "", ""}},

        {"emergency stop",
         [](D &d) { return d.StopStageEmergency(); },
         {"L:E", "L:E", "L:E", "L:E", "L:E"}},
        {"stop, both axes", [](D &d) { return d.StopStage(0); }, {"L:W", "L:W", "", "", "L:W"}},
        {"stop, axis 2", [](D &d) { return d.StopStage(2); }, {"L:2", "L:2", "L:2", "L:2", "L:2"}},
        {"stop, axis 3", [](D &d) { return d.StopStage(3); }, {"", "", "", "", ""}},
        {"free/hold True",
         [](D &d) { return d.FreeHold(1, kTrue); },
         {"C:11", "C:11", "C:11", "C:11", ""}},
        {"free/hold False",
         [](D &d) { return d.FreeHold(1, kFalse); },
         {"C:10", "C:10", "C:10", "C:10", ""}},
        {"free/hold has no both-axes form",
         [](D &d) { return d.FreeHold(0, kTrue); },
         {"", "", "", "", ""}},

        {"jog, both axes, Dir2 left out, False",
         [](D &d) { return d.Jog(0, kFalse); },
         {"J:W-+", "J:W-+", "J:W-+", "J:W-+", "J:W-+"}},
        {"jog, both axes, Dir2 left out, True",
         [](D &d) { return d.Jog(0, kTrue); },
         {"J:W++", "J:W++", "J:W++", "J:W++", "J:W++"}},
        {"jog, both directions given",
         [](D &d) { return d.Jog(0, kTrue, kFalse); },
         {"J:W+-", "J:W+-", "J:W+-", "J:W+-", "J:W+-"}},
        {"jog, axis 2",
         [](D &d) { return d.Jog(2, kFalse); },
         {"J:2-", "J:2-", "J:2-", "J:2-", "J:2-"}},
        {"jog, axis 4", [](D &d) { return d.Jog(4, kTrue); }, {"", "", "", "", ""}},
        {"axes 3, 4 and -1 in every axis-taking operation",
         [](D &d) {
             // Joining the texts can't hide a piece, so one empty result proves that each call
             // gave nothing. Speed doesn't belong in this sum: on axis 3 the RiloG classes and
             // VellC1 on type 40 still answer, because their text carries the range and not the
             // axis.
             QString t;
             // 3 and 4 lie past the two axes of these drivers, and -1 lies below 0, the code for
             // both axes; a check of the upper end alone would let -1 through.
             for (int axis : {3, 4, -1})
                 t += d.ReturnOrigin(axis, kTrue) + d.ReturnLogicalOrigin(axis) +
                      d.MoveRelativity(axis, 1, 2) + d.StopStage(axis) + d.FreeHold(axis, kTrue) +
                      d.Jog(axis, kTrue, kTrue);
             return t;
         },
         {"", "", "", "", ""}},

        {"speed, range 1 with both groups",
         [](D &d) { return d.Speed(0, 10, 100, 50, 20, 200, 0, 1, 1, 1, 1, 1, 1, 1); },
         {"D:1S10F100R50S20F200R0", "D:1S10F100R50S20F200R0", "D:WS10F100R50S20F200R0",
          "D:1S10F100R50S20F200R0", "D:1F10F100"}},
        {"speed, range 1 accepts 200",
         [](D &d) { return d.Speed(1, 200, 200, 1000, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1); },
         {"D:1S200F200R1000S1F1R0", "D:1S200F200R1000S1F1R0", "D:1S200F200R1000",
          "D:1S200F200R1000S1F1R0", ""}},
        {"speed, range 1 refuses 201",
         [](D &d) { return d.Speed(1, 201, 200, 10, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1); },
         {"", "", "D:1S201F200R10", "D:1S201F200R10S1F1R0", ""}},
        {"speed, range 2 refuses 49",
         [](D &d) { return d.Speed(1, 49, 100, 10, 100, 100, 10); },
         {"", "", "D:1S49F100R10", "D:2S49F100R10S100F100R10", ""}},
        {"speed, range 2 (the default) accepts 50",
         [](D &d) { return d.Speed(2, 50, 12500, 0); },
         {"D:2S50F12500R0S1000F5000R200", "D:2S50F12500R0S1000F5000R200", "D:2S50F12500R0",
          "D:2S50F12500R0S1000F5000R200", ""}},
        {"speed, range 2 refuses 12501",
         [](D &d) { return d.Speed(1, 100, 12501, 0); },
         {"", "", "D:1S100F12501R0", "D:2S100F12501R0S1000F5000R200", ""}},
        {"speed, rate 1001 refused",
         [](D &d) { return d.Speed(1, 100, 1000, 1001); },
         {"", "", "", "", ""}},
        {"speed, rate -1 in the second group refused",
         [](D &d) { return d.Speed(1, 100, 1000, 10, 100, 1000, -1); },
         {"", "", "", "", ""}},
        {"speed, 20000 passes only VellC1",
         [](D &d) { return d.Speed(1, 20000, 20000, 10, 20000, 20000, 10); },
         {"", "", "D:1S20000F20000R10", "D:2S20000F20000R10S20000F20000R10", ""}},
        {"speed, 20001 passes none",
         [](D &d) { return d.Speed(1, 100, 100, 10, 20001, 20001, 10); },
         {"", "", "", "", ""}},
        {"speed, range 0",
         [](D &d) { return d.Speed(1, 100, 100, 10, 100, 100, 10, 1, 1, 1, 1, 1, 1, 0); },
         {"", "", "D:1S100F100R10", "", ""}},
        {"speed, axis 3",
         [](D &d) { return d.Speed(3, 100, 100, 10); },
         {"D:2S100F100R10S1000F5000R200", "D:2S100F100R10S1000F5000R200", "",
          "D:2S100F100R10S1000F5000R200", ""}},
        {"speed, DWEL-H5 range 2",
         [](D &d) { return d.Speed(1, 2000, 8000, 0); },
         {"D:2S2000F8000R0S1000F5000R200", "D:2S2000F8000R0S1000F5000R200", "D:1S2000F8000R0",
          "D:2S2000F8000R0S1000F5000R200", "D:2F2000F8000"}},
        {"speed, DWEL-H5 range 1 refuses a speed of range 2",
         [](D &d) { return d.Speed(1, 125, 2000, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1); },
         {"", "", "D:1S125F2000R0", "D:1S125F2000R0S1F1R0", ""}},
        {"speed, DWEL-H5 range 1 upper bound",
         [](D &d) { return d.Speed(1, 125, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1); },
         {"D:1S125F1R0S1F1R0", "D:1S125F1R0S1F1R0", "D:1S125F1R0", "D:1S125F1R0S1F1R0",
          "D:1F125F1"}},
        {"speed, Rate1 left out", [](D &d) { return d.Speed(1, 100, 100); }, {"", "", "", "", ""}},

        {"status query", [](D &d) { return d.StatusQ(); }, {"Q:", "Q:", "Q:", "Q:", "Q:"}},
        {"ready query", [](D &d) { return d.Status2(); }, {"!:", "!:", "!:", "!:", ""}},
        {"inside information 1",
         [](D &d) { return d.InsideInformation(1); },
         {"?:V", "?:V", "?:V", "?:V", ""}},
        {"inside information 2",
         [](D &d) { return d.InsideInformation(2, 1); },
         {"", "", "", "", ""}},
        {"lost motion, 0 and 40",
         [](D &d) { return d.LostMotionRevision(0, 40); },
         {"", "", "", "", "F:0,40"}},
        {"lost motion, 41", [](D &d) { return d.LostMotionRevision(41, 0); }, {"", "", "", "", ""}},
        {"lost motion, -1", [](D &d) { return d.LostMotionRevision(1, -1); }, {"", "", "", "", ""}},

        {"position from a 27-character reply",
         [](D &d) { return d.Get_Coordinate_Value(standardReply(2), 2); },
         {"-000000002", "-000000002", "-000000002", "-000000002", "-000000002"}},
        {"status characters from a 27-character reply",
         [](D &d) {
             // For two axes the reply is +000000001,-000000002,A,B,C: twice 11 characters for the
             // positions with their commas, then 5 for the status part, 27 in all.
             const QString r = standardReply(2);
             // The index counts from 1. A, B and C stand at places 23, 25 and 27 of the reply, so
             // each call has to take one character and step over the commas.
             return d.Get_Stage_Status(r, 1) + d.Get_Stage_Status(r, 2) + d.Get_Stage_Status(r, 3);
         },
         {"ABC", "ABC", "ABC", "ABC", "ABC"}},
        {"reply one character short",
         [](D &d) {
             // This leaves 26 characters and removes just the C; both positions are still complete
             // in the text.
             const QString r = shortBy1(standardReply(2));
             // Position 1 could still be read, yet 0 is expected, so the length of the whole reply
             // decides and not the presence of the field. The text 00 is two answers of 0, one
             // from each method.
             return d.Get_Coordinate_Value(r, 1) + d.Get_Stage_Status(r, 3);
         },
         {"00", "00", "00", "00", "00"}},

        {"operations the basic dialect lacks",
         [](D &d) {
             // Calling an operation without a command must give an empty text and not raise an
             // error. Get_Volt_Value reads a reply, yet it is expected to give an empty text too,
             // unlike Get_Coordinate_Value, which gives 0 for a reply it can't use.
             return d.ClearOrigin(1, 1) + d.MoveCircle(1, 2, 3, 4) + d.MoveLine(1, 2) +
                    d.ResetAlarm(1) + d.Wait(10) + d.OutputTrigger(4) + d.DivisionCount(1, 2) +
                    d.InputIO() + d.OutputIO(1) + d.RemoteControl(1) + d.Fcommand(2, kTrue, 1) +
                    d.MemorySwitch(1, 2) + d.StatusU() + d.Volt() + d.Get_Volt_Value("1", 1) +
                    d.TrackMode(kTrue) + d.Hist() + d.Accele(1, 1) + d.SystemCtl(1);
         },
         {"", "", "", "", ""}},
    };
    // The same five drivers serve all rows in turn, so state left behind by one call would show in
    // later rows. The compiler checks that both arguments have five columns, but not that their
    // order agrees.
    checkFamily(basicColumns(), cases);
}

// The drive command depends on an exact match of the type code, not on a range or a magnitude: the
// neighbours 4 and 6 and the negative -5 get the plain G, as 40 does.
TEST(BasicDialect, VellC1DriveCommandNeedsTypeFiveExactly) {
    const struct {
        // Given to setVellType before the call, in place of the 5 that a new VellC1 starts with.
        int vellType;
        const char *go;
    } cases[] = {{5, "G:"}, {40, "G"}, {4, "G"}, {6, "G"}, {-5, "G"}};
    // Each row gets its own new driver, so no type code carries over from the row before. The code
    // is printed because the expected G is the same for four of the rows.
    for (const auto &c : cases)
        EXPECT_EQ(withType<VellC1>(c.vellType)->Go().toStdString(), c.go) << c.vellType;
}
