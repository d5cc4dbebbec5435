// Piezo-dialect drivers: the one- and three-axis piezo controllers (QUOR-F, VELL-E), with
// voltage queries, tracking mode and drive step counts in place of speed groups.
#pragma once

#include "stage/ColonDialect.h"

namespace quenlo::stage {

// The piezo member set for a given axis count. Moves take real amounts; axis 0 ("W")
// addresses all axes with one amount or direction per axis.
class PiezoDriver : public ColonDialectDriver {
public:
    // 1 "?:V", 3 "?:D" + axis (without a range test; 0 gives "W"), 11 "?:N".
    QString InsideInformation(int Func, OptInt Axis = {}, OptInt MemNumber = {}) override;
    // Only Func 2: "F:MU" for True (-1) exactly, else "F:MD".
    QString Fcommand(int Func, OptInt Load = {}, OptInt PgNumber = {}) override;
    QString StatusU(OptInt Axis = {}) override;
    // Three axes: the Axis-th comma-separated field, "0" when the reply holds fewer than two
    // commas or Axis is outside 1-3. One axis: the reply unchanged.
    QString Get_Volt_Value(const QString &Ustatus, int Axis) override;
    QString Old_Volt() override;
    // (Axis), required.
    QString Volt(OptInt Axis = {}) override;
    QString TrackMode(int Mode) override;
    QString Hist() override;
    // Drive step counts: "D:" + axis + Slow1 + "S", or for axis 0 "D:W" followed by Slow1,
    // Fast1, Rate1 (as many as there are axes), each with "S". Several axes: Slow1-Fast3
    // must lie in 1-12000 and Rate1-Rate3 in 0-12000. One axis: only Slow1 is tested, and
    // Fast1 and Rate1 may be left out.
    QString Speed(int Axis, OptInt Slow1 = {}, OptInt Fast1 = {}, OptInt Rate1 = {},
                  OptInt Slow2 = {}, OptInt Fast2 = {}, OptInt Rate2 = {}, OptInt Slow3 = {},
                  OptInt Fast3 = {}, OptInt Rate3 = {}, OptInt Slow4 = {}, OptInt Fast4 = {},
                  OptInt Rate4 = {}, OptInt Range = {}) override;
    // QUOR models only (VELL-E3/E1 have none): only Load 0 selects "U"/"MU".
    QString ExFcommand(int Func, int Load, int PgNumber) override;
    // QUOR models only (always "" on VELL-E3/E1); PgNumber defaults to 1, no range test.
    QString RemoteControl(int Func, OptInt PgNumber = {}) override;

protected:
    PiezoDriver(int initialType, int maxAxis, bool quorCommands);

private:
    const bool quorCommands_;
};

// QUOR-F3 (33).
class QuorF3 final : public PiezoDriver {
public:
    QuorF3() : PiezoDriver(33, 3, true) {}
};

// VELL-E3 (12): no ExFcommand, no RemoteControl.
class VellE3 final : public PiezoDriver {
public:
    VellE3() : PiezoDriver(12, 3, false) {}
};

// QUOR-F1 (31), QUOR-F0 (34).
class QuorF1 final : public PiezoDriver {
public:
    QuorF1() : PiezoDriver(31, 1, true) {}
};

// VELL-E1 (13): no ExFcommand, no RemoteControl.
class VellE1 final : public PiezoDriver {
public:
    VellE1() : PiezoDriver(13, 1, false) {}
};

} // namespace quenlo::stage
