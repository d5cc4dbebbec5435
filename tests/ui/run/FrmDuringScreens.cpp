// Pictures of the progress window for docs/screens, in English and Japanese. Not a test: run
// on demand under Xvfb with
//   xvfb-run -a env QT_QPA_PLATFORM=xcb QUENLO_SCREENS_DIR=docs/screens \
//     build/bin/test_ui_run --gtest_also_run_disabled_tests --gtest_filter='FrmDuringScreens.*'
#include "ui/run/FrmDuring.h"

#include "measure/ExcelRunState.h"
#include "model/TextTable.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace quenlo::measure::testing {

using ui::run::FrmDuring;
namespace {

QString picture(const char *name, bool japanese) {
    return QDir(qEnvironmentVariable("QUENLO_SCREENS_DIR"))
        .filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(name)).arg(japanese ? "jp" : "en"));
}

} // namespace

TEST(FrmDuringScreens, DISABLED_Capture) {
    ASSERT_FALSE(qEnvironmentVariable("QUENLO_SCREENS_DIR").isEmpty())
        << "QUENLO_SCREENS_DIR names the folder of the pictures";
    for (const bool japanese : {false, true}) {
        model::setJapaneseMode(japanese);
        RunState().InstRowTotal = 40;
        FrmDuring *w = FrmDuring::Show();
        w->PBar1->setValue(13);
        w->setRowText(QStringLiteral("13/40") +
                      (japanese ? QStringLiteral(" 指示行") : model::TextTable(1089)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_TRUE(w->grab().save(picture("frmduring-running", japanese)));
        // The paused window, pictured from inside its own pause.
        QTimer::singleShot(0, w, [w, japanese] {
            EXPECT_TRUE(w->grab().save(picture("frmduring-paused", japanese)));
            w->CmdContinue->click();
        });
        w->CmdStop->click();
        FrmDuring::Unload();
    }
    model::setJapaneseMode(false);
    RunState().InstRowTotal = 0;
}

} // namespace quenlo::measure::testing
