// What a live result workbook costs a run: the same 10,000-row program-instructed run (a 100 x
// 100 grid, an instrument giving three values a point) into a text file and into a visible
// result workbook that scrolls to every new row. The figure is the share the workbook adds.
#include "comm/StdCommModule.h"
#include "measure/ExcelAutomation.h"
#include "measure/ProgramOutput.h"
#include "measure/ProgramRun.h"
#include "measure/ResultWorkbook.h"
#include "measure/RunFlags.h"
#include "measure/RunSettings.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/ExeProc.h"
#include "model/Units.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimControllerDevice.h"
#include "simbench/SimInstrument.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

using namespace quenlo;

constexpr int kType = 6;      // a two-axis controller of the full dialect that answers "OK"
constexpr int kPoints = 100;  // 100 x 100 points: 10,000 rows
constexpr int kSpeed = 10000; // pulses per second, the controller's maximum speed

// A two-axis full-dialect controller (device 1, port 1) stepping X and Y over a grid of pulses, and
// an instrument (device 2, port 2) that answers at once with three values.
class RunSetup {
public:
    RunSetup() : stage_(kType) {
        stage::ClearDeviceObjects();
        model::DeviceList().Class_Initialize();
        model::EnvController().Class_Initialize();
        model::EnvKeisoku().Class_Initialize();
        measure::ResetRunSettings();
        stage_.attachAsComPort(1);
        dmm_.attachAsComPort(2);
        dmm_.on("READ?", simbench::Response::answer("12.5,-0.25,3"));

        model::DevListClass &list = model::DeviceList();
        const auto add = [&list](int n, short kind, short type, short port) {
            list.setEnable(n, true);
            list.setDev_kind(n, kind);
            list.setDev_Vell(n, type);
            list.setDev_Name(n, n == 1 ? QStringLiteral("Stage") : QStringLiteral("DMM"));
            list.setDev_IF(n, 1);
            list.setDev_No(n, port);
            list.setDev_Env(n, 1);
            list.setDev_State(n, 1);
        };
        add(1, 1, kType, 1);
        add(2, 2, 0, 2);
        model::EnvControllerClass &e = model::EnvController();
        e.Set_Data(1, kType);
        e.setEnable(1, true);
        for (int a = 1; a <= 2; ++a) {
            e.setMaxSpeed(1, a, kSpeed);
            e.setPitch(1, a, 1);
            e.setDist(1, a, kPoints - 1);
            e.setExePoint(1, a, model::ExePointCount(e.Dist(1, a), 1));
        }
        stage_.controller().setAnswerMode(true);
        stage::createControllerDriver(1, kType, true);
        model::EnvKeisoku().Set_Data(1);
        model::EnvKeisoku().setEnable(1, true);
        model::EnvKeisoku().setWrt_Str(1, QStringLiteral("READ?"));
        model::EnvKeisoku().setData_Div(1, 3);
        model::EnvKeisoku().setSep_Str(1, QStringLiteral(","));

        for (int port = 1; port <= 2; ++port) {
            controls_[port - 1] = std::make_shared<platform::CommControl>();
            controls_[port - 1]->setCommPort(port);
            auto rs = comm::RSobj(port);
            rs->Class_Initialize();
            rs->setComPort(port);
            rs->setRSCommOBJ(controls_[port - 1]);
            rs->setIO_TmMsg(false);
            rs->setTimeOut(30);
            rs->WZIOOpen();
        }
        stage::CreateAxisCtlObjects(1);

        model::ExePosition &pos = model::ExeProc(2);
        pos.Exe_Cnt = 2;
        pos.Exe_Tbl(1) = 1;
        pos.Exe_Wait(1) = 0;
        pos.Exe_Tbl(2) = 2;
        pos.Exe_Wait(2) = 0;
        model::Vell_Cnt() = 1;
        model::Vell_Tbl(1) = 1;
        measure::RunSettings &set = measure::RunSet();
        set.OutputFormat = 1;
        set.OutputFile = dir_.filePath(QStringLiteral("result.txt"));
    }
    ~RunSetup() {
        for (int port = 1; port <= 2; ++port) {
            comm::RSobj(port)->WZIOClose();
            comm::RSobj(port)->setRSCommOBJ(nullptr);
            simbench::PtyDevice::detachComPort(port);
        }
        stage::ClearDeviceObjects();
        measure::ResetRunSettings();
    }

    simbench::SimController &sim() { return stage_.controller(); }
    simbench::SimInstrument &dmm() { return dmm_; }
    QString file(const QString &name) const { return dir_.filePath(name); }
    int exchanges() const {
        return int(stage_.controller().commandLog().size() + dmm_.lines().size());
    }
    // Seconds the controller needs for the pulses it was told to move.
    double motionSeconds() const {
        static const QRegularExpression amount(QStringLiteral(R"(P(\d+))"));
        double pulses = 0;
        for (const QString &command : stage_.controller().commandLog())
            if (command.startsWith(QLatin1String("M:")))
                for (auto it = amount.globalMatch(command); it.hasNext();)
                    pulses += it.next().captured(1).toDouble();
        return pulses / kSpeed;
    }

private:
    simbench::SimControllerDevice stage_;
    simbench::SimInstrument dmm_;
    std::array<std::shared_ptr<platform::CommControl>, 2> controls_;
    QTemporaryDir dir_;
    platform::ScriptedResponder responder_;
};

// One run of the grid with the given output; seconds from START to its end.
double runOnce(bool workbook) {
    RunSetup setup;
    measure::RunSettings &set = measure::RunSet();
    if (workbook) {
        set.OutputFormat = 2;
        set.OutputFile.clear();
        set.ExcelDisplayMode = 0;
        set.Excel_Close = true;
        set.Excel_CloseMsg = false;
    }
    platform::ScriptedResponder answers;
    answers.queueAnswer(platform::MsgResult::OK);              // a new workbook
    answers.queueFile(setup.file(QStringLiteral("run.xlsx"))); // saved at the end
    QElapsedTimer run;
    run.start();
    const bool ok = measure::StartProgramRun();
    const double seconds = run.nsecsElapsed() / 1e9;
    if (!ok || measure::MeasRowCount < kPoints * kPoints)
        return -1;
    return seconds;
}

// Text and workbook runs taken in turn, the fastest of each kept, so a slow moment of the
// machine weighs on neither alone.
void BM_WorkbookAgainstText(benchmark::State &state) {
    double text = 1e9;
    double workbook = 1e9;
    for (auto _ : state) {
        text = std::min(text, runOnce(false));
        workbook = std::min(workbook, runOnce(true));
        state.SetIterationTime(workbook);
    }
    state.counters["text_s"] = text;
    state.counters["workbook_s"] = workbook;
    state.counters["added_percent"] = 100.0 * (workbook - text) / text;
}
BENCHMARK(BM_WorkbookAgainstText)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(2);

// The workbook side alone: 10,000 rows of five values into a visible workbook that scrolls to
// every new row, with the events a run processes between rows.
void BM_RowsIntoLiveWorkbook(benchmark::State &state) {
    for (auto _ : state) {
        platform::ScriptedResponder answers;
        measure::RunSet().ExcelDisplayMode = 0;
        measure::GetExcelApp();
        measure::ExcelApp->setVisible(true);
        measure::ResultFileName = QStringLiteral("New book");
        measure::ResultSheetCount = 1;
        measure::HeaderTitles = QStringList{"X", "Y", "D1", "D2", "D3"};
        measure::HeaderColCount = 5;
        measure::DataColCount = 0;
        measure::ReadyExcelFile();
        const QStringList row{"12", "34", "12.5", "-0.25", "3"};
        QElapsedTimer clock;
        clock.start();
        for (int r = 2; r < 2 + kPoints * kPoints; ++r) {
            measure::WriteExcelData(0, r, row, {}, false);
            measure::ScrollExcelRow(r);
            QCoreApplication::processEvents();
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        measure::ExcelApp->setDisplayAlerts(false);
        measure::ExcelApp->Quit();
        measure::ReleaseExcel();
    }
}
BENCHMARK(BM_RowsIntoLiveWorkbook)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
