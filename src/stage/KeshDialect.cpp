// KESH-dialect driver: KeshK1.
#include "stage/KeshDialect.h"

namespace quenlo::stage {

// Builds each command as a string for a controller with one axis and returns it; nothing is sent
// from here. Where a method tests its numbers itself, a value out of range gives an empty string
// instead of a command. The methods share no state, so they can be called in any order.
KeshK1::KeshK1() : ColonDialectDriver(15, 1, true) {}

QString KeshK1::FreeHold(int Axis, int Mode) {
    return freeHoldCommand(Axis, Mode);
}

QString KeshK1::Speed(int Axis, OptInt Slow1, OptInt Fast1, OptInt Rate1, OptInt, OptInt, OptInt,
                      OptInt, OptInt, OptInt, OptInt, OptInt, OptInt, OptInt) {
    // Values passed for the later groups are dropped here without a test, so they can neither
    // change the text nor cause a refusal.
    const auto v = speedValues(Slow1, Fast1, Rate1, {}, {}, {}, {}, {}, {}, {}, {}, {});
    // The test of v comes first because the dereferences after it need a value. A start speed of
    // 49 is refused, 50 passes.
    if (!v || !inRange((*v)[0], 50, 50000) || !inRange((*v)[1], 50, 50000) ||
        !inRange((*v)[2], 0, 1000))
        return {};
    return speedGroups(Axis, *v);
}

QString KeshK1::InsideInformation(int Func, OptInt, OptInt) {
    return Func == 1 ? QStringLiteral("?:V") : QString();
}

QString KeshK1::InputIO() {
    return QStringLiteral("I:");
}

QString KeshK1::OutputIO(int OutData) {
    return outputIOCommand(OutData);
}

QString KeshK1::SetOriginMode(int Mode) {
    // Only kTrue itself selects "S:O1"; a Mode of 1 gives "S:O0".
    return Mode == kTrue ? QStringLiteral("S:O1") : QStringLiteral("S:O0");
}

QString KeshK1::SetLogicalOffset(int Count) {
    return inRange(Count, 0, 16777215) ? QStringLiteral("S:N") + plain(Count) : QString();
}

QString KeshK1::SetJOGSpeed(int Idx, int Factor) {
    const bool ok = ((Idx == 0 || Idx == 1) && inRange(Factor, 100, 30000)) ||
                    (Idx == 2 && inRange(Factor, 0, 1000));
    // Index and factor are joined without a separator, so index 1 with factor 500 gives "S:J1500".
    return ok ? QStringLiteral("S:J") + plain(Idx) + plain(Factor) : QString();
}

QString KeshK1::SensorStatus(int Name) {
    return inRange(Name, 0, 5) ? QStringLiteral("?:L") + plain(Name) : QString();
}

QString KeshK1::GetOriginMode() {
    return QStringLiteral("V:O");
}

QString KeshK1::GetLogicalOffset() {
    return QStringLiteral("V:N");
}

QString KeshK1::GetJOGSpeed(int Idx) {
    return inRange(Idx, 0, 2) ? QStringLiteral("V:J") + plain(Idx) : QString();
}

} // namespace quenlo::stage
