// Shows the main window with its tabs, the splash, the about box and the measuring-instrument
// picker on the example bench in one language and saves each as a PNG:
// quenlo_screens <en|jp> <folder>.
#include "ExampleBench.h"
#include "model/RunSettings.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/spreadsheet/SpreadsheetApp.h"
#include "platform/spreadsheet/SpreadsheetWindow.h"
#include "platform/system/EndProgram.h"
#include "simbench/SimControllerDevice.h"
#include "simbench/SimInstrument.h"
#include "ui/main/DeviceUseDialog.h"
#include "ui/main/FrmMeasList.h"
#include "ui/main/MainForm.h"
#include "ui/main/frmSplash.h"
#include "ui/setup/EnvDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace quenlo;

namespace {

void save(QWidget *w, const QString &path) {
    w->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// The program tab during a run (photographed while its label blinks on, then stopped),
// and the device-use dialog over the tab. The run writes the example's result file, named
// without a folder, into the folder it runs in.
void runShots(ui::MainForm &form, const QDir &out, const QString &suffix) {
    platform::ScriptedResponder quiet; // the run's closing message answers itself
    const QString result = QStringLiteral("WZdata.txt");
    model::RunSet().OutputFile = result;
    form.TextFile->setText(result);
    // Long enough for the label to blink on; STOP ends it after the photograph.
    model::RunSet().Mes_Cnt = 999;
    form.DspMesCnt();
    form.ListViewUse_ItemClick(1);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!form.LabelMsg->isVisible() || form.LabelMesCnt->text() == QStringLiteral("0"))
            return;
        poll.stop();
        save(&form, out.filePath(QStringLiteral("main-program-run") + suffix));
        form.StopMes->click();
    });
    poll.start(20);
    form.StartMes->click();

    QTimer::singleShot(300, [&] {
        if (auto *d = qobject_cast<ui::DeviceUseDialog *>(QApplication::activeModalWidget())) {
            d->ListViewDevice_ItemClick(1);
            d->ListViewDevice->setCurrentItem(d->ListViewDevice->topLevelItem(0));
            save(d, out.filePath(QStringLiteral("device-use") + suffix));
            d->CancelButton->click();
        }
    });
    form.AddCommand->click();
    QTimer::singleShot(300, [&] {
        if (auto *d = qobject_cast<ui::setup::EnvDialog *>(QApplication::activeModalWidget())) {
            save(d, out.filePath(QStringLiteral("env") + suffix));
            d->CancelButton->click();
        }
    });
    form.Mnu_Env_Click();
}

// Lets the window lay itself out and paint.
void settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The spreadsheet tab with the example instruction workbook read into its grid, once with a
// column's device list open, once in step mode; then the instrument picker over it.
void excelShots(ui::MainForm &form, const QDir &out, const QString &suffix) {
    platform::ScriptedResponder quiet;
    // The example names its instruction workbook from the repository, where run.sh starts it.
    QDir::setCurrent(QStringLiteral(QUENLO_SOURCE_DIR));
    form.SSTab1->setCurrentIndex(0);
    form.ComboFuncMain->setCurrentIndex(1);
    form.SSTab1->setCurrentIndex(2);
    settle();
    form.FGridT_Click(1, 2);
    settle();
    save(&form, out.filePath(QStringLiteral("main-excel") + suffix));
    form.CmbFGridT->hide();

    form.CmbMeasType->setCurrentIndex(1);
    form.CmbMeasType_Click();
    form.CmbMarkDev_Click(1);
    form.OptSave[2]->click();
    settle();
    save(&form, out.filePath(QStringLiteral("main-excel-step") + suffix));

    form.CmdDelete->click(); // so that the picker offers the meter
    ui::FrmMeasList picker(form.ExcelTab, form.ListMeasDev, &form);
    picker.show();
    picker.ListName->setCurrentRow(0);
    settle();
    save(&picker, out.filePath(QStringLiteral("meas-list") + suffix));
    picker.CmdCancel->click();
}

// One cycle of the example's procedure into a new workbook: the "Workbooks" window with the
// result rows, left open as a run leaves a new workbook.
void workbookShot(ui::MainForm &form, const QDir &out, const QString &suffix) {
    platform::ScriptedResponder quiet;
    quiet.queueAnswer(platform::MsgResult::OK); // no file named: write into a new workbook
    form.setOptionForm(2);
    model::RunSet().Mes_Cnt = 1;
    form.DspMesCnt();
    form.StartMes->click();
    // The run has let go of the application; the visible one keeps running with the workbook.
    const auto app = platform::spreadsheet::SpreadsheetApp::GetObject();
    QWidget *viewer = app ? app->viewer() : nullptr;
    if (viewer == nullptr)
        return;
    viewer->resize(760, 420);
    settle();
    save(viewer, out.filePath(QStringLiteral("workbooks") + suffix));
    app->setDisplayAlerts(false);
    app->Quit();
    form.setOptionForm(1);
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const bool japanese = args[1] == QStringLiteral("jp");
    const QString suffix = japanese ? QStringLiteral("-jp.png") : QStringLiteral("-en.png");
    const QDir out(QDir(args[2]).absolutePath()); // the shots change the current folder

    // The example bench; its meter and shutter also answer the run's exchanges.
    screens::ExampleBench bench;
    QTemporaryDir results;
    bench.meter.on("READ?", simbench::Response::answer("12.5"));
    bench.shutter.on("OPEN", simbench::Response::answer("OK"));

    platform::setProgramEnder([](int) {});
    ui::MainForm form;
    // The splash is photographed while it stands over the main window, then closed.
    QTimer::singleShot(800, [&] {
        if (auto *splash = qobject_cast<ui::frmSplash *>(QApplication::activeModalWidget())) {
            save(splash, out.filePath(QStringLiteral("splash") + suffix));
            splash->accept();
        }
    });
    QStringList cl{bench.setup};
    if (japanese)
        cl.prepend(QStringLiteral("/JP"));
    form.Form_Load(ui::ParseCommandLine(cl, QDir::currentPath()));

    QTimer::singleShot(300, [&] {
        save(&form, out.filePath(QStringLiteral("main") + suffix));
        form.SSTab1->setCurrentIndex(1);
        QTimer::singleShot(300, [&] {
            save(&form, out.filePath(QStringLiteral("main-program") + suffix));
            form.Mnu_Info_Ver_Click();
            QTimer::singleShot(300, [&] {
                save(form.AboutBox(), out.filePath(QStringLiteral("about") + suffix));
                form.AboutBox()->hide();
                QDir::setCurrent(results.path());
                runShots(form, out, suffix);
                workbookShot(form, out, suffix);
                excelShots(form, out, suffix);
                QApplication::quit();
            });
        });
    });
    return QApplication::exec();
}
