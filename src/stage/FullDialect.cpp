// Full-dialect drivers: VellD4, TarnA4, VellD2, TarnA2.
#include "stage/FullDialect.h"

#include "model/ReplyFields.h"

namespace quenlo::stage {

// Builds the command texts of the two- and four-axis controllers; it returns strings and sends
// nothing. Arguments are tested first, and in most methods an empty QString means that the request
// was refused, so callers must check for it before using the text. Optional arguments get their
// defaults here, while the shared formatting of axes, moves and speed groups comes from helpers
// outside this class's own code. The concrete drivers differ just in their starting type, axis
// count and amount form, which the constructor passes on.
FullDialectDriver::FullDialectDriver(int initialType, int maxAxis, bool realAmounts)
    : ColonDialectDriver(initialType, maxAxis, realAmounts) {}

QString FullDialectDriver::FreeHold(int Axis, int Mode) {
    return freeHoldCommand(Axis, Mode);
}

QString FullDialectDriver::Speed(int Axis, OptInt Slow1, OptInt Fast1, OptInt Rate1, OptInt Slow2,
                                 OptInt Fast2, OptInt Rate2, OptInt Slow3, OptInt Fast3,
                                 OptInt Rate3, OptInt Slow4, OptInt Fast4, OptInt Rate4, OptInt) {
    const auto values = speedValues(Slow1, Fast1, Rate1, Slow2, Fast2, Rate2, Slow3, Fast3, Rate3,
                                    Slow4, Fast4, Rate4);
    if (!values)
        return {};
    for (int axis = 0; axis < Max_Axis(); ++axis) {
        // The values lie in threes, start, maximum and acceleration, so the third axis begins at
        // element 6. A two-axis driver tests the first two groups and leaves the others unchecked.
        const int *group = values->data() + 3 * axis;
        if (!inRange(group[0], 1, 500000) || !inRange(group[1], 1, 500000) ||
            !inRange(group[2], 0, 1000))
            return {};
    }
    return speedGroups(Axis, *values);
}

QString FullDialectDriver::InsideInformation(int Func, OptInt Axis, OptInt MemNumber) {
    const int axis = Axis.value_or(1);
    const int memNumber = MemNumber.value_or(1);
    // Both arguments are tested whatever Func is, so an axis that fits16 refuses also blocks
    // queries that carry no axis, such as "?:V".
    if (!fits16(axis) || !fits16(memNumber))
        return {};
    // The axis of these queries is written as given, without a range test.
    const QString axisPart = axis == 0 ? QStringLiteral("W") : plain(axis);
    // Func 2 to 5 append the axis: Func 2 gives "?:P2" for axis 2 and "?:PW" for axis 0. Func 10
    // appends the memory number, which is 1 when left out.
    switch (Func) {
    case 1:
        return QStringLiteral("?:V");
    case 2:
        return QStringLiteral("?:P") + axisPart;
    case 3:
        return QStringLiteral("?:D") + axisPart;
    case 4:
        return QStringLiteral("?:M") + axisPart;
    case 5:
        return QStringLiteral("?:A") + axisPart;
    case 6:
        return QStringLiteral("?:O");
    case 7:
        return QStringLiteral("?:W");
    case 8:
        return QStringLiteral("?:K");
    case 9:
        return QStringLiteral("?:E");
    case 10:
        return QStringLiteral("?:B") + magnitude(memNumber);
    default:
        return {};
    }
}

// Counts left out for the later axes are passed on as 0. An int converts to double exactly, so no
// count is rounded on the way.
QString FullDialectDriver::ClearOrigin(int Axis, int Value1, OptInt Value2, OptInt Value3,
                                       OptInt Value4) {
    // Whole counts read the same in either amount form.
    return moveCommand("Z:", Axis,
                       {double(Value1), double(Value2.value_or(0)), double(Value3.value_or(0)),
                        double(Value4.value_or(0))});
}

QString FullDialectDriver::MoveCircle(int EndX, int EndY, int CenX, int CenY) {
    QString text = QStringLiteral("E:W");
    // The order is fixed: end point first, then centre, each as sign, "P" and magnitude. No range
    // is tested here.
    for (int value : {EndX, EndY, CenX, CenY})
        text += model::Get_SignStr(value) + QStringLiteral("P") + magnitude(value);
    return text;
}

QString FullDialectDriver::MoveLine(int EndX, int EndY) {
    QString text = QStringLiteral("K:W");
    // An end point of 100 and 200 gives "K:W+P100+P200".
    for (int value : {EndX, EndY})
        text += model::Get_SignStr(value) + QStringLiteral("P") + magnitude(value);
    return text;
}

QString FullDialectDriver::ResetAlarm(OptInt Axis) {
    return Axis ? axisCommand("U:", *Axis) : QString();
}

QString FullDialectDriver::Wait(int wTime) {
    // A bad time is replaced, not refused: 3000 gives "W:1". The caller cannot tell from an empty
    // result that its value was dropped.
    return QStringLiteral("W:") + (inRange(wTime, 1, 2550) ? plain(wTime) : QStringLiteral("1"));
}

QString FullDialectDriver::DivisionCount(int Axis, int DivNum) {
    if (!fits16(DivNum) || !validAxis(Axis))
        return {};
    if (Axis == 0)
        return QStringLiteral("S:1") + plain(DivNum);
    // Nothing separates the axis digit from the count, so axis 2 with a count of 20 reads "S:220".
    return QStringLiteral("S:") + plain(Axis) + magnitude(DivNum);
}

QString FullDialectDriver::OutputTrigger(int Func, OptInt Timer, OptInt Axis, OptInt Pulse) {
    // Defaults are filled in for all three, but each is tested only in the case that uses it. Func
    // 2 with nothing else given yields "T:P1P100"; its axis must be 1 or 2 even on a four-axis
    // driver.
    const int timer = Timer.value_or(1);
    const int axis = Axis.value_or(1);
    const int pulse = Pulse.value_or(100);
    switch (Func) {
    case 1:
        return inRange(timer, 1, 10000) ? QStringLiteral("T:T") + plain(timer) : QString();
    case 2:
        if (!inRange(axis, 1, 2) || !inRange(pulse, 2, 30000))
            return {};
        return QStringLiteral("T:P") + plain(axis) + QStringLiteral("P") + plain(pulse);
    case 3:
        return QStringLiteral("T:S");
    case 4:
        return QStringLiteral("T:M");
    default:
        return {};
    }
}

QString FullDialectDriver::InputIO() {
    return QStringLiteral("I:");
}

QString FullDialectDriver::OutputIO(int OutData) {
    return outputIOCommand(OutData);
}

QString FullDialectDriver::RemoteControl(int Func, OptInt PgNumber) {
    const int pgNumber = PgNumber.value_or(1);
    // The program number is tested only for Func 3; with another Func it is passed on unchecked.
    if (Func == 3 && !inRange(pgNumber, 1, 2))
        return {};
    return remoteControlCommand(Func, pgNumber);
}

QString FullDialectDriver::Fcommand(int Func, OptInt Load, OptInt PgNumber) {
    // Both optional arguments are required, even for Func 2, whose text does not contain PgNumber.
    if (!Load || !PgNumber || !fits16(*PgNumber))
        return {};
    if (Func == 1)
        return QStringLiteral("F:P") + plain(*PgNumber) +
               (*Load != 0 ? QStringLiteral("D") : QStringLiteral("U"));
    // Func 1 takes any nonzero Load as "D", but here Load must equal kTrue exactly; any other
    // value, zero or not, gives "F:MD".
    if (Func == 2)
        return *Load == kTrue ? QStringLiteral("F:MU") : QStringLiteral("F:MD");
    return {};
}

QString FullDialectDriver::MemorySwitch(int Number, int data) {
    if (!fits16(Number) || !fits16(data))
        return {};
    // The second "P" keeps the two numbers apart: switch 3 with data 12 gives "B:P3P12".
    return QStringLiteral("B:P") + plain(Number) + QStringLiteral("P") + plain(data);
}

} // namespace quenlo::stage
