// The plan and its maintenance.
#include "measure/Plan.h"

#include "measure/MainView.h"
#include "model/DevListClass.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"

namespace quenlo::measure {

namespace {

// The -1 test comes first, so the device list is never asked about an unassigned entry; such an
// entry counts as not connected.
bool devConnected(short devIx) {
    return devIx != -1 && model::DeviceList().Dev_State(devIx) == 1;
}

// Always returns false, so a check can show its message and fail in one return statement.
bool refuse(const QString &japanese, const QString &english) {
    platform::Dialogs::MsgBox(model::JapaneseMode() ? japanese : english,
                              platform::MsgIcon::Critical, platform::MsgButtons::OK);
    return false;
}

} // namespace

// One plan for the whole process, built on the first call; callers change it through the
// reference.
PlanRecord &Plan() {
    static PlanRecord plan;
    return plan;
}

bool &PlanDispErrFlg() {
    static bool flag = true;
    return flag;
}

bool &PlanInstStartMsgFlg() {
    static bool flag = false;
    return flag;
}

// Both flags return to the values they start the process with. With no window attached, only the
// text box is left out.
void ClearPlan() {
    Plan() = PlanRecord{};
    if (MainView *view = mainView())
        view->setTxtInstFile(QString());
    PlanDispErrFlg() = true;
    PlanInstStartMsgFlg() = false;
}

// Closes the gap at index n: with n = 3, device 5 becomes 4, while 2, 3 and an unassigned -1 stay.
// EnvIx is looked up again under the lowered index, so the device list must already be renumbered
// when this runs.
void RenumberPlanDevice(short &n) {
    PlanRecord &p = Plan();
    const model::DevListClass &list = model::DeviceList();
    for (int i = 0; i < p.MTsCount && i < PlanRecord::kTools; ++i) {
        if (p.MT[i].DevIx > n) {
            --p.MT[i].DevIx;
            p.MT[i].EnvIx = list.Dev_Env(p.MT[i].DevIx);
        }
    }
    for (int i = 0; i < p.AxesCount && i < PlanRecord::kColumns; ++i) {
        if (p.Axis[i].DevIx > n) {
            --p.Axis[i].DevIx;
            p.Axis[i].EnvIx = list.Dev_Env(p.Axis[i].DevIx);
        }
    }
    if (p.MarkDevice > n)
        --p.MarkDevice;
}

// An unassigned column or tool fails here, but an unassigned mark device passes, and the mark
// device counts only for Type 2. Zero counts pass too; CheckExcelMeas refuses those beforehand.
bool CheckPlanDevState() {
    const PlanRecord &p = Plan();
    for (int i = 0; i < p.AxesCount && i < PlanRecord::kColumns; ++i)
        if (!devConnected(p.Axis[i].DevIx))
            return false;
    for (int i = 0; i < p.MTsCount && i < PlanRecord::kTools; ++i)
        if (!devConnected(p.MT[i].DevIx))
            return false;
    if (p.Type == 2 && p.MarkDevice != -1 && !devConnected(p.MarkDevice))
        return false;
    return true;
}

// Stops at the first failed check, so the operator sees one message at a time.
bool CheckExcelMeas() {
    const PlanRecord &p = Plan();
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
    for (int i = 0; i < p.AxesCount && i < PlanRecord::kColumns; ++i)
        if (p.Axis[i].DevIx == -1)
            return refuse(QStringLiteral("対応機器を指定してください。"), model::TextTable(1099));
    if (p.MTsCount == 0)
        return refuse(QStringLiteral("計測器を指定してください。"), model::TextTable(1100));
    // Comes after the -1 check on the columns, which would otherwise be reported as a device that
    // cannot communicate.
    if (!CheckPlanDevState())
        return refuse(QStringLiteral("通信できない機器が存在します。"), model::TextTable(1045));
    return true;
}

} // namespace quenlo::measure
