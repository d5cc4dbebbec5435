// The program-instructed result output: columns, the text file with its closing lines, and
// the rows, Title sheet and closing of the result workbook.
#include "measure/ProgramOutput.h"

#include "measure/ExcelAutomation.h"
#include "measure/ResultWorkbook.h"
#include "measure/RunFlags.h"
#include "model/Cp932.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/ExeProc.h"
#include "model/NumberText.h"
#include "model/RunSettings.h"
#include "model/TextHelpers.h"
#include "model/TextTable.h"
#include "model/TimeUp.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/EndProgram.h"
#include "platform/system/WholeFile.h"
#include "stage/AxisCtlClass.h"
#include "view/MainView.h"

#include <QCoreApplication>
#include <QFile>

#include <exception>
#include <memory>
#include <vector>

namespace quenlo::measure {

short OutColCount = 0;
bool FirstRowFlag = false;
double MeasRowCount = 0;
QDateTime MeasStartTime;
QDateTime MeasEndTime;
int ExcelRowNo = 2;

namespace {

constexpr int kMeasurePosition = 2;
constexpr qint64 kNsPerMs = 1000000;
constexpr int kMaxWorkbookColumns = 256;

struct OutputState {
    std::unique_ptr<QFile> file;
    qint64 elapsedOriginTick = 0; // the monotonic clock at the first row
    int endStep = 0;              // the program's end step that closes the open file
};

OutputState &state() {
    static OutputState s;
    return s;
}

bool writeLine(const QString &line) {
    QFile *file = state().file.get();
    if (!file)
        return false;
    const QByteArray bytes = model::toCp932(line + QStringLiteral("\r\n"));
    // Every row reaches the disk as it is written: a run cut off later keeps its rows.
    return file->write(bytes) == bytes.size() && file->flush();
}

void closeFile() {
    if (state().endStep) {
        platform::removeEndStep(state().endStep);
        state().endStep = 0;
    }
    if (state().file) {
        state().file->close();
        state().file.reset();
    }
}

QString elapsedTitle() {
    return RunText(QStringLiteral("経過時間(s)"), 1106);
}

// Seconds since the first row to one decimal, a value halfway between going to the even digit.
// Measured on the monotonic clock: setting the system time or a change to or from
// daylight-saving time moves no row, and a run may last for days.
QString elapsedText() {
    const qint64 now = model::CurrentTick();
    if (FirstRowFlag) {
        FirstRowFlag = false;
        state().elapsedOriginTick = now;
    }
    const qint64 ms = (now - state().elapsedOriginTick) / kNsPerMs;
    qint64 tenths = ms / 100;
    const qint64 rest = ms % 100;
    if (rest > 50 || (rest == 50 && tenths % 2 != 0))
        ++tenths;
    return model::NumberToText(static_cast<double>(tenths) / 10.0);
}

QString dateText(const QDate &date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

QString dateTimeText(const QDateTime &moment) {
    return moment.toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
}

// The closing lines of the text file, then the file closed.
bool closeTextFile() {
    MeasEndTime = model::CurrentDateTime();
    const bool ok = writeLine(QStringLiteral(" ")) &&
                    writeLine(RunText(QStringLiteral("測定日"), 1075) + QLatin1Char(':') +
                              dateText(MeasEndTime.date())) &&
                    writeLine(RunText(QStringLiteral("測定開始時間"), 1076) + QLatin1Char(':') +
                              dateTimeText(MeasStartTime)) &&
                    writeLine(RunText(QStringLiteral("測定終了時間"), 1077) + QLatin1Char(':') +
                              dateTimeText(MeasEndTime));
    closeFile();
    return ok;
}

// The columns of the Measure position as text-file titles (one per instrument) or as
// workbook titles (Data_Div per instrument). The text file has no column limit.
int columns(bool workbook, QString &header, QStringList &titles) {
    const model::RunSettings &set = model::RunSet();
    const model::DevListClass &list = model::DeviceList();
    const model::EnvControllerClass &e = model::EnvController();
    const model::ExePosition &pos = model::ExeProc(kMeasurePosition);
    const QString tail = set.Text_Separator + QLatin1Char(' ');
    int count = 0;
    const auto add = [&](const QString &title) {
        header += title + tail;
        titles << title;
    };
    if (set.Time_Write) {
        ++count;
        add(elapsedTitle());
    }
    for (int i = 1; i <= pos.Exe_Cnt; ++i) {
        const short devNo = pos.Exe_Tbl(i);
        const short env = list.Dev_Env(devNo);
        switch (list.Dev_kind(devNo)) {
        case 1:
            for (int j = 1; j <= e.AxisNum(env); ++j) {
                const short a = e.ExeTurn(env, j);
                if (!e.Connect(env, a))
                    continue;
                ++count;
                add(list.Dev_Name(devNo) + QLatin1Char(':') + e.AxisName(env, a));
            }
            break;
        case 3:
            ++count;
            add(list.Dev_Name(devNo));
            break;
        case 2: {
            // The count is the workbook's in both cases; the text file gives the instrument
            // one title whatever its division.
            const short div = model::EnvKeisoku().Data_Div(env);
            const int d = div > 1 ? div : 1;
            count += d;
            if (!workbook) {
                add(list.Dev_Name(devNo));
                break;
            }
            for (int k = 1; k <= d; ++k)
                titles << list.Dev_Name(devNo) + QStringLiteral(":Data") + QString::number(k);
            break;
        }
        default:
            break;
        }
    }
    return count;
}

// The fields of one row: as the text file takes them, or as the workbook cells.
QStringList rowFields(bool workbook) {
    const model::RunSettings &set = model::RunSet();
    const model::DevListClass &list = model::DeviceList();
    const model::EnvControllerClass &e = model::EnvController();
    const model::EnvKeisokuClass &k = model::EnvKeisoku();
    const model::ExePosition &pos = model::ExeProc(kMeasurePosition);
    QStringList fields;
    if (set.Time_Write)
        fields << elapsedText();
    const auto edited = [&k](int env, const QString &text) {
        return k.Edit_Enable(env) ? model::vbMid(text, k.Edit_Start(env), k.Edit_Length(env))
                                  : text;
    };
    for (int i = 1; i <= pos.Exe_Cnt; ++i) {
        const short devNo = pos.Exe_Tbl(i);
        const short env = list.Dev_Env(devNo);
        switch (list.Dev_kind(devNo)) {
        case 1:
            for (int j = 1; j <= e.AxisNum(env); ++j) {
                const short a = e.ExeTurn(env, j);
                if (!e.Connect(env, a))
                    continue;
                const std::shared_ptr<stage::AxisCtlClass> axis = RunAxis(env, a - 1);
                if (!axis)
                    throw std::runtime_error("controller without axis objects");
                fields << model::NumberToText(axis->CurrentPosition());
            }
            break;
        case 2: {
            const QString reply = k.Red_Str(env);
            if (!workbook) {
                fields << edited(env, reply);
                break;
            }
            const short div = k.Data_Div(env);
            const int d = div > 1 ? div : 1;
            for (int n = 1; n <= d; ++n)
                fields << edited(env,
                                 div != 0 ? model::Get_Field(reply, n, k.Sep_Str(env)) : reply);
            break;
        }
        case 3:
            fields << model::EnvSeigyo().Wrt_Str(env);
            break;
        default:
            break;
        }
    }
    return fields;
}

// The question before writing to the file the run proposes.
bool confirmOutputFile(const QString &name) {
    const QString text = model::JapaneseMode()
                             ? QStringLiteral("結果出力先のファイル名がありません。\r\nファイル[") +
                                   name + QStringLiteral("]に出力しますか？")
                             : model::TextTable(1072) + QStringLiteral("\r\n") +
                                   model::TextTable(1073) + QStringLiteral(" [") + name +
                                   QStringLiteral("] ?");
    return platform::Dialogs::MsgBox(text, platform::MsgIcon::Question,
                                     platform::MsgButtons::OKCancel) == platform::MsgResult::OK;
}

bool readyTextFile(int &n) {
    model::RunSettings &set = model::RunSet();
    closeFile();
    if (set.OutputFile.isEmpty()) {
        const QString name = QCoreApplication::applicationDirPath() + QStringLiteral("/WZdata.txt");
        if (!confirmOutputFile(name))
            return false;
        set.OutputFile = name;
        if (view::MainView *view = view::mainView())
            view->setTextFile(name);
    }
    // An existing file is emptied without a question; anything but a file is refused.
    auto file = std::make_unique<QFile>();
    if (platform::openFileForWriting(set.OutputFile, *file) != platform::WholeFileResult::Done)
        return false;
    state().file = std::move(file);
    // The program closed in the middle of the run still leaves a whole file.
    state().endStep = platform::addEndStep([] { closeTextFile(); });
    QString header;
    n = WriteDataHeader(header);
    if (!writeLine(header)) {
        closeFile();
        return false;
    }
    return true;
}

bool readyWorkbook(int &n) {
    model::RunSettings &set = model::RunSet();
    if (set.OutputFile.isEmpty() && !confirmOutputFile(QStringLiteral("Book*")))
        return false;
    ExcelRowNo = 2;
    GetExcelApp();
    if (!ExcelApp)
        return false;
    ExcelApp->setVisible(true);
    ResultFileName = set.OutputFile.isEmpty() ? NewBookName() : set.OutputFile;
    ExcelToIcon();
    ResultSheetCount = 1;
    QString header;
    n = WriteDataHeader(header);
    if (n > kMaxWorkbookColumns) {
        platform::Dialogs::MsgBox(
            RunText(QStringLiteral("データ数がExcelの列範囲の最大値(256個)を超えています。"), 1074),
            platform::MsgIcon::Critical, platform::MsgButtons::OK);
        return false;
    }
    HeaderColCount = static_cast<short>(n);
    DataColCount = 0;
    ResultSheetIndex.assign(1, 0);
    return ReadyExcelFile();
}

// The end of a workbook run: the Title sheet, the window back from an icon, and closing as
// the settings ask.
bool closeWorkbook() {
    const model::RunSettings &set = model::RunSet();
    // Nothing is open: the output of this run was closed already.
    if (!ExcelApp)
        return false;
    TitleComment.clear();
    markMeasEnd();
    DispTitleInExcel();
    RestoreExcel();
    if (!set.Excel_Close) {
        ReleaseExcel();
        return true;
    }
    std::vector<std::shared_ptr<platform::spreadsheet::Workbook>> books;
    for (int i = 1; i <= ExcelApp->Workbooks().Count(); ++i)
        books.push_back(ExcelApp->Workbooks().Item(i));
    if (set.Excel_CloseMsg) {
        // The application asks about each unsaved workbook; one the operator keeps is asked
        // about again when it quits, and keeps it running when kept again.
        for (const auto &book : books)
            if (book->isOpen())
                book->Close();
        ExcelApp->Quit();
        ReleaseExcel();
        return true;
    }
    bool kept = false;
    for (const auto &book : books)
        if (book->isOpen() && !book->Close(true))
            kept = true;
    if (kept) {
        // A workbook that could not be saved (no file name given) is not discarded by
        // quitting without questions: the application stays with it.
        ReleaseExcel();
        return false;
    }
    ExcelApp->setDisplayAlerts(false);
    ExcelApp->Quit();
    ReleaseExcel();
    return true;
}

// One result row to the output; WriteData counts it once it is there.
bool writeRow(short ColCount, QString &Line) {
    const model::RunSettings &set = model::RunSet();
    if (set.OutputFormat == 0)
        return true;
    if (ColCount < 1)
        return false;
    if (set.OutputFormat != 1 && set.OutputFormat != 2)
        return true;
    try {
        if (set.OutputFormat == 2) {
            // Only a field that would land past the counted columns refuses the row; an
            // entry that adds no field (a controller without connected axes) does not.
            QStringList cells = rowFields(true);
            if (cells.size() > ColCount)
                return false;
            while (cells.size() < ColCount)
                cells << QString();
            if (!WriteExcelData(0, ExcelRowNo, cells, {}, false))
                return false;
            ScrollExcelRow(ExcelRowNo);
            ++ExcelRowNo;
            return true;
        }
        const QStringList fields = rowFields(false);
        const int width = set.Text_SpaceNum;
        int column = 0;
        for (const QString &field : fields) {
            ++column;
            Line += field + set.Text_Separator;
            // Columns line up on a grid of the set width, counted in characters.
            if (width > 0 && Line.size() < qsizetype(width) * column)
                Line = Line.leftJustified(qsizetype(width) * column, QLatin1Char(' '));
        }
        const bool ok = writeLine(Line);
        Line.clear();
        return ok;
    } catch (const std::exception &) {
        Line.clear();
        return false;
    }
}

} // namespace

bool ResultFileOpen() {
    return state().file != nullptr;
}

int WriteDataHeader(QString &Header) {
    const short format = model::RunSet().OutputFormat;
    if (format == 0)
        return 0;
    try {
        QStringList titles;
        const int count = columns(format == 2, Header, titles);
        if (format == 2)
            HeaderTitles = titles;
        return count;
    } catch (const std::exception &) {
        return 0;
    }
}

bool ReadyOutput() {
    const short format = model::RunSet().OutputFormat;
    if (format != 1 && format != 2) {
        OutColCount = 0;
        return true;
    }
    try {
        int n = 0;
        if (format == 2) {
            if (!readyWorkbook(n))
                return false;
        } else if (!readyTextFile(n)) {
            return false;
        }
        MeasStartTime = model::CurrentDateTime();
        OutColCount = static_cast<short>(n);
        return true;
    } catch (const std::exception &) {
        closeFile();
        return false;
    }
}

bool WriteData(short ColCount, QString &Line) {
    // Only a row that reached its output counts.
    if (!writeRow(ColCount, Line))
        return false;
    MeasRowCount += 1;
    if (view::MainView *view = view::mainView())
        view->setLabelMesCnt(model::NumberToText(MeasRowCount));
    return true;
}

bool CloseOutput() {
    const short format = model::RunSet().OutputFormat;
    try {
        if (format == 1) {
            if (!ResultFileOpen())
                return false;
            return closeTextFile();
        }
        if (format == 2)
            return closeWorkbook();
        return true;
    } catch (const std::exception &) {
        closeFile();
        return false;
    }
}

} // namespace quenlo::measure
