// The numeric test and the leading value of a typed text.
#include "ui/stage_screens/TextValue.h"

#include <gtest/gtest.h>

namespace quenlo::ui {

// Checks how typed text becomes a number. The strict test and the optional number accept a text
// only as a whole, while the lenient value takes its leading number and falls back to 0.
TEST(TextValue, NumericTestAndLeadingValue) {
    struct Case {
        const char *text;
        bool numeric;
        double value;
    };
    // "12abc" fails the strict test yet has the value 12, and "1,000" stops at the comma and gives
    // 1.
    const Case cases[] = {
        {"1000", true, 1000}, {" -12.5 ", true, -12.5}, {"+3", true, 3},       {".5", true, 0.5},
        {"7.", true, 7},      {"1e3", true, 1000},      {"", false, 0},        {"   ", false, 0},
        {"abc", false, 0},    {"12abc", false, 12},     {"1.2.3", false, 1.2}, {"1,000", false, 1},
        {"- 5", false, 0},    {"0x10", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString t = QString::fromLatin1(c.text);
        EXPECT_EQ(IsNumericText(t), c.numeric);
        EXPECT_EQ(TextNumber(t).has_value(), c.numeric);
        EXPECT_DOUBLE_EQ(TextValue(t), c.value);
    }
}

// A tie goes to the even neighbour: 1.5 and 2.5 both give 2.
TEST(TextValue, HalvesRoundToEven) {
    const std::pair<double, long long> cases[] = {{1.4, 1}, {1.5, 2}, {2.5, 2},      {-2.5, -2},
                                                  {0.5, 0}, {3.5, 4}, {12000, 12000}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(RoundHalfEven(in), out) << in;
}

} // namespace quenlo::ui
