// Time-out and correction checks of the controller settings dialog.
#include "ui/controller_settings/CommonCheck.h"

#include "model/ControllerTypes.h"
#include "model/TextTable.h"
#include "ui/controller_settings/NumberRules.h"

namespace quenlo::ui::ctl {

using model::TextTable;

bool HasMagnescale(int vellType) {
    return model::isCorrectionType(vellType);
}

CommonOutcome CheckInputAll(const QString &stopTimeOut, const QString &cmdTimeOut,
                            const QString &msHosei, int vellType) {
    // No numeric test here: a text is judged by its length and the value it begins with.
    const auto outside = [](const QString &text, int length, double low, double high) {
        const double v = ValueOfText(text);
        return text.size() > length || v < low || v > high;
    };
    if (outside(stopTimeOut, 5, 1, 32767))
        return {false,
                CommonBox::StopTimeOut,
                {QStringLiteral("停止確認ﾀｲﾑｱｳﾄ：1～32767"), TextTable(534) + " : 1 -> 32767"}};
    if (outside(cmdTimeOut, 5, 1, 32767))
        return {false,
                CommonBox::CmdTimeOut,
                {QStringLiteral("ｺﾏﾝﾄﾞ確認ﾀｲﾑｱｳﾄ：1～32767"), TextTable(535) + " : 1 -> 32767"}};
    if (!HasMagnescale(vellType))
        return {};
    if (outside(msHosei, 6, 0.0001, 1000))
        return {
            false,
            CommonBox::MSHosei,
            {QStringLiteral("ﾏｸﾞﾈｽｹｰﾙ補正値：0.0001～1000"), TextTable(537) + " : 0.0001 -> 1000"}};
    return {};
}

} // namespace quenlo::ui::ctl
