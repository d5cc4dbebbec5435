// The field rows of the stored files.
#include "files/SetupFields.h"

#include "comm/RS232CSettings.h"
#include "files/ValueText.h"
#include "model/RuntimeError.h"
#include "platform/serial/CommControl.h"

namespace quenlo::files {

using namespace quenlo::model;
using comm::GPIBClass;
using comm::RS232CClass;
using comm::USBClass;

namespace {

// Stands in for both FMT and PARSE in rows whose value is already text, so the row macros need no
// separate text form. It neither trims nor refuses anything: leading and trailing spaces and an
// empty value pass through, unlike the number and Boolean parsers, which trim first and raise an
// error on blank text.
QString SameText(const QString &s) {
    return s;
}

// Rows of a table whose getters take (Num) or (Num, Axis).
#define QUENLO_ENTRY(T, NAME, FMT, PARSE)                                                          \
    Field<T> {                                                                                     \
#NAME, Per::Entry,                                                                         \
            [](const T &t, int n,                                                                  \
               int) { return FMT(t.NAME(n)); }, [](T & t, int n, int,                              \
                                                   const QString &v) { t.set##NAME(n, PARSE(v)); } \
    }
// NAME serves three times: as the row's name in the file, as the getter and, with "set" in front,
// as the setter. MaxSpeed gives the name "MaxSpeed" with calls to MaxSpeed(n, a) and
// setMaxSpeed(n, a, value), so renaming an accessor also changes the name that FindField matches.
// PARSE runs before the setter is entered, so a bad value raises its error with the table
// unchanged. The lambdas capture nothing, which lets them convert to the plain function pointers
// of Field.
#define QUENLO_AXIS(T, NAME, FMT, PARSE)                                                           \
    Field<T> {                                                                                     \
#NAME, Per::Axis,                                                                          \
            [](const T &t, int n,                                                                  \
               int a) { return FMT(t.NAME(n, a)); }, [](T & t, int n, int a,                       \
                                                        const QString                              \
                                                            &v) { t.set##NAME(n, a, PARSE(v)); }   \
    }
// The calls are the same as in QUENLO_AXIS; what differs is the Per tag, which tells whoever walks
// the rows to count the axis over 0-2 instead of 1-4. A row under the wrong macro still compiles,
// but its accessors would then get the other range of axis numbers.
#define QUENLO_SCREEN(T, NAME, FMT, PARSE)                                                         \
    Field<T> {                                                                                     \
#NAME, Per::ScreenAxis,                                                                    \
            [](const T &t, int n,                                                                  \
               int a) { return FMT(t.NAME(n, a)); }, [](T & t, int n, int a,                       \
                                                        const QString                              \
                                                            &v) { t.set##NAME(n, a, PARSE(v)); }   \
    }
// Rows of an interface object.
#define QUENLO_IF(T, NAME, FMT, PARSE)                                                             \
    IfField<T> {                                                                                   \
#NAME,                                                                                     \
            [](const T &o) { return FMT(o.NAME()); },                                              \
                                                   [](T & o,                                       \
                                                      const QString &v) { o.set##NAME(PARSE(v)); } \
    }

using DL = DevListClass;
// The row order is the order in the file, so a new row belongs where its field is stored.
// Dev_State has a null setter: a reader has to test set before calling it. Dev_Env is parsed by
// ReadEnvRef, so a reference such as 33 is refused while the file is being read; the other numbers
// here are held to the 16-bit range and nothing narrower.
const Field<DL> kDeviceList[] = {
    QUENLO_ENTRY(DL, Enable, BoolText, ReadBool),
    QUENLO_ENTRY(DL, Dev_kind, IntText, ReadInt16),
    QUENLO_ENTRY(DL, Dev_Vell, IntText, ReadInt16),
    QUENLO_ENTRY(DL, Dev_Name, SameText, SameText),
    QUENLO_ENTRY(DL, Dev_IF, IntText, ReadInt16),
    QUENLO_ENTRY(DL, Dev_No, IntText, ReadInt16),
    {"Dev_State", Per::Entry, [](const DL &t, int n, int) { return IntText(t.Dev_State(n)); },
     nullptr},
    QUENLO_ENTRY(DL, Dev_Env, IntText, ReadEnvRef),
};

using EC = EnvControllerClass;
// Entry and axis rows are mixed (Hosei follows the axis row RevOrigin, and Pitch follows the entry
// row Check_Str), so the Per tag has to be looked at row by row. Unit is spelled out because its
// getter is unit, in lower case, while the file name is "Unit". The parser sets the range a field
// accepts: a MaxSpeed of 100000 fits ReadInt32 but would raise an overflow through ReadInt16.
// Resolution is a float and uses the single-precision pair.
const Field<EC> kController[] = {
    QUENLO_ENTRY(EC, Enable, BoolText, ReadBool),
    QUENLO_ENTRY(EC, ControllerType, IntText, ReadInt16),
    QUENLO_ENTRY(EC, AxisNum, IntText, ReadInt16),
    QUENLO_AXIS(EC, Connect, BoolText, ReadBool),
    QUENLO_AXIS(EC, AxisName, SameText, SameText),
    QUENLO_AXIS(EC, MaxSpeed, IntText, ReadInt32),
    QUENLO_AXIS(EC, MinSpeed, IntText, ReadInt32),
    QUENLO_AXIS(EC, RateSpeed, IntText, ReadInt32),
    QUENLO_AXIS(EC, Range, IntText, ReadInt16),
    QUENLO_AXIS(EC, PulseRate, RealText, ReadReal),
    {"Unit", Per::Axis, [](const EC &t, int n, int a) { return t.unit(n, a); },
     [](EC &t, int n, int a, const QString &v) { t.setUnit(n, a, v); }},
    QUENLO_AXIS(EC, DefaultPulse, RealText, ReadReal),
    QUENLO_AXIS(EC, Speed1, SameText, SameText),
    QUENLO_AXIS(EC, Speed2, SameText, SameText),
    QUENLO_AXIS(EC, Speed3, SameText, SameText),
    QUENLO_AXIS(EC, Speed4, SameText, SameText),
    QUENLO_AXIS(EC, RevDiv, IntText, ReadInt16),
    QUENLO_AXIS(EC, Resolution, SingleText, ReadSingle),
    QUENLO_AXIS(EC, LsLev, BoolText, ReadBool),
    QUENLO_AXIS(EC, RevOrigin, BoolText, ReadBool),
    QUENLO_ENTRY(EC, Hosei, RealText, ReadReal),
    QUENLO_ENTRY(EC, AnsMode, BoolText, ReadBool),
    QUENLO_ENTRY(EC, StopTimeOut, IntText, ReadInt16),
    QUENLO_ENTRY(EC, CmdTimeOut, IntText, ReadInt16),
    QUENLO_ENTRY(EC, Test_Str, SameText, SameText),
    QUENLO_ENTRY(EC, Check_Mode, IntText, ReadInt16),
    QUENLO_ENTRY(EC, Check_Str, SameText, SameText),
    QUENLO_AXIS(EC, Pitch, RealText, ReadReal),
    QUENLO_AXIS(EC, Dist, RealText, ReadReal),
    QUENLO_AXIS(EC, Turn, IntText, ReadInt16),
    QUENLO_AXIS(EC, SetPos, BoolText, ReadBool),
    QUENLO_AXIS(EC, Sync, BoolText, ReadBool),
    QUENLO_ENTRY(EC, Trigger, BoolText, ReadBool),
    QUENLO_ENTRY(EC, IOsign, IntText, ReadInt16),
    QUENLO_ENTRY(EC, IOmode, BoolText, ReadBool),
    QUENLO_AXIS(EC, ExePoint, IntText, ReadInt32),
    QUENLO_AXIS(EC, ExeCurrent, IntText, ReadInt32),
    QUENLO_AXIS(EC, ExeTurn, IntText, ReadInt16),
    QUENLO_AXIS(EC, ExeDir, BoolText, ReadBool),
    QUENLO_ENTRY(EC, ExeBit, IntText, ReadInt16),
    QUENLO_AXIS(EC, ExeIniPos, RealText, ReadReal),
    QUENLO_AXIS(EC, ExeCPos, RealText, ReadReal),
    QUENLO_ENTRY(EC, Hokan, BoolText, ReadBool),
};

using GA = GraphicAxisCtlClass;
// Axis, Area and Dir hold one value per screen axis; the other rows hold one per entry. The three
// colours need the 32-bit parser: a value such as 16777215 is far above 32767 and would overflow
// in ReadInt16.
const Field<GA> kGraphic[] = {
    QUENLO_ENTRY(GA, Enable, BoolText, ReadBool),
    QUENLO_ENTRY(GA, AxisCtlType, BoolText, ReadBool),
    QUENLO_SCREEN(GA, Axis, IntText, ReadInt16),
    QUENLO_SCREEN(GA, Area, RealText, ReadReal),
    QUENLO_ENTRY(GA, Grid, BoolText, ReadBool),
    QUENLO_SCREEN(GA, Dir, BoolText, ReadBool),
    QUENLO_ENTRY(GA, GridInterval, RealText, ReadReal),
    QUENLO_ENTRY(GA, Snap, BoolText, ReadBool),
    QUENLO_ENTRY(GA, MemoryNum, IntText, ReadInt16),
    QUENLO_ENTRY(GA, GridColor, IntText, ReadInt32),
    QUENLO_ENTRY(GA, GridJikuColor, IntText, ReadInt32),
    QUENLO_ENTRY(GA, AreaBackColor, IntText, ReadInt32),
};

using EK = EnvKeisokuClass;
// There are no axis rows here, so the axis argument handed to get and set is ignored. The command
// and check strings go through SameText, which keeps spaces at either end as part of the string.
const Field<EK> kKeisoku[] = {
    QUENLO_ENTRY(EK, Enable, BoolText, ReadBool),
    QUENLO_ENTRY(EK, Wrt_Str, SameText, SameText),
    QUENLO_ENTRY(EK, Red_Str, SameText, SameText),
    QUENLO_ENTRY(EK, Data_Div, IntText, ReadInt16),
    QUENLO_ENTRY(EK, Edit_Enable, BoolText, ReadBool),
    QUENLO_ENTRY(EK, Edit_Start, IntText, ReadInt16),
    QUENLO_ENTRY(EK, Edit_Length, IntText, ReadInt16),
    QUENLO_ENTRY(EK, Retry_Num, IntText, ReadInt16),
    QUENLO_ENTRY(EK, Retry_Interval, IntText, ReadInt16),
    QUENLO_ENTRY(EK, Dummy_Num, IntText, ReadInt16),
    QUENLO_ENTRY(EK, Test_Str, SameText, SameText),
    QUENLO_ENTRY(EK, Check_Mode, IntText, ReadInt16),
    QUENLO_ENTRY(EK, Check_Str, SameText, SameText),
    QUENLO_ENTRY(EK, Sep_Str, SameText, SameText),
    QUENLO_ENTRY(EK, Read_Wait, IntText, ReadInt16),
};

using ES = EnvSeigyoClass;
// Several names, such as Enable, Wrt_Str and Check_Mode, also occur in the table above with
// accessors of another class. A name therefore identifies a row only together with its table.
const Field<ES> kSeigyo[] = {
    QUENLO_ENTRY(ES, Enable, BoolText, ReadBool),
    QUENLO_ENTRY(ES, Wrt_Str, SameText, SameText),
    QUENLO_ENTRY(ES, Red_Str, SameText, SameText),
    QUENLO_ENTRY(ES, Wait_Time, IntText, ReadInt16),
    QUENLO_ENTRY(ES, Test_Str, SameText, SameText),
    QUENLO_ENTRY(ES, Check_Mode, IntText, ReadInt16),
    QUENLO_ENTRY(ES, Check_Str, SameText, SameText),
};

// An unknown word leaves the delimiter as it was.
template <class Obj> void setDelimiterWord(Obj &o, const QString &word) {
    QString delimiter;
    // The empty word counts as known and clears the delimiter. "CR" stores a carriage return,
    // while a word such as "TAB" changes nothing and raises no error, so the reader carries on.
    if (ReadDelimiter(word, delimiter))
        o.setDelimiter(delimiter);
}

// Delimiter is stored as a word because ReadLines ends a line at a CR or LF, and the raw
// characters would break the keyed line in two. Interface has a null setter and must be skipped
// when reading. Settings is taken as plain text here; whether a serial control accepts the values
// is tried separately in CheckSerialControl.
const IfField<RS232CClass> kRS232C[] = {
    {"Interface", [](const RS232CClass &o) { return IntText(o.Interface()); }, nullptr},
    QUENLO_IF(RS232CClass, ComPort, IntText, ReadInt16),
    QUENLO_IF(RS232CClass, DTREnable, BoolText, ReadBool),
    QUENLO_IF(RS232CClass, EOFEnable, BoolText, ReadBool),
    QUENLO_IF(RS232CClass, Handshaking, IntText, ReadInt32),
    QUENLO_IF(RS232CClass, InBufferSize, IntText, ReadInt16),
    QUENLO_IF(RS232CClass, InputLen, IntText, ReadInt16),
    QUENLO_IF(RS232CClass, InputMode, IntText, ReadInt32),
    QUENLO_IF(RS232CClass, NullDiscard, BoolText, ReadBool),
    QUENLO_IF(RS232CClass, OutBufferSize, IntText, ReadInt16),
    QUENLO_IF(RS232CClass, ParityReplace, SameText, SameText),
    QUENLO_IF(RS232CClass, RThreshold, IntText, ReadInt16),
    QUENLO_IF(RS232CClass, RTSEnable, BoolText, ReadBool),
    QUENLO_IF(RS232CClass, Settings, SameText, SameText),
    QUENLO_IF(RS232CClass, SThreshold, IntText, ReadInt16),
    {"Delimiter", [](const RS232CClass &o) { return DelimiterText(o.Delimiter()); },
     setDelimiterWord<RS232CClass>},
    QUENLO_IF(RS232CClass, TimeOut, IntText, ReadInt16),
};

// Index is written by hand because its accessors are index and setindex. EOI is a number in the
// object but True or False in the file: a value of 2 is written as True and reads back as true,
// not as 2. Delimiter uses the same words as the serial rows.
const IfField<GPIBClass> kGPIB[] = {
    {"Interface", [](const GPIBClass &o) { return IntText(o.Interface()); }, nullptr},
    QUENLO_IF(GPIBClass, Address, IntText, ReadInt16),
    {"Index", [](const GPIBClass &o) { return IntText(o.index()); },
     [](GPIBClass &o, const QString &v) { o.setindex(ReadInt16(v)); }},
    QUENLO_IF(GPIBClass, Address2, IntText, ReadInt16),
    QUENLO_IF(GPIBClass, TimeOut, IntText, ReadInt16),
    {"EOI", [](const GPIBClass &o) { return BoolText(o.EOI() != 0); },
     [](GPIBClass &o, const QString &v) { o.setEOI(ReadBool(v)); }},
    QUENLO_IF(GPIBClass, EOS, IntText, ReadInt16),
    {"Delimiter", [](const GPIBClass &o) { return DelimiterText(o.Delimiter()); },
     setDelimiterWord<GPIBClass>},
    QUENLO_IF(GPIBClass, Descriptor, IntText, ReadInt16),
};

// The library's state and identifier are kept in 32 bits by the object.
const IfField<USBClass> kUSB[] = {
    {"Interface", [](const USBClass &o) { return IntText(o.Interface()); }, nullptr},
    QUENLO_IF(USBClass, ID, IntText, ReadInt16),
    QUENLO_IF(USBClass, State, IntText, ReadInt32),
    QUENLO_IF(USBClass, TimeOut, IntText, ReadInt16),
    {"Delimiter", [](const USBClass &o) { return DelimiterText(o.Delimiter()); }, nullptr},
    QUENLO_IF(USBClass, Descriptor, IntText, ReadInt32),
};

#undef QUENLO_ENTRY
#undef QUENLO_AXIS
#undef QUENLO_SCREEN
#undef QUENLO_IF

} // namespace

// This and the functions below return views of constant arrays that last as long as the program,
// so a span, or a row pointer FindField took from it, may be kept. The span takes its length from
// the array; adding a row needs no count changed elsewhere.
std::span<const Field<DevListClass>> DeviceListFields() {
    return kDeviceList;
}
std::span<const Field<EnvControllerClass>> ControllerFields() {
    return kController;
}
std::span<const Field<GraphicAxisCtlClass>> GraphicFields() {
    return kGraphic;
}
std::span<const Field<EnvKeisokuClass>> KeisokuFields() {
    return kKeisoku;
}
std::span<const Field<EnvSeigyoClass>> SeigyoFields() {
    return kSeigyo;
}
std::span<const IfField<RS232CClass>> RS232CFields() {
    return kRS232C;
}
std::span<const IfField<GPIBClass>> GPIBFields() {
    return kGPIB;
}
// Delimiter has a null setter in this table, unlike in the serial and GPIB ones, so a reader
// cannot tell from the field name whether a row can be stored and has to test set.
std::span<const IfField<USBClass>> USBFields() {
    return kUSB;
}

void CheckSerialControl(const RS232CClass &obj, int comPort) {
    // A settings text the control refuses is no refusal: bringing the setup up replaces it by
    // the default and says so.
    platform::CommControl control;
    // The port comes from the argument and not from obj, so a caller can try the settings with a
    // number other than the one obj holds.
    control.setCommPort(comPort);
    // Nothing is caught here: an error from either call is the result of the check and passes to
    // the caller. A normal return means the values were taken, and the local control is destroyed
    // in both cases.
    comm::RS232CSettings::CopyToControl(obj, control);
}

// The text passes ReadInt16 first, so three errors are possible: "abc" is a type mismatch, "40000"
// an overflow and "33" a subscript error. Rounding comes before the range test, so "32.4" is
// accepted as 32. Entries count from 1, so 0 is refused and does not mean "none".
short ReadEnvRef(const QString &text) {
    const short v = ReadInt16(text);
    if (v != -1 && (v < 1 || v > 32))
        throw RuntimeError::SubscriptOutOfRange();
    return v;
}

} // namespace quenlo::files
