// The controller type table over every code: the model list, the class and dialect of each
// code, its default axes and answer mode, and the family tests.
#include "model/ControllerTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

using namespace quenlo::model;

namespace {

// Compares the controller type table with expectations written out by hand, in two ways. One test
// walks the table row by row against kModelList, which fixes the order and the values; the others
// run through the codes from -2 to 130 and compare each answer with a literal list of codes, so
// gaps and codes outside the table are tested as well. The lists are not derived from kModelList,
// so a new or changed code has to be entered in the row and in each list it belongs to.
struct ModelRow {
    // -1 marks a row without a place in the numbered list. Code 4 has it and stands last, at index
    // 30, so index and listRow agree only for rows 0 to 29.
    int listRow;
    const char *modelText;
    // Neither sorted nor equal to the list row: row 6 holds code 24 and row 7 holds code 9.
    short code;
    // Codes may share a class: 31 and 34 both use QuorF1.
    DriverClass cls;
    Dialect dialect;
    short axes;
    bool ansMode;
};

// The device-settings model list, in list order, with the class and dialect that serve each
// code and the axes and answer mode its environment starts with.
const ModelRow kModelList[] = {
    {0, "RILO-G52", 1, DriverClass::RiloG5, Dialect::Basic, 2, false},
    {1, "RILO-G53", 2, DriverClass::RiloG5, Dialect::Basic, 2, false},
    {2, "TARN/RILO-G62", 3, DriverClass::RiloG6, Dialect::Basic, 2, false},
    {3, "TARN/VELL-C1", 5, DriverClass::VellC1, Dialect::Basic, 2, true},
    {4, "TARN/VELL-D2", 6, DriverClass::VellD2, Dialect::Full, 2, true},
    {5, "TARN/VELL-D2X", 7, DriverClass::VellD2, Dialect::Full, 2, true},
    {6, "VELL-D4", 24, DriverClass::VellD4, Dialect::Full, 4, true},
    {7, "VELL-D4X", 9, DriverClass::VellD4, Dialect::Full, 4, true},
    {8, "TARN/VELL-D4MS", 10, DriverClass::VellD4, Dialect::Full, 4, true},
    {9, "VELL-D4XMS", 11, DriverClass::VellD4, Dialect::Full, 4, true},
    {10, "VELL-E1", 13, DriverClass::VellE1, Dialect::Piezo, 1, true},
    {11, "VELL-E2", 14, DriverClass::VellE2, Dialect::Piezo, 2, true},
    {12, "VELL-E3", 12, DriverClass::VellE3, Dialect::Piezo, 3, true},
    {13, "KESH-K1", 15, DriverClass::KeshK1, Dialect::Kesh, 1, true},
    {14, "UBEX-M2P", 50, DriverClass::UbexM2, Dialect::GroupPrefixed, 2, false},
    {15, "UBEX-M2Q", 51, DriverClass::UbexM2, Dialect::GroupPrefixed, 2, false},
    {16, "UBEX-M4P", 52, DriverClass::UbexM4, Dialect::GroupPrefixed, 4, false},
    {17, "UBEX-M4Q", 53, DriverClass::UbexM4, Dialect::GroupPrefixed, 4, false},
    {18, "QUOR-F1", 31, DriverClass::QuorF1, Dialect::Piezo, 1, true},
    {19, "QUOR-F2", 32, DriverClass::QuorF2, Dialect::Piezo, 2, true},
    {20, "QUOR-F3", 33, DriverClass::QuorF3, Dialect::Piezo, 3, true},
    {21, "QUOR-F0", 34, DriverClass::QuorF1, Dialect::Piezo, 1, true},
    {22, "TARN-A2", 60, DriverClass::TarnA2, Dialect::Full, 2, true},
    {23, "TARN-A4", 61, DriverClass::TarnA4, Dialect::Full, 4, true},
    {24, "TARN-B2(0.01)", 62, DriverClass::TarnB2, Dialect::TarnB, 2, false},
    {25, "TARN-B2(0.05)", 63, DriverClass::TarnB2, Dialect::TarnB, 2, false},
    {26, "TARN-B2(0.1)", 64, DriverClass::TarnB2, Dialect::TarnB, 2, false},
    {27, "TARN-B4(0.01)", 65, DriverClass::TarnB4, Dialect::TarnB, 4, false},
    {28, "TARN-B4(0.05)", 66, DriverClass::TarnB4, Dialect::TarnB, 4, false},
    {29, "TARN-B4(0.1)", 67, DriverClass::TarnB4, Dialect::TarnB, 4, false},
    {-1, "DWEL-H5", 4, DriverClass::DwelH5, Dialect::Basic, 2, false},
};

bool in(int code, std::initializer_list<int> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

TEST(ControllerTypes, TheModelListInOrder) {
    const auto types = ControllerTypes();
    // An assertion that ends the test, because the loop indexes kModelList by the table's size and
    // a longer table would read past its end.
    ASSERT_EQ(types.size(), std::size(kModelList));
    for (std::size_t i = 0; i < types.size(); ++i) {
        const ModelRow &want = kModelList[i];
        const ControllerType &t = types[i];
        SCOPED_TRACE(want.modelText);
        EXPECT_EQ(t.listRow, want.listRow);
        EXPECT_STREQ(t.modelText, want.modelText);
        EXPECT_EQ(t.code, want.code);
        EXPECT_EQ(t.driverClass, want.cls);
        EXPECT_EQ(t.dialect, want.dialect);
        EXPECT_EQ(t.axisNum, want.axes);
        EXPECT_EQ(t.ansMode, want.ansMode);
        // Has no column in ModelRow; the expectation comes from the code, so 61 must be false and
        // 62 true.
        EXPECT_EQ(t.needsBSwitch, want.code >= 62 && want.code <= 67) << "only TARN-B needs /B";
        // Compares addresses, so ControllerTypes() must give access to the same rows that
        // findControllerType() searches, not to a copy. It also catches a code entered twice,
        // since the lookup could match only one of the two rows.
        EXPECT_EQ(findControllerType(want.code), &t);
    }
}

// Every code, those without a row among them: each family test answers by its own list.
TEST(ControllerTypes, FamilyTestsOverEveryCode) {
    // Starts below zero and ends well past 67, the highest code with a row.
    for (int code = -2; code <= 130; ++code) {
        SCOPED_TRACE(code);
        const bool piezo = in(code, {12, 13, 14, 31, 32, 33, 34});
        // Narrower than the driver class: 9 and 24 share VellD4 with 10 and 11 but are not in this
        // family.
        const bool correction = in(code, {10, 11, 60, 61});
        EXPECT_EQ(IsUbexType(code), in(code, {50, 51, 52, 53}));
        // Only the four-axis UBEX codes; 50 and 51 are UBEX types without being grouped.
        EXPECT_EQ(isGroupedType(code), in(code, {52, 53}));
        EXPECT_EQ(IsTarnBType(code), code >= 62 && code <= 67);
        EXPECT_EQ(isPiezoType(code), piezo);
        EXPECT_EQ(isOlderPiezoType(code), in(code, {14, 32}));
        EXPECT_EQ(isCorrectionType(code), correction);
        // The same eleven codes as correction and piezo together, so this test and
        // isRealAmountType must agree on every code of the loop.
        EXPECT_EQ(isModeFlagType(code), in(code, {10, 11, 12, 13, 14, 31, 32, 33, 34, 60, 61}));
        EXPECT_EQ(isRealAmountType(code), correction || piezo);
        // Code 4 is left out although it shares the Basic dialect with these four.
        EXPECT_EQ(hasOriginDirection(code), in(code, {1, 2, 3, 5}));

        // The codes of kModelList, repeated in numeric order; a code missing here must give a null
        // pointer.
        const bool hasRow =
            in(code, {1,  2,  3,  4,  5,  6,  7,  9,  10, 11, 12, 13, 14, 15, 24, 31,
                      32, 33, 34, 50, 51, 52, 53, 60, 61, 62, 63, 64, 65, 66, 67});
        EXPECT_EQ(findControllerType(code) != nullptr, hasRow) << "8 and 40 are no codes";
    }
}

// The traits the settings dialog and the stage screens tell the families apart by, over
// every code, the two protocols of the TARN/VELL-C1 included.
TEST(ControllerTypes, SpeedFormsScalesAndVariantsOverEveryCode) {
    for (int code = -2; code <= 130; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(hasRangeSpeeds(code), in(code, {1, 2, 3}));
        EXPECT_EQ(isRangeSpeedType(code, true), in(code, {1, 2, 3}));
        // The flag matters for code 5 alone: with true it is no range-speed type, with false it
        // is. hasRangeSpeeds takes no flag and leaves 5 out.
        EXPECT_EQ(isRangeSpeedType(code, false), in(code, {1, 2, 3, 5}));
        EXPECT_EQ(hasTwoProtocols(code), code == 5);
        EXPECT_EQ(isSingleSpeedType(code), code == 4);
        EXPECT_EQ(isQuorType(code), in(code, {31, 32, 33, 34}));
        // Together with the QUOR codes above, these make up the piezo family.
        EXPECT_EQ(isVellEType(code), in(code, {12, 13, 14}));
        // The (0.05) models, while the next line takes the (0.1) models; the (0.01) models, 62 and
        // 65, belong to neither.
        EXPECT_EQ(isFiveStepScaleType(code), in(code, {63, 66}));
        EXPECT_EQ(isTenthScaleType(code), in(code, {64, 67}));
    }
}

// The environment defaults: the axis count by the environment's own rule, and codes without a
// row taking those of codes 6 and 7.
TEST(ControllerTypes, DefaultsOfEveryCode) {
    for (int code = -2; code <= 130; ++code) {
        SCOPED_TRACE(code);
        // Yields a row for any code, unlike findControllerType, so it can be bound to a reference
        // without a null check.
        const ControllerType &d = typeDefaultsOf(code);
        // The final 2 covers the two-axis codes and also those without a row: 8 is in none of the
        // lists and gets 2, as code 6 does.
        const int axes = in(code, {9, 10, 11, 24, 52, 53, 61, 65, 66, 67}) ? 4
                         : in(code, {12, 33})                              ? 3
                         : in(code, {13, 15, 31, 34})                      ? 1
                                                                           : 2;
        EXPECT_EQ(d.axisNum, axes);
        // Lists the codes whose mode is off, so a code without a row, such as 40, expects true,
        // the value of code 6.
        EXPECT_EQ(d.ansMode, !in(code, {1, 2, 3, 4, 50, 51, 52, 53, 62, 63, 64, 65, 66, 67}));
        // Reads through env for each code, so every row needs one set.
        EXPECT_EQ(d.env->unit == UnitText::Mm, code >= 62 && code <= 67);
        // The row returned keeps its own code: asking for 40 gives d.code 6, so d.code does not
        // tell which code was asked for.
        if (!findControllerType(code))
            EXPECT_EQ(d.code, 6);
    }
}

} // namespace
