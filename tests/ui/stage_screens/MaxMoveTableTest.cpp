// The maximum travel of a press-and-hold move and the step-distance limit, per family, unit
// and control method.
#include "ui/stage_screens/MaxMoveTable.h"
#include "model/EnvControllerClass.h"
#include "model/TextTable.h"

#include <gtest/gtest.h>

namespace quenlo::ui {

namespace {

// Drives the travel and step limits through the process-wide controller settings: a case describes
// one axis, setUp writes it as axis 1 of device 1, and the functions under test read it back from
// there by type code, device and axis. Expected values are mostly a count limit times the pulse
// rate, brought to the axis's unit, with fixed figures for some families and for axes that are not
// open. The step tests feed the computed limit on into the parsing of typed text and into the
// refusal message.
struct Axis {
    int type;
    QString unit;
    double pulseRate;
    bool open; // LsLev: "Open" on the controllers with a control method
};

void setUp(const Axis &a) {
    model::EnvControllerClass &env = model::EnvController();
    // Clears what the previous case left, as the settings outlive a single test.
    env.Class_Initialize();
    env.Set_Data(1, static_cast<short>(a.type));
    // Written after Set_Data, so the case's unit, rate and level are the ones that stand whatever
    // the type code brought in.
    env.setUnit(1, 1, a.unit);
    env.setPulseRate(1, 1, a.pulseRate);
    env.setLsLev(1, 1, a.open);
}

const QString kPulse = QStringLiteral("Pulse");
const QString kPulseJa = QStringLiteral("パルス");
const QString kMicronJa = QStringLiteral("μｍ");

} // namespace

TEST(MaxMoveValue, ByFamilyUnitAndControlMethod) {
    struct Case {
        const char *what;
        Axis axis;
        std::optional<double> value;
    };
    // The usual limit is 99999 counts: at 0.002 mm that is 199.998, and in pulses the rate is
    // ignored, so 0.05 still gives 99999. The TARN-B rates count in micron even when the unit is
    // mm: 99999 * 0.1 = 9999.9 micron, which is 9.9999 mm.
    const Case cases[] = {
        {"RILO in pulses", {1, kPulse, 0.05, true}, 99999},
        {"RILO in Japanese pulses", {1, kPulseJa, 0.05, true}, 99999},
        {"RILO in mm", {1, "mm", 0.001, true}, 99.999},
        {"full dialect, exact decimal product", {24, "mm", 0.002, true}, 199.998},
        {"control method Open", {10, "mm", 0.001, true}, 99.999},
        {"control method Close: fixed", {10, "mm", 0.001, false}, 99999},
        {"UBEX in pulses", {50, kPulse, 1, true}, 32767},
        {"UBEX at 0.01", {52, "mm", 0.01, true}, 327.67},
        {"QUOR-F3 Close", {33, "mm", 0.5, false}, 999999},
        {"QUOR-F3 Open in pulses", {33, kPulse, 0.5, true}, 99999},
        {"VELL-E3 Close", {12, kPulse, 0.001, false}, 999.999},
        {"TARN-B2 0.05 in micron", {63, kMicronJa, 0.05, true}, 999.99},
        {"TARN-B2 0.1 in mm", {64, "mm", 0.1, true}, 9.9999},
        {"TARN-B4 0.01 in mm", {65, "mm", 0.01, true}, 0.99999},
        {"TARN-B in pulses", {62, kPulse, 0.01, true}, 99999},
        // Only the exact pulse words count as pulses.
        {"a pulse word in other letter case", {24, "pulse", 0.5, true}, 49999.5},
        {"no maximum for an unknown code", {8, kPulse, 1, true}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setUp(c.axis);
        const std::optional<double> v = MaxMoveValue(c.axis.type, 1, 1);
        // Compared before the value is read, so an empty result never reaches the dereference
        // below. A mismatch ends the whole test, and later cases do not run.
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (v)
            EXPECT_DOUBLE_EQ(*v, *c.value);
    }
}

TEST(StepMoveLimit, ByFamilyAndControlMethod) {
    struct Case {
        Axis axis;
        double limit;
    };
    // For type 62 the limit is 99999999 counts of 0.01 micron, 999999.99 micron or 999.99999 mm;
    // type 67 stays in micron, 99999999 * 0.1 = 9999999.9. Types 13 and 34 change their limit with
    // the control method.
    const Case cases[] = {
        {{1, kPulse, 1, true}, 16777214},        {{4, kPulse, 1, true}, 2097151},
        {{13, kPulse, 1, true}, 120000},         {{13, kPulse, 1, false}, 999.999},
        {{34, kPulse, 1, true}, 120000},         {{34, kPulse, 1, false}, 999999},
        {{51, kPulse, 1, true}, 32767},          {{9, kPulse, 1, true}, 9999999},
        {{15, kPulse, 1, true}, 9999999},        {{62, "mm", 0.01, true}, 999.99999},
        {{67, kMicronJa, 0.1, true}, 9999999.9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.axis.type);
        setUp(c.axis);
        EXPECT_DOUBLE_EQ(StepMoveLimit(c.axis.type, 1, 1), c.limit);
    }
}

// A typed step distance against its axis's limit, and the refusal the screen shows.
TEST(StepDistance, WithinTheAxisLimit) {
    struct Case {
        Axis axis;
        const char *text;
        bool accepted;
        const char *message;
    };
    const QString mm = QStringLiteral("mm");
    // The limit itself is accepted on both sides and the next whole number is refused. Blanks
    // around a number are ignored, but empty text or trailing letters make it invalid, and " 12.5
    // " shows that a fraction is not refused on a pulse axis.
    const Case cases[] = {
        {{9, kPulse, 1, true}, "9999999", true, nullptr},
        {{9, kPulse, 1, true}, "-9999999", true, nullptr},
        {{9, kPulse, 1, true}, "0", true, nullptr},
        {{9, kPulse, 1, true}, " 12.5 ", true, nullptr},
        {{9, kPulse, 1, true}, "10000000", false, "Input error. -9999999 -> 9999999"},
        {{9, kPulse, 1, true}, "abc", false, "Input error. -9999999 -> 9999999"},
        {{9, kPulse, 1, true}, "", false, "Input error. -9999999 -> 9999999"},
        {{9, kPulse, 1, true}, "12abc", false, "Input error. -9999999 -> 9999999"},
        {{1, kPulse, 1, true}, "16777214", true, nullptr},
        {{1, kPulse, 1, true}, "16777215", false, "Input error. -16777214 -> 16777214"},
        {{4, kPulse, 1, true}, "2097152", false, "Input error. -2097151 -> 2097151"},
        {{50, kPulse, 1, true}, "32767", true, nullptr},
        {{50, kPulse, 1, true}, "-32768", false, "Input error. -32767 -> 32767"},
        {{33, kPulse, 1, false}, "999999", true, nullptr},
        {{33, kPulse, 1, false}, "1000000", false, "Input error. -999999 -> 999999"},
        {{33, kPulse, 1, true}, "120001", false, "Input error. -120000 -> 120000"},
        {{12, kPulse, 1, false}, "999.999", true, nullptr},
        {{12, kPulse, 1, false}, "1000", false, "Input error. -999.999 -> 999.999"},
        // 99999999 scale counts at 0.01 in mm.
        {{62, mm, 0.01, true}, "999.99999", true, nullptr},
        {{62, mm, 0.01, true}, "1000", false, "Input error. -999.99999 -> 999.99999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.axis.type) + " '" + c.text + "'");
        setUp(c.axis);
        // Taken from the settings just written and not from the table, so a wrong limit for a
        // family fails here as well.
        const double limit = StepMoveLimit(c.axis.type, 1, 1);
        const QString text = QString::fromUtf8(c.text);
        const std::optional<double> v = StepDistance(text, limit);
        ASSERT_EQ(v.has_value(), c.accepted);
        if (c.accepted)
            EXPECT_DOUBLE_EQ(*v, text.trimmed().toDouble());
        else
            EXPECT_EQ(StepDistanceRefusal(limit), QString::fromUtf8(c.message));
    }
}

} // namespace quenlo::ui
