// The shared spreadsheet application of the measurement engine and its small routines.
#include "ExcelAutomation.h"

#include "measure/RunViews.h"
#include "model/Plan.h"
#include "model/RunSettings.h"
#include "model/RuntimeError.h"
#include "platform/dialogs/Dialogs.h"
#include "view/MainView.h"

#include <QFileInfo>

namespace quenlo::measure {

using platform::spreadsheet::SpreadsheetApp;

std::shared_ptr<SpreadsheetApp> ExcelApp;
bool ExcelStarted = false;
bool ExcelMeasActive = false;

namespace {

SpreadsheetApp &heldApp() {
    if (!ExcelApp)
        throw model::RuntimeError::ObjectNotSet();
    return *ExcelApp;
}

} // namespace

platform::spreadsheet::SpreadsheetApp &ExcelAppRef() {
    if (!ExcelApp)
        throw model::RuntimeError::ObjectNotSet();
    return *ExcelApp;
}

QString MeasErrText(const QString &message, const char *routine, const std::exception &error) {
    int number = 0;
    QString description = QString::fromUtf8(error.what());
    if (const auto *runtime = dynamic_cast<const model::RuntimeError *>(&error)) {
        number = runtime->Number();
        description = runtime->Description();
    }
    return message + QStringLiteral("\r\n\r\n(") + QLatin1String(routine) + QLatin1Char(' ') +
           QString::number(number) + QLatin1Char(' ') + description + QLatin1Char(')');
}

void GetExcelApp() {
    ExcelStarted = false;
    if (auto running = SpreadsheetApp::GetObject()) {
        ExcelApp = running;
        return;
    }
    ExcelApp = SpreadsheetApp::CreateObject();
    ExcelStarted = true;
}

void QuitExcel() {
    try {
        if (ExcelApp)
            ExcelApp->Quit();
    } catch (const model::RuntimeError &) {
        // Quitting reports nothing; an application that is already gone needs no quitting.
    }
}

void ReleaseExcel() {
    ExcelApp.reset();
}

bool CheckExcel() {
    // The application can always be started here, so the test only attaches or starts one
    // and lets go of it again. An application it started ends with the reference.
    ExcelApp = SpreadsheetApp::GetObject();
    if (!ExcelApp)
        ExcelApp = SpreadsheetApp::CreateObject();
    const bool usable = ExcelApp != nullptr;
    ExcelApp.reset();
    return usable;
}

short ActivateExcelFile(const QString &FileName, QString &BookName) {
    const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return 2;
    BookName = FileName.mid(slash + 1);
    if (!QFileInfo(FileName).isFile())
        return 2;
    // The workbook of this very file: a workbook of the same name from another folder is
    // another workbook, never this one.
    const QString wanted = QFileInfo(FileName).canonicalFilePath();
    auto books = heldApp().Workbooks();
    for (int i = 1; i <= books.Count(); ++i) {
        const auto book = books.Item(i);
        if (!book->path().isEmpty() && QFileInfo(book->path()).canonicalFilePath() == wanted) {
            book->Activate();
            return 1;
        }
    }
    return 0;
}

void ExcelToIcon() {
    if (model::RunSet().ExcelDisplayMode == 2)
        heldApp().setWindowState(platform::spreadsheet::xlMinimized);
}

void RestoreExcel() {
    if (model::RunSet().ExcelDisplayMode == 2)
        heldApp().setWindowState(platform::spreadsheet::xlNormal);
}

void ScrollExcelRow(int Row) {
    if (model::RunSet().ExcelDisplayMode != 0)
        return;
    const auto window = heldApp().ActiveWindow();
    if (!window)
        throw model::RuntimeError::ObjectNotSet();
    if (Row >= window->VisibleRange().RowsCount)
        window->SmallScroll(1);
}

void DispMeasErrMsg(const QString &Msg) {
    if (ExcelMeasActive) {
        const short type = model::Plan().Type;
        if (type == 1) {
            if (ProgressView *progress = Progress())
                progress->closeForMessage();
            if (view::MainView *main = view::mainView())
                main->showMain();
        } else if (type == 2) {
            if (StepModeView *step = StepView())
                step->bringForward();
        }
    }
    platform::Dialogs::MsgBox(Msg, platform::MsgIcon::Critical, platform::MsgButtons::OK);
}

bool QueryExcelExit() {
    return SpreadsheetApp::QueryExit();
}

} // namespace quenlo::measure
