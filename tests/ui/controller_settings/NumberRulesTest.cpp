// The value of a text against the whole-text number test, and the rounding helpers.
#include "ui/controller_settings/NumberRules.h"
#include "model/RuntimeError.h"

#include <gtest/gtest.h>

namespace quenlo::ui::ctl {
namespace {

// Blanks, tabs and line breaks are skipped even between digits, so "1 2 3" gives 123. Reading
// stops at the first character that cannot continue the number, and text without a leading number
// gives 0.
TEST(NumberRules, ValueOfTextReadsTheLeadingNumber) {
    struct Case {
        const char *text;
        double value;
    } const cases[] = {
        {"150.5", 150.5}, {"  -12", -12}, {"1 2 3", 123},    {"12abc", 12},  {"abc", 0}, {"", 0},
        {"1.2.3", 1.2},   {"-.5", -0.5},  {"1E3", 1000},     {"2D-2", 0.02}, {"1E", 1},  {"+7", 7},
        {"\t4\n2", 42},   {"S50", 0},     {"0.00001", 1e-5}, {"-", 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ValueOfText(QString::fromUtf8(c.text)), c.value) << c.text;
    // Too large for a double, so it raises instead of returning infinity.
    EXPECT_THROW(ValueOfText("1E999"), model::RuntimeError);
}

// Stricter than the value: "12abc" is worth 12 and "" is worth 0, yet neither is numeric. A 0 from
// ValueOfText therefore does not show that a number was entered.
TEST(NumberRules, TheNumericTestJudgesTheWholeText) {
    struct Case {
        const char *text;
        bool numeric;
    } const cases[] = {
        {"05", true},   {" 12 ", true},   {"-3.5", true}, {"1E3", true}, {".5", true},
        {"5.", true},   {"12abc", false}, {"", false},    {".", false},  {"1.2.3", false},
        {"1 2", false}, {"-", false},     {"abc", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsNumericText(QString::fromUtf8(c.text)), c.numeric) << c.text;
}

TEST(NumberRules, StoresRoundHalvesToEvenAndRefuseWhatDoesNotFit) {
    EXPECT_EQ(RoundToInt32(150.5), 150);
    EXPECT_EQ(RoundToInt32(151.5), 152);
    EXPECT_EQ(RoundToInt32(-2.5), -2);
    EXPECT_EQ(RoundToInt16(1.5), 2);
    EXPECT_EQ(RoundToInt16(32767.4), 32767);
    // The range is judged after rounding: 32767.4 becomes 32767 and fits, 32767.5 becomes 32768
    // and does not.
    EXPECT_THROW(RoundToInt16(32767.5), model::RuntimeError);
    EXPECT_THROW(RoundToInt32(2147483647.5), model::RuntimeError);
    EXPECT_EQ(RoundHalfAway(2.5), 3);
    EXPECT_EQ(RoundHalfAway(-2.5), -3);
}

TEST(NumberRules, ProductsAreExactDecimalsAndBoundsPrintInGeneralForm) {
    // Compared exactly, because a bound carrying binary rounding error would show up in the
    // refusal messages.
    EXPECT_EQ(DecimalProduct(9999999, 0.001), 9999.999);
    EXPECT_EQ(DecimalProduct(16777215, 0.5), 8388607.5);
    EXPECT_EQ(DecimalProduct(99999999, 0.01), 999999.99);
    EXPECT_EQ(MessageNumber(999999.99), "999999.99");
    EXPECT_EQ(MessageNumber(-9999999), "-9999999");
    EXPECT_EQ(MessageNumber(0.00005), "5E-05");
}

} // namespace
} // namespace quenlo::ui::ctl
