// Driver creation by type code with the protocol rule of code 5, the VellType property and
// the global driver table CtlObj.
#include "stage/DriverTable.h"

#include "model/RuntimeError.h"
#include "stage/BasicDialect.h"
#include "stage/FullDialect.h"
#include "stage/GroupPrefixedDialect.h"
#include "stage/KeshDialect.h"
#include "stage/OlderPiezoDialect.h"
#include "stage/PiezoDialect.h"
#include "stage/TarnBDialect.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

#include <typeindex>

using namespace quenlo::stage;
using quenlo::model::RuntimeError;

namespace {

// One expected creation result. Codes that share a class share its initial type as well: code 7 is
// served by VellD2, which starts as 6.
struct ClassRow {
    int typeCode;
    std::type_index cls;
    const char *className;
    int initialType;
    int maxAxis;
};

// Which class serves each type code, with the class's own initial VellType and axis count.
const ClassRow kClassRows[] = {
    {1, typeid(RiloG5), "RiloG5", 1, 2},   {2, typeid(RiloG5), "RiloG5", 1, 2},
    {3, typeid(RiloG6), "RiloG6", 3, 2},   {4, typeid(DwelH5), "DwelH5", 4, 2},
    {5, typeid(VellC1), "VellC1", 5, 2},   {6, typeid(VellD2), "VellD2", 6, 2},
    {7, typeid(VellD2), "VellD2", 6, 2},   {24, typeid(VellD4), "VellD4", 24, 4},
    {9, typeid(VellD4), "VellD4", 24, 4},  {10, typeid(VellD4), "VellD4", 24, 4},
    {11, typeid(VellD4), "VellD4", 24, 4}, {12, typeid(VellE3), "VellE3", 12, 3},
    {13, typeid(VellE1), "VellE1", 13, 1}, {14, typeid(VellE2), "VellE2", 14, 2},
    {15, typeid(KeshK1), "KeshK1", 15, 1}, {31, typeid(QuorF1), "QuorF1", 31, 1},
    {32, typeid(QuorF2), "QuorF2", 32, 2}, {33, typeid(QuorF3), "QuorF3", 33, 3},
    {34, typeid(QuorF1), "QuorF1", 31, 1}, {50, typeid(UbexM2), "UbexM2", 50, 2},
    {51, typeid(UbexM2), "UbexM2", 50, 2}, {52, typeid(UbexM4), "UbexM4", 52, 2},
    {53, typeid(UbexM4), "UbexM4", 52, 2}, {60, typeid(TarnA2), "TarnA2", 60, 2},
    {61, typeid(TarnA4), "TarnA4", 61, 4}, {62, typeid(TarnB2), "TarnB2", 62, 2},
    {63, typeid(TarnB2), "TarnB2", 62, 2}, {64, typeid(TarnB2), "TarnB2", 62, 2},
    {65, typeid(TarnB4), "TarnB4", 65, 4}, {66, typeid(TarnB4), "TarnB4", 65, 4},
    {67, typeid(TarnB4), "TarnB4", 65, 4},
};

} // namespace

// Each code is checked twice: makeDriver builds the bare class with the class's own type, then
// createDriver replaces that type with the device's code. Code 9 thus gives a VellD4 that reports
// 24 first and 9 afterwards.
TEST(DriverTable, EveryTypeCodeGetsItsClass) {
    for (const ClassRow &row : kClassRows) {
        const quenlo::model::ControllerType *type = quenlo::model::findControllerType(row.typeCode);
        ASSERT_NE(type, nullptr) << row.typeCode;

        auto fresh = makeDriver(type->driverClass);
        ASSERT_NE(fresh, nullptr) << row.className;
        // typeid on the dereferenced pointer names the class of the object, not the base type of
        // the pointer.
        EXPECT_EQ(std::type_index(typeid(*fresh)), row.cls) << row.typeCode;
        EXPECT_EQ(fresh->VellType(), row.initialType) << row.className << " before creation";
        EXPECT_EQ(fresh->Max_Axis(), row.maxAxis) << row.className;

        // Created for a device, the driver reports the device's code, not its class's.
        auto created = createDriver(row.typeCode, true);
        ASSERT_NE(created, nullptr) << row.typeCode;
        EXPECT_EQ(std::type_index(typeid(*created)), row.cls) << row.typeCode;
        // This holds for code 5 because answer mode is true; with false it would report 40.
        EXPECT_EQ(created->VellType(), row.typeCode) << row.typeCode;
    }
    // The loop can't notice a code that has no row. The 31 rows have distinct codes and each was
    // found in the type table, so equal counts mean that none is left over.
    EXPECT_EQ(std::size(kClassRows), quenlo::model::ControllerTypes().size())
        << "every code of the type table has a class";
}

TEST(DriverTable, CodesWithoutAClassGetNoDriver) {
    // 40 is the type that createDriver itself gives to code 5 with answer mode off, yet it can't
    // be asked for as a code.
    for (int code : {0, 8, 40, 16, 23, 35, 49, 54, 59, 68, -1, 100000}) {
        EXPECT_EQ(createDriver(code, true), nullptr) << code;
    }
}

TEST(DriverTable, CodeFiveChoosesItsProtocolByAnswerMode) {
    struct Case {
        int typeCode;
        bool ansMode;
        int vellType;
        const char *go;
        const char *why;
    };
    const Case cases[] = {
        {5, true, 5, "G:", "own protocol"},
        {5, false, 40, "G", "DWEL-J5 protocol"},
        {6, false, 6, "G:", "answer mode matters for code 5 only"},
        {24, false, 24, "G:", "answer mode matters for code 5 only"},
    };
    for (const Case &c : cases) {
        auto driver = createDriver(c.typeCode, c.ansMode);
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(driver->VellType(), c.vellType) << c.why;
        // The drive text shows that the chosen type reaches the command: VellC1 writes G: for type
        // 5 and G for 40.
        EXPECT_EQ(driver->Go().toStdString(), c.go) << c.why;
    }
}

TEST(DriverTable, VellTypeSetterRaisesOverflowOutside16Bits) {
    VellD4 driver;
    driver.setVellType(32767);
    EXPECT_EQ(driver.VellType(), 32767);
    driver.setVellType(-32768);
    EXPECT_EQ(driver.VellType(), -32768);
    // 65541 is 65536 + 5 and 4294967301 is 2^32 + 5, so cutting the first to 16 bits or the second
    // to 32 would leave a plausible 5. The range check has to see the full value.
    for (long long value : {32768LL, -32769LL, 65541LL, 4294967301LL}) {
        try {
            driver.setVellType(value);
            ADD_FAILURE() << value << " was accepted";
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.Number(), 6) << value;
        }
        // -32768 is the last accepted value, so the check has to come before the assignment.
        EXPECT_EQ(driver.VellType(), -32768) << "a refused value leaves the type code";
    }
}

// CtlObj is one table for the whole process, so each test starts from empty slots and leaves none
// filled for the tests after it.
class CtlObjTest : public ::testing::Test {
protected:
    void SetUp() override { CtlObj().clear(); }
    void TearDown() override { CtlObj().clear(); }
};

TEST_F(CtlObjTest, SlotIsTheEnvironmentNumberMinusOne) {
    auto first = createControllerDriver(1, 24, true);
    auto last = createControllerDriver(32, 5, false);
    EXPECT_EQ(CtlObj().driver(1), first);
    EXPECT_EQ(CtlObj().driver(32), last);
    EXPECT_EQ(CtlObj().driver(32)->VellType(), 40);
    for (int env = 2; env <= 31; ++env)
        EXPECT_EQ(CtlObj().driver(env), nullptr) << env;
}

TEST_F(CtlObjTest, EnvironmentOutsideTheTableRaisesSubscriptError) {
    for (int env : {0, 33, -1}) {
        try {
            CtlObj().driver(env);
            ADD_FAILURE() << env;
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.Number(), 9) << env;
        }
        EXPECT_THROW(CtlObj().setDriver(env, nullptr), RuntimeError) << env;
        EXPECT_THROW(CtlObj().release(env), RuntimeError) << env;
        // 24 is a valid type code, so the environment number is the sole cause of the error.
        EXPECT_THROW(createControllerDriver(env, 24, true), RuntimeError) << env;
    }
}

TEST_F(CtlObjTest, CreatingIntoAnOccupiedSlotReleasesThePrevious) {
    // A weak_ptr doesn't own the driver. Once the returned temporary is gone the table is the one
    // owner, so expiry shows that the table let go.
    std::weak_ptr<ControllerDriver> old = createControllerDriver(3, 24, true);
    auto replacement = createControllerDriver(3, 60, true);
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(CtlObj().driver(3), replacement);
    EXPECT_EQ(CtlObj().driver(3)->VellType(), 60);
}

TEST_F(CtlObjTest, CodeWithoutAClassLeavesTheSlotAsItIs) {
    auto existing = createControllerDriver(4, 6, true);
    // Code 8 has to be turned down before the slot is touched, or the driver already in slot 4
    // would be lost.
    EXPECT_EQ(createControllerDriver(4, 8, true), nullptr);
    EXPECT_EQ(CtlObj().driver(4), existing);
    EXPECT_EQ(createControllerDriver(5, 8, true), nullptr);
    EXPECT_EQ(CtlObj().driver(5), nullptr);
}

TEST_F(CtlObjTest, AHolderKeepsItsDriverAfterReleaseAndClear) {
    auto held = createControllerDriver(7, 15, true);
    std::weak_ptr<ControllerDriver> other = createControllerDriver(8, 33, true);
    CtlObj().release(7);
    EXPECT_EQ(CtlObj().driver(7), nullptr);
    EXPECT_EQ(held->MoveRelativity(1, 2).toStdString(), "M:1+P2") << "still usable";

    createControllerDriver(9, 1, false);
    CtlObj().clear();
    for (int env = 1; env <= CtlObjTable::kSlots; ++env)
        EXPECT_EQ(CtlObj().driver(env), nullptr) << env;
    EXPECT_TRUE(other.expired()) << "clearing releases every slot";
    EXPECT_EQ(held->VellType(), 15);
}

// A desktop set to a comma locale must not change a single command: a comma would break
// every controller, and the UBEX both-axes move outright.
TEST(DriverTable, CommandsUseAPointWhateverTheLocale) {
    // A later setlocale call may overwrite the returned string, so the name is copied before the
    // locale changes.
    const std::string savedC = std::setlocale(LC_NUMERIC, nullptr);
    // Where that locale isn't installed the call gives null, and just the Qt default below is
    // German for this test.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale(QLocale::German));

    for (const quenlo::model::ControllerType &type : quenlo::model::ControllerTypes()) {
        auto driver = createDriver(type.code, type.ansMode);
        const QString move = driver->MoveRelativity(1, 2.5);
        // A move of one axis keeps this check sharp: the UBEX both-axes form has a rightful comma
        // between its amounts, as the next check shows.
        EXPECT_FALSE(move.contains(u',')) << type.modelText << ": " << move.toStdString();
    }
    EXPECT_EQ(createDriver(53, false)->MoveRelativity(3, 1.5, -0.25, 2).toStdString(),
              "2M3:+1.5,-0.25");
    EXPECT_EQ(createDriver(61, true)->MoveAbsolutely(0, 0.5, 1.25).toStdString(),
              "A:W+P0.5+P1.25+P0+P0");

    // Both settings are process-wide. The checks above use EXPECT, so a mismatch doesn't end the
    // test before they are put back.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, savedC.c_str());
}
