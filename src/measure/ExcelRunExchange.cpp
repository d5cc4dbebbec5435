// The operator dialogs of a spreadsheet-instructed run's errors.
#include "measure/ExcelRunExchange.h"

#include "measure/ExcelAutomation.h"
#include "measure/RunFlags.h"
#include "measure/RunViews.h"
#include "model/Plan.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"

namespace quenlo::measure {

namespace {

// The question comes over the progress window, which an earlier message may have closed.
void showProgressWindow() {
    // With no progress window open Progress() is null, and the question simply comes alone.
    if (ProgressView *progress = Progress())
        progress->showAgain();
}

} // namespace

// The dialog's result is cast to a number as it stands, so this relies on MsgResult numbering
// abort, retry and ignore as 3, 4 and 5. The early returns use the same 5 for an error that is
// passed over without a choice.
short DispErrSelect(const QString &Msg) {
    const short type = model::Plan().Type;
    if (type == 2) {
        DispMeasErrMsg(Msg);
        return 5;
    }
    if (type != 1)
        return 0;
    if (!model::PlanDispErrFlg())
        return 5;
    showProgressWindow();
    const QString text =
        Msg + QStringLiteral("\r\n\r\n") +
        RunText(QStringLiteral("[中止]　 …計測を中断します"), 1108) + QStringLiteral("\r\n") +
        RunText(QStringLiteral("[再試行]…現在行を再試行します"), 1109) + QStringLiteral("\r\n") +
        RunText(QStringLiteral("[無視]　 …エラーを無視して計測を続けます"), 1110);
    return short(platform::Dialogs::MsgBox(text, platform::MsgIcon::Critical,
                                           platform::MsgButtons::AbortRetryIgnore));
}

bool ConfirmAbort(const QString &Msg) {
    const short type = model::Plan().Type;
    if (type == 2) {
        DispMeasErrMsg(Msg);
        return false;
    }
    // Only a Yes in the dialog gives true. With the error choice off nothing is shown, and
    // AfterMeasMain carries on with the return to the start coordinates unasked.
    if (type != 1 || !model::PlanDispErrFlg())
        return false;
    showProgressWindow();
    const QString text =
        Msg + QStringLiteral("\r\n") + RunText(QStringLiteral("計測を中断しますか？"), 1102);
    return platform::Dialogs::MsgBox(text, platform::MsgIcon::Critical,
                                     platform::MsgButtons::YesNo) == platform::MsgResult::Yes;
}

} // namespace quenlo::measure
