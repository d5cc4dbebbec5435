// The controller environment table: model, axes, per-axis settings, time-outs, the stepping
// plan and the run-time step state of up to 32 stage controllers.
#pragma once

#include <QString>
#include <array>

namespace quenlo::model {

// Accessors take the entry number Num (1-32) and, per axis, the axis number Axis (1-4).
// What a number out of range does depends on the field:
// - Enable, ControllerType, AxisNum, Test_Str, Check_Mode, Check_Str: the getter raises the
//   subscript error, the setter ignores a bad Num.
// - StopTimeOut, CmdTimeOut, Hosei, AnsMode, Trigger, IOsign, IOmode, ExeBit, Hokan: both raise.
// - Per-axis settings: the getter raises for a bad Num or Axis. The setter stores into all
//   four axes for Axis 0, into one axis for Axis 1-4 (a bad Num then raises) and does nothing
//   for any other Axis, whatever Num is.
// - Turn: as the per-axis settings, but Axis 1-4 accepts only the values 1-4 (others are
//   ignored) and every stored value rebuilds ExeTurn.
// - ExePoint, ExeCurrent, ExeTurn, ExeDir, ExeIniPos, ExeCPos: both raise for a bad Num or an
//   Axis outside 1-4; there is no Axis 0.
class EnvControllerClass {
public:
    static constexpr int kCount = 32;
    static constexpr int kAxes = 4;

    EnvControllerClass();

    // Frees all 32 entries with the defaults of type code 24.
    void Class_Initialize();

    bool Enable(int Num) const;
    void setEnable(int Num, bool value);
    short ControllerType(int Num) const;
    void setControllerType(int Num, short value);
    short AxisNum(int Num) const;
    void setAxisNum(int Num, short value);

    bool Connect(int Num, int Axis) const;
    void setConnect(int Num, int Axis, bool value);
    QString AxisName(int Num, int Axis) const;
    void setAxisName(int Num, int Axis, const QString &value);
    int MaxSpeed(int Num, int Axis) const;
    void setMaxSpeed(int Num, int Axis, int value);
    int MinSpeed(int Num, int Axis) const;
    void setMinSpeed(int Num, int Axis, int value);
    int RateSpeed(int Num, int Axis) const;
    void setRateSpeed(int Num, int Axis, int value);
    short Range(int Num, int Axis) const;
    void setRange(int Num, int Axis, short value);
    double PulseRate(int Num, int Axis) const;
    void setPulseRate(int Num, int Axis, double value);
    QString unit(int Num, int Axis) const;
    void setUnit(int Num, int Axis, const QString &value);
    double DefaultPulse(int Num, int Axis) const;
    void setDefaultPulse(int Num, int Axis, double value);
    QString Speed1(int Num, int Axis) const;
    void setSpeed1(int Num, int Axis, const QString &value);
    QString Speed2(int Num, int Axis) const;
    void setSpeed2(int Num, int Axis, const QString &value);
    QString Speed3(int Num, int Axis) const;
    void setSpeed3(int Num, int Axis, const QString &value);
    QString Speed4(int Num, int Axis) const;
    void setSpeed4(int Num, int Axis, const QString &value);
    short RevDiv(int Num, int Axis) const;
    void setRevDiv(int Num, int Axis, short value);
    float Resolution(int Num, int Axis) const;
    void setResolution(int Num, int Axis, float value);
    bool LsLev(int Num, int Axis) const;
    void setLsLev(int Num, int Axis, bool value);
    bool RevOrigin(int Num, int Axis) const;
    void setRevOrigin(int Num, int Axis, bool value);

    short StopTimeOut(int Num) const;
    void setStopTimeOut(int Num, short value);
    short CmdTimeOut(int Num) const;
    void setCmdTimeOut(int Num, short value);
    double Hosei(int Num) const;
    void setHosei(int Num, double value);
    bool AnsMode(int Num) const;
    void setAnsMode(int Num, bool value);

    QString Test_Str(int Num) const;
    void setTest_Str(int Num, const QString &value);
    short Check_Mode(int Num) const;
    void setCheck_Mode(int Num, short value);
    QString Check_Str(int Num) const;
    void setCheck_Str(int Num, const QString &value);

    double Pitch(int Num, int Axis) const;
    void setPitch(int Num, int Axis, double value);
    double Dist(int Num, int Axis) const;
    // Stores the absolute value.
    void setDist(int Num, int Axis, double value);
    short Turn(int Num, int Axis) const;
    void setTurn(int Num, int Axis, short value);
    bool SetPos(int Num, int Axis) const;
    void setSetPos(int Num, int Axis, bool value);
    bool Sync(int Num, int Axis) const;
    void setSync(int Num, int Axis, bool value);

    bool Trigger(int Num) const;
    void setTrigger(int Num, bool value);
    short IOsign(int Num) const;
    void setIOsign(int Num, short value);
    bool IOmode(int Num) const;
    void setIOmode(int Num, bool value);

    int ExePoint(int Num, int Axis) const;
    void setExePoint(int Num, int Axis, int value);
    int ExeCurrent(int Num, int Axis) const;
    void setExeCurrent(int Num, int Axis, int value);
    short ExeTurn(int Num, int Axis) const;
    void setExeTurn(int Num, int Axis, short value);
    bool ExeDir(int Num, int Axis) const;
    void setExeDir(int Num, int Axis, bool value);
    short ExeBit(int Num) const;
    void setExeBit(int Num, short value);
    double ExeIniPos(int Num, int Axis) const;
    void setExeIniPos(int Num, int Axis, double value);
    double ExeCPos(int Num, int Axis) const;
    void setExeCPos(int Num, int Axis, double value);

    bool Hokan(int Num) const;
    void setHokan(int Num, bool value);

    // Takes the first free entry (Enable True) and returns its number, or 0 when none is free.
    // The entry keeps the values of its last Set_Data.
    int Get_Num();
    // Resets entry Num to the defaults of controller type code Vell_Type and frees it;
    // Check_Mode stays. Raises for Num outside 1-32 before anything changes.
    void Set_Data(int Num, short Vell_Type);
    // The number of free entries.
    int Get_Count() const;

private:
    template <class T> using PerAxis = std::array<T, kAxes>;
    struct Record {
        bool Enable = false;
        short ControllerType = 0;
        short AxisNum = 0;
        PerAxis<bool> Connect{};
        PerAxis<QString> AxisName;
        PerAxis<int> MaxSpeed{};
        PerAxis<int> MinSpeed{};
        PerAxis<int> RateSpeed{};
        PerAxis<short> Range{};
        PerAxis<double> PulseRate{};
        PerAxis<QString> unit;
        PerAxis<double> DefaultPulse{};
        PerAxis<QString> Speed1;
        PerAxis<QString> Speed2;
        PerAxis<QString> Speed3;
        PerAxis<QString> Speed4;
        PerAxis<short> RevDiv{};
        PerAxis<float> Resolution{};
        PerAxis<bool> LsLev{};
        PerAxis<bool> RevOrigin{};
        double Hosei = 0;
        bool AnsMode = false;
        short StopTimeOut = 0;
        short CmdTimeOut = 0;
        QString Test_Str;
        short Check_Mode = 0;
        QString Check_Str;
        PerAxis<double> Pitch{};
        PerAxis<double> Dist{};
        PerAxis<short> Turn{};
        PerAxis<bool> SetPos{};
        PerAxis<bool> Sync{};
        bool Trigger = false;
        short IOsign = 0;
        bool IOmode = false;
        PerAxis<int> ExePoint{};
        PerAxis<int> ExeCurrent{};
        PerAxis<short> ExeTurn{};
        PerAxis<bool> ExeDir{};
        short ExeBit = 0;
        PerAxis<double> ExeIniPos{};
        PerAxis<double> ExeCPos{};
        bool Hokan = false;
    };

    template <class T> const T &getAxis(int Num, int Axis, PerAxis<T> Record::*field) const;
    template <class T> void setAxis(int Num, int Axis, PerAxis<T> Record::*field, const T &value);
    template <class T> T &runAxis(int Num, int Axis, PerAxis<T> Record::*field);

    // Rebuilds the ExeTurn order table of entry Num from its Turn values.
    void Set_ExeTurn(int Num);
    // The first order position 1..AxisNum whose ExeTurn is 0, or 0 when there is none.
    int Get_FreeExeTurn(int Num) const;

    std::array<Record, kCount> records_;
};

// The single controller table, created on first use (which gives every entry the defaults of
// type code 24 in the language JapaneseMode names at that moment).
EnvControllerClass &EnvController();

// Copies entry SrcNo of Src into entry DstNo of Dst, every field of the controller and of all
// four axes, the run-time step state included (a backup and its restore).
void CopyEnvController(EnvControllerClass &Dst, int DstNo, const EnvControllerClass &Src,
                       int SrcNo);

} // namespace quenlo::model
