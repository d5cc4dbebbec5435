// Piezo-dialect drivers: QuorF3, VellE3, QuorF1, VellE1.
#include "stage/PiezoDialect.h"

namespace quenlo::stage {

// Builds command texts for piezo controllers and picks single voltages out of their status
// replies. The axis count given at construction decides how a reply is split and how many drive
// counts are tested and written. The quorCommands flag, fixed for the object's life, decides
// whether ExFcommand and RemoteControl give a text or an empty string.
PiezoDriver::PiezoDriver(int initialType, int maxAxis, bool quorCommands)
    : ColonDialectDriver(initialType, maxAxis, true), quorCommands_(quorCommands) {}

QString PiezoDriver::InsideInformation(int Func, OptInt Axis, OptInt) {
    const int axis = Axis.value_or(1);
    switch (Func) {
    case 1:
        return QStringLiteral("?:V");
    case 3:
        if (!fits16(axis))
            return {};
        return QStringLiteral("?:D") + (axis == 0 ? QStringLiteral("W") : plain(axis));
    case 11:
        return QStringLiteral("?:N");
    default:
        return {};
    }
}

QString PiezoDriver::Fcommand(int Func, OptInt Load, OptInt PgNumber) {
    // PgNumber must be present although its value does not enter the text; leaving it out gives an
    // empty string.
    if (Func != 2 || !Load || !PgNumber)
        return {};
    return *Load == kTrue ? QStringLiteral("F:MU") : QStringLiteral("F:MD");
}

QString PiezoDriver::StatusU(OptInt) {
    return QStringLiteral("U:");
}

QString PiezoDriver::Get_Volt_Value(const QString &Ustatus, int Axis) {
    if (Max_Axis() == 1)
        return Ustatus;
    if (!inRange(Axis, 1, 3))
        return QStringLiteral("0");
    // Fields end at the first two commas; the third runs to the end of the reply.
    const qsizetype comma1 = Ustatus.indexOf(u',');
    // A missing first comma is carried on as -1, so the search does not start again from position
    // 0.
    const qsizetype comma2 = comma1 < 0 ? -1 : Ustatus.indexOf(u',', comma1 + 1);
    if (comma1 < 0 || comma2 < 0)
        return QStringLiteral("0");
    // For "10,20,30" the commas are at 2 and 5: axis 1 takes the first 2 characters, axis 2 takes
    // 2 from position 3, and axis 3 everything from position 6.
    switch (Axis) {
    case 1:
        return Ustatus.left(comma1);
    case 2:
        return Ustatus.mid(comma1 + 1, comma2 - comma1 - 1);
    default:
        return Ustatus.mid(comma2 + 1);
    }
}

QString PiezoDriver::Old_Volt() {
    return QStringLiteral("V:");
}

QString PiezoDriver::Volt(OptInt Axis) {
    return Axis ? axisCommand("V:", *Axis) : QString();
}

QString PiezoDriver::TrackMode(int Mode) {
    return Mode == kTrue ? QStringLiteral("K:0") : QStringLiteral("K:1");
}

QString PiezoDriver::Hist() {
    return QStringLiteral("@:");
}

QString PiezoDriver::Speed(int Axis, OptInt Slow1, OptInt Fast1, OptInt Rate1, OptInt Slow2,
                           OptInt Fast2, OptInt Rate2, OptInt Slow3, OptInt Fast3, OptInt Rate3,
                           OptInt, OptInt, OptInt, OptInt) {
    if (!Slow1)
        return {};
    // The text is built from these three values only. With one axis just the first is used, so the
    // two defaults do not show there.
    std::array<int, 3> counts{*Slow1, Fast1.value_or(5000), Rate1.value_or(200)};
    if (Max_Axis() == 1) {
        if (!inRange(*Slow1, 1, 12000))
            return {};
    } else {
        // v serves only the range test. All nine values are tested even when a single axis is
        // addressed, so a bad Slow3 also refuses a command for axis 1.
        const auto v =
            speedValues(Slow1, Fast1, Rate1, Slow2, Fast2, Rate2, Slow3, Fast3, Rate3, {}, {}, {});
        if (!v)
            return {};
        for (int g = 0; g < 3; ++g)
            if (!inRange((*v)[3 * g], 1, 12000) || !inRange((*v)[3 * g + 1], 1, 12000) ||
                !inRange((*v)[3 * g + 2], 0, 12000))
                return {};
    }
    // An empty head means the axis was refused; going on would return bare counts without a
    // command.
    QString text = axisCommand("D:", Axis);
    if (text.isEmpty())
        return {};
    // With three axes, axis 0 and 100, 200, 50 give "D:W100S200S50S". A single axis takes Slow1
    // whatever its number. counts has three entries, so the axis count must not exceed 3.
    const int count = Axis == 0 ? Max_Axis() : 1;
    for (int i = 0; i < count; ++i)
        text += plain(counts[i]) + QStringLiteral("S");
    return text;
}

QString PiezoDriver::ExFcommand(int Func, int Load, int PgNumber) {
    if (!quorCommands_)
        return {};
    // Load reads differently here than in Fcommand: 0 gives "F:MU" here but "F:MD" there. Func 1
    // with program 3 and Load 0 gives "F:P3U".
    if (Func == 1)
        return QStringLiteral("F:P") + plain(PgNumber) +
               (Load == 0 ? QStringLiteral("U") : QStringLiteral("D"));
    if (Func == 2)
        return Load == 0 ? QStringLiteral("F:MU") : QStringLiteral("F:MD");
    return {};
}

QString PiezoDriver::RemoteControl(int Func, OptInt PgNumber) {
    return quorCommands_ ? remoteControlCommand(Func, PgNumber.value_or(1)) : QString();
}

} // namespace quenlo::stage
