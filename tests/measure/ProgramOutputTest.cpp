// The program-instructed result output: column titles, rows on the column grid, instrument
// cuts, the elapsed-time column, the closing lines, the proposed file, and the hand-over of
// rows to a workbook.
#include "measure/ProgramOutput.h"

#include "RunBench.h"
#include "WorkbookReadBack.h"
#include "measure/ExcelAutomation.h"
#include "measure/ResultWorkbook.h"
#include "measure/RunFlags.h"
#include "model/Cp932.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/RunSettings.h"
#include "model/TextTable.h"
#include "model/TimeUp.h"
#include "platform/system/EndProgram.h"
#include "stage/AxisCtlClass.h"

#include <QCoreApplication>
#include <QFile>

#include <memory>

#include <gtest/gtest.h>

namespace quenlo::measure::testing {
namespace {

// The lines of the result file, decoded.
QStringList fileLines(const QString &path) {
    // A file that can't be opened gives an empty list, while an empty file gives a list with one
    // empty string, because split returns the whole text when it finds no separator. Tests that
    // index into the lines therefore assert their number first.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = model::fromCp932(file.readAll());
    // The closing line ends in CR LF too. Without this chop, split would add an empty last element
    // and the six lines of a one-row file would count as seven.
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

// One row written through the whole path: open, one row, close.
QStringList writeOneRow() {
    // EXPECT is used rather than ASSERT because a gtest ASSERT returns from a void function and
    // this one returns the lines. ReadyOutput has to come first: it sets the OutColCount that
    // WriteData is given and opens the file that CloseOutput finishes.
    EXPECT_TRUE(ReadyOutput());
    QString line;
    EXPECT_TRUE(WriteData(OutColCount, line));
    EXPECT_TRUE(line.isEmpty()) << "the row buffer is emptied";
    EXPECT_TRUE(CloseOutput());
    return fileLines(model::RunSet().OutputFile);
}

// RunAxis counts the axes from 0, so X is axis 0 and Y is axis 1 of controller 1. The setConnect
// calls further down count the same two axes as 1 and 2.
void placeStageA(double x, double y) {
    RunAxis(1, 0)->setCurrentPosition(x);
    RunAxis(1, 1)->setCurrentPosition(y);
}

TEST(ProgramOutput, TitlesAndFieldsOnTheColumnGrid) {
    RunBench bench;
    model::setJapaneseMode(true);
    model::RunSet().Time_Write = true;
    bench.position(2, {{kStageA, 0}, {kDmm, 0}});
    placeStageA(100, -2.5);
    model::EnvKeisoku().setRed_Str(1, QStringLiteral("12.5"));
    // The flag makes the next row the origin of the elapsed time, which is why the first field
    // below is "0" whatever the clock reads.
    FirstRowFlag = true;

    const QStringList lines = writeOneRow();

    // Six lines: the titles, one row, a line holding a single space, then the date, the start time
    // and the end time.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "経過時間(s), StageA:X, StageA:Y, DMM, ");
    // The separator belongs to the padded field: "100," is 4 characters and gets 11 spaces to fill
    // a column of 15. The last field is padded as well, so the row ends in spaces. The titles
    // above are not laid out on this grid.
    EXPECT_EQ(lines[1], QStringLiteral("0,").leftJustified(15) +
                            QStringLiteral("100,").leftJustified(15) +
                            QStringLiteral("-2.5,").leftJustified(15) +
                            QStringLiteral("12.5,").leftJustified(15));
    EXPECT_EQ(lines[2], " ");
    EXPECT_TRUE(lines[3].startsWith("測定日:"));
    EXPECT_TRUE(lines[4].startsWith("測定開始時間:"));
    EXPECT_TRUE(lines[5].startsWith("測定終了時間:"));
    // One column for the elapsed time, two for the connected axes of StageA and one for the
    // instrument.
    EXPECT_EQ(OutColCount, 4);
}

TEST(ProgramOutput, RowsFollowSeparatorAndWidth) {
    struct Case {
        const char *what;
        QString separator;
        // Counted in characters with the separator included; 0 turns the padding off.
        short width;
        QString reply;
        QString row;
    };
    // With width 6, "100," takes 2 spaces and "-2.5," takes 1, while "123456789," already has 10
    // characters and gets none; nothing is truncated. With width 8 and a tab, the six Japanese
    // characters and the tab make 7, so one space follows. Counted in CP932 bytes they would make
    // 13 and get no space.
    const Case cases[] = {
        {"width 0: fields follow one another", ",", 0, "12.5", "100,-2.5,12.5,"},
        {"a field longer than its column pushes only itself", ",", 6, "123456789",
         "100,  -2.5, 123456789,"},
        {"padding counts characters, not bytes", "\t", 8, "測定値ですよ",
         "100\t    -2.5\t   測定値ですよ\t "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        model::RunSet().Text_Separator = c.separator;
        model::RunSet().Text_SpaceNum = c.width;
        bench.position(2, {{kStageA, 0}, {kDmm, 0}});
        placeStageA(100, -2.5);
        model::EnvKeisoku().setRed_Str(1, c.reply);
        const QStringList lines = writeOneRow();
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[1], c.row);
    }
}

TEST(ProgramOutput, InstrumentFieldIsCutAsItsSettingsSay) {
    struct Case {
        const char *what;
        bool edit;
        // The start counts from 1, so 2 means the second character.
        short start, length;
        QString field;
    };
    // The first case sets a start and a length as well, to show that they are ignored while the
    // cut is switched off. Start 5 with length 10 on "abcdef" runs past the end and yields the two
    // characters left. Start 10 lies beyond the reply and yields an empty field, not an error.
    const Case cases[] = {
        {"no cut", false, 2, 3, "abcdef"},
        {"from the second character, three long", true, 2, 3, "bcd"},
        {"cut short at the end of the reply", true, 5, 10, "ef"},
        {"a reply shorter than the start gives nothing", true, 10, 3, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        // Without padding the row is the bare field and its separator, so a wrong cut can't hide
        // among spaces.
        model::RunSet().Text_SpaceNum = 0;
        bench.position(2, {{kDmm, 0}});
        model::EnvKeisokuClass &k = model::EnvKeisoku();
        k.setRed_Str(1, QStringLiteral("abcdef"));
        k.setEdit_Enable(1, c.edit);
        k.setEdit_Start(1, c.start);
        k.setEdit_Length(1, c.length);
        const QStringList lines = writeOneRow();
        ASSERT_GE(lines.size(), 2);
        // An empty field still writes its separator, so the last case expects a row of just ",".
        // Later columns would keep their places.
        EXPECT_EQ(lines[1], c.field + QLatin1Char(','));
    }
}

// The elapsed time runs on the monotonic clock; the wall clock, which only the date and time
// stamps use, may jump back or forward between two rows.
TEST(ProgramOutput, ElapsedTimeRoundsHalfToEvenToOneDecimalOnTheMonotonicClock) {
    // The tick clock counts nanoseconds; this is one millisecond of it.
    constexpr qint64 kMs = 1000000;
    constexpr qint64 kHourMs = 3600000;
    struct Case {
        const char *what;
        qint64 laterMs;         // on the monotonic clock, after the first row
        qint64 wallClockJumpMs; // the time of day set between the rows
        QString field;
    };
    // Exact halves show the rounding rule: 0.25 goes to 0.2 and 0.35 to 0.4, both to the even
    // digit, while 12.34 simply rounds to 12.3. The long runs show that nothing wraps at a day: 25
    // hours are 90000 s, so 250 ms more gives 90000.2.
    const Case cases[] = {
        {"a quarter second goes down to the even tenth", 250, 0, "0.2"},
        {"0.35 s goes up to the even tenth", 350, 0, "0.4"},
        {"12.25 s", 12250, 0, "12.2"},
        {"12.34 s", 12340, 0, "12.3"},
        {"a whole number has no decimals", 3000, 0, "3"},
        {"the clock set back an hour", 3000, -kHourMs, "3"},
        {"the clock set forward past midnight", 200, 13 * kHourMs, "0.2"},
        {"a run of more than a day", 25 * kHourMs + 250, 0, "90000.2"},
        {"a run of more than a day, over midnight", 36 * kHourMs + 350, 12 * kHourMs, "129600.4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        model::RunSet().Time_Write = true;
        model::RunSet().Text_SpaceNum = 0;
        bench.position(2, {{kShutter, 0}});
        // Starting at noon puts the 13-hour jump at one o'clock on the next day and the 12-hour
        // jump exactly on midnight.
        QDateTime now(QDate(2026, 12, 17), QTime(12, 0));
        // The clock doesn't start at 0, so a field taken from its plain reading instead of the
        // difference to the first row would be wrong: 5 ms + 250 ms would round to 0.3 where 0.2
        // is expected.
        qint64 tick = 5 * kMs;
        // Both clocks capture their variable by reference, so assigning to now or tick below moves
        // the time that the output code sees.
        model::setClock([&now] { return now; });
        model::setTickClock([&tick] { return tick; });
        // The system clocks come back however the case ends.
        const std::unique_ptr<void, void (*)(void *)> restore(&now, [](void *) {
            // The deleter ignores its pointer, which merely has to be non-null for unique_ptr to
            // call it. The guard is declared after now and tick and so is destroyed before them;
            // otherwise the clocks would keep references to dead variables. An early return from
            // an ASSERT passes through here too.
            model::setClock({});
            model::setTickClock({});
        });
        ASSERT_TRUE(ReadyOutput());
        FirstRowFlag = true;
        QString line;
        EXPECT_TRUE(WriteData(OutColCount, line));
        // Both clocks move between the two rows. In the case set back an hour, a time taken from
        // the wall clock would come out negative instead of 3.
        tick += c.laterMs * kMs;
        now = now.addMSecs(c.wallClockJumpMs);
        // FirstRowFlag is not raised again, so this row is measured from the one before it.
        EXPECT_TRUE(WriteData(OutColCount, line));
        EXPECT_TRUE(CloseOutput());
        const QStringList lines = fileLines(model::RunSet().OutputFile);
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[1], "0,OPEN,");
        EXPECT_EQ(lines[2], c.field + QStringLiteral(",OPEN,"));
    }
}

TEST(ProgramOutput, TextHeaderHoldsEveryTitleHoweverManyWorkbookColumnsThatWouldBe) {
    RunBench bench;
    // As workbook columns the two DMM entries would take 128 each, and with the shutter that makes
    // 257, one over the limit of 256. In a text file the division doesn't count: an instrument has
    // one title and one field.
    model::EnvKeisoku().setData_Div(1, 128);
    bench.position(2, {{kDmm, 0}, {kDmm, 0}, {kShutter, 0}});
    const QStringList lines = writeOneRow();
    ASSERT_GE(lines.size(), 1);
    EXPECT_EQ(lines[0], "DMM, DMM, Shutter, ");
}

TEST(ProgramOutput, NoOutputOnlyCountsRows) {
    RunBench bench;
    // Format 0 is the run without output. WriteData then succeeds with a column count of 0, where
    // the text format refuses a row without columns.
    model::RunSet().OutputFormat = 0;
    bench.position(2, {{kDmm, 0}});
    EXPECT_TRUE(ReadyOutput());
    EXPECT_EQ(OutColCount, 0);
    // WriteData counts this up and shows the new count in the view, so starting from 0 gives the
    // labels "1" and "2".
    MeasRowCount = 0;
    QString line;
    EXPECT_TRUE(WriteData(OutColCount, line));
    EXPECT_TRUE(WriteData(OutColCount, line));
    EXPECT_EQ(bench.view.labels, QStringList({"1", "2"}));
    EXPECT_TRUE(CloseOutput());
    EXPECT_FALSE(QFile::exists(model::RunSet().OutputFile));
}

TEST(ProgramOutput, NoColumnsGiveAnEmptyHeaderAndNoRows) {
    RunBench bench;
    // Axis number 0 addresses the controller as a whole: StageA then contributes no column,
    // although its axes 1 and 2 are not touched here.
    model::EnvController().setConnect(1, 0, false);
    bench.position(2, {{kStageA, 0}});
    ASSERT_TRUE(ReadyOutput());
    QString line;
    EXPECT_FALSE(WriteData(OutColCount, line));
    // The refused row doesn't close the output. It still has to be closed, and that succeeds.
    EXPECT_TRUE(CloseOutput());
    EXPECT_EQ(fileLines(model::RunSet().OutputFile).value(0), "");
}

TEST(ProgramOutput, ExistingFileIsEmptiedAndAFileThatCannotBeWrittenRefused) {
    RunBench bench;
    bench.position(2, {{kShutter, 0}});
    {
        // The block closes the old file, and so flushes it, before the run opens it. Its 1000
        // bytes are more than the run writes; left-over bytes would follow the last line end and
        // show up as a seventh line.
        QFile old(model::RunSet().OutputFile);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(1000, 'x'));
    }
    const QStringList lines = writeOneRow();
    EXPECT_EQ(lines.value(0), "Shutter, ");
    EXPECT_EQ(lines.size(), 6);

    // The new path goes through the result file itself as if it were a folder, so opening it fails
    // whatever rights the user has.
    model::RunSet().OutputFile =
        model::RunSet().OutputFile + QStringLiteral("/no/such/folder/r.txt");
    EXPECT_FALSE(ReadyOutput());
    EXPECT_FALSE(ResultFileOpen());
}

// The program closed in the middle of a run (the close box): the file gets its closing lines
// and is closed before the process ends; a file closed already is left alone.
TEST(ProgramOutput, ProgramEndClosesAnOpenFileWithItsClosingLines) {
    RunBench bench;
    bench.position(2, {{kShutter, 0}});
    int ended = 0;
    // The replacement counts the call instead of ending the process, so the test can look at the
    // file afterwards. It refers to the local counter and is taken out again at the end of the
    // test.
    platform::setProgramEnder([&](int) { ++ended; });
    ASSERT_TRUE(ReadyOutput());
    QString line;
    ASSERT_TRUE(WriteData(OutColCount, line));
    platform::endProgram(0);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(ResultFileOpen());
    const QStringList lines = fileLines(model::RunSet().OutputFile);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[2], " ");
    EXPECT_TRUE(lines[5].startsWith(model::TextTable(1077) + ':'));

    // Closed by the run itself: the end adds nothing.
    ASSERT_TRUE(ReadyOutput());
    ASSERT_TRUE(CloseOutput());
    const QStringList closed = fileLines(model::RunSet().OutputFile);
    platform::endProgram(0);
    EXPECT_EQ(fileLines(model::RunSet().OutputFile), closed);
    platform::setProgramEnder({});
}

TEST(ProgramOutput, WithoutAFileNameTheProgramFolderFileIsProposed) {
    RunBench bench;
    bench.position(2, {{kShutter, 0}});
    model::RunSet().OutputFile.clear();
    const QString proposed = QCoreApplication::applicationDirPath() + QStringLiteral("/WZdata.txt");
    // The answer must be waiting before ReadyOutput runs, because the question is asked inside
    // that call.
    bench.responder.queueAnswer(platform::MsgResult::OK);

    ASSERT_TRUE(ReadyOutput());
    EXPECT_TRUE(CloseOutput());

    ASSERT_EQ(bench.responder.messages().size(), 1u);
    const platform::ShownDialog q = bench.responder.messages().front();
    EXPECT_EQ(q.text, model::TextTable(1072) + QStringLiteral("\r\n") + model::TextTable(1073) +
                          QStringLiteral(" [") + proposed + QStringLiteral("] ?"));
    EXPECT_EQ(q.icon, platform::MsgIcon::Question);
    EXPECT_EQ(q.buttons, platform::MsgButtons::OKCancel);
    // Accepting the proposal also stores it as the output file in the settings and passes it to
    // the view.
    EXPECT_EQ(model::RunSet().OutputFile, proposed);
    EXPECT_EQ(bench.view.textFile, proposed);
    // The file lies in the program's folder, so the test clears it away; a successful removal also
    // proves that it was created.
    EXPECT_TRUE(QFile::remove(proposed));
}

// --- The workbook ------------------------------------------------------------------------

using platform::spreadsheet::SpreadsheetApp;

// Cells counts rows and columns from 1, and a cell without content reads as an empty string.
// Callers ask for one column more than they expect to be filled, to see that nothing was written
// beyond the last one.
QStringList rowOf(int row, int columns) {
    QStringList out;
    for (int c = 1; c <= columns; ++c)
        out << ResultSheet(0)->Cells(row, c).ValueText();
    return out;
}

// Readings split at the instrument's separator into its Data columns; a controller at the end
// whose axes are all disconnected adds no column and refuses no row.
TEST(ProgramOutput, WorkbookRowsSplitReadingsIntoTheirColumns) {
    RunBench bench;
    model::RunSet().OutputFormat = 2;
    model::RunSet().OutputFile.clear();
    bench.position(2, {{kStageA, 0}, {kDmm, 0}, {kShutter, 0}, {kStageB, 0}});
    // What stays connected is StageA's X alone. With three data columns for the DMM and one for
    // the shutter that makes 5; StageB adds none.
    model::EnvController().setConnect(1, 2, false);
    model::EnvController().setConnect(2, 1, false);
    model::EnvController().setConnect(2, 2, false);
    model::EnvKeisoku().setData_Div(1, 3);
    model::EnvKeisoku().setSep_Str(1, QStringLiteral(";"));

    ASSERT_TRUE(ReadyOutput());
    EXPECT_EQ(OutColCount, 5);
    EXPECT_EQ(HeaderTitles,
              QStringList({"StageA:X", "DMM:Data1", "DMM:Data2", "DMM:Data3", "Shutter"}));
    // The number of the next row to be written: row 1 holds the titles, so it starts at 2 and
    // stands at 4 after two readings.
    EXPECT_EQ(ExcelRowNo, 2);
    placeStageA(7, 0);
    QString line;
    model::EnvKeisoku().setRed_Str(1, QStringLiteral("1;2;3"));
    EXPECT_TRUE(WriteData(OutColCount, line));
    model::EnvKeisoku().setRed_Str(1, QStringLiteral("42"));
    EXPECT_TRUE(WriteData(OutColCount, line));
    EXPECT_EQ(ExcelRowNo, 4);
    EXPECT_EQ(rowOf(1, 6),
              QStringList({"StageA:X", "DMM:Data1", "DMM:Data2", "DMM:Data3", "Shutter", ""}));
    EXPECT_EQ(rowOf(2, 6), QStringList({"7", "1", "2", "3", "OPEN", ""}));
    EXPECT_EQ(rowOf(3, 6), QStringList({"7", "42", "42", "42", "OPEN", ""}))
        << "a reply without the separator fills every cell";

    // Fetched before the close, because CloseOutput gives up the application reference and the
    // workbook is examined after that.
    const auto book = ResultBook();
    EXPECT_TRUE(CloseOutput());
    EXPECT_EQ(ExcelApp, nullptr);
    EXPECT_TRUE(book->isOpen()) << "without Excel_Close the workbook stays open, unsaved";
    EXPECT_FALSE(book->Saved());
    EXPECT_FALSE(CloseOutput()) << "closed already";
}

TEST(ProgramOutput, MoreThan256WorkbookColumnsAreRefused) {
    // The shutter takes one column, so 255 data columns fill the 256 exactly and 256 make one too
    // many.
    for (short div : {255, 256}) {
        SCOPED_TRACE(div);
        RunBench bench;
        model::RunSet().OutputFormat = 2;
        model::RunSet().OutputFile.clear();
        bench.responder.queueAnswer(platform::MsgResult::OK);
        bench.position(2, {{kShutter, 0}, {kDmm, 0}});
        model::EnvKeisoku().setData_Div(1, div);
        EXPECT_EQ(ReadyOutput(), div == 255);
        // Asks for the running application on its own account. It runs in the refused case too,
        // but there the width was checked before any workbook was added.
        const auto app = SpreadsheetApp::GetObject();
        ASSERT_NE(app, nullptr);
        if (div == 255) {
            EXPECT_EQ(bench.responder.messages().size(), 1u);
            EXPECT_EQ(rowOf(1, 256).last(), "DMM:Data255");
            continue;
        }
        ASSERT_EQ(bench.responder.messages().size(), 2u);
        EXPECT_EQ(bench.responder.messages()[1].text, model::TextTable(1074));
        EXPECT_EQ(bench.responder.messages()[1].icon, platform::MsgIcon::Critical);
        EXPECT_EQ(app->Workbooks().Count(), 0) << "no workbook touched";
    }
}

// The end of a workbook run by Excel_Close and Excel_CloseMsg, with the operator's own
// workbook open beside the result workbook.
TEST(ProgramOutput, WorkbookRunEndsAsTheSettingsSay) {
    struct Case {
        const char *what;
        bool close, closeMsg;
        std::vector<platform::MsgResult> answers; // to the questions about unsaved workbooks
        QString saveAs;                           // the name the operator's new workbook gets
        bool ended;                               // CloseOutput's result
        bool running;                             // the application after it
        bool resultSaved;
    };
    // A missing name for the operator's workbook makes CloseOutput fail and keeps the application
    // running, yet the result is saved. Cancelling the questions is the operator's choice and
    // counts as success, although the result isn't saved then.
    const Case cases[] = {
        {"left open", false, false, {}, QString(), true, true, false},
        {"saved without questions",
         true,
         false,
         {},
         QStringLiteral("mine.xlsx"),
         true,
         false,
         true},
        {"no name for the operator's workbook: nothing is discarded",
         true,
         false,
         {},
         QString(),
         false,
         true,
         true},
        {"asked: the operator's discarded, the result saved",
         true,
         true,
         {platform::MsgResult::No, platform::MsgResult::Yes},
         QString(),
         true,
         false,
         true},
        {"asked, the operator keeps them",
         true,
         true,
         {platform::MsgResult::Cancel, platform::MsgResult::Cancel, platform::MsgResult::Cancel},
         QString(),
         true,
         true,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        const QString file = QFileInfo(bench.outputPath()).absolutePath() + "/result.xlsx";
        // The result workbook has to exist on disk beforehand, since the run is given its name and
        // writes into it.
        makeFileOnce(
            QStringLiteral("import sys, openpyxl\nopenpyxl.Workbook().save(sys.argv[1])\n"), file);
        model::RunSettings &set = model::RunSet();
        set.OutputFormat = 2;
        set.OutputFile = file;
        set.Excel_Close = c.close;
        set.Excel_CloseMsg = c.closeMsg;
        bench.position(2, {{kDmm, 0}});
        model::EnvKeisoku().setRed_Str(1, QStringLiteral("12.5"));
        // The application is started before ReadyOutput so that the operator's workbook is already
        // open when the result workbook joins it. The answers follow that order: the first is for
        // the operator's workbook, the second for the result.
        GetExcelApp();
        const auto mine = ExcelApp->Workbooks().Add();
        // The entry gives the workbook unsaved content, so that closing has something to ask about
        // or to save.
        mine->Worksheets().Item(1)->Cells(1, 1).setValue(QStringLiteral("notes"));
        ASSERT_TRUE(ReadyOutput());
        QString line;
        ASSERT_TRUE(WriteData(OutColCount, line));
        for (platform::MsgResult answer : c.answers)
            bench.responder.queueAnswer(answer);
        // The operator's workbook is new and has no file, so saving it without questions still
        // needs a name from the file dialog. An empty name stands for a cancelled dialog.
        if (!c.closeMsg && c.close)
            bench.responder.queueFile(
                c.saveAs.isEmpty() ? QString() : QFileInfo(file).absolutePath() + "/" + c.saveAs);

        EXPECT_EQ(CloseOutput(), c.ended);

        // The program's own reference is gone in all the cases, so whether the application still
        // runs has to be asked separately.
        EXPECT_EQ(ExcelApp, nullptr);
        const auto app = SpreadsheetApp::GetObject();
        EXPECT_EQ(app != nullptr, c.running);
        // Reads the file from disk in a separate process, so the check rests on what was really
        // saved and not on the workbook's Saved flag. The "n" marks a number: the reply arrived as
        // text and was stored as a numeric cell.
        const QStringList lines =
            runPython(QString::fromUtf8(kDumpWorkbook), {file}).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.contains("Result!A2 12.5|n|General|-|-"), c.resultSaved);
        if (!c.saveAs.isEmpty())
            EXPECT_TRUE(QFile::exists(QFileInfo(file).absolutePath() + "/" + c.saveAs));
        if (c.running)
            EXPECT_TRUE(mine->isOpen()) << "the operator's workbook is still there";
    }
}

} // namespace
} // namespace quenlo::measure::testing
