// Basic-dialect drivers: RiloG5, RiloG6, VellC1, DwelH5.
#include "stage/BasicDialect.h"

#include "model/ReplyFields.h"

namespace quenlo::stage {

using model::Get_SignFlag;

// Builds command text for two-axis controllers that move in whole pulse counts, answering an empty
// string when an argument is refused. The base class hands 2 axes and whole amounts to the colon
// layer, which supplies relative moves and jog, while the methods here replace commands whose text
// differs. Speed setting mostly runs in two steps: speedValues fills in omitted groups, then
// rangeSpeed checks and writes both axes. VellC1 reads the type code at each call, so setVellType
// switches its protocol at once.
BasicDialectDriver::BasicDialectDriver(int initialType)
    : ColonDialectDriver(initialType, 2, false) {}

// With Dir left out, axis 1 gives "H:1-" and axis 0 gives "H:W--".
QString BasicDialectDriver::ReturnOrigin(int Axis, OptInt Dir) {
    const QString dir = Get_SignFlag(Dir.value_or(kFalse));
    const QString head = axisCommand("H:", Axis);
    if (head.isEmpty())
        return {};
    // One direction serves both axes of the both-axes form.
    return Axis == 0 ? head + dir + dir : head + dir;
}

QString BasicDialectDriver::Go() {
    return QStringLiteral("G");
}

// Hides the "A:" command that the colon layer would otherwise build.
QString BasicDialectDriver::MoveAbsolutely(int, double, OptReal, OptReal, OptReal) {
    return {};
}

QString BasicDialectDriver::FreeHold(int Axis, int Mode) {
    return freeHoldCommand(Axis, Mode, false);
}

QString BasicDialectDriver::rangeSpeed(int range, int speedLo, int speedHi,
                                       const std::array<int, 12> &v) {
    // Indexes 0, 1, 3 and 4 are the start and maximum speeds of the two groups; 2 and 5 are their
    // accelerations.
    for (int i : {0, 1, 3, 4})
        if (!inRange(v[i], speedLo, speedHi))
            return {};
    if (!inRange(v[2], 0, 1000) || !inRange(v[5], 0, 1000))
        return {};
    QString text = QStringLiteral("D:") + plain(range);
    for (int g = 0; g < 2; ++g)
        text += QStringLiteral("S") + plain(v[3 * g]) + QStringLiteral("F") + plain(v[3 * g + 1]) +
                QStringLiteral("R") + plain(v[3 * g + 2]);
    return text;
}

QString BasicDialectDriver::Speed(int, OptInt Slow1, OptInt Fast1, OptInt Rate1, OptInt Slow2,
                                  OptInt Fast2, OptInt Rate2, OptInt, OptInt, OptInt, OptInt,
                                  OptInt, OptInt, OptInt Range) {
    const auto v = speedValues(Slow1, Fast1, Rate1, Slow2, Fast2, Rate2, {}, {}, {}, {}, {}, {});
    if (!v)
        return {};
    switch (Range.value_or(2)) {
    // Range 1 needs the second group given: its defaults of 1000 and 5000 exceed 200, so leaving
    // it out gives "".
    case 1:
        return rangeSpeed(1, 1, 200, *v);
    case 2:
        return rangeSpeed(2, 50, 12500, *v);
    default:
        return {};
    }
}

QString BasicDialectDriver::InsideInformation(int Func, OptInt, OptInt) {
    return Func == 1 ? QStringLiteral("?:V") : QString();
}

QString VellC1::ReturnOrigin(int Axis, OptInt Dir) {
    const QString head = axisCommand("H:", Axis);
    return head.isEmpty() ? QString() : head + Get_SignFlag(Dir.value_or(kTrue));
}

QString VellC1::Go() {
    return VellType() == 5 ? QStringLiteral("G:") : QStringLiteral("G");
}

QString VellC1::StopStage(int Axis, OptInt) {
    return axisCommand("L:", Axis, false);
}

QString VellC1::Speed(int Axis, OptInt Slow1, OptInt Fast1, OptInt Rate1, OptInt Slow2,
                      OptInt Fast2, OptInt Rate2, OptInt, OptInt, OptInt, OptInt, OptInt, OptInt,
                      OptInt Range) {
    const auto v = speedValues(Slow1, Fast1, Rate1, Slow2, Fast2, Rate2, {}, {}, {}, {}, {}, {});
    if (!v)
        return {};
    if (VellType() == 5) {
        // Both groups are tested even when a single axis writes just the first, so Slow2 = 0
        // refuses a command for axis 1 too.
        for (int i : {0, 1, 3, 4})
            if (!inRange((*v)[i], 1, 20000))
                return {};
        if (!inRange((*v)[2], 0, 1000) || !inRange((*v)[5], 0, 1000))
            return {};
        return speedGroups(Axis, *v);
    }
    // The DWEL-J5 protocol sets both axes at once, prefixed by the range.
    const int range = Range.value_or(2);
    // rangeSpeed writes its range digit untested, so other values must stop here.
    if (range != 1 && range != 2)
        return {};
    return rangeSpeed(range, 1, 20000, *v);
}

// The qualified call skips the basic-dialect version, so no direction follows the axis.
QString DwelH5::ReturnOrigin(int Axis, OptInt) {
    return ColonDialectDriver::ReturnOrigin(Axis);
}

QString DwelH5::FreeHold(int, int) {
    return {};
}

QString DwelH5::Speed(int, OptInt Slow1, OptInt Fast1, OptInt, OptInt, OptInt, OptInt, OptInt,
                      OptInt, OptInt, OptInt, OptInt, OptInt, OptInt Range) {
    if (!Slow1 || !Fast1)
        return {};
    // An omitted Range means 2, so a speed of 100 needs Range 1 stated; 2000 and 8000 alone give
    // "D:2F2000F8000".
    const int range = Range.value_or(2);
    const bool ok = (range == 1 && inRange(*Slow1, 1, 125) && inRange(*Fast1, 1, 125)) ||
                    (range == 2 && inRange(*Slow1, 2000, 8000) && inRange(*Fast1, 2000, 8000));
    if (!ok)
        return {};
    return QStringLiteral("D:") + plain(range) + QStringLiteral("F") + plain(*Slow1) +
           QStringLiteral("F") + plain(*Fast1);
}

QString DwelH5::LostMotionRevision(int Pulse1, int Pulse2) {
    if (!inRange(Pulse1, 0, 40) || !inRange(Pulse2, 0, 40))
        return {};
    return QStringLiteral("F:") + plain(Pulse1) + QStringLiteral(",") + plain(Pulse2);
}

// Suppresses the inherited "!:" query.
QString DwelH5::Status2(OptText) {
    return {};
}

QString DwelH5::InsideInformation(int, OptInt, OptInt) {
    return {};
}

} // namespace quenlo::stage
