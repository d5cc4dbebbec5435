// KESH-dialect driver: the one-axis KESH-K1 controller, the full dialect's single-letter
// commands for one axis plus origin-mode, logical-offset and jog-speed settings.
#pragma once

#include "stage/ControllerDriver.h"

namespace quenlo::stage {

// KESH-K1 (15). Axis 1 is the axis, axis 0 ("W") the whole controller.
class KeshK1 final : public ControllerDriver {
public:
    KeshK1();

    QString ReturnOrigin(int Axis, OptInt Dir = {}) override;
    QString ReturnLogicalOrigin(int Axis, OptInt GrpNum = {}) override;
    QString Go() override;
    QString MoveRelativity(int Axis, double Value1, OptReal Value2 = {}, OptReal Value3 = {},
                           OptReal Value4 = {}) override;
    QString MoveAbsolutely(int Axis, double Value1, OptReal Value2 = {}, OptReal Value3 = {},
                           OptReal Value4 = {}) override;
    QString StopStageEmergency() override;
    QString StopStage(int Axis, OptInt GrpNum = {}) override;
    QString FreeHold(int Axis, int Mode) override;
    QString Jog(int Axis, int Dir1, OptInt Dir2 = {}, OptInt Dir3 = {},
                OptInt Dir4 = {}) override;
    // Start and maximum speed 50-50000, acceleration 0-1000; only the first group is used.
    QString Speed(int Axis, OptInt Slow1 = {}, OptInt Fast1 = {}, OptInt Rate1 = {},
                  OptInt Slow2 = {}, OptInt Fast2 = {}, OptInt Rate2 = {}, OptInt Slow3 = {},
                  OptInt Fast3 = {}, OptInt Rate3 = {}, OptInt Slow4 = {}, OptInt Fast4 = {},
                  OptInt Rate4 = {}, OptInt Range = {}) override;
    QString StatusQ(OptInt GrpNum = {}) override;
    QString Status2(OptText PValue = {}) override;
    QString Get_Coordinate_Value(const QString &Qstatus, int Axis) override;
    QString Get_Stage_Status(const QString &Qstatus, int ACKNumber) override;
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
