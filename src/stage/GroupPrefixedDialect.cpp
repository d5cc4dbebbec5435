// Group-prefixed-dialect drivers: UbexM4, UbexM2.
#include "stage/GroupPrefixedDialect.h"

#include "model/ReplyFields.h"

namespace quenlo::stage {

// Builds the command texts of the UBEX controllers, with an empty result standing for a refused
// request. The base class covers speed, status queries and system commands, and the two final
// classes add the axis commands, which differ in whether a group digit leads. A move is made in
// two steps: first the head with letter and axis, then the amounts after a colon, and a failure in
// either step drops the whole command. The constructor stores the type codes that lack certain
// commands, and these are compared with VellType at each call, so the type must be set before
// commands are requested.
GroupPrefixedDriver::GroupPrefixedDriver(int initialType, int noQueryType, int noSystem23Type)
    : ControllerDriver(initialType, 2), noQueryType_(noQueryType), noSystem23Type_(noSystem23Type) {
}

QString GroupPrefixedDriver::Speed(int SValue, OptInt, OptInt, OptInt, OptInt, OptInt, OptInt,
                                   OptInt, OptInt, OptInt, OptInt, OptInt, OptInt, OptInt) {
    // The other parameters only match the base signature and are not read.
    return inRange(SValue, 0, 31) ? QStringLiteral("D:") + plain(SValue) : QString();
}

QString GroupPrefixedDriver::Status2(OptText PValue) {
    const QString letter = PValue.value_or(QStringLiteral("N")).toUpper();
    if (VellType() == noQueryType_)
        return {};
    // The whole text must be one of the three letters after upper-casing: "d" gives "?:D", while
    // "DV" is refused.
    if (letter != u"D" && letter != u"V" && letter != u"N")
        return {};
    return QStringLiteral("?:") + letter;
}

QString GroupPrefixedDriver::SystemCtl(int PValue) {
    if (!inRange(PValue, 1, 5))
        return {};
    // The two restrictions fall on different models. For UbexM4, type 53 refuses 2 and 3 here but
    // answers Status2, and type 52 does the reverse; for UbexM2 the pair is 51 and 50.
    if ((PValue == 2 || PValue == 3) && VellType() == noSystem23Type_)
        return {};
    return QStringLiteral("X:") + plain(PValue);
}

std::optional<QString> GroupPrefixedDriver::amount(double value) {
    return realAmount(value, "");
}

QString GroupPrefixedDriver::amountPair(double Value1, double Value2) {
    const auto a1 = amount(Value1);
    const auto a2 = amount(Value2);
    // One refused amount refuses the pair, so a command for both axes is never sent with a single
    // amount.
    return a1 && a2 ? *a1 + QStringLiteral(",") + *a2 : QString();
}

namespace {

// Axis 0 and 3 both address the two axes together.
bool isBothAxes(int Axis) {
    return Axis == 0 || Axis == 3;
}

} // namespace

// --- UbexM4 ---------------------------------------------------------------------------

QString UbexM4::groupCommand(int Axis, double GrpNum, const char *letter) const {
    // GrpNum is a double because the move methods pass it in a real-valued position. The exact
    // comparison refuses 1.5 as well as NaN, and it makes the cast to int below lossless.
    if (GrpNum != 1.0 && GrpNum != 2.0)
        return {};
    const QString head = plain(static_cast<int>(GrpNum)) + QLatin1StringView(letter);
    // Axis 0 is rewritten to the digit 3: group 2, axis 0 and letter "H" give "2H3", and axis 1
    // gives "2H1".
    if (isBothAxes(Axis))
        return head + QStringLiteral("3");
    if (Axis == 1 || Axis == 2)
        return head + plain(Axis);
    return {};
}

QString UbexM4::ReturnOrigin(int Axis, OptInt GrpNum) {
    return groupCommand(Axis, GrpNum.value_or(1), "H");
}

QString UbexM4::ReturnLogicalOrigin(int Axis, OptInt GrpNum) {
    return groupCommand(Axis, GrpNum.value_or(1), "R");
}

QString UbexM4::ResetLogicalOrigin(int Axis, OptInt GrpNum) {
    return VellType() == 52 ? QString() : groupCommand(Axis, GrpNum.value_or(1), "N");
}

QString UbexM4::move(const char *letter, int Axis, double Value1, OptReal Value2,
                     OptReal GrpNum) const {
    const QString head = groupCommand(Axis, GrpNum.value_or(1), letter);
    // An empty head means a bad group or axis, and it must stop the move before amounts are
    // appended, or a text starting with the colon would result.
    if (head.isEmpty())
        return {};
    // With both axes addressed, a missing Value2 is sent as 0, not left out. With a single axis
    // Value1 is the amount for that axis, also for axis 2, and Value2 is ignored.
    const QString amounts = isBothAxes(Axis) ? amountPair(Value1, Value2.value_or(0))
                                             : amount(Value1).value_or(QString());
    return amounts.isEmpty() ? QString() : head + QStringLiteral(":") + amounts;
}

QString UbexM4::MoveRelativity(int Axis, double Value1, OptReal Value2, OptReal GrpNum, OptReal) {
    return move("M", Axis, Value1, Value2, GrpNum);
}

QString UbexM4::MoveAbsolutely(int Axis, double Value1, OptReal Value2, OptReal GrpNum, OptReal) {
    return move("A", Axis, Value1, Value2, GrpNum);
}

QString UbexM4::StopStage(int Axis, OptInt GrpNum) {
    return groupCommand(Axis, GrpNum.value_or(1), "L");
}

QString UbexM4::StatusQ(OptInt GrpNum) {
    // Unlike the axis commands, this query does not fall back to group 1.
    if (!GrpNum || !inRange(*GrpNum, 1, 2))
        return {};
    // The group digit leads, as in the other commands here: group 2 gives "2Q".
    return plain(*GrpNum) + QStringLiteral("Q");
}

QString UbexM4::Get_Coordinate_Value(const QString &Qstatus, int Axis) {
    return model::Get_UbexPos(Qstatus, 4, Axis);
}

QString UbexM4::Get_Stage_Status(const QString &Qstatus, int ACKNumber) {
    return model::Get_UbexChar(Qstatus, 4, ACKNumber);
}

// --- UbexM2 ---------------------------------------------------------------------------

QString UbexM2::axisCommand2(int Axis, const char *letter) const {
    // Single axes work on both types, so this test comes before the one on the type.
    if (Axis == 1 || Axis == 2)
        return QLatin1StringView(letter) + plain(Axis);
    // Only type 51 gets the digit 3, so axis 0 with "H" gives "H3" there. On type 50 the result is
    // empty, which also blocks moves of both axes, since move takes its head from here.
    if (isBothAxes(Axis) && VellType() == 51)
        return QLatin1StringView(letter) + QStringLiteral("3");
    return {};
}

QString UbexM2::ReturnOrigin(int Axis, OptInt) {
    return axisCommand2(Axis, "H");
}

QString UbexM2::ReturnLogicalOrigin(int Axis, OptInt) {
    return axisCommand2(Axis, "R");
}

QString UbexM2::ResetLogicalOrigin(int Axis, OptInt) {
    return VellType() == 50 ? QString() : axisCommand2(Axis, "N");
}

QString UbexM2::move(const char *letter, int Axis, double Value1, OptReal Value2) const {
    const QString head = axisCommand2(Axis, letter);
    if (head.isEmpty())
        return {};
    // The pair is reached only on type 51, because on type 50 the head for axis 0 or 3 was already
    // empty.
    const QString amounts = isBothAxes(Axis) ? amountPair(Value1, Value2.value_or(0))
                                             : amount(Value1).value_or(QString());
    return amounts.isEmpty() ? QString() : head + QStringLiteral(":") + amounts;
}

QString UbexM2::MoveRelativity(int Axis, double Value1, OptReal Value2, OptReal, OptReal) {
    return move("M", Axis, Value1, Value2);
}

QString UbexM2::MoveAbsolutely(int Axis, double Value1, OptReal Value2, OptReal, OptReal) {
    return move("A", Axis, Value1, Value2);
}

QString UbexM2::StopStage(int Axis, OptInt) {
    return axisCommand2(Axis, "L");
}

QString UbexM2::StatusQ(OptInt Axis) {
    // Axis 0 and 3 are refused here on both types, even where the motion commands accept them, so
    // the two axes need a query each.
    if (!Axis || !inRange(*Axis, 1, 2))
        return {};
    return QStringLiteral("Q") + plain(*Axis);
}

QString UbexM2::Get_Coordinate_Value(const QString &Qstatus, int) {
    // The axis was already chosen by the StatusQ query that produced this reply, so the caller
    // must keep track of which axis it asked for.
    return model::Get_UbexPos(Qstatus, 2, 1);
}

QString UbexM2::Get_Stage_Status(const QString &Qstatus, int ACKNumber) {
    return model::Get_UbexChar(Qstatus, 2, ACKNumber);
}

} // namespace quenlo::stage
