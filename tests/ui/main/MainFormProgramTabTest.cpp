// The program-instructed tab on the simulated bench: a procedure built through Add, runs
// started and stopped from the window's buttons in every mode, the result file byte for
// byte, the controls locked during a run, the checks and refusals of the tab, and every
// controller's commands in a run after a controller's Setting on either instruction tab.
#include "MainFormFixture.h"
#include "RunBench.h"

#include "measure/ProgramOutput.h"
#include "measure/ProgramRun.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/ExeProc.h"
#include "model/RunSettings.h"
#include "model/TextTable.h"
#include "support/FileSizeLimit.h"
#include "support/When.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/main/DeviceUseDialog.h"
#include "ui/setup/TerminalForm.h"
#include "ui/stage_screens/AxisCtlForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace quenlo::ui::testing {
namespace {

using ::quenlo::testing::When;

constexpr char kXoff = 0x13;
constexpr char kXon = 0x11;

using measure::testing::kDmm;
using measure::testing::kShutter;
using measure::testing::kStageA;
using measure::testing::kStageB;
using measure::testing::kStageC;
using measure::testing::kStageD;
using measure::testing::RunBench;
using platform::MsgIcon;
using platform::MsgResult;

// What the window's locked controls look like at one moment.
struct EditState {
    bool tab0 = false, add = false, stage = false, count = false, fileMenu = false, envMenu = false,
         start = false, stop = false;
    bool operator==(const EditState &) const = default;
};

EditState editState(MainForm &f) {
    return {f.SSTab1->isTabEnabled(0),
            f.AddCommand->isEnabled(),
            f.CommandStage->isEnabled(),
            f.ComboFunc->isEnabled(),
            f.Mnu_File->menuAction()->isVisible(),
            f.Mnu_Env->isVisible(),
            f.StartMes->isEnabled(),
            f.StopMes->isEnabled()};
}

const EditState kIdle{true, true, true, true, true, true, true, false};
const EditState kAutomaticRun{false, false, false, false, false, false, false, true};
const EditState kManualCycle{false, false, false, false, false, false, false, true};
const EditState kManualBetween{false, false, true, false, false, false, true, true};

class ProgramTabTest : public MainFormTest {
protected:
    // The window first (its start-up resets the interface objects), then the bench, whose
    // tables and ports the window then works on.
    MainForm &startOnBench(bool japanese = false, int stageBType = 2) {
        MainForm &f = start();
        bench_ = std::make_unique<RunBench>(stageBType);
        view::setMainView(&f);
        model::setJapaneseMode(japanese);
        f.SSTab1->setCurrentIndex(1);
        return f;
    }
    void TearDown() override {
        bench_.reset();
        MainFormTest::TearDown();
    }

public:
    // One entry through Add and the device-use dialog, which lists the connected devices in
    // the order of the device list.
    void add(int device, int position, int wait = 0) {
        int row = 0;
        for (int n = 1; n <= device; ++n)
            row += model::DeviceList().Dev_State(n) == 1 ? 1 : 0;
        When pick([] { return qobject_cast<DeviceUseDialog *>(QApplication::activeModalWidget()); },
                  [=] {
                      auto *d = qobject_cast<DeviceUseDialog *>(QApplication::activeModalWidget());
                      d->ComboExePos->setCurrentIndex(position - 1);
                      d->TextInterval->setText(QString::number(wait));
                      d->ListViewDevice_ItemClick(row);
                      d->OKButton->click();
                  });
        form_->AddCommand->click();
        ASSERT_TRUE(pick.done());
    }

protected:
    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < form_->ListViewUse->topLevelItemCount(); ++r)
            out << form_->ListViewUse->topLevelItem(r)->text(c);
        return out;
    }

    std::unique_ptr<RunBench> bench_;
};

TEST_F(ProgramTabTest, RowsFollowThePositionsWhateverTheOrderOfAdding) {
    for (bool japanese : {true, false}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        MainForm &f = startOnBench(japanese);
        add(kStageA, 2, 5);
        add(kShutter, 1);
        add(kDmm, 3);
        add(kStageB, 1, 7);

        EXPECT_EQ(column(0), QStringList({"Shutter", "StageB", "StageA", "DMM"}));
        EXPECT_EQ(column(3),
                  japanese ? QStringList({"開始", "開始", "計測", "終了"})
                           : QStringList({"Prepare", "Prepare", "Measure", "After Mesasure"}));
        EXPECT_EQ(column(4), QStringList({"0", "7", "5", "0"}));
        EXPECT_EQ(model::ExeProc(1).Exe_Cnt, 2);
        EXPECT_EQ(model::ExeProc(1).Exe_Tbl(2), kStageB);
        EXPECT_EQ(model::Vell_Cnt(), 1) << "only the Measure controller steps";
        EXPECT_EQ(model::Vell_Tbl(1), kStageA);
        EXPECT_EQ(f.LastExePosition, 1);
        EXPECT_EQ(f.LastInterval, 7);
        bench_.reset();
    }
}

TEST_F(ProgramTabTest, DeleteRemovesTheEntryAndItsStepAndClearEmptiesAll) {
    MainForm &f = startOnBench();
    add(kStageA, 2);
    add(kDmm, 2);
    add(kStageA, 2);
    f.ListViewUse_ItemClick(3);
    EXPECT_TRUE(f.FrameInfo[0]->isVisibleTo(&f));
    EXPECT_EQ(f.FrameInfo[0]->title(), "StageA");

    bench_->responder.queueAnswer(MsgResult::OK);
    f.DelCommand->click();
    EXPECT_EQ(model::ExeProc(2).Exe_Cnt, 2);
    EXPECT_EQ(model::ExeProc(2).Exe_Tbl(2), kDmm);
    EXPECT_EQ(model::Vell_Cnt(), 1);
    EXPECT_EQ(f.ListViewUse->topLevelItemCount(), 2);
    EXPECT_EQ(f.SelUseRow, 0);

    // A stage screen open refuses the clear and changes nothing.
    model::StageFormOpen(kStageB) = true;
    bench_->responder.queueAnswer(MsgResult::OK);
    f.ClearCommand->click();
    model::StageFormOpen(kStageB) = false;
    EXPECT_EQ(bench_->responder.messageTexts().last(), model::TextTable(1047));
    EXPECT_EQ(model::ExeProc(2).Exe_Cnt, 2);

    bench_->responder.queueAnswer(MsgResult::OK);
    f.ClearCommand->click();
    EXPECT_EQ(model::ExeProc(2).Exe_Cnt, 0);
    EXPECT_EQ(model::Vell_Cnt(), 0);
    EXPECT_EQ(f.ListViewUse->topLevelItemCount(), 0);
}

TEST_F(ProgramTabTest, AFullPositionOrStepTableRefusesAddBeforeWriting) {
    struct Case {
        const char *what;
        int device;
        int position;
        std::function<void()> fill;
    };
    const Case cases[] = {
        {"position full", kDmm, 1, [] { model::ExeProc(1).Exe_Cnt = 32; }},
        {"step table full", kStageA, 2, [] { model::Vell_Cnt() = 32; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startOnBench();
        for (int i = 1; i <= 32; ++i) {
            model::ExeProc(1).Exe_Tbl(i) = kShutter;
            model::Vell_Tbl(i) = kStageB;
        }
        c.fill();
        const short before1 = model::ExeProc(1).Exe_Cnt, before2 = model::ExeProc(2).Exe_Cnt,
                    steps = model::Vell_Cnt();
        add(c.device, c.position);
        EXPECT_EQ(bench_->responder.messageTexts().last(), "No more entries can be added.");
        EXPECT_EQ(model::ExeProc(1).Exe_Cnt, before1);
        EXPECT_EQ(model::ExeProc(2).Exe_Cnt, before2);
        EXPECT_EQ(model::Vell_Cnt(), steps);
        model::Del_ExeProc(0, 0);
        model::Del_VellTbl(0, 0);
        bench_.reset();
    }
}

TEST_F(ProgramTabTest, AutomaticRunsFromStartWriteTheEnginesFile) {
    // "Auto Measure" and "Auto Measure-M" run one controller alike.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        MainForm &f = startOnBench();
        f.setComboFuncIndex(mode);
        bench_->grid(1, 1, 100, 200);
        bench_->grid(1, 2, 50, 50);
        add(kStageA, 2);
        add(kDmm, 2);
        add(kShutter, 2);
        f.setOptionForm(1);
        model::RunSet().OutputFile = bench_->outputPath();

        EditState during;
        When look([&] { return measure::ProgramRunActive() && f.LabelMesCnt->isVisible(); },
                  [&] { during = editState(f); });
        f.StartMes->click();

        EXPECT_TRUE(look.done());
        EXPECT_EQ(during, kAutomaticRun);
        EXPECT_EQ(editState(f), kIdle);
        EXPECT_FALSE(f.LabelMesCnt->isVisible());
        EXPECT_FALSE(f.LabelMsg->isVisible());
        EXPECT_EQ(bench_->maskedOutput(), RunBench::fixture("grid-return.txt"));
        EXPECT_EQ(bench_->responder.messageTexts(), QStringList{model::TextTable(1053)});
        bench_.reset();
    }
}

TEST_F(ProgramTabTest, ManualRunKeepsItsOutputOpenUntilStop) {
    MainForm &f = startOnBench(true);
    model::RunSettings &set = model::RunSet();
    set.Time_Write = true;
    set.Text_Separator = QStringLiteral(";");
    set.Text_SpaceNum = 12;
    bench_->grid(1, 1, 100, 200);
    add(kShutter, 1);
    add(kStageA, 2);
    add(kDmm, 2);
    add(kShutter, 3);
    f.ComboFunc->setCurrentIndex(2);
    f.ComboFunc_Click();
    EXPECT_EQ(f.TextCnt->text(), "---");
    f.setOptionForm(1);
    set.OutputFile = bench_->outputPath();

    EditState during;
    When look([&] { return measure::ProgramRunActive(); }, [&] { during = editState(f); });
    f.StartMes->click();
    EXPECT_EQ(during, kManualCycle);
    EXPECT_EQ(editState(f), kManualBetween);
    EXPECT_TRUE(f.ManualRunOpen);
    EXPECT_TRUE(measure::ResultFileOpen());

    bench_->stage(kStageA).setPosition(1, 300);
    bench_->stage(kStageA).setPosition(2, 40);
    f.StartMes->click();
    EXPECT_EQ(f.LabelMesCnt->text(), "1") << "the counter starts again at every START";
    f.StopMes->click();

    EXPECT_EQ(editState(f), kIdle);
    EXPECT_FALSE(f.ManualRunOpen);
    EXPECT_FALSE(measure::ResultFileOpen());
    EXPECT_EQ(bench_->maskedOutput(), RunBench::fixture("manual-jp.txt"));
    EXPECT_TRUE(bench_->shutter().lines().isEmpty()) << "no Prepare or After position";
    EXPECT_EQ(bench_->responder.messageTexts(), QStringList{"計測が終了しました。"})
        << "two manual cycles and STOP show one message";
}

TEST_F(ProgramTabTest, StopEndsAnAutomaticRunWithoutTheAfterPosition) {
    MainForm &f = startOnBench();
    bench_->grid(1, 1, 100, 200);
    add(kStageA, 2);
    add(kDmm, 2, 10); // a second's wait after each read gives STOP its moment
    add(kShutter, 3);
    f.TextCnt->setText(QStringLiteral("3"));
    bool cancel = false;
    f.TextCnt_Validate(cancel);
    ASSERT_FALSE(cancel);
    f.setOptionForm(1);
    model::RunSet().OutputFile = bench_->outputPath();

    When stop([&] { return f.LabelMesCnt->text() == "1"; }, [&] { f.StopMes->click(); });
    f.StartMes->click();

    EXPECT_TRUE(stop.done());
    EXPECT_TRUE(bench_->shutter().lines().isEmpty()) << "the After position does not run";
    EXPECT_FALSE(measure::ResultFileOpen());
    EXPECT_EQ(bench_->responder.messageTexts(), QStringList{model::TextTable(1053)});
    EXPECT_EQ(editState(f), kIdle);
}

// The screens a test opened, closed the way the operator closes them, and gone for good.
void closeScreens() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && (qobject_cast<AxisCtlForm *>(w) || qobject_cast<TerminalForm *>(w)))
            w->close();
    ASSERT_TRUE(
        QTest::qWaitFor([] { return !model::IsAnyStageFormOpen() && !comm::IsAnyPortBusy(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The per-axis stage screen open now.
AxisCtlForm *stageScreen() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *screen = qobject_cast<AxisCtlForm *>(w); screen && screen->isVisible())
            return screen;
    return nullptr;
}

// Closing the window in the middle of a move ends the program at once, but first every
// controller gets its stop command, written whole: the moving one, also when the close comes
// while the run reads its status on the same port, and the one that waits for the After
// position. The result file is closed too. Lines that hold their stops back, even one whose
// port has no time-out, keep the end waiting no longer than one deadline of 3 seconds in all,
// and a free line's stop leaves at once whatever the held ones do. A grouped or two-axis UBEX
// gets both its stops, whole, when its line is let go within the deadline. Nothing the operator
// does during the end reaches a handler: a click on an open stage screen starts no operation
// there and opens no box, and the end stays within its deadline.
TEST_F(ProgramTabTest, ClosingDuringAMoveStopsEveryControllerBeforeTheEnd) {
    struct Case {
        const char *what;
        int replyDelayMs;  // the close comes inside the run's status read on the port
        bool held = false; // the moving controller's line held, its port without a time-out
        int stageBType = 2;
        std::vector<int> idleHeld = {}; // idle controllers whose lines hold at the close, their
                                        // ports without a time-out
        int freedAfterMs = -1;          // when those lines are let go after the close; -1 never
        bool freeLast = false;          // a controller on a free line after every held one
        bool screenClicked = false;     // no run: the end comes with a stage screen open on the
                                        // held line, and its JOG button is clicked 100 ms in
    };
    const Case cases[] = {
        {"between two status polls", 0},
        {"inside a status read", 100},
        {"the moving controller's line held, its port without a time-out", 0, true},
        {"three held lines, then a free one", 0, true, 2, {kStageB, kStageC}, -1, true},
        {"a four-axis UBEX held, let go within the deadline", 0, false, 52, {kStageB}, 1000},
        {"a four-axis UBEX held past the deadline", 0, false, 52, {kStageB}},
        {"a two-axis UBEX held, let go within the deadline", 0, false, 50, {kStageB}, 1000},
        {"a two-axis UBEX held past the deadline", 0, false, 50, {kStageB}},
        {"a stage screen on a held line, clicked during the end", 0, true, 2, {}, -1, true, true},
    };
    const auto stopsOf = [](int type) {
        if (type == 52)
            return QStringList{"1L3", "2L3"}; // one per group
        if (type == 50)
            return QStringList{"L1", "L2"}; // one per axis
        return QStringList{"L:E"};
    };
    using Clock = std::chrono::steady_clock;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MainForm &f = startOnBench(false, c.stageBType);
        if (c.freeLast || std::ranges::count(c.idleHeld, kStageC))
            bench_->addStageC();
        if (c.freeLast)
            bench_->addStageD();
        model::EnvController().setMaxSpeed(1, 1, 100);
        model::EnvController().setMinSpeed(1, 1, 50);
        bench_->grid(1, 1, 100000, 100000);
        add(kStageA, 2);
        add(kDmm, 2);
        add(kStageB, 3);
        f.setOptionForm(1);
        model::RunSet().OutputFile = bench_->outputPath();
        simbench::SimController &a = bench_->stage(kStageA);
        a.setReplyDelay(c.replyDelayMs);
        const bool bHeld = std::ranges::count(c.idleHeld, kStageB) > 0;
        const bool bStopExpected = !bHeld || c.freedAfterMs >= 0;
        const QStringList bStops = stopsOf(c.stageBType);
        const QString stop = QStringLiteral("L:E");
        // The process ends here: what the controllers have received by then is all they get.
        // Bytes on their way get a moment; bytes a held line dropped never come.
        const auto receivedBy = [](const simbench::PtyDevice &line, const QString &command,
                                   bool expected) {
            return expected ? line.waitForReceived(command.toLatin1(), 2000)
                            : line.received().contains(command.toLatin1());
        };
        bool aStopped = false;
        qsizetype aStops = 0;
        bool bStopped = false;
        QByteArray bBytes;
        bool cStopped = false;
        bool fileOpen = true;
        qsizetype boxesBefore = 0;
        QStringList boxesInTheEnd;
        bool clicked = false;
        bool clickedInTheEnd = false;
        std::atomic<Clock::time_point> closedAt{};
        qint64 closeToEnd = -1;
        const auto port = bench_->port(kStageA);
        const auto control = port->RSCommOBJ();
        const auto letGo = [&] {
            bench_->stageLine(kStageA).send(QByteArray(1, kXon));
            for (int device : c.idleHeld)
                bench_->stageLine(device).send(QByteArray(1, kXon));
        };
        platform::setProgramEnder([&](int) {
            ++ends_;
            closeToEnd = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() -
                                                                               closedAt.load())
                             .count();
            aStopped = receivedBy(bench_->stageLine(kStageA), stop, !c.held);
            // From the bytes on the line: the controller's own log may not have reached them.
            aStops = bench_->stageLine(kStageA).received().count(stop.toLatin1());
            bStopped = receivedBy(bench_->stageLine(kStageB), bStops.last(), bStopExpected);
            bBytes = bench_->stageLine(kStageB).received();
            if (std::ranges::count(c.idleHeld, kStageC))
                cStopped = receivedBy(bench_->stageLine(kStageC), stop, false);
            fileOpen = measure::ResultFileOpen();
            boxesInTheEnd = bench_->responder.messageTexts().mid(boxesBefore);
            clickedInTheEnd = clicked;
            // The test goes on where the program would have ended: the run is ended too.
            letGo();
            measure::StopProgramRun();
        });
        if (c.held) {
            port->setTimeOut(0);
            control->setHandshaking(1);
        }
        for (int device : c.idleHeld)
            bench_->port(device)->setTimeOut(0);
        // The free line's stop, timed where it arrives, from a thread that waits for it.
        std::atomic<Clock::time_point> freeArrivedAt{};
        std::thread freeLine;
        if (c.freeLast)
            freeLine = std::thread([&, line = &bench_->stageLine(kStageD)] {
                if (line->waitForReceived(stop.toLatin1(), 10000))
                    freeArrivedAt = Clock::now();
            });
        QObject timers;
        const auto closeWindow = [&] {
            for (int device : c.idleHeld)
                ASSERT_TRUE(quenlo::testing::holdLineWithXoff(bench_->stageLine(device),
                                                              *bench_->port(device)->RSCommOBJ()));
            if (c.freedAfterMs >= 0)
                QTimer::singleShot(c.freedAfterMs, &timers, letGo);
            boxesBefore = bench_->responder.messageTexts().size();
            closedAt = Clock::now();
            f.close();
        };
        When hold([&] { return c.held && !c.screenClicked && a.isMoving(1); },
                  [&] { bench_->stageLine(kStageA).send(QByteArray(1, kXoff)); });
        When close(
            [&] {
                if (c.screenClicked)
                    return false;
                return c.held ? hold.done() && control->OutBufferCount() > 0
                              : a.isMoving(1) && port->IO_Busy() == (c.replyDelayMs > 0);
            },
            closeWindow);
        if (c.screenClicked) {
            f.ListViewUse_ItemClick(1);
            f.CommandStage->click();
            AxisCtlForm *screen = stageScreen();
            ASSERT_TRUE(screen && screen->panels[0].JOGButton->isEnabled());
            ASSERT_TRUE(quenlo::testing::holdLineWithXoff(bench_->stageLine(kStageA), *control));
            QTimer::singleShot(100, &timers, [&, button = screen->panels[0].JOGButton] {
                QTest::mouseClick(button, Qt::LeftButton);
                clicked = true;
            });
            closeWindow();
        } else {
            f.StartMes->click();
        }
        if (freeLine.joinable())
            freeLine.join();

        EXPECT_TRUE(close.done() || c.screenClicked);
        EXPECT_EQ(clickedInTheEnd, c.screenClicked);
        EXPECT_TRUE(boxesInTheEnd.isEmpty())
            << "no box inside the end: " << boxesInTheEnd.join(u'|').toStdString();
        EXPECT_EQ(ends_, 1);
        EXPECT_EQ(aStopped, !c.held) << "the moving controller";
        EXPECT_EQ(bStopped, bStopExpected) << "the controller of the After position";
        if (bStopExpected)
            EXPECT_TRUE(bBytes.endsWith((bStops.join("\r\n") + "\r\n").toLatin1()))
                << "each stop whole, one after the other: " << bBytes.toStdString();
        else
            EXPECT_FALSE(bBytes.contains(bStops.first().toLatin1())) << "dropped at the deadline";
        EXPECT_FALSE(cStopped) << "a line held past the deadline";
        EXPECT_FALSE(fileOpen);
        EXPECT_LT(closeToEnd, 3500) << "one deadline for every stop";
        if (c.freeLast) {
            ASSERT_NE(freeArrivedAt.load(), Clock::time_point{});
            EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(freeArrivedAt.load() -
                                                                            closedAt.load())
                          .count(),
                      100)
                << "the free line's stop, whatever the held ones do";
        }
        if (!c.held) {
            EXPECT_LT(a.position(1), 100000) << "the stage stopped short of its target";
            EXPECT_EQ(aStops, 1);
        }
        control->setHandshaking(0);
        for (int device : c.idleHeld)
            bench_->port(device)->RSCommOBJ()->setHandshaking(0);
        closeScreens();
        bench_.reset();
        ends_ = 0;
    }
}

TEST_F(ProgramTabTest, StartRefusesWhatCannotRun) {
    struct Case {
        const char *what;
        bool japanese;
        std::function<void(ProgramTabTest &)> arrange;
        QString message;
        MsgIcon icon;
    };
    auto pitch = [](double p, double rate, const char *unit) {
        return [=](ProgramTabTest &t) {
            t.add(kStageA, 2);
            model::EnvControllerClass &e = model::EnvController();
            e.setUnit(1, 1, QString::fromUtf8(unit));
            e.setPitch(1, 1, p);
            e.setPulseRate(1, 1, rate);
        };
    };
    const Case cases[] = {
        {"empty list", true, [](ProgramTabTest &) {}, "計測する機器が登録されていません。",
         MsgIcon::Critical},
        {"empty list", false, [](ProgramTabTest &) {}, "The device to measure is not registered.",
         MsgIcon::Critical},
        {"unconnected", true,
         [](ProgramTabTest &t) {
             t.add(kShutter, 3);
             model::DeviceList().setDev_State(kShutter, 2);
         },
         "通信できない機器が存在します。", MsgIcon::Critical},
        {"unconnected", false,
         [](ProgramTabTest &t) {
             t.add(kShutter, 1);
             model::DeviceList().setDev_State(kShutter, 0);
         },
         "The devices which cannot communicate exists.", MsgIcon::Critical},
        {"pitch not a multiple", true, pitch(0.25, 0.1, "μｍ"),
         "移動ﾋﾟｯﾁ：1ﾊﾟﾙｽ移動量の倍数\r\n(StageA X)", MsgIcon::Exclamation},
        {"pitch not a multiple", false, pitch(0.25, 0.1, "Micron"),
         "Pitch : Multiple of travel per pulse\r\n(StageA X)", MsgIcon::Exclamation},
        {"no travel per pulse", false, pitch(1, 0, "Degree"),
         "Pitch : Multiple of travel per pulse\r\n(StageA X)", MsgIcon::Exclamation},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.what).arg(c.japanese).toStdString());
        MainForm &f = startOnBench(c.japanese);
        c.arrange(*this);
        bench_->responder.clear();
        f.StartMes->click();
        const auto shown = bench_->responder.messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(shown[0].icon, c.icon);
        EXPECT_EQ(editState(f), kIdle);
        EXPECT_FALSE(measure::ResultFileOpen());
        bench_.reset();
    }
}

TEST_F(ProgramTabTest, PitchCheckPassesWholeMultiplesAndUntestedUnits) {
    struct Case {
        double pitch, rate;
        const char *unit;
    };
    const Case cases[] = {{0.3, 0.1, "μｍ"}, {0.25, 0.1, "mm"}, {100, 0.5, "度"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit);
        MainForm &f = startOnBench(true);
        add(kStageA, 2);
        model::EnvControllerClass &e = model::EnvController();
        e.setUnit(1, 1, QString::fromUtf8(c.unit));
        e.setPitch(1, 1, c.pitch);
        e.setPulseRate(1, 1, c.rate);
        EXPECT_TRUE(f.CheckMovePitch());
        EXPECT_TRUE(bench_->responder.messages().empty());
        bench_.reset();
    }
}

TEST_F(ProgramTabTest, ManualStopWhoseFileCannotBeFinishedReportsTheError) {
    MainForm &f = startOnBench();
    add(kDmm, 2);
    f.setComboFuncIndex(2);
    f.setOptionForm(1);
    model::RunSet().OutputFile = bench_->outputPath();
    f.StartMes->click();
    ASSERT_TRUE(f.ManualRunOpen);
    bench_->responder.clear();

    {
        // The file may grow no further: the closing lines cannot be written.
        const quenlo::test::ScopedFileSizeLimit fullDisk(
            rlim_t(QFileInfo(bench_->outputPath()).size()));
        f.StopMes->click();
    }

    const auto shown = bench_->responder.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, model::TextTable(1054));
    EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(editState(f), kIdle);
}

TEST_F(ProgramTabTest, EnteringTheTabAsksOnceAboutUnconnectedDevices) {
    MainForm &f = startOnBench(true);
    add(kDmm, 2);
    f.SSTab1->setCurrentIndex(0);
    model::DeviceList().setDev_State(kDmm, 0);

    // No keeps the procedure; the question is not asked again.
    f.ProgConnectCheck = true;
    bench_->responder.clear();
    bench_->responder.queueAnswer(MsgResult::No);
    f.SSTab1->setCurrentIndex(1);
    EXPECT_EQ(bench_->responder.messageTexts(),
              QStringList{
                  "通信接続していない機器があります。\r\nﾌﾟﾛｸﾞﾗﾑ指示計測の設定を初期化しますか？"});
    EXPECT_EQ(f.ListViewUse->topLevelItemCount(), 1);
    f.SSTab1->setCurrentIndex(0);
    f.SSTab1->setCurrentIndex(1);
    EXPECT_EQ(bench_->responder.messageTexts().size(), 1);

    // Yes while a stage screen is open is refused, and the list is not rebuilt.
    f.SSTab1->setCurrentIndex(0);
    f.ProgConnectCheck = true;
    model::StageFormOpen(kStageA) = true;
    bench_->responder.queueAnswer(MsgResult::Yes);
    f.SSTab1->setCurrentIndex(1);
    model::StageFormOpen(kStageA) = false;
    EXPECT_EQ(bench_->responder.messageTexts().last(),
              "ステージ操作画面またはターミナルが使用中のため初期化できません。");
    EXPECT_EQ(model::ExeProc(2).Exe_Cnt, 1);
    EXPECT_FALSE(f.ProgConnectCheck);

    // Yes clears the procedure.
    f.SSTab1->setCurrentIndex(0);
    f.ProgConnectCheck = true;
    bench_->responder.queueAnswer(MsgResult::Yes);
    f.SSTab1->setCurrentIndex(1);
    EXPECT_EQ(model::ExeProc(2).Exe_Cnt, 0);
    EXPECT_EQ(f.ListViewUse->topLevelItemCount(), 0);
}

TEST_F(ProgramTabTest, InformationFrameShowsTheSelectedController) {
    MainForm &f = startOnBench();
    model::EnvControllerClass &e = model::EnvController();
    bench_->grid(1, 1, 100, 400); // 4 steps
    bench_->grid(1, 2, 10, 80);   // 8 steps
    add(kStageA, 1);
    add(kStageA, 2);
    f.ListViewUse_ItemClick(1);
    EXPECT_EQ(f.TextMesNum->text(), "2") << "Prepare: the connected axes";
    EXPECT_EQ(f.TextSpeed[2]->text(), QString(15, u'-'));
    f.ListViewUse_ItemClick(2);
    EXPECT_EQ(f.TextMesNum->text(), "45") << "Measure: (4+1) x (8+1) points";
    EXPECT_EQ(f.TextPitch[0]->text(), "100");
    EXPECT_EQ(f.TextSpeed[0]->text(), QStringLiteral("S%1F%2R%3")
                                          .arg(e.MinSpeed(1, 1))
                                          .arg(e.MaxSpeed(1, 1))
                                          .arg(e.RateSpeed(1, 1)));
    EXPECT_TRUE(f.FrameTrgIO->isVisibleTo(&f)) << "type 24 has the trigger lamps";
}

} // namespace
} // namespace quenlo::ui::testing

namespace quenlo::ui::testing {
namespace {

TEST_F(ProgramTabTest, StartIsRefusedWhileAStageScreenOrATerminalIsOpen) {
    struct Case {
        const char *what;
        bool japanese;
        bool spreadsheet; // the spreadsheet-instructed kind of run
        std::function<void(MainForm &)> open;
    };
    const auto stageScreen = [](MainForm &f) {
        f.ListViewUse_ItemClick(1);
        f.CommandStage->click();
    };
    const auto terminal = [](MainForm &f) {
        f.DspDevList();
        f.setSelDevNo(kDmm);
        f.CommandTerm->click();
    };
    const Case cases[] = {
        {"stage screen, program run", true, false, stageScreen},
        {"stage screen, program run", false, false, stageScreen},
        {"terminal, program run", false, false, terminal},
        {"stage screen, spreadsheet run", false, true, stageScreen},
        {"terminal, spreadsheet run", true, true, terminal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.what).arg(c.japanese).toStdString());
        MainForm &f = startOnBench(c.japanese);
        bench_->grid(1, 1, 100, 200);
        add(kStageA, 2);
        add(kDmm, 2);
        f.setOptionForm(1);
        model::RunSet().OutputFile = bench_->outputPath();
        if (c.spreadsheet) {
            // Only the kind of run: the tab's own entering steps are not what is tested.
            const QSignalBlocker quiet(f.ComboFuncMain);
            f.ComboFuncMain->setCurrentIndex(1);
        }
        c.open(f);
        ASSERT_TRUE(model::IsAnyStageFormOpen() || comm::IsAnyPortBusy());
        bench_->responder.clear();

        f.StartMes->click();

        const auto shown = bench_->responder.messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text,
                  c.japanese
                      ? QStringLiteral("ステージ操作画面またはターミナルが使用中のため計測を開始"
                                       "できません。")
                      : QStringLiteral("Since 'Axis control' or 'Terminal' is in use, you cannot "
                                       "start measurement."));
        EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
        EXPECT_FALSE(measure::ResultFileOpen());
        EXPECT_FALSE(QFileInfo::exists(bench_->outputPath()));
        EXPECT_EQ(editState(f), kIdle);
        closeScreens();
        bench_.reset();
    }
}

TEST_F(ProgramTabTest, StageRefusesOtherDevicesAndUnconnectedControllers) {
    struct Case {
        bool japanese;
        int device;
        short state;
        const char *message;
    };
    const Case cases[] = {
        {true, kDmm, 1, "選択された機器はコントローラではありません。"},
        {false, kShutter, 1, "Selected device is not a controller."},
        {true, kStageA, 2, "通信が接続状態ではありません。"},
        {false, kStageA, 0, "Communication is not connected."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        MainForm &f = startOnBench(c.japanese);
        add(c.device, 2);
        model::DeviceList().setDev_State(c.device, c.state);
        f.ListViewUse_ItemClick(1);
        bench_->responder.clear();
        f.CommandStage->click();
        EXPECT_EQ(bench_->responder.messageTexts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_FALSE(model::StageFormOpen(c.device));
        bench_.reset();
    }
}

// What each of the three controllers received, one command a line: every command in order
// but the status polls, which follow with each kind of poll once. How often a controller is
// asked for its state while it moves depends on timing, which polls it is sent does not.
using ControllerCommands = std::array<std::string, 3>;
constexpr int kControllers[] = {kStageA, kStageB, kStageC};

ControllerCommands commandsOf(RunBench &bench) {
    static const QRegularExpression poll(QStringLiteral(R"(^(Q:|[12]Q|Q[12])$)"));
    ControllerCommands out;
    for (size_t i = 0; i < out.size(); ++i) {
        QStringList polls;
        for (const QString &command : bench.stage(kControllers[i]).commandLog()) {
            if (!poll.match(command).hasMatch())
                out[i] += command.toStdString() + '\n';
            else if (!polls.contains(command))
                polls << command;
        }
        polls.sort();
        out[i] += "polls: " + polls.join(' ').toStdString() + '\n';
    }
    return out;
}

class ControllerSettingTest : public ProgramTabTest {
protected:
    // The bench with its third controller (device 6, environment 3), and a procedure that
    // steps all three controllers, each over its own grid, and reads the instrument. Every
    // axis in use has a distance, as the settings dialog's OK requires.
    MainForm &startWithThreeControllers() {
        MainForm &f = startOnBench();
        bench_->addStageC();
        for (int env = 1; env <= 3; ++env)
            for (int axis = 1; axis <= 2; ++axis)
                bench_->grid(env, axis, 0, 1);
        bench_->grid(1, 1, 100, 200);
        bench_->grid(2, 1, 50, 50);
        bench_->grid(3, 2, 20, 20);
        add(kStageA, 2);
        add(kStageB, 2);
        add(kStageC, 2);
        add(kDmm, 2);
        f.setOptionForm(1);
        model::RunSet().OutputFile = bench_->outputPath();
        return f;
    }
    // START, as a complete automatic run, and what the controllers received.
    ControllerCommands run() {
        bench_->responder.clear();
        form_->StartMes->click();
        EXPECT_EQ(bench_->responder.messageTexts(), QStringList{model::TextTable(1053)});
        return commandsOf(*bench_);
    }
};

// Opens the controller settings dialog with `opener` and leaves it with OK or Cancel; false
// when the dialog did not come up or did not close (an OK it refused is cancelled).
bool answerControllerSettings(QPushButton *opener, bool ok) {
    bool closed = false;
    When answer(
        [] {
            return qobject_cast<ctl::DeviceControllerDialog *>(QApplication::activeModalWidget());
        },
        [ok, &closed] {
            auto *d =
                qobject_cast<ctl::DeviceControllerDialog *>(QApplication::activeModalWidget());
            (ok ? d->OKButton : d->CancelButton)->click();
            closed = !d->isVisible() && d->Answer() == ok;
            if (!closed)
                d->CancelButton->click();
        });
    opener->click();
    return answer.done() && closed;
}

TEST_F(ControllerSettingTest, AControllersSettingLeavesEveryControllerItsOwnCommands) {
    startWithThreeControllers();
    const ControllerCommands fresh = run();
    for (size_t i = 0; i < fresh.size(); ++i) {
        ASSERT_TRUE(fresh[i].find("M:") != std::string::npos) << "moves " << kControllers[i];
        for (size_t j = 0; j < i; ++j)
            ASSERT_NE(fresh[i], fresh[j]) << "every controller has commands of its own";
    }
    bench_.reset();

    enum class Tab { Program, Excel };
    struct Case {
        Tab tab;
        bool ok;
        int device;
    };
    std::vector<Case> cases;
    for (Tab tab : {Tab::Program, Tab::Excel})
        for (bool ok : {true, false})
            for (int device : kControllers)
                cases.push_back({tab, ok, device});
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 tab, %2, device %3")
                         .arg(c.tab == Tab::Program ? "Program" : "Excel", c.ok ? "OK" : "Cancel")
                         .arg(c.device)
                         .toStdString());
        MainForm &f = startWithThreeControllers();
        const QString name = model::DeviceList().Dev_Name(c.device);
        if (c.tab == Tab::Program) {
            f.ListViewUse_ItemClick(int(column(0).indexOf(name)) + 1);
            ASSERT_TRUE(answerControllerSettings(f.CommandEnv, c.ok));
        } else {
            f.setComboFuncMainIndex(1);
            f.SSTab1->setCurrentIndex(0);
            f.SSTab1->setCurrentIndex(2);
            f.CmbDevList->setCurrentIndex(f.CmbDevList->findText(name));
            ASSERT_EQ(f.CmbDevList->currentText(), name);
            ASSERT_TRUE(answerControllerSettings(f.CmdDevSet, c.ok));
            f.setComboFuncMainIndex(0);
            f.SSTab1->setCurrentIndex(0);
            f.SSTab1->setCurrentIndex(1);
        }
        const ControllerCommands after = run();
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], fresh[i]) << "controller " << kControllers[i];
        bench_.reset();
    }
}

} // namespace
} // namespace quenlo::ui::testing
