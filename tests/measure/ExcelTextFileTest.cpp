// The result text file of a continuous spreadsheet-instructed run: its layout byte for byte
// and the closing of a file that cannot be written.
#include "measure/ExcelTextFile.h"

#include "RunBench.h"
#include "measure/ExcelRunState.h"
#include "measure/ProgramOutput.h"
#include "measure/ResultWorkbook.h"
#include "model/Cp932.h"
#include "model/EnvControllerClass.h"
#include "model/Plan.h"
#include "model/RunSettings.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/EndProgram.h"
#include "support/FifoWithoutReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenlo::measure::testing {
namespace {

// Fills the shared plan and run variables that the header, row and footer writers read, so a test
// calls it before WriteTextHeader. The first two axes carry a unit; the third is the shutter, with
// -1 as its axis number, and its column is titled as an instruction instead of with a unit.
void planOfTwoAxesAndAShutter(const QString &path) {
    model::PlanRecord &p = model::Plan();
    p = model::PlanRecord{};
    p.AxesCount = 3;
    p.Axis[0] = {kStageA, 1, 1};
    p.Axis[1] = {kStageA, 1, 2};
    p.Axis[2] = {kShutter, 1, -1};
    p.CsvFileName = path;
    p.InstructionFileName = QStringLiteral("/data/inst.xlsx");
    model::EnvController().setUnit(1, 1, QStringLiteral("mm"));
    model::EnvController().setUnit(1, 2, QStringLiteral("mm"));
    HeaderTitles = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("SHUTTER")};
    // Two data columns but only three titles: the header line ends in a single "Data", while each
    // row still supplies two data cells.
    DataColCount = 2;
    model::RunSet().Text_Separator = QStringLiteral(",");
    MeasStartTime = QDateTime(QDate(2026, 12, 17), QTime(9, 5, 7));
    MeasEndTime = QDateTime(QDate(2026, 12, 18), QTime(10, 5, 7));
    // The duration is a fraction of days: 17 December 9:05:07 to 18 December 10:05:07 is 25 hours,
    // so 25/24. The footer shows only the part beyond whole days, which is why the tests expect
    // 1:0:0.
    MeasDuration = 25.0 / 24.0;
}

// Reads without newline translation, so the carriage returns stay in the compared text. A file
// that cannot be opened gives an empty string.
QString fileText(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? model::fromCp932(f.readAll()) : QString();
}

TEST(ExcelTextFile, LayoutOfHeaderRowsAndFooter) {
    RunBench bench;
    model::setJapaneseMode(true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Leftover content under the same name shows that the header replaces an existing file: an
    // appended run would fail the exact comparison below.
    old.write("an older run's lines\r\n");
    old.close();
    planOfTwoAxesAndAShutter(path);

    short no = 0;
    ASSERT_TRUE(WriteTextHeader(no));
    EXPECT_TRUE(RunState().TextFileOpen);
    RunState().OutAxisValues = {QStringLiteral("1.5"), QStringLiteral("-2"),
                                QStringLiteral("OPEN")};
    // The second value is left empty on purpose. Its cell must still be kept, so the expected row
    // ends in a bare separator: 1.5,-2,OPEN,0.25, and nothing after it.
    RunState().DataValues = {QStringLiteral("0.25"), QString()};
    ASSERT_TRUE(WriteText(no));
    ASSERT_TRUE(WriteTextFooter(no));
    EXPECT_FALSE(RunState().TextFileOpen);

    const QString setting = bench.view.SetFilePath();
    // Two time styles meet here: the measurement day line pads minutes and seconds (9:05:07), the
    // footer times do not (9:5:7). The title and the settings path are taken from the running
    // program because they are not fixed by this test.
    const QString expected = QStringLiteral("[Version],") + platform::Dialogs::appTitle() +
                             QStringLiteral(" 4.0.1\r\n"
                                            "測定日,2026/12/17 9:05:07\r\n"
                                            "設定ファイル名,") +
                             setting +
                             QStringLiteral("\r\n"
                                            "コメント,\r\n"
                                            "[軸情報],3\r\n"
                                            "指示ファイル名,/data/inst.xlsx\r\n"
                                            ",\r\n"
                                            "[測定データ],2\r\n"
                                            "X(mm),Y(mm),SHUTTER(命令),Data\r\n"
                                            "1.5,-2,OPEN,0.25,\r\n"
                                            "\r\n"
                                            "測定開始時刻,9:5:7\r\n"
                                            "測定終了時刻,10:5:7\r\n"
                                            "測定時間,1:0:0\r\n");
    EXPECT_EQ(fileText(path), expected);

    // The second run goes to the same path without a data row, so the lines are: 0 to 7 the head,
    // 8 the column titles, 9 the blank line, 10 and 11 the start and end times, 12 the duration.
    model::setJapaneseMode(false);
    ASSERT_TRUE(WriteTextHeader(no));
    ASSERT_TRUE(WriteTextFooter(no));
    const QStringList lines = fileText(path).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[1], "Measurement day,2026/12/17 9:05:07");
    EXPECT_EQ(lines[8], "X(mm),Y(mm),SHUTTER(Instruction),Data");
    EXPECT_EQ(lines[12], "Lapsed time,1:0:0");
    // The language mode is program-wide and outlives the test, so it is put back to Japanese for
    // whatever runs next.
    model::setJapaneseMode(true);
}

// The program closed in the middle of the run: the footer is written with the times up to
// that moment and the file closed.
TEST(ExcelTextFile, ProgramEndWritesTheFooterAndClosesTheFile) {
    RunBench bench;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    planOfTwoAxesAndAShutter(path);
    int ended = 0;
    // With this replacement endProgram returns to the test instead of ending the process, and the
    // count shows that the end was still requested once.
    platform::setProgramEnder([&](int) { ++ended; });
    short no = 0;
    ASSERT_TRUE(WriteTextHeader(no));
    ASSERT_TRUE(RunState().TextFileOpen);
    platform::endProgram(0);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(RunState().TextFileOpen);
    const QStringList lines = fileText(path).split(QStringLiteral("\r\n"));
    // The indexes below count back from the end, so fewer than four lines would read outside the
    // list.
    ASSERT_GE(lines.size(), 4);
    // The file ends with a line break, so the last element of the split is empty. Counting back
    // from it, size - 2 is the duration line, size - 3 the end time and size - 4 the start time.
    EXPECT_TRUE(lines[lines.size() - 4].startsWith(model::TextTable(1076) + ','));
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(model::TextTable(1078) + ','));
    // The ender refers to the local counter, so it must be removed before that variable goes out
    // of scope.
    platform::setProgramEnder({});
}

TEST(ExcelTextFile, AFileThatIsNoFileIsRefusedAtOnce) {
    RunBench bench;
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.txt"));
    // Opening a pipe for writing normally blocks until someone reads it. The header therefore has
    // to recognise the pipe before it opens it, or the run would hang.
    quenlo::test::FifoWithoutReader pipe(fifo);
    ASSERT_TRUE(pipe.made());
    // A pipe, a device and a directory all exist under their names but are not regular files; the
    // three must give the same error 75.
    for (const QString &path : {fifo, QStringLiteral("/dev/null"), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        planOfTwoAxesAndAShutter(path);
        // The whole message list is compared for each path, so messages of the previous path must
        // not remain.
        bench.responder.clear();
        bench.responder.queueAnswer(platform::MsgResult::OK);
        short no = 0;
        EXPECT_FALSE(WriteTextHeader(no));
        EXPECT_FALSE(RunState().TextFileOpen);
        EXPECT_EQ(bench.responder.messageTexts(),
                  QStringList({model::TextTable(1071) +
                               QStringLiteral("\r\n\r\n(WriteTextHeader 75 Path/File access "
                                              "error)")}));
    }
    EXPECT_FALSE(pipe.readerCame()) << "the header waited for a reader";
}

TEST(ExcelTextFile, AFileThatCannotBeCreatedIsReportedAndLeftClosed) {
    RunBench bench;
    model::setJapaneseMode(true);
    QTemporaryDir dir;
    // Only the path is built; the folder "missing" is never made, so creating the file in it
    // fails.
    planOfTwoAxesAndAShutter(dir.filePath(QStringLiteral("missing/out.txt")));
    bench.responder.queueAnswer(platform::MsgResult::OK);

    short no = 0;
    EXPECT_FALSE(WriteTextHeader(no));
    EXPECT_FALSE(RunState().TextFileOpen);
    ASSERT_EQ(bench.responder.messages().size(), 1u);
    const QString text = bench.responder.messages().front().text;
    // Just the beginning is compared, up to the name of the failing routine; the error number and
    // its text are left open.
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("テキストファイルの書込みでエラーが発生しました。\r\n\r\n"
                                       "(WriteTextHeader ")))
        << text.toStdString();
    // A row after the failure is refused in the same way rather than written anywhere.
    bench.responder.queueAnswer(platform::MsgResult::OK);
    EXPECT_FALSE(WriteText(no));
    // The header's message is still in the list, so the newest one is examined. The space after
    // WriteText matters: without it the header's own "(WriteTextHeader" would match too.
    EXPECT_TRUE(bench.responder.messages().back().text.contains(QStringLiteral("(WriteText ")));
}

} // namespace
} // namespace quenlo::measure::testing
