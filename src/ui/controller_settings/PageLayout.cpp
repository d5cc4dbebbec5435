// Shared texts, messages and colours of the grid pages.
#include "ui/controller_settings/PageLayout.h"

#include "platform/forms/VbColor.h"
#include "ui/controller_settings/ControllerProps.h"
#include "ui/controller_settings/NumberRules.h"
#include "ui/controller_settings/ParamGrid.h"

namespace quenlo::ui::ctl {

using model::JapaneseMode;
using model::TextTable;

namespace {

// The literals hold UTF-8 bytes and must be decoded as such; read as Latin-1, each Japanese
// character would turn into several wrong ones.
QString ja(const char *utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

QString Shown(const Label &label) {
    // The tail belongs to the English text alone, and QLatin1String reads it byte by byte, so it
    // must stay within Latin-1.
    return JapaneseMode() ? ja(label.japanese)
                          : TextTable(label.english) + QLatin1String(label.englishTail);
}

QString ReturnText() {
    return Shown({"する", 568});
}
QString NotReturnText() {
    return Shown({"しない", 569});
}
QString ForwardText() {
    return Shown({"正転", 566});
}
QString ReverseText() {
    return Shown({"反転", 567});
}
QString PulseText() {
    return Shown({"パルス", 194});
}
QString MicronText() {
    return Shown({"μｍ", 195});
}
QString DegreeText() {
    return Shown({"度", 590});
}

// The whole string is compared with both languages, so a unit written before the language changed
// still matches; one with a stray blank around it would not.
bool IsPulseText(const QString &unit) {
    return unit == ja("パルス") || unit == TextTable(194);
}
bool IsMicronText(const QString &unit) {
    return unit == ja("μｍ") || unit == TextTable(195);
}
bool IsReturnText(const QString &text) {
    return text == ja("する") || text == TextTable(568);
}
bool IsForwardText(const QString &text) {
    return text == ja("正転") || text == TextTable(566);
}

// Both languages are filled in, whichever is shown: with places = 3 the texts end in "3桁まで" and
// "Decimal places is to 3".
Message DecimalsMessage(const char *japaneseLabel, const QString &englishLabel, int places) {
    return {ja(japaneseLabel) + ja("：小数部は") + QString::number(places) + ja("桁まで"),
            englishLabel + " : Decimal places is to " + QString::number(places)};
}

Message SpeedStringMessage() {
    return {ja("速度指定文字列エラー"), TextTable(1014)};
}

Message PulseRateDecimalsMessage() {
    return {ja("1ﾊﾟﾙｽ移動量：小数部は5桁まで"), TextTable(1008) + " : Decimal places is to 5."};
}

void StoreTimeOuts(const ShellValues &shell, ControllerProps &props) {
    props.StopTimeOut = RoundToInt16(ValueOfText(shell.stopTimeOut));
    props.CmdTimeOut = RoundToInt16(ValueOfText(shell.cmdTimeOut));
}

CheckOutcome CheckSetPosRow(const GridCells &cells, int setPosRow, const ShellValues &shell) {
    // Each axis column gives one entry, so setPos[0] is column 2 and a four-column grid yields
    // two. Unused axes go in too, with their flag false, which leaves it to CheckSetPos to tell
    // them apart.
    std::vector<SetPosCell> setPos;
    for (int c = 2; c < cells.cols(); ++c)
        setPos.push_back({IsUseText(cells.text(1, c)), cells.text(setPosRow, c)});
    if (Refusal r = CheckSetPos(setPos, shell.hokanFirst))
        return CheckOutcome::fail(0, 0, *r);
    return CheckOutcome::pass();
}

QColor InactiveBack() {
    return platform::fromBgr(0x80000003);
}
QColor ActiveBack() {
    return platform::fromBgr(0x80000009);
}

} // namespace quenlo::ui::ctl
