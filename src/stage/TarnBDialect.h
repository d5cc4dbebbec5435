// TARN-B-dialect drivers: the full dialect's single-letter commands plus word commands
// ("JY:", "JG:", "ACC:", "RESET:", "SRQ:", "MODE:..."), single maximum speeds and the drive
// command "G".
#pragma once

#include "stage/ColonDialect.h"

namespace quenlo::stage {

// The TARN-B dialect for a given axis count. Axis 0 ("W") addresses all axes, except in the
// jog and acceleration commands, which have no all-axes form.
class TarnBDriver : public ColonDialectDriver {
public:
    QString LogicalOrigin(int Axis) override;
    // "G", without a colon.
    QString Go() override;
    QString FreeHold(int Axis, int Mode) override;
    // (Axis, Dir, SPD = 1): "JY:" + axis + " " + direction + speed index 1-4.
    QString Jog(int Axis, int Dir, OptInt SPD = {}, OptInt = {}, OptInt = {}) override;
    // (Axis, Fast1, Fast2 = 500000, Fast3 = 500000, Fast4 = 500000), each 1-4000000 (the
    // speeds of the driver's axes are tested also when one axis is addressed).
    QString Speed(int Axis, OptInt Fast1 = {}, OptInt Fast2 = {}, OptInt Fast3 = {},
                  OptInt Fast4 = {}, OptInt = {}, OptInt = {}, OptInt = {}, OptInt = {},
                  OptInt = {}, OptInt = {}, OptInt = {}, OptInt = {}, OptInt = {}) override;
    // The TARN-B status reply (32 or 56 characters).
    QString Get_Coordinate_Value(const QString &Qstatus, int Axis) override;
    QString Get_Stage_Status(const QString &Qstatus, int ACKNumber) override;
    QString InputIO() override;
    // "O:0" for data outside 0-15.
    QString OutputIO(int OutData) override;
    // No argument: "RESET:".
    QString ResetAlarm(OptInt = {}) override;
    // "JG:" + axis part + " +" + Value1 (0-1000) rounded to a whole number, halves to even.
    QString MovePSRelativity(int Axis, double Value1) override;
    // "ACC:" + axis + " " + Rate 0-1000.
    QString Accele(int Axis, int Rate) override;
    QString Get_Pos(int Axis) override;
    QString Get_SRQ() override;
    QString Set_Mode(int Mode) override;
    QString Get_Mode() override;
    // "F:" + axis part + Mode 0-2.
    QString Stage_Mode(int Axis, int Mode) override;

protected:
    TarnBDriver(int initialType, int maxAxis) : ColonDialectDriver(initialType, maxAxis, true) {}
};

// TARN-B4(0.01) (65), TARN-B4(0.05) (66), TARN-B4(0.1) (67).
class TarnB4 final : public TarnBDriver {
public:
    TarnB4() : TarnBDriver(65, 4) {}
};

// TARN-B2(0.01) (62), TARN-B2(0.05) (63), TARN-B2(0.1) (64).
class TarnB2 final : public TarnBDriver {
public:
    TarnB2() : TarnBDriver(62, 2) {}
};

} // namespace quenlo::stage
