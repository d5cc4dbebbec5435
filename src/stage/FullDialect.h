// Full-dialect drivers: the two- and four-axis controllers with the complete single-letter
// command set ("M:1+P100", "G:", "D:WS..F..R..", ...).
#pragma once

#include "stage/ColonDialect.h"

namespace quenlo::stage {

// The full dialect for a given axis count. Moves are prepared by "M:"/"A:" and started by
// "G:"; axis 0 addresses all axes ("W") with one amount, direction or speed group per axis.
class FullDialectDriver : public ColonDialectDriver {
public:
    QString FreeHold(int Axis, int Mode) override;
    // Every speed of the driver's axes is tested (start and maximum 1-500000, acceleration
    // 0-1000) before the axis, also when only one axis is addressed.
    QString Speed(int Axis, OptInt Slow1 = {}, OptInt Fast1 = {}, OptInt Rate1 = {},
                  OptInt Slow2 = {}, OptInt Fast2 = {}, OptInt Rate2 = {}, OptInt Slow3 = {},
                  OptInt Fast3 = {}, OptInt Rate3 = {}, OptInt Slow4 = {}, OptInt Fast4 = {},
                  OptInt Rate4 = {}, OptInt Range = {}) override;
    QString InsideInformation(int Func, OptInt Axis = {}, OptInt MemNumber = {}) override;
    QString ClearOrigin(int Axis, int Value1, OptInt Value2 = {}, OptInt Value3 = {},
                        OptInt Value4 = {}) override;
    QString MoveCircle(int EndX, int EndY, int CenX, int CenY) override;
    QString MoveLine(int EndX, int EndY) override;
    QString ResetAlarm(OptInt Axis = {}) override;
    // "W:1" for a time outside 1-2550.
    QString Wait(int wTime) override;
    QString DivisionCount(int Axis, int DivNum) override;
    QString OutputTrigger(int Func, OptInt Timer = {}, OptInt Axis = {},
                          OptInt Pulse = {}) override;
    QString InputIO() override;
    // "O:0" for data outside 0-15.
    QString OutputIO(int OutData) override;
    QString RemoteControl(int Func, OptInt PgNumber = {}) override;
    QString Fcommand(int Func, OptInt Load = {}, OptInt PgNumber = {}) override;
    QString MemorySwitch(int Number, int data) override;

protected:
    FullDialectDriver(int initialType, int maxAxis, bool realAmounts);
};

// VELL-D4 (24), VELL-D4X (9), TARN/VELL-D4MS (10), VELL-D4XMS (11).
class VellD4 final : public FullDialectDriver {
public:
    VellD4() : FullDialectDriver(24, 4, true) {}
};

// TARN-A4 (61): the same commands as VellD4.
class TarnA4 final : public FullDialectDriver {
public:
    TarnA4() : FullDialectDriver(61, 4, true) {}
};

// TARN/VELL-D2 (6), TARN/VELL-D2X (7): two axes, move amounts in whole pulses.
class VellD2 final : public FullDialectDriver {
public:
    VellD2() : FullDialectDriver(6, 2, false) {}
};

// TARN-A2 (60): two axes with real move amounts.
class TarnA2 final : public FullDialectDriver {
public:
    TarnA2() : FullDialectDriver(60, 2, true) {}
};

} // namespace quenlo::stage
