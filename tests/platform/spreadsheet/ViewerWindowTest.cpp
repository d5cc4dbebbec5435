// The viewer of a visible application, offscreen: it follows visibility, window states,
// sheets, written cells and scrolling, and asks before the operator's close discards changes.
#include "PythonSupport.h"
#include "model/RuntimeError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/spreadsheet/SpreadsheetWindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

using namespace quenlo::platform;
using namespace quenlo::platform::spreadsheet;

namespace {

class ViewerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = SpreadsheetApp::CreateObject();
        book_ = app_->Workbooks().Add();
    }
    void TearDown() override {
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
        EXPECT_EQ(viewer->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), c.shown);
        EXPECT_EQ(app_->WindowState(), c.state);
    }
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
    EXPECT_EQ(grid->model()->index(2, 1).data().toString(), QStringLiteral("0.3"));
    EXPECT_EQ(grid->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
              QColor(255, 204, 153));
    EXPECT_TRUE(view->parentWidget()->windowTitle().endsWith(QStringLiteral(" *")));
    view->tabs()->setCurrentIndex(0); // the operator picks another sheet
    EXPECT_EQ(book_->ActiveSheet()->Name(), QStringLiteral("Title"));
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
    QApplication::processEvents();
    QTableView *grid = app_->viewer()->viewOf(book_.get())->currentGrid();
    EXPECT_EQ(window->ScrollRow(), 451);
    EXPECT_EQ(window->VisibleRange().Row, 451);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 450);
    EXPECT_GE(grid->model()->rowCount(), 500);
    EXPECT_TRUE(book_->Saved() == false);
}

TEST_F(ViewerWindowTest, WorkbookWindowStatesFollowTheirSubWindows) {
    app_->setVisible(true);
    const auto second = app_->Workbooks().Add();
    app_->Windows(second->Name())->setWindowState(xlMaximized);
    app_->Windows(second->Name())->Activate();
    EXPECT_TRUE(app_->viewer()->viewOf(second.get())->parentWidget()->isMaximized());
    // While one workbook window is maximized all are shown maximized, as in any multiple-
    // document window; with none maximized a window can be reduced to an icon.
    app_->Windows(second->Name())->setWindowState(xlNormal);
    app_->Windows(QStringLiteral("Book1"))->setWindowState(xlMinimized);
    EXPECT_TRUE(app_->viewer()->viewOf(book_.get())->parentWidget()->isMinimized());
    EXPECT_EQ(app_->Windows(QStringLiteral("Book1"))->WindowState(), xlMinimized);
    app_->Windows(second->Name())->Activate();
    QMdiArea *area = app_->viewer()->area();
    EXPECT_EQ(area->activeSubWindow(), app_->viewer()->viewOf(second.get())->parentWidget());
    book_->Activate();
    EXPECT_EQ(area->activeSubWindow(), app_->viewer()->viewOf(book_.get())->parentWidget());
}

TEST_F(ViewerWindowTest, TheOperatorsCloseAsksAboutChangedWorkbooks) {
    app_->setVisible(true);
    book_->Worksheets().Item(1)->Cells(1, 1).setValue(QStringLiteral("unsaved"));
    responder_.queueAnswer(MsgResult::Cancel);
    EXPECT_FALSE(app_->viewer()->close());
    EXPECT_TRUE(book_->isOpen());
    EXPECT_EQ(responder_.messages().size(), 1u);
    // Closing only the workbook's sub-window asks too.
    responder_.queueAnswer(MsgResult::No);
    app_->viewer()->viewOf(book_.get())->parentWidget()->close();
    EXPECT_FALSE(book_->isOpen());
    EXPECT_EQ(app_->Workbooks().Count(), 0);
    EXPECT_EQ(app_->ActiveWindow(), nullptr);
    EXPECT_TRUE(app_->viewer()->close());
    EXPECT_FALSE(app_->Visible());
}

} // namespace
