// The result workbook: new and existing workbooks with their Title and Result sheets, the
// header row, rows of values, the Title sheet in both languages, the result columns of a
// spreadsheet-instructed run, and the workbooks that must never receive results.
#include "measure/ResultWorkbook.h"

#include "WorkbookReadBack.h"
#include "measure/ExcelAutomation.h"
#include "measure/ProgramOutput.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/Plan.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "view/PlanCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenlo::measure::testing {
namespace {

using platform::spreadsheet::SpreadsheetApp;

class ResultWorkbookTest : public ::testing::Test {
protected:
    // The program keeps the run's settings in globals, so each test starts from the same ones. The
    // name "New book" leads ReadyExcelFile to a new workbook; a test for an existing one puts a
    // path there instead. The header begins with two titles and no Data columns.
    void SetUp() override {
        model::setJapaneseMode(false);
        GetExcelApp();
        HeaderTitles = QStringList{QStringLiteral("Stage:X"), QStringLiteral("DMM:Data1")};
        HeaderColCount = 2;
        DataColCount = 0;
        ResultSheetCount = 1;
        ResultFileName = QStringLiteral("New book");
    }
    void TearDown() override {
        // GetObject hands out a running application as long as there is one, so the loop ends when
        // the last has quit. Alerts go off before Quit because tests leave workbooks unsaved, and
        // Quit would otherwise ask about them.
        while (auto app = SpreadsheetApp::GetObject()) {
            app->setDisplayAlerts(false);
            app->Quit();
        }
        ReleaseExcel();
        model::setJapaneseMode(false);
        view::ClearPlan();
        // The plan tests raise this count to 2; left so, it would reach the tests that run after
        // them.
        InstSheetCount = 1;
    }
    QString path(const QString &name) const { return dir_.filePath(name); }
    // Reads the file on disk, not the open workbook, so changes must be saved first. The first
    // line lists the sheets and the active one. The others give a cell as sheet!address
    // value|type|number format|fill|border, with "-" for no fill or border, or a column width.
    QStringList dump(const QString &file) const {
        return runPython(QString::fromUtf8(kDumpWorkbook), {file})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Saves the result workbook as name and returns its dump.
    QStringList saveAndDump(const QString &name) {
        // The workbook stays open after SaveAs and carries the new file name from then on, so
        // callers compare names before this call and close the workbook themselves.
        ResultBook()->SaveAs(path(name));
        return dump(path(name));
    }
    QStringList messages() const {
        QStringList out;
        for (const auto &m : responder_.messages())
            out << m.text;
        return out;
    }

    QTemporaryDir dir_;
    platform::ScriptedResponder responder_;
};

// Openpyxl makes a workbook the operator already has: sheets named in their own letter case,
// earlier results, notes beside the header, a width of their own.
void makeExistingWorkbook(const QString &file, const QString &sheets) {
    // The names in sheets are separated by commas and created in that order behind Notes:
    // "title,RESULT" gives Notes, title and RESULT at positions 1 to 3. An empty string adds no
    // sheet, because the filter drops the empty piece that split returns.
    makeFileOnce(QStringLiteral(R"PY(
import sys, openpyxl
wb = openpyxl.Workbook()
wb.active.title = "Notes"
wb.active["A1"] = "keep me"
for name in [n for n in sys.argv[2].split(",") if n]:
    ws = wb.create_sheet(name)
    ws["A2"] = "old row"
    ws["E1"] = "beside the header"
    ws.column_dimensions["A"].width = 30
wb.save(sys.argv[1])
)PY"),
                 file, {file, sheets});
}

TEST_F(ResultWorkbookTest, NewWorkbookPutsTitleAndResultSheetsInFront) {
    struct Case {
        short sheets;
        QString names;
    };
    // A single result sheet has no number in its name, several are numbered from 1. The new
    // workbook's own Sheet1 stays behind them, and the first result sheet is the active one.
    const Case cases[] = {
        {1, QStringLiteral("sheets Title,Result,Sheet1 active Result")},
        {3, QStringLiteral("sheets Title,Result1,Result2,Result3,Sheet1 active Result1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sheets);
        ResultSheetCount = c.sheets;
        // Two Data columns follow the two titles of SetUp, so the header fills A1 to D1, and the
        // Data numbers start from 1 after the titles.
        DataColCount = 2;
        ASSERT_TRUE(ReadyExcelFile());
        // Must come before saveAndDump, which gives the workbook another name.
        EXPECT_EQ(ResultBookName, ExcelApp->ActiveWorkbook()->Name());
        EXPECT_EQ(TitleSheetIndex, 1);
        ASSERT_EQ(ResultSheetIndex.size(), size_t(c.sheets));
        // Sheet positions count from 1 and Title takes the first, so result sheet s, counted from
        // 0, stands at s + 2: the third one at position 4.
        for (short s = 0; s < c.sheets; ++s)
            EXPECT_EQ(ResultSheetIndex[size_t(s)], s + 2);
        const QStringList lines = saveAndDump(QStringLiteral("new%1.xlsx").arg(c.sheets));
        EXPECT_EQ(lines.value(0), c.names);
        const QString first = c.sheets == 1 ? QStringLiteral("Result") : QStringLiteral("Result1");
        const QString last = c.sheets == 1 ? QStringLiteral("Result") : QStringLiteral("Result3");
        // The first and the last sheet stand for the whole row of result sheets; with a single
        // sheet both names are the same and it is checked twice.
        for (const QString &sheet : {first, last}) {
            EXPECT_TRUE(lines.contains(sheet + "!A1 Stage:X|s|General|00FFCC99|thin+FF000000"));
            EXPECT_TRUE(lines.contains(sheet + "!B1 DMM:Data1|s|General|00FFCC99|thin+FF000000"));
            EXPECT_TRUE(lines.contains(sheet + "!C1 Data1|s|General|00FFCC99|thin+FF000000"));
            EXPECT_TRUE(lines.contains(sheet + "!D1 Data2|s|General|00FFCC99|thin+FF000000"));
        }
        EXPECT_TRUE(lines.contains("Title width A 18.71")) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains("Title width B 60.71"));
        // Closes without saving, so that the next round prepares a workbook of its own.
        ResultBook()->Close(false);
    }
}

TEST_F(ResultWorkbookTest, ExistingWorkbookReusesItsSheetsInAnyLetterCase) {
    struct Case {
        const char *what;
        QString sheetsThere;
        short resultSheets;
        QString sheetsAfter;
        QString titleSheet;
        QString resultSheet; // the one that was there, if any
        std::vector<short> resultIndex;
    };
    // Missing sheets are added at the end, so the result positions need not rise. In the last case
    // Notes, result2 and TITLE hold 1 to 3, then Result1 and Result3 come to 4 and 5: results 1, 2
    // and 3 are at {4, 2, 5}.
    const Case cases[] = {
        {"both there, other letter case",
         QStringLiteral("title,RESULT"),
         1,
         QStringLiteral("Notes,title,RESULT"),
         QStringLiteral("title"),
         QStringLiteral("RESULT"),
         {3}},
        {"neither there",
         QString(),
         1,
         QStringLiteral("Notes,Title,Result"),
         QStringLiteral("Title"),
         QString(),
         {3}},
        {"numbered sheets, one there",
         QStringLiteral("result2,TITLE"),
         3,
         QStringLiteral("Notes,result2,TITLE,Result1,Result3"),
         QStringLiteral("TITLE"),
         QStringLiteral("result2"),
         {4, 2, 5}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("existing%1.xlsx").arg(++n));
        makeExistingWorkbook(file, c.sheetsThere);
        // A full path in place of "New book" makes ReadyExcelFile open the file that is there.
        ResultFileName = file;
        ResultSheetCount = c.resultSheets;
        ASSERT_TRUE(ReadyExcelFile());
        EXPECT_EQ(ResultBookName, QFileInfo(file).fileName());
        EXPECT_EQ(ResultSheetIndex, c.resultIndex);
        EXPECT_EQ(TitleSheet()->Name(), c.titleSheet);

        MeasStartTime = QDateTime(QDate(2026, 12, 16), QTime(9, 5, 30));
        MeasEndTime = MeasStartTime.addSecs(75);
        // A duration is a fraction of a day, as spreadsheets store times: 75 seconds are 75 /
        // 86400, about 0.00087.
        MeasDuration = 75.0 / 86400;
        // The operator puts a sheet in front while the run goes on: the end of the run still
        // writes to the Title sheet found at its start.
        ResultBook()->Worksheets().Add(ResultBook()->Worksheets().Item(1));
        DispTitleInExcel();
        EXPECT_TRUE(responder_.messages().empty()) << messages().join('\n').toStdString();
        // Save writes back to the operator's own file, which is the one dumped next.
        ResultBook()->Save();
        const QStringList lines = dump(file);
        // Looks for a part of the line, because the sheet added in front comes before these names
        // and the active sheet after them.
        EXPECT_TRUE(lines.value(0).contains(c.sheetsAfter)) << lines.value(0).toStdString();
        EXPECT_TRUE(lines.contains(c.titleSheet + "!A1 Measurement day|s|General|-|-"));
        // In the first case the added sheet moves Title from position 2 to 3 and Notes from 1 to
        // 2. Writing by the position found at the start would replace this cell with a label.
        EXPECT_TRUE(lines.contains("Notes!A1 keep me|s|General|-|-"));
        if (!c.resultSheet.isEmpty()) {
            const QString &result = c.resultSheet;
            // A sheet that was there gets the new header too, over its first two cells, while E1,
            // row 2 and the column width keep what the operator had.
            EXPECT_TRUE(lines.contains(result + "!A1 Stage:X|s|General|00FFCC99|thin+FF000000"));
            EXPECT_TRUE(lines.contains(result + "!E1 beside the header|s|General|-|-"))
                << "cells right of the new header stay";
            EXPECT_TRUE(lines.contains(result + "!A2 old row|s|General|-|-"));
            EXPECT_TRUE(lines.contains(result + " width A 30.00")) << "its widths stay";
        } else {
            // Reached by the case where neither sheet was there: a Title sheet that the program
            // adds gets the program's widths, as in a new workbook.
            EXPECT_TRUE(lines.contains("Title width A 18.71"));
        }
        ResultBook()->Close(false);
    }
}

TEST_F(ResultWorkbookTest, WorkbooksThatMustNotTakeResultsAreReported) {
    QDir(dir_.path()).mkdir(QStringLiteral("plan"));
    QDir(dir_.path()).mkdir(QStringLiteral("out"));
    // The two files share the name scan.xlsx in different folders. The spreadsheet application
    // can't hold two open workbooks of one name, which the last case depends on. This one has two
    // sheets, Notes and Instruction.
    makeExistingWorkbook(path(QStringLiteral("plan/scan.xlsx")), QStringLiteral("Instruction"));
    makeExistingWorkbook(path(QStringLiteral("out/scan.xlsx")), QString());
    const auto instruction = ExcelApp->Workbooks().Open(path(QStringLiteral("plan/scan.xlsx")));
    struct Case {
        const char *what;
        QString file;
        QString message;
    };
    // In the second case scan.xlsx is the name of the workbook that is open, yet without a folder
    // it counts as a file that does not exist, so the instructions are not taken as the result
    // workbook.
    const Case cases[] = {
        {"no such file", path(QStringLiteral("none.xlsx")),
         QStringLiteral("This file dose not exist.\r\n(") + path(QStringLiteral("none.xlsx")) +
             ")"},
        {"no folder", QStringLiteral("scan.xlsx"),
         QStringLiteral("This file dose not exist.\r\n(scan.xlsx)")},
        {"the same name open from another folder", path(QStringLiteral("out/scan.xlsx")),
         model::TextTable(1090) +
             "\r\n\r\n(ReadyExcelFile 1004 A workbook named 'scan.xlsx' is open already.)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the messages of the case before, so that the list compared below holds this
        // case's message alone.
        responder_.clear();
        ResultFileName = c.file;
        EXPECT_FALSE(ReadyExcelFile());
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(responder_.messages().front().icon, platform::MsgIcon::Critical);
        // A refused file leaves no name and no workbook behind; a name kept from before would let
        // later writes look for a workbook that was never prepared.
        EXPECT_EQ(ResultBookName, QString());
        EXPECT_EQ(ResultBook(), nullptr);
        // The one workbook is the instructions: a refused file was neither opened nor replaced by
        // a new workbook.
        EXPECT_EQ(ExcelApp->Workbooks().Count(), 1);
        EXPECT_EQ(instruction->Worksheets().Count(), 2) << "the instructions gained no sheet";
        EXPECT_TRUE(instruction->Saved()) << "nothing was written into them";
    }
    // With no result workbook prepared the write has to fail, not fall back to the workbook that
    // happens to be open. Saved would turn false if a cell of the instructions had changed.
    EXPECT_FALSE(WriteExcelData(0, 2, {QStringLiteral("1")}, {}, false));
    EXPECT_TRUE(instruction->Saved());
}

TEST_F(ResultWorkbookTest, RowsFillTheirColumnsAndTheExtraAfterThem) {
    ResultSheetCount = 2;
    ASSERT_TRUE(ReadyExcelFile());
    // Text that reads as a number is stored as one, exponent included: "-2E-3" becomes the numeric
    // cell -0.002, while "OVER" stays text.
    const QStringList values{QStringLiteral("1.5"), QStringLiteral("-2E-3"),
                             QStringLiteral("OVER")};
    const QStringList extra{QStringLiteral("7"), QStringLiteral("x")};
    // The sheet number counts from 0 and the row from 1, so this is row 2 of Result2, just below
    // the header. Three values fill A to C and the extra goes on in D and E. Its place depends on
    // the number of values, not on the two header titles.
    EXPECT_TRUE(WriteExcelData(1, 2, values, extra, true));
    // The extra is passed here as well, but the last argument is false, so D3 and E3 stay empty.
    EXPECT_TRUE(WriteExcelData(1, 3, values, extra, false));
    EXPECT_TRUE(WriteExcelData(0, 2, {}, extra, true)) << "no values: the extra from column 1";
    EXPECT_FALSE(WriteExcelData(1, 0, values, extra, false)) << "a row outside the sheet";
    EXPECT_FALSE(WriteExcelData(2, 2, values, extra, false)) << "no third result sheet";
    EXPECT_TRUE(responder_.messages().empty()) << "failures say nothing themselves";
    const QStringList lines = saveAndDump(QStringLiteral("rows.xlsx"));
    const QStringList expected{
        "Result2!A2 1.5|n|General|-|-",  "Result2!B2 -0.002|n|General|-|-",
        "Result2!C2 OVER|s|General|-|-", "Result2!D2 7|n|General|-|-",
        "Result2!E2 x|s|General|-|-",    "Result2!A3 1.5|n|General|-|-",
        "Result2!C3 OVER|s|General|-|-", "Result1!A2 7|n|General|-|-",
        "Result1!B2 x|s|General|-|-",
    };
    for (const QString &line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    EXPECT_FALSE(lines.contains("Result2!D3 7|n|General|-|-")) << "no extra without WithExtra";
}

TEST_F(ResultWorkbookTest, TitleSheetInBothLanguages) {
    struct Case {
        bool japanese;
        QStringList labels;
    };
    const Case cases[] = {
        {true,
         {"測定日", "設定ファイル名", "コメント", "測定開始時刻", "測定終了時刻", "測定時間"}},
        {false,
         {"Measurement day", "Setting file name", "Comment", "Measurement start time",
          "Measurement end time", "Lapsed time"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.japanese);
        // Set before the sheets are prepared and the labels written, since the mode picks the
        // labels. The sheet itself is called Title in both languages.
        model::setJapaneseMode(c.japanese);
        ASSERT_TRUE(ReadyExcelFile());
        // The run passes midnight. From 23:59:30 to 1:02:40 on the next day is 1:03:10, or 3790
        // seconds, which as a fraction of a day is 3790000 / 86400000, about 0.0439. Subtracting
        // the times without their dates would give a negative duration.
        MeasStartTime = QDateTime(QDate(2026, 12, 16), QTime(23, 59, 30));
        MeasEndTime = QDateTime(QDate(2026, 12, 17), QTime(1, 2, 40));
        MeasDuration = double(MeasStartTime.msecsTo(MeasEndTime)) / 86400000.0;
        TitleComment = QStringLiteral("first line\r\nsecond");
        DispTitleInExcel();
        EXPECT_TRUE(responder_.messages().empty());
        const QStringList lines = saveAndDump(QStringLiteral("title%1.xlsx").arg(c.japanese));
        // The settings file is expected beside the running executable, which here is the test
        // program.
        const QString settings = QCoreApplication::applicationDirPath() + "/QUENLO.wzs";
        const QStringList expected{
            "Title!A1 " + c.labels[0] + "|s|General|-|-",
            "Title!B1 2026-12-16T23:59:30|d|yyyy/m/d|-|-",
            "Title!A2 " + c.labels[1] + "|s|General|-|-",
            "Title!B2 " + settings + "|s|General|-|-",
            "Title!A3 " + c.labels[2] + "|s|General|-|-",
            "Title!A15 " + c.labels[3] + "|s|General|-|-",
            "Title!B15 2026-12-16T23:59:30|d|h:mm:ss|-|-",
            "Title!A16 " + c.labels[4] + "|s|General|-|-",
            "Title!B16 2026-12-17T01:02:40|d|h:mm:ss|-|-",
            "Title!A17 " + c.labels[5] + "|s|General|-|-",
            "Title!B17 01:03:10|d|h:mm:ss|-|-",
        };
        for (const QString &line : expected)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n"
                                              << lines.join('\n').toStdString();
        // The comment holds a line break and the dump is split at line breaks, so B3 is compared
        // in the open workbook and is missing from the expected lines.
        EXPECT_EQ(TitleSheet()->Cells(3, 2).ValueText(), TitleComment);
        int titleCells = 0;
        // Columns A and B of rows 1, 2, 3, 15, 16 and 17 make 12 cells. The exclamation mark in
        // the prefix keeps the width lines of the same sheet out of the count.
        for (const QString &line : lines)
            titleCells += line.startsWith("Title!") ? 1 : 0;
        EXPECT_EQ(titleCells, 12) << "no other cells";
        ResultBook()->Close(false);
    }
}

TEST_F(ResultWorkbookTest, TitleSheetOfAClosedWorkbookIsReported) {
    ASSERT_TRUE(ReadyExcelFile());
    // The run ends after its workbook has gone, as when the operator closes it. DispTitleInExcel
    // then has to report this itself and return.
    ResultBook()->Close(false);
    MeasStartTime = MeasEndTime = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
    DispTitleInExcel();
    // Stops the test here unless there is exactly one message, because front() below needs one.
    // The text after the error number is left open.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(
        messages().front().startsWith(model::TextTable(1104) + "\r\n\r\n(DispTitleInExcel 91 "));
}

// The spreadsheet-instructed run's columns: axis and device titles, Data columns per tool,
// the 256-column limit and the step mode's Mark column.
class ReadyExcelTest : public ResultWorkbookTest {
protected:
    // The base settings come first, then fresh device and environment tables. Device 1 has a named
    // axis, X, and device 2 a device name alone, which is where the header titles X and Valve come
    // from.
    void SetUp() override {
        ResultWorkbookTest::SetUp();
        model::DeviceList().Class_Initialize();
        model::EnvController().Class_Initialize();
        model::EnvKeisoku().Class_Initialize();
        model::DevListClass &list = model::DeviceList();
        list.setDev_Name(1, QStringLiteral("Stage"));
        list.setDev_Name(2, QStringLiteral("Valve"));
        model::EnvController().setAxisName(1, 1, QStringLiteral("X"));
        view::ClearPlan();
        ResultBookName.clear(); // an earlier test's workbook name must not count as prepared
    }
    // Plan columns: the stage's X axis, then `devices` columns of the valve; tools with the
    // given divisions.
    void plan(int devices, std::initializer_list<short> divisions) {
        // Fills the program's one plan record. Both counts are set anew, so a second call within a
        // test replaces the earlier columns and tools.
        model::PlanRecord &p = model::Plan();
        p.AxesCount = short(1 + devices);
        p.Axis[0] = {1, 1, 1};
        for (int i = 1; i <= devices; ++i)
            p.Axis[size_t(i)] = {2, 1, -1};
        p.MTsCount = 0;
        for (short d : divisions) {
            // Environments count from 1 and the tool slots from 0. Each tool gets an environment
            // of its own, so that each can have its own division count.
            const short env = short(p.MTsCount + 1);
            model::EnvKeisoku().setData_Div(env, d);
            p.MT[size_t(p.MTsCount++)] = {3, env};
        }
    }
};

TEST_F(ReadyExcelTest, ColumnsOfThePlanAndTheirLimit) {
    struct Case {
        const char *what;
        short type;
        int devices;
        std::initializer_list<short> divisions;
        bool accepted;
    };
    // The divisions 4 and 3 give 7 Data columns. With the X axis that makes 1 + 249 + 7 = 257
    // columns, one too many, and 1 + 248 + 7 = 256, which just fits. Type 2 adds the Mark column:
    // 248 devices then come to 257 and 247 devices to 256.
    const Case cases[] = {
        {"257 columns", 1, 249, {4, 3}, false},
        {"256 columns, continuous", 1, 248, {4, 3}, true},
        {"256 columns leave no room for the Mark column", 2, 248, {4, 3}, false},
        {"255 columns and the Mark column", 2, 247, {4, 3}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        responder_.clear();
        plan(c.devices, c.divisions);
        model::Plan().Type = c.type;
        EXPECT_EQ(ReadyExcel(), c.accepted);
        // The counts are set even when the plan is refused, and the 7 Data columns do not include
        // the Mark column.
        EXPECT_EQ(HeaderColCount, 1 + c.devices);
        EXPECT_EQ(DataColCount, 7);
        if (c.accepted) {
            EXPECT_TRUE(responder_.messages().empty());
        } else {
            EXPECT_EQ(messages(), QStringList{model::TextTable(1074)});
        }
        EXPECT_EQ(ResultBookName, QString()) << "no workbook named: none prepared";
    }
}

TEST_F(ReadyExcelTest, DataColumnsPerToolAndTheMarkColumn) {
    // A division of 0 still takes one column, so the tools need 1 + 3 + 1 = 5 Data columns.
    plan(1, {0, 3, 1});
    model::Plan().Type = 2;
    // With MultiSheet set, the number of result sheets follows the number of instruction sheets,
    // here 2.
    model::Plan().MultiSheet = true;
    InstSheetCount = 2;
    // The Japanese name for a new workbook has to be understood in English mode too, so it stays
    // the same in both rounds.
    model::Plan().ExcelFileName = QStringLiteral("新規ﾌﾞｯｸ");
    for (bool japanese : {true, false}) {
        SCOPED_TRACE(japanese);
        model::setJapaneseMode(japanese);
        ASSERT_TRUE(ReadyExcel());
        EXPECT_EQ(HeaderTitles, QStringList({"X", "Valve"}));
        EXPECT_EQ(DataColCount, 5);
        // Offsets into the Data columns, counted from 0: the tools with 1, 3 and 1 columns begin
        // at 0, 1 and 4. The slot after the last tool holds -1.
        EXPECT_EQ(DataColStart[0], 0);
        EXPECT_EQ(DataColStart[1], 1);
        EXPECT_EQ(DataColStart[2], 4);
        EXPECT_EQ(DataColStart[3], -1);
        EXPECT_EQ(ResultSheetCount, 2);
        const QStringList lines = saveAndDump(QStringLiteral("plan%1.xlsx").arg(japanese));
        EXPECT_EQ(lines.value(0), "sheets Title,Result1,Result2,Sheet1 active Result1");
        // Two titles and five Data columns fill A to G, so Data5 is in G and the Mark column comes
        // next, in H.
        EXPECT_TRUE(lines.contains("Result1!G1 Data5|s|General|00FFCC99|thin+FF000000"));
        EXPECT_TRUE(lines.contains(QStringLiteral("Result1!H1 %1|s|General|00FFCC99|thin+FF000000")
                                       .arg(japanese ? "マーク" : "Mark")));
        EXPECT_FALSE(lines.contains(QStringLiteral("Result2!H1 %1|s|General|00FFCC99|thin+FF000000")
                                        .arg(japanese ? "マーク" : "Mark")))
            << "the Mark column is on the first result sheet only";
        ResultBook()->Close(false);
    }
}

} // namespace
} // namespace quenlo::measure::testing
