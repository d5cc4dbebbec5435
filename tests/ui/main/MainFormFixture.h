// A main window started the way the program starts it, with the splash cut short, the
// program's end recorded instead of performed, and every message box answered by script.
#pragma once

#include "model/Plan.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/EndProgram.h"
#include "ui/main/MainForm.h"
#include "view/PlanCommands.h"

#include <gtest/gtest.h>

#include <memory>

namespace quenlo::ui::testing {

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainForm::setSplashTickMs(1);
        platform::setProgramEnder([this](int code) {
            ++ends_;
            endCode_ = code;
        });
    }
    void TearDown() override {
        form_.reset();
        platform::setProgramEnder({});
    }

    MainForm &start(const QStringList &args = {}) {
        // A program starts with an empty plan; an English start-up already shows it on the
        // spreadsheet tab, before its own reset of the plan.
        form_.reset();
        view::ClearPlan();
        const StartOptions options = ParseCommandLine(args, QStringLiteral("/work/here"));
        // Built in the language it starts in, as the program builds it.
        form_ = std::make_unique<MainForm>(options.japanese ? MainForm::Captions::Japanese
                                                            : MainForm::Captions::English);
        form_->Form_Load(options);
        return *form_;
    }

    platform::ScriptedResponder responder_;
    std::unique_ptr<MainForm> form_;
    int ends_ = 0;
    int endCode_ = -1;
};

} // namespace quenlo::ui::testing
