// Reading the instruction workbook's header into the column-to-device grid: the form checks,
// the counting of instruction sheets, the plan's columns kept or assigned, and the workbook
// closed again when the program opened it.
#include "measure/InstructionBook.h"

#include "WorkbookReadBack.h"
#include "measure/ExcelAutomation.h"
#include "measure/ExcelRunState.h"
#include "measure/ResultWorkbook.h"
#include "model/EnvControllerClass.h"
#include "model/Plan.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/spreadsheet/SpreadsheetApp.h"
#include "view/PlanCommands.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenlo::measure::testing {
namespace {

using platform::spreadsheet::SpreadsheetApp;

// sheets: "name:A1,B1,C1;name2:..." ("" leaves a cell empty).
void makeInstructionBook(const QString &file, const QString &sheets) {
    // The default sheet is removed so that the book holds exactly the listed sheets in their
    // order. Cell A2 is always filled, so a sheet with an empty header, as in "Instruction:",
    // still has content below it.
    makeFileOnce(QStringLiteral(R"PY(
import sys, openpyxl
wb = openpyxl.Workbook()
wb.remove(wb.active)
for sheet in sys.argv[2].split(";"):
    name, cells = sheet.split(":")
    ws = wb.create_sheet(name)
    for i, v in enumerate(cells.split(",")):
        if v:
            ws.cell(row=1, column=i + 1, value=v)
    ws.cell(row=2, column=1, value=1.5)
wb.save(sys.argv[1])
)PY"),
                 file, {file, sheets});
}

// The plan, the spreadsheet connection and the sheet count are shared by the whole program, so the
// fixture clears them around each test. The grid and the scripted answers belong to the single
// test.
class InstructionBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        model::setJapaneseMode(true);
        view::ClearPlan();
        // The two devices on offer. Their order matters: a new plan gives X to the first
        // instruction column and Y to the second, and further columns get none.
        grid.items = {{{1, 1, 1}, QStringLiteral("X")}, {{1, 1, 2}, QStringLiteral("Y")}};
    }
    void TearDown() override {
        // Repeats until no running spreadsheet program is found, since a failed test may leave one
        // behind. Alerts are switched off first so that quitting does not stop at a question.
        while (auto app = SpreadsheetApp::GetObject()) {
            app->setDisplayAlerts(false);
            app->Quit();
        }
        ReleaseExcel();
        view::ClearPlan();
        InstSheetCount = 1;
    }
    // Writes a new book under a new number (inst1.xlsx, inst2.xlsx and so on) and reads it into
    // the grid. The plan is not cleared here: a test that wants a new plan calls ClearPlan first,
    // and one about rereading relies on the old plan staying. The path is returned because the
    // error messages begin with it.
    QString read(const QString &sheets) {
        const QString file = dir.filePath(QStringLiteral("inst%1.xlsx").arg(++made));
        makeInstructionBook(file, sheets);
        model::Plan().InstructionFileName = file;
        ReadyFGridT(grid);
        return file;
    }
    // Row 0 holds the column titles and row 1 the devices; column 0 of both is the row's label.
    QStringList row(int r) const {
        QStringList out;
        for (int c = 0; c < grid.columns(); ++c)
            out << grid.text(r, c);
        return out;
    }

    QTemporaryDir dir;
    int made = 0;
    InstGridModel grid;
    platform::ScriptedResponder responder;
};

TEST_F(InstructionBookTest, HeaderGivesColumnsAndANewPlanTakesTheDevicesInOrder) {
    struct Case {
        QString sheets;
        QStringList titles;
        QStringList devices;
        short count;
    };
    // The last heading is the measuring column and gets no grid column. With A,B,C,M three columns
    // remain, and as only two devices exist the third shows none.
    const Case cases[] = {
        {"Instruction:A,B,C,M", {"指示列", "A", "B", "C"}, {"対応機器", "X", "Y", "なし"}, 1},
        // A gap ends the header: column 4 is ignored and column 2 is the measuring column.
        {"Instruction:A,B,,D", {"指示列", "A"}, {"対応機器", "X"}, 1},
        // Only sheets whose names begin with the exact word count; the first one is read.
        {"Other:Q,R;instruction2:Q,R,S;Instruction:A,M;Instructions:A,B,M",
         {"指示列", "A"},
         {"対応機器", "X"},
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sheets.toStdString());
        // Without this the second case would count as a reread and keep the devices of the first.
        view::ClearPlan();
        read(c.sheets);
        EXPECT_TRUE(responder.messages().empty());
        EXPECT_EQ(row(0), c.titles);
        EXPECT_EQ(row(1), c.devices);
        // The titles include the label in column 0, so four titles mean three axes.
        EXPECT_EQ(model::Plan().AxesCount, c.titles.size() - 1);
        EXPECT_EQ(model::Plan().Axis[0].AxisIx, 1);
        EXPECT_EQ(InstSheetCount, c.count);
        EXPECT_EQ(grid.selRow, 1);
        EXPECT_EQ(grid.selColumn, 1);
        // The program opened the workbook for the look and has closed it again.
        EXPECT_FALSE(ExcelApp);
        // Either outcome is accepted: the spreadsheet program has gone, or it still runs with no
        // book open.
        auto app = SpreadsheetApp::GetObject();
        EXPECT_TRUE(!app || app->Workbooks().Count() == 0);
    }
}

TEST_F(InstructionBookTest, RereadingKeepsTheOperatorsChoices) {
    read(QStringLiteral("Instruction:A,B,M"));
    model::Plan().Axis[0] = {1, 1, 2}; // the operator chose Y for column A
    // Column B is left without a device. The reread must not hand it the free X, and the new
    // column C gets nothing either: devices are given out only to a new plan.
    model::Plan().Axis[1] = {};
    read(QStringLiteral("Instruction:A,B,C,M"));
    EXPECT_EQ(model::Plan().AxesCount, 3);
    const QString y = model::EnvController().AxisName(1, 2);
    EXPECT_EQ(row(1), (QStringList{"対応機器", y, "なし", "なし"}));
    read(QStringLiteral("Instruction:A,M"));
    EXPECT_EQ(model::Plan().AxesCount, 1);
    // Going from three columns to one must also clear the entries beyond the new count, so that no
    // old device stays behind in the plan.
    EXPECT_EQ(model::Plan().Axis[1].DevIx, -1);
    EXPECT_EQ(row(1), (QStringList{"対応機器", y}));
}

TEST_F(InstructionBookTest, FormErrorsAreRefusedWithTheirMessage) {
    struct Case {
        QString sheets;
        QString tail;
    };
    // At least two headings are needed, one instruction column and the measuring column. A,,C
    // fails like a lone A, because the gap ends the header after one heading.
    const Case cases[] = {
        {"Instruction:A", "\r\nの形式が不正です。\r\n指示ファイルを選択し直してください。"},
        {"Instruction:", "\r\nの形式が不正です。\r\n指示ファイルを選択し直してください。"},
        {"Instruction:A,,C", "\r\nの形式が不正です。\r\n指示ファイルを選択し直してください。"},
        {"Sheet:A,B,C", "\r\nに[Instruction]シートがありません。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sheets.toStdString());
        responder.clear();
        // Four matches none of the books below, so any write to the count by a refused book would
        // show.
        model::Plan().AxesCount = 4;
        responder.queueAnswer(platform::MsgResult::OK);
        const QString file = read(c.sheets);
        ASSERT_EQ(responder.messages().size(), 1u);
        EXPECT_EQ(responder.messages()[0].text, file + c.tail);
        EXPECT_EQ(responder.messages()[0].icon, platform::MsgIcon::Critical);
        EXPECT_EQ(model::Plan().AxesCount, 4) << "the plan is left as it was";
        EXPECT_EQ(grid.columns(), 0);
    }

    responder.clear();
    responder.queueAnswer(platform::MsgResult::OK);
    const QString missing = dir.filePath(QStringLiteral("none.xlsx"));
    // A name that was never written: this error is found before any book is opened, and has its
    // own message with the path in brackets.
    model::Plan().InstructionFileName = missing;
    ReadyFGridT(grid);
    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_EQ(responder.messages()[0].text,
              QStringLiteral("ファイルが見つかりません\r\n(") + missing + QLatin1Char(')'));
    EXPECT_FALSE(RunState().InstBookOpen);
}

} // namespace
} // namespace quenlo::measure::testing
