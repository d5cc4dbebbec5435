// The controller driver interface: the "" answers of operations a family lacks, and the
// number forms of the commands.
#include "stage/ControllerDriver.h"

#include "model/NumberText.h"
#include "model/ReplyFields.h"
#include "model/RuntimeError.h"

#include <cmath>

namespace quenlo::stage {

using model::Get_SignStrDbl;

// Supplies the common base of the drivers: empty answers for operations a family does not
// override, plus the helpers that turn numbers into command text. A derived driver first
// normalises optional arguments through amounts or speedValues, then checks ranges, then writes
// digits with plain, magnitude or one of the amount forms. An empty optional from a helper means
// the command cannot be built, and the drivers turn it into an empty string. The type code is the
// only state that can change after construction; the axis count is constant.
ControllerDriver::ControllerDriver(int initialType, int maxAxis)
    : vellType_(model::CheckedInt16(initialType)), maxAxis_(maxAxis) {}

void ControllerDriver::setVellType(long long vNewValue) {
    // The check runs before the assignment, so a value that raises the overflow error leaves the
    // previous type code in place.
    vellType_ = model::CheckedInt16(vNewValue);
}

// Everything a family does not build answers "": the caller then sends nothing.
QString ControllerDriver::ReturnOrigin(int, OptInt) {
    return {};
}
QString ControllerDriver::ReturnLogicalOrigin(int, OptInt) {
    return {};
}
QString ControllerDriver::Go() {
    return {};
}
QString ControllerDriver::MoveRelativity(int, double, OptReal, OptReal, OptReal) {
    return {};
}
QString ControllerDriver::MoveAbsolutely(int, double, OptReal, OptReal, OptReal) {
    return {};
}
QString ControllerDriver::StopStageEmergency() {
    return {};
}
QString ControllerDriver::StopStage(int, OptInt) {
    return {};
}
// The colon layer offers freeHoldCommand but does not override this method, so a colon family
// answers "" until it overrides FreeHold itself.
QString ControllerDriver::FreeHold(int, int) {
    return {};
}
QString ControllerDriver::Jog(int, int, OptInt, OptInt, OptInt) {
    return {};
}
// The colon layer leaves this one alone as well, because its speedGroups helper has no range test
// and each family must apply its own limits first.
QString ControllerDriver::Speed(int, OptInt, OptInt, OptInt, OptInt, OptInt, OptInt, OptInt, OptInt,
                                OptInt, OptInt, OptInt, OptInt, OptInt) {
    return {};
}
QString ControllerDriver::StatusQ(OptInt) {
    return {};
}
QString ControllerDriver::Status2(OptText) {
    return {};
}
// An empty string here means the family has no such reply field, which a caller can tell apart
// from the "0" given for a reply that is too short.
QString ControllerDriver::Get_Coordinate_Value(const QString &, int) {
    return {};
}
QString ControllerDriver::Get_Stage_Status(const QString &, int) {
    return {};
}
QString ControllerDriver::InsideInformation(int, OptInt, OptInt) {
    return {};
}
QString ControllerDriver::ClearOrigin(int, int, OptInt, OptInt, OptInt) {
    return {};
}
QString ControllerDriver::MoveCircle(int, int, int, int) {
    return {};
}
QString ControllerDriver::MoveLine(int, int) {
    return {};
}
QString ControllerDriver::ResetAlarm(OptInt) {
    return {};
}
QString ControllerDriver::Wait(int) {
    return {};
}
QString ControllerDriver::DivisionCount(int, int) {
    return {};
}
QString ControllerDriver::OutputTrigger(int, OptInt, OptInt, OptInt) {
    return {};
}
QString ControllerDriver::InputIO() {
    return {};
}
// Families with this command can override it with outputIOCommand from the colon layer; inheriting
// that layer alone does not enable it.
QString ControllerDriver::OutputIO(int) {
    return {};
}
// The same holds for remoteControlCommand, which takes a plain int, so an override has to resolve
// an omitted PgNumber first.
QString ControllerDriver::RemoteControl(int, OptInt) {
    return {};
}
QString ControllerDriver::Fcommand(int, OptInt, OptInt) {
    return {};
}
QString ControllerDriver::MemorySwitch(int, int) {
    return {};
}
// DwelH5 is the basic-dialect driver that replaces this answer.
QString ControllerDriver::LostMotionRevision(int, int) {
    return {};
}
QString ControllerDriver::StatusU(OptInt) {
    return {};
}
QString ControllerDriver::Volt(OptInt) {
    return {};
}
QString ControllerDriver::Old_Volt() {
    return {};
}
QString ControllerDriver::Get_Volt_Value(const QString &, int) {
    return {};
}
QString ControllerDriver::TrackMode(int) {
    return {};
}
QString ControllerDriver::Hist() {
    return {};
}
QString ControllerDriver::ExFcommand(int, int, int) {
    return {};
}
QString ControllerDriver::SetTrack(int) {
    return {};
}
QString ControllerDriver::Hysteresis() {
    return {};
}
QString ControllerDriver::SetOriginMode(int) {
    return {};
}
QString ControllerDriver::SetLogicalOffset(int) {
    return {};
}
QString ControllerDriver::SetJOGSpeed(int, int) {
    return {};
}
QString ControllerDriver::SensorStatus(int) {
    return {};
}
QString ControllerDriver::GetOriginMode() {
    return {};
}
QString ControllerDriver::GetLogicalOffset() {
    return {};
}
QString ControllerDriver::GetJOGSpeed(int) {
    return {};
}
QString ControllerDriver::ResetLogicalOrigin(int, OptInt) {
    return {};
}
QString ControllerDriver::SystemCtl(int) {
    return {};
}
QString ControllerDriver::LogicalOrigin(int) {
    return {};
}
QString ControllerDriver::MovePSRelativity(int, double) {
    return {};
}
QString ControllerDriver::Accele(int, int) {
    return {};
}
QString ControllerDriver::Get_Pos(int) {
    return {};
}
QString ControllerDriver::Get_SRQ() {
    return {};
}
QString ControllerDriver::Set_Mode(int) {
    return {};
}
QString ControllerDriver::Get_Mode() {
    return {};
}
QString ControllerDriver::Stage_Mode(int, int) {
    return {};
}

QString ControllerDriver::plain(long long value) {
    return QString::number(value);
}

// Negating as a 64-bit value keeps the lowest 32-bit count writable: -2147483648 gives
// "2147483648", which would overflow in an int.
QString ControllerDriver::magnitude(long long value) {
    return QString::number(value < 0 ? -value : value);
}

std::optional<QString> ControllerDriver::realAmount(double value, const char *letter) {
    if (!std::isfinite(value))
        return std::nullopt;
    // The sign is written before the letter, so the number after it must be non-negative: -2.5
    // becomes "-P2.5", and without fabs the minus would appear twice.
    return Get_SignStrDbl(value) + QLatin1StringView(letter) +
           model::NumberToText(std::fabs(value));
}

std::optional<QString> ControllerDriver::wholeAmount(double value, const char *letter) {
    // NaN would slip through the range test below, since both comparisons are false for it, and
    // reach the integer conversion.
    if (!std::isfinite(value))
        return std::nullopt;
    // A count handed over as a real takes the nearest whole number, halves to even (the
    // program keeps the default rounding mode).
    const double whole = std::nearbyint(value);
    // The test is on the rounded value and must precede the cast, because converting an
    // out-of-range double to an integer is undefined. For example, 2147483647.4 rounds down and
    // passes, while 2147483647.5 rounds to 2147483648 and is refused.
    if (whole < -2147483648.0 || whole > 2147483647.0)
        return std::nullopt;
    const auto count = static_cast<long long>(whole);
    // Sign and digits both come from the rounded count, so -0.4 is written as a zero with "+", not
    // "-".
    return model::Get_SignStr(count) + QLatin1StringView(letter) + magnitude(count);
}

std::array<double, 4> ControllerDriver::amounts(double Value1, OptReal Value2, OptReal Value3,
                                                OptReal Value4) {
    // In an all-axes move an omitted value still fills its position, as "+P0", so the later axes
    // keep their places.
    return {Value1, Value2.value_or(0.0), Value3.value_or(0.0), Value4.value_or(0.0)};
}

std::optional<std::array<int, 12>>
ControllerDriver::speedValues(OptInt Slow1, OptInt Fast1, OptInt Rate1, OptInt Slow2, OptInt Fast2,
                              OptInt Rate2, OptInt Slow3, OptInt Fast3, OptInt Rate3, OptInt Slow4,
                              OptInt Fast4, OptInt Rate4) {
    // Only the first group is mandatory, even for an all-axes setting, since the other groups have
    // defaults.
    if (!Slow1 || !Fast1 || !Rate1)
        return std::nullopt;
    // The order is start speed, maximum speed, rate for each group, and callers index it as 3 *
    // group plus 0, 1 or 2. Given 100, 1000 and 50 alone, the result starts 100, 1000, 50, 1000,
    // 5000, 200. Defaults are not range-tested here, so a family with tighter limits may still
    // refuse them.
    return std::array<int, 12>{*Slow1,
                               *Fast1,
                               *Rate1,
                               Slow2.value_or(1000),
                               Fast2.value_or(5000),
                               Rate2.value_or(200),
                               Slow3.value_or(1000),
                               Fast3.value_or(5000),
                               Rate3.value_or(200),
                               Slow4.value_or(1000),
                               Fast4.value_or(5000),
                               Rate4.value_or(200)};
}

} // namespace quenlo::stage
