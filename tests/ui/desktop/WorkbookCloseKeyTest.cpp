// The "Workbooks" window's File > Close key under a window manager, where a maximized
// workbook's sub-window hands its own controls to the window's menu bar.
#include "platform/dialogs/Dialogs.h"
#include "platform/spreadsheet/SpreadsheetApp.h"
#include "platform/spreadsheet/SpreadsheetWindow.h"

#include <QTest>
#include <gtest/gtest.h>

namespace quenlo::platform::spreadsheet {
namespace {

// Ctrl+W, the key the File menu shows for Close, closes the active workbook and only that one,
// whatever its window's state: a maximized one included.
TEST(WorkbookCloseKeyTest, ClosesTheActiveWorkbookInEveryWindowState) {
    struct Case {
        const char *what;
        int state;
    };
    const Case cases[] = {
        {"maximized, as a workbook opens", xlMaximized},
        {"normal", xlNormal},
        {"reduced to an icon", xlMinimized},
    };
    ScriptedResponder responder;
    const auto app = SpreadsheetApp::CreateObject();
    const auto other = app->Workbooks().Add();
    app->setVisible(true);
    SpreadsheetWindow *viewer = app->viewer();
    viewer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto front = app->Workbooks().Add();
        app->Windows(front->Name())->setWindowState(c.state);
        front->Activate();
        QTest::keyClick(viewer, Qt::Key_W, Qt::ControlModifier);
        EXPECT_FALSE(front->isOpen());
        EXPECT_TRUE(other->isOpen()) << "only the active workbook closes";
    }
    EXPECT_TRUE(responder.messages().empty()) << "unchanged workbooks close without a question";
    app->setDisplayAlerts(false);
    app->Quit();
}

} // namespace
} // namespace quenlo::platform::spreadsheet
