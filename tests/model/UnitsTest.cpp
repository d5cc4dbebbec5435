// Pulse test and the conversions between counts and display units.
#include "model/Units.h"

#include "ModelTestSupport.h"

using namespace quenlo::model;
using namespace quenlo::model::test;

namespace {

// Each test runs a table of inputs through the conversion functions and names the failing row in
// its message. Together the tables fix which axes count in pulses, that counts are cut towards
// zero after a decimal calculation, that a count must fit 32 bits, and that point counts round
// halves to even. The constant spells micron with a Greek mu and a full-width m, and other
// spellings are not interchangeable with it.
const QString kMicron = QString::fromUtf16(u"\u03bc\uff4d");

// Two separate conditions give true: the unit contains Pulse, in English or in either width of
// katakana, whatever the flag; or the code has a mode flag and that flag is 0. With mm and flag 0,
// code 61 is therefore true and code 24 false.
TEST(Units, IsPulseAxis) {
    struct Case {
        short code;
        QString unit;
        short flag;
        bool pulse;
        const char *why;
    };
    const Case cases[] = {
        {12, kMicron, 0, true, "mode-flag controller with the flag off"},
        {12, kMicron, -1, false, "flag True"},
        {12, kMicron, 1, false, "any non-zero flag"},
        {24, "mm", 0, false, "not a mode-flag controller"},
        {24, "mm", -1, false, "not a mode-flag controller"},
        {62, "Pulse", -1, true, "English pulse unit, any code"},
        {24, QString::fromUtf16(u"パルス"), -1, true, "full-width katakana"},
        {24, QString::fromUtf16(u"ﾊﾟﾙｽ"), -1, true, "half-width katakana"},
        {24, "x Pulses", -1, true, "contained, not equal"},
        {24, "pulse", 0, false, "lower case does not count"},
        {61, "mm", 0, true, "last of the mode-flag codes"},
        {9, "mm", 0, false, "code 9 has no mode flag"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsPulseAxis(c.code, c.unit, c.flag), c.pulse)
            << c.why << " (" << c.code << ", " << c.unit.toStdString() << ", " << c.flag << ")";
}

TEST(Units, CountsTruncateInDecimal) {
    struct Case {
        const char *what;
        double (*convert)(double, double, const QString &);
        double value, p;
        QString unit;
        double expected;
    };
    // The wrappers drop the unit so that the two-argument functions fit the table's function
    // pointer. They must capture nothing, because only such a lambda converts to a plain pointer.
    auto dist = [](double x, double p, const QString &) { return DistToPulse(x, p); };
    auto pulse = [](double n, double p, const QString &) { return PulseToDist(n, p); };
    // In binary, 0.3 / 0.1 gives 2.9999999999999996, which would be cut to 2. For mm the factor is
    // 100000 at 0.05 and 0.01 but 10000 at 0.1, so 0.0015 becomes 150 or 15.
    const Case cases[] = {
        {"0.3 / 0.1 is exactly 3", dist, 0.3, 0.1, {}, 3},
        {"0.57 / 0.01 is exactly 57", dist, 0.57, 0.01, {}, 57},
        {"towards zero below 0", dist, -0.25, 0.1, {}, -2},
        {"travel per pulse 0", dist, 5, 0, {}, 0},
        {"just short of a whole count", dist, 0.29999, 0.1, {}, 2},
        {"decimal product", pulse, 3, 0.1, {}, 0.3},
        {"decimal product", pulse, 57, 0.01, {}, 0.57},
        {"mm at 0.05", ValueToScale, 0.0015, 0.05, "mm", 150},
        {"mm at 0.01", ValueToScale, 0.0015, 0.01, "mm", 150},
        {"mm at 0.1", ValueToScale, 0.0015, 0.1, "mm", 15},
        {"resolution without factors", ValueToScale, 1.5, 0.02, "mm", 1},
        {"micron at 0.01", ValueToScale, 1.57, 0.01, kMicron, 157},
        {"English micron at 0.1", ValueToScale, 1.57, 0.1, "Micron", 15},
        {"ASCII micron sign is no micron", ValueToScale, 1.57, 0.1, "\u00b5m", 1},
        {"negative value", ValueToScale, -0.0029, 0.1, "mm", -29},
        {"back to mm", ScaleToValue, 150, 0.01, "mm", 0.0015},
        {"back to mm at 0.1", ScaleToValue, 15, 0.1, "mm", 0.0015},
        {"back to micron", ScaleToValue, 157, 0.05, kMicron, 1.57},
        {"unknown unit", ScaleToValue, 157, 0.05, "inch", 157},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.convert(c.value, c.p, c.unit), c.expected) << c.what;
}

// The limit applies after the fraction is cut, so 2147483647.5 still fits. 30000 mm at 0.01 would
// be 3000000000 counts and raises the error.
TEST(Units, CountsOutsideThirtyTwoBitsOverflow) {
    EXPECT_EQ(DistToPulse(2147483647.5, 1), 2147483647);
    EXPECT_EQ(errorNumberOf([] { DistToPulse(2147483648.0, 1); }), kOverflowError);
    EXPECT_EQ(errorNumberOf([] { ValueToScale(30000, 0.01, "mm"); }), kOverflowError);
}

TEST(Units, ExePointRoundsHalfToEven) {
    struct Case {
        double dist, pitch;
        int points;
    };
    const Case cases[] = {
        {2000, 1000, 2}, {0.45, 0.1, 4}, {0.55, 0.1, 6}, {-250, 100, 2}, {250, -100, 2}, {5, 0, 0},
        {1, 3, 0},       {0.3, 0.1, 3},  {3, 0.3, 10},   {5, 2, 2},      {7, 2, 4},      {3, -1, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExePointCount(c.dist, c.pitch), c.points) << c.dist << " / " << c.pitch;
}

} // namespace
