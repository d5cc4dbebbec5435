// Whole continuous spreadsheet-instructed runs on the simulated bench, from instruction
// workbooks made for each test: the moves the controllers receive, the result workbook read
// back, the result text file byte for byte, the error choices, and pause, resume and stop from
// the progress window.
#include "measure/ExcelRun.h"

#include "RecordingRunViews.h"
#include "RunBench.h"
#include "WorkbookReadBack.h"
#include "comm/CommObject.h"
#include "measure/ExcelAutomation.h"
#include "measure/ExcelRunState.h"
#include "measure/MeasuringStep.h"
#include "measure/ProgramState.h"
#include "measure/ResultWorkbook.h"
#include "measure/RunFlags.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/Plan.h"
#include "model/RunSettings.h"
#include "model/TextTable.h"
#include "platform/spreadsheet/SpreadsheetApp.h"
#include "stage/AxisCtlClass.h"
#include "support/FileSizeLimit.h"
#include "support/SilentStop.h"
#include "support/When.h"
#include "view/PlanCommands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace quenlo::measure::testing {
namespace {

using ::quenlo::testing::When;

using platform::MsgResult;

// sheets: a JSON list of [name, rows]; each row a list of cell values (null leaves it empty).
void makeBook(const QString &file, const QString &json) {
    makeFileOnce(QStringLiteral(R"PY(
import sys, json, openpyxl
wb = openpyxl.Workbook()
wb.remove(wb.active)
for name, rows in json.loads(sys.argv[2]):
    ws = wb.create_sheet(name)
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            if v is not None:
                ws.cell(row=r + 1, column=c + 1, value=v)
wb.save(sys.argv[1])
)PY"),
                 file, {file, json});
}

// The bench with a plan of three instruction columns (X of StageA, Y of StageB, the shutter)
// and two tools (the DMM, and the meter whose reply splits into two values).
class ExcelRunTest : public ::testing::Test {
public:
    void SetUp() override {
        bench.addMeter();
        bench.meter().on("MEAS?", simbench::Response::answer("1.5,2.5"));
        model::EnvKeisoku().setData_Div(2, 2);
        model::EnvSeigyo().setRed_Str(1, QString());
        view::ClearPlan();
        model::PlanRecord &plan = model::Plan();
        plan.Type = 1;
        plan.InstructionFileName = dir.filePath(QStringLiteral("inst.xlsx"));
        plan.AxesCount = 3;
        plan.Axis[0] = {kStageA, 1, 1};
        plan.Axis[1] = {kStageB, 2, 2};
        plan.Axis[2] = {kShutter, 1, -1};
        plan.MTsCount = 2;
        plan.MT[0] = {kDmm, 1};
        plan.MT[1] = {kMeter, 2};
        plan.CsvFileName = dir.filePath(QStringLiteral("result.txt"));
        model::PlanDispErrFlg() = true;
        model::PlanInstStartMsgFlg() = false;
    }
    void TearDown() override {
        view::ClearPlan();
        InstSheetCount = 1;
    }
    void book(const QString &json) { makeBook(model::Plan().InstructionFileName, json); }
    // The bench as the next row of a table of runs finds it: no box shown, no result file
    // (so no question about it), both stages at 0 with empty logs, X at 2000 pulses a second.
    void nextRow() {
        bench.responder.clear();
        QFile::remove(model::Plan().CsvFileName);
        bench.stage(kStageA).clearLog();
        bench.stage(kStageA).setPosition(1, 0);
        bench.stage(kStageA).setSpeed(1, 2000);
        bench.stage(kStageB).clearLog();
        bench.stage(kStageB).setPosition(2, 0);
    }
    QByteArray maskedText() const {
        QFile file(model::Plan().CsvFileName);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString latin = QString::fromLatin1(file.readAll());
        static const QRegularExpression moment(
            QStringLiteral(R"(\d{4}/\d{2}/\d{2} \d{1,2}:\d{2}:\d{2}|\d{1,2}:\d{1,2}:\d{1,2})"));
        latin.replace(moment, QStringLiteral("<T>"));
        return latin.toLatin1();
    }

    RunBench bench;
    RecordingRunViews windows;
    QTemporaryDir dir;
};

const char *kHeader = R"(["X", "Y", "Shutter", "Measure"])";

TEST_F(ExcelRunTest, RowsMoveSendAndReadIntoTheTextFile) {
    book(QStringLiteral("[[\"Instruction\", [%1, [100, 20, \"OPEN\", \"#1#2\"], [200, 20, "
                        "\"OPEN\", \"#2\"], [200, 30, \"CLOSE\", \"W1\"]]]]")
             .arg(QLatin1String(kHeader)));
    StartMeas();

    EXPECT_EQ(bench.responder.messageTexts(), QStringList{});
    // An unchanged cell is not executed again; the end returns to the start coordinates.
    EXPECT_EQ(bench.moves(kStageA),
              QStringList({"M:1+P100", "G:", "M:1+P100", "G:", "M:1-P200", "G:"}));
    EXPECT_EQ(bench.moves(kStageB), QStringList({"M:2+P20", "G", "M:2+P10", "G", "M:2-P30", "G"}));
    EXPECT_TRUE(bench.shutter().waitForLines(2));
    EXPECT_EQ(bench.shutter().lines(), QList<QByteArray>({"OPEN", "CLOSE"}));
    const QByteArray expected =
        QStringLiteral("[Version],Quenlo 4.0.1\r\n"
                       "Measurement day,<T>\r\n"
                       "Setting file name,%1/QUENLO.wzs\r\n"
                       "Comment,\r\n"
                       "[Axis information],3\r\n"
                       "Instruction file name,%2\r\n"
                       ",\r\n"
                       "[Measurement data],3\r\n"
                       "X(Pulse),Y(Pulse),Shutter(Instruction),Data\r\n"
                       "100,20,OPEN,12.5,1.5,2.5\r\n"
                       "200,20,OPEN,,1.5,2.5\r\n"
                       "200,30,CLOSE,12.5,1.5,2.5\r\n"
                       "\r\n"
                       "Measurement start time,<T>\r\n"
                       "Measurement end time,<T>\r\n"
                       "Lapsed time,<T>\r\n")
            .arg(QCoreApplication::applicationDirPath(), model::Plan().InstructionFileName)
            .toLatin1();
    EXPECT_EQ(maskedText(), expected);
    EXPECT_FALSE(RunState().TextFileOpen);
    EXPECT_TRUE(ProgState().TermEndOK);
    EXPECT_FALSE(ExcelMeasActive);
    EXPECT_EQ(windows.opened, 1);
    EXPECT_EQ(Progress(), nullptr);
    EXPECT_EQ(bench.view.hidden, 1);
    EXPECT_EQ(bench.view.shown, 1);
    // The run's interface objects show their time-outs again.
    EXPECT_TRUE(RunAxis(1, 0)->IOobj()->IO_TmMsg());
    EXPECT_TRUE(RunAxis(2, 1)->IOobj()->IO_TmMsg());
}

// The cells of one sheet of a saved workbook, "A1=value" in row order; dates masked.
QStringList sheetCells(const QString &file, const QString &sheet) {
    const QString out = runPython(QStringLiteral(R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])[sys.argv[2]]
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            v = c.value
            print("%s=%s" % (c.coordinate, "<T>" if hasattr(v, "isoformat") else repr(v)))
)PY"),
                                  {file, sheet});
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList sheetNames(const QString &file) {
    return runPython(QStringLiteral(R"PY(
import sys, openpyxl
print("\n".join(openpyxl.load_workbook(sys.argv[1]).sheetnames))
)PY"),
                     {file})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(ExcelRunTest, SheetsOfAWorkbookRunIntoTheirResultSheets) {
    const QString result = dir.filePath(QStringLiteral("result.xlsx"));
    makeBook(result, QStringLiteral(R"([["Notes", [["kept"]]]])"));
    model::PlanRecord &plan = model::Plan();
    plan.CsvFileName.clear();
    plan.ExcelFileName = result;
    plan.MultiSheet = true;
    plan.ClearStartPosFlg = true;
    plan.Comment = QStringLiteral("two sheets");
    model::PlanInstStartMsgFlg() = true;
    // Everything is saved on closing, so the workbooks can be read back.
    model::RunSet().Excel_Close = true;
    model::RunSet().Excel_CloseMsg = false;
    const QString instruction =
        QStringLiteral(
            R"([["Instruction1", [%1, [100, 20, "OPEN", "#1#2"], ["R", 20, "OPEN", "#1"]]],)"
            R"( ["Other", [["x"]]],)"
            R"( ["Instruction2", [%1, [50, 20, "OPEN", "#2"], ["RH", 20, "OPEN", "-"]]],)"
            R"( ["Instruction3", [%1, [999, 20, "OPEN", "#1"]]]])")
            .arg(QLatin1String(kHeader));
    book(instruction);
    const QStringList instructionBefore =
        sheetCells(model::Plan().InstructionFileName, "Instruction1");
    // The operator brings the instruction workbook forward during the run.
    When activate([] { return RunState().InstRowCount == 1; },
                  [] { ExcelApp->Workbooks().Item(RunState().InstBookName)->Activate(); });
    bench.responder.queueAnswer(MsgResult::Yes);
    bench.responder.queueAnswer(MsgResult::No);

    StartMeas();

    EXPECT_TRUE(activate.done());
    // Before the second and the third sheet: Yes, then No.
    const QString question =
        model::TextTable(591) + QStringLiteral("\r\n\r\n") + model::TextTable(592);
    EXPECT_EQ(bench.responder.messageTexts(), QStringList({question, question}));
    EXPECT_EQ(bench.responder.messages().front().icon, platform::MsgIcon::Question);
    // "R" makes the new zero the start coordinate, so X has nothing to return.
    EXPECT_EQ(bench.moves(kStageA),
              QStringList({"M:1+P100", "G:", "R:1", "M:1+P50", "G:", "M:1-P50", "G:"}));
    EXPECT_EQ(bench.moves(kStageB), QStringList({"M:2+P20", "G", "M:2-P20", "G"}));
    EXPECT_TRUE(bench.shutter().waitForLines(2));
    EXPECT_EQ(bench.shutter().lines(), QList<QByteArray>({"OPEN", "OPEN"}))
        << "each sheet's first row runs every cell";

    EXPECT_EQ(sheetNames(result), QStringList({"Notes", "Title", "Result1", "Result2", "Result3"}));
    const QStringList header = {"A1='X'",     "B1='Y'",     "C1='Shutter'",
                                "D1='Data1'", "E1='Data2'", "F1='Data3'"};
    EXPECT_EQ(sheetCells(result, "Result1"),
              header + QStringList({"A2=100", "B2=20", "C2='OPEN'", "D2=12.5", "E2=1.5", "F2=2.5",
                                    "A3='R'", "B3=20", "C3='OPEN'", "D3=12.5"}));
    EXPECT_EQ(sheetCells(result, "Result2"),
              header + QStringList({"A2=50", "B2=20", "C2='OPEN'", "E2=1.5", "F2=2.5"}));
    EXPECT_EQ(sheetCells(result, "Result3"), header);
    const QStringList title = sheetCells(result, "Title");
    EXPECT_TRUE(title.contains("A5='Instruction file name'"));
    EXPECT_TRUE(title.contains(QStringLiteral("B5='%1'").arg(model::Plan().InstructionFileName)));
    EXPECT_TRUE(title.contains("B3='two sheets'"));
    EXPECT_EQ(sheetCells(model::Plan().InstructionFileName, "Instruction1"), instructionBefore)
        << "no result went into the instruction workbook";
}

// The result workbook's file on a full disk when the run closes it: the old file stays as it
// was and the operator is told, with the workbook left open.
TEST_F(ExcelRunTest, AResultWorkbookThatCannotBeSavedIsReportedAndKept) {
    const QString result = dir.filePath(QStringLiteral("result.xlsx"));
    makeBook(result, QStringLiteral(R"([["Notes", [["kept"]]]])"));
    QFile stored(result);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray old = stored.readAll();
    stored.close();
    model::PlanRecord &plan = model::Plan();
    plan.CsvFileName.clear();
    plan.ExcelFileName = result;
    model::RunSet().Excel_Close = true;
    model::RunSet().Excel_CloseMsg = false;
    book(QStringLiteral(R"([["Instruction1", [%1, [100, 20, "OPEN", "#1"]]]])")
             .arg(QLatin1String(kHeader)));
    {
        const quenlo::test::ScopedFileSizeLimit fullDisk(100);
        StartMeas();
    }
    const QStringList shown = bench.responder.messageTexts();
    ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown[0].startsWith(model::TextTable(1098))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("CloseExcelFiles")) << shown[0].toStdString();
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), old);
}

TEST_F(ExcelRunTest, WithoutTheQuestionEverySheetRunsIntoTheOneTextFile) {
    model::Plan().MultiSheet = true;
    book(QStringLiteral(
             R"([["Instruction1", [%1, [100, 20, "OPEN", "#1"]]],)"
             R"( ["Instruction2", [%1, [100, 20, "OPEN", "#2"], ["H", 20, "OPEN", "#1"]]]])")
             .arg(QLatin1String(kHeader)));

    StartMeas();

    EXPECT_TRUE(bench.responder.messages().empty());
    EXPECT_EQ(bench.moves(kStageA), QStringList({"M:1+P100", "G:", "H:1"}))
        << "the origin return brought X back to its start: nothing left to return";
    EXPECT_EQ(bench.moves(kStageB), QStringList({"M:2+P20", "G", "M:2-P20", "G"}));
    EXPECT_TRUE(maskedText().contains("Data\r\n"
                                      "100,20,OPEN,12.5,,\r\n"
                                      "100,20,OPEN,,1.5,2.5\r\n"
                                      "H,20,OPEN,12.5,,\r\n"
                                      "\r\n"));
}

TEST_F(ExcelRunTest, PauseHoldsTheRunUntilItContinues) {
    book(QStringLiteral(
             R"([["Instruction", [%1, [100, 20, "OPEN", "#1"], ["STOP", 20, "OPEN", "#1"],)"
             R"( [200, 20, "OPEN", "#1"]]]])")
             .arg(QLatin1String(kHeader)));
    QString label;
    int progress = -1;
    int maximum = -1;
    int readsWhenPaused = -1;
    bool buttonsWhilePaused = false;
    // The "STOP" cell of the second row pauses; the run stays there until Continue.
    When resume([] { return RunPaused(); },
                [&] {
                    label = windows.window.rowText;
                    progress = int(windows.window.rowCount);
                    maximum = int(windows.window.rowTotal);
                    buttonsWhilePaused = windows.window.paused;
                    readsWhenPaused = int(bench.dmm().lines().size());
                    QTimer::singleShot(20, [] {
                        // Still held: nothing of the row after the pause has run.
                        EXPECT_EQ(RunState().InstRowCount, 2);
                        ResumeRun();
                    });
                });

    StartMeas();

    EXPECT_TRUE(resume.done());
    EXPECT_EQ(label, "2/3 Instruction rows");
    EXPECT_EQ(progress, 2);
    EXPECT_EQ(maximum, 3);
    EXPECT_TRUE(buttonsWhilePaused);
    EXPECT_FALSE(windows.window.paused);
    EXPECT_EQ(readsWhenPaused, 1);
    EXPECT_EQ(bench.dmm().lines().size(), 3) << "every row ran after the pause";
    EXPECT_TRUE(bench.responder.messageTexts().isEmpty());
    EXPECT_TRUE(maskedText().endsWith("Lapsed time,<T>\r\n"));
}

TEST_F(ExcelRunTest, StopFromTheProgressWindowStopsTheStageAndKeepsTheRows) {
    // Slow enough that the second row's move is still under way when Stop comes.
    bench.stage(kStageA).setSpeed(1, 2000);
    book(QStringLiteral(
             R"([["Instruction", [%1, [10, 20, "OPEN", "#1"], [1000000, 20, "OPEN", "#1"],)"
             R"( [20, 20, "OPEN", "#1"]]]])")
             .arg(QLatin1String(kHeader)));
    // Two clicks: pause, then stop.
    When pause([&] { return RunState().InstRowCount == 2 && bench.stage(kStageA).isMoving(1); },
               [] { PauseRun(Progress()); });
    When stop([] { return RunPaused(); }, [] { AbortRun(); });

    StartMeas();

    ASSERT_TRUE(stop.done());
    EXPECT_FALSE(bench.stage(kStageA).anyMoving());
    EXPECT_FALSE(bench.stage(kStageB).anyMoving());
    const QStringList movesA = bench.moves(kStageA);
    EXPECT_TRUE(movesA.contains("L:E") || movesA.contains("L:1")) << movesA.join(' ').toStdString();
    // The row so far is kept; the end steps ran, footer written, but no stage started back to
    // the start coordinates after the abort.
    EXPECT_GT(bench.at(kStageA, 1), 10);
    EXPECT_EQ(bench.moves(kStageB), QStringList({"M:2+P20", "G"}));
    const QByteArray text = maskedText();
    EXPECT_TRUE(text.contains("X(Pulse),Y(Pulse),Shutter(Instruction),Data\r\n"
                              "10,20,OPEN,12.5,,\r\n\r\n"));
    EXPECT_TRUE(text.endsWith("Lapsed time,<T>\r\n"));
    EXPECT_EQ(bench.dmm().lines().size(), 1);
    EXPECT_TRUE(bench.responder.messageTexts().isEmpty());
    EXPECT_FALSE(RunAxis(1, 0)->StopFlg) << "no stop request is left on the axis";
    EXPECT_EQ(Progress(), nullptr);
}

// The progress window's abort, or Pause then Stop, during a row's move or the return to the
// start coordinates, whose stop command the controller refuses or leaves unanswered: the stop
// went out, yet the stage may still move, so the controller's error is said (no question: the
// run is over), once, and no further axis starts.
TEST_F(ExcelRunTest, StopCommandThatFailsIsReported) {
    enum class Answer { OK, NG, None };
    struct Case {
        const char *what;
        bool inReturn;
        bool pauseFirst;
        Answer answer;
        bool japanese;
    };
    // In this order: a refusal lasts for the bench's life.
    const Case cases[] = {
        {"abort, the stop taken", false, false, Answer::OK, false},
        {"abort, the stop not answered", false, false, Answer::None, false},
        {"Pause, then Stop, the stop refused", false, true, Answer::NG, false},
        {"abort in the return, the stop refused", true, false, Answer::NG, false},
        {"Pause, then Stop in the return, the stop refused", true, true, Answer::NG, true},
    };
    const QString stop = QStringLiteral("L:E");
    const auto english = qScopeGuard([] { model::setJapaneseMode(false); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        model::setJapaneseMode(c.japanese);
        nextRow();
        simbench::SimController &a = bench.stage(kStageA);
        if (c.answer == Answer::NG)
            a.refuseCommand(stop);
        else if (c.answer == Answer::None)
            a.dropReplyTo(stop);
        bench.port(kStageA)->setTimeOut(1);
        // In the return X comes back from 2000, a second's move, before Y.
        book(c.inReturn ? QStringLiteral(R"([["Instruction", [%1, [2000, 20, "OPEN", "#1"]]]])")
                              .arg(QLatin1String(kHeader))
                        : QStringLiteral(R"([["Instruction", [%1, [10, 20, "OPEN", "#1"],)"
                                         R"( [1000000, 20, "OPEN", "#1"]]]])")
                              .arg(QLatin1String(kHeader)));
        const QString returning = RunText(QStringLiteral("計測開始座標に復帰中"), 1096);
        const auto moving = [&] {
            if (c.inReturn)
                return windows.window.rowText == returning && a.isMoving(1);
            return RunState().InstRowCount == 2 && a.isMoving(1);
        };
        When pause([&] { return c.pauseFirst && moving(); }, [] { PauseRun(Progress()); });
        When abort([&] { return c.pauseFirst ? RunPaused() : moving(); }, [] { AbortRun(); });

        StartMeas();

        ASSERT_TRUE(abort.done());
        EXPECT_EQ(a.commandLog().count(stop), 1);
        EXPECT_FALSE(a.isMoving(1));
        const QString error = c.japanese
                                  ? QStringLiteral("コントローラ通信処理でエラーが発生しました。")
                                  : model::TextTable(1030);
        const QStringList expected = c.answer == Answer::OK
                                         ? QStringList{}
                                         : QStringList{error + QStringLiteral("\r\n(StageA)")};
        EXPECT_EQ(bench.responder.messageTexts(), expected);
        // Y got its row's move and nothing after the abort, not even back to its start.
        EXPECT_EQ(bench.moves(kStageB), QStringList({"M:2+P20", "G"}));
        EXPECT_FALSE(RunState().TextFileOpen) << "the end steps ran";
        EXPECT_EQ(Progress(), nullptr);
    }
}

// The progress window's abort during a row's move while the controller is silent in the middle
// of a status poll: the stop goes out at once, with no box before it, and is judged by its own
// reply, which comes behind the poll's once the controller speaks again. Within the port's
// time-out the stop holds and nothing is said; past it the stop failed, and that is said as for
// a stop left unanswered; a port without a time-out waits for the reply.
TEST_F(ExcelRunTest, StopGoesOutAtOnceWhileTheControllerIsSilent) {
    book(QStringLiteral(R"([["Instruction", [%1, [10, 20, "OPEN", "#1"],)"
                        R"( [1000000, 20, "OPEN", "#1"]]]])")
             .arg(QLatin1String(kHeader)));
    const QStringList stopFailed = {model::TextTable(1030) + QStringLiteral("\r\n(StageA)")};
    for (const quenlo::testing::SilentStop &c : quenlo::testing::kSilentStops) {
        SCOPED_TRACE(c.what);
        nextRow();
        simbench::SimController &a = bench.stage(kStageA);
        quenlo::testing::StopWhileSilent stop(
            c, *bench.port(kStageA), bench.stageDevice(kStageA),
            [&] { return bench.responder.messageTexts(); },
            [&] { return RunState().InstRowCount == 2 && a.position(1) > 300; }, AbortRun);

        StartMeas();

        stop.expectTheStop();
        EXPECT_EQ(bench.responder.messageTexts(), c.stopFailed ? stopFailed : QStringList{});
        EXPECT_EQ(bench.moves(kStageB), QStringList({"M:2+P20", "G"})) << "nothing after the abort";
        EXPECT_FALSE(RunState().TextFileOpen) << "the end steps ran";
        EXPECT_EQ(Progress(), nullptr);
    }
}

// The controller has sent XOFF, so the second row's first command to it cannot leave: Stop
// ends the held write, and the cut command is the stop, not a failed row. The line is freed
// after the click, so that the stop reaches the stage.
TEST_F(ExcelRunTest, StopOnAControllersHeldCommandIsNoFailure) {
    constexpr char kXon = 0x11;
    book(
        QStringLiteral(R"([["Instruction", [%1, [10, 20, "OPEN", "#1"], [30, 20, "OPEN", "#1"]]]])")
            .arg(QLatin1String(kHeader)));
    const auto port = bench.port(kStageA);
    const std::shared_ptr<platform::CommControl> control = port->RSCommOBJ();
    port->setTimeOut(3);
    control->setHandshaking(1);
    // Time to hold the line while the first row's reading waits.
    model::EnvKeisoku().setRead_Wait(1, 1);
    bool held = false;
    When hold([&] { return bench.dmm().lines().size() == 1; },
              [&] { held = holdLineWithXoff(bench.stageLine(kStageA), *control); });
    When stop([&] { return held && control->OutBufferCount() > 0; },
              [&] {
                  AbortRun();
                  bench.stageLine(kStageA).send(QByteArray(1, kXon));
              });

    StartMeas();

    ASSERT_TRUE(stop.done());
    EXPECT_TRUE(bench.responder.messageTexts().isEmpty());
    EXPECT_EQ(bench.dmm().lines().size(), 1) << "the second row was not measured";
    EXPECT_TRUE(maskedText().endsWith("Lapsed time,<T>\r\n"));
    EXPECT_EQ(Progress(), nullptr);
    control->setHandshaking(0);
}

// What starts after the abort sees it: the read after the instrument's wait does not wait for
// the device, a reading the abort cut is no reading, and no stage starts a move, not even back
// to the start coordinates. The instrument's port would wait 10 s for a reply.
enum class AbortIn { ReadWait, Read, Return };
struct AbortCase {
    const char *what;
    AbortIn in;
};
class ExcelRunAbortTest : public ExcelRunTest, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(ExcelRunAbortTest, NothingStartsAfterIt) {
    const AbortCase &c = GetParam();
    const auto dmmPort = bench.port(kDmm);
    dmmPort->setTimeOut(10);
    // Row 1 moves both stages and reads the DMM; a row 2 would move them on.
    book(c.in == AbortIn::Return
             ? QStringLiteral(R"([["Instruction", [%1, [2000, 20, "OPEN", "#1"]]]])")
                   .arg(QLatin1String(kHeader))
             : QStringLiteral(
                   R"([["Instruction", [%1, [10, 20, "OPEN", "#1"], [30, 40, "OPEN", "#1"]]]])")
                   .arg(QLatin1String(kHeader)));
    std::function<bool()> underWay;
    switch (c.in) {
    case AbortIn::ReadWait:
        model::EnvKeisoku().setRead_Wait(1, 1);
        bench.dmm().on("READ?", simbench::Response::silent());
        underWay = [&] { return bench.dmm().lines().size() == 1; };
        break;
    case AbortIn::Read:
        bench.dmm().on("READ?", simbench::Response::answer("13.5", 600));
        // The query has arrived and its reply is being waited for: the read, not the write.
        underWay = [&] { return dmmPort->IO_Busy() && bench.dmm().lines().size() == 1; };
        break;
    case AbortIn::Return:
        bench.stage(kStageA).setSpeed(1, 2000); // a second each way
        underWay = [&] {
            return windows.window.rowText == model::TextTable(1096) &&
                   bench.stage(kStageA).isMoving(1);
        };
        break;
    }
    // Two clicks: pause, then abort.
    QElapsedTimer sinceAbort;
    When pause(underWay, [] { PauseRun(Progress()); });
    When abort([] { return RunPaused(); },
               [&] {
                   sinceAbort.start();
                   AbortRun();
               });

    StartMeas();

    ASSERT_TRUE(abort.done());
    const qint64 abortToEnd = sinceAbort.elapsed();
    EXPECT_TRUE(bench.responder.messageTexts().isEmpty());
    EXPECT_FALSE(bench.stage(kStageA).anyMoving());
    EXPECT_FALSE(bench.stage(kStageB).anyMoving());
    EXPECT_EQ(bench.dmm().lines().size(), 1) << "the second row was not measured";
    const QByteArray text = maskedText();
    EXPECT_TRUE(text.endsWith("Lapsed time,<T>\r\n")) << "the end steps ran";
    EXPECT_EQ(Progress(), nullptr);
    if (c.in == AbortIn::Return) {
        EXPECT_TRUE(text.contains("Data\r\n2000,20,OPEN,12.5,,\r\n\r\n"));
        EXPECT_EQ(bench.moves(kStageB), QStringList({"M:2+P20", "G"}))
            << "Y did not start back after the abort stopped X's return";
        return;
    }
    // The row's only reading was cut: no row, and the late reply is in no row either.
    EXPECT_TRUE(text.contains("Data\r\n\r\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("13.5"));
    // Far from the 10 s a read that waited for the instrument would take, Read_Wait included.
    EXPECT_LT(abortToEnd, 4000);
    EXPECT_EQ(bench.moves(kStageA), QStringList({"M:1+P10", "G:"}));
    EXPECT_EQ(bench.moves(kStageB), QStringList({"M:2+P20", "G"}));
}

const AbortCase kAbortCases[] = {
    {"InTheInstrumentsReadWaitWithASilentInstrument", AbortIn::ReadWait},
    {"DuringTheRead", AbortIn::Read},
    {"DuringTheReturnToTheStart", AbortIn::Return},
};
INSTANTIATE_TEST_SUITE_P(Abort, ExcelRunAbortTest, ::testing::ValuesIn(kAbortCases),
                         [](const auto &info) { return std::string(info.param.what); });

TEST_F(ExcelRunTest, AbortInTheErrorChoiceEndsWithoutTheEndSteps) {
    book(QStringLiteral(
             R"([["Instruction", [%1, [100, 20, "OPEN", "#1"], [200, 20, "OPEN", "#1"]]]])")
             .arg(QLatin1String(kHeader)));
    bench.dmm().once("READ?", simbench::Response::answer("12.5"));
    bench.dmm().on("READ?", simbench::Response::silent());
    bench.responder.queueAnswer(MsgResult::Abort);

    StartMeas();

    EXPECT_EQ(bench.responder.messages().size(), 1u);
    EXPECT_EQ(bench.moves(kStageA), QStringList({"M:1+P100", "G:", "M:1+P100", "G:"}))
        << "no return to the start coordinates";
    EXPECT_FALSE(RunState().TextFileOpen);
    const QByteArray text = maskedText();
    EXPECT_TRUE(text.endsWith("Data\r\n100,20,OPEN,12.5,,\r\n")) << "the first row, no footer";
    EXPECT_TRUE(ProgState().TermEndOK);
    EXPECT_EQ(Progress(), nullptr);
}

TEST_F(ExcelRunTest, StepModeRunsWithoutAWindowAsItsViewCommandsIt) {
    model::Plan().Type = 2;
    book(QStringLiteral(
             R"([["Instruction", [%1, [100, 20, "OPEN", "#1"], [200, 20, "OPEN", "#1"]]]])")
             .arg(QLatin1String(kHeader)));
    // What the step window's Next and close would do, once the set-up has given them back.
    When operate(
        [] {
            const auto *view = dynamic_cast<const RecordingStep *>(StepView());
            return view && view->ready;
        },
        [] {
            StepView()->step().CmdNext_Click();
            StepView()->closeStep();
        });

    StartMeas();

    ASSERT_TRUE(operate.done());
    EXPECT_EQ(StepView(), nullptr);
    EXPECT_FALSE(StepFailed);
    EXPECT_TRUE(bench.responder.messageTexts().isEmpty());
    EXPECT_EQ(bench.dmm().lines().size(), 1) << "the first row only";
    EXPECT_EQ(bench.moves(kStageA), QStringList({"M:1+P100", "G:"}));
    EXPECT_EQ(windows.opened, 0) << "the step mode has no progress window";
}

TEST_F(ExcelRunTest, StartChecksRefuseBeforeAnythingRuns) {
    struct Case {
        const char *what;
        std::function<void(ExcelRunTest &)> arrange;
        std::function<QString()> message;
        int gridCleared;
    };
    const auto path = [] { return model::Plan().InstructionFileName; };
    const Case cases[] = {
        {"no such file", [](ExcelRunTest &) {},
         [&] {
             return model::TextTable(1079) + QStringLiteral("\r\n(") + path() + QLatin1Char(')');
         },
         0},
        {"no instruction sheet",
         [](ExcelRunTest &t) {
             t.book(QStringLiteral(R"([["Sheet1", [["X", "M"], [1, "#1"]]]])"));
         },
         [&] {
             return QStringLiteral("The [Instruction] sheet is not in \r\n") + path() +
                    QLatin1Char('.');
         },
         1},
        {"one title only",
         [](ExcelRunTest &t) { t.book(QStringLiteral(R"([["Instruction", [["X"], [1]]]])")); },
         [&] {
             return QStringLiteral("The form of ") + path() +
                    QStringLiteral(" is not right.\r\nRechoose an instruction file.");
         },
         0},
        {"columns changed",
         [](ExcelRunTest &t) {
             t.book(QStringLiteral(R"([["Instruction", [["X", "Y", "M"], [1, 2, "#1"]]]])"));
         },
         [&] {
             return QStringLiteral("The form of ") + path() +
                    QStringLiteral(" was changed.\r\nRechoose an instruction file.");
         },
         0},
        {"a later sheet of another form",
         [](ExcelRunTest &t) {
             model::Plan().MultiSheet = true;
             t.book(QStringLiteral(R"([["Instruction", [%1, [1, 2, "A", "#1"]]],)"
                                   R"( ["Instruction2", [["X", "M"], [1, "#1"]]]])")
                        .arg(QLatin1String(kHeader)));
         },
         [] { return model::TextTable(1085); }, 0},
        {"no rows",
         [](ExcelRunTest &t) {
             t.book(QStringLiteral(R"([["Instruction", [%1]]])").arg(QLatin1String(kHeader)));
         },
         [&] { return path() + QStringLiteral("\r\nThere are no contents of instructions."); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(model::Plan().InstructionFileName);
        model::Plan().MultiSheet = false;
        bench.responder.clear();
        bench.view.gridCleared = 0;
        c.arrange(*this);

        StartMeas();

        EXPECT_EQ(bench.responder.messageTexts(), QStringList{c.message()});
        EXPECT_EQ(bench.responder.messages().front().icon, platform::MsgIcon::Critical);
        EXPECT_EQ(bench.view.gridCleared, c.gridCleared);
        EXPECT_TRUE(bench.moves(kStageA).isEmpty());
        EXPECT_FALSE(QFile::exists(model::Plan().CsvFileName)) << "nothing written";
        EXPECT_TRUE(ProgState().TermEndOK);
        EXPECT_FALSE(ExcelMeasActive);
        EXPECT_EQ(ExcelApp, nullptr);
        EXPECT_EQ(bench.view.hidden, 0) << "the main window stays";
    }
}

TEST_F(ExcelRunTest, ExistingTextFileKeptWhenTheOperatorSaysNo) {
    book(QStringLiteral(R"([["Instruction", [%1, [100, 20, "OPEN", "#1"]]]])")
             .arg(QLatin1String(kHeader)));
    {
        QFile file(model::Plan().CsvFileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier results");
    }
    bench.responder.queueAnswer(MsgResult::No);

    StartMeas();

    ASSERT_EQ(bench.responder.messages().size(), 1u);
    EXPECT_EQ(bench.responder.messages().front().text,
              model::TextTable(1083) + QStringLiteral("\r\n[") + model::Plan().CsvFileName +
                  QStringLiteral("]\r\n") + model::TextTable(1084));
    EXPECT_EQ(bench.responder.messages().front().icon, platform::MsgIcon::Exclamation);
    QFile file(model::Plan().CsvFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "earlier results");
    EXPECT_TRUE(bench.moves(kStageA).isEmpty());
    EXPECT_EQ(ExcelApp, nullptr);
}

} // namespace
} // namespace quenlo::measure::testing
