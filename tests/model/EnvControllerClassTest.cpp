// The controller environment table: defaults of every type code, the five accessor groups,
// the ExeTurn order rule and entry allocation.
#include "ModelTestSupport.h"

using namespace quenlo::model;
using namespace quenlo::model::test;

namespace {

// Most tests work on one entry of the shared table and expect it to start with the defaults of
// type code 24, free, with four axes and in English. The literal numbers below depend on that
// start from FreshModel.
class EnvControllerTable : public FreshModel {};

// One set of default texts for Speed1 to Speed4, in that order. Type codes with the same defaults
// point to the same set.
struct Speeds {
    const char *s1, *s2, *s3, *s4;
};
const Speeds kR = {"1S50F100R10S50F100R10", "2S200F500R50S200F500R50",
                   "2S1000F2500R100S1000F2500R100", "2S1000F10000R150S1000F10000R150"};
const Speeds kD = {"120", "2000", "3000", "5000"};
const Speeds kK = {"S100F100R10", "S200F500R50", "S1000F2500R100", "S1000F10000R150"};
const Speeds kU = {"0", "10", "20", "31"};
const Speeds kT = {"S0F100R100", "S0F5000R100", "S0F30000R100", "S0F100000R100"};
const Speeds kS = {"S50F100R10", "S200F500R50", "S1000F2500R100", "S1000F10000R150"};

// One row holds what Set_Data must store for one type code. Values from speeds onwards are
// expected on all four axes, not just on the connected ones.
struct TypeCase {
    short code;
    // Also decides the expected connections: axes 1 to axisNum are connected, the rest are not.
    short axisNum;
    bool ansMode;
    const Speeds *speeds;
    int maxSpeed, minSpeed, rateSpeed;
    double pulseRate;
    const char *unit;
    double defaultPulse, pitch, dist;
};

// The columns follow the field order of TypeCase. In each row defaultPulse equals pitch and dist
// is twice pitch, for example 10, 10 and 20 for code 12. The units are the English ones, so the
// test that walks this table must not run in Japanese mode.
const TypeCase kTypeCases[] = {
    {1, 2, false, &kR, 10000, 3000, 200, 0.05, "Pulse", 1000, 1000, 2000},
    {2, 2, false, &kR, 10000, 3000, 200, 0.05, "Pulse", 1000, 1000, 2000},
    {3, 2, false, &kR, 10000, 3000, 200, 0.05, "Pulse", 1000, 1000, 2000},
    {4, 2, false, &kD, 10000, 3000, 200, 0.25, "Pulse", 1000, 1000, 2000},
    {5, 2, true, &kS, 10000, 3000, 200, 0.5, "Pulse", 1000, 1000, 2000},
    {6, 2, true, &kS, 10000, 3000, 200, 0.05, "Pulse", 1000, 1000, 2000},
    {7, 2, true, &kS, 10000, 3000, 200, 0.05, "Pulse", 1000, 1000, 2000},
    {9, 4, true, &kS, 10000, 3000, 200, 0.05, "Pulse", 1000, 1000, 2000},
    {10, 4, true, &kS, 10000, 3000, 200, 0.05, "Pulse", 1000, 1000, 2000},
    {11, 4, true, &kS, 10000, 3000, 200, 0.05, "Pulse", 1000, 1000, 2000},
    {12, 3, true, &kS, 10000, 3000, 200, 0.001, "Pulse", 10, 10, 20},
    {13, 1, true, &kS, 10000, 3000, 200, 0.001, "Pulse", 10, 10, 20},
    {14, 2, true, &kS, 10000, 3000, 200, 0.001, "Pulse", 10, 10, 20},
    {15, 1, true, &kK, 10000, 3000, 200, 0.05, "Pulse", 1000, 1000, 2000},
    {24, 4, true, &kS, 10000, 3000, 200, 0.05, "Pulse", 1000, 1000, 2000},
    {31, 1, true, &kS, 10000, 3000, 200, 1, "Pulse", 10, 10, 20},
    {32, 2, true, &kS, 10000, 3000, 200, 1, "Pulse", 10, 10, 20},
    {33, 3, true, &kS, 10000, 3000, 200, 1, "Pulse", 10, 10, 20},
    {34, 1, true, &kS, 10000, 3000, 200, 1, "Pulse", 10, 10, 20},
    {50, 2, false, &kU, 31, 31, 31, 1, "Pulse", 1000, 1000, 2000},
    {51, 2, false, &kU, 31, 31, 31, 1, "Pulse", 1000, 1000, 2000},
    {52, 4, false, &kU, 31, 31, 31, 1, "Pulse", 1000, 1000, 2000},
    {53, 4, false, &kU, 31, 31, 31, 1, "Pulse", 1000, 1000, 2000},
    {60, 2, true, &kS, 10000, 3000, 200, 0.05, "Pulse", 1000, 1000, 2000},
    {61, 4, true, &kS, 10000, 3000, 200, 0.05, "Pulse", 1000, 1000, 2000},
    {62, 2, false, &kT, 30000, 0, 100, 0.01, "mm", 100, 100, 200},
    {63, 2, false, &kT, 30000, 0, 100, 0.05, "mm", 100, 100, 200},
    {64, 2, false, &kT, 30000, 0, 100, 0.1, "mm", 100, 100, 200},
    {65, 4, false, &kT, 30000, 0, 100, 0.01, "mm", 100, 100, 200},
    {66, 4, false, &kT, 30000, 0, 100, 0.05, "mm", 100, 100, 200},
    {67, 4, false, &kT, 30000, 0, 100, 0.1, "mm", 100, 100, 200},
    // Codes without a row of their own take the defaults of codes 6 and 7.
    {8, 2, true, &kS, 10000, 3000, 200, 0.05, "Pulse", 1000, 1000, 2000},
    {40, 2, true, &kS, 10000, 3000, 200, 0.05, "Pulse", 1000, 1000, 2000},
    {-1, 2, true, &kS, 10000, 3000, 200, 0.05, "Pulse", 1000, 1000, 2000},
};

TEST_F(EnvControllerTable, SetDataGivesTheDefaultsOfEveryTypeCode) {
    EnvControllerClass &env = EnvController();
    const int num = 7;
    for (const TypeCase &c : kTypeCases) {
        SCOPED_TRACE(testing::Message() << "type code " << c.code);
        // The entry is changed before each Set_Data, so the later checks for a free entry, Hosei
        // 100, ExeBit 0 and an empty Test_Str prove a reset and not an untouched value. All rows
        // reuse entry 7, so the values of the previous type must be overwritten as well: MaxSpeed
        // is 31 after code 53 and must be 10000 after code 60.
        env.setEnable(num, true);
        env.setHosei(num, 5);
        env.setExeBit(num, 3);
        env.setTest_Str(num, "Q:");
        env.Set_Data(num, c.code);

        EXPECT_FALSE(env.Enable(num)) << "Set_Data frees the entry";
        // The requested code is stored even when it has no defaults of its own: 40 stays 40 and
        // merely borrows the values of codes 6 and 7.
        EXPECT_EQ(env.ControllerType(num), c.code);
        EXPECT_EQ(env.AxisNum(num), c.axisNum);
        EXPECT_EQ(env.AnsMode(num), c.ansMode);
        EXPECT_EQ(env.StopTimeOut(num), 30);
        EXPECT_EQ(env.CmdTimeOut(num), 20);
        EXPECT_EQ(env.Test_Str(num), "");
        EXPECT_EQ(env.Check_Str(num), "");
        EXPECT_EQ(env.Hosei(num), 100);
        EXPECT_FALSE(env.Trigger(num));
        EXPECT_EQ(env.IOsign(num), 0);
        EXPECT_FALSE(env.IOmode(num));
        EXPECT_EQ(env.ExeBit(num), 0);
        EXPECT_FALSE(env.Hokan(num));
        for (int a = 1; a <= 4; ++a) {
            SCOPED_TRACE(testing::Message() << "axis " << a);
            // Among the values checked per axis, this is the one that depends on the axis count.
            EXPECT_EQ(env.Connect(num, a), a <= c.axisNum)
                << "unconnected axes hold the same values";
            EXPECT_EQ(env.Speed1(num, a), c.speeds->s1);
            EXPECT_EQ(env.Speed2(num, a), c.speeds->s2);
            EXPECT_EQ(env.Speed3(num, a), c.speeds->s3);
            EXPECT_EQ(env.Speed4(num, a), c.speeds->s4);
            EXPECT_EQ(env.MaxSpeed(num, a), c.maxSpeed);
            EXPECT_EQ(env.MinSpeed(num, a), c.minSpeed);
            EXPECT_EQ(env.RateSpeed(num, a), c.rateSpeed);
            EXPECT_EQ(env.Range(num, a), 2);
            // The comparison is exact, so the rate must be kept as a double; 0.05 passed through a
            // float would no longer be equal.
            EXPECT_EQ(env.PulseRate(num, a), c.pulseRate);
            EXPECT_EQ(env.unit(num, a), c.unit);
            EXPECT_EQ(env.DefaultPulse(num, a), c.defaultPulse);
            EXPECT_EQ(env.Pitch(num, a), c.pitch);
            EXPECT_EQ(env.Dist(num, a), c.dist);
            EXPECT_EQ(env.RevDiv(num, a), 2);
            EXPECT_EQ(env.Resolution(num, a), 80.0f);
            EXPECT_TRUE(env.LsLev(num, a));
            EXPECT_TRUE(env.RevOrigin(num, a));
            EXPECT_EQ(env.Turn(num, a), a);
            EXPECT_TRUE(env.SetPos(num, a));
            EXPECT_FALSE(env.Sync(num, a));
            EXPECT_EQ(env.ExePoint(num, a), 2);
            EXPECT_EQ(env.ExeCurrent(num, a), 1);
            // With the default turns 1 to 4, position a is held by axis a, so both tables start
            // out the same.
            EXPECT_EQ(env.ExeTurn(num, a), a);
            EXPECT_TRUE(env.ExeDir(num, a));
            EXPECT_EQ(env.ExeIniPos(num, a), 0);
            EXPECT_EQ(env.ExeCPos(num, a), 0);
        }
    }
}

// Codes 52 and 53 split their four axes into two groups, and numbering starts again in the second:
// axis 3 is called Axis1(Group2). Code 13 has a single axis and still gets all four names.
TEST_F(EnvControllerTable, AxisNamesFollowTheLanguageAndTheGroups) {
    struct Case {
        bool japanese;
        short code;
        // UTF-16 literals keep the Japanese names independent of the compiler's narrow character
        // set.
        const char16_t *names[4];
    };
    const Case cases[] = {
        {false, 24, {u"Axis1", u"Axis2", u"Axis3", u"Axis4"}},
        {false, 52, {u"Axis1(Group1)", u"Axis2(Group1)", u"Axis1(Group2)", u"Axis2(Group2)"}},
        {false, 53, {u"Axis1(Group1)", u"Axis2(Group1)", u"Axis1(Group2)", u"Axis2(Group2)"}},
        {true, 13, {u"1軸", u"2軸", u"3軸", u"4軸"}},
        {true, 52, {u"1軸(Group1)", u"2軸(Group1)", u"1軸(Group2)", u"2軸(Group2)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << (c.japanese ? " JP" : " EN"));
        // The language is chosen before Set_Data fills in the names; a switch after the fill is
        // not covered here.
        setJapaneseMode(c.japanese);
        EnvController().Set_Data(1, c.code);
        for (int a = 1; a <= 4; ++a)
            EXPECT_EQ(EnvController().AxisName(1, a), QString::fromUtf16(c.names[a - 1]));
    }
}

// The pulse unit is translated, while "mm" reads the same in both languages. Axis 3 of code 9 is
// connected, axis 3 of code 64 is not, and both have a unit.
TEST_F(EnvControllerTable, PulseUnitFollowsTheLanguage) {
    setJapaneseMode(true);
    EnvController().Set_Data(1, 9);
    EnvController().Set_Data(2, 64);
    EXPECT_EQ(EnvController().unit(1, 3), QString::fromUtf16(u"パルス"));
    EXPECT_EQ(EnvController().unit(2, 3), "mm");
}

// Check_Mode is the exception to the reset: it survives Set_Data while Check_Str is emptied. A
// caller that wants the mode cleared has to set it itself.
TEST_F(EnvControllerTable, SetDataKeepsCheckModeAndRaisesForBadEntry) {
    EnvControllerClass &env = EnvController();
    env.setCheck_Mode(3, 3);
    env.setCheck_Str(3, "OK");
    env.Set_Data(3, 5);
    EXPECT_EQ(env.Check_Mode(3), 3);
    EXPECT_EQ(env.Check_Str(3), "");
    // Set_Data raises for a bad entry, although simple setters such as setEnable ignore one.
    for (int num : {0, 33})
        EXPECT_EQ(errorNumberOf([&] { env.Set_Data(num, 5); }), kSubscriptError);
}

TEST_F(EnvControllerTable, GetNumTakesFreeEntriesAndGetCountCountsThem) {
    EnvControllerClass &env = EnvController();
    EXPECT_EQ(env.Get_Count(), 32);
    // Get_Num searches and takes in one step, so two calls in a row give 1 and 2. Get_Count counts
    // the free entries, which leaves 30 of 32.
    EXPECT_EQ(env.Get_Num(), 1);
    EXPECT_EQ(env.Get_Num(), 2);
    EXPECT_TRUE(env.Enable(1));
    EXPECT_EQ(env.ControllerType(1), 24) << "a taken entry keeps its defaults";
    EXPECT_EQ(env.Get_Count(), 30);
    env.Set_Data(1, 24);
    EXPECT_EQ(env.Get_Num(), 1) << "Set_Data gives the entry back";
    // Entries 1 and 2 are already taken, so filling the rest starts at 3. Get_Num then answers 0,
    // which is no valid entry.
    for (int i = 3; i <= 32; ++i)
        env.setEnable(i, true);
    EXPECT_EQ(env.Get_Num(), 0);
    EXPECT_EQ(env.Get_Count(), 0);
}

// In group A getters raise for a bad entry and setters ignore it; in group B both raise. The
// setters of groups C and D look at the axis first, ignore one outside 0 to 4, and only then raise
// for a bad entry; axis 0 stands for all axes. Group E setters raise for a bad axis and do not
// know axis 0.
TEST_F(EnvControllerTable, AccessorsTreatNumbersOutOfRangeByGroup) {
    EnvControllerClass &env = EnvController();
    struct Case {
        const char *what;
        std::function<void()> call;
        int error; // 0: the call returns normally
    };
    // The order of the checks shows where two arguments are bad. setTurn(33, 2, 5) returns
    // normally because the value 5 is refused before the entry is looked at; setTurn(33, 2, 1)
    // passes that check and raises for entry 33.
    const Case cases[] = {
        {"group A setter ignores entry 33", [&] { env.setEnable(33, true); }, 0},
        {"group A setter ignores entry 0", [&] { env.setAxisNum(0, 2); }, 0},
        {"group A setter ignores entry 33", [&] { env.setCheck_Str(33, "x"); }, 0},
        {"group A getter raises", [&] { env.Enable(33); }, kSubscriptError},
        {"group A getter raises", [&] { env.Test_Str(0); }, kSubscriptError},
        {"group B setter raises", [&] { env.setHosei(33, 1); }, kSubscriptError},
        {"group B setter raises", [&] { env.setExeBit(0, 1); }, kSubscriptError},
        {"group B getter raises", [&] { env.CmdTimeOut(33); }, kSubscriptError},
        {"group C getter raises for axis 0", [&] { env.MaxSpeed(1, 0); }, kSubscriptError},
        {"group C getter raises for axis 5", [&] { env.AxisName(1, 5); }, kSubscriptError},
        {"group C getter raises for entry 33", [&] { env.Pitch(33, 1); }, kSubscriptError},
        {"group C setter with axis 5 does nothing", [&] { env.setMaxSpeed(1, 5, 500); }, 0},
        {"group C setter with axis -1 does nothing", [&] { env.setMaxSpeed(1, -1, 500); }, 0},
        {"group C bad axis wins over bad entry", [&] { env.setMaxSpeed(33, 5, 500); }, 0},
        {"group C setter raises for entry 33", [&] { env.setMaxSpeed(33, 1, 500); },
         kSubscriptError},
        {"group C axis 0 raises for entry 33", [&] { env.setUnit(33, 0, "mm"); }, kSubscriptError},
        {"group D setter ignores value 5", [&] { env.setTurn(33, 2, 5); }, 0},
        {"group D setter ignores axis 7", [&] { env.setTurn(33, 7, 1); }, 0},
        {"group D setter raises for entry 33", [&] { env.setTurn(33, 2, 1); }, kSubscriptError},
        {"group D axis 0 raises for entry 33", [&] { env.setTurn(33, 0, 1); }, kSubscriptError},
        {"group E setter has no axis 0", [&] { env.setExePoint(1, 0, 3); }, kSubscriptError},
        {"group E setter raises for axis 5", [&] { env.setExeCPos(1, 5, 3); }, kSubscriptError},
        {"group E setter raises for entry 33", [&] { env.setExeDir(33, 1, true); },
         kSubscriptError},
        {"group E getter raises for axis 0", [&] { env.ExeTurn(1, 0); }, kSubscriptError},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorNumberOf(c.call), c.error) << c.what;

    // All four axes are read, so a bad axis number that was folded onto a valid one would show up
    // as 500.
    for (int a = 1; a <= 4; ++a)
        EXPECT_EQ(env.MaxSpeed(1, a), 10000) << "ignored calls changed nothing";
    // The ignored setAxisNum for entry 0 must not have landed in entry 1, which still has its four
    // axes.
    EXPECT_EQ(env.AxisNum(1), 4);
}

TEST_F(EnvControllerTable, AxisZeroSetsAllFourAxes) {
    EnvControllerClass &env = EnvController();
    env.setMaxSpeed(1, 0, 500);
    env.setUnit(1, 0, "mm");
    // Has to come after the call for axis 0, which would otherwise overwrite the 700 with 500.
    env.setMaxSpeed(1, 2, 700);
    EXPECT_EQ(env.MaxSpeed(1, 1), 500);
    EXPECT_EQ(env.MaxSpeed(1, 2), 700);
    EXPECT_EQ(env.MaxSpeed(1, 3), 500);
    EXPECT_EQ(env.MaxSpeed(1, 4), 500);
    EXPECT_EQ(env.unit(1, 4), "mm");
    EXPECT_EQ(env.MaxSpeed(2, 1), 10000) << "other entries untouched";
}

TEST_F(EnvControllerTable, DistStoresTheMagnitudePitchTheSign) {
    EnvControllerClass &env = EnvController();
    env.setDist(1, 1, -250);
    env.setPitch(1, 1, -100);
    // The sign is dropped on the way through axis 0 too, so each axis holds 3. That includes axis
    // 1, which is why its -250 is set again before it is read.
    env.setDist(1, 0, -3);
    EXPECT_EQ(env.Dist(1, 4), 3);
    env.setDist(1, 1, -250);
    EXPECT_EQ(env.Dist(1, 1), 250);
    EXPECT_EQ(env.Pitch(1, 1), -100);
}

// Turn gives each axis its place; ExeTurn is the reverse table, naming the axis at each position.
// Each accepted setTurn fills positions 1 to the axis count again in ascending turn, with ties in
// axis order. Turns 2, 1, 2 on three axes give axis 2 first, then axes 1 and 3. Position 4 lies
// beyond the count and keeps its old 4.
TEST_F(EnvControllerTable, TurnRebuildsTheOrderTable) {
    struct Case {
        const char *what;
        short axisNum;
        short turns[4]; // set axis by axis; 0 leaves the default
        short allAxes;  // when not 0, set through axis 0 after the axis-by-axis values
        // A 0 means that no axis holds the position. With two axes and turns 3 and 1, axis 2 comes
        // first, axis 1 is not placed because 3 exceeds the count, and position 2 is left at 0.
        short exeTurn[4];
    };
    const Case cases[] = {
        {"ties keep ascending axis order", 3, {2, 1, 2, 0}, 0, {2, 1, 3, 4}},
        {"a Turn beyond the axis count leaves a gap", 2, {3, 1, 0, 0}, 0, {2, 0, 3, 4}},
        {"axis 0 with 1 orders by axis number", 3, {3, 2, 1, 0}, 1, {1, 2, 3, 4}},
        {"axis 0 with 9 places no axis", 3, {0, 0, 0, 0}, 9, {0, 0, 0, 4}},
        {"reversed order on four axes", 4, {4, 3, 2, 1}, 0, {4, 3, 2, 1}},
    };
    EnvControllerClass &env = EnvController();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set_Data restores the default turns and order but also sets four axes again, so the
        // row's axis count has to be stored after it.
        env.Set_Data(1, 24);
        env.setAxisNum(1, c.axisNum);
        // Turn 3 on a 2-axis controller is still a value 1-4, so the setter stores it.
        for (int a = 1; a <= 4; ++a) {
            if (c.turns[a - 1] != 0)
                env.setTurn(1, a, c.turns[a - 1]);
        }
        // Overwrites the turns set above. With 1 on each axis they all tie, so axis order decides;
        // with 9 they all exceed the count and positions 1 to 3 become 0.
        if (c.allAxes != 0)
            env.setTurn(1, 0, c.allAxes);
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(env.ExeTurn(1, k), c.exeTurn[k - 1]) << "position " << k;
    }
}

// The range 1 to 4 is checked for a single axis only. Through axis 0 even 9 is stored, and the
// order table then leaves those axes out.
TEST_F(EnvControllerTable, TurnIgnoresValuesOutsideOneToFourOnASingleAxis) {
    EnvControllerClass &env = EnvController();
    env.setTurn(1, 2, 5);
    env.setTurn(1, 2, 0);
    EXPECT_EQ(env.Turn(1, 2), 2);
    env.setTurn(1, 0, 9);
    EXPECT_EQ(env.Turn(1, 3), 9) << "axis 0 stores any value";
}

// setAxisNum stores the count and leaves the order as it is. The new count takes effect on the
// order with the next setTurn, so a caller that needs both sets the count first.
TEST_F(EnvControllerTable, ChangingAxisNumDoesNotRebuildTheOrder) {
    EnvControllerClass &env = EnvController();
    env.setTurn(1, 1, 2);
    env.setTurn(1, 2, 1);
    env.setAxisNum(1, 2);
    EXPECT_EQ(env.ExeTurn(1, 1), 2);
    EXPECT_EQ(env.ExeTurn(1, 2), 1);
    EXPECT_EQ(env.ExeTurn(1, 3), 3) << "left as the last rebuild of four axes made it";
}

TEST_F(EnvControllerTable, AnAxisCountAboveFourRaisesOnRebuild) {
    EnvControllerClass &env = EnvController();
    // The count is stored without a check, so the error appears later and elsewhere, when setTurn
    // rebuilds the order for a fifth axis that the table does not have.
    env.setAxisNum(1, 5);
    EXPECT_EQ(errorNumberOf([&] { env.setTurn(1, 1, 1); }), kSubscriptError);
}

TEST_F(EnvControllerTable, ClassInitializeResetsInPlace) {
    EnvControllerClass &env = EnvController();
    env.Set_Data(4, 62);
    env.setEnable(4, true);
    env.Class_Initialize();
    // The reset keeps the object, so references obtained earlier still point to the live table.
    EXPECT_EQ(&env, &EnvController());
    EXPECT_EQ(env.ControllerType(4), 24);
    EXPECT_EQ(env.Get_Count(), 32);
}

// Entry 7 is saved to entry 1 of a separate table, changed, and copied back. The two entry numbers
// differ so that a copy that mixes up source and target numbers fails.
TEST_F(EnvControllerTable, CopyToABackupAndBackRestoresTheWholeEntry) {
    EnvControllerClass &env = EnvController();
    env.Set_Data(7, 24);
    // Must follow Set_Data, which would clear the flag again.
    env.setEnable(7, true);
    env.setHokan(7, true);
    env.setAnsMode(7, false);
    env.setTest_Str(7, QStringLiteral("Q:"));
    env.setCheck_Mode(7, 3);
    env.setIOsign(7, 9);
    env.setExeBit(7, 5);
    for (int a = 1; a <= 4; ++a) {
        env.setAxisName(7, a, QStringLiteral("A%1").arg(a));
        // Values grow with the axis number, so swapped axes would be noticed. Multiples of 0.5 and
        // 1.25 this small are exact in binary and can be compared for equality.
        env.setPitch(7, a, 0.5 * a);
        env.setDist(7, a, 3.0 * a);
        env.setSpeed4(7, a, QStringLiteral("S%1F9R1").arg(a));
        env.setExeCPos(7, a, 1.25 * a);
    }
    env.setTurn(7, 1, 2);
    env.setTurn(7, 2, 1);
    // Has to come after the setTurn calls, since each of them rebuilds the order and would undo
    // it.
    env.setExeTurn(7, 3, 4); // a run-time order other than the turns would build
    const EnvControllerClass original = env;

    EnvControllerClass backup;
    CopyEnvController(backup, 1, env, 7);
    // Overwrites most of the entry with the defaults of another type, so the checks below pass
    // only if the copy back restores the values.
    env.Set_Data(7, 1); // the dialog's model change
    env.setAxisName(7, 4, QStringLiteral("changed"));
    CopyEnvController(env, 7, backup, 1);

    EXPECT_TRUE(env.Hokan(7));
    EXPECT_TRUE(env.Enable(7));
    EXPECT_EQ(env.ControllerType(7), 24);
    EXPECT_EQ(env.Test_Str(7), "Q:");
    EXPECT_EQ(env.Check_Mode(7), 3);
    EXPECT_EQ(env.IOsign(7), 9);
    EXPECT_EQ(env.ExeBit(7), 5);
    for (int a = 1; a <= 4; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(env.AxisName(7, a), original.AxisName(7, a));
        EXPECT_EQ(env.Pitch(7, a), original.Pitch(7, a));
        EXPECT_EQ(env.Dist(7, a), original.Dist(7, a));
        EXPECT_EQ(env.Speed4(7, a), original.Speed4(7, a));
        EXPECT_EQ(env.ExeCPos(7, a), original.ExeCPos(7, a));
        EXPECT_EQ(env.Turn(7, a), original.Turn(7, a));
        // Position 3 is the telling one: a rebuild from the turns 2, 1, 3, 4 would put axis 3
        // there, while the saved order has axis 4. The order must therefore be copied and not
        // worked out again.
        EXPECT_EQ(env.ExeTurn(7, a), original.ExeTurn(7, a));
        EXPECT_EQ(env.PulseRate(7, a), original.PulseRate(7, a));
        EXPECT_EQ(env.unit(7, a), original.unit(7, a));
    }
}

} // namespace
