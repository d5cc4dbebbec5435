// TARN-B-dialect drivers: TarnB4, TarnB2.
#include "stage/TarnBDialect.h"

#include "model/ReplyFields.h"

#include <cmath>

namespace quenlo::stage {

// Builds the command texts of the TARN-B dialect and hands status replies to the model's parsers
// together with the axis count. Commands that name an axis start from axisCommand, whose empty
// result means the axis was refused and is passed on as an empty string. Number arguments that
// fail their range test end the same way, so a caller must take an empty string as no command.
QString TarnBDriver::LogicalOrigin(int Axis) {
    return axisCommand("Z:", Axis);
}

QString TarnBDriver::Go() {
    return QStringLiteral("G");
}

QString TarnBDriver::FreeHold(int Axis, int Mode) {
    return freeHoldCommand(Axis, Mode);
}

QString TarnBDriver::Jog(int Axis, int Dir, OptInt SPD, OptInt, OptInt) {
    const int spd = SPD.value_or(1);
    // The false argument rules out the all-axes form, so axis 0 leaves head empty.
    const QString head = axisCommand("JY:", Axis, false);
    if (head.isEmpty() || !inRange(spd, 1, 4))
        return {};
    return head + QStringLiteral(" ") + model::Get_SignFlag(Dir) + plain(spd);
}

QString TarnBDriver::Speed(int Axis, OptInt Fast1, OptInt Fast2, OptInt Fast3, OptInt Fast4, OptInt,
                           OptInt, OptInt, OptInt, OptInt, OptInt, OptInt, OptInt, OptInt) {
    if (!Fast1)
        return {};
    // Fast1 has no default and was tested above; the others are filled in so that the loop below
    // can test every axis. The array has four entries, which limits Max_Axis() to 4.
    const std::array<int, 4> fast{*Fast1, Fast2.value_or(500000), Fast3.value_or(500000),
                                  Fast4.value_or(500000)};
    for (int i = 0; i < Max_Axis(); ++i)
        if (!inRange(fast[i], 1, 4000000))
            return {};
    QString text = axisCommand("D:", Axis);
    if (text.isEmpty())
        return {};
    // On two axes, axis 0 with 1000 and 2000 gives "D:WF1000F2000". A single axis takes Fast1
    // whatever its number, so axis 2 with 1000 gives "D:2F1000".
    const int count = Axis == 0 ? Max_Axis() : 1;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("F") + plain(fast[i]);
    return text;
}

QString TarnBDriver::Get_Coordinate_Value(const QString &Qstatus, int Axis) {
    return model::Get_TarnBPos(Qstatus, Max_Axis(), Axis);
}

QString TarnBDriver::Get_Stage_Status(const QString &Qstatus, int ACKNumber) {
    return model::Get_TarnBChar(Qstatus, Max_Axis(), ACKNumber);
}

QString TarnBDriver::InputIO() {
    return QStringLiteral("I:");
}

QString TarnBDriver::OutputIO(int OutData) {
    return outputIOCommand(OutData);
}

QString TarnBDriver::ResetAlarm(OptInt) {
    return QStringLiteral("RESET:");
}

QString TarnBDriver::MovePSRelativity(int Axis, double Value1) {
    // The range is written as a negated test so that a NaN, for which both comparisons are false,
    // is refused too.
    if (!(Value1 >= 0.0 && Value1 <= 1000.0))
        return {};
    const QString head = axisCommand("JG:", Axis);
    if (head.isEmpty())
        return {};
    // nearbyint follows the current rounding mode, by default halves to even: 2.5 becomes 2 and
    // 3.5 becomes 4. A value of 0.4 still gives a command, with 0 as its amount.
    const auto whole = static_cast<long long>(std::nearbyint(Value1));
    return head + QStringLiteral(" ") + model::Get_SignStrDbl(Value1) + plain(whole);
}

QString TarnBDriver::Accele(int Axis, int Rate) {
    const QString head = axisCommand("ACC:", Axis, false);
    if (head.isEmpty() || !inRange(Rate, 0, 1000))
        return {};
    return head + QStringLiteral(" ") + plain(Rate);
}

QString TarnBDriver::Get_Pos(int Axis) {
    return axisCommand("P:", Axis);
}

QString TarnBDriver::Get_SRQ() {
    return QStringLiteral("SRQ:");
}

QString TarnBDriver::Set_Mode(int Mode) {
    // Any Mode other than kTrue, 1 included, selects local.
    return Mode == kTrue ? QStringLiteral("MODE:REMOTE") : QStringLiteral("MODE:LOCAL");
}

QString TarnBDriver::Get_Mode() {
    return QStringLiteral("MODE?");
}

QString TarnBDriver::Stage_Mode(int Axis, int Mode) {
    const QString head = axisCommand("F:", Axis);
    if (head.isEmpty() || !inRange(Mode, 0, 2))
        return {};
    return head + plain(Mode);
}

} // namespace quenlo::stage
