// The result text file of a continuous spreadsheet-instructed run.
#include "measure/ExcelTextFile.h"

#include "measure/ExcelAutomation.h"
#include "measure/ExcelRunState.h"
#include "measure/ProgramOutput.h"
#include "measure/ResultWorkbook.h"
#include "measure/RunFlags.h"
#include "model/Cp932.h"
#include "model/EnvControllerClass.h"
#include "model/Plan.h"
#include "model/ProgramVersion.h"
#include "model/RunSettings.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/EndProgram.h"
#include "platform/system/WholeFile.h"
#include "view/MainView.h"

#include <QFile>

#include <cmath>
#include <memory>

namespace quenlo::measure {

namespace {

// Writes a run's results to a text file, line by line, through one file object that is kept
// between calls. WriteTextHeader has to come first, since it opens the file; WriteText then adds
// rows, and WriteTextFooter or CloseTextFile ends it. The helpers throw FileError, which the three
// writing routines catch and hand to fail, so callers see only a bool. While the file is open, a
// registered end step finishes it if the program ends.
struct FileError {
    int number;
    QString description;
};

std::unique_ptr<QFile> &file() {
    static std::unique_ptr<QFile> f;
    return f;
}

// Zero means that no end step is registered, which is what closeFile tests.
int &endStep() {
    static int id = 0;
    return id;
}

// Throws when no file is open, so a row written before the header or after a failure ends in fail
// as well.
void writeLine(const QString &line) {
    QFile *f = file().get();
    if (!f)
        throw FileError{52, QStringLiteral("Bad file name or number")};
    const QByteArray bytes = model::toCp932(line + QStringLiteral("\r\n"));
    // Each row reaches the disk at once: a run cut off later keeps the rows so far.
    if (f->write(bytes) != bytes.size() || !f->flush())
        throw FileError{57, QStringLiteral("Device I/O error")};
}

// Can be called with nothing open: both parts are tested first. Dropping the end step together
// with the file keeps closeOnEnd from writing a footer to a file already finished.
void closeFile(short &FileNo) {
    if (endStep()) {
        platform::removeEndStep(endStep());
        endStep() = 0;
    }
    if (file()) {
        file()->close();
        file().reset();
    }
    FileNo = 0;
    RunState().TextFileOpen = false;
}

// The file is closed before the message appears, so nothing stays open while the operator reads
// it. The result is always false, which lets callers return it directly.
bool fail(short &FileNo, const char *routine, const FileError &e) {
    closeFile(FileNo);
    DispMeasErrMsg(
        RunText(QStringLiteral("テキストファイルの書込みでエラーが発生しました。"), 1071) +
        QStringLiteral("\r\n\r\n(") + QLatin1String(routine) + QLatin1Char(' ') +
        QString::number(e.number) + QLatin1Char(' ') + e.description + QLatin1Char(')'));
    return false;
}

// The parts are not padded with zeros: five past nine and three seconds gives 9:5:3.
QString clockText(int h, int m, int s) {
    return QStringLiteral("%1:%2:%3").arg(h).arg(m).arg(s);
}

QString clockText(const QDateTime &t) {
    return clockText(t.time().hour(), t.time().minute(), t.time().second());
}

// The duration taken as a time of day: whole days drop out.
QString durationText(double days) {
    const double fraction = days - std::floor(days);
    // The remainder catches a fraction that rounds up to a full day, which would otherwise read
    // 24:0:0. For example, 0.0425 days is 3672 seconds and gives 1:1:12.
    long seconds = std::lround(fraction * 86400.0) % 86400;
    return clockText(int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
}

void writeFooterLines() {
    const QString sep = model::RunSet().Text_Separator;
    writeLine(QString());
    writeLine(RunText(QStringLiteral("測定開始時刻"), 1076) + sep + clockText(MeasStartTime));
    writeLine(RunText(QStringLiteral("測定終了時刻"), 1077) + sep + clockText(MeasEndTime));
    writeLine(RunText(QStringLiteral("測定時間"), 1078) + sep + durationText(MeasDuration));
}

// The program's end while the file is open: the footer with the times up to now, then the
// file closed; nobody is left to read a message about a failed write.
void closeOnEnd() {
    // Has to precede the footer, which prints MeasEndTime and MeasDuration as they stand.
    markMeasEnd();
    try {
        writeFooterLines();
    } catch (const FileError &) {
    }
    closeFile(RunState().TextFileNo);
}

} // namespace

bool WriteTextHeader(short &FileNo) {
    const model::PlanRecord &plan = model::Plan();
    const QString sep = model::RunSet().Text_Separator;
    try {
        // A file left from an earlier run is closed first, and its end step goes with it, so no
        // more than one step is registered at a time.
        closeFile(FileNo);
        file() = std::make_unique<QFile>();
        if (platform::openFileForWriting(plan.CsvFileName, *file()) !=
            platform::WholeFileResult::Done) {
            file().reset();
            throw FileError{75, QStringLiteral("Path/File access error")};
        }
        // The number only marks the file as open for the caller; writing goes through file().
        FileNo = 1;
        RunState().TextFileOpen = true;
        // Registered once the file is open but before the first line, so a program end during the
        // header still closes the file.
        endStep() = platform::addEndStep(closeOnEnd);

        writeLine(QStringLiteral("[Version]") + sep + platform::Dialogs::appTitle() +
                  QLatin1Char(' ') + model::DottedVersionText());
        writeLine(RunText(QStringLiteral("測定日"), 1075) + sep +
                  MeasStartTime.toString(QStringLiteral("yyyy/MM/dd H:mm:ss")));
        view::MainView *view = view::mainView();
        const QString title = view ? view->SetFileTitle() : QString();
        writeLine(RunText(QStringLiteral("設定ファイル名"), 1091) + sep +
                  (title.isEmpty() || !view ? QString() : view->SetFilePath()));
        writeLine(RunText(QStringLiteral("コメント"), 510) + sep + plan.Comment);
        writeLine(RunText(QStringLiteral("[軸情報]"), 1092) + sep +
                  QString::number(plan.AxesCount));
        writeLine(RunText(QStringLiteral("指示ファイル名"), 1094) + sep + plan.InstructionFileName);
        writeLine(sep);
        writeLine(RunText(QStringLiteral("[測定データ]"), 1093) + sep +
                  QString::number(DataColCount));

        QString line;
        const model::EnvControllerClass &env = model::EnvController();
        // Builds the title line. With a comma as separator, an axis column X in mm gives "X(mm),"
        // while a column without an axis gets the command label in place of a unit.
        for (int i = 0; i < plan.AxesCount; ++i) {
            const model::PlanColumn &a = plan.Axis[i];
            line += HeaderTitles.value(i);
            if (a.AxisIx != -1)
                line += QLatin1Char('(') + env.unit(a.EnvIx, a.AxisIx) + QLatin1Char(')');
            else
                line += RunText(QStringLiteral("(命令)"), 1095);
            line += sep;
        }
        line += QStringLiteral("Data");
        writeLine(line);
        return true;
    } catch (const FileError &e) {
        return fail(FileNo, "WriteTextHeader", e);
    }
}

bool WriteText(short &FileNo) {
    const ExcelRunState &run = RunState();
    const QString sep = model::RunSet().Text_Separator;
    try {
        QStringList fields;
        // value() gives an empty text past the end of a list, so a short row still has its full
        // number of fields and the columns stay aligned.
        for (int i = 0; i < model::Plan().AxesCount; ++i)
            fields << run.OutAxisValues.value(i);
        for (int k = 0; k < DataColCount; ++k)
            fields << run.DataValues.value(k);
        writeLine(fields.join(sep));
        return true;
    } catch (const FileError &e) {
        return fail(FileNo, "WriteText", e);
    }
}

bool WriteTextFooter(short &FileNo) {
    try {
        // The run's end time and duration must be set before this call; they are not taken here.
        writeFooterLines();
        closeFile(FileNo);
        return true;
    } catch (const FileError &e) {
        return fail(FileNo, "WriteTextFooter", e);
    }
}

void CloseTextFile(short &FileNo) {
    closeFile(FileNo);
}

} // namespace quenlo::measure
