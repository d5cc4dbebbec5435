// The controller environment table and the defaults of each controller type code.
#include "model/EnvControllerClass.h"

#include "model/ControllerTypes.h"
#include "model/EntryTable.h"
#include "model/TextTable.h"
#include "model/Units.h"

#include <cmath>

namespace quenlo::model {

namespace {

// Keeps the settings and run-time step state of each controller entry and fills entries with
// defaults chosen by type code. Set_Data finds the defaults through typeDefaultsOf and leaves the
// entry free, Get_Num claims a free one, and the generated accessors then read and change single
// fields. Turn holds the place wanted for each axis, from which Set_ExeTurn works out ExeTurn, the
// axes in the order they move. That step reads AxisNum, so AxisNum has to be stored before Turn.
// CopyEnvController carries a whole entry across through the same accessors.
QString defaultAxisName(short code, int axis) {
    const bool japanese = JapaneseMode();
    const QString axisWord = japanese ? QString() : TextTable(200);
    const QString axisSuffix = japanese ? QStringLiteral(u"\u8ef8") : QString();
    if (isGroupedType(code)) {
        // Axes 1 and 2 form group 1, axes 3 and 4 group 2, and numbering restarts in each group:
        // axis 3 becomes number 1 of "(Group2)".
        const int group = axis <= 2 ? 1 : 2;
        const int inGroup = axis <= 2 ? axis : axis - 2;
        return axisWord + QString::number(inGroup) + axisSuffix +
               QStringLiteral("(Group%1)").arg(group);
    }
    return axisWord + QString::number(axis) + axisSuffix;
}

// The text itself is stored in the entry, so a later change of language leaves units already
// filled in as they are.
QString defaultUnit(UnitText unit) {
    if (unit == UnitText::Mm)
        return QStringLiteral("mm");
    return JapaneseMode() ? QStringLiteral(u"\u30d1\u30eb\u30b9") : TextTable(194);
}

// Used by the setters that ignore a bad axis; the getters call CheckSubscript instead and raise.
bool validAxis(int Axis) {
    return Axis >= 1 && Axis <= EnvControllerClass::kAxes;
}

} // namespace

EnvControllerClass::EnvControllerClass() {
    Class_Initialize();
}

// Check_Mode survives this reset, because Set_Data does not write it. Axis names and units are
// built here too, in the language in force at the time of the call.
void EnvControllerClass::Class_Initialize() {
    for (int i = 1; i <= kCount; ++i)
        Set_Data(i, 24);
}

// The member pointer picks the per-axis array, so one body serves every such field. Axis 0 raises
// here, although the setters accept it as "all axes": there is no single value to return for it.
template <class T>
const T &EnvControllerClass::getAxis(int Num, int Axis, PerAxis<T> Record::*field) const {
    const Record &r = entryAt(records_, Num);
    CheckSubscript(Axis, 1, kAxes);
    return (r.*field)[Axis - 1];
}

// The axis is looked at first, so with an axis outside 0-4 the call does nothing and even a bad
// entry number goes unnoticed. With an accepted axis, a bad entry number raises.
template <class T>
void EnvControllerClass::setAxis(int Num, int Axis, PerAxis<T> Record::*field, const T &value) {
    if (Axis == 0)
        (entryAt(records_, Num).*field).fill(value);
    else if (validAxis(Axis))
        (entryAt(records_, Num).*field)[Axis - 1] = value;
}

// Gives a writable place in the table, with both numbers checked and no "all axes" meaning for 0.
// Set_ExeTurn uses it as well as the run-time setters.
template <class T> T &EnvControllerClass::runAxis(int Num, int Axis, PerAxis<T> Record::*field) {
    Record &r = entryAt(records_, Num);
    CheckSubscript(Axis, 1, kAxes);
    return (r.*field)[Axis - 1];
}

// Entry fields whose setters ignore an entry number out of range.
#define QUENLO_LENIENT_FIELD(Type, Name, Param)                                                    \
    Type EnvControllerClass::Name(int Num) const {                                                 \
        return entryAt(records_, Num).Name;                                                        \
    }                                                                                              \
    void EnvControllerClass::set##Name(int Num, Param value) {                                     \
        if (Record *r = findEntry(records_, Num))                                                  \
            r->Name = value;                                                                       \
    }

// Entry fields whose setters raise for an entry number out of range.
#define QUENLO_STRICT_FIELD(Type, Name)                                                            \
    Type EnvControllerClass::Name(int Num) const {                                                 \
        return entryAt(records_, Num).Name;                                                        \
    }                                                                                              \
    void EnvControllerClass::set##Name(int Num, Type value) {                                      \
        entryAt(records_, Num).Name = value;                                                       \
    }

// Per-axis settings: axis 0 sets all four axes, any other axis out of range does nothing.
#define QUENLO_AXIS_FIELD(Type, Name, Setter, Param)                                               \
    Type EnvControllerClass::Name(int Num, int Axis) const {                                       \
        return getAxis(Num, Axis, &Record::Name);                                                  \
    }                                                                                              \
    void EnvControllerClass::Setter(int Num, int Axis, Param value) {                              \
        setAxis<Type>(Num, Axis, &Record::Name, value);                                            \
    }

// Run-time step fields: axes 1-4 only, both ways.
#define QUENLO_RUN_FIELD(Type, Name)                                                               \
    Type EnvControllerClass::Name(int Num, int Axis) const {                                       \
        return getAxis(Num, Axis, &Record::Name);                                                  \
    }                                                                                              \
    void EnvControllerClass::set##Name(int Num, int Axis, Type value) {                            \
        runAxis(Num, Axis, &Record::Name) = value;                                                 \
    }

// These setters store and do nothing else: a new ControllerType loads no defaults, and a new
// AxisNum changes neither Connect nor ExeTurn. Dist and Turn are written out by hand further down
// because their setters do more than store.
QUENLO_LENIENT_FIELD(bool, Enable, bool)
QUENLO_LENIENT_FIELD(short, ControllerType, short)
QUENLO_LENIENT_FIELD(short, AxisNum, short)
QUENLO_LENIENT_FIELD(QString, Test_Str, const QString &)
QUENLO_LENIENT_FIELD(short, Check_Mode, short)
QUENLO_LENIENT_FIELD(QString, Check_Str, const QString &)

QUENLO_STRICT_FIELD(short, StopTimeOut)
QUENLO_STRICT_FIELD(short, CmdTimeOut)
QUENLO_STRICT_FIELD(double, Hosei)
QUENLO_STRICT_FIELD(bool, AnsMode)
QUENLO_STRICT_FIELD(bool, Trigger)
QUENLO_STRICT_FIELD(short, IOsign)
QUENLO_STRICT_FIELD(bool, IOmode)
QUENLO_STRICT_FIELD(short, ExeBit)
QUENLO_STRICT_FIELD(bool, Hokan)

QUENLO_AXIS_FIELD(bool, Connect, setConnect, bool)
QUENLO_AXIS_FIELD(QString, AxisName, setAxisName, const QString &)
QUENLO_AXIS_FIELD(int, MaxSpeed, setMaxSpeed, int)
QUENLO_AXIS_FIELD(int, MinSpeed, setMinSpeed, int)
QUENLO_AXIS_FIELD(int, RateSpeed, setRateSpeed, int)
QUENLO_AXIS_FIELD(short, Range, setRange, short)
QUENLO_AXIS_FIELD(double, PulseRate, setPulseRate, double)
QUENLO_AXIS_FIELD(QString, unit, setUnit, const QString &)
QUENLO_AXIS_FIELD(double, DefaultPulse, setDefaultPulse, double)
QUENLO_AXIS_FIELD(QString, Speed1, setSpeed1, const QString &)
QUENLO_AXIS_FIELD(QString, Speed2, setSpeed2, const QString &)
QUENLO_AXIS_FIELD(QString, Speed3, setSpeed3, const QString &)
QUENLO_AXIS_FIELD(QString, Speed4, setSpeed4, const QString &)
QUENLO_AXIS_FIELD(short, RevDiv, setRevDiv, short)
QUENLO_AXIS_FIELD(float, Resolution, setResolution, float)
QUENLO_AXIS_FIELD(bool, LsLev, setLsLev, bool)
QUENLO_AXIS_FIELD(bool, RevOrigin, setRevOrigin, bool)
QUENLO_AXIS_FIELD(double, Pitch, setPitch, double)
QUENLO_AXIS_FIELD(bool, SetPos, setSetPos, bool)
QUENLO_AXIS_FIELD(bool, Sync, setSync, bool)

QUENLO_RUN_FIELD(int, ExePoint)
QUENLO_RUN_FIELD(int, ExeCurrent)
QUENLO_RUN_FIELD(short, ExeTurn)
QUENLO_RUN_FIELD(bool, ExeDir)
QUENLO_RUN_FIELD(double, ExeIniPos)
QUENLO_RUN_FIELD(double, ExeCPos)

#undef QUENLO_LENIENT_FIELD
#undef QUENLO_STRICT_FIELD
#undef QUENLO_AXIS_FIELD
#undef QUENLO_RUN_FIELD

double EnvControllerClass::Dist(int Num, int Axis) const {
    return getAxis(Num, Axis, &Record::Dist);
}

// The sign is dropped, so -5 is stored as 5. ExePoint is not worked out again from the new
// distance; whoever changes Dist or Pitch has to store the matching ExePoint too.
void EnvControllerClass::setDist(int Num, int Axis, double value) {
    setAxis<double>(Num, Axis, &Record::Dist, std::fabs(value));
}

// The place wanted for this axis, which several axes may share; ExeTurn holds the order that
// results.
short EnvControllerClass::Turn(int Num, int Axis) const {
    return getAxis(Num, Axis, &Record::Turn);
}

// Takes the turn for one axis, or the same turn for all of them with axis 0. A change that is
// accepted rebuilds ExeTurn at once, so an order set by hand through setExeTurn is lost.
void EnvControllerClass::setTurn(int Num, int Axis, short value) {
    if (Axis == 0) {
        entryAt(records_, Num).Turn.fill(value);
    } else if (validAxis(Axis) && value >= 1 && value <= kAxes) {
        entryAt(records_, Num).Turn[Axis - 1] = value;
    } else {
        // Nothing was stored, so the present move order is left alone.
        return;
    }
    Set_ExeTurn(Num);
}

// Marks the entry as used but leaves its other fields as they stand. Calling Set_Data on it
// afterwards clears Enable and gives the entry back, so the caller must then set Enable again.
int EnvControllerClass::Get_Num() {
    return takeFreeEntry(records_);
}

// Serves both to prepare an entry for a type and to release one, since the entry always ends up
// free.
void EnvControllerClass::Set_Data(int Num, short Vell_Type) {
    // The entry number is checked before anything is written, so a bad one raises with the table
    // unchanged.
    Record &r = entryAt(records_, Num);
    const auto &t = typeDefaultsOf(Vell_Type);
    const EnvDefaults &d = *t.env;

    r.Enable = false;
    // The code is kept as given, even when it has no row and the defaults come from the row of
    // codes 6 and 7.
    r.ControllerType = Vell_Type;
    r.AxisNum = t.axisNum;
    r.StopTimeOut = 30;
    r.CmdTimeOut = 20;
    r.Test_Str.clear();
    r.Check_Str.clear();
    // Check_Mode stays as the operator left it.
    r.AnsMode = t.ansMode;
    r.Hosei = 100;
    r.Trigger = false;
    r.IOsign = 0;
    r.IOmode = false;
    r.ExeBit = 0;
    r.Hokan = false;

    for (int a = 1; a <= kAxes; ++a) {
        const int i = a - 1;
        // The speed set is ordered slowest first, so Speed1 is the slowest setting and Speed4 the
        // fastest.
        r.Speed1[i] = QString::fromLatin1(d.speeds->speed[0]);
        r.Speed2[i] = QString::fromLatin1(d.speeds->speed[1]);
        r.Speed3[i] = QString::fromLatin1(d.speeds->speed[2]);
        r.Speed4[i] = QString::fromLatin1(d.speeds->speed[3]);
        // Depends on the AxisNum stored above: with two axes, 1 and 2 are connected and 3 and 4
        // are not. The remaining settings are filled for all four axes regardless.
        r.Connect[i] = a <= r.AxisNum;
        // The name goes by the code given, not by the row used; a code without a row belongs to no
        // family and gets the ungrouped form.
        r.AxisName[i] = defaultAxisName(Vell_Type, a);
        r.MaxSpeed[i] = d.maxSpeed;
        r.MinSpeed[i] = d.minSpeed;
        r.RateSpeed[i] = d.rateSpeed;
        r.Range[i] = 2;
        r.PulseRate[i] = d.pulseRate;
        r.unit[i] = defaultUnit(d.unit);
        r.DefaultPulse[i] = d.defaultPulse;
        r.Pitch[i] = d.pitch;
        r.Dist[i] = d.dist;
        r.RevDiv[i] = 2;
        r.Resolution[i] = 80;
        r.LsLev[i] = true;
        r.RevOrigin[i] = true;
        // Each axis gets its own number as its turn. ExeTurn below is filled to match, which is
        // the order Set_ExeTurn would produce from these turns.
        r.Turn[i] = static_cast<short>(a);
        r.SetPos[i] = true;
        r.Sync[i] = false;
        // Reads the distance and pitch back from the entry, so both must already be stored for
        // this axis.
        r.ExePoint[i] = ExePointCount(r.Dist[i], r.Pitch[i]);
        r.ExeCurrent[i] = 1;
        r.ExeTurn[i] = static_cast<short>(a);
        r.ExeDir[i] = true;
        r.ExeIniPos[i] = 0;
        r.ExeCPos[i] = 0;
    }
}

// Counts the entries that are still free, not those in use: the number falls by one with every
// successful Get_Num.
int EnvControllerClass::Get_Count() const {
    return countFreeEntries(records_);
}

// Sorts the axes by Turn, with equal turns falling back to axis order. ExeTurn is indexed by
// position and holds an axis number. With three axes and turns 2, 1, 1, turn 1 places axes 2 and 3
// in positions 1 and 2, then turn 2 places axis 1 in position 3, giving 2, 3, 1.
void EnvControllerClass::Set_ExeTurn(int Num) {
    Record &r = entryAt(records_, Num);
    const int n = r.AxisNum;
    // Zero marks a position as free for Get_FreeExeTurn, so all must be cleared before the first
    // axis is placed. Positions above AxisNum keep what they held.
    for (int k = 1; k <= n; ++k)
        runAxis(Num, k, &Record::ExeTurn) = 0;
    // Only turns up to AxisNum are looked for. With two axes and turns 1 and 3, axis 2 is not
    // placed and position 2 stays 0.
    for (int k = 1; k <= n; ++k) {
        for (int a = 1; a <= n; ++a) {
            if (runAxis(Num, a, &Record::Turn) != k)
                continue;
            // Positions fill from 1 upwards, so the lowest free one is always the next in the
            // order.
            const int p = Get_FreeExeTurn(Num);
            if (p == 0)
                return;
            runAxis(Num, p, &Record::ExeTurn) = static_cast<short>(a);
        }
    }
}

// Zero can mean both "free" in a position and "none left" as the result because axes and positions
// are numbered from 1.
int EnvControllerClass::Get_FreeExeTurn(int Num) const {
    const Record &r = entryAt(records_, Num);
    for (int k = 1; k <= r.AxisNum; ++k) {
        if (getAxis(Num, k, &Record::ExeTurn) == 0)
            return k;
    }
    return 0;
}

// The table is built on the first call, which also fixes the language of its default names and
// units.
EnvControllerClass &EnvController() {
    static EnvControllerClass table;
    return table;
}

// Source and destination may be different tables, such as a working copy and the shared one. The
// first statement reads and writes through checks that raise, so a bad entry number on either side
// stops the copy before anything is stored.
void CopyEnvController(EnvControllerClass &Dst, int DstNo, const EnvControllerClass &Src,
                       int SrcNo) {
    Dst.setAnsMode(DstNo, Src.AnsMode(SrcNo));
    Dst.setAxisNum(DstNo, Src.AxisNum(SrcNo));
    Dst.setCheck_Mode(DstNo, Src.Check_Mode(SrcNo));
    Dst.setCheck_Str(DstNo, Src.Check_Str(SrcNo));
    Dst.setCmdTimeOut(DstNo, Src.CmdTimeOut(SrcNo));
    Dst.setControllerType(DstNo, Src.ControllerType(SrcNo));
    // The used or free state is copied as well, so the destination entry becomes taken exactly
    // when the source is.
    Dst.setEnable(DstNo, Src.Enable(SrcNo));
    Dst.setExeBit(DstNo, Src.ExeBit(SrcNo));
    Dst.setHosei(DstNo, Src.Hosei(SrcNo));
    Dst.setIOmode(DstNo, Src.IOmode(SrcNo));
    Dst.setIOsign(DstNo, Src.IOsign(SrcNo));
    Dst.setStopTimeOut(DstNo, Src.StopTimeOut(SrcNo));
    Dst.setTest_Str(DstNo, Src.Test_Str(SrcNo));
    Dst.setTrigger(DstNo, Src.Trigger(SrcNo));
    Dst.setHokan(DstNo, Src.Hokan(SrcNo));
    for (int a = 1; a <= EnvControllerClass::kAxes; ++a) {
        Dst.setAxisName(DstNo, a, Src.AxisName(SrcNo, a));
        Dst.setConnect(DstNo, a, Src.Connect(SrcNo, a));
        Dst.setDefaultPulse(DstNo, a, Src.DefaultPulse(SrcNo, a));
        Dst.setDist(DstNo, a, Src.Dist(SrcNo, a));
        Dst.setExeCPos(DstNo, a, Src.ExeCPos(SrcNo, a));
        Dst.setExeCurrent(DstNo, a, Src.ExeCurrent(SrcNo, a));
        Dst.setExeDir(DstNo, a, Src.ExeDir(SrcNo, a));
        Dst.setExeIniPos(DstNo, a, Src.ExeIniPos(SrcNo, a));
        // Copied as a value of its own, since storing Dist and Pitch does not recalculate it.
        Dst.setExePoint(DstNo, a, Src.ExePoint(SrcNo, a));
        Dst.setLsLev(DstNo, a, Src.LsLev(SrcNo, a));
        Dst.setMaxSpeed(DstNo, a, Src.MaxSpeed(SrcNo, a));
        Dst.setMinSpeed(DstNo, a, Src.MinSpeed(SrcNo, a));
        Dst.setPitch(DstNo, a, Src.Pitch(SrcNo, a));
        Dst.setPulseRate(DstNo, a, Src.PulseRate(SrcNo, a));
        Dst.setRange(DstNo, a, Src.Range(SrcNo, a));
        Dst.setRateSpeed(DstNo, a, Src.RateSpeed(SrcNo, a));
        Dst.setResolution(DstNo, a, Src.Resolution(SrcNo, a));
        Dst.setRevDiv(DstNo, a, Src.RevDiv(SrcNo, a));
        Dst.setRevOrigin(DstNo, a, Src.RevOrigin(SrcNo, a));
        Dst.setSetPos(DstNo, a, Src.SetPos(SrcNo, a));
        Dst.setSpeed1(DstNo, a, Src.Speed1(SrcNo, a));
        Dst.setSpeed2(DstNo, a, Src.Speed2(SrcNo, a));
        Dst.setSpeed3(DstNo, a, Src.Speed3(SrcNo, a));
        Dst.setSpeed4(DstNo, a, Src.Speed4(SrcNo, a));
        Dst.setSync(DstNo, a, Src.Sync(SrcNo, a));
        Dst.setTurn(DstNo, a, Src.Turn(SrcNo, a));
        Dst.setUnit(DstNo, a, Src.unit(SrcNo, a));
    }
    // Storing Turn rebuilds the move order from the turns, which need not be the order the
    // entry held (a run may be under way): the order is copied as it was, last.
    for (int a = 1; a <= EnvControllerClass::kAxes; ++a)
        Dst.setExeTurn(DstNo, a, Src.ExeTurn(SrcNo, a));
}

} // namespace quenlo::model
