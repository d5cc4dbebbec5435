// The shared spreadsheet application of the measurement engine: attaching and starting,
// the check, activating a workbook by its file, window state and scrolling during a run, and
// the error message box of a run with the windows it moves.
#include "measure/ExcelAutomation.h"

#include "RecordingRunViews.h"
#include "RunBench.h"
#include "measure/MeasuringStep.h"
#include "model/Plan.h"
#include "model/RunSettings.h"
#include "model/RuntimeError.h"
#include "platform/dialogs/Dialogs.h"
#include "view/MainView.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quenlo::measure;
using namespace quenlo::platform;
using namespace quenlo::platform::spreadsheet;

namespace {

// The application reference, run settings, plan and ExcelMeasActive are process-wide, so whatever
// one test leaves in them reaches the next. TearDown puts back the ones these tests change.
class ExcelAutomationTest : public ::testing::Test {
protected:
    // Repeats until GetObject finds nothing, because a test may leave an application that ExcelApp
    // no longer points to, such as a visible one that outlived ReleaseExcel.
    void TearDown() override {
        // Leave no application running for the next test.
        while (auto app = SpreadsheetApp::GetObject()) {
            // Alerts go off before Quit, so that workbooks with unsaved changes raise no question
            // while closing.
            app->setDisplayAlerts(false);
            app->Quit();
        }
        // Quitting does not clear ExcelApp; without this the next test would start with a
        // reference to an ended application.
        ReleaseExcel();
        quenlo::model::RunSet().ExcelDisplayMode = 0;
        ExcelMeasActive = false;
        quenlo::model::Plan().Type = planType_;
    }
    ScriptedResponder responder_;
    // Read when the fixture is constructed, which googletest does anew for each test, so it holds
    // the type from before the test body changes it.
    const short planType_ = quenlo::model::Plan().Type;
};

TEST_F(ExcelAutomationTest, AttachesToARunningApplicationOrStartsOne) {
    GetExcelApp();
    ASSERT_NE(ExcelApp, nullptr);
    EXPECT_TRUE(ExcelStarted) << "none was running";
    // Kept for the comparison below, since ReleaseExcel sets ExcelApp to null.
    const auto started = ExcelApp;
    // Visibility decides the outcome: an invisible application would end with its reference, and
    // the second GetExcelApp would have to start another.
    started->setVisible(true);
    ReleaseExcel();
    EXPECT_EQ(ExcelApp, nullptr);
    GetExcelApp();
    EXPECT_EQ(ExcelApp, started) << "a visible application keeps running and is found again";
    EXPECT_FALSE(ExcelStarted);
}

TEST_F(ExcelAutomationTest, CheckKeepsNoReferenceAndStartsNothingLasting) {
    GetExcelApp();
    EXPECT_TRUE(CheckExcel());
    EXPECT_EQ(ExcelApp, nullptr) << "the check drops the shared reference too";
    EXPECT_EQ(SpreadsheetApp::GetObject(), nullptr)
        << "an invisible application ends with its reference";
    // The first check ran with an application held, this one starts with none running; both
    // succeed and leave nothing behind.
    EXPECT_TRUE(CheckExcel());
    EXPECT_EQ(SpreadsheetApp::GetObject(), nullptr);
}

TEST_F(ExcelAutomationTest, QuitKeepsTheReferenceAndReleaseWithoutOneDoesNothing) {
    ReleaseExcel();
    QuitExcel(); // nothing held: nothing happens
    GetExcelApp();
    QuitExcel();
    ASSERT_NE(ExcelApp, nullptr);
    // QuitExcel ends the application but leaves ExcelApp non-null, so a non-null reference does
    // not prove that it is running; ReleaseExcel is what clears it.
    EXPECT_FALSE(ExcelApp->isRunning());
    QuitExcel(); // quitting again reports nothing
    ReleaseExcel();
    EXPECT_EQ(ExcelApp, nullptr);
}

TEST_F(ExcelAutomationTest, ActivatesTheOpenWorkbookOfThatVeryFile) {
    QTemporaryDir dir;
    GetExcelApp();
    const auto saved = ExcelApp->Workbooks().Add();
    saved->SaveAs(dir.filePath(QStringLiteral("Inst.xlsx")));
    // Never saved, so no path matches it. It serves as the active workbook that a failed search
    // must leave in front.
    const auto other = ExcelApp->Workbooks().Add();
    const auto elsewhere = ExcelApp->Workbooks().Add();
    elsewhere->SaveAs(dir.filePath(QStringLiteral("closed.xlsx")));
    // Closed but still on disk, which separates result 0 (file exists, not open) from result 2 (no
    // such file).
    elsewhere->Close(false);
    struct Case {
        const char *what;
        QString fileName;
        short result;
        QString bookName;
    };
    // Result 1 means found and activated. The book name is the last part of the path asked for,
    // filled in even for results 0 and 2; only a bare name without a folder leaves it untouched.
    const Case cases[] = {
        {"bare name", QStringLiteral("Inst.xlsx"), 2, QStringLiteral("unchanged")},
        {"no such file", dir.filePath(QStringLiteral("none.xlsx")), 2, QStringLiteral("none.xlsx")},
        {"the same file by another way", dir.filePath(QStringLiteral("sub/../Inst.xlsx")), 1,
         QStringLiteral("Inst.xlsx")},
        {"the same file through a link", dir.filePath(QStringLiteral("link.xlsx")), 1,
         QStringLiteral("link.xlsx")},
        {"another file whose name differs in case", dir.filePath(QStringLiteral("inst.XLSX")), 0,
         QStringLiteral("inst.XLSX")},
        {"the same name in another folder", dir.filePath(QStringLiteral("sub/Inst.xlsx")), 0,
         QStringLiteral("Inst.xlsx")},
        {"file not open", dir.filePath(QStringLiteral("closed.xlsx")), 0,
         QStringLiteral("closed.xlsx")},
    };
    // The folder has to exist before the loop, both for the copy placed in it and for the path
    // that goes through sub/.. to resolve.
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    // A separate file with equal contents, so matching by name without regard to case would
    // wrongly find the open workbook. This needs a file system that tells case apart, as
    // QFile::copy does not overwrite.
    QFile::copy(dir.filePath(QStringLiteral("Inst.xlsx")),
                dir.filePath(QStringLiteral("inst.XLSX")));
    QFile::copy(dir.filePath(QStringLiteral("Inst.xlsx")),
                dir.filePath(QStringLiteral("sub/Inst.xlsx")));
    // The link leads to the open file, hence result 1, yet the name returned is link.xlsx and not
    // the workbook's own.
    QFile::link(dir.filePath(QStringLiteral("Inst.xlsx")),
                dir.filePath(QStringLiteral("link.xlsx")));
    for (const Case &c : cases) {
        // Each case starts with the other workbook in front, so result 1 has to show a real change
        // and 0 or 2 none.
        other->Activate();
        QString bookName = QStringLiteral("unchanged");
        EXPECT_EQ(ActivateExcelFile(c.fileName, bookName), c.result) << c.what;
        EXPECT_EQ(bookName, c.bookName) << c.what;
        EXPECT_EQ(ExcelApp->ActiveWorkbook(), c.result == 1 ? saved : other) << c.what;
    }
    ReleaseExcel();
    QString bookName;
    EXPECT_THROW(ActivateExcelFile(dir.filePath(QStringLiteral("closed.xlsx")), bookName),
                 quenlo::model::RuntimeError)
        << "looking for a workbook needs the application";
}

TEST_F(ExcelAutomationTest, WindowStateChangesOnlyInDisplayModeTwo) {
    GetExcelApp();
    for (short mode : {0, 1, 2}) {
        quenlo::model::RunSet().ExcelDisplayMode = mode;
        // Starting maximised makes both calls visible: modes 0 and 1 stay maximised throughout,
        // while mode 2 goes to minimised and then to normal, not back to maximised.
        ExcelApp->setWindowState(xlMaximized);
        ExcelToIcon();
        EXPECT_EQ(ExcelApp->WindowState(), mode == 2 ? xlMinimized : xlMaximized) << mode;
        RestoreExcel();
        EXPECT_EQ(ExcelApp->WindowState(), mode == 2 ? xlNormal : xlMaximized) << mode;
    }
}

TEST_F(ExcelAutomationTest, ScrollsOneRowOnceTheRowsReachTheBottom) {
    GetExcelApp();
    ExcelApp->setVisible(true);
    ExcelApp->Workbooks().Add();
    const auto window = ExcelApp->ActiveWindow();
    const int visible = window->VisibleRange().RowsCount;
    // Keeps row visible - 1 below the first row, so the case above the bottom is a real one.
    ASSERT_GT(visible, 2);
    for (short mode : {1, 2}) {
        quenlo::model::RunSet().ExcelDisplayMode = mode;
        ScrollExcelRow(visible + 5);
        EXPECT_EQ(window->ScrollRow(), 1) << "mode " << mode << " never scrolls";
    }
    quenlo::model::RunSet().ExcelDisplayMode = 0;
    // With 30 visible rows, row 29 leaves the view at 1, row 30 moves it to 2 and row 31 to 3.
    ScrollExcelRow(visible - 1);
    EXPECT_EQ(window->ScrollRow(), 1) << "rows above the bottom keep the view";
    ScrollExcelRow(visible);
    EXPECT_EQ(window->ScrollRow(), 2);
    ScrollExcelRow(visible + 1);
    EXPECT_EQ(window->ScrollRow(), 3) << "every further row scrolls by one";
}

TEST_F(ExcelAutomationTest, ResultRowsScrollTheResultWindowOnceTheInstructionsAreAnIcon) {
    // The run's way: the result workbook is prepared last, then the instruction workbook's
    // window is activated and reduced to an icon and the result workbook's maximised.
    QTemporaryDir dir;
    GetExcelApp();
    ExcelApp->setVisible(true);
    const auto inst = ExcelApp->Workbooks().Add();
    inst->SaveAs(dir.filePath(QStringLiteral("Inst.xlsx")));
    const auto result = ExcelApp->Workbooks().Add();
    result->Worksheets().Item(1)->Activate();
    ExcelApp->Windows(inst->Name())->Activate();
    // Reducing the active window to an icon passes activation to the result workbook, which the
    // scrolling then follows.
    ExcelApp->ActiveWindow()->setWindowState(xlMinimized);
    ExcelApp->Windows(result->Name())->setWindowState(xlMaximized);
    // Lets pending window events run before the active workbook and the visible row count are
    // read; maximising can change that count.
    QCoreApplication::processEvents();
    ASSERT_EQ(ExcelApp->ActiveWorkbook(), result);
    quenlo::model::RunSet().ExcelDisplayMode = 0;
    const int visible = result->window()->VisibleRange().RowsCount;
    // With 30 visible rows this runs rows 2 to 31: rows 2 to 29 do not scroll, rows 30 and 31
    // scroll once each, so the view ends at 3.
    for (int row = 2; row <= visible + 1; ++row)
        ScrollExcelRow(row);
    EXPECT_EQ(result->window()->ScrollRow(), 3) << "the last rows written stay in view";
    EXPECT_EQ(inst->window()->ScrollRow(), 1) << "the instructions are not scrolled";
}

TEST_F(ExcelAutomationTest, ErrorMessageMovesTheRunsWindowsFirst) {
    quenlo::measure::testing::RecordingView main;
    quenlo::view::setMainView(&main);
    quenlo::measure::testing::RecordingRunViews windows;
    OpenProgress();
    MeasuringStep logic;
    quenlo::measure::testing::RecordingStep step(logic);
    struct Case {
        const char *what;
        bool active;
        short planType;
        bool progressOpen, mainShown, stepShown;
    };
    // Plan type 1 is the continuous run and 2 the step mode. The first case has type 1 as well,
    // showing that ExcelMeasActive and not the type alone decides whether windows move.
    const Case cases[] = {
        {"outside a run only the message", false, 1, true, false, false},
        {"continuous run closes the progress window", true, 1, false, true, false},
        {"step mode shows the step window", true, 2, true, false, true},
    };
    for (const Case &c : cases) {
        // Counters and visibility are set anew for each case, because the continuous case hides
        // the progress window and the checks expect exactly one call.
        main.shown = 0;
        step.broughtForward = 0;
        windows.window.visible = true;
        ExcelMeasActive = c.active;
        quenlo::model::Plan().Type = c.planType;
        responder_.clear();
        DispMeasErrMsg(QStringLiteral("計測処理でエラーが発生しました。"));
        EXPECT_EQ(windows.window.visible, c.progressOpen) << c.what;
        EXPECT_EQ(main.shown == 1, c.mainShown) << c.what;
        EXPECT_EQ(step.broughtForward == 1, c.stepShown) << c.what;
        ASSERT_EQ(responder_.messages().size(), 1u) << c.what;
        const ShownDialog shown = responder_.messages().front();
        EXPECT_EQ(shown.text, QStringLiteral("計測処理でエラーが発生しました。"));
        EXPECT_EQ(shown.icon, MsgIcon::Critical);
        EXPECT_EQ(shown.buttons, MsgButtons::OK);
        EXPECT_EQ(shown.title, Dialogs::appTitle());
    }
    CloseProgress();
    // The main view is a local object, so the global pointer to it is cleared before it goes out
    // of scope.
    quenlo::view::setMainView(nullptr);
}

} // namespace
