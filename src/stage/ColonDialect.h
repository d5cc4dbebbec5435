// What the colon dialects share: a command letter and a colon, then the axis digit or "W"
// for all axes ("M:1+P100", "L:W", "J:W+-"), and the standard status reply. The full, basic,
// KESH, piezo and TARN-B families build on it and override where they differ.
#pragma once

#include "stage/ControllerDriver.h"

namespace quenlo::stage {

class ColonDialectDriver : public ControllerDriver {
public:
    // "H:" + axis, or "H:W" for axis 0; Dir is not used.
    QString ReturnOrigin(int Axis, OptInt Dir = {}) override;
    // "R:" + axis, or "R:W".
    QString ReturnLogicalOrigin(int Axis, OptInt GrpNum = {}) override;
    // "G:".
    QString Go() override;
    // "M:" + axis + one amount (Value1), or "M:W" + one amount per axis of the driver.
    QString MoveRelativity(int Axis, double Value1, OptReal Value2 = {}, OptReal Value3 = {},
                           OptReal Value4 = {}) override;
    // As MoveRelativity with "A:".
    QString MoveAbsolutely(int Axis, double Value1, OptReal Value2 = {}, OptReal Value3 = {},
                           OptReal Value4 = {}) override;
    // "L:E".
    QString StopStageEmergency() override;
    // "L:" + axis, or "L:W".
    QString StopStage(int Axis, OptInt GrpNum = {}) override;
    // "J:" + axis + direction (Dir1), or "J:W" + one direction per axis of the driver; the
    // directions left out are True ("+").
    QString Jog(int Axis, int Dir1, OptInt Dir2 = {}, OptInt Dir3 = {}, OptInt Dir4 = {}) override;
    // "Q:".
    QString StatusQ(OptInt GrpNum = {}) override;
    // "!:".
    QString Status2(OptText PValue = {}) override;
    // Standard status reply with as many position fields as the driver has axes.
    QString Get_Coordinate_Value(const QString &Qstatus, int Axis) override;
    QString Get_Stage_Status(const QString &Qstatus, int ACKNumber) override;

protected:
    // realAmounts: move amounts are reals (else whole counts).
    ColonDialectDriver(int initialType, int maxAxis, bool realAmounts);

    // True when Axis is one axis (1 to Max_Axis) or, with allAxes, 0.
    bool validAxis(int Axis, bool allAxes = true) const;
    // head + the axis digit, or head + "W" for axis 0; "" for an axis out of range.
    QString axisCommand(const char *head, int Axis, bool allAxes = true) const;
    // head + axis part + one amount for a single axis (always the first) or, for axis 0, one
    // amount per axis of the driver.
    QString moveCommand(const char *head, int Axis, const std::array<double, 4> &values) const;
    // "C:" + axis part + 1 for a set Mode, 0 for False.
    QString freeHoldCommand(int Axis, int Mode, bool allAxes = true) const;
    // "D:" + axis part + "S..F..R.." for a single axis (first group) or, for axis 0, one
    // group per axis of the driver. No range test.
    QString speedGroups(int Axis, const std::array<int, 12> &values) const;
    // "O:" + data 0-15; any other value falls back to "O:0".
    static QString outputIOCommand(int OutData);
    // The program/remote-control commands of Func 1-11 ("P:P" + program for 3); "" for
    // any other Func.
    static QString remoteControlCommand(int Func, int PgNumber);

private:
    const bool realAmounts_;
};

} // namespace quenlo::stage
