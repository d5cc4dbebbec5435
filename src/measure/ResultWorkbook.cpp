// The result workbook: preparing its sheets, writing rows, the Title sheet, and the result
// columns of a spreadsheet-instructed run.
#include "measure/ResultWorkbook.h"

#include "measure/ExcelAutomation.h"
#include "measure/ProgramOutput.h"
#include "measure/RunFlags.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/Plan.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "model/TimeUp.h"
#include "view/MainView.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>

namespace quenlo::measure {

using platform::spreadsheet::Workbook;
using platform::spreadsheet::Worksheet;

// Prepares the result workbook of a run and writes its headers, rows and Title sheet. A
// plan-driven run enters through ReadyExcel, which derives the column layout and then calls
// ReadyExcelFile; the program-instructed run sets the file name, titles and counts itself and
// calls ReadyExcelFile directly. That call fills prepared(), the shared record through which
// ResultSheet, TitleSheet, WriteExcelData and DispTitleInExcel reach their sheets, so these find
// nothing before it. At the end markMeasEnd has to come before DispTitleInExcel, which writes the
// times it sets.
QString ResultFileName;
QString ResultBookName;
short ResultSheetCount = 1;
// Sheet positions as they stood when ReadyExcelFile finished. Writing goes through the held sheet
// objects, so moving a sheet leaves these numbers stale but the rows in the right place.
std::vector<short> ResultSheetIndex;
short TitleSheetIndex = 0;
QStringList HeaderTitles;
// Header columns come first on a result sheet and the DataColCount columns follow. The
// program-instructed run counts all its columns here and leaves DataColCount at 0.
short HeaderColCount = 0;
short DataColCount = 0;
// For each instrument of the plan, the zero-based offset of its first column within the data
// columns; -1 marks an entry the plan does not use.
std::array<short, 32> DataColStart{};
double MeasDuration = 0;
QString TitleComment;
short InstSheetCount = 1;

// The duration is kept as a fraction of a day, the unit in which a spreadsheet holds times. A run
// of 90 minutes gives 5400000 / 86400000 = 0.0625, which the h:mm:ss format shows as 1:30:00.
// MeasStartTime must already be set.
void markMeasEnd() {
    constexpr double kDayMs = 86400000.0;
    MeasEndTime = model::CurrentDateTime();
    MeasDuration = double(MeasStartTime.msecsTo(MeasEndTime)) / kDayMs;
}

namespace {

constexpr int kHeaderColour = 40;
constexpr int kMaxColumns = 256;
constexpr double kTitleWidthA = 18;
constexpr double kTitleWidthB = 60;

// The workbook and sheets that ReadyExcelFile prepared. They are held as objects, so the end
// of the run writes to the very sheets found at its start, whatever the operator does to the
// order of sheets in between.
struct Prepared {
    // Weak references keep neither workbook nor sheet alive: once an object is gone, lock() gives
    // null and the accessors below pass that null on.
    std::weak_ptr<Workbook> book;
    std::vector<std::weak_ptr<Worksheet>> results;
    std::weak_ptr<Worksheet> title;
};

Prepared &prepared() {
    static Prepared p;
    return p;
}

const QString kNewBookJapanese = QStringLiteral("新規ﾌﾞｯｸ");
const QString kNewBookEnglish = QStringLiteral("New book");

bool sameName(const QString &a, const QString &b) {
    return a.toUpper() == b.toUpper();
}

std::shared_ptr<Worksheet> addAfterLast(Workbook &book, const QString &name) {
    auto sheets = book.Worksheets();
    const auto added = sheets.Add(nullptr, sheets.Item(sheets.Count()), 1);
    added->setName(name);
    return added;
}

void setTitleWidths(Worksheet &title) {
    title.Columns(QStringLiteral("A")).setColumnWidth(kTitleWidthA);
    title.Columns(QStringLiteral("B")).setColumnWidth(kTitleWidthB);
}

void headerCell(Worksheet &sheet, int column, const QString &text) {
    auto cell = sheet.Cells(1, column);
    cell.setValue(text);
    cell.setInteriorColorIndex(kHeaderColour);
    cell.BorderAround(0);
}

// Fills row 1, titles first and numbered data columns after them: with HeaderColCount 3 and
// DataColCount 2, Data1 lands in column 4 and Data2 in column 5. A header column without a title
// still gets its coloured, bordered cell, with empty text.
void writeHeader(Worksheet &sheet) {
    for (int i = 1; i <= HeaderColCount; ++i)
        headerCell(sheet, i, i <= HeaderTitles.size() ? HeaderTitles[i - 1] : QString());
    for (int d = 0; d < DataColCount; ++d)
        headerCell(sheet, HeaderColCount + 1 + d, QStringLiteral("Data") + QString::number(d + 1));
}

// A single sheet carries no number; with three sheets the names are Result1, Result2 and Result3.
QString resultSheetName(int s) {
    return ResultSheetCount == 1 ? QStringLiteral("Result")
                                 : QStringLiteral("Result") + QString::number(s);
}

// An existing workbook: the Title sheet and the result sheets are found by name in any letter
// case, or added after the last sheet.
void prepareExisting(Workbook &book) {
    auto sheets = book.Worksheets();
    std::shared_ptr<Worksheet> title;
    for (int i = 1; i <= sheets.Count(); ++i) {
        if (sameName(sheets.Item(i)->Name(), QStringLiteral("Title"))) {
            title = sheets.Item(i);
            break;
        }
    }
    if (!title) {
        // Column widths are set only on a Title sheet added here; one that was found keeps the
        // operator's layout.
        title = addAfterLast(book, QStringLiteral("Title"));
        setTitleWidths(*title);
    }
    prepared().title = title;
    for (int s = 1; s <= ResultSheetCount; ++s) {
        const QString name = resultSheetName(s);
        std::shared_ptr<Worksheet> result;
        // Count() is read again for each name, so sheets added in earlier passes are searched too.
        for (int i = 1; i <= sheets.Count(); ++i) {
            if (sameName(sheets.Item(i)->Name(), name)) {
                result = sheets.Item(i);
                break;
            }
        }
        if (!result)
            result = addAfterLast(book, name);
        prepared().results.push_back(result);
    }
}

// A new workbook: Title and the result sheets go in front of the sheets it came with.
void prepareNew(Workbook &book) {
    auto sheets = book.Worksheets();
    // One call adds all the sheets, so their positions are known: with ResultSheetCount 2, three
    // sheets are added, Title is item 1, and Result1 and Result2 are items 2 and 3.
    sheets.Add(sheets.Item(1), nullptr, ResultSheetCount + 1);
    const auto title = sheets.Item(1);
    title->setName(QStringLiteral("Title"));
    setTitleWidths(*title);
    prepared().title = title;
    for (int s = 1; s <= ResultSheetCount; ++s) {
        const auto result = sheets.Item(s + 1);
        result->setName(resultSheetName(s));
        prepared().results.push_back(result);
    }
}

// The settings file the setup came from, as the main window remembers it.
QString settingsFile() {
    const view::MainView *view = view::mainView();
    const QString title = view ? view->SetFileTitle() : QStringLiteral("QUENLO.wzs");
    if (title.isEmpty())
        return QString();
    return view ? view->SetFilePath()
                : QCoreApplication::applicationDirPath() + QLatin1Char('/') + title;
}

} // namespace

// Both spellings count whatever the current language, so a name set under one language is still
// taken as a request for a new workbook under the other.
bool IsNewBookName(const QString &name) {
    return name == kNewBookJapanese || name == kNewBookEnglish;
}

QString NewBookName() {
    return model::JapaneseMode() ? kNewBookJapanese : kNewBookEnglish;
}

// A workbook object can outlive its closing, so isOpen() is checked as well as the reference.
std::shared_ptr<Workbook> ResultBook() {
    auto book = prepared().book.lock();
    return book && book->isOpen() ? book : nullptr;
}

// SheetNo counts from 0, so Result1 is sheet 0. Callers must expect null: the workbook may be
// closed, the number out of range or the sheet gone.
std::shared_ptr<Worksheet> ResultSheet(short SheetNo) {
    if (!ResultBook() || SheetNo < 0 || size_t(SheetNo) >= prepared().results.size())
        return nullptr;
    return prepared().results[size_t(SheetNo)].lock();
}

std::shared_ptr<Worksheet> TitleSheet() {
    return ResultBook() ? prepared().title.lock() : nullptr;
}

bool ReadyExcelFile() {
    ResultBookName.clear();
    // Dropping the previous run's objects first means that a failure to open the file cannot leave
    // rows going to the old sheets.
    prepared() = Prepared{};
    // At least one result sheet is needed, because front() is called on the list below.
    if (ResultSheetCount < 1)
        ResultSheetCount = 1;
    ResultSheetIndex.assign(size_t(ResultSheetCount), 0);
    try {
        std::shared_ptr<Workbook> book;
        if (!IsNewBookName(ResultFileName)) {
            QString name;
            const short r = ActivateExcelFile(ResultFileName, name);
            if (r == 2) {
                DispMeasErrMsg(RunText(QStringLiteral("このファイルは存在しません"), 1103) +
                               QStringLiteral("\r\n(") + ResultFileName + QLatin1Char(')'));
                return false;
            }
            // Not open yet: opening it is refused when a workbook of the same name from
            // another folder is open, so results never go into that one.
            book = r == 0 ? ExcelAppRef().Workbooks().Open(ResultFileName)
                          : ExcelAppRef().ActiveWorkbook();
            if (!book)
                throw model::RuntimeError::ObjectNotSet();
            ResultBookName = book->Name();
            prepared().book = book;
            prepareExisting(*book);
        } else {
            book = ExcelAppRef().Workbooks().Add();
            ResultBookName = ExcelAppRef().ActiveWorkbook()->Name();
            prepared().book = book;
            prepareNew(*book);
        }
        // Positions are read only after all sheets have been added.
        TitleSheetIndex = short(prepared().title.lock()->Index());
        for (size_t s = 0; s < prepared().results.size(); ++s) {
            const auto sheet = prepared().results[s].lock();
            ResultSheetIndex[s] = short(sheet->Index());
            writeHeader(*sheet);
        }
        prepared().results.front().lock()->Activate();
        return true;
    } catch (const std::exception &error) {
        DispMeasErrMsg(MeasErrText(
            RunText(QStringLiteral("表示用Excelファイルの準備でエラーが発生しました。"), 1090),
            "ReadyExcelFile", error));
        return false;
    }
}

// Values start in column 1 and Extra follows directly: three values put the first extra field in
// column 4. A failure shows no message and may leave part of the row written; the
// program-instructed run then does not advance ExcelRowNo, so its next row goes over the same
// line.
bool WriteExcelData(short SheetNo, int Row, const QStringList &Values, const QStringList &Extra,
                    bool WithExtra) {
    try {
        const auto sheet = ResultSheet(SheetNo);
        if (!sheet)
            return false;
        const int n = int(Values.size());
        for (int i = 0; i < n; ++i)
            sheet->Cells(Row, i + 1).setValue(Values[i]);
        if (WithExtra)
            for (int k = 0; k < Extra.size(); ++k)
                sheet->Cells(Row, n + 1 + k).setValue(Extra[k]);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// A failure is reported to the operator but not returned, so the caller carries on with closing
// the workbook.
void DispTitleInExcel() {
    try {
        const auto sheet = TitleSheet();
        if (!sheet)
            throw model::RuntimeError::ObjectNotSet();
        const auto label = [&](int row, const char *japanese, model::TextId id) {
            sheet->Cells(row, 1).setValue(RunText(QString::fromUtf8(japanese), id));
        };
        // The cell takes the full date and time and the format selects what shows: rows 1 and 15
        // both hold MeasStartTime, one as a date and the other as a time.
        const auto moment = [&](int row, const QDateTime &value, const QString &format) {
            sheet->Cells(row, 2).setValue(value);
            sheet->Cells(row, 2).setNumberFormatLocal(format);
        };
        const QString time = QStringLiteral("h:mm:ss");
        label(1, "測定日", 1075);
        moment(1, MeasStartTime, QStringLiteral("yyyy/m/d"));
        label(2, "設定ファイル名", 1091);
        sheet->Cells(2, 2).setValue(settingsFile());
        label(3, "コメント", 510);
        sheet->Cells(3, 2).setValue(TitleComment);
        label(15, "測定開始時刻", 1076);
        moment(15, MeasStartTime, time);
        label(16, "測定終了時刻", 1077);
        moment(16, MeasEndTime, time);
        label(17, "測定時間", 1078);
        sheet->Cells(17, 2).setValue(MeasDuration);
        sheet->Cells(17, 2).setNumberFormatLocal(time);
    } catch (const std::exception &error) {
        DispMeasErrMsg(MeasErrText(
            RunText(QStringLiteral("Titleシートへの書込みでエラーが発生しました。"), 1104),
            "DispTitleInExcel", error));
    }
}

bool ReadyExcel() {
    const QString overLimit =
        RunText(QStringLiteral("データ数がExcelの列範囲の最大値(256個)を超えています。"), 1074);
    try {
        const model::PlanRecord &plan = model::Plan();
        const model::DevListClass &list = model::DeviceList();
        HeaderTitles.clear();
        for (int i = 1; i <= plan.AxesCount; ++i) {
            const model::PlanColumn &a = plan.Axis[size_t(i - 1)];
            // An AxisIx of -1 means the column stands for the device as a whole, so it takes the
            // device name instead of an axis name.
            HeaderTitles << (a.AxisIx == -1 ? list.Dev_Name(a.DevIx)
                                            : model::EnvController().AxisName(a.EnvIx, a.AxisIx));
        }
        HeaderColCount = plan.AxesCount;
        DataColStart.fill(-1);
        int data = 0;
        // Each instrument starts where the previous one ended, and a division of 0 still takes one
        // column: divisions 0, 3 and 2 give starts 0, 1 and 4 and six data columns.
        for (int m = 0; m < plan.MTsCount; ++m) {
            DataColStart[size_t(m)] = short(data);
            const short d = model::EnvKeisoku().Data_Div(plan.MT[size_t(m)].EnvIx);
            data += d != 0 ? d : 1;
        }
        DataColCount = model::CheckedInt16(data);
        const int columns = HeaderColCount + DataColCount;
        // Plan type 2 needs one more column for its mark, so it is refused at 256 columns, where
        // other types still pass.
        if (columns > kMaxColumns || (plan.Type == 2 && columns + 1 > kMaxColumns)) {
            DispMeasErrMsg(overLimit);
            return false;
        }
        ResultSheetCount = plan.MultiSheet ? std::max<short>(InstSheetCount, 1) : 1;
        ResultSheetIndex.assign(size_t(ResultSheetCount), 0);
        ResultBookName.clear();
        // Cleared here as well because a plan without a file name returns before ReadyExcelFile;
        // ResultSheet then gives null instead of a sheet from an earlier run.
        prepared() = Prepared{};
        if (plan.ExcelFileName.isEmpty())
            return true;
        ResultFileName = plan.ExcelFileName;
        if (!ReadyExcelFile())
            return false;
        // The mark column comes right after the last data column: three header and six data
        // columns put it in column 10.
        if (plan.Type == 2)
            headerCell(*ResultSheet(0), columns + 1,
                       model::JapaneseMode() ? QStringLiteral("マーク") : QStringLiteral("Mark"));
        return true;
    } catch (const std::exception &error) {
        DispMeasErrMsg(MeasErrText(
            RunText(QStringLiteral("測定データの出力先ファイルの準備でエラーが発生しました。"),
                    1090),
            "ReadyExcel", error));
        return false;
    }
}

// Called before the application is released. The window and the saving are tried separately, so
// failing to restore the one does not prevent the other.
void KeepResultAfterError() {
    try {
        RestoreExcel();
    } catch (const std::exception &) {
        // An application that is gone has no window to bring back.
    }
    try {
        const auto book = ResultBook();
        // Nothing is saved when there are no unsaved changes or when the workbook has no path yet,
        // as a new one has none; it is simply left open.
        if (!book || book->Saved() || book->path().isEmpty() || book->isLegacy())
            return;
        const QString suffix = QFileInfo(book->path()).suffix().toLower();
        if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("xlsm"))
            return;
        book->Save();
    } catch (const std::exception &) {
        // The workbook stays open with its rows; the program's exit asks before discarding it.
    }
}

} // namespace quenlo::measure
