// Group-prefixed-dialect drivers: the UBEX controllers, whose commands put the axis digit
// right after the letter (3 = both axes), whose moves start by themselves and whose speeds
// are a table index. What a model accepts depends on its type code (VellType).
#pragma once

#include "stage/ControllerDriver.h"

namespace quenlo::stage {

// What both UBEX classes share. There is no drive, jog, free/hold or emergency-stop command.
class GroupPrefixedDriver : public ControllerDriver {
public:
    // SValue (the first position): a speed-table index 0-31.
    QString Speed(int SValue, OptInt = {}, OptInt = {}, OptInt = {}, OptInt = {}, OptInt = {},
                  OptInt = {}, OptInt = {}, OptInt = {}, OptInt = {}, OptInt = {}, OptInt = {},
                  OptInt = {}, OptInt = {}) override;
    // "?:" + "D", "V" or "N" (either case, default "N"), except on the model without queries.
    QString Status2(OptText PValue = {}) override;
    // "X:" + 1-5; 2 and 3 are refused by one model.
    QString SystemCtl(int PValue) override;

protected:
    // The model codes that have no "?:" queries and no "X:2"/"X:3".
    GroupPrefixedDriver(int initialType, int noQueryType, int noSystem23Type);

    // sign + magnitude of one amount, no "P"; empty for an amount that is not finite.
    static std::optional<QString> amount(double value);
    // The both-axes amounts "sign|v1|,sign|v2|".
    static QString amountPair(double Value1, double Value2);

private:
    const int noQueryType_;
    const int noSystem23Type_;
};

// UBEX-M4P (52), UBEX-M4Q (53): two groups of two axes. Every axis command and the status
// query start with the group digit GrpNum (1 or 2, default 1); axis 0 or 3 addresses both
// axes of the group.
class UbexM4 final : public GroupPrefixedDriver {
public:
    UbexM4() : GroupPrefixedDriver(52, 52, 53) {}

    QString ReturnOrigin(int Axis, OptInt GrpNum = {}) override;
    QString ReturnLogicalOrigin(int Axis, OptInt GrpNum = {}) override;
    // Not on the M4P (52).
    QString ResetLogicalOrigin(int Axis, OptInt GrpNum = {}) override;
    // (Axis, Value1, Value2 = 0, GrpNum = 1).
    QString MoveRelativity(int Axis, double Value1, OptReal Value2 = {}, OptReal GrpNum = {},
                           OptReal = {}) override;
    QString MoveAbsolutely(int Axis, double Value1, OptReal Value2 = {}, OptReal GrpNum = {},
                           OptReal = {}) override;
    QString StopStage(int Axis, OptInt GrpNum = {}) override;
    // GrpNum required.
    QString StatusQ(OptInt GrpNum = {}) override;
    QString Get_Coordinate_Value(const QString &Qstatus, int Axis) override;
    QString Get_Stage_Status(const QString &Qstatus, int ACKNumber) override;

private:
    QString groupCommand(int Axis, double GrpNum, const char *letter) const;
    QString move(const char *letter, int Axis, double Value1, OptReal Value2, OptReal GrpNum) const;
};

// UBEX-M2P (50), UBEX-M2Q (51): two axes, no group digit. The both-axes forms exist only on
// the M2Q (51). GrpNum is accepted and not used.
class UbexM2 final : public GroupPrefixedDriver {
public:
    UbexM2() : GroupPrefixedDriver(50, 50, 51) {}

    QString ReturnOrigin(int Axis, OptInt GrpNum = {}) override;
    QString ReturnLogicalOrigin(int Axis, OptInt GrpNum = {}) override;
    // Not on the M2P (50).
    QString ResetLogicalOrigin(int Axis, OptInt GrpNum = {}) override;
    QString MoveRelativity(int Axis, double Value1, OptReal Value2 = {}, OptReal GrpNum = {},
                           OptReal = {}) override;
    QString MoveAbsolutely(int Axis, double Value1, OptReal Value2 = {}, OptReal GrpNum = {},
                           OptReal = {}) override;
    QString StopStage(int Axis, OptInt GrpNum = {}) override;
    // (Axis), required: "Q" + axis 1-2.
    QString StatusQ(OptInt Axis = {}) override;
    // The reply holds one position: always the first field, whatever Axis holds.
    QString Get_Coordinate_Value(const QString &Qstatus, int Axis) override;
    QString Get_Stage_Status(const QString &Qstatus, int ACKNumber) override;

private:
    QString axisCommand2(int Axis, const char *letter) const;
    QString move(const char *letter, int Axis, double Value1, OptReal Value2) const;
};

} // namespace quenlo::stage
