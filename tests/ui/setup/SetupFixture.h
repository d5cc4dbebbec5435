// A clean device setup for the dialog tests, message boxes answered by script, and helpers
// that register devices the way the device tab does.
#pragma once

#include "comm/StdCommModule.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/ExeProc.h"
#include "model/GraphicAxisCtlClass.h"
#include "model/Plan.h"
#include "model/StartSwitches.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/CommControl.h"
#include "stage/StageObjects.h"
#include "view/PlanCommands.h"

#include <gtest/gtest.h>

namespace quenlo::ui::testing {

// Puts the shared device model and communication objects back to their starting state before each
// test, so that one test's devices do not show up in the next. The tables live outside the fixture
// and are reached through functions such as model::DeviceList(); the fixture itself holds just the
// scripted message responder and the serial controls. Tests then fill the tables with addDevice
// and addController, which link a device row to a row in the table for its kind. A derived fixture
// that overrides SetUp calls this one first, and in TearDown last.
class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Dialogs::setAppTitle(QStringLiteral("QUENLO"));
        model::setJapaneseMode(false);
        model::setBSwitch(false);
        model::DeviceList().Class_Initialize();
        model::EnvController().Class_Initialize();
        model::EnvKeisoku().Class_Initialize();
        model::EnvSeigyo().Class_Initialize();
        model::GraphicAxisCtl().Class_Initialize();
        stage::ClearDeviceObjects();
        view::ClearPlan();
        // The serial objects count from 1 and the GPIB objects from 0, hence the different loop
        // starts.
        for (int i = 1; i <= 8; ++i)
            comm::RSobj(i)->Class_Initialize();
        for (int i = 0; i <= 30; ++i)
            comm::GPobj(i)->Class_Initialize();
        comm::InitCommObj();
        // The array must be filled before InitRS232CControls receives it; each test gets new
        // controls.
        for (auto &c : controls_)
            c = std::make_shared<platform::CommControl>();
        comm::InitRS232CControls(controls_);
    }
    // The serial objects outlive the test, so a port left open would still be open in the next
    // one.
    void TearDown() override {
        for (int i = 1; i <= 8; ++i)
            comm::RSobj(i)->WZIOClose();
        model::setJapaneseMode(false);
        model::setBSwitch(false);
    }

    // A device as the add button leaves it: a name, its kind and a fresh environment entry.
    static short addDevice(short kind, const QString &name = QStringLiteral("dev")) {
        model::DevListClass &list = model::DeviceList();
        const int n = list.Get_DevList();
        // Stays 0 for a kind other than 1, 2 or 3, so such a device is linked to no environment
        // row.
        int env = 0;
        switch (kind) {
        case 1:
            env = model::EnvController().Get_Num();
            break;
        case 2:
            env = model::EnvKeisoku().Get_Num();
            break;
        case 3:
            env = model::EnvSeigyo().Get_Num();
            break;
        default:
            break;
        }
        list.setEnable(n, true);
        list.setDev_Name(n, name);
        list.setDev_kind(n, kind);
        list.setDev_State(n, 0);
        list.setDev_Env(n, short(env));
        return short(n);
    }
    // A controller already set up: model, its environment defaults, interface and port.
    static short addController(short code, short iface, short no) {
        const short n = addDevice(1, QStringLiteral("stage"));
        model::DevListClass &list = model::DeviceList();
        // Read back from the device row, so the model data go to the same row addDevice linked.
        const short env = list.Dev_Env(n);
        model::EnvController().Set_Data(env, code);
        model::EnvController().setEnable(env, true);
        list.setDev_Vell(n, code);
        list.setDev_IF(n, iface);
        list.setDev_No(n, no);
        return n;
    }

    QStringList shownTexts() const { return responder_.messageTexts(); }

    platform::ScriptedResponder responder_;
    comm::CommControlArray controls_;
};

} // namespace quenlo::ui::testing
