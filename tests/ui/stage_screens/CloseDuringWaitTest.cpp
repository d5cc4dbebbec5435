// Both stage screens closed while a stop waits on the controller, the stop started from each
// control that can start one (no operation of the screen holds it): the screen disappears at
// once, lives on until the stop's handler has returned, and is then destroyed. A controller
// that never reports ready, the decelerating families in their emergency stop, and a stop
// whose reply is awaited in the answer mode keep the stop waiting.
#include "StageScreenBench.h"

#include "model/ExeProc.h"
#include "model/GraphicAxisCtlClass.h"
#include "platform/events/PumpEvents.h"
#include "support/When.h"
#include "ui/stage_screens/GraphicAxisCtlForm.h"
#include "ui/stage_screens/HoldButton.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>

namespace quenlo::ui::testing {

namespace {

// How the controller keeps the stop waiting.
enum class Hold { NeverReady, StopReplyAwaited };

// The control that starts the stop, on either screen.
enum class Control {
    StopButton,       // per-axis: the panel's stop button
    StopRetried,      // per-axis: the stop button while another exchange holds the port
    HoldReleased,     // per-axis: the move button let go by the mouse
    HoldFocusLost,    // per-axis: the held move button loses the focus
    HoldDialogOpened, // per-axis: a message box of another part of the program opens
    GraphicStop,      // graphic: the XY stop
    GraphicZStop,     // graphic: the Z stop
    GraphicMoveUp,    // graphic: the X move button let go
};

struct Case {
    const char *what;
    int type;
    Hold hold;
    Control control;
};

bool isGraphic(Control c) {
    return c == Control::GraphicStop || c == Control::GraphicZStop || c == Control::GraphicMoveUp;
}

HoldButton *holdButton(QWidget *form, Control c) {
    if (c == Control::GraphicMoveUp)
        return static_cast<GraphicAxisCtlForm *>(form)->CmdXMove[0];
    return static_cast<AxisCtlForm *>(form)->panels[0].mFFButton;
}

class CloseDuringStop : public ::testing::TestWithParam<Case> {};

TEST_P(CloseDuringStop, ScreenGoesOnlyOnceTheStopHasReturned) {
    const Case &c = GetParam();
    StageScreenBench bench(c.type,
                           c.hold == Hold::StopReplyAwaited ? std::optional(true) : std::nullopt);
    bench.instant();
    QPointer<QWidget> form;
    if (isGraphic(c.control)) {
        model::GraphicAxisCtlClass &g = model::GraphicAxisCtl();
        g.Class_Initialize();
        g.setEnable(1, true);
        g.setAxisCtlType(1, true);
        const std::array<short, 3> axes{1, 2, short(c.control == Control::GraphicZStop ? 3 : 0)};
        for (int i = 0; i < 3; ++i)
            g.setAxis(1, i, axes[i]);
        form = GraphicAxisCtlForm::Open(1);
    } else {
        form = bench.open();
    }
    ASSERT_TRUE(form);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));

    // A hold button is pressed first: its move ends at once and its handler returns, so the
    // stop of its let-go runs in a handler of its own.
    const bool held = c.control != Control::StopButton && c.control != Control::StopRetried &&
                      c.control != Control::GraphicStop && c.control != Control::GraphicZStop;
    if (held) {
        QTest::mousePress(holdButton(form, c.control), Qt::LeftButton);
        ASSERT_TRUE(holdButton(form, c.control)->isHeld())
            << bench.messages().join(u' ').toStdString() << " / "
            << bench.commands().join(u' ').toStdString();
    }
    // The stop gives up after a second.
    bench.env().setStopTimeOut(1, 1);
    bench.env().setCmdTimeOut(1, 1);
    bench.port()->setTimeOut(1);
    if (c.hold == Hold::NeverReady)
        bench.sim().setNeverReady(true);
    else
        bench.sim().dropReplies(1000);
    bench.clearLog();

    // Once the stop has reached the controller, the screen is closed from outside its
    // handlers, as the close box does.
    bool armed = c.control != Control::StopRetried;
    bool closed = false;
    bool aliveHidden = false;
    ::quenlo::testing::When closeIt([&] { return armed && !bench.commands().isEmpty(); },
                                    [&] {
                                        form->close();
                                        closed = true;
                                        for (int i = 0; i < 3; ++i)
                                            platform::pumpEvents(1);
                                        QCoreApplication::sendPostedEvents(nullptr,
                                                                           QEvent::DeferredDelete);
                                        aliveHidden = form && !form->isVisible();
                                    });
    switch (c.control) {
    case Control::StopButton:
        QTest::mouseClick(static_cast<AxisCtlForm *>(form.data())->panels[0].StopButton,
                          Qt::LeftButton);
        break;
    case Control::StopRetried: {
        // Pressed while another part of the program reads on the port: the stop is retried
        // from the screen's timer once that read is over, and waits there.
        QPushButton *stop = static_cast<AxisCtlForm *>(form.data())->panels[0].StopButton;
        ::quenlo::testing::When press([&] { return bench.port()->exchangeBusy(); },
                                      [&] { QTest::mouseClick(stop, Qt::LeftButton); });
        bench.sim().dropReplyTo(QStringLiteral("?"));
        ASSERT_TRUE(bench.port()->WZIOWrite(QStringLiteral("?")));
        QString reply;
        bench.port()->WZIORead(reply);
        ASSERT_TRUE(press.done());
        bench.clearLog();
        armed = true;
        waitUntil([&] { return closed; });
        break;
    }
    case Control::GraphicStop:
        QTest::mouseClick(static_cast<GraphicAxisCtlForm *>(form.data())->CmdStop[0],
                          Qt::LeftButton);
        break;
    case Control::GraphicZStop:
        QTest::mouseClick(static_cast<GraphicAxisCtlForm *>(form.data())->CmdZStop[0],
                          Qt::LeftButton);
        break;
    case Control::HoldReleased:
    case Control::GraphicMoveUp:
        QTest::mouseRelease(holdButton(form, c.control), Qt::LeftButton);
        break;
    case Control::HoldFocusLost:
        static_cast<AxisCtlForm *>(form.data())->panels[0].TextPulse->setFocus();
        break;
    case Control::HoldDialogOpened:
        platform::Dialogs::MsgBox(QStringLiteral("elsewhere"), platform::MsgIcon::Critical);
        break;
    }

    ASSERT_TRUE(closed) << "the stop did not wait";
    EXPECT_TRUE(aliveHidden);
    // Outside an event loop deferred deletes go only when sent explicitly.
    EXPECT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return form.isNull();
    }));
    EXPECT_FALSE(model::StageFormOpen(1));
}

const Case kCases[] = {
    {"piezo never ready, stop button", 33, Hold::NeverReady, Control::StopButton},
    {"UBEX emergency stop, stop button", 50, Hold::NeverReady, Control::StopButton},
    {"TARN-B emergency stop, stop button", 62, Hold::NeverReady, Control::StopButton},
    {"stop reply awaited, stop button", 24, Hold::StopReplyAwaited, Control::StopButton},
    {"piezo never ready, stop retried", 33, Hold::NeverReady, Control::StopRetried},
    {"piezo never ready, hold released", 33, Hold::NeverReady, Control::HoldReleased},
    {"stop reply awaited, hold released", 50, Hold::StopReplyAwaited, Control::HoldReleased},
    {"UBEX emergency stop, hold loses the focus", 50, Hold::NeverReady, Control::HoldFocusLost},
    {"TARN-B emergency stop, hold let go by a box", 62, Hold::NeverReady,
     Control::HoldDialogOpened},
    {"UBEX emergency stop, graphic stop", 50, Hold::NeverReady, Control::GraphicStop},
    {"TARN-B emergency stop, graphic stop", 62, Hold::NeverReady, Control::GraphicStop},
    {"stop reply awaited, graphic Z stop", 24, Hold::StopReplyAwaited, Control::GraphicZStop},
    {"UBEX emergency stop, graphic move let go", 50, Hold::NeverReady, Control::GraphicMoveUp},
    {"stop reply awaited, graphic move let go", 50, Hold::StopReplyAwaited, Control::GraphicMoveUp},
};

INSTANTIATE_TEST_SUITE_P(StageScreens, CloseDuringStop, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             std::string name;
                             for (const char *p = info.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

} // namespace

} // namespace quenlo::ui::testing
