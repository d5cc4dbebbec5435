// The two stage screens and the device-environment dialogs, opened on the simulated bench in
// English and in Japanese at the default font, each checked for texts that do not fit.
#include "StageScreenBench.h" // tests/ui/stage_screens: a controller on a pseudo-terminal
#include "TextFit.h"

#include "model/DevListClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/ExeProc.h"
#include "model/GraphicAxisCtlClass.h"
#include "model/TextTable.h"
#include "ui/ModalScript.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/setup/DeviceSeigyoDialog.h"
#include "ui/setup/DiveceKeisokuDialog.h"
#include "ui/setup/ShowDevEnvDialog.h"
#include "ui/stage_screens/GraphicAxisCtlForm.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace quenlo::ui::testing {
namespace {

// Opens the stage screens and the device-environment dialogs one after another and expects
// CutTexts to find no cut text in them. The suite's bool parameter is the language, so a test body
// runs once in English and once in Japanese. The mode is state of the model, not of the fixture,
// so it is set before a body builds its first window and cleared afterwards. expectFits records a
// failure without ending the test, so one cut window does not keep the next from being measured. A
// bench is constructed before the windows that are opened on it.
class StageFit : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { model::setJapaneseMode(japanese()); }
    void TearDown() override { model::setJapaneseMode(false); }

    bool japanese() const { return GetParam(); }

    void expectFits(const std::string &window, const QStringList &cuts) {
        EXPECT_TRUE(cuts.isEmpty()) << window << (japanese() ? " (Japanese)" : " (English)")
                                    << ":\n  " << cuts.join(QStringLiteral("\n  ")).toStdString();
    }
};

// The per-axis screen of the layouts that differ in their captions and speed boxes.
struct AxisScreen {
    const char *name;
    int type;
    // Empty in every row but the range-form one, which passes false with type 5, as the second
    // half of GraphicScreen does.
    std::optional<bool> ans;
    // Preparation that runs on the bench before the form opens. It may be empty and must be tested
    // before the call, since calling an empty std::function throws.
    std::function<void(StageScreenBench &)> arrange;
};

const AxisScreen kAxisScreens[] = {
    {"one axis", 15, {}, {}},
    {"four axes", 24, {}, {}},
    {"piezo, three axes", 33, {}, {}},
    {"range-form speeds", 5, false, [](StageScreenBench &b) { b.useRangeSpeeds(); }},
    {"controller not answering", 24, {}, [](StageScreenBench &b) { b.sim().setNeverReady(true); }},
};

TEST_P(StageFit, PerAxisScreen) {
    for (const AxisScreen &c : kAxisScreens) {
        StageScreenBench bench(c.type, c.ans);
        bench.instant();
        if (c.arrange)
            c.arrange(bench);
        AxisCtlForm *form = bench.open();
        // Ends the test for this language, the remaining rows included, because the lines below
        // dereference the form.
        ASSERT_TRUE(form) << c.name;
        form->ShowAxis(0);
        // CutTexts reads the widgets' current rectangles, so pending layout work has to be done
        // first.
        QApplication::processEvents();
        expectFits(std::string("per-axis stage screen, ") + c.name, CutTexts(form));
    }
}

// Three axes with the grid and the memory table open with its cell editor; then two axes of a
// controller holding range-form speeds.
TEST_P(StageFit, GraphicScreen) {
    // Opens graphic screen 1 on the given axes. A 0 in the third place, as in {1, 2, 0}, makes the
    // two-axis case.
    const auto open = [](StageScreenBench &bench, std::array<short, 3> axes) {
        bench.instant();
        model::GraphicAxisCtlClass &g = model::GraphicAxisCtl();
        // Runs ahead of the setters, so that they work on a reinitialized object and not on top of
        // what the previous block set.
        g.Class_Initialize();
        g.setEnable(1, true);
        g.setAxisCtlType(1, true);
        g.setGrid(1, true);
        for (int i = 0; i < 3; ++i)
            g.setAxis(1, i, axes[i]);
        GraphicAxisCtlForm *form = GraphicAxisCtlForm::Open(1);
        QApplication::processEvents();
        return form;
    };
    const auto close = [](GraphicAxisCtlForm *form) {
        form->close();
        // A deletion deferred with deleteLater waits for the event loop, to which a test body does
        // not return. Sending these events by hand carries it out while the bench of the block
        // still exists.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    {
        StageScreenBench bench(24);
        GraphicAxisCtlForm *form = open(bench, {1, 2, 3});
        ASSERT_TRUE(form);
        expectFits("graphic stage screen", CutTexts(form));
        // The first check measured the screen without the table. The second needs the table open
        // and a cell current (row 2, column 1, counted from 0) before the editor starts in it with
        // the character 7.
        form->CmdMem_Click();
        form->FGrid1->setCurrentCell(2, 1);
        form->Start_CellEdit('7');
        QApplication::processEvents();
        expectFits("graphic stage screen with its memory", CutTexts(form));
        close(form);
    }
    {
        StageScreenBench bench(5, false);
        bench.useRangeSpeeds();
        GraphicAxisCtlForm *form = open(bench, {1, 2, 0});
        ASSERT_TRUE(form);
        expectFits("graphic stage screen, range-form speeds", CutTexts(form));
        close(form);
    }
}

// The dialog of each device kind as the device list and a procedure line open it, with and
// without the interval of the line.
TEST_P(StageFit, DeviceEnvironmentDialogs) {
    StageScreenBench bench(6); // device 1: a stage controller
    model::DevListClass &list = model::DeviceList();
    // Devices 2 and 3 get a kind equal to their number, so one n serves as both in the loop below.
    for (const short n : {2, 3}) {
        list.setEnable(n, true);
        list.setDev_kind(n, n);
        list.setDev_IF(n, 1);
        list.setDev_No(n, 2);
        list.setDev_Env(n, static_cast<short>(n == 2 ? model::EnvKeisoku().Get_Num()
                                                     : model::EnvSeigyo().Get_Num()));
    }
    // Cleared here and again at the end, so that the line filled below stands alone and is not
    // left to later tests.
    model::Del_ExeProc(0, 0);
    model::ExePosition &line = model::ExeProc(2);
    for (short n = 1; n <= 3; ++n)
        line.Exe_Tbl(n) = n;
    line.Exe_Cnt = 3;
    for (short n = 1; n <= 3; ++n)
        for (const bool withInterval : {false, true}) {
            const std::string name = "device environment of kind " + std::to_string(n) +
                                     (withInterval ? " with interval" : "");
            // Without this flag a dialog that never opened would pass, as it would have no cuts to
            // record.
            bool shown = false;
            auto check = [&](QWidget &d, QPushButton *cancel) {
                shown = true;
                expectFits(name, CutTexts(&d));
                cancel->click();
            };
            // All three scripts are set up before the call because the device's kind decides which
            // dialog appears. The call is modal, so the check has to run from inside it, and its
            // click on Cancel is what lets the call return.
            ModalScript<setup::DiveceKeisokuDialog> meter(
                [&](setup::DiveceKeisokuDialog &d) { check(d, d.CancelButton); });
            ModalScript<setup::DeviceSeigyoDialog> control(
                [&](setup::DeviceSeigyoDialog &d) { check(d, d.CancelButton); });
            ModalScript<ctl::DeviceControllerDialog> stage(
                [&](ctl::DeviceControllerDialog &d) { check(d, d.CancelButton); });
            setup::ShowDevEnvDialog(n, withInterval, 2, n);
            EXPECT_TRUE(shown) << name;
        }
    model::Del_ExeProc(0, 0);
}

// Bool() yields false and then true. The generator names the runs by language, so a failure reads
// BothLanguages/StageFit.GraphicScreen/Japanese and not /1.
INSTANTIATE_TEST_SUITE_P(BothLanguages, StageFit, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("Japanese") : std::string("English");
                         });

} // namespace
} // namespace quenlo::ui::testing
