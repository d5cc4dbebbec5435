// RS-232C interface object: defaults, range checks and the fields of the settings text.
#include "comm/RS232CClass.h"

#include "comm/WZIOClass.h"
#include "model/RuntimeError.h"

#include <array>
#include <cmath>

namespace quenlo::comm {

using model::CheckedInt16;
using model::CheckedInt32;
using model::RuntimeError;

namespace {

RuntimeError invalidArgument() {
    return RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
}

constexpr std::array<int, 14> kBaudrates = {110,   300,   600,   1200,  2400,  4800,   9600,
                                            14400, 19200, 28800, 38400, 56000, 128000, 256000};

// Positions of the first `count` commas; a missing one is the invalid-argument error.
std::array<qsizetype, 3> commas(const QString &settings, int count) {
    // Entries past `count` stay -1, and `count` may be at most 3, the size of the array.
    std::array<qsizetype, 3> at{-1, -1, -1};
    qsizetype from = 0;
    for (int i = 0; i < count; ++i) {
        at[i] = settings.indexOf(QLatin1Char(','), from);
        if (at[i] < 0)
            throw invalidArgument();
        from = at[i] + 1;
    }
    return at;
}

// A numeric field as a number: surrounding blanks allowed, anything else a type mismatch.
double fieldNumber(const QString &field) {
    bool ok = false;
    // An empty or blank field fails the conversion too, so "9600,n,,1" has no readable data bits.
    const double value = field.trimmed().toDouble(&ok);
    if (!ok)
        throw RuntimeError::TypeMismatch();
    return value;
}

// Whole-number fields round half to even, as the classic conversion does.
long long roundedField(const QString &field) {
    // Under the default rounding mode 8.5 becomes 8 and 9.5 becomes 10.
    return static_cast<long long>(std::nearbyint(fieldNumber(field)));
}

// Sizes, lengths and thresholds take 0 and above.
void setIfNotNegative(short &field, int value) {
    // The range check runs before the sign test; a negative value that passes it leaves the field
    // as it was.
    const short v = CheckedInt16(value);
    if (v >= 0)
        field = v;
}

} // namespace

RS232CClass::RS232CClass() {
    Class_Initialize();
}

// Repeats the defaults of the member initialisers, so a changed default has to change in both
// places. The engine is configured last because it is handed the port, delimiter and time-out set
// above.
void RS232CClass::Class_Initialize() {
    comPort_ = 1;
    dtrEnable_ = true;
    eofEnable_ = false;
    handshaking_ = 0;
    inBufferSize_ = 1024;
    inputLen_ = 0;
    inputMode_ = 0;
    nullDiscard_ = false;
    outBufferSize_ = 512;
    parityReplace_ = QStringLiteral("?");
    rThreshold_ = 0;
    rtsEnable_ = true;
    settings_ = kDefaultSettings;
    sThreshold_ = 0;
    delimiter_ = QStringLiteral("\r\n");
    timeOut_ = 5;
    control_.reset();
    configureEngine(kRS232C, comPort_, delimiter_, timeOut_);
}

void RS232CClass::setComPort(int value) {
    const short v = CheckedInt16(value);
    if (v > 0)
        comPort_ = v;
}

void RS232CClass::setInBufferSize(int value) {
    setIfNotNegative(inBufferSize_, value);
}

void RS232CClass::setInputLen(int value) {
    setIfNotNegative(inputLen_, value);
}

void RS232CClass::setOutBufferSize(int value) {
    setIfNotNegative(outBufferSize_, value);
}

void RS232CClass::setRThreshold(int value) {
    setIfNotNegative(rThreshold_, value);
}

void RS232CClass::setSThreshold(int value) {
    setIfNotNegative(sThreshold_, value);
}

// The delimiter is held here and in the engine; both are set together so that they agree.
void RS232CClass::setDelimiter(const QString &value) {
    delimiter_ = value;
    engine().setIO_Delimiter(value);
}

void RS232CClass::setTimeOut(int value) {
    const short v = CheckedInt16(value);
    // Returns before either copy of the time-out changes; 0 is accepted.
    if (v < 0)
        return;
    timeOut_ = v;
    engine().setIO_TimeOut(v);
}

int RS232CClass::Baudrate() const {
    return CheckedInt32(roundedField(Div_Setting_Str(settings_, 1)));
}

// A rate outside the list returns without reading the settings text, so only a listed rate can
// meet the error for missing commas.
void RS232CClass::setBaudrate(int value) {
    for (int rate : kBaudrates) {
        if (rate == value) {
            settings_ = Connect_Setting_Str(settings_, 1, QString::number(value));
            return;
        }
    }
}

QString RS232CClass::Parity() const {
    return Div_Setting_Str(settings_, 2);
}

void RS232CClass::setParity(const QString &value) {
    // The letter is stored in upper case, while the default settings hold a small "n": Parity()
    // can return either case, and a comparison must allow for both.
    const QString letter = value.toUpper();
    if (letter == u"O" || letter == u"N" || letter == u"E" || letter == u"M" || letter == u"S")
        settings_ = Connect_Setting_Str(settings_, 2, letter);
}

short RS232CClass::DataBit() const {
    return CheckedInt16(roundedField(Div_Setting_Str(settings_, 3)));
}

void RS232CClass::setDataBit(int value) {
    if (value >= 4 && value <= 8)
        settings_ = Connect_Setting_Str(settings_, 3, QString::number(value));
}

double RS232CClass::StopBit() const {
    return fieldNumber(Div_Setting_Str(settings_, 4));
}

void RS232CClass::setStopBit(double value) {
    // Exact comparison works because 1, 1.5 and 2 have exact binary forms; they are written as
    // "1", "1.5" and "2".
    if (value == 1.0 || value == 1.5 || value == 2.0)
        settings_ = Connect_Setting_Str(settings_, 4, QString::number(value));
}

QString RS232CClass::Connect_Setting_Str(const QString &settings, int n, const QString &field) {
    // All four fields are split before `n` is checked, so a text with fewer than three commas
    // raises the error whatever `n` is. With "9600,n,8,1", n = 3 and "7" the result is
    // "9600,n,7,1".
    QString fields[4] = {Div_Setting_Str(settings, 1), Div_Setting_Str(settings, 2),
                         Div_Setting_Str(settings, 3), Div_Setting_Str(settings, 4)};
    if (n < 1 || n > 4)
        return settings;
    fields[n - 1] = field;
    return fields[0] + u',' + fields[1] + u',' + fields[2] + u',' + fields[3];
}

QString RS232CClass::Div_Setting_Str(const QString &settings, int n) {
    switch (n) {
    case 1: {
        // Looks for just the comma that ends the field, so the rate can be read from a text whose
        // later fields are missing.
        const auto at = commas(settings, 1);
        return settings.left(at[0]);
    }
    case 2: {
        const auto at = commas(settings, 2);
        // In "9600,n,8,1" the commas stand at 4 and 6, so this takes one character from 5: "n".
        return settings.mid(at[0] + 1, at[1] - at[0] - 1);
    }
    default:
        break;
    }
    // Fields 3 and 4 both need three commas, field 3 for its end and field 4 for its start. An `n`
    // outside 1-4 passes through here as well, and gives an empty string only if the commas are
    // there.
    const auto at = commas(settings, 3);
    switch (n) {
    case 3:
        return settings.mid(at[1] + 1, at[2] - at[1] - 1);
    case 4:
        return settings.mid(at[2] + 1);
    default:
        return QString();
    }
}

} // namespace quenlo::comm
