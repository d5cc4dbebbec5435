// The step mode of the spreadsheet-instructed run: its row bookkeeping, the mark, the return
// to the start coordinates, the close, and the run that waits while the operator steps.
#include "measure/MeasuringStep.h"

#include "comm/CommObject.h"
#include "measure/ExcelAutomation.h"
#include "measure/ExcelRun.h"
#include "measure/ExcelRunState.h"
#include "measure/ResultWorkbook.h"
#include "measure/RunFlags.h"
#include "measure/RunViews.h"
#include "model/Plan.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/events/PumpEvents.h"
#include "platform/spreadsheet/SpreadsheetApp.h"
#include "stage/AxisCtlClass.h"
#include "view/MainView.h"

namespace quenlo::measure {

bool StepFailed = false;

namespace {

using platform::spreadsheet::Worksheet;

std::shared_ptr<Worksheet> sheetOf(const QString &book, int index) {
    return ExcelAppRef().Workbooks().Item(book)->Worksheets().Item(index);
}

void fillEmpty(QStringList &values) {
    for (QString &v : values)
        v.clear();
}

} // namespace

MeasuringStep::MeasuringStep() = default;
MeasuringStep::~MeasuringStep() = default;

bool MeasuringStep::Form_Load() {
    try {
        StepFailed = false;
        const ExcelRunState &run = RunState();
        RowResultMap_.assign(size_t(std::max(0L, run.InstRowTotal) + 2), 0);
        LastResultRow_ = 1;
        CurSheetRow_ = 1;
        ResultRowNo_ = 0;
        MarkColumn_ = DataColCount + model::Plan().AxesCount + 1;
        MarkEnabled_ = false;
        MarkIO_.reset();
        if (model::Plan().MarkDevice != -1)
            MarkIO_ = DeviceCommObj(model::Plan().MarkDevice);
        // The result sheet of the result workbook itself, whichever workbook is active.
        if (!ResultBookName.isEmpty())
            sheetOf(ResultBookName, run.CurResultSheet)->Activate();
        return true;
    } catch (const std::exception &error) {
        platform::Dialogs::MsgBox(
            MeasErrText(RunText(QStringLiteral(
                                    "Excel指示ステップ計測ウィンドウ表示でエラーが発生しました。"),
                                1031),
                        "Form_Load", error),
            platform::MsgIcon::Critical, platform::MsgButtons::OK);
        StepFailed = true;
        return false;
    }
}

StepButtons MeasuringStep::SetButton() const {
    StepButtons b;
    b.Mark = MarkEnabled_;
    b.Prev = b.Top = CurSheetRow_ > 2;
    b.Next = CurSheetRow_ <= RunState().InstRowTotal;
    b.Now = CurSheetRow_ != 1;
    b.Origin = b.Exit = true;
    return b;
}

QString MeasuringStep::DispCount() const {
    const QString count = QString::number(CurSheetRow_ - 1) + QLatin1Char('/') +
                          QString::number(RunState().InstRowTotal);
    return count + (model::JapaneseMode() ? QStringLiteral(" 指示行")
                                          : QLatin1Char(' ') + model::TextTable(1032));
}

void MeasuringStep::CmdNext_Click() {
    if (RunState().InstRowTotal == 1)
        CurSheetRow_ = 1;
    StepDirection_ = 1;
    MeasStep();
}

void MeasuringStep::CmdPrev_Click() {
    StepDirection_ = -1;
    MeasStep();
}

void MeasuringStep::CmdTop_Click() {
    CurSheetRow_ = 1;
    StepDirection_ = 1;
    MeasStep();
}

void MeasuringStep::CmdNow_Click() {
    // Every cell of the row runs again: a cell equal to the previous row's would be skipped.
    fillEmpty(RunState().PrevAxisValues);
    StepDirection_ = 0;
    MeasStep();
}

bool MeasuringStep::MeasStep() {
    try {
        ExcelRunState &run = RunState();
        const model::PlanRecord &plan = model::Plan();
        run.RowMeasured = false;
        CurSheetRow_ += StepDirection_;
        // The buttons keep the step inside the sheet's rows; a step that would leave them is
        // taken back and runs nothing.
        if (CurSheetRow_ < 2 || CurSheetRow_ > run.InstRowTotal + 1) {
            CurSheetRow_ -= StepDirection_;
            return true;
        }
        const auto inst = sheetOf(run.InstBookName, run.CurInstSheet);
        const int cells = plan.AxesCount + 1;
        while (run.AxisValues.size() < cells)
            run.AxisValues << QString();
        for (int j = 1; j <= cells; ++j)
            run.AxisValues[j - 1] = inst->Cells(int(CurSheetRow_), j).ValueText();
        emit countChanged(DispCount());
        fillEmpty(run.DataValues);

        if (!DoMeas())
            return false;
        run.PrevAxisValues = run.AxisValues;

        // A row the window's close cut short counts only for the readings it took.
        const bool cutUnread = run.ExcelMeasAbort && !run.RowMeasured;
        if (!plan.ExcelFileName.isEmpty() && !cutUnread) {
            run.OutAxisValues = run.AxisValues.mid(0, plan.AxesCount);
            long &given = RowResultMap_.at(size_t(CurSheetRow_));
            if (given == 0) {
                ++LastResultRow_;
                ResultRowNo_ = LastResultRow_;
                given = ResultRowNo_;
            } else {
                ResultRowNo_ = given;
            }
            if (!WriteExcelData(0, int(ResultRowNo_), run.OutAxisValues, run.DataValues, true)) {
                DispMeasErrMsg(RunText(
                    QStringLiteral("測定結果のExcelへの書込みでエラーが発生しました。"), 1033));
                return false;
            }
            writeMarkCell(plan.NoMarkString);
            ScrollExcelRow(int(ResultRowNo_));
        }
        MarkEnabled_ = true;
        return true;
    } catch (const std::exception &error) {
        DispMeasErrMsg(MeasErrText(
            RunText(QStringLiteral("Excel指示ステップ計測処理でエラーが発生しました。"), 1034),
            "MeasStep", error));
        return false;
    }
}

void MeasuringStep::writeMarkCell(const QString &text) {
    sheetOf(ResultBookName, RunState().CurResultSheet)
        ->Cells(int(ResultRowNo_), MarkColumn_)
        .setValue(text);
}

void MeasuringStep::CmdOrigin_Click() {
    const QString E =
        RunText(QStringLiteral("コントローラの通信処理でエラーが発生しました。"), 1030);
    const model::PlanRecord &plan = model::Plan();
    for (int i = 0; i < plan.AxesCount; ++i) {
        const model::PlanColumn &column = plan.Axis[size_t(i)];
        if (column.AxisIx == -1)
            continue;
        // The window was closed during the return: no further axis starts.
        if (RunState().ExcelMeasAbort)
            return;
        bool moved = false;
        try {
            const auto axis = RunAxis(column.EnvIx, column.AxisIx - 1);
            // Through AxisOp, so that the window's close stops the move.
            if (axis && SetIOTmMsg(axis->IOobj()))
                moved = AxisOp(axis, [&](stage::AxisCtlClass &obj) {
                    return MoveAxisTo(obj, StartCoordinate(i));
                });
        } catch (const std::exception &) {
            // A column whose axis cannot be reached fails like a refused move.
            moved = false;
        }
        if (!moved) {
            // Also after the window's close: a move it cut off fails only when its stop did not
            // reach the controller, whose stage may still be moving.
            DispMeasErrMsg(WithDeviceName(E, column.DevIx));
            return;
        }
    }
}

MarkOutcome MeasuringStep::CmdMark_Click() {
    const QString E = RunText(QStringLiteral("制御文字列送信でエラーが発生しました。"), 1029);
    try {
        const model::PlanRecord &plan = model::Plan();
        if (MarkIO_ && !sendMark(plan)) {
            // A mark the close cut off is no failure: the row is simply not marked.
            if (!RunState().ExcelMeasAbort)
                DispMeasErrMsg(E);
            return MarkOutcome::Failed;
        }
        if (!plan.ExcelFileName.isEmpty())
            writeMarkCell(plan.MarkString);
        return MarkOutcome::Sent;
    } catch (const std::exception &error) {
        DispMeasErrMsg(MeasErrText(E, "CmdMark_Click", error));
        return MarkOutcome::Broken;
    }
}

// The mark and, when asked for, its reply, as one exchange that the window's close ends.
bool MeasuringStep::sendMark(const model::PlanRecord &plan) {
    if (!SetIOTmMsg(MarkIO_))
        return false;
    comm::Exchange exchange(*MarkIO_);
    if (!RunWrite(MarkIO_, plan.MarkString))
        return false;
    if (!plan.MarkRead) {
        exchange.noReply();
        return true;
    }
    QString reply;
    return RunRead(MarkIO_, reply) && !RunState().ExcelMeasAbort;
}

void MeasuringStep::CmbRead_Click(int index) {
    model::Plan().MarkRead = index == 0;
}

void MeasuringStep::TxtMark_Validate(const QString &text) {
    model::Plan().MarkString = text;
}

void MeasuringStep::abortAction() {
    AbortRun();
}

void MeasuringStep::Form_QueryUnload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    if (view::MainView *view = view::mainView())
        view->setTxtMark(model::Plan().MarkString);
    MarkIO_.reset();
    RunState().ExcelMeasAbort = true;
    if (!StepFailed && !AfterMeasMain())
        StepFailed = true;
}

long MeasuringStep::RowResultMap(long sheetRow) const {
    if (sheetRow < 0 || size_t(sheetRow) >= RowResultMap_.size())
        return 0;
    return RowResultMap_[size_t(sheetRow)];
}

bool MeasMainStep() {
    MeasuringStep step;
    std::unique_ptr<StepModeView> form;
    // A failed set-up ends the step window without the end of the run.
    const auto giveUp = [&form](const char *japanese, model::TextId id) {
        StepFailed = true;
        form->endAction(false);
        form->closeStep();
        if (view::MainView *view = view::mainView())
            view->showMain();
        if (japanese)
            RunErrorMessage(QString::fromUtf8(japanese), id);
        return false;
    };
    try {
        if (!BeforeMeasMain())
            return false;
        ExcelRunState &run = RunState();
        fillEmpty(run.PrevAxisValues);
        run.CurInstSheet = run.InstSheetIndex.empty() ? 0 : run.InstSheetIndex.front();
        run.CurResultSheet = ResultSheetIndex.empty() ? 0 : ResultSheetIndex.front();
        run.ExcelMeasAbort = false;
        StepFailed = false;

        form = runViews() ? runViews()->openStep(step) : std::make_unique<StepModeView>(step);
        form->loadStep();
        form->showStep();
        form->beginAction();
        if (StepFailed)
            return giveUp(nullptr, 1030);

        form->showSetUp();
        // A command the window's close cut off ends the run as the close does, not as a
        // failed set-up; a stop that failed there SetPlanSpeed has said.
        if (!SetPlanSpeed() && !run.ExcelMeasAbort)
            return giveUp("コントローラ速度設定でエラーが発生しました。", 1030);
        if (!GetAllPosition() && !run.ExcelMeasAbort)
            return giveUp("コントローラ通信処理でエラーが発生しました。", 1030);
        form->endSetUp();
        form->endAction(true);

        while (!step.unloaded())
            platform::pumpEvents(50);
        return true;
    } catch (const std::exception &error) {
        platform::Dialogs::MsgBox(
            MeasErrText(
                RunText(QStringLiteral("Excel指示ステップ実行でエラーが発生しました。"), 1088),
                "MeasMainStep", error),
            platform::MsgIcon::Critical, platform::MsgButtons::OK);
        if (form) {
            StepFailed = true;
            form->endAction(false);
            form->closeStep();
        }
        return false;
    }
}

} // namespace quenlo::measure
