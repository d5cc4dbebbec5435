// Pictures of the graphic stage screen for docs/screens, in English and Japanese. Not a
// test: run on demand under Xvfb with
//   xvfb-run -a env QT_QPA_PLATFORM=xcb QUENLO_SCREENS_DIR=docs/screens \
//     build/bin/test_ui_stage_screens --gtest_also_run_disabled_tests --gtest_filter='Screens.*'
#include "StageScreenBench.h"

#include "model/GraphicAxisCtlClass.h"
#include "model/TextTable.h"
#include "ui/stage_screens/GraphicAxisCtlForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPixmap>
#include <QTest>

#include <QTableWidget>

#include <gtest/gtest.h>

namespace quenlo::ui::testing {

namespace {

struct GraphicShot {
    const char *name;
    int type;
    std::array<short, 3> axes;
    bool grid;
    bool memory = false; // a stored slot and the cell editor open on the next cell
};

void captureGraphic(const GraphicShot &s, bool japanese) {
    const QString dir = qEnvironmentVariable("QUENLO_SCREENS_DIR");
    ASSERT_FALSE(dir.isEmpty()) << "QUENLO_SCREENS_DIR names the folder of the pictures";
    model::setJapaneseMode(japanese);
    {
        StageScreenBench bench(s.type);
        bench.instant();
        model::GraphicAxisCtlClass &g = model::GraphicAxisCtl();
        g.Class_Initialize();
        g.setAxisCtlType(1, true);
        g.setGrid(1, s.grid);
        for (int i = 0; i < 3; ++i)
            g.setAxis(1, i, s.axes[i]);
        bench.sim().setPosition(1, 2500);
        bench.sim().setPosition(2, -1500);
        bench.sim().setPosition(3, 800);
        GraphicAxisCtlForm *form = GraphicAxisCtlForm::Open(1);
        ASSERT_TRUE(form);
        if (s.memory) {
            form->CmdMem_Click();
            form->FGrid1->setCurrentCell(2, 1);
            form->Start_CellEdit('7');
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        QCoreApplication::processEvents(); // the drawing posted on showing
        const QString path = QDir(dir).filePath(
            QStringLiteral("%1-%2.png").arg(QLatin1String(s.name)).arg(japanese ? "jp" : "en"));
        EXPECT_TRUE(form->grab().save(path));
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    model::setJapaneseMode(false);
}

const GraphicShot kGraphicShots[] = {
    {"graphic-xyz-grid", 24, {1, 2, 3}, true},
    {"graphic-xy", 6, {1, 2, 0}, false},
    {"graphic-error", 6, {0, 0, 0}, false},
    {"graphic-memory", 6, {1, 2, 0}, false, true},
};

} // namespace

TEST(Screens, DISABLED_GraphicAxisCtlForm) {
    for (const GraphicShot &s : kGraphicShots)
        for (bool japanese : {false, true}) {
            SCOPED_TRACE(s.name);
            captureGraphic(s, japanese);
        }
}

} // namespace quenlo::ui::testing
