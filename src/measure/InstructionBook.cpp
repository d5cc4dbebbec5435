// Reading the instruction workbook's header into the column-to-device grid.
#include "measure/InstructionBook.h"

#include "measure/ExcelAutomation.h"
#include "measure/ExcelRunState.h"
#include "measure/ResultWorkbook.h"
#include "measure/RunFlags.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/RunSettings.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/spreadsheet/Workbook.h"
#include "platform/spreadsheet/Worksheet.h"

#include <exception>

namespace quenlo::measure {

namespace ss = platform::spreadsheet;

namespace {

// Opens the plan's instruction workbook, takes the column titles from its first instruction sheet,
// and matches them with the devices in the plan. ReadyFGridT drives this: it finds the sheets,
// lays out the grid, fits the plan's columns to it and then gives the workbook back through
// CloseInstFile, on failure too. The open state from ActivateExcelFile travels along, because it
// decides whether the workbook may be closed. Both the grid and the plan are changed on success.
constexpr int kLastHeaderColumn = 256;
const QString kInstructionPrefix = QStringLiteral("Instruction");

void critical(const QString &text) {
    platform::Dialogs::MsgBox(text, platform::MsgIcon::Critical);
}

QString noneText() {
    return RunText(QStringLiteral("なし"), 252);
}

// An index of -1 means unset: without a device the text is "none", and a device without an axis
// goes by its device-list name instead of an axis name.
QString deviceText(const model::PlanColumn &a) {
    if (a.DevIx == -1)
        return noneText();
    if (a.AxisIx == -1)
        return model::DeviceList().Dev_Name(a.DevIx);
    return model::EnvController().AxisName(a.EnvIx, a.AxisIx);
}

} // namespace

void InstGridModel::clear() {
    for (auto &row : cells_)
        row.clear();
    columns_ = 0;
}

// Fills both rows with empty texts, because setText replaces existing entries and ignores a column
// outside this width.
void InstGridModel::layout(int columns) {
    columns_ = columns;
    for (auto &row : cells_) {
        row.clear();
        for (int c = 0; c < columns; ++c)
            row << QString();
    }
}

void InstGridModel::setText(int row, int column, const QString &text) {
    if (row >= 0 && row < 2 && column >= 0 && column < columns_)
        cells_[size_t(row)][column] = text;
}

QString InstGridModel::text(int row, int column) const {
    return row >= 0 && row < 2 ? cells_[size_t(row)].value(column) : QString();
}

// Worksheets are counted from 1. The match is on the first 11 letters and minds case, so
// Instruction2 is taken and instruction2 is not. InstSheetCount is updated as a side effect.
std::vector<std::shared_ptr<ss::Worksheet>> instructionSheets(ss::Workbook &book) {
    std::vector<std::shared_ptr<ss::Worksheet>> sheets;
    for (int i = 1; i <= book.Worksheets().Count(); ++i) {
        auto sheet = book.Worksheets().Item(i);
        if (sheet->Name().left(11) == kInstructionPrefix)
            sheets.push_back(std::move(sheet));
    }
    InstSheetCount = short(sheets.size());
    return sheets;
}

// The first empty cell in row 1 ends the header, so titles to the right of a gap are not seen.
QStringList headerTitles(ss::Worksheet &sheet) {
    QStringList titles;
    for (int c = 1; c <= kLastHeaderColumn; ++c) {
        const QString title = sheet.Cells(1, c).ValueText();
        if (title.isEmpty())
            break;
        titles << title;
    }
    return titles;
}

QString noInstructionSheetText(const QString &path) {
    return model::JapaneseMode()
               ? path + QStringLiteral("\r\nに[") + kInstructionPrefix +
                     QStringLiteral("]シートがありません。")
               : QStringLiteral("The [") + kInstructionPrefix +
                     QStringLiteral("] sheet is not in \r\n") + path + QLatin1Char('.');
}

QString badFormText(const QString &path) {
    return model::JapaneseMode()
               ? path + QStringLiteral("\r\nの形式が不正です。\r\n"
                                       "指示ファイルを選択し直してください。")
               : QStringLiteral("The form of ") + path +
                     QStringLiteral(" is not right.\r\nRechoose an instruction file.");
}

namespace {

// One grid column per instruction column (the last title is the measuring column's), each
// assigned no device yet.
void layoutGrid(InstGrid &Grid, const QStringList &titles) {
    // Titles X, Y and Meas give n = 2 and three grid columns, since column 0 holds the row labels.
    const int n = int(titles.size()) - 1;
    Grid.clear();
    Grid.layout(n + 1);
    Grid.setText(0, 0, RunText(QStringLiteral("指示列"), 573));
    Grid.setText(1, 0, RunText(QStringLiteral("対応機器"), 574));
    for (int j = 1; j <= n; ++j) {
        Grid.setText(0, j, titles[j - 1]);
        Grid.setText(1, j, noneText());
    }
}

// The plan's columns brought in line with the n instruction columns. A plan without columns
// takes the grid's devices in order; one with columns keeps them, dropping or adding empty
// ones at the end, and the grid shows them.
void fitPlanColumns(InstGrid &Grid, int n) {
    model::PlanRecord &plan = model::Plan();
    const int before = plan.AxesCount;
    if (before == 0) {
        // Grid items count from 1 and plan columns from 0, hence j - 1. Columns beyond the grid's
        // items get an empty entry.
        for (int j = 1; j <= n; ++j) {
            if (j <= Grid.itemCount()) {
                Grid.setText(1, j, Grid.itemText(j));
                plan.Axis[size_t(j - 1)] = Grid.item(j);
            } else {
                plan.Axis[size_t(j - 1)] = model::PlanColumn{};
            }
        }
        plan.AxesCount = short(n);
        return;
    }
    // Clears just the entries by which the counts differ. Going from 2 columns to 4 empties
    // entries 2 and 3 before they come into use; going from 4 to 2 empties the same two, so no
    // dropped device returns later.
    for (int i = std::min(before, n); i < std::max(before, n); ++i)
        plan.Axis[size_t(i)] = model::PlanColumn{};
    plan.AxesCount = short(n);
    for (int j = 1; j <= n; ++j)
        Grid.setText(1, j, deviceText(plan.Axis[size_t(j - 1)]));
}

} // namespace

void ReadyFGridT(InstGrid &Grid) {
    ExcelRunState &run = RunState();
    const QString path = model::Plan().InstructionFileName;
    QString bookName;
    // Until ActivateExcelFile has answered, the state must not be 0, or the catch block would have
    // CloseInstFile look for a workbook to close.
    short state = 2;
    try {
        Grid.clear();
        GetExcelApp();
        state = ActivateExcelFile(path, bookName);
        std::shared_ptr<ss::Workbook> book;
        // State 0 means the workbook is opened here and closed again afterwards; state 1 means it
        // was already open, and it is left open.
        if (state == 0) {
            book = ExcelApp->Workbooks().Open(path);
            run.InstBookOpen = true;
        } else if (state == 1) {
            book = ExcelApp->ActiveWorkbook();
            run.InstBookOpen = true;
        } else {
            run.InstBookOpen = false;
            critical(RunText(QStringLiteral("ファイルが見つかりません"), 1079) +
                     QStringLiteral("\r\n(") + path + QLatin1Char(')'));
            CloseInstFile(bookName, state);
            return;
        }
        // CloseInstFile finds the workbook by this name, so it is taken from the opened book
        // itself.
        if (book)
            bookName = book->Name();

        // Reset here because instructionSheets, which sets the count, is skipped when there is no
        // book.
        InstSheetCount = 0;
        const auto sheets =
            book ? instructionSheets(*book) : std::vector<std::shared_ptr<ss::Worksheet>>{};
        if (sheets.empty()) {
            critical(noInstructionSheetText(path));
            Grid.clear();
            CloseInstFile(bookName, state);
            return;
        }
        const QStringList titles = headerTitles(*sheets.front());
        // At least one instruction column and the measuring column are needed. The grid was
        // cleared above and stays empty, and the plan's columns are untouched.
        if (titles.size() < 2) {
            critical(badFormText(path));
            CloseInstFile(bookName, state);
            return;
        }
        // The layout has to come first: fitPlanColumns writes into grid columns that must already
        // exist.
        layoutGrid(Grid, titles);
        fitPlanColumns(Grid, int(titles.size()) - 1);
        CloseInstFile(bookName, state);
        Grid.select(1, 1);
    } catch (const model::RuntimeError &e) {
        critical(RunText(QStringLiteral("指示ファイルの読み込みでエラーが発生しました。"), 1082) +
                 QStringLiteral("\r\n\r\n(ReadyFGridT ") + QString::number(e.Number()) +
                 QLatin1Char(' ') + e.Description() + QLatin1Char(')'));
        CloseInstFile(bookName, state);
    }
}

// Ends the look at the workbook. A workbook the user already had open, or an Excel that was
// running before, is left as it was; the references are released in either case.
void CloseInstFile(const QString &BookName, short OpenState) {
    try {
        if (OpenState == 0 && ExcelApp) {
            const bool ask = model::RunSet().Excel_CloseMsg;
            // Counts down because closing a workbook takes it out of the collection, which would
            // shift the following ones under a rising index.
            for (int i = ExcelApp->Workbooks().Count(); i >= 1; --i) {
                auto book = ExcelApp->Workbooks().Item(i);
                if (!book || book->Name() != BookName)
                    continue;
                if (ask)
                    book->Close();
                else
                    book->Close(true);
            }
            // Alerts go off before Quit, so that Excel does not stop to ask when the setting says
            // not to.
            if (!ask)
                ExcelApp->setDisplayAlerts(false);
        }
        if (ExcelStarted && ExcelApp)
            ExcelApp->Quit();
    } catch (...) {
        // Nothing here is worth a message: the look at the workbook is over either way.
    }
    // Stands outside the try block so that a failed close or quit still releases Excel.
    ReleaseExcel();
}

} // namespace quenlo::measure
