// The plan's clear and start check.
#include "view/PlanCommands.h"

#include "model/Plan.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "view/MainView.h"

namespace quenlo::view {

namespace {

// Resets the spreadsheet-instructed plan and checks whether it is ready to run. CheckExcelMeas
// tests its conditions in order and leaves at the first that fails through refuse, which shows the
// message in the current language and returns false for the caller to pass on.
bool refuse(const QString &japanese, const QString &english) {
    platform::Dialogs::MsgBox(model::JapaneseMode() ? japanese : english,
                              platform::MsgIcon::Critical, platform::MsgButtons::OK);
    return false;
}

} // namespace

void ClearPlan() {
    model::ResetPlan();
    // Without an attached window the plan is still reset and only the box is skipped.
    if (MainView *view = mainView())
        view->setTxtInstFile(QString());
}

bool CheckExcelMeas() {
    const model::PlanRecord &p = model::Plan();
    if (p.InstructionFileName.isEmpty())
        return refuse(QStringLiteral("指示ファイルを指定してください。"), model::TextTable(1057));
    if (p.AxesCount == 0) {
        const QString crlf = QStringLiteral("\r\n");
        return refuse(p.InstructionFileName + crlf + QStringLiteral("の形式が不正です。") + crlf +
                          QStringLiteral("指示ファイルを選択し直してください。"),
                      QStringLiteral("The form of ") + p.InstructionFileName +
                          QStringLiteral(" is not right.") + crlf +
                          QStringLiteral("Rechoose an instruction file."));
    }
    // The second bound ends the loop at kColumns even if AxesCount is larger. A DevIx of -1 in one
    // used column is enough to refuse the run.
    for (int i = 0; i < p.AxesCount && i < model::PlanRecord::kColumns; ++i)
        if (p.Axis[i].DevIx == -1)
            return refuse(QStringLiteral("対応機器を指定してください。"), model::TextTable(1099));
    if (p.MTsCount == 0)
        return refuse(QStringLiteral("計測器を指定してください。"), model::TextTable(1100));
    // The devices' state is checked last, once the plan has its axes and instruments assigned.
    if (!model::CheckPlanDevState())
        return refuse(QStringLiteral("通信できない機器が存在します。"), model::TextTable(1045));
    return true;
}

} // namespace quenlo::view
