// Pictures of the per-axis stage screen for docs/screens, in English and Japanese. Not a
// test: run on demand under Xvfb with
//   xvfb-run -a env QT_QPA_PLATFORM=xcb QUENLO_SCREENS_DIR=docs/screens \
//     build/bin/test_ui_stage_screens --gtest_also_run_disabled_tests --gtest_filter='Screens.*'
#include "StageScreenBench.h"

#include "model/TextTable.h"

#include <QAction>
#include <QDir>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace quenlo::ui::testing {

namespace {

// Opens the stage screen on a simulated controller for each entry of a table, in both languages,
// and saves a picture of each. An entry gives the picture's name, the controller type and a
// function that prepares the bench; capture runs that function before the window opens, so the
// screen comes up with the positions and units already set. The folder comes from
// QUENLO_SCREENS_DIR.
struct Shot {
    const char *name;
    int type;
    bool allAxes;
    std::function<void(StageScreenBench &)> arrange;
    std::optional<bool> ans = {};
};

void capture(const Shot &s, bool japanese) {
    const QString dir = qEnvironmentVariable("QUENLO_SCREENS_DIR");
    ASSERT_FALSE(dir.isEmpty()) << "QUENLO_SCREENS_DIR names the folder of the pictures";
    model::setJapaneseMode(japanese);
    {
        // Local to the inner block, so the bench is gone before the language is switched back.
        StageScreenBench bench(s.type, s.ans);
        bench.instant();
        if (s.arrange)
            s.arrange(bench);
        AxisCtlForm *form = bench.open();
        ASSERT_TRUE(form);
        // Axes count from 1; 0 selects the view of all axes.
        if (s.allAxes)
            form->ShowAxis(0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        // For example, axisctl-error in Japanese becomes axisctl-error-jp.png.
        const QString path = QDir(dir).filePath(
            QStringLiteral("%1-%2.png").arg(QLatin1String(s.name)).arg(japanese ? "jp" : "en"));
        EXPECT_TRUE(form->grab().save(path));
    }
    model::setJapaneseMode(false);
}

const Shot kShots[] = {
    {"axisctl-1-axis", 15, true, [](StageScreenBench &b) { b.sim().setPosition(1, 12500); }},
    {"axisctl-2-axes", 6, true,
     [](StageScreenBench &b) {
         b.env().setUnit(1, 2, QStringLiteral("mm"));
         b.env().setPulseRate(1, 2, 0.001);
         b.env().setDefaultPulse(1, 2, 0.5);
         b.sim().setPosition(1, -3000);
         b.sim().setPosition(2, 42000);
     }},
    {"axisctl-4-axes", 24, true,
     [](StageScreenBench &b) {
         for (int a = 1; a <= 4; ++a)
             b.sim().setPosition(a, a * 1000);
     }},
    {"axisctl-piezo-3-axes", 33, true, [](StageScreenBench &b) { b.env().setLsLev(1, 0, false); }},
    {"axisctl-error", 24, false, [](StageScreenBench &b) { b.sim().setNeverReady(true); }},
    {"axisctl-range-speeds", 5, true, [](StageScreenBench &b) { b.useRangeSpeeds(); }, false},
};

} // namespace

TEST(Screens, DISABLED_Capture) {
    // A failed assertion leaves only capture, so the loop goes on to the next picture, and the
    // trace names the one that failed. Six entries in two languages make twelve pictures.
    for (const Shot &s : kShots)
        for (const bool japanese : {false, true}) {
            SCOPED_TRACE(std::string(s.name) + (japanese ? " jp" : " en"));
            capture(s, japanese);
        }
}

} // namespace quenlo::ui::testing
