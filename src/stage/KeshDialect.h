// KESH-dialect driver: the one-axis KESH-K1 controller, the full dialect's single-letter
// commands for one axis plus origin-mode, logical-offset and jog-speed settings.
#pragma once

#include "stage/ColonDialect.h"

namespace quenlo::stage {

// KESH-K1 (15). Axis 1 is the axis, axis 0 ("W") the whole controller; moves take one real
// amount and jogs one direction.
class KeshK1 final : public ColonDialectDriver {
public:
    KeshK1();

    QString FreeHold(int Axis, int Mode) override;
    // Start and maximum speed 50-50000, acceleration 0-1000; only the first group is used.
    QString Speed(int Axis, OptInt Slow1 = {}, OptInt Fast1 = {}, OptInt Rate1 = {},
                  OptInt Slow2 = {}, OptInt Fast2 = {}, OptInt Rate2 = {}, OptInt Slow3 = {},
                  OptInt Fast3 = {}, OptInt Rate3 = {}, OptInt Slow4 = {}, OptInt Fast4 = {},
                  OptInt Rate4 = {}, OptInt Range = {}) override;
    QString InsideInformation(int Func, OptInt Axis = {}, OptInt MemNumber = {}) override;
    QString InputIO() override;
    // "O:0" for data outside 0-15.
    QString OutputIO(int OutData) override;
    QString SetOriginMode(int Mode) override;
    // 0-16777215.
    QString SetLogicalOffset(int Count) override;
    // Index 0 or 1 with a factor 100-30000, index 2 with 0-1000.
    QString SetJOGSpeed(int Idx, int Factor) override;
    // Sensor 0-5.
    QString SensorStatus(int Name) override;
    QString GetOriginMode() override;
    QString GetLogicalOffset() override;
    // Index 0-2.
    QString GetJOGSpeed(int Idx) override;
};

} // namespace quenlo::stage
