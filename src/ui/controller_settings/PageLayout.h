// What the grid pages share besides their row tables: texts in both languages, the choice
// texts, the checks' common messages and rules, and the travel cell's backgrounds.
#pragma once

#include "model/TextTable.h"
#include "ui/controller_settings/GridPage.h"
#include "ui/controller_settings/Validators.h"

#include <QColor>
#include <QString>

namespace quenlo::ui::ctl {

class ControllerProps;

// A text shown in the current language: the page's Japanese literal or the English text.
struct Label {
    const char *japanese;
    model::TextId english;
    const char *englishTail = ""; // follows the English text
};
QString Shown(const Label &label);

QString ReturnText();    // "する" / "Return"
QString NotReturnText(); // "しない" / "Not return"
QString ForwardText();   // "正転" / "Forward"
QString ReverseText();   // "反転" / "Reverse"
QString PulseText();     // "パルス" / "Pulse"
QString MicronText();    // "μｍ" / "Micron"
QString DegreeText();    // "度" / "Degree"

// Either language's form, whatever the language shown.
bool IsPulseText(const QString &unit);
bool IsMicronText(const QString &unit);
bool IsReturnText(const QString &text);
bool IsForwardText(const QString &text);

// The checks' own messages: more decimals in pitch or distance than the travel per pulse
// has, and a speed string that does not split.
Message DecimalsMessage(const char *japaneseLabel, const QString &englishLabel, int places);
Message SpeedStringMessage();

// The return-after-move rule over every used axis (row 1 says which are used), with the
// setting in `setPosRow`; a refusal carries the message alone, no cell.
CheckOutcome CheckSetPosRow(const GridCells &cells, int setPosRow, const ShellValues &shell);

// More than five decimals in the travel per pulse.
Message PulseRateDecimalsMessage();

// The two time-out boxes into the dialog's values.
void StoreTimeOuts(const ShellValues &shell, ControllerProps &props);

// Backgrounds of a travel-per-pulse cell that cannot / can be edited.
QColor InactiveBack();
QColor ActiveBack();

} // namespace quenlo::ui::ctl
