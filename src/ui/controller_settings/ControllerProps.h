// The public values of the controller settings dialog: per-axis and controller-wide settings
// with the setter rules the caller relies on. Flags hold -1 (true) and 0 (false), as the
// dialog's caller hands them over; "exactly -1" matters where a page shows a flag.
#pragma once

#include <QString>

#include <array>

namespace quenlo::ui::ctl {

inline constexpr short kTrue = -1;
inline constexpr short kFalse = 0;
inline short vbBool(bool value) {
    return value ? kTrue : kFalse;
}

class ControllerProps {
public:
    static constexpr int kAxes = 4;

    // Per-axis getters and plain setters raise the subscript error for an axis outside 1-4.
    short Connect(int a) const { return axis(a).Connect; }
    void setConnect(int a, short v) { axis(a).Connect = v; }
    QString AxisName(int a) const { return axis(a).AxisName; }
    void setAxisName(int a, const QString &v) { axis(a).AxisName = v; }
    int MaxSpeed(int a) const { return axis(a).MaxSpeed; }
    void setMaxSpeed(int a, int v) { axis(a).MaxSpeed = v; }
    int MinSpeed(int a) const { return axis(a).MinSpeed; }
    void setMinSpeed(int a, int v) { axis(a).MinSpeed = v; }
    int RateSpeed(int a) const { return axis(a).RateSpeed; }
    void setRateSpeed(int a, int v) { axis(a).RateSpeed = v; }
    short Range(int a) const { return axis(a).Range; }
    void setRange(int a, short v) { axis(a).Range = v; }
    double PulseRate(int a) const { return axis(a).PulseRate; }
    void setPulseRate(int a, double v) { axis(a).PulseRate = v; }
    QString unit(int a) const { return axis(a).unit; }
    void setUnit(int a, const QString &v) { axis(a).unit = v; }
    // Speed strings 1-4 by number.
    QString Speed(int a, int n) const;
    void setSpeed(int a, int n, const QString &v);
    short RevDiv(int a) const { return axis(a).RevDiv; }
    void setRevDiv(int a, short v) { axis(a).RevDiv = v; }
    // Kept in single precision, as the controller table keeps it: the dialog carries it
    // through untouched, so a fractional resolution must survive the round trip.
    float Resolution(int a) const { return axis(a).Resolution; }
    void setResolution(int a, float v) { axis(a).Resolution = v; }
    short LsLev(int a) const { return axis(a).LsLev; }
    void setLsLev(int a, short v) { axis(a).LsLev = v; }
    short RevOrigin(int a) const { return axis(a).RevOrigin; }
    void setRevOrigin(int a, short v) { axis(a).RevOrigin = v; }

    // These setters ignore an axis below 1 or above 32 and raise for 5-32.
    double Pitch(int a) const { return axis(a).Pitch; }
    void setPitch(int a, double v);
    double Dist(int a) const { return axis(a).Dist; }
    void setDist(int a, double v); // stores the absolute value
    short Turn(int a) const { return axis(a).Turn; }
    void setTurn(int a, short v); // a value outside 1-4 is ignored
    short SetPos(int a) const { return axis(a).SetPos; }
    void setSetPos(int a, short v);
    short Sync(int a) const { return axis(a).Sync; }
    void setSync(int a, short v);

    short StopTimeOut = 0;
    short CmdTimeOut = 0;
    short VellType = 0;
    short AnsMode = 0;
    short Trigger = 0;
    short IOsign = 0;
    short IOmode = 0;
    double MSHosei = 0;
    short Interval_Enable = 0;
    short Interval = 0;
    short EnvNum = 0;
    short Hokan = 0;

private:
    struct Axis {
        short Connect = 0;
        QString AxisName;
        int MaxSpeed = 0;
        int MinSpeed = 0;
        int RateSpeed = 0;
        short Range = 0;
        double PulseRate = 0;
        QString unit;
        std::array<QString, 4> Speed;
        short RevDiv = 0;
        float Resolution = 0;
        short LsLev = 0;
        short RevOrigin = 0;
        double Pitch = 0;
        double Dist = 0;
        short Turn = 0;
        short SetPos = 0;
        short Sync = 0;
    };
    Axis &axis(int a);
    const Axis &axis(int a) const;
    // For the setters that ignore an index outside 1-32: false when the call is to be ignored.
    static bool acceptWide(int a);

    std::array<Axis, kAxes> axes_;
};

} // namespace quenlo::ui::ctl
