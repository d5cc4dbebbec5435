// Pictures of the step window for docs/screens, in English and Japanese. Not a test: run on
// demand under Xvfb with
//   xvfb-run -a env QT_QPA_PLATFORM=xcb QUENLO_SCREENS_DIR=docs/screens \
//     build/bin/test_ui_run --gtest_also_run_disabled_tests
//     --gtest_filter='FrmMeasuringStepScreens.*'
#include "StepRun.h"

#include "model/TextTable.h"

#include <QDir>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace quenlo::measure::testing {
namespace {

void capture(bool japanese) {
    const QString dir = qEnvironmentVariable("QUENLO_SCREENS_DIR");
    ASSERT_FALSE(dir.isEmpty()) << "QUENLO_SCREENS_DIR names the folder of the pictures";
    StepRun step;
    model::setJapaneseMode(japanese);
    const bool ran = step.run([&](FrmMeasuringStep &form) {
        press(form.CmdNext);
        press(form.CmdNext);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        const QString path =
            QDir(dir).filePath(QStringLiteral("step-window-%1.png").arg(japanese ? "jp" : "en"));
        EXPECT_TRUE(form.grab().save(path));
        press(form.CmdExit);
    });
    model::setJapaneseMode(false);
    EXPECT_TRUE(ran);
}

TEST(FrmMeasuringStepScreens, DISABLED_Capture) {
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "jp" : "en");
        capture(japanese);
    }
}

} // namespace
} // namespace quenlo::measure::testing
