// Shared checks of the model tests: the run-time error a call raises, and a fresh model.
#pragma once

#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/ExeProc.h"
#include "model/GraphicAxisCtlClass.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"

#include <functional>
#include <gtest/gtest.h>

namespace quenlo::model::test {

// The error number the call raised, or 0 when it returned normally.
inline int errorNumberOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const RuntimeError &e) {
        return e.Number();
    }
    return 0;
}

constexpr int kSubscriptError = 9;
constexpr int kOverflowError = 6;

// Every test starts from the state of a freshly started program in English mode.
class FreshModel : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    static void resetAll() {
        setJapaneseMode(false);
        DeviceList().Class_Initialize();
        EnvController().Class_Initialize();
        EnvKeisoku().Class_Initialize();
        EnvSeigyo().Class_Initialize();
        GraphicAxisCtl().Class_Initialize();
        for (int i = 1; i <= 32; ++i)
            StageFormOpen(i) = false;
        Del_ExeProc(0, 0);
        Del_VellTbl(0, 0);
    }
};

} // namespace quenlo::model::test
