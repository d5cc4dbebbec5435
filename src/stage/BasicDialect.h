// Basic-dialect drivers: the two-axis pulse controllers (RILO, TARN/VELL-C1, DWEL-H5). Moves
// are whole pulse counts, the drive command is "G" and there is no absolute move.
#pragma once

#include "stage/ColonDialect.h"

namespace quenlo::stage {

// The basic dialect as the RILO controllers speak it; VellC1 and DwelH5 override what they
// do differently.
class BasicDialectDriver : public ColonDialectDriver {
public:
    // Dir defaults to False here: "H:" + axis + direction, or "H:W" + the one direction twice.
    QString ReturnOrigin(int Axis, OptInt Dir = {}) override;
    // "G".
    QString Go() override;
    // There is no absolute move.
    QString MoveAbsolutely(int Axis, double Value1, OptReal Value2 = {}, OptReal Value3 = {},
                           OptReal Value4 = {}) override;
    // One axis only: axis 0 gives "".
    QString FreeHold(int Axis, int Mode) override;
    // Both axes are always set together, in the range Range selects: 1 for start and maximum
    // speeds 1-200, 2 for 50-12500; accelerations 0-1000.
    QString Speed(int Axis, OptInt Slow1 = {}, OptInt Fast1 = {}, OptInt Rate1 = {},
                  OptInt Slow2 = {}, OptInt Fast2 = {}, OptInt Rate2 = {}, OptInt Slow3 = {},
                  OptInt Fast3 = {}, OptInt Rate3 = {}, OptInt Slow4 = {}, OptInt Fast4 = {},
                  OptInt Rate4 = {}, OptInt Range = {}) override;
    QString InsideInformation(int Func, OptInt Axis = {}, OptInt MemNumber = {}) override;

protected:
    explicit BasicDialectDriver(int initialType);

    // "D:" + range + both speed groups, after the given bounds; "" when a value is outside.
    static QString rangeSpeed(int range, int speedLo, int speedHi, const std::array<int, 12> &v);
};

// RILO-G52 (1), RILO-G53 (2).
class RiloG5 final : public BasicDialectDriver {
public:
    RiloG5() : BasicDialectDriver(1) {}
};

// TARN/RILO-G62 (3): the same commands as RiloG5.
class RiloG6 final : public BasicDialectDriver {
public:
    RiloG6() : BasicDialectDriver(3) {}
};

// TARN/VELL-C1 (5) in its own protocol (VellType 5) or in the DWEL-J5 protocol (VellType 40).
class VellC1 final : public BasicDialectDriver {
public:
    VellC1() : BasicDialectDriver(5) {}
    // Dir defaults to True; axis 0 writes the direction once.
    QString ReturnOrigin(int Axis, OptInt Dir = {}) override;
    // "G:" in the own protocol (VellType exactly 5), "G" otherwise.
    QString Go() override;
    // No both-axes stop.
    QString StopStage(int Axis, OptInt GrpNum = {}) override;
    // Speeds 1-20000 and accelerations 0-1000 for both groups. Own protocol: per axis (first
    // group) or "D:W" with both groups. DWEL-J5 protocol: "D:" + Range (1 or 2) + both groups.
    QString Speed(int Axis, OptInt Slow1 = {}, OptInt Fast1 = {}, OptInt Rate1 = {},
                  OptInt Slow2 = {}, OptInt Fast2 = {}, OptInt Rate2 = {}, OptInt Slow3 = {},
                  OptInt Fast3 = {}, OptInt Rate3 = {}, OptInt Slow4 = {}, OptInt Fast4 = {},
                  OptInt Rate4 = {}, OptInt Range = {}) override;
};

// DWEL-H5 (4): origin without direction, no free/hold or ready query, single speed numbers.
class DwelH5 final : public BasicDialectDriver {
public:
    DwelH5() : BasicDialectDriver(4) {}
    QString ReturnOrigin(int Axis, OptInt Dir = {}) override;
    QString FreeHold(int Axis, int Mode) override;
    // "D:" + Range + "F" + Slow1 + "F" + Fast1, both speeds 1-125 for Range 1 or 2000-8000
    // for Range 2.
    QString Speed(int Axis, OptInt Slow1 = {}, OptInt Fast1 = {}, OptInt Rate1 = {},
                  OptInt Slow2 = {}, OptInt Fast2 = {}, OptInt Rate2 = {}, OptInt Slow3 = {},
                  OptInt Fast3 = {}, OptInt Rate3 = {}, OptInt Slow4 = {}, OptInt Fast4 = {},
                  OptInt Rate4 = {}, OptInt Range = {}) override;
    // "F:" + Pulse1 + "," + Pulse2, both 0-40.
    QString LostMotionRevision(int Pulse1, int Pulse2) override;
    QString Status2(OptText PValue = {}) override;
    QString InsideInformation(int Func, OptInt Axis = {}, OptInt MemNumber = {}) override;
};

} // namespace quenlo::stage
