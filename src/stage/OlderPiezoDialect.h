// Older piezo interface: the two-axis piezo controllers keep a smaller member set than the
// other piezo drivers, with SetTrack and Hysteresis in place of TrackMode and Hist.
#pragma once

#include "stage/PiezoDialect.h"

namespace quenlo::stage {

// The older member set on the piezo commands for two axes. It has no TrackMode or Hist
// (nor free/hold, trigger, I/O or the full dialect's settings commands): asked for them,
// it gives "" and nothing is sent.
class OlderPiezoDriver : public PiezoDriver {
public:
    // (Load) alone, in the first position: "F:MU" for True (-1) exactly, else "F:MD".
    QString Fcommand(int Load, OptInt = {}, OptInt = {}) override;
    // (Axis), required: "U:" + axis, or "U:W" for 0.
    QString StatusU(OptInt Axis = {}) override;
    // The reply itself is the value, for axis 1 or 2; "0" for any other axis.
    QString Get_Volt_Value(const QString &Ustatus, int Axis) override;
    QString TrackMode(int Mode) override;
    QString Hist() override;
    QString SetTrack(int Mode) override;
    QString Hysteresis() override;

protected:
    explicit OlderPiezoDriver(int initialType) : PiezoDriver(initialType, 2, true) {}
};

// VELL-E2 (14).
class VellE2 final : public OlderPiezoDriver {
public:
    VellE2() : OlderPiezoDriver(14) {}
};

// QUOR-F2 (32): the same texts as VellE2.
class QuorF2 final : public OlderPiezoDriver {
public:
    QuorF2() : OlderPiezoDriver(32) {}
};

} // namespace quenlo::stage
