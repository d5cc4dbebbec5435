// Whole continuous spreadsheet-instructed runs on the simulated bench, from instruction
// workbooks made for each test: the moves the controllers receive, the result workbook read
// back, the result text file byte for byte, the error choices, and pause, resume and stop from
// the progress window.
#include "measure/ExcelRun.h"

#include "RunBench.h"
#include "WorkbookReadBack.h"
#include "measure/ExcelAutomation.h"
#include "measure/ExcelRunState.h"
#include "measure/FrmDuring.h"
#include "measure/Plan.h"
#include "measure/ProgramState.h"
#include "measure/ResultWorkbook.h"
#include "measure/RunFlags.h"
#include "measure/RunSettings.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/TextTable.h"
#include "platform/spreadsheet/SpreadsheetApp.h"
#include "stage/AxisCtlClass.h"

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace quenlo::measure::testing {
namespace {

using platform::MsgResult;

// sheets: a JSON list of [name, rows]; each row a list of cell values (null leaves it empty).
void makeBook(const QString &file, const QString &json) {
    runPython(QStringLiteral(R"PY(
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
              {file, json});
}

QStringList messageTexts(const platform::ScriptedResponder &responder) {
    QStringList out;
    for (const platform::ShownDialog &d : responder.messages())
        out << d.text;
    return out;
}

// Acts once `condition` holds, looking every few milliseconds while the run keeps the event
// loop turning.
class When {
public:
    When(std::function<bool()> condition, std::function<void()> action)
        : condition_(std::move(condition)), action_(std::move(action)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (done_ || !condition_())
                return;
            done_ = true;
            timer_.stop();
            action_();
        });
        timer_.start(2);
    }
    bool done() const { return done_; }

private:
    std::function<bool()> condition_;
    std::function<void()> action_;
    QTimer timer_;
    bool done_ = false;
};

// The bench with a plan of three instruction columns (X of StageA, Y of StageB, the shutter)
// and two tools (the DMM, and the meter whose reply splits into two values).
class ExcelRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        bench.addMeter();
        bench.meter().on("MEAS?", simbench::Response::answer("1.5,2.5"));
        model::EnvKeisoku().setData_Div(2, 2);
        model::EnvSeigyo().setRed_Str(1, QString());
        ClearPlan();
        PlanRecord &plan = Plan();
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
        PlanDispErrFlg() = true;
        PlanInstStartMsgFlg() = false;
    }
    void TearDown() override {
        ClearPlan();
        InstSheetCount = 1;
    }
    void book(const QString &json) { makeBook(Plan().InstructionFileName, json); }
    QByteArray maskedText() const {
        QFile file(Plan().CsvFileName);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString latin = QString::fromLatin1(file.readAll());
        static const QRegularExpression moment(
            QStringLiteral(R"(\d{4}/\d{2}/\d{2} \d{1,2}:\d{2}:\d{2}|\d{1,2}:\d{1,2}:\d{1,2})"));
        latin.replace(moment, QStringLiteral("<T>"));
        return latin.toLatin1();
    }

    RunBench bench;
    QTemporaryDir dir;
};

const char *kHeader = R"(["X", "Y", "Shutter", "Measure"])";

TEST_F(ExcelRunTest, RowsMoveSendAndReadIntoTheTextFile) {
    book(QStringLiteral("[[\"Instruction\", [%1, [100, 20, \"OPEN\", \"#1#2\"], [200, 20, "
                        "\"OPEN\", \"#2\"], [200, 30, \"CLOSE\", \"W1\"]]]]")
             .arg(QLatin1String(kHeader)));
    StartMeas();

    EXPECT_EQ(messageTexts(bench.responder), QStringList{});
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
            .arg(QCoreApplication::applicationDirPath(), Plan().InstructionFileName)
            .toLatin1();
    EXPECT_EQ(maskedText(), expected);
    EXPECT_FALSE(RunState().TextFileOpen);
    EXPECT_TRUE(ProgState().TermEndOK);
    EXPECT_FALSE(ExcelMeasActive);
    EXPECT_EQ(FrmDuring::current(), nullptr);
}

} // namespace
} // namespace quenlo::measure::testing
