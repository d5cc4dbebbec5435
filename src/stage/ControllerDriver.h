// The controller driver interface: every operation a stage controller family may build, as
// pure text in, text out. No driver performs I/O, shows a message or keeps state besides
// its type code.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace quenlo::stage {

// Flags are the program's Booleans: True is -1, False is 0. An operation treats any non-zero
// flag as set unless its comment says that it compares with True exactly.
inline constexpr int kTrue = -1;
inline constexpr int kFalse = 0;

// An argument the caller leaves out. Each class applies its own default to it: the defaults
// differ between families (a RILO origin direction defaults to False, most others to True).
using OptInt = std::optional<int>;
using OptReal = std::optional<double>;
using OptText = std::optional<QString>;

// One controller driver. Every operation returns the command text for the controller, a
// field cut out of a reply, or "" when the model has no such command or an argument is out
// of the range the operation accepts; an operation never raises for a bad argument. An
// operation that a family lacks returns "" here, so a caller sends nothing.
//
// Call the operations through this class. The argument positions are those of the full
// dialect; a family whose own argument list differs reads the positions by its own names,
// as the comments below say, and a required argument left out gives "". Integer arguments
// are range-tested as given: an out-of-range value never wraps into a valid one, and a
// 16-bit argument that has no range test of its own gives "" beyond 16 bits.
//
// Real move amounts are written as a sign character ("-" when negative, else "+", so -0.0
// gives "+0") and the magnitude in general form with at most 15 significant digits, always
// with "." as the separator; an amount that is not finite gives "". The families with whole
// move amounts (VellD2 and the basic dialect) take the nearest whole count (halves to even)
// and give "" beyond 32 bits.
class ControllerDriver {
public:
    virtual ~ControllerDriver() = default;
    ControllerDriver(const ControllerDriver &) = delete;
    ControllerDriver &operator=(const ControllerDriver &) = delete;

    // The controller type code (40 for a VellC1 in the DWEL-J5 protocol).
    int VellType() const { return vellType_; }
    // Raises the overflow error for a value outside 16 bits.
    void setVellType(long long vNewValue);
    // The number of axes the driver addresses (the axes of one group for UbexM4).
    int Max_Axis() const { return maxAxis_; }

    // --- Motion -------------------------------------------------------------------------
    // Mechanical origin return. Dir defaults to True, except RiloG5/RiloG6 (False).
    // Group-prefixed family: (Axis, GrpNum = 1).
    virtual QString ReturnOrigin(int Axis, OptInt Dir = {});
    // Return to the logical origin. Group-prefixed family: (Axis, GrpNum = 1).
    virtual QString ReturnLogicalOrigin(int Axis, OptInt GrpNum = {});
    // Drive command that starts a prepared move.
    virtual QString Go();
    // Relative move; Value2-Value4 default to 0. Group-prefixed family:
    // (Axis, Value1, Value2 = 0, GrpNum = 1): the fourth position is the group number.
    virtual QString MoveRelativity(int Axis, double Value1, OptReal Value2 = {},
                                   OptReal Value3 = {}, OptReal Value4 = {});
    // Absolute move, arguments as MoveRelativity.
    virtual QString MoveAbsolutely(int Axis, double Value1, OptReal Value2 = {},
                                   OptReal Value3 = {}, OptReal Value4 = {});
    virtual QString StopStageEmergency();
    // Deceleration stop. Group-prefixed family: (Axis, GrpNum = 1).
    virtual QString StopStage(int Axis, OptInt GrpNum = {});
    // Motor free/hold: a set Mode writes 1, False writes 0.
    virtual QString FreeHold(int Axis, int Mode);
    // Jog; Dir2-Dir4 default to True. TARN-B family: (Axis, Dir, SPD = 1): the third position
    // is a speed index 1-4, not a direction.
    virtual QString Jog(int Axis, int Dir1, OptInt Dir2 = {}, OptInt Dir3 = {}, OptInt Dir4 = {});
    // Speed setting. Slow1, Fast1 and Rate1 are required; groups 2-4 default to 1000, 5000,
    // 200 and Range to 2 (KeshK1: 200, not used). QuorF1 and VellE1: Fast1 and Rate1 optional
    // too. Group-prefixed family: (SValue): a table index 0-31 in the first position. TARN-B
    // family: (Axis, Fast1, Fast2 = 500000, Fast3 = 500000, Fast4 = 500000) in the first five.
    virtual QString Speed(int Axis, OptInt Slow1 = {}, OptInt Fast1 = {}, OptInt Rate1 = {},
                          OptInt Slow2 = {}, OptInt Fast2 = {}, OptInt Rate2 = {},
                          OptInt Slow3 = {}, OptInt Fast3 = {}, OptInt Rate3 = {},
                          OptInt Slow4 = {}, OptInt Fast4 = {}, OptInt Rate4 = {},
                          OptInt Range = {});

    // --- Status -------------------------------------------------------------------------
    // Status query. UbexM4: (GrpNum), required; UbexM2: (Axis), required.
    virtual QString StatusQ(OptInt GrpNum = {});
    // Ready query. Group-prefixed family: (PValue = "N").
    virtual QString Status2(OptText PValue = {});
    // Position field of Axis cut from a status reply; "0" for a reply too short.
    virtual QString Get_Coordinate_Value(const QString &Qstatus, int Axis);
    // Status character (or UBEX field) ACKNumber of a status reply; "0" for a reply too short.
    virtual QString Get_Stage_Status(const QString &Qstatus, int ACKNumber);
    // Internal-information query; Axis and MemNumber default to 1.
    virtual QString InsideInformation(int Func, OptInt Axis = {}, OptInt MemNumber = {});

    // --- Full-dialect extras ------------------------------------------------------------
    // Origin preset; Value2-Value4 default to 0.
    virtual QString ClearOrigin(int Axis, int Value1, OptInt Value2 = {}, OptInt Value3 = {},
                                OptInt Value4 = {});
    virtual QString MoveCircle(int EndX, int EndY, int CenX, int CenY);
    virtual QString MoveLine(int EndX, int EndY);
    // Alarm reset. Axis is required, except in the TARN-B family, which takes no argument.
    virtual QString ResetAlarm(OptInt Axis = {});
    virtual QString Wait(int wTime);
    virtual QString DivisionCount(int Axis, int DivNum);
    // Trigger output; Timer and Axis default to 1, Pulse to 100.
    virtual QString OutputTrigger(int Func, OptInt Timer = {}, OptInt Axis = {}, OptInt Pulse = {});
    virtual QString InputIO();
    virtual QString OutputIO(int OutData);
    // Program/remote control; PgNumber defaults to 1.
    virtual QString RemoteControl(int Func, OptInt PgNumber = {});
    // F-command; Load and PgNumber required. Older piezo interface (VellE2, QuorF2): (Load)
    // alone, in the first position.
    virtual QString Fcommand(int Func, OptInt Load = {}, OptInt PgNumber = {});
    virtual QString MemorySwitch(int Number, int data);
    virtual QString LostMotionRevision(int Pulse1, int Pulse2);

    // --- Piezo --------------------------------------------------------------------------
    // Voltage status query. Older piezo interface: (Axis), required.
    virtual QString StatusU(OptInt Axis = {});
    // Voltage query. Piezo families: (Axis), required.
    virtual QString Volt(OptInt Axis = {});
    virtual QString Old_Volt();
    // Voltage field of Axis cut from a voltage reply.
    virtual QString Get_Volt_Value(const QString &Ustatus, int Axis);
    // Tracking mode: "K:0" only for True (-1) exactly.
    virtual QString TrackMode(int Mode);
    virtual QString Hist();
    // As Fcommand, but only Load 0 selects "F:MU".
    virtual QString ExFcommand(int Func, int Load, int PgNumber);
    // Older piezo interface's names for TrackMode and Hist.
    virtual QString SetTrack(int Mode);
    virtual QString Hysteresis();

    // --- KESH ---------------------------------------------------------------------------
    // "S:O1" only for True (-1) exactly.
    virtual QString SetOriginMode(int Mode);
    virtual QString SetLogicalOffset(int Count);
    virtual QString SetJOGSpeed(int Idx, int Factor);
    virtual QString SensorStatus(int Name);
    virtual QString GetOriginMode();
    virtual QString GetLogicalOffset();
    virtual QString GetJOGSpeed(int Idx);

    // --- Group-prefixed -----------------------------------------------------------------
    // Reset the logical origin: (Axis, GrpNum = 1).
    virtual QString ResetLogicalOrigin(int Axis, OptInt GrpNum = {});
    virtual QString SystemCtl(int PValue);

    // --- TARN-B -------------------------------------------------------------------------
    virtual QString LogicalOrigin(int Axis);
    // Relative move in whole units 0-1000 (halves to even).
    virtual QString MovePSRelativity(int Axis, double Value1);
    virtual QString Accele(int Axis, int Rate);
    virtual QString Get_Pos(int Axis);
    virtual QString Get_SRQ();
    // "MODE:REMOTE" only for True (-1) exactly.
    virtual QString Set_Mode(int Mode);
    virtual QString Get_Mode();
    virtual QString Stage_Mode(int Axis, int Mode);

protected:
    ControllerDriver(int initialType, int maxAxis);

    static bool inRange(long long value, long long lo, long long hi) {
        return value >= lo && value <= hi;
    }
    static bool fits16(long long value) { return inRange(value, -32768, 32767); }
    // Decimal digits with "-" in front of a negative value.
    static QString plain(long long value);
    // Decimal digits of the magnitude.
    static QString magnitude(long long value);

    // Amount forms of the move commands: sign + letter + magnitude. Empty when the amount
    // cannot be written (not finite, or a whole count beyond 32 bits).
    static std::optional<QString> realAmount(double value, const char *letter = "P");
    static std::optional<QString> wholeAmount(double value, const char *letter = "P");

    // The move amounts with their omitted values as 0.
    static std::array<double, 4> amounts(double Value1, OptReal Value2, OptReal Value3,
                                         OptReal Value4);
    // The twelve speed values with omitted groups 2-4 as 1000, 5000, 200. Empty when one of
    // Slow1, Fast1, Rate1 is missing.
    static std::optional<std::array<int, 12>> speedValues(OptInt Slow1, OptInt Fast1, OptInt Rate1,
                                                          OptInt Slow2, OptInt Fast2, OptInt Rate2,
                                                          OptInt Slow3, OptInt Fast3, OptInt Rate3,
                                                          OptInt Slow4, OptInt Fast4, OptInt Rate4);

private:
    short vellType_;
    const int maxAxis_;
};

} // namespace quenlo::stage
