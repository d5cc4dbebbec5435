// The main window hidden for a spreadsheet-instructed run and shown again comes back where
// the operator had it, at the same size and in the same state, under a window manager that
// places every window it maps anew unless the window says where it goes.
#include "main/MainFormFixture.h"
#include "platform/spreadsheet/SpreadsheetApp.h"
#include "platform/spreadsheet/SpreadsheetWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

#include <ostream>

// Rectangles in failures as the X tools write them.
inline void PrintTo(const QRect &r, std::ostream *out) {
    *out << r.width() << 'x' << r.height() << '+' << r.x() << '+' << r.y();
}

namespace quenlo::ui::testing {
namespace {

namespace ss = platform::spreadsheet;

// Asks the window manager to move a window's frame, as the operator's drag does: the program
// itself never hears of it but through the window's new place.
void moveByWindowManager(QWidget &window, QPoint frameTopLeft) {
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const char name[] = "_NET_MOVERESIZE_WINDOW";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window.winId());
    message.type = atom->atom;
    // North-west gravity (the frame's corner), x and y given, sent on the user's behalf.
    message.data.data32[0] = 1 | 1 << 8 | 1 << 9 | 2 << 12;
    message.data.data32[1] = uint32_t(frameTopLeft.x());
    message.data.data32[2] = uint32_t(frameTopLeft.y());
    std::free(atom);
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

// Shown and decorated: the window manager has placed the window and framed it.
bool placed(QWidget &window) {
    return window.isVisible() && window.windowHandle()->isExposed() &&
           window.frameGeometry() != window.geometry();
}

class MainWindowPlaceTest : public MainFormTest {
protected:
    // The run's hide and show, with the result workbook's window on the screen meanwhile,
    // where the window manager would put the main window if it placed it again.
    void runOnce(MainForm &form) {
        form.hideMain();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.windowHandle()->isExposed(); }));
        auto app = ss::SpreadsheetApp::CreateObject();
        app->Workbooks().Add();
        app->setVisible(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return placed(*app->viewer()); }));
        form.showMain();
        ASSERT_TRUE(QTest::qWaitFor([&] { return placed(form); }));
        app->setDisplayAlerts(false);
        app->Quit();
    }
};

TEST_F(MainWindowPlaceTest, ComesBackWhereItWas) {
    // Where the window manager put it at start-up, and where the operator then dragged it.
    const std::optional<QPoint> draggedTo[] = {std::nullopt, QPoint(350, 141)};
    for (const std::optional<QPoint> &to : draggedTo) {
        SCOPED_TRACE(to ? "dragged" : "placed at start-up");
        MainForm &form = start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return placed(form); }));
        if (to) {
            moveByWindowManager(form, *to);
            ASSERT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry().topLeft() == *to; }));
        }
        const QRect frame = form.frameGeometry();
        const QRect inner = form.geometry();
        runOnce(form);
        EXPECT_EQ(form.frameGeometry(), frame);
        EXPECT_EQ(form.geometry(), inner);
        EXPECT_FALSE(form.isMaximized());
    }
}

TEST_F(MainWindowPlaceTest, ComesBackMaximized) {
    MainForm &form = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return placed(form); }));
    const QRect normal = form.geometry();
    const QRect screen = form.screen()->availableGeometry();
    // Maximized is a second placement after the first: its frame covers the screen at last.
    const auto coversScreen = [&] { return placed(form) && form.frameGeometry().contains(screen); };
    form.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor(coversScreen));
    const QRect maximized = form.geometry();
    runOnce(form);
    EXPECT_TRUE(form.isMaximized());
    EXPECT_TRUE(QTest::qWaitFor([&] { return coversScreen() && form.geometry() == maximized; }))
        << ::testing::PrintToString(form.geometry());
    // Set back to normal, it goes back to where it was before.
    form.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.geometry() == normal; }))
        << ::testing::PrintToString(form.geometry()) << " " << ::testing::PrintToString(normal);
}

} // namespace
} // namespace quenlo::ui::testing
