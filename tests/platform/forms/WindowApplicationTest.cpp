// The application's delivery while input is held: nothing the operator does reaches a handler,
// while the program's own events still do.
#include "platform/forms/WindowApplication.h"

#include "platform/events/PumpEvents.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace quenlo::platform {
namespace {

// A window whose handlers note that they ran; it refuses to close, so every case finds it.
class Window : public QWidget {
public:
    Window() {
        auto *layout = new QVBoxLayout(this);
        button = new QPushButton(QStringLiteral("OK"), this);
        field = new QLineEdit(this);
        layout->addWidget(button);
        layout->addWidget(field);
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
        shortcut->setContext(Qt::ApplicationShortcut);
        QObject::connect(button, &QPushButton::clicked, [this] { ran = true; });
        QObject::connect(field, &QLineEdit::textEdited, [this] { ran = true; });
        QObject::connect(shortcut, &QShortcut::activated, [this] { ran = true; });
    }
    QPushButton *button;
    QLineEdit *field;
    bool ran = false;

protected:
    void closeEvent(QCloseEvent *event) override {
        ran = true;
        event->ignore();
    }
};

// Turns the event loop until `done` holds or a second has passed.
void pumpUntil(const std::function<bool()> &done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 1000)
        pumpEvents();
}

TEST(WindowApplication, NothingTheOperatorDoesReachesAHandlerWhileInputIsHeld) {
    struct Case {
        const char *what;
        std::function<void(Window &)> act;
        bool operatorInput; // held back while input is held
    };
    const Case cases[] = {
        {"a click", [](Window &w) { QTest::mouseClick(w.button, Qt::LeftButton); }, true},
        {"a key", [](Window &w) { QTest::keyClick(w.field, Qt::Key_A); }, true},
        {"a shortcut", [](Window &w) { QTest::keyClick(w.field, Qt::Key_W, Qt::ControlModifier); },
         true},
        // A top-level window's close comes through the window system, as the close box does.
        {"the close box", [](Window &w) { w.close(); }, true},
        {"a timer",
         [](Window &w) {
             QTimer::singleShot(1, &w, [&w] { w.ran = true; });
             pumpUntil([&w] { return w.ran; });
         },
         false},
        {"a queued call",
         [](Window &w) {
             QMetaObject::invokeMethod(
                 &w, [&w] { w.ran = true; }, Qt::QueuedConnection);
             pumpUntil([&w] { return w.ran; });
         },
         false},
    };
    Window window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool held : {true, false}) {
            std::optional<InputHeld> hold;
            if (held)
                hold.emplace();
            window.field->setFocus();
            window.ran = false;
            c.act(window);
            EXPECT_EQ(window.ran, !(held && c.operatorInput)) << (held ? "held" : "not held");
        }
    }
}

} // namespace
} // namespace quenlo::platform
