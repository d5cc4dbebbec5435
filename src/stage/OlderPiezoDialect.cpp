// Older piezo interface: VellE2, QuorF2.
#include "stage/OlderPiezoDialect.h"

namespace quenlo::stage {

// Adapts the piezo commands to the older member set by overriding the inherited methods. Two
// inherited names are silenced, and their texts stay reachable through SetTrack and Hysteresis.
QString OlderPiezoDriver::Fcommand(int Load, OptInt, OptInt) {
    return Load == kTrue ? QStringLiteral("F:MU") : QStringLiteral("F:MD");
}

QString OlderPiezoDriver::StatusU(OptInt Axis) {
    return Axis ? axisCommand("U:", *Axis) : QString();
}

QString OlderPiezoDriver::Get_Volt_Value(const QString &Ustatus, int Axis) {
    return inRange(Axis, 1, 2) ? Ustatus : QStringLiteral("0");
}

QString OlderPiezoDriver::TrackMode(int) {
    return {};
}

QString OlderPiezoDriver::Hist() {
    return {};
}

QString OlderPiezoDriver::SetTrack(int Mode) {
    // The qualified call is needed: a plain TrackMode(Mode) would reach the override above and
    // give an empty string.
    return PiezoDriver::TrackMode(Mode);
}

QString OlderPiezoDriver::Hysteresis() {
    return PiezoDriver::Hist();
}

} // namespace quenlo::stage
