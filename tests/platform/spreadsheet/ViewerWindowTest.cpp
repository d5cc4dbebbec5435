// The viewer of a visible application, offscreen: it follows visibility, window states,
// sheets, written cells and scrolling, and asks before the operator's close discards changes.
#include "PythonSupport.h"
#include "model/RuntimeError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/spreadsheet/SpreadsheetWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace quenlo::platform;
using namespace quenlo::platform::spreadsheet;

namespace {

// Gives each test an application with one empty workbook, Book1, still invisible, so a test
// decides itself when the viewer comes into being. The responder lives as long as the fixture,
// TearDown included, and answers the questions the application asks.
class ViewerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = SpreadsheetApp::CreateObject();
        book_ = app_->Workbooks().Add();
    }
    void TearDown() override {
        // A test may have ended the application itself. Otherwise alerts go off before Quit, so
        // that workbooks a test left changed raise no question.
        if (app_->isRunning()) {
            app_->setDisplayAlerts(false);
            app_->Quit();
        }
    }
    std::shared_ptr<SpreadsheetApp> app_;
    std::shared_ptr<Workbook> book_;
    ScriptedResponder responder_;
};

TEST_F(ViewerWindowTest, FollowsVisibilityAndWindowStates) {
    EXPECT_EQ(app_->viewer(), nullptr) << "an invisible application shows no window";
    app_->setVisible(true);
    // The pointer is kept across all the changes below: hiding the application at the end hides
    // this window and does not delete it.
    SpreadsheetWindow *viewer = app_->viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    struct Case {
        int state;
        Qt::WindowState shown;
    };
    const Case cases[] = {{xlMinimized, Qt::WindowMinimized},
                          {xlMaximized, Qt::WindowMaximized},
                          {xlNormal, Qt::WindowNoState}};
    for (const Case &c : cases) {
        app_->setWindowState(c.state);
        // Other state flags, such as Qt::WindowActive, are masked out, as they depend on the
        // platform's activation and not on the call under test.
        EXPECT_EQ(viewer->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), c.shown);
        EXPECT_EQ(app_->WindowState(), c.state);
    }
    // Zero is none of the three known states and is refused with an error rather than taken as
    // normal.
    EXPECT_THROW(app_->setWindowState(0), quenlo::model::RuntimeError);
    app_->setVisible(false);
    EXPECT_FALSE(viewer->isVisible());
}

TEST_F(ViewerWindowTest, ShowsSheetsCellsAndChangedTitle) {
    app_->setVisible(true);
    WorkbookView *view = app_->viewer()->viewOf(book_.get());
    ASSERT_NE(view, nullptr);
    auto sheets = book_->Worksheets();
    sheets.Add(sheets.Item(1), nullptr, 2);
    sheets.Item(1)->setName(QStringLiteral("Title"));
    sheets.Item(2)->setName(QStringLiteral("Result"));
    sheets.Item(2)->Activate();
    ASSERT_EQ(view->tabs()->count(), 3);
    EXPECT_EQ(view->tabs()->tabText(0), QStringLiteral("Title"));
    EXPECT_EQ(view->tabs()->currentIndex(), 1);
    sheets.Item(2)->Cells(3, 2).setValue(QStringLiteral("0.30"));
    sheets.Item(2)->Cells(1, 1).setInteriorColorIndex(40);
    QTableView *grid = view->currentGrid();
    // Model indexes count from zero, so Cells(3, 2) is index (2, 1). The text 0.30 was stored as a
    // number and shows as 0.3 in the general format.
    EXPECT_EQ(grid->model()->index(2, 1).data().toString(), QStringLiteral("0.3"));
    EXPECT_EQ(grid->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
              QColor(255, 204, 153));
    EXPECT_TRUE(view->parentWidget()->windowTitle().endsWith(QStringLiteral(" *")));
    view->tabs()->setCurrentIndex(0); // the operator picks another sheet
    EXPECT_EQ(book_->ActiveSheet()->Name(), QStringLiteral("Title"));
}

TEST_F(ViewerWindowTest, ShowsNumbersWholeInTheirCellsFormats) {
    const QDateTime moment(QDate(2026, 12, 18), QTime(9, 0, 2));
    struct Case {
        const char *what;
        QVariant value; // a double, a date-time or a text
        QString format; // empty: the cell's own
        QString shown;
    };
    // General numbers are rounded to 15 significant digits, so 123456789012345678 becomes
    // 1.23456789012346E+17. The duration is 1/24 + 2/86400 of a day, one hour and two seconds. The
    // date-time without a format of its own shows the date with hours and minutes and leaves out
    // its two seconds.
    const Case cases[] = {
        {"general, all 15 digits", 0.38941834230865121, {}, QStringLiteral("0.389418342308651")},
        {"general, large", 123456789012345678.0, {}, QStringLiteral("1.23456789012346E+17")},
        {"fixed decimals", 1.5, QStringLiteral("0.00"), QStringLiteral("1.50")},
        {"grouped", -1234567.5, QStringLiteral("#,##0.0"), QStringLiteral("-1,234,567.5")},
        {"date", moment, QStringLiteral("yyyy/m/d"), QStringLiteral("2026/12/18")},
        {"time of day", moment, QStringLiteral("h:mm:ss"), QStringLiteral("9:00:02")},
        {"duration", 1.0 / 24 + 2.0 / 86400, QStringLiteral("h:mm:ss"), QStringLiteral("1:00:02")},
        {"date-time written to a plain cell", moment, {}, QStringLiteral("2026/12/18 9:00")},
        {"built-in short date", moment, QStringLiteral("m/d/yyyy"), QStringLiteral("12/18/2026")},
        {"built-in hours and minutes", moment, QStringLiteral("h:mm"), QStringLiteral("9:00")},
        {"built-in date and time", moment, QStringLiteral("m/d/yyyy h:mm"),
         QStringLiteral("12/18/2026 9:00")},
        {"text stays text", QStringLiteral("0.50 mm"), {}, QStringLiteral("0.50 mm")},
    };
    const auto sheet = book_->Worksheets().Item(1);
    sheet->Columns(QStringLiteral("A")).setColumnWidth(2); // narrower than any of them
    const auto write = [&](int row, const Case &c) {
        auto cell = sheet->Cells(row, 1);
        // The variant is unpacked first, so that setValue gets a real date-time, text or double
        // and the cell stores the value as that kind.
        if (c.value.typeId() == QMetaType::QDateTime)
            cell.setValue(c.value.toDateTime());
        else if (c.value.typeId() == QMetaType::QString)
            cell.setValue(c.value.toString());
        else
            cell.setValue(c.value.toDouble());
        if (!c.format.isEmpty())
            cell.setNumberFormatLocal(c.format);
    };
    // The first half is in the sheet when the viewer opens, the rest arrives while it shows.
    const int half = int(std::size(cases)) / 2;
    for (int i = 0; i < half; ++i)
        write(i + 1, cases[i]);
    // With twelve cases, rows 1 to 6 are met by the viewer when it opens and rows 7 to 12 reach it
    // as later changes, so both ways of measuring the column are covered.
    app_->setVisible(true);
    for (int i = half; i < int(std::size(cases)); ++i)
        write(i + 1, cases[i]);
    QTableView *grid = app_->viewer()->viewOf(book_.get())->currentGrid();
    EXPECT_FALSE(grid->wordWrap());
    int widest = 0;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString shown = grid->model()->index(i, 0).data().toString();
        EXPECT_EQ(shown, cases[i].shown) << cases[i].what;
        if (cases[i].value.typeId() != QMetaType::QString)
            widest = std::max(widest, grid->fontMetrics().horizontalAdvance(shown));
    }
    EXPECT_GT(grid->columnWidth(0), widest) << "the column shows its widest number whole";
    // The upper bound keeps the column from simply being made very wide: only a small margin
    // beside the text is allowed.
    EXPECT_LT(grid->columnWidth(0), widest + 20);
    // Text is cut where its cell ends; it widens nothing.
    sheet->Cells(1, 2).setValue(QStringLiteral("a long text that does not fit in a column"));
    EXPECT_EQ(grid->columnWidth(1), grid->horizontalHeader()->defaultSectionSize());
    // A stored width wider than the numbers stays as stored.
    sheet->Columns(QStringLiteral("A")).setColumnWidth(60);
    // Sixty characters at seven pixels plus five of padding make 425 pixels.
    EXPECT_EQ(grid->columnWidth(0), 60 * 7 + 5);
}

TEST_F(ViewerWindowTest, ScrollsWithTheWindowAndGrowsWithTheRows) {
    app_->setVisible(true);
    const auto window = app_->ActiveWindow();
    const int visible = window->VisibleRange().RowsCount;
    EXPECT_GT(visible, 1);
    const auto sheet = book_->Worksheets().Item(1);
    for (int row = 1; row <= 500; ++row)
        sheet->Cells(row, 1).setValue(double(row));
    window->SmallScroll(450);
    QTableView *grid = app_->viewer()->viewOf(book_.get())->currentGrid();
    // Scrolling 450 rows down from row 1 makes 451 the top row, and the window reports it at once.
    EXPECT_EQ(window->ScrollRow(), 451);
    EXPECT_EQ(window->VisibleRange().Row, 451);
    // The grid follows at its next frame.
    EXPECT_TRUE(QTest::qWaitFor([grid] { return grid->verticalScrollBar()->value() == 450; }));
    EXPECT_GE(grid->model()->rowCount(), 500);
    EXPECT_TRUE(book_->Saved() == false);
}

// Records what the grid repaints.
class PaintRecorder : public QObject {
public:
    // The filter sits on the viewport, because a scroll area paints its contents there and not on
    // its own frame. Qt removes a filter when its object is destroyed, so the recorder may end
    // before the grid.
    explicit PaintRecorder(QWidget *viewport) { viewport->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        // Returning false passes the event on, so the grid still paints while being recorded.
        return false;
    }
};

TEST_F(ViewerWindowTest, RepaintsOnlyTheWrittenRowsAtTheNextFrame) {
    app_->setVisible(true);
    QTableView *grid = app_->viewer()->viewOf(book_.get())->currentGrid();
    // Until the window is exposed no paint events arrive, and the waits below would run into their
    // time limit.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app_->viewer()));
    PaintRecorder recorder(grid->viewport());
    const auto sheet = book_->Worksheets().Item(1);
    // A first cell shown: the viewer has had a frame since it opened.
    sheet->Cells(1, 1).setValue(QStringLiteral("r1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.painted.isEmpty(); }));
    QSignalSpy notices(grid->model(), &QAbstractItemModel::dataChanged);
    // What was painted for the opening and the first cell is forgotten here, so the region below
    // belongs to the six writes alone.
    recorder.painted = {};
    // Texts, so no column widens and nothing but the cells themselves needs painting.
    for (int column = 1; column <= 3; ++column) {
        sheet->Cells(4, column).setValue(QStringLiteral("r4"));
        sheet->Cells(5, column).setValue(QStringLiteral("r5"));
    }
    EXPECT_EQ(notices.count(), 0) << "written cells wait for the frame";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.painted.isEmpty(); }));
    // Three columns in two rows give one notice for each of the six cells, not one for the whole
    // sheet.
    EXPECT_EQ(notices.count(), 6);
    const QRect rows = grid->visualRect(grid->model()->index(3, 0))
                           .united(grid->visualRect(grid->model()->index(4, 2)));
    EXPECT_TRUE(rows.contains(recorder.painted.boundingRect()))
        << "painted " << recorder.painted.boundingRect().top() << ".."
        << recorder.painted.boundingRect().bottom() << ", rows " << rows.top() << ".."
        << rows.bottom();
}

TEST_F(ViewerWindowTest, WorkbookWindowStatesFollowTheirSubWindows) {
    app_->setVisible(true);
    const auto second = app_->Workbooks().Add();
    app_->Windows(second->Name())->setWindowState(xlMaximized);
    app_->Windows(second->Name())->Activate();
    EXPECT_TRUE(app_->viewer()->viewOf(second.get())->parentWidget()->isMaximized());
    // Each workbook window shows its own state: a maximized one may be set back to normal
    // and another reduced to an icon.
    app_->Windows(second->Name())->setWindowState(xlNormal);
    app_->Windows(QStringLiteral("Book1"))->setWindowState(xlMinimized);
    EXPECT_TRUE(app_->viewer()->viewOf(book_.get())->parentWidget()->isMinimized());
    EXPECT_EQ(app_->Windows(QStringLiteral("Book1"))->WindowState(), xlMinimized);
    app_->Windows(second->Name())->Activate();
    QMdiArea *area = app_->viewer()->area();
    EXPECT_EQ(area->activeSubWindow(), app_->viewer()->viewOf(second.get())->parentWidget());
    // Book1 was minimized above, and activating its workbook still makes its sub-window the active
    // one.
    book_->Activate();
    EXPECT_EQ(area->activeSubWindow(), app_->viewer()->viewOf(book_.get())->parentWidget());
}

// By default QMdiArea maximizes the next window activated while the current one is maximized, and
// opening or closing a workbook changes the active window. The three states are tried on one
// window in turn, each before, during and after the second workbook's life.
TEST_F(ViewerWindowTest, AnotherWorkbookOpenedAndClosedLeavesTheOthersWindowAsItWas) {
    // The instruction workbook is opened, read and closed again while the result workbook's
    // window stays as the operator left it.
    struct Case {
        int state;
        Qt::WindowStates shown;
    };
    const Case cases[] = {{xlMaximized, Qt::WindowMaximized},
                          {xlNormal, Qt::WindowNoState},
                          {xlMinimized, Qt::WindowMinimized}};
    app_->setVisible(true);
    QWidget *resultWindow = app_->viewer()->viewOf(book_.get())->parentWidget();
    // States are compared under this mask, because the active flag changes as the other workbook
    // opens and closes.
    const Qt::WindowStates kinds = Qt::WindowMaximized | Qt::WindowMinimized;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        app_->Windows(book_->Name())->setWindowState(c.state);
        ASSERT_EQ(resultWindow->windowState() & kinds, c.shown);
        const auto instructions = app_->Workbooks().Add();
        EXPECT_EQ(resultWindow->windowState() & kinds, c.shown) << "while the other is open";
        // A workbook opens in a maximized window of its own.
        EXPECT_TRUE(app_->viewer()->viewOf(instructions.get())->parentWidget()->isMaximized());
        instructions->Close(false);
        EXPECT_EQ(resultWindow->windowState() & kinds, c.shown) << "after the other closed";
        EXPECT_EQ(app_->Windows(book_->Name())->WindowState(), c.state);
    }
}

TEST_F(ViewerWindowTest, TheOperatorsCloseAsksAboutChangedWorkbooks) {
    app_->setVisible(true);
    book_->Worksheets().Item(1)->Cells(1, 1).setValue(QStringLiteral("unsaved"));
    // Answers are queued before the action that asks, as close() runs the question to its end
    // before it returns.
    responder_.queueAnswer(MsgResult::Cancel);
    EXPECT_FALSE(app_->viewer()->close());
    EXPECT_TRUE(book_->isOpen());
    EXPECT_EQ(responder_.messages().size(), 1u);
    // Closing only the workbook's sub-window asks too.
    responder_.queueAnswer(MsgResult::No);
    // No discards the change and lets the close go on, so the workbook leaves the application as
    // well as the screen.
    app_->viewer()->viewOf(book_.get())->parentWidget()->close();
    EXPECT_FALSE(book_->isOpen());
    EXPECT_EQ(app_->Workbooks().Count(), 0);
    EXPECT_EQ(app_->ActiveWindow(), nullptr);
    // No workbook is left to ask about, so no answer is queued; closing the viewer also turns the
    // application's visibility off.
    EXPECT_TRUE(app_->viewer()->close());
    EXPECT_FALSE(app_->Visible());
}

} // namespace
