// Positions read by the axis object: units, correction and scale, short replies, the owner
// screen's position boxes, the setters' ranges and the clearing of the device objects.
#include "AxisCtlBench.h"

#include "model/ExeProc.h"
#include "stage/DriverTable.h"

#include <gtest/gtest.h>

#include <map>

namespace quenlo::stage::testing {
namespace {

// Each case reads one slot twice over: as the text GetPosition returns and as the number it
// stores. A value that went through a correction or a scale comes back as a plain number ("500"),
// while an unconverted one keeps the sign and zero padding of the reply field ("+000001000").
TEST(AxisCtlPosition, GetPositionByUnitCorrectionAndScale) {
    struct Case {
        const char *what;
        int type;
        int slot;
        const char *unit;
        double pulseRate;
        bool lsLev;
        double hosei;
        double simPosition;
        int simAxis;
        const char *text;
        double current;
    };
    // The correction divides: 1000 with Hosei 2 gives 500, and Hosei 0 leaves the field alone. In
    // mm the pulse rate multiplies, so 5000 x 0.002 is 10. Type 62 takes a further factor of 1000
    // off: 1234 x 0.01 / 1000 is 0.01234.
    const Case cases[] = {
        {"corrected by Hosei", 10, 0, "Pulse", 1, false, 2, 1000, 1, "500", 500},
        {"Hosei 0 keeps the field as it reads", 10, 0, "Pulse", 1, false, 0, 1000, 1, "+000001000",
         1000},
        {"scale counts of a TARN-B in mm", 62, 0, "mm", 0.01, true, 100, 1234, 1, "0.01234",
         0.01234},
        {"pulses keep the field as it reads", 24, 1, "Pulse", 1, true, 100, -250, 2, "-000000250",
         -250},
        {"pulses into mm", 24, 0, "mm", 0.002, true, 100, 5000, 1, "10", 10},
        {"UBEX-M4 axis 2 of group 2", 52, 3, "Pulse", 1, true, 100, 70, 4, "+00070", 70},
        {"UBEX-M2 axis 2 reads the one position of its own reply", 50, 1, "Pulse", 1, true, 100,
         -35, 2, "-00035", -35},
        {"the correction applies only without LsLev", 10, 0, "Pulse", 1, true, 2, 1000, 1,
         "+000001000", 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AxisBench bench(c.type);
        // All four axes get the same unit, rate and LsLev, so a case need not say which axis
        // number its slot stands for. Hosei is set once for the whole controller.
        for (int a = 1; a <= 4; ++a) {
            bench.env().setUnit(1, a, QString::fromLatin1(c.unit));
            bench.env().setPulseRate(1, a, c.pulseRate);
            bench.env().setLsLev(1, a, c.lsLev);
        }
        bench.env().setHosei(1, c.hosei);
        bench.rebind();
        // The simulator numbers axes straight through the groups: slot 3 of type 52 is axis 2 of
        // group 2 but axis 4 here.
        bench.sim().setPosition(c.simAxis, c.simPosition);
        AxisCtlClass &axis = bench.axis(c.slot);
        EXPECT_EQ(axis.GetPosition(), c.text);
        EXPECT_DOUBLE_EQ(axis.CurrentPosition(), c.current);
    }
}

TEST(AxisCtlPosition, ShortReplyKeepsTheLastPosition) {
    AxisBench bench(24);
    AxisCtlClass &axis = bench.axis(0);
    axis.setCurrentPosition(42);
    // One position and three state fields make four fields where this controller type's full reply
    // has seven. GetPosition then answers "0" but leaves the stored 42 untouched.
    bench.sim().setStatusOverride(QStringLiteral("+000001000,K,K,R"));
    EXPECT_EQ(axis.GetPosition(), "0");
    EXPECT_EQ(axis.CurrentPosition(), 42);
    // The same short reply handed directly to Set_Cpos, this time with its line end, must not
    // change the position either.
    axis.Set_Cpos(QStringLiteral("+000001000,K,K,R\r\n"), true, false);
    EXPECT_EQ(axis.CurrentPosition(), 42);
    // With all seven fields present the first one is taken, which shows that the earlier replies
    // were passed over for their length alone.
    axis.Set_Cpos(QStringLiteral("+000000007,+000000000,+000000000,+000000000,K,K,R"), true, false);
    EXPECT_EQ(axis.CurrentPosition(), 7);
}

// The two ways in differ for a full-length reply with an unreadable field: GetPosition keeps the
// old position, whereas Set_Cpos overwrites it with 0. The text "0" from GetPosition therefore
// does not prove that the axis stands at zero.
TEST(AxisCtlPosition, PositionFieldThatIsNoNumber) {
    AxisBench bench(24);
    AxisCtlClass &axis = bench.axis(0);
    axis.setCurrentPosition(42);
    const QString reply = QStringLiteral("+00000ABCD,+000000000,+000000000,+000000000,K,K,R");
    bench.sim().setStatusOverride(reply);
    EXPECT_EQ(axis.GetPosition(), "0");
    EXPECT_EQ(axis.CurrentPosition(), 42) << "no reading, no new position";
    axis.Set_Cpos(reply, true, false);
    EXPECT_EQ(axis.CurrentPosition(), 0) << "a complete reply whose field is no number reads 0";
}

TEST(AxisCtlPosition, PositionFieldForms) {
    struct Case {
        const char16_t *field; // ten characters, the field's width in the reply
        double position;       // 0: the field is no number
    };
    // Blanks, tabs and vertical tabs around the number are accepted, as are an exponent and a
    // point with digits on only one side. Two signs, a blank inside the number, hexadecimal,
    // "inf", an exponent without digits and full-width digits all read as 0.
    const Case cases[] = {
        {u"+000001000", 1000}, {u"  -12.5   ", -12.5},       {u"   1.5e3  ", 1500},
        {u"  2E-1    ", 0.2},  {u"      .25 ", 0.25},        {u"       7. ", 7},
        {u"\t-3\v      ", -3}, {u"+-00000005", 0},           {u"1.2.3     ", 0},
        {u"   1e     ", 0},    {u"       .  ", 0},           {u"  1 2     ", 0},
        {u"     inf  ", 0},    {u"0x10      ", 0},           {u"+         ", 0},
        {u"   e5     ", 0},    {u"１２３４５６７８９０", 0},
    };
    AxisBench bench(24);
    AxisCtlClass &axis = bench.axis(0);
    for (const Case &c : cases) {
        const QString field = QString::fromUtf16(c.field);
        SCOPED_TRACE(field.toStdString());
        // Starting from 42 each time tells a field that was stored as 0 from one that was ignored,
        // and keeps one case's result out of the next.
        axis.setCurrentPosition(42);
        axis.Set_Cpos(field + QStringLiteral(",+000000000,+000000000,+000000000,K,K,R"), true,
                      false);
        EXPECT_DOUBLE_EQ(axis.CurrentPosition(), c.position);
    }
}

// Stands in for a stage screen's four position boxes.
class PositionBoxes : public StagePositionForm {
public:
    // A later text for the same box replaces the earlier one, so the tests compare what each box
    // shows at the end. A box that was never written has no entry, and comparing whole maps
    // catches a write to the wrong box.
    void setTextCurrentPos(int index, const QString &text) override { texts[index] = text; }
    std::map<int, QString> texts;
};

TEST(AxisCtlPosition, WaitsShowPositionsOnAnOpenScreen) {
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "screen open" : "no screen flag");
        AxisBench bench(24);
        bench.instant();
        for (int a = 1; a <= 4; ++a)
            bench.env().setUnit(1, a, QStringLiteral("Pulse"));
        // This flag is global and outlives the bench, so it is set back at the end of each pass.
        // The EXPECT checks do not leave the function, so a failed one still reaches that reset.
        model::StageFormOpen(1) = open;
        PositionBoxes boxes;
        AxisCtlClass axis;
        axis.Class_Initialize();
        axis.setTextCurrentPosIndex(2);
        axis.setAxisNo(2);
        axis.setIOobj(bench.port());
        // The object is given only the address of the boxes. They are declared before it and so
        // are destroyed after it.
        axis.setFormObj(&boxes);
        axis.setDevListNo(1);
        // GetPosition is never called here: the position and the box text come from the status
        // replies that the waits inside Move read.
        EXPECT_TRUE(axis.Move(250));
        EXPECT_EQ(axis.CurrentPosition(), 250);
        if (open)
            EXPECT_EQ(boxes.texts, (std::map<int, QString>{{2, "250"}}));
        else
            EXPECT_TRUE(boxes.texts.empty());
        model::StageFormOpen(1) = false;
    }
}

// Binds two per-axis objects and an all-axes object to one screen, as the graphic stage
// screen does, so the all-axes object refreshes the per-axis objects' positions.
void bindAllAxesToScreen(AxisBench &bench, PositionBoxes &boxes,
                         std::array<std::shared_ptr<AxisCtlClass>, 2> &perAxis, AxisCtlClass &all) {
    // Boxes count from 0, axes and table entries from 1: i = 1 binds axis 2 to box 1 and to table
    // entry 2.
    for (int i = 0; i < 2; ++i) {
        perAxis[i] = std::make_shared<AxisCtlClass>();
        perAxis[i]->setTextCurrentPosIndex(i);
        perAxis[i]->setAxisNo(i + 1);
        perAxis[i]->setIOobj(bench.port());
        perAxis[i]->setFormObj(&boxes);
        perAxis[i]->setDevListNo(1);
        all.SetAllAxisTbl(i + 1, perAxis[i]);
    }
    // Axis number 0 makes this the all-axes object.
    all.setAxisNo(0);
    all.setIOobj(bench.port());
    all.setFormObj(&boxes);
    all.setDevListNo(1);
}

TEST(AxisCtlPosition, AllAxesObjectRefreshesItsAxisTable) {
    AxisBench bench(24);
    bench.instant();
    for (int a = 1; a <= 4; ++a)
        bench.env().setUnit(1, a, QStringLiteral("Pulse"));
    // Axis 2 alone differs, so a refresh that used axis 1's unit or rate for both would show up.
    bench.env().setUnit(1, 2, QStringLiteral("mm"));
    bench.env().setPulseRate(1, 2, 0.5);
    model::StageFormOpen(1) = true;
    PositionBoxes boxes;
    std::array<std::shared_ptr<AxisCtlClass>, 2> perAxis;
    AxisCtlClass all;
    bindAllAxesToScreen(bench, boxes, perAxis, all);
    // The 4 mm go out as 4 / 0.5 = 8 pulses, and the reading turns them back into 4. Axis 1 stays
    // in pulses throughout.
    EXPECT_TRUE(all.MoveAllAxis(30, 4));
    EXPECT_EQ(perAxis[0]->CurrentPosition(), 30);
    EXPECT_EQ(perAxis[1]->CurrentPosition(), 4) << "8 pulses of 0.5 mm";
    EXPECT_EQ(boxes.texts, (std::map<int, QString>{{0, "30"}, {1, "4"}}));
    model::StageFormOpen(1) = false;
}

// The two-axis UBEX controllers answer one axis per query: the both-groups wait refreshes each
// axis from its own reply, converted with that axis's own settings.
TEST(AxisCtlPosition, UbexBothGroupsRefreshEachAxisFromItsReply) {
    AxisBench bench(51);
    bench.instant();
    bench.env().setUnit(1, 1, QStringLiteral("Pulse"));
    bench.env().setUnit(1, 2, QStringLiteral("mm"));
    bench.env().setPulseRate(1, 2, 0.5);
    model::StageFormOpen(1) = true;
    PositionBoxes boxes;
    std::array<std::shared_ptr<AxisCtlClass>, 2> perAxis;
    AxisCtlClass all;
    bindAllAxesToScreen(bench, boxes, perAxis, all);
    EXPECT_TRUE(all.MoveAllAxis(30, -40));
    // One pair of queries comes before the move and one after it. The move command carries -40 as
    // given; only the reading is scaled, -40 x 0.5 = -20.
    EXPECT_EQ(bench.log(), QStringList({"Q1", "Q2", "M3:+30,-40", "Q1", "Q2"}));
    EXPECT_EQ(perAxis[0]->CurrentPosition(), 30);
    EXPECT_EQ(perAxis[1]->CurrentPosition(), -20) << "40 pulses of 0.5 mm";
    EXPECT_EQ(boxes.texts, (std::map<int, QString>{{0, "30"}, {1, "-20"}}));
    model::StageFormOpen(1) = false;
}

// A value out of range is dropped silently and the previous one stays: 5 and -1 both leave axis 3
// in place. Zero is a valid axis number, as the all-axes objects use it.
TEST(AxisCtlPosition, SettersIgnoreValuesOutOfRange) {
    AxisCtlClass axis;
    axis.setAxisNo(3);
    axis.setAxisNo(5);
    axis.setAxisNo(-1);
    EXPECT_EQ(axis.AxisNo(), 3);
    axis.setGrpNo(2);
    axis.setGrpNo(3);
    EXPECT_EQ(axis.GrpNo(), 2);
    axis.setTextCurrentPosIndex(3);
    axis.setTextCurrentPosIndex(4);
    EXPECT_EQ(axis.TextCurrentPosIndex(), 3);
    // Initializing again puts a used object back to axis 1 and group 1, so anything bound before
    // it has to be set anew.
    axis.Class_Initialize();
    EXPECT_EQ(axis.AxisNo(), 1);
    EXPECT_EQ(axis.GrpNo(), 1);
    EXPECT_EQ(axis.DevListNo(), 0);
    EXPECT_FALSE(axis.StopFlg);
}

TEST(AxisCtlPosition, SlotsBindTheirAxesAndGroups) {
    struct Case {
        const char *what;
        int type;
        short axes[kAxisSlots];
        short groups[kAxisSlots];
    };
    // With two groups the axis numbers start again at 1, so slot 2 is axis 1 of group 2 instead of
    // axis 3. The last two slots hold axis 0, one for each group.
    const Case cases[] = {
        {"four single axes and two all-axes objects", 24, {1, 2, 3, 4, 0, 0}, {1, 1, 1, 1, 1, 2}},
        {"UBEX-M4: two groups of two", 53, {1, 2, 1, 2, 0, 0}, {1, 1, 2, 2, 1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AxisBench bench(c.type);
        for (int slot = 0; slot < kAxisSlots; ++slot) {
            EXPECT_EQ(bench.axis(slot).AxisNo(), c.axes[slot]);
            EXPECT_EQ(bench.axis(slot).GrpNo(), c.groups[slot]);
            EXPECT_EQ(bench.axis(slot).DevListNo(), 1);
            // All slots share one port object, so a query by one axis keeps the port busy for the
            // others.
            EXPECT_EQ(bench.axis(slot).IOobj(), bench.port());
        }
    }
}

TEST(AxisCtlPosition, ClearDeviceObjectsEmptiesEveryTable) {
    AxisBench bench(24);
    model::StageFormOpen(1) = true;
    model::StageFormOpen(32) = true;
    // Each table gets a value other than zero first; otherwise the checks for 0 below would pass
    // even if nothing were cleared.
    model::ExeProc(2).Exe_Cnt = 1;
    model::ExeProc(2).Exe_Tbl(1) = 1;
    model::ExeProc(2).Exe_Wait(1) = 10;
    model::Vell_Cnt() = 1;
    model::Vell_Tbl(1) = 1;
    model::Vell_Stat(1) = -1;

    ClearDeviceObjects();
    // Every controller number is checked, not just the one the bench set up, and for each the
    // driver, all its slots and the screen flag.
    for (int env = 1; env <= kControllerEnvs; ++env) {
        EXPECT_EQ(CtlObj().driver(env), nullptr);
        for (int slot = 0; slot < kAxisSlots; ++slot)
            EXPECT_EQ(AxisCtlObj(env, slot), nullptr);
        EXPECT_FALSE(model::StageFormOpen(env));
    }
    // The entries are checked as well as the counts, because a count of 0 alone would hide old
    // entries that show again once the count grows.
    EXPECT_EQ(model::ExeProc(2).Exe_Cnt, 0);
    EXPECT_EQ(model::ExeProc(2).Exe_Tbl(1), 0);
    EXPECT_EQ(model::ExeProc(2).Exe_Wait(1), 0);
    EXPECT_EQ(model::Vell_Cnt(), 0);
    EXPECT_EQ(model::Vell_Tbl(1), 0);
    EXPECT_EQ(model::Vell_Stat(1), 0);
}

} // namespace
} // namespace quenlo::stage::testing
