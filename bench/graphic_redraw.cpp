// What a redraw of the graphic stage screen's pictures costs with the extreme settings a
// settings file may hold: the widest range, grids down to a vanishing interval, and a window
// far from the origin. Each should stay well under 20 ms.
#include "OffscreenMain.h"
#include "comm/StdCommModule.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/ExeProc.h"
#include "model/GraphicAxisCtlClass.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimControllerDevice.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"
#include "ui/stage_screens/GraphicAxisCtlForm.h"

#include <QCoreApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace quenlo;

// Times the two pictures of the graphic stage screen by drawing them directly, again and again,
// with a different range, grid interval and stage position in each registered case. A Bench fills
// the program's global device, environment and screen settings, connects a simulated controller
// and opens the screen, all before the timed loop. Its destructor closes the screen first and then
// the port and stage objects beneath it, so the next case starts from a fresh setup.
constexpr int kPort = 1;

// A three-axis controller on port 1 as device 1, with the graphic screen open for it.
class Bench {
public:
    Bench(double area, double interval, double position) : device_(24) {
        stage::ClearDeviceObjects();
        model::DeviceList().Class_Initialize();
        model::EnvController().Class_Initialize();
        device_.attachAsComPort(kPort);
        model::DevListClass &list = model::DeviceList();
        list.setEnable(1, true);
        list.setDev_kind(1, 1);
        list.setDev_Vell(1, 24);
        list.setDev_IF(1, 1);
        list.setDev_No(1, kPort);
        list.setDev_Env(1, 1);
        model::EnvControllerClass &env = model::EnvController();
        env.Set_Data(1, 24);
        env.setEnable(1, true);
        // Driver and simulator take the answer mode from the same setting, so both ends agree on
        // whether commands are answered.
        stage::createControllerDriver(1, 24, env.AnsMode(1));
        device_.controller().setAnswerMode(env.AnsMode(1));
        for (int a = 1; a <= 3; ++a)
            device_.controller().setPosition(a, position);
        model::GraphicAxisCtlClass &g = model::GraphicAxisCtl();
        g.Class_Initialize();
        g.setAxisCtlType(1, true);
        g.setGrid(1, true);
        g.setGridInterval(1, interval);
        for (int i = 0; i < 3; ++i) {
            // Slots count from 0 and axes from 1: slots 0, 1 and 2 show axes 1, 2 and 3.
            g.setAxis(1, i, static_cast<short>(i + 1));
            g.setArea(1, i, area);
        }
        control_ = std::make_shared<platform::CommControl>();
        control_->setCommPort(kPort);
        rs_ = comm::RSobj(kPort);
        rs_->Class_Initialize();
        rs_->setComPort(kPort);
        rs_->setRSCommOBJ(control_);
        rs_->WZIOOpen();
        form_ = ui::GraphicAxisCtlForm::Open(1);
    }
    ~Bench() {
        if (form_)
            form_->close();
        // No event loop runs between cases, so pending deleteLater calls are carried out here,
        // while the port and stage objects still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rs_->WZIOClose();
        rs_->setRSCommOBJ(nullptr);
        simbench::PtyDevice::detachComPort(kPort);
        stage::ClearDeviceObjects();
        // This flag is global too and would otherwise carry over into the next case.
        model::StageFormOpen(1) = false;
    }
    ui::GraphicAxisCtlForm *form() { return form_; }

private:
    simbench::SimControllerDevice device_;
    std::shared_ptr<platform::CommControl> control_;
    std::shared_ptr<comm::RS232CClass> rs_;
    ui::GraphicAxisCtlForm *form_ = nullptr;
};

// Arguments: displayed range, grid interval, stage position (all axes).
void BM_RedrawBothPictures(benchmark::State &state, double area, double interval, double position) {
    // Built outside the loop, so opening the port and the screen is not timed.
    Bench bench(area, interval, position);
    if (!bench.form() || bench.form()->ErrState()) {
        state.SkipWithError("the screen did not open");
        return;
    }
    // One iteration draws both pictures, so the reported time is their sum.
    for (auto _ : state) {
        bench.form()->redraw(bench.form()->PctArea);
        bench.form()->redraw(bench.form()->PctAreaZ);
    }
}
BENCHMARK_CAPTURE(BM_RedrawBothPictures, default_grid, 10000, 1000, 0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedrawBothPictures, widest_range_unit_grid, 99999999, 1, 0)
    ->Unit(benchmark::kMillisecond);
// 99999999 / 1e-300 is about 1e308 intervals, still finite as a double but far too many to step
// through one by one.
BENCHMARK_CAPTURE(BM_RedrawBothPictures, vanishing_interval, 99999999, 1e-300, 12345)
    ->Unit(benchmark::kMillisecond);
// 10000 / 24 gives about 417 intervals across the range, against 10 in the default case.
BENCHMARK_CAPTURE(BM_RedrawBothPictures, pixel_dense_grid, 10000, 24, 0)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return quenlo::bench::runOffscreen(argc, argv);
}
