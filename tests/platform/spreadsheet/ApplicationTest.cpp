// The application object as the measurement engine uses it: attaching, the workbooks
// collection, the questions on closing, what makes a workbook changed, atomic saving and
// finding the last filled row.
#include "PythonSupport.h"
#include "model/RuntimeError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/spreadsheet/SpreadsheetApp.h"
#include "support/FileSizeLimit.h"
#include "support/Unprivileged.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace quenlo::platform;
using namespace quenlo::platform::spreadsheet;
using quenlo::model::RuntimeError;

namespace {

// Runs the tests of the application object, each against a fresh one, with a temporary folder for
// its files and a scripted responder in place of the operator. A test queues the answers it
// expects to need, acts on workbooks, then checks what the responder was shown and what is in the
// file on disk. The members exist before SetUp creates the application and outlive TearDown, so
// the folder and responder are still there while it quits.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { app_ = SpreadsheetApp::CreateObject(); }
    // A test may already have quit the application itself, so the state is checked first. Alerts
    // go off before Quit because a changed workbook left by a test would otherwise raise a
    // question that nobody has queued an answer for.
    void TearDown() override {
        if (app_->isRunning()) {
            app_->setDisplayAlerts(false);
            app_->Quit();
        }
    }
    // A saved workbook with one value, reopened.
    std::shared_ptr<Workbook> savedBook(const QString &name) {
        const auto book = app_->Workbooks().Add();
        book->Worksheets().Item(1)->Cells(1, 1).setValue(QStringLiteral("stored"));
        book->SaveAs(dir_.filePath(name));
        // The returned workbook is the open one that was just saved, so a caller starts with an
        // unchanged workbook and must close it if it wants to open the file anew.
        return book;
    }
    // Reads the file through Workbook::open and not through the workbooks collection: the
    // collection hands back the workbook already open under that path, with its unsaved values,
    // while the tests need what is stored on disk.
    QString fileText(const QString &name) {
        return Workbook::open(app_.get(), dir_.filePath(name))
            ->Worksheets()
            .Item(1)
            ->Cells(1, 1)
            .ValueText();
    }

    QTemporaryDir dir_;
    std::shared_ptr<SpreadsheetApp> app_;
    ScriptedResponder responder_;
};

// The fixture still holds the pointer after Quit, so the object exists but refuses work. GetObject
// must no longer find it, and a call on the old pointer must raise a runtime error.
TEST_F(ApplicationTest, AttachingFindsTheRunningApplicationUntilItQuits) {
    EXPECT_EQ(SpreadsheetApp::GetObject(), app_);
    app_->setDisplayAlerts(false);
    ASSERT_TRUE(app_->Quit());
    EXPECT_EQ(SpreadsheetApp::GetObject(), nullptr);
    try {
        app_->Workbooks().Count();
        // Without this line a call that raises nothing would pass unnoticed. The try block is used
        // instead of EXPECT_THROW because the error's number is checked too.
        ADD_FAILURE() << "a quit application answers no more";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.Number(), 462);
    }
}

TEST_F(ApplicationTest, WorkbooksByPositionAndNameInAnyLetterCase) {
    const auto first = app_->Workbooks().Add();
    const auto second = app_->Workbooks().Add();
    EXPECT_EQ(app_->Workbooks().Count(), 2);
    // Positions count from 1, so with two workbooks open 1 and 2 are valid and 3 raises an error.
    EXPECT_EQ(app_->Workbooks()(1), first);
    EXPECT_EQ(app_->Workbooks()(QStringLiteral("BOOK2")), second);
    EXPECT_EQ(app_->ActiveWorkbook(), second) << "a new workbook becomes active";
    first->Activate();
    EXPECT_EQ(app_->ActiveWindow(), first->window());
    EXPECT_EQ(app_->Windows(QStringLiteral("book1")), first->window());
    EXPECT_THROW(app_->Workbooks()(3), RuntimeError);
    EXPECT_THROW(app_->Windows(QStringLiteral("Book9")), RuntimeError);
}

TEST_F(ApplicationTest, AnIconHandsTheActivationToTheNextWorkbookWindow) {
    // The run's way: the instruction workbook's window goes to an icon and the result
    // workbook's is maximised; the rows that follow work on the active workbook and window.
    for (const bool visible : {false, true}) {
        SCOPED_TRACE(visible ? "with the viewer" : "without the viewer");
        app_->setVisible(visible);
        const auto operators = app_->Workbooks().Add();
        const auto inst = app_->Workbooks().Add();
        const auto result = app_->Workbooks().Add();
        // Workbooks were added as operators, inst, result; activating inst makes result the most
        // recently active of the others, so result must take over when inst becomes an icon.
        app_->Windows(inst->Name())->Activate();
        app_->ActiveWindow()->setWindowState(xlMinimized);
        // Pending window events are handled before each check, so that a state change arriving
        // through the event loop has taken effect, above all in the pass with the viewer visible.
        QApplication::processEvents();
        EXPECT_EQ(app_->ActiveWorkbook(), result) << "the most recently active other window";
        app_->Windows(result->Name())->setWindowState(xlMaximized);
        QApplication::processEvents();
        EXPECT_EQ(app_->ActiveWorkbook(), result);
        EXPECT_EQ(app_->ActiveWindow(), result->window());

        // One workbook both instruction and result: maximised again, it is active again.
        result->Activate();
        // Here inst was active more recently than operators, but it is still an icon, so the
        // activation has to pass over it and reach operators.
        app_->ActiveWindow()->setWindowState(xlMinimized);
        QApplication::processEvents();
        EXPECT_EQ(app_->ActiveWorkbook(), operators) << "an icon is never handed the activation";
        app_->Windows(result->Name())->setWindowState(xlMaximized);
        QApplication::processEvents();
        EXPECT_EQ(app_->ActiveWorkbook(), result) << "a window back from an icon is active";

        app_->Windows(operators->Name())->setWindowState(xlMinimized);
        QApplication::processEvents();
        // Closing with false discards without a question. Only result is left, and turning it into
        // an icon finds no other window to hand the activation to.
        inst->Close(false);
        operators->Close(false);
        app_->ActiveWindow()->setWindowState(xlMinimized);
        QApplication::processEvents();
        EXPECT_EQ(app_->ActiveWorkbook(), result) << "with no other window it stays";
        // The second pass of the loop must start with no workbooks from the first, or the order of
        // activation would differ.
        result->Close(false);
        EXPECT_TRUE(responder_.shown().empty());
    }
}

// Both sheets share the workbook's one window, yet each has its own first row: 40 rows down from
// row 1 gives 41 on the first sheet, 3 down gives 4 on the second, and switching between them
// disturbs neither.
TEST_F(ApplicationTest, EachSheetKeepsItsOwnScrollPosition) {
    const auto book = app_->Workbooks().Add();
    auto sheets = book->Worksheets();
    const auto first = sheets.Item(1);
    const auto second = sheets.Add(nullptr, first);
    first->Activate();
    const auto window = book->window();
    window->SmallScroll(40);
    EXPECT_EQ(window->ScrollRow(), 41);
    second->Activate();
    EXPECT_EQ(window->ScrollRow(), 1) << "the next result sheet shows its first rows";
    EXPECT_EQ(window->VisibleRange().Row, 1);
    window->SmallScroll(3);
    first->Activate();
    EXPECT_EQ(window->VisibleRange().Row, 41) << "a sheet shown again is where it was left";
    second->Activate();
    EXPECT_EQ(window->ScrollRow(), 4);
}

TEST_F(ApplicationTest, OpeningTheSameFileAgainActivatesIt) {
    savedBook(QStringLiteral("a.xlsx"))->Close(false);
    const auto book = app_->Workbooks().Open(dir_.filePath(QStringLiteral("a.xlsx")));
    // A new workbook takes the activation, so the second Open has to give it back to the first
    // workbook. The count of 2 shows that no second copy was opened.
    app_->Workbooks().Add();
    EXPECT_EQ(app_->Workbooks().Open(dir_.filePath(QStringLiteral("a.xlsx"))), book);
    EXPECT_EQ(app_->ActiveWorkbook(), book);
    EXPECT_EQ(app_->Workbooks().Count(), 2);
}

TEST_F(ApplicationTest, OnlyAChangeOfContentMakesAWorkbookChanged) {
    const auto book = savedBook(QStringLiteral("b.xlsx"));
    ASSERT_TRUE(book->Saved());
    const auto sheet = book->Worksheets().Item(1);
    // Adding a sheet is a change of content, so the workbook is saved again before the steps that
    // must leave it unchanged.
    book->Worksheets().Add(nullptr, sheet)->Activate();
    ASSERT_TRUE(book->Save());
    sheet->Activate();
    book->window()->SmallScroll(5);
    book->window()->setWindowState(xlMinimized);
    app_->setWindowState(xlMaximized);
    sheet->Cells(1, 1).ValueText();
    sheet->Cells(30, 1).End(xlUp).Select();
    EXPECT_TRUE(book->Saved()) << "activating, scrolling, states and reading change nothing";
    // Size and time are taken before closing; equal values afterwards show that Close(true) did
    // not write the unchanged workbook again.
    const qint64 size = QFileInfo(dir_.filePath(QStringLiteral("b.xlsx"))).size();
    const QDateTime written = QFileInfo(dir_.filePath(QStringLiteral("b.xlsx"))).lastModified();
    ASSERT_TRUE(book->Close(true));
    EXPECT_EQ(QFileInfo(dir_.filePath(QStringLiteral("b.xlsx"))).lastModified(), written)
        << "closing with save writes only a changed workbook";
    EXPECT_EQ(QFileInfo(dir_.filePath(QStringLiteral("b.xlsx"))).size(), size);
    EXPECT_TRUE(responder_.shown().empty());
}

TEST_F(ApplicationTest, ClosingAChangedWorkbookAsksAndActsOnTheAnswer) {
    struct Case {
        const char *what;
        MsgResult answer;
        bool closed;
        QString inFile;
    };
    const Case cases[] = {
        {"Cancel keeps it open", MsgResult::Cancel, false, QStringLiteral("stored")},
        {"No discards the change", MsgResult::No, true, QStringLiteral("stored")},
        {"Yes saves it", MsgResult::Yes, true, QStringLiteral("changed")},
    };
    for (const Case &c : cases) {
        // The answer's number goes into the name, so each case works on its own file and none sees
        // what another case stored.
        const QString name = QStringLiteral("ask%1.xlsx").arg(int(c.answer));
        const auto book = savedBook(name);
        book->Worksheets().Item(1)->Cells(1, 1).setValue(QStringLiteral("changed"));
        // Clearing drops the messages of the previous case, so the size of 1 and the front message
        // below belong to this Close alone.
        responder_.clear();
        responder_.queueAnswer(c.answer);
        EXPECT_EQ(book->Close(), c.closed) << c.what;
        ASSERT_EQ(responder_.messages().size(), 1u) << c.what;
        const ShownDialog shown = responder_.messages().front();
        EXPECT_EQ(shown.text,
                  QStringLiteral("Do you want to save the changes you made to '%1'?").arg(name));
        EXPECT_EQ(shown.buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(shown.icon, MsgIcon::Exclamation);
        EXPECT_EQ(book->isOpen(), !c.closed) << c.what;
        // After Cancel the workbook is still open with "changed" in its cell, while the file must
        // still hold "stored".
        EXPECT_EQ(fileText(name), c.inFile) << c.what;
        if (book->isOpen())
            book->Close(false);
    }
}

TEST_F(ApplicationTest, ANeverSavedWorkbookAsksForAFileName) {
    const auto book = app_->Workbooks().Add();
    book->Worksheets().Item(1)->Cells(1, 1).setValue(QStringLiteral("new"));
    responder_.queueAnswer(MsgResult::Yes);
    // An empty file name counts as cancelling, and that cancels the whole Close: the workbook
    // stays open although saving was answered with Yes.
    responder_.queueFile(QString()); // the operator cancels the file dialog
    EXPECT_FALSE(book->Close());
    EXPECT_TRUE(book->isOpen());
    responder_.queueFile(dir_.filePath(QStringLiteral("named")));
    // Close(true) already says to save, so only the file dialog appears. The chosen name has no
    // ending and gets .xlsx added.
    EXPECT_TRUE(book->Close(true));
    EXPECT_EQ(fileText(QStringLiteral("named.xlsx")), QStringLiteral("new"));
    // The three dialogs are the question, the cancelled file dialog and the answered one, which
    // puts the first file dialog at index 1.
    ASSERT_EQ(responder_.shown().size(), 3u);
    EXPECT_EQ(responder_.shown()[1].kind, DialogKind::SaveFile);
}

TEST_F(ApplicationTest, WithAlertsOffNothingIsAskedAndChangesAreDiscarded) {
    const auto book = savedBook(QStringLiteral("quiet.xlsx"));
    book->Worksheets().Item(1)->Cells(1, 1).setValue(QStringLiteral("changed"));
    // A second, never saved workbook is left for Quit, so both ways of closing are covered: Close
    // on a saved file and Quit on one that has no file name.
    const auto fresh = app_->Workbooks().Add();
    fresh->Worksheets().Item(1)->Cells(1, 1).setValue(QStringLiteral("lost"));
    app_->setDisplayAlerts(false);
    EXPECT_TRUE(book->Close());
    EXPECT_TRUE(app_->Quit());
    EXPECT_TRUE(responder_.shown().empty());
    EXPECT_EQ(fileText(QStringLiteral("quiet.xlsx")), QStringLiteral("stored"));
}

TEST_F(ApplicationTest, QuitAsksPerChangedWorkbookAndCancelKeepsItRunning) {
    // The pointer is not kept here; the application's collection holds the workbook open, as the
    // count of 1 below shows.
    savedBook(QStringLiteral("q.xlsx"))->Worksheets().Item(1)->Cells(2, 1).setValue(1.0);
    responder_.queueAnswer(MsgResult::Cancel);
    EXPECT_FALSE(app_->Quit());
    EXPECT_TRUE(app_->isRunning());
    EXPECT_EQ(app_->Workbooks().Count(), 1);
    responder_.queueAnswer(MsgResult::No);
    EXPECT_TRUE(SpreadsheetApp::QueryExit()) << "the program's exit asks the same question";
    // The count can still be asked after QueryExit, unlike after Quit, where the same call raises
    // an error.
    EXPECT_EQ(app_->Workbooks().Count(), 0);
    EXPECT_EQ(responder_.messages().size(), 2u);
}

// Makes replacing a file in the folder impossible for a while: a read-only folder.
class ReplaceBlocker {
public:
    // The permissions are read before they are changed, so release can put back exactly what the
    // folder had. Without the write permission no entry can be created, renamed or removed in the
    // folder, while its files can still be read.
    explicit ReplaceBlocker(const QString &folder)
        : folder_(folder), permissions_(QFile(folder).permissions()) {
        blocked_ = QFile(folder_).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // Restores the folder even when a check leaves the test early; otherwise the temporary folder
    // could not delete its files.
    ~ReplaceBlocker() { release(); }
    void release() {
        // Only a successful block is undone, and only once, so an explicit release followed by the
        // destructor is harmless.
        if (blocked_)
            QFile(folder_).setPermissions(permissions_);
        blocked_ = false;
    }
    bool blocked() const { return blocked_; }

private:
    QString folder_;
    QFileDevice::Permissions permissions_;
    bool blocked_ = false;
};

TEST_F(ApplicationTest, AFailedSaveLeavesThePreviousFileWhole) {
    // Permission bits do not hold back a privileged user, so the body runs through
    // runUnprivileged; otherwise the save could succeed despite the read-only folder.
    quenlo::test::runUnprivileged(dir_.path(), [&] {
        const auto book = savedBook(QStringLiteral("keep.xlsx"));
        // The blocker comes after savedBook, which itself has to write into the folder.
        ReplaceBlocker blocker(dir_.path());
        ASSERT_TRUE(blocker.blocked());
        book->Worksheets().Item(1)->Cells(1, 1).setValue(QStringLiteral("changed"));
        EXPECT_THROW(book->Save(), RuntimeError);
        blocker.release();
        EXPECT_FALSE(book->Saved()) << "the change is still unsaved";
        EXPECT_EQ(fileText(QStringLiteral("keep.xlsx")), QStringLiteral("stored"));
        EXPECT_TRUE(book->Save()) << "and a later save still works";
        EXPECT_EQ(fileText(QStringLiteral("keep.xlsx")), QStringLiteral("changed"));
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 1)
            << "no temporary file is left";
    });
}

// The disk fills up during the save: the save says so, the old file stays byte for byte.
TEST_F(ApplicationTest, ASaveOntoAFullDiskLeavesThePreviousFileByteForByte) {
    const auto book = savedBook(QStringLiteral("full.xlsx"));
    const QString file = dir_.filePath(QStringLiteral("full.xlsx"));
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray old = stored.readAll();
    stored.close();
    book->Worksheets().Item(1)->Cells(1, 1).setValue(QStringLiteral("changed"));
    {
        // The limit lives only in this block, so the failing save runs under it and the checks
        // after it do not.
        const quenlo::test::ScopedFileSizeLimit fullDisk(100);
        EXPECT_THROW(book->Save(), RuntimeError);
    }
    EXPECT_FALSE(book->Saved());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), old);
    // Comparing the whole list shows both that the old file is there and that the broken save left
    // no partial file beside it.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"full.xlsx"});
}

// A pipe, a device node or a folder is no workbook: refused at once, never waited on.
TEST_F(ApplicationTest, OnlyRegularFilesOpenAsWorkbooks) {
    const QString fifo = dir_.filePath(QStringLiteral("pipe.xlsx"));
    // Opening a pipe for reading normally waits for a writer, and there is none here, so an Open
    // that does not check the file type would hang the test. Reading /dev/zero would never reach
    // an end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The folder carries a workbook's ending, so the name alone gives no reason to refuse it.
    QDir(dir_.path()).mkdir(QStringLiteral("folder.xlsx"));
    for (const QString &path :
         {fifo, dir_.filePath(QStringLiteral("folder.xlsx")), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_THROW(app_->Workbooks().Open(path), RuntimeError);
    }
    EXPECT_EQ(app_->Workbooks().Count(), 0);
}

TEST_F(ApplicationTest, LegacyNamesAreNeverWritten) {
    const auto book = app_->Workbooks().Add();
    // The error must come before anything is created, hence the check that no file of that name
    // exists.
    EXPECT_THROW(book->SaveAs(dir_.filePath(QStringLiteral("old.xls"))), RuntimeError);
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("old.xls"))));
}

TEST_F(ApplicationTest, EndUpFindsTheLastFilledRowOfAColumn) {
    const auto sheet = app_->Workbooks().Add()->Worksheets().Item(1);
    const int bottom = sheet->RowsCount();
    EXPECT_EQ(bottom, 1048576);
    EXPECT_EQ(sheet->Cells(bottom, 1).End(xlUp).Row(), 1) << "an empty column ends on row 1";
    // Rows 1 to 4 form a block, 5 and 6 are the gap, and 7 is a lone cell.
    for (int row : {1, 2, 3, 4, 7})
        sheet->Cells(row, 1).setValue(QStringLiteral("x"));
    struct Case {
        const char *what;
        int from;
        int row;
    };
    // A start with a filled cell right above it runs to the top of the block, 4 to 1. If the cell
    // above is empty, the search goes on to the next filled cell: 7 passes 6 and 5 and stops at 4,
    // as does 6.
    const Case cases[] = {
        {"from the bottom to the last filled cell", bottom, 7},
        {"from a lone cell over the gap", 7, 4},
        {"inside a block to its top", 4, 1},
        {"from an empty cell inside the gap", 6, 4},
        {"row 1 stays", 1, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sheet->Cells(c.from, 1).End(xlUp).Row(), c.row) << c.what;
    // Filled only after the table, whose first case needs an empty bottom cell. The cell above it
    // is empty, so the search runs up to row 7 and does not stay where it is.
    sheet->Cells(bottom, 1).setValue(QStringLiteral("at the bottom"));
    EXPECT_EQ(sheet->Cells(bottom, 1).End(xlUp).Row(), 7)
        << "a filled bottom cell jumps over the gap";
    sheet->Cells(9, 1).End(xlUp).Select();
    ASSERT_TRUE(app_->Selection().has_value());
    EXPECT_EQ(app_->Selection()->Row(), 7);
    // Valid rows are 1 to 1048576; the row just outside each end raises an error.
    EXPECT_THROW(sheet->Cells(0, 1), RuntimeError);
    EXPECT_THROW(sheet->Cells(bottom + 1, 1), RuntimeError);
}

} // namespace
