// Range validators of controller parameters.
#include "ui/controller_settings/Validators.h"

#include "model/ControllerTypes.h"
#include "model/TextTable.h"
#include "ui/controller_settings/NumberRules.h"

#include <cmath>

namespace quenlo::ui::ctl {

using model::TextTable;

namespace {

QString ja(const char *utf8) {
    return QString::fromUtf8(utf8);
}

QString num(long long value) {
    return QString::number(value);
}

// Numeric, at most `length` characters, low <= value <= high.
bool fieldTest(const QString &text, int length, double low, double high) {
    // The length counts characters, not digits of the value: with a limit of 3, "0100" is refused
    // although it stands for 100.
    if (!IsNumericText(text) || text.size() > length)
        return false;
    const double v = ValueOfText(text);
    return v >= low && v <= high;
}

// "<label>：low～high" / "<English label> : low -> high".
Message rangeMessage(const QString &jaLabel, const QString &enLabel, const QString &low,
                     const QString &high) {
    return {jaLabel + ja("：") + low + ja("～") + high, enLabel + " : " + low + " -> " + high};
}

// Built on the first call and kept, so the table text is fetched once. Both languages are held,
// and Message::text chooses between them when the message is shown.
const Message &minAboveMax() {
    static const Message m{ja("最小速度≦最大速度"), TextTable(1007)};
    return m;
}

// The speed pair without a range digit, with the bounds of one family.
SpeedResult checkSpeedPair(const QString &minSpeed, const QString &maxSpeed, const QString &rate,
                           long long low, long long high, int length) {
    // The number in a result names the field at fault: 1 the minimum speed, 2 the maximum, 3 the
    // acceleration time. A default result means that the values passed.
    if (!fieldTest(minSpeed, length, low, high))
        return {1, rangeMessage(ja("最小速度"), TextTable(553), num(low), num(high))};
    if (!fieldTest(maxSpeed, length, low, high))
        return {2, rangeMessage(ja("最大速度"), TextTable(554), num(low), num(high))};
    // Compared only after both fields have passed their own tests, so two numbers are at hand.
    // Equal speeds are allowed; a minimum above the maximum is reported on the minimum.
    if (ValueOfText(minSpeed) > ValueOfText(maxSpeed))
        return {1, minAboveMax()};
    if (!fieldTest(rate, 4, 0, 1000))
        return {3, rangeMessage(ja("加速時間"), TextTable(555), num(0), num(1000))};
    return {};
}

SpeedResult checkSpeedRange(const QString &minSpeed, const QString &maxSpeed, const QString &rate,
                            const QString &range, long long rangeTwoHigh, long long rateHigh) {
    // The range comes first because it selects the speed limits below. The limit of two characters
    // also shuts out "1.5", which lies between the bounds but is neither range.
    if (!fieldTest(range, 2, 1, 2))
        return {4, {ja("レンジ：1,2"), TextTable(1006)}};
    const bool rangeOne = ValueOfText(range) == 1;
    // The two ranges overlap only from 50 to 200: a speed of 30 needs range 1 and a speed of 300
    // needs range 2.
    const long long low = rangeOne ? 1 : 50;
    const long long high = rangeOne ? 200 : rangeTwoHigh;
    const int length = rangeOne ? 3 : 5;
    if (!fieldTest(minSpeed, length, low, high))
        return {1, rangeMessage(ja("最小速度"), TextTable(553), num(low), num(high))};
    if (!fieldTest(maxSpeed, length, low, high))
        return {2, rangeMessage(ja("最大速度"), TextTable(554), num(low), num(high))};
    if (ValueOfText(minSpeed) > ValueOfText(maxSpeed))
        return {1, minAboveMax()};
    if (!fieldTest(rate, 4, 0, rateHigh))
        return {3, rangeMessage(ja("加速時間"), TextTable(555), num(0), num(rateHigh))};
    return {};
}

} // namespace

// The language is looked up at each call, so one stored message can be shown in either.
QString Message::text() const {
    return model::JapaneseMode() ? japanese : english;
}

// Two separate bands, both with their ends included: 125 and 2000 pass, while 126 and 1999 fall in
// the gap and are refused.
SpeedResult CheckSpeedDwel(const QString &speed) {
    if (IsNumericText(speed) && speed.size() <= 4) {
        const double v = ValueOfText(speed);
        if ((v >= 1 && v <= 125) || (v >= 2000 && v <= 8000))
            return {};
    }
    return {1,
            {ja("速度：1～125または2000～8000"), TextTable(562) + " : 1 -> 125 or 2000 -> 8000"}};
}

// Relies on both speeds having passed CheckSpeedDwel, since whatever lies outside 1 to 125 is put
// in the upper class. Speeds of 100 and 3000 clash; 2000 and 8000 go together.
SpeedResult CheckSpeedClassDwel(const QString &speedAxis1, const QString &speedAxis2) {
    const auto speedClass = [](const QString &t) {
        const double v = ValueOfText(t);
        return (v >= 1 && v <= 125) ? 1 : 2;
    };
    if (speedClass(speedAxis1) != speedClass(speedAxis2))
        return {1, {ja("速度：1軸と2軸で同じ範囲（1～125または2000～8000）"), TextTable(1005)}};
    return {};
}

SpeedResult CheckSpeedRilo(const QString &minSpeed, const QString &maxSpeed, const QString &rate,
                           const QString &range) {
    return checkSpeedRange(minSpeed, maxSpeed, rate, range, 12500, 1000);
}

// Differs from CheckSpeedRilo only in two limits: in range 2 a speed of 11000 passes there and
// fails here, while an acceleration time of 3000 passes here and fails there.
SpeedResult CheckSpeedJ5(const QString &minSpeed, const QString &maxSpeed, const QString &rate,
                         const QString &range) {
    return checkSpeedRange(minSpeed, maxSpeed, rate, range, 10000, 5000);
}

// The last argument is the character limit and has to match the upper bound: 20000 takes five
// characters. A bound with more digits needs a larger limit, or valid speeds would be refused for
// their length.
SpeedResult CheckSpeedC1(const QString &minSpeed, const QString &maxSpeed, const QString &rate) {
    return checkSpeedPair(minSpeed, maxSpeed, rate, 1, 20000, 5);
}

SpeedResult CheckSpeedDX(const QString &minSpeed, const QString &maxSpeed, const QString &rate) {
    return checkSpeedPair(minSpeed, maxSpeed, rate, 1, 500000, 6);
}

SpeedResult CheckSpeedKesh(const QString &minSpeed, const QString &maxSpeed, const QString &rate) {
    return checkSpeedPair(minSpeed, maxSpeed, rate, 100, 30000, 5);
}

// This family has no minimum speed to check, so faults are numbered 2 for the speed and 3 for the
// time, in line with the other speed checks.
SpeedResult CheckSpeedZeph(const QString &maxSpeed, const QString &rate, int vellType) {
    // The bounds of the scale; a code of another family has none that a speed could meet.
    long long low = 0, high = 0;
    if (model::IsTarnBType(vellType)) {
        // The two ends are chosen independently: a type that is both five-step and tenth-scale
        // gets 5 to 400000, and one that is neither gets 1 to 4000000.
        low = model::isFiveStepScaleType(vellType) ? 5 : 1;
        high = model::isTenthScaleType(vellType) ? 400000 : 4000000;
    }
    if (!fieldTest(maxSpeed, 7, low, high))
        return {2, rangeMessage(ja("最大速度"), TextTable(554), num(low), num(high))};
    if (!fieldTest(rate, 4, 0, 1000))
        return {3, rangeMessage(ja("加減速時間"), TextTable(555), num(0), num(1000))};
    return {};
}

// "S100F2000R50" gives start 100, max 2000 and rate 50. The parts are cut out but not tested as
// numbers: "SFR" succeeds with three empty texts.
bool SplitSpeedString(const QString &speed, QString &start, QString &max, QString &rate) {
    if (speed.isEmpty() || speed.at(0) != u'S')
        return false;
    // A failure from here on leaves the outputs partly changed: without an F start is emptied, and
    // without an R start is set, max is emptied and rate keeps its old text. Use them only when
    // the result is true.
    start.clear();
    const qsizetype f = speed.indexOf(u'F', 1);
    if (f < 0)
        return false;
    start = speed.mid(1, f - 1);
    max.clear();
    // The search begins after the F, so an R in front of it does not end the maximum speed.
    const qsizetype r = speed.indexOf(u'R', f + 1);
    if (r < 0)
        return false;
    max = speed.mid(f + 1, r - f - 1);
    rate = speed.mid(r + 1);
    return true;
}

Refusal CheckAxisName(const QString &name) {
    // Only an empty name is refused; a single blank passes.
    if (name.isEmpty())
        return Message{ja("軸名称：文字列"), TextTable(1004)};
    return std::nullopt;
}

Refusal CheckPulseRate(const QString &text) {
    const double v = ValueOfText(text);
    if (v >= 0.00001 && v <= 1000000)
        return std::nullopt;
    // The limits are given as texts because QString::number would by default write the lower one
    // as 1e-05.
    return rangeMessage(ja("1ﾊﾟﾙｽ移動量"), TextTable(1008), QStringLiteral("0.00001"),
                        QStringLiteral("1000000"));
}

// A whole-number pitch has one band from MoveMin to MoveMax. Any other pitch has two, with a gap
// around zero: for a smallest of 0.5 and bounds of -100 and 100, -0.5 and 0.5 pass while 0.2 and 0
// do not.
Refusal CheckPitch(const QString &text, bool wholeNumber, double smallest, double distance,
                   const MoveBounds &bounds) {
    const double v = ValueOfText(text);
    const QString low = MessageNumber(bounds.MoveMin);
    const QString high = MessageNumber(bounds.MoveMax);
    if (wholeNumber) {
        if (!(v >= bounds.MoveMin && v <= bounds.MoveMax))
            return rangeMessage(ja("移動ﾋﾟｯﾁ"), TextTable(556), low, high);
    } else {
        const bool below = v >= bounds.MoveMin && v <= -smallest;
        const bool above = v >= smallest && v <= bounds.MoveMax;
        if (!below && !above) {
            const QString m = MessageNumber(smallest);
            const QString minusM = MessageNumber(-smallest);
            return Message{ja("移動ﾋﾟｯﾁ：") + low + ja("～") + minusM + " " + m + ja("～") + high,
                           TextTable(556) + " : " + low + " -> " + minusM + " " + m + " -> " +
                               high};
        }
    }
    // Looks at the text, not the value, so "5.0" is refused as well. It follows the range test, so
    // a pitch that is also out of range gets the range message.
    if (wholeNumber && text.contains(u'.'))
        return Message{ja("移動ﾋﾟｯﾁ：") + low + ja("～") + high + ja(" (整数)"),
                       TextTable(556) + " : " + low + " -> " + high + " " + TextTable(1009)};
    // The sign gives no advantage: a pitch of -10 over a distance of 5 is refused, and one equal
    // to the distance passes.
    if (std::fabs(v) > distance)
        return Message{ja("移動ﾋﾟｯﾁ(絶対値)≦移動距離"), TextTable(1010)};
    return std::nullopt;
}

Refusal CheckDist(const QString &text, bool wholeNumber, const MoveBounds &bounds) {
    const double v = ValueOfText(text);
    // A lower bound of exactly 0 is an open end: 0 itself is refused, and the message gains a note
    // saying so. With a bound above 0 the range test already keeps zero out.
    const bool zeroRefused = bounds.MoveMin == 0;
    const bool refused = v < bounds.MoveMin || v > bounds.MoveMax || (zeroRefused && v == 0) ||
                         (wholeNumber && text.contains(u'.'));
    if (!refused)
        return std::nullopt;
    Message m = rangeMessage(ja("移動距離"), TextTable(557), MessageNumber(bounds.MoveMin),
                             MessageNumber(bounds.MoveMax));
    if (zeroRefused) {
        m.japanese += ja(" (0を除く)");
        m.english += " " + TextTable(1011);
    }
    return m;
}

Refusal CheckPointCount(const QString &pitch, const QString &distance) {
    const double p = ValueOfText(pitch);
    // CheckPitch can let a whole-number pitch of 0 through, and the division below must not see
    // it.
    if (p == 0)
        return std::nullopt;
    // The number of steps must fit a signed 32-bit integer. A distance of 100000000 at a pitch of
    // 0.01 makes 10000000000 steps and is refused; the absolute value treats a negative pitch
    // alike.
    if (std::fabs(ValueOfText(distance) / p) > 2147483647.0)
        return Message{
            ja("移動ポイント数が多すぎます。\r\n(移動ピッチが移動距離に対して小さすぎます。)"),
            TextTable(1012) + "\r\n" + TextTable(1013)};
    return std::nullopt;
}

Refusal CheckTurn(const QString &text, int axisColumns) {
    const double v = ValueOfText(text);
    // A single character leaves no room for a fraction such as "1.5". With two axis columns 1 and
    // 2 pass and 3 is refused.
    if (text.size() <= 1 && v >= 1 && v <= axisColumns)
        return std::nullopt;
    return Message{ja("順番：1～") + num(axisColumns),
                   TextTable(558) + " : 1 -> " + num(axisColumns)};
}

Refusal CheckSetPos(const std::vector<SetPosCell> &cells, bool simultaneousMove) {
    std::optional<QString> reference;
    bool differs = false;
    for (const SetPosCell &cell : cells) {
        if (!cell.used)
            continue;
        // The first used cell with a text becomes the reference, and empty ones before it are
        // passed over. After that an empty cell counts as different: "", "A", "A" agree, while
        // "A", "" differ.
        if (!reference) {
            if (!cell.text.isEmpty())
                reference = cell.text;
            continue;
        }
        if (cell.text != *reference) {
            differs = true;
            break;
        }
    }
    // Different settings matter only when the axes move together; otherwise they are accepted.
    if (differs && simultaneousMove)
        return Message{
            ja("複数軸同時移動する場合は、各軸の「移動後の復帰」を同じ設定にしてください。"),
            QStringLiteral("When you move two or more axes simultaneously, similarly "
                           "set up 'Return after movement' of each axis.")};
    return std::nullopt;
}

// Counts the characters after the first point, trailing zeros included: "1.250" gives 3, while
// "5." and "5" give 0.
int GetDecimalPlaces(const QString &text) {
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : int(text.size() - point - 1);
}

// Goes by the text as typed, so with two places allowed "1.250" fails although "1.25" passes.
bool CheckDecimalPlaces(const QString &text, int allowed) {
    return GetDecimalPlaces(text) <= allowed;
}

} // namespace quenlo::ui::ctl
