// A simulated full-dialect controller that answers commands, on serial port 1 as device 1 with
// environment 1: its driver, its axis objects and its open port, for the benchmarks that wait
// on a stage.
#pragma once

#include "comm/StdCommModule.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimControllerDevice.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"

#include <functional>
#include <memory>

namespace quenlo::bench {

// Builds a working one-controller setup out of the program's global device list, environment and
// port objects, with a simulated device on the other end of the port. The constructor resets those
// globals, describes device 1, lets the caller adjust its environment, then creates the driver,
// opens the port and creates the axis objects last. The destructor undoes this in reverse. Because
// the state is global and the port number fixed, two instances must not be alive at once.
class ControllerBench {
public:
    static constexpr int kPort = 1;
    static constexpr int kType = 24;

    // `settings` adds to the controller's environment before the axis objects copy it.
    explicit ControllerBench(const std::function<void(model::EnvControllerClass &)> &settings = {})
        : device_(kType) {
        stage::ClearDeviceObjects();
        model::DeviceList().Class_Initialize();
        model::EnvController().Class_Initialize();
        device_.attachAsComPort(kPort);
        model::DevListClass &list = model::DeviceList();
        list.setEnable(1, true);
        list.setDev_kind(1, 1);
        list.setDev_Vell(1, kType);
        list.setDev_IF(1, 1);
        list.setDev_No(1, kPort);
        list.setDev_Env(1, 1);
        list.setDev_State(1, 1);
        model::EnvControllerClass &env = model::EnvController();
        env.Set_Data(1, kType);
        env.setEnable(1, true);
        env.setAnsMode(1, true);
        // Runs after the defaults above, so a caller can override them as well as add to them.
        if (settings)
            settings(env);
        device_.controller().setAnswerMode(true);
        stage::createControllerDriver(1, kType, true);
        control_ = std::make_shared<platform::CommControl>();
        control_->setCommPort(kPort);
        rs_ = comm::RSobj(kPort);
        rs_->Class_Initialize();
        rs_->setComPort(kPort);
        rs_->setRSCommOBJ(control_);
        rs_->setIO_TmMsg(false);
        rs_->WZIOOpen();
        stage::CreateAxisCtlObjects(1);
    }
    ~ControllerBench() {
        rs_->WZIOClose();
        // The port object belongs to the program's own table and outlives this bench, so it must
        // let go of the control here.
        rs_->setRSCommOBJ(nullptr);
        simbench::PtyDevice::detachComPort(kPort);
        stage::ClearDeviceObjects();
    }
    ControllerBench(const ControllerBench &) = delete;
    ControllerBench &operator=(const ControllerBench &) = delete;

    simbench::SimController &sim() { return device_.controller(); }
    simbench::SimControllerDevice &device() { return device_; }
    comm::RS232CClass &port() { return *rs_; }

private:
    // Declared first and so destroyed last, after the control that talked to it.
    simbench::SimControllerDevice device_;
    std::shared_ptr<platform::CommControl> control_;
    std::shared_ptr<comm::RS232CClass> rs_;
};

} // namespace quenlo::bench
