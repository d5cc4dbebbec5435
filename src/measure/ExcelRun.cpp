// The frame of a spreadsheet-instructed run (start, end, closing the workbooks) and its
// continuous row loop.
#include "measure/ExcelRun.h"

#include "comm/CommObject.h"
#include "measure/ExcelAutomation.h"
#include "measure/ExcelRunState.h"
#include "measure/ExcelTextFile.h"
#include "measure/InstructionBook.h"
#include "measure/ProgramOutput.h"
#include "measure/ProgramState.h"
#include "measure/ResultWorkbook.h"
#include "measure/RunFlags.h"
#include "measure/RunViews.h"
#include "model/Plan.h"
#include "model/RunSettings.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "model/TimeUp.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/spreadsheet/SpreadsheetApp.h"
#include "platform/spreadsheet/Workbook.h"
#include "platform/spreadsheet/Worksheet.h"
#include "stage/AxisCtlClass.h"
#include "view/MainView.h"

#include <QFileInfo>

#include <exception>

namespace quenlo::measure {

namespace ss = platform::spreadsheet;

namespace {

// Rows below the header down to the last filled cell of column 1.
long instructionRows(ss::Worksheet &sheet) {
    return sheet.Cells(sheet.RowsCount(), 1).End(ss::xlUp).Row() - 1;
}

// Closes a workbook as the run's settings say: asking about changes, or saving them.
void closeBook(ss::Workbook &book, bool ask) {
    if (ask)
        book.Close();
    else
        book.Close(true);
}

// The interface objects of the plan's control-device columns and tools, borrowed for the run.
void borrowInterfaces() {
    const model::PlanRecord &plan = model::Plan();
    ExcelRunState &run = RunState();
    run.ColumnIOobj.assign(size_t(plan.AxesCount), nullptr);
    for (int i = 0; i < plan.AxesCount; ++i)
        if (plan.Axis[size_t(i)].AxisIx == -1)
            run.ColumnIOobj[size_t(i)] = DeviceCommObj(plan.Axis[size_t(i)].DevIx);
    run.ToolIOobj.fill(nullptr);
    for (int m = 0; m < plan.MTsCount; ++m)
        run.ToolIOobj[size_t(m)] = DeviceCommObj(plan.MT[size_t(m)].DevIx);
}

// The instruction workbook, opened or already open and then active; nullptr once it has said
// the file is missing.
std::shared_ptr<ss::Workbook> openInstructionBook(const QString &path) {
    QString bookName;
    const short state = ActivateExcelFile(path, bookName);
    std::shared_ptr<ss::Workbook> book;
    if (state == 0)
        book = ExcelAppRef().Workbooks().Open(path);
    else if (state == 1)
        book = ExcelAppRef().ActiveWorkbook();
    if (!book) {
        DispMeasErrMsg(RunText(QStringLiteral("ファイルが見つかりません"), 1079) +
                       QStringLiteral("\r\n(") + path + QLatin1Char(')'));
        return nullptr;
    }
    ExcelRunState &run = RunState();
    run.InstBookOpen = true;
    run.InstBookName = book->Name();
    return book;
}

// The book's instruction sheets, their indexes noted in the run state; none once it has said so.
std::vector<std::shared_ptr<ss::Worksheet>> findInstructionSheets(ss::Workbook &book,
                                                                  const QString &path) {
    ExcelRunState &run = RunState();
    auto sheets = instructionSheets(book);
    run.InstSheetIndex.clear();
    for (const auto &sheet : sheets)
        run.InstSheetIndex.push_back(sheet->Index());
    if (sheets.empty()) {
        DispMeasErrMsg(noInstructionSheetText(path));
        if (view::MainView *view = view::mainView())
            view->clearFGridT();
    }
    return sheets;
}

// The rows the run will walk (the first sheet's, or every sheet's), each sheet activated to be
// counted; the first sheet is left active.
void countInstructionRows(const std::vector<std::shared_ptr<ss::Worksheet>> &sheets) {
    ExcelRunState &run = RunState();
    run.InstRowTotal = 0;
    for (size_t k = 0; k < sheets.size(); ++k) {
        sheets[k]->Activate();
        const long rows = instructionRows(*sheets[k]);
        if (k == 0 || model::Plan().MultiSheet)
            run.InstRowTotal += rows;
    }
    run.CurInstSheet = run.InstSheetIndex.front();
    sheets.front()->Activate();
}

// Each sheet the run walks has a header of the plan's columns and the measuring column; false
// once it has said which sheet does not.
bool checkSheetForms(const std::vector<std::shared_ptr<ss::Worksheet>> &sheets,
                     const QString &path) {
    const model::PlanRecord &plan = model::Plan();
    const size_t checked = plan.MultiSheet ? sheets.size() : 1;
    for (size_t k = 0; k < checked; ++k) {
        const int titles = int(headerTitles(*sheets[k]).size());
        if (titles < 2) {
            DispMeasErrMsg(badFormText(path));
            return false;
        }
        if (titles - 1 != plan.AxesCount) {
            if (k == 0)
                DispMeasErrMsg(
                    model::JapaneseMode()
                        ? path + QStringLiteral("\r\nの形式が変更されています。\r\n"
                                                "指示ファイルを選択し直してください。")
                        : QStringLiteral("The form of ") + path +
                              QStringLiteral(" was changed.\r\nRechoose an instruction file."));
            else
                DispMeasErrMsg(RunText(
                    QStringLiteral("座標指示シートすべてを処理する場合は、各シートの形式は同じ"
                                   "にしてください。"),
                    1085));
            return false;
        }
    }
    return true;
}

// The result workbook made ready and brought forward over the minimized instructions, the
// main window out of the way.
bool showResultBook() {
    ExcelRunState &run = RunState();
    if (!ReadyExcel())
        return false;
    run.ResultBookReady = true;
    const auto instWindow = ExcelAppRef().Windows(run.InstBookName);
    instWindow->Activate();
    instWindow->setWindowState(ss::xlMinimized);
    if (!ResultBookName.isEmpty())
        ExcelAppRef().Windows(ResultBookName)->setWindowState(ss::xlMaximized);
    if (view::MainView *view = view::mainView())
        view->hideMain();
    ExcelToIcon();
    return true;
}

// Everything StartMeas checks and prepares before the rows; false once it has said why not.
bool prepareRun() {
    const QString path = model::Plan().InstructionFileName;
    borrowInterfaces();
    MeasStartTime = model::CurrentDateTime();
    GetExcelApp();
    ExcelAppRef().setVisible(true);

    const auto book = openInstructionBook(path);
    if (!book)
        return false;
    const auto sheets = findInstructionSheets(*book, path);
    if (sheets.empty())
        return false;
    countInstructionRows(sheets);
    if (!checkSheetForms(sheets, path))
        return false;
    if (RunState().InstRowTotal <= 0) {
        DispMeasErrMsg(path + QStringLiteral("\r\n") +
                       (model::JapaneseMode()
                            ? QStringLiteral("指示内容がありません｡ ")
                            : QStringLiteral("There are no contents of instructions.")));
        return false;
    }
    return showResultBook();
}

// Unloads the progress window whichever way the row loop ends.
struct ProgressWindowScope {
    ~ProgressWindowScope() { CloseProgress(); }
};

} // namespace

void StartMeas() {
    model::PlanRecord &plan = model::Plan();
    ExcelRunState &run = RunState();
    if (!plan.CsvFileName.isEmpty() && QFileInfo::exists(plan.CsvFileName)) {
        const QString text =
            RunText(QStringLiteral("指定したテキストファイルは既に存在します。"), 1083) +
            QStringLiteral("\r\n[") + plan.CsvFileName + QStringLiteral("]\r\n") +
            RunText(QStringLiteral("書き換えますか？"), 1084);
        if (platform::Dialogs::MsgBox(text, platform::MsgIcon::Exclamation,
                                      platform::MsgButtons::YesNo) != platform::MsgResult::Yes)
            return;
    }
    ProgState().TermEndOK = false;
    ExcelMeasActive = true;
    run.InstBookOpen = false;
    run.ResultBookReady = false;
    // A stop left over from a program-instructed run must not skip this run's moves.
    Mes_Stop = false;
    try {
        if (!prepareRun()) {
            EndMeas();
            return;
        }
        const bool ok = plan.Type == 1 ? MeasMain() : plan.Type == 2 ? MeasMainStep() : true;
        if (run.TextFileOpen)
            CloseTextFile(run.TextFileNo);
        // The rows a failed run wrote stay: saved with the result workbook's own file.
        if (!ok)
            KeepResultAfterError();
        RestoreExcel();
    } catch (const std::exception &error) {
        if (run.TextFileOpen)
            CloseTextFile(run.TextFileNo);
        DispMeasErrMsg(
            MeasErrText(RunText(QStringLiteral("Excel指示計測でエラーが発生しました。"), 1086),
                        "StartMeas", error));
    }
    EndMeas();
}

void EndMeas() {
    ExcelMeasActive = false;
    CloseProgress();
    CloseExcelFiles();
    ReleaseExcel();
    ExcelRunState &run = RunState();
    run.ColumnIOobj.clear();
    run.ToolIOobj.fill(nullptr);
    const model::PlanRecord &plan = model::Plan();
    for (int i = 0; i < plan.AxesCount; ++i) {
        const model::PlanColumn &a = plan.Axis[size_t(i)];
        if (a.AxisIx == -1 || a.EnvIx < 1)
            continue;
        for (int slot = 0; slot < 4; ++slot)
            if (const auto axis = RunAxis(a.EnvIx, slot); axis && axis->IOobj())
                axis->IOobj()->setIO_TmMsg(true);
    }
    ProgState().TermEndOK = true;
    if (view::MainView *view = view::mainView())
        view->showMain();
}

void CloseExcelFiles() {
    if (!ExcelApp)
        return;
    const model::PlanRecord &plan = model::Plan();
    const ExcelRunState &run = RunState();
    const model::RunSettings &set = model::RunSet();
    try {
        ss::SpreadsheetApp &excel = ExcelAppRef();
        excel.setVisible(true);
        if (set.Excel_Close) {
            for (int i = excel.Workbooks().Count(); i >= 1; --i)
                closeBook(*excel.Workbooks().Item(i), set.Excel_CloseMsg);
            if (!set.Excel_CloseMsg)
                excel.setDisplayAlerts(false);
            if (excel.Workbooks().Count() == 0)
                QuitExcel();
        } else if (plan.ExcelFileName != plan.InstructionFileName) {
            if (run.InstBookOpen) {
                for (int i = excel.Workbooks().Count(); i >= 1; --i) {
                    const auto book = excel.Workbooks().Item(i);
                    if (book->Name() == run.InstBookName)
                        closeBook(*book, set.Excel_CloseMsg);
                }
                if (!set.Excel_CloseMsg)
                    excel.setDisplayAlerts(false);
            }
            if (!ResultBookName.isEmpty() && run.ResultBookReady)
                excel.Windows(ResultBookName)->Activate();
        }
        if (excel.isRunning())
            if (const auto window = excel.ActiveWindow())
                window->setWindowState(ss::xlMaximized);
    } catch (const std::exception &error) {
        // Closing stops at the first error; what is left stays open for the operator, who is
        // told: a result workbook that could not be saved is no finished run.
        DispMeasErrMsg(MeasErrText(
            RunText(QStringLiteral("Excel指示計測終了処理でエラーが発生しました。"), 1098),
            "CloseExcelFiles", error));
    }
}

namespace {

// The progress window up, the speeds sent and the start coordinates read; false once it has
// said which failed.
bool setUpControllers() {
    if (ProgressView *progress = OpenProgress()) {
        progress->setStopEnabled(false);
        progress->setRowText(RunText(QStringLiteral("ｺﾝﾄﾛｰﾗ速度設定中"), 1087));
    }
    if (!SetPlanSpeed()) {
        if (!RunStopped())
            DispMeasErrMsg(
                RunText(QStringLiteral("コントローラ速度設定でエラーが発生しました。"), 1030));
        return false;
    }
    if (!GetAllPosition()) {
        DispMeasErrMsg(
            RunText(QStringLiteral("コントローラ通信処理でエラーが発生しました。"), 1030));
        return false;
    }
    if (ProgressView *progress = Progress()) {
        progress->setRowText(QString());
        progress->setStopEnabled(true);
    }
    return true;
}

// From the second sheet on, when the plan asks for it: whether the operator starts the next.
bool startsNextSheet(int s) {
    if (s < 2 || !model::PlanInstStartMsgFlg())
        return true;
    const QString text = RunText(QStringLiteral("次の座標指示シートの計測を開始しますか？"), 591) +
                         QStringLiteral("\r\n\r\n") +
                         RunText(QStringLiteral("開始する場合は「はい」を、終了する場合は「いいえ」"
                                                "をクリックしてください。"),
                                 592);
    return platform::Dialogs::MsgBox(text, platform::MsgIcon::Question,
                                     platform::MsgButtons::YesNo) == platform::MsgResult::Yes;
}

// Sheet s (from 1) of the instructions, with its result sheet brought forward. Both workbooks
// by their names: whichever window the operator brings forward never receives the results.
std::shared_ptr<ss::Worksheet> startSheet(int s) {
    ExcelRunState &run = RunState();
    for (QString &value : run.PrevAxisValues)
        value.clear();
    run.CurInstSheet = run.InstSheetIndex.at(size_t(s - 1));
    run.CurResultSheet =
        size_t(s - 1) < ResultSheetIndex.size() ? ResultSheetIndex[size_t(s - 1)] : 0;
    if (!ResultBookName.isEmpty())
        ExcelAppRef()
            .Workbooks()
            .Item(ResultBookName)
            ->Worksheets()
            .Item(run.CurResultSheet)
            ->Activate();
    return ExcelAppRef().Workbooks().Item(run.InstBookName)->Worksheets().Item(run.CurInstSheet);
}

// Row r of the sheet read into the row texts, counted and shown; false past the last row.
bool readRow(ss::Worksheet &sheet, int r) {
    const model::PlanRecord &plan = model::Plan();
    ExcelRunState &run = RunState();
    if (r > sheet.RowsCount() || sheet.Cells(r, 1).ValueText().isEmpty())
        return false;
    for (int k = 1; k <= plan.AxesCount + 1; ++k)
        run.AxisValues[k - 1] = sheet.Cells(r, k).ValueText();
    ++run.InstRowCount;
    if (ProgressView *progress = Progress()) {
        progress->setRowCount(run.InstRowCount);
        progress->setRowText(QString::number(run.InstRowCount) + QLatin1Char('/') +
                             QString::number(run.InstRowTotal) +
                             RunText(QStringLiteral(" 指示行"), 1089));
    }
    for (QString &value : run.DataValues)
        value.clear();
    run.RowMeasured = false;
    return true;
}

// A measured row into the result sheet (s from 1) and the text file; false once it has said
// which failed. resultRow moves on past a row written.
bool writeRow(int s, int &resultRow) {
    const model::PlanRecord &plan = model::Plan();
    ExcelRunState &run = RunState();
    if (!run.RowMeasured)
        return true;
    if (!plan.ExcelFileName.isEmpty()) {
        if (!WriteExcelData(short(s - 1), resultRow, run.OutAxisValues, run.DataValues, true)) {
            DispMeasErrMsg(
                RunText(QStringLiteral("測定結果のExcelへの書込みでエラーが発生しました。"), 1033));
            return false;
        }
        ScrollExcelRow(resultRow);
        ++resultRow;
    }
    return plan.CsvFileName.isEmpty() || WriteText(run.TextFileNo);
}

// The rows of sheet s (from 1) until its last row or the abort; false when a row or its
// result failed.
bool runSheet(int s) {
    const model::PlanRecord &plan = model::Plan();
    ExcelRunState &run = RunState();
    const auto sheet = startSheet(s);
    int resultRow = 2;
    for (int r = 2;; ++r) {
        ExcelRunEvents();
        if (run.ExcelMeasAbort || !readRow(*sheet, r))
            return true;
        if (!DoMeas())
            return false;
        run.PrevAxisValues = run.AxisValues;
        for (int i = 0; i < plan.AxesCount; ++i)
            run.OutAxisValues[i] = run.AxisValues[i];
        if (!writeRow(s, resultRow))
            return false;
    }
}

} // namespace

bool MeasMain() {
    ExcelRunState &run = RunState();
    ProgressWindowScope progressScope;
    try {
        if (!BeforeMeasMain())
            return false;
        run.InstRowCount = 0;
        run.ExcelMeasAbort = false;
        if (!setUpControllers())
            return false;
        for (int s = 1; s <= run.RunSheetCount && !run.ExcelMeasAbort; ++s) {
            if (!startsNextSheet(s))
                break;
            if (!runSheet(s))
                return false;
        }
        return AfterMeasMain();
    } catch (const std::exception &error) {
        DispMeasErrMsg(
            MeasErrText(RunText(QStringLiteral("Excel指示計測でエラーが発生しました。"), 1086),
                        "MeasMain", error));
        return false;
    }
}

} // namespace quenlo::measure
