// The commands and reply fields that the colon dialects share.
#include "stage/ColonDialect.h"

#include "model/ReplyFields.h"

namespace quenlo::stage {

// Assembles commands by appending amounts, directions or speed groups to a head and axis part. The
// axis part comes from axisCommand, whose empty result for a bad axis makes each builder give up,
// so no partial command leaves this layer. The axis count and the real-or-whole choice are fixed
// at construction and decide how many fields an all-axes command carries and how amounts are
// written. Reply parsing uses the same axis count to locate fields.
ColonDialectDriver::ColonDialectDriver(int initialType, int maxAxis, bool realAmounts)
    : ControllerDriver(initialType, maxAxis), realAmounts_(realAmounts) {}

QString ColonDialectDriver::ReturnOrigin(int Axis, OptInt) {
    return axisCommand("H:", Axis);
}

QString ColonDialectDriver::ReturnLogicalOrigin(int Axis, OptInt) {
    return axisCommand("R:", Axis);
}

QString ColonDialectDriver::Go() {
    return QStringLiteral("G:");
}

// On a two-axis driver with whole amounts, axis 2 with 100 gives "M:2+P100", and axis 0 with 100
// and -50 gives "M:W+P100-P50".
QString ColonDialectDriver::MoveRelativity(int Axis, double Value1, OptReal Value2, OptReal Value3,
                                           OptReal Value4) {
    return moveCommand("M:", Axis, amounts(Value1, Value2, Value3, Value4));
}

QString ColonDialectDriver::MoveAbsolutely(int Axis, double Value1, OptReal Value2, OptReal Value3,
                                           OptReal Value4) {
    return moveCommand("A:", Axis, amounts(Value1, Value2, Value3, Value4));
}

QString ColonDialectDriver::StopStageEmergency() {
    return QStringLiteral("L:E");
}

QString ColonDialectDriver::StopStage(int Axis, OptInt) {
    return axisCommand("L:", Axis);
}

// A single axis takes its direction from Dir1 whatever its number: axis 2 with Dir1 False gives
// "J:2-".
QString ColonDialectDriver::Jog(int Axis, int Dir1, OptInt Dir2, OptInt Dir3, OptInt Dir4) {
    QString text = axisCommand("J:", Axis);
    if (text.isEmpty())
        return {};
    const int dirs[] = {Dir1, Dir2.value_or(kTrue), Dir3.value_or(kTrue), Dir4.value_or(kTrue)};
    // The direction array holds four entries, so an all-axes jog relies on Max_Axis being at most
    // 4.
    const int count = Axis == 0 ? Max_Axis() : 1;
    for (int i = 0; i < count; ++i)
        text += model::Get_SignFlag(dirs[i]);
    return text;
}

QString ColonDialectDriver::StatusQ(OptInt) {
    return QStringLiteral("Q:");
}

QString ColonDialectDriver::Status2(OptText) {
    return QStringLiteral("!:");
}

QString ColonDialectDriver::Get_Coordinate_Value(const QString &Qstatus, int Axis) {
    return model::Get_StatusPos(Qstatus, Max_Axis(), Axis);
}

QString ColonDialectDriver::Get_Stage_Status(const QString &Qstatus, int ACKNumber) {
    return model::Get_StatusChar(Qstatus, Max_Axis(), ACKNumber);
}

// Axis 0 stands for all axes and is accepted only if the command has such a form; negative numbers
// fail the range test.
bool ColonDialectDriver::validAxis(int Axis, bool allAxes) const {
    return Axis == 0 ? allAxes : inRange(Axis, 1, Max_Axis());
}

QString ColonDialectDriver::axisCommand(const char *head, int Axis, bool allAxes) const {
    if (!validAxis(Axis, allAxes))
        return {};
    return QLatin1StringView(head) + (Axis == 0 ? QStringLiteral("W") : plain(Axis));
}

QString ColonDialectDriver::moveCommand(const char *head, int Axis,
                                        const std::array<double, 4> &values) const {
    QString text = axisCommand(head, Axis);
    if (text.isEmpty())
        return {};
    const int count = Axis == 0 ? Max_Axis() : 1;
    // One amount that cannot be written discards the whole command, so no axis moves without the
    // others. For a single axis the unused values are not examined.
    for (int i = 0; i < count; ++i) {
        // An amount of 2.5 becomes "+P2.5" as a real but "+P2" as a whole count.
        const auto amount = realAmounts_ ? realAmount(values[i]) : wholeAmount(values[i]);
        if (!amount)
            return {};
        text += *amount;
    }
    return text;
}

QString ColonDialectDriver::freeHoldCommand(int Axis, int Mode, bool allAxes) const {
    QString text = axisCommand("C:", Axis, allAxes);
    if (text.isEmpty())
        return {};
    return text + (Mode != 0 ? QStringLiteral("1") : QStringLiteral("0"));
}

QString ColonDialectDriver::speedGroups(int Axis, const std::array<int, 12> &values) const {
    QString text = axisCommand("D:", Axis);
    if (text.isEmpty())
        return {};
    const int count = Axis == 0 ? Max_Axis() : 1;
    // Group i occupies indexes 3i to 3i + 2, so the twelve values cover four axes at most. Signs
    // are dropped by magnitude, which makes range checks the caller's task.
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("S") + magnitude(values[3 * i]) + QStringLiteral("F") +
                magnitude(values[3 * i + 1]) + QStringLiteral("R") + magnitude(values[3 * i + 2]);
    return text;
}

// Unlike the axis commands, this never answers an empty string: 16 still produces "O:0".
QString ColonDialectDriver::outputIOCommand(int OutData) {
    return QStringLiteral("O:") + (inRange(OutData, 0, 15) ? plain(OutData) : QStringLiteral("0"));
}

QString ColonDialectDriver::remoteControlCommand(int Func, int PgNumber) {
    switch (Func) {
    case 1:
        return QStringLiteral("P:R");
    case 2:
        return QStringLiteral("P:H");
    case 3:
        // The program number is read for this Func alone and is written without a range test.
        return QStringLiteral("P:P") + plain(PgNumber);
    case 4:
        return QStringLiteral("P:S");
    case 5:
        return QStringLiteral("P:E");
    case 6:
        return QStringLiteral("P:U0");
    case 7:
        return QStringLiteral("P:U1");
    case 8:
        return QStringLiteral("P:C0");
    case 9:
        return QStringLiteral("P:C1");
    case 10:
        return QStringLiteral("P:T0");
    case 11:
        return QStringLiteral("P:T1");
    default:
        return {};
    }
}

} // namespace quenlo::stage
