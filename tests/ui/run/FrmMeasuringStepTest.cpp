// The step window clicked through on the simulated bench: each button's move and enabling,
// the counter, re-run rows overwriting their result rows, the mark, the return to the start
// coordinates, errors shown and passed over, and every way of closing ending the run once.
#include "StepRun.h"

#include "measure/ExcelRunState.h"
#include "measure/ProgramState.h"
#include "measure/ResultWorkbook.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/TextTable.h"
#include "platform/spreadsheet/Worksheet.h"
#include "support/SilentStop.h"
#include "support/When.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace quenlo::measure::testing {
namespace {

TEST(StepWindow, ButtonsMoveTheRowAndFollowTheirEnablingRules) {
    StepRun step;
    struct Press {
        const char *what;
        QPushButton *FrmMeasuringStep::*button;
        const char *counter;
        const char *buttons; // T P N C R M E
        double x;
        double y;
    };
    const Press presses[] = {
        {"first Next runs row 1", &FrmMeasuringStep::CmdNext, "1/5 Instruction rows", "--NCRME",
         100, 0},
        {"Next runs row 2", &FrmMeasuringStep::CmdNext, "2/5 Instruction rows", "TPNCRME", 200, 50},
        {"Prev runs row 1", &FrmMeasuringStep::CmdPrev, "1/5 Instruction rows", "--NCRME", 100, 0},
        {"Next", &FrmMeasuringStep::CmdNext, "2/5 Instruction rows", "TPNCRME", 200, 50},
        {"Next", &FrmMeasuringStep::CmdNext, "3/5 Instruction rows", "TPNCRME", 300, 50},
        {"Next", &FrmMeasuringStep::CmdNext, "4/5 Instruction rows", "TPNCRME", 400, 100},
        {"Next to the last row", &FrmMeasuringStep::CmdNext, "5/5 Instruction rows", "TP-CRME", 500,
         100},
        {"Top runs row 1", &FrmMeasuringStep::CmdTop, "1/5 Instruction rows", "--NCRME", 100, 0},
        {"Next after Top runs row 2", &FrmMeasuringStep::CmdNext, "2/5 Instruction rows", "TPNCRME",
         200, 50},
        {"Current runs row 2 again", &FrmMeasuringStep::CmdNow, "2/5 Instruction rows", "TPNCRME",
         200, 50},
    };
    const bool ran = step.run([&](FrmMeasuringStep &form) {
        EXPECT_EQ(form.LblCount->text(), QString()) << "nothing has run yet";
        EXPECT_EQ(buttonWord(form), "--N-R-E");
        EXPECT_TRUE(ProgState().TermEndOK) << "the terminal may close between steps";
        for (const Press &p : presses) {
            SCOPED_TRACE(p.what);
            press(form.*p.button);
            EXPECT_EQ(form.LblCount->text(), QLatin1String(p.counter));
            EXPECT_EQ(buttonWord(form), QLatin1String(p.buttons));
            EXPECT_EQ(step.at(0), p.x);
            EXPECT_EQ(step.at(1), p.y);
        }
        press(form.CmdExit);
    });
    ASSERT_TRUE(ran);
    // A shutter cell runs only when it differs from the row before (Top lands on row 1 after
    // row 5, both "OPEN"); Current runs its row's cells again.
    const QList<QByteArray> shutter{"OPEN", "CLOSE", "OPEN", "CLOSE", "OPEN", "CLOSE", "CLOSE"};
    EXPECT_TRUE(step.bench.shutter().waitForLines(int(shutter.size())));
    EXPECT_EQ(step.bench.shutter().lines(), shutter);
    EXPECT_TRUE(step.bench.responder.messages().empty())
        << step.bench.responder.messageTexts().join(" / ").toStdString();
}

TEST(StepWindow, ReRunRowsOverwriteTheirResultRows) {
    StepRun step;
    const bool ran = step.run([&](FrmMeasuringStep &form) {
        press(form.CmdNext);
        press(form.CmdNext);
        press(form.CmdNext);
        // A fresh reading shows which runs wrote which row.
        step.bench.dmm().on("READ?", simbench::Response::answer("20.25"));
        press(form.CmdPrev); // row 2 again
        press(form.CmdTop);  // row 1 again
        step.bench.dmm().on("READ?", simbench::Response::answer("7"));
        press(form.CmdNow); // row 1 once more
        press(form.CmdExit);
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(step.resultRow(1), "X|X|Shutter|Data1|Mark");
    EXPECT_EQ(step.resultRow(2), "100|0|OPEN|7|-");
    EXPECT_EQ(step.resultRow(3), "200|50|CLOSE|20.25|-");
    EXPECT_EQ(step.resultRow(4), "300|50||12.5|-");
    EXPECT_EQ(step.resultRow(5), "||||") << "no row beyond those that ran";
}

TEST(StepWindow, MarkGoesToTheDeviceAndTheRowLastRun) {
    struct Case {
        const char *what;
        bool receive; // the window's "receive after send" choice
        bool deviceAnswers;
        bool resultBook;
        const char *rowOne;
        const char *rowTwo;
        bool error;
    };
    const Case cases[] = {
        {"sent without a reply", false, false, true, "100|0|OPEN|12.5|-", "200|50|CLOSE|12.5|MK2",
         false},
        {"sent and answered", true, true, true, "100|0|OPEN|12.5|-", "200|50|CLOSE|12.5|MK2",
         false},
        {"no answer: the row stays unmarked", true, false, true, "100|0|OPEN|12.5|-",
         "200|50|CLOSE|12.5|-", true},
        {"without a result workbook the mark is still sent", false, false, false, "||||", "||||",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StepRun step;
        if (!c.resultBook)
            model::Plan().ExcelFileName.clear();
        if (c.deviceAnswers)
            step.bench.shutter().on("MK2", simbench::Response::answer("OK"));
        const bool ran = step.run([&](FrmMeasuringStep &form) {
            EXPECT_EQ(form.TxtMark->text(), "MARK");
            EXPECT_EQ(form.CmbRead->currentIndex(), 1) << "not receiving, as the plan says";
            press(form.CmdNext);
            press(form.CmdNext);
            form.activateWindow();
            form.TxtMark->setFocus();
            form.TxtMark->setText(QStringLiteral("MK2"));
            form.CmdMark->setFocus(); // leaving the box takes its text
            form.CmbRead->setCurrentIndex(c.receive ? 0 : 1);
            emit form.CmbRead->activated(form.CmbRead->currentIndex());
            press(form.CmdMark);
            EXPECT_EQ(buttonWord(form), "TPNCRME") << "the buttons come back after the mark";
            press(form.CmdExit);
        });
        ASSERT_TRUE(ran);
        const QList<QByteArray> shutter{"OPEN", "CLOSE", "MK2"};
        EXPECT_TRUE(step.bench.shutter().waitForLines(int(shutter.size())));
        EXPECT_EQ(step.bench.shutter().lines(), shutter);
        EXPECT_EQ(model::Plan().MarkString, "MK2");
        EXPECT_EQ(model::Plan().MarkRead, c.receive);
        EXPECT_EQ(step.view.txtMark, "MK2") << "the main window's box gets the edited mark";
        EXPECT_EQ(step.resultRow(2), QLatin1String(c.rowOne));
        EXPECT_EQ(step.resultRow(3), QLatin1String(c.rowTwo));
        EXPECT_EQ(step.bench.responder.messageTexts(),
                  c.error ? QStringList{model::TextTable(1029)} : QStringList{});
    }
}

TEST(StepWindow, ReturnSendsEveryAxisBackAndTheEndOfTheRunDoesNot) {
    StepRun step;
    const bool ran = step.run([&](FrmMeasuringStep &form) {
        press(form.CmdNext);
        press(form.CmdNext);
        EXPECT_EQ(step.at(0), 200);
        EXPECT_EQ(step.at(1), 50);
        press(form.CmdOrigin);
        EXPECT_EQ(step.at(0), 10) << "the start coordinate read before the first row";
        EXPECT_EQ(step.at(1), 20);
        EXPECT_EQ(buttonWord(form), "TPNCRME");
        press(form.CmdNext);
        press(form.CmdExit);
    });
    ASSERT_TRUE(ran);
    // The step mode's end returns nothing, even with the return asked for in the plan: the
    // operator has the Return button for that. Row 3's Y equals row 2's, so it did not run
    // and Y stayed at its start coordinate after the return.
    EXPECT_EQ(step.at(0), 300);
    EXPECT_EQ(step.at(1), 20);
    EXPECT_TRUE(step.bench.responder.messages().empty());
}

TEST(StepWindow, ReturnStopsAtTheFirstAxisThatFails) {
    StepRun step;
    model::EnvController().setCmdTimeOut(1, 1);
    const bool ran = step.run([&](FrmMeasuringStep &form) {
        press(form.CmdNext);
        press(form.CmdNext);
        step.bench.stage(kStageA).setNeverReady(true);
        press(form.CmdOrigin);
        step.bench.stage(kStageA).setNeverReady(false);
        EXPECT_EQ(buttonWord(form), "TPNCRME");
        press(form.CmdExit);
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(step.at(1), 50) << "the column after the failed one was not moved";
    const auto shown = step.bench.responder.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, model::TextTable(1030) + "\r\n(StageA)");
    EXPECT_EQ(shown[0].icon, platform::MsgIcon::Critical);
}

TEST(StepWindow, EveryWayOfClosingEndsTheRunOnce) {
    enum class How { Exit, CloseBox, CloseDuringRow };
    struct Case {
        const char *what;
        How how;
    };
    const Case cases[] = {
        {"the Exit button", How::Exit},
        {"the close box", How::CloseBox},
        {"the close box while a row waits", How::CloseDuringRow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<InstRow> rows = StepRun::fiveRows();
        rows[1].measure = "W30#1";
        StepRun step(rows);
        bool closedBeforeReturn = false;
        const bool ran = step.run([&](FrmMeasuringStep &form) {
            press(form.CmdNext);
            switch (c.how) {
            case How::Exit:
                press(form.CmdExit);
                break;
            case How::CloseBox:
                form.close();
                break;
            case How::CloseDuringRow:
                QObject::connect(&form.step(), &MeasuringStep::countChanged, &form, [&form] {
                    QTimer::singleShot(0, &form, [&form] { form.close(); });
                });
                QTest::mouseClick(form.CmdNext, Qt::LeftButton);
                break;
            }
            closedBeforeReturn = form.step().unloaded();
            EXPECT_FALSE(form.isVisible());
            // A second close must not end the run again: the Title sheet keeps this text.
            if (auto title = TitleSheet())
                title->Cells(5, 2).setValue(QStringLiteral("ended once"));
            form.close();
        });
        ASSERT_TRUE(ran);
        EXPECT_TRUE(closedBeforeReturn);
        EXPECT_TRUE(RunState().ExcelMeasAbort);
        EXPECT_TRUE(ProgState().TermEndOK);
        const auto cells = step.result();
        EXPECT_EQ(cells.value("Title!A5"), model::TextTable(1094)) << "the run's end wrote it";
        EXPECT_EQ(cells.value("Title!B5"), "ended once");
        if (c.how == How::CloseDuringRow) {
            EXPECT_EQ(step.resultRow(3), "||||")
                << "the row stopped in its wait, before its reading, is not written";
        }
        EXPECT_EQ(step.view.txtMark, "MARK");
        EXPECT_TRUE(step.bench.responder.messages().empty());
    }
}

// The device has sent XOFF, so what the window's action writes to it cannot leave. In step
// mode the close is the only stop: it ends the held write at once, the mark's included,
// whatever the port's time-out (with none the write would wait for XON for ever), and the cut
// write is reported as no failure. A controller is then sent its stop command, to make sure
// the stage stands; on the held line that one waits up to the port's time-out and fails, and
// that is said: the stage may still be moving.
TEST(StepWindow, CloseEndsTheActionsHeldWrite) {
    constexpr char kXon = 0x11;
    struct Case {
        const char *what;
        QPushButton *FrmMeasuringStep::*button;
        int timeOut;
        int device = kShutter;
        qint64 withinMs = 1500; // well short of the 3-s time-out, with room for a slow machine
    };
    const Case cases[] = {
        {"the row's control-device command, time-out 3 s", &FrmMeasuringStep::CmdNext, 3},
        {"the row's control-device command, no time-out", &FrmMeasuringStep::CmdNext, 0},
        {"the mark, time-out 3 s", &FrmMeasuringStep::CmdMark, 3},
        {"the mark, no time-out", &FrmMeasuringStep::CmdMark, 0},
        {"the row's move, time-out 3 s", &FrmMeasuringStep::CmdNext, 3, kStageA, 4500},
        {"the return to the start, time-out 3 s", &FrmMeasuringStep::CmdOrigin, 3, kStageA, 4500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StepRun step;
        const auto port = step.bench.port(c.device);
        const std::shared_ptr<platform::CommControl> control = port->RSCommOBJ();
        qint64 closeToEnd = -1;
        const bool ran = step.run([&](FrmMeasuringStep &form) {
            press(form.CmdNext); // row 1 sends OPEN; row 2 would send CLOSE
            port->setTimeOut(c.timeOut);
            control->setHandshaking(1);
            simbench::PtyDevice &line =
                c.device == kShutter ? static_cast<simbench::PtyDevice &>(step.bench.shutter())
                                     : step.bench.stageLine(c.device);
            ASSERT_TRUE(holdLineWithXoff(line, *control));
            QElapsedTimer sinceClose;
            ::quenlo::testing::When close([&] { return control->OutBufferCount() > 0; },
                                          [&] {
                                              sinceClose.start();
                                              form.close();
                                          });
            // Should the close not end the write, the device frees the line in the end, so
            // that the test fails instead of hanging.
            QObject guard;
            QTimer::singleShot(20000, &guard, [&] { line.send(QByteArray(1, kXon)); });
            QTest::mouseClick(form.*c.button, Qt::LeftButton);
            closeToEnd = sinceClose.isValid() ? sinceClose.elapsed() : -1;
            EXPECT_TRUE(form.step().unloaded());
        });
        ASSERT_TRUE(ran);
        ASSERT_GE(closeToEnd, 0) << "the write was never held";
        EXPECT_LT(closeToEnd, c.withinMs);
        EXPECT_EQ(control->OutBufferCount(), 0);
        EXPECT_EQ(step.bench.shutter().lines(), QList<QByteArray>{"OPEN"});
        const QStringList stopFailed = {model::TextTable(1030) + QStringLiteral("\r\n(StageA)")};
        EXPECT_EQ(step.bench.responder.messageTexts(),
                  c.device == kStageA ? stopFailed : QStringList{});
        control->setHandshaking(0);
    }
}

// The window's close during the row's move while the controller is silent in the middle of a
// status poll: the stop goes out at once, with no box before it, and is judged by its own
// reply, which comes behind the poll's once the controller speaks again. Within the port's
// time-out the stop holds and nothing is said; past it the stop failed, and that is said as
// on a held line; a port without a time-out waits for the reply.
TEST(StepWindow, CloseDuringAMoveGoesOutAtOnceWhileTheControllerIsSilent) {
    const QStringList stopFailed = {model::TextTable(1030) + QStringLiteral("\r\n(StageA)")};
    for (const quenlo::testing::SilentStop &c : quenlo::testing::kSilentStops) {
        SCOPED_TRACE(c.what);
        std::vector<InstRow> rows = StepRun::fiveRows();
        rows[0].x = "100000";
        StepRun step(rows);
        simbench::SimController &a = step.bench.stage(kStageA);
        const bool ran = step.run([&](FrmMeasuringStep &form) {
            a.setSpeed(1, 2000);
            quenlo::testing::StopWhileSilent stop(
                c, *step.bench.port(kStageA), step.bench.stageDevice(kStageA),
                [&] { return step.bench.responder.messageTexts(); },
                [&] { return a.position(1) > 300; }, [&] { form.close(); });
            QTest::mouseClick(form.CmdNext, Qt::LeftButton);
            stop.expectTheStop();
            EXPECT_TRUE(form.step().unloaded());
        });
        ASSERT_TRUE(ran);
        EXPECT_EQ(step.bench.responder.messageTexts(), c.stopFailed ? stopFailed : QStringList{});
        EXPECT_TRUE(RunState().ExcelMeasAbort);
        EXPECT_FALSE(StepFailed);
        EXPECT_EQ(step.resultRow(2), "||||") << "the row the close cut is not written";
    }
}

// What starts after the window's close sees it: the read after the instrument's wait does not
// wait for the device, a reading the close cut is no reading (its row is not written), and no
// further axis starts back to the start. The instrument's port would wait 10 s for a reply.
TEST(StepWindow, CloseEndsWhatWouldStartAfterIt) {
    enum class In { ReadWait, Read, Return };
    struct Case {
        const char *what;
        In in;
    };
    const Case cases[] = {
        {"the instrument's Read_Wait, the instrument silent", In::ReadWait},
        {"the instrument's read", In::Read},
        {"the return to the start", In::Return},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<InstRow> rows = StepRun::fiveRows();
        if (c.in == In::Return)
            rows[0].x = "2000";
        StepRun step(rows);
        const auto dmmPort = step.bench.port(kDmm);
        dmmPort->setTimeOut(10);
        std::function<bool()> underWay;
        switch (c.in) {
        case In::ReadWait:
            model::EnvKeisoku().setRead_Wait(1, 1);
            step.bench.dmm().on("READ?", simbench::Response::silent());
            underWay = [&] { return step.bench.dmm().lines().size() == 1; };
            break;
        case In::Read:
            step.bench.dmm().on("READ?", simbench::Response::answer("13.5", 600));
            underWay = [&] { return dmmPort->IO_Busy(); };
            break;
        case In::Return:
            step.bench.stage(kStageA).setSpeed(1, 4000); // half a second each way
            underWay = [&] { return step.bench.stage(kStageA).isMoving(1); };
            break;
        }
        QStringList movesY;
        qint64 closeToEnd = -1;
        const bool ran = step.run([&](FrmMeasuringStep &form) {
            if (c.in == In::Return) {
                press(form.CmdNext);
                movesY = step.bench.moves(kStageB);
            }
            QElapsedTimer sinceClose;
            ::quenlo::testing::When close(underWay, [&] {
                sinceClose.start();
                form.close();
            });
            QTest::mouseClick(c.in == In::Return ? form.CmdOrigin : form.CmdNext, Qt::LeftButton);
            closeToEnd = sinceClose.isValid() ? sinceClose.elapsed() : -1;
            EXPECT_TRUE(form.step().unloaded());
        });
        ASSERT_TRUE(ran);
        ASSERT_GE(closeToEnd, 0) << "the close came after the action";
        EXPECT_TRUE(step.bench.responder.messages().empty());
        EXPECT_FALSE(step.bench.stage(kStageA).anyMoving());
        if (c.in == In::Return) {
            EXPECT_EQ(step.bench.moves(kStageB), movesY) << "Y did not start back";
            continue;
        }
        // Far from the 10 s a read that waited for the instrument would take.
        EXPECT_LT(closeToEnd, 4000);
        EXPECT_EQ(step.resultRow(2), "||||") << "no row with the reading the close cut";
        EXPECT_FALSE(step.result().values().contains("13.5"));
    }
}

TEST(StepWindow, RowErrorsAreShownAndPassedOver) {
    struct Case {
        const char *what;
        InstRow row;
        std::function<void(StepRun &)> arrange;
        QString message;
        const char *result;
    };
    const Case cases[] = {
        {"a tool number beyond the plan",
         {"100", "0", "", "#9#1"},
         nullptr,
         model::TextTable(1107),
         "100|0||12.5|-"},
        {"a blank between tokens",
         {"100", "0", "", "#1 #2"},
         nullptr,
         model::TextTable(1107),
         "100|0|||-"},
        {"a control device that answers wrongly",
         {"100", "0", "OPEN", ""},
         [](StepRun &s) {
             model::EnvSeigyo().setRed_Str(1, QStringLiteral("OK"));
             s.bench.shutter().on("OPEN", simbench::Response::answer("NG"));
         },
         model::TextTable(1070) + "\r\n(Shutter)",
         "100|0|OPEN|12.5|-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StepRun step({c.row, {"200", "0", "", ""}});
        if (c.arrange)
            c.arrange(step);
        const bool ran = step.run([&](FrmMeasuringStep &form) {
            press(form.CmdNext);
            EXPECT_EQ(form.LblCount->text(), "1/2 Instruction rows");
            EXPECT_EQ(buttonWord(form), "--NCRME");
            press(form.CmdExit);
        });
        ASSERT_TRUE(ran);
        const auto shown = step.bench.responder.messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(shown[0].buttons, platform::MsgButtons::OK) << "no abort, retry or ignore";
        EXPECT_EQ(shown[0].icon, platform::MsgIcon::Critical);
        EXPECT_EQ(step.resultRow(2), QLatin1String(c.result));
    }
}

TEST(StepWindow, StopCellDoesNothingInStepMode) {
    StepRun step({{"STOP", "0", "", ""}, {"200", "STOP", "", ""}});
    const bool ran = step.run([&](FrmMeasuringStep &form) {
        press(form.CmdNext);
        press(form.CmdNext);
        EXPECT_EQ(form.LblCount->text(), "2/2 Instruction rows");
        press(form.CmdExit);
    });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(step.bench.responder.messages().empty());
    EXPECT_EQ(step.resultRow(2), "STOP|0||12.5|-");
    EXPECT_EQ(step.resultRow(3), "200|STOP||12.5|-");
    EXPECT_EQ(step.at(0), 200);
}

TEST(StepWindow, OneInstructionRowNeverOffersPrevOrTop) {
    StepRun step({{"100", "0", "", ""}});
    const bool ran = step.run([&](FrmMeasuringStep &form) {
        EXPECT_EQ(buttonWord(form), "--N-R-E");
        press(form.CmdNext);
        EXPECT_EQ(form.LblCount->text(), "1/1 Instruction rows");
        EXPECT_EQ(buttonWord(form), "---CRME");
        press(form.CmdNow);
        EXPECT_EQ(buttonWord(form), "---CRME");
        press(form.CmdExit);
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(step.resultRow(2), "100|0||12.5|-");
    EXPECT_EQ(step.resultRow(3), "||||");
}

TEST(StepWindow, JapaneseCaptionsAndCounter) {
    StepRun step({{"100", "0", "", ""}, {"200", "0", "", ""}});
    model::setJapaneseMode(true);
    const bool ran = step.run([&](FrmMeasuringStep &form) {
        EXPECT_EQ(form.windowTitle(), "Excel指示ｽﾃｯﾌﾟ計測");
        EXPECT_EQ(form.CmdTop->text(), "|< 先頭へ(&F)");
        EXPECT_EQ(form.CmdNext->text(), "次へ(&N) >>");
        EXPECT_EQ(form.CmbRead->itemText(0), "受信する");
        press(form.CmdNext);
        EXPECT_EQ(form.LblCount->text(), "1/2 指示行");
        press(form.CmdExit);
    });
    model::setJapaneseMode(false);
    ASSERT_TRUE(ran);
    EXPECT_EQ(step.result().value("Result!E1"), "マーク");
}

TEST(StepWindow, FailedSpeedSettingEndsWithoutTheRunsEnd) {
    StepRun step;
    model::EnvController().setCmdTimeOut(1, 1);
    step.bench.stage(kStageA).setNeverReady(true);
    const bool ran = step.run([](FrmMeasuringStep &) {});
    EXPECT_FALSE(ran) << "the window never offered its buttons";
    const auto shown = step.bench.responder.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, model::TextTable(1030));
    EXPECT_EQ(step.result().value("Title!A5"), QString()) << "the run's end did not run";
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<FrmMeasuringStep *>(w) && w->isVisible());
}

} // namespace
} // namespace quenlo::measure::testing
