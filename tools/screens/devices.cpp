// Shows the device registration tab with a full list and each device setup dialog on the
// example bench in one language and saves each as a PNG: quenlo_screens_devices <en|jp> <folder>.
#include "ExampleBench.h"
#include "comm/StdCommModule.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "platform/system/EndProgram.h"
#include "simbench/SimControllerDevice.h"
#include "simbench/SimInstrument.h"
#include "ui/main/MainForm.h"
#include "ui/setup/CommTestDialog.h"
#include "ui/setup/DeviceAddDialog.h"
#include "ui/setup/DeviceSeigyoDialog.h"
#include "ui/setup/DeviceSetDialog.h"
#include "ui/setup/DiveceKeisokuDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace quenlo;

namespace {

// Lets the window lay itself out and paint, then saves it.
void settleAndSave(QWidget *w, const QString &path) {
    // Keeps handling events for the full 300 ms even when none are pending, so timers and replies
    // that fall due in that time also take effect before the picture is taken.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    w->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Registers one more device the way a loaded setup holds it.
void registerDevice(short kind, const QString &name, short iface, short no, short code = 0) {
    // The new entry's number comes from the device list, and the number of its settings from the
    // model that belongs to its kind: 1 for controllers, 2 for instruments, anything else for
    // control devices. An entry number of 0 ends the call with nothing registered.
    model::DevListClass &list = model::DeviceList();
    const int n = list.Get_DevList();
    if (n == 0)
        return;
    const int env = kind == 1   ? model::EnvController().Get_Num()
                    : kind == 2 ? model::EnvKeisoku().Get_Num()
                                : model::EnvSeigyo().Get_Num();
    // Only a controller has its settings filled here. Its type code goes both to these settings
    // and to the list entry below, so the two agree.
    if (kind == 1) {
        model::EnvController().Set_Data(env, code);
        model::EnvController().setEnable(env, true);
    }
    list.setEnable(n, true);
    list.setDev_kind(n, kind);
    list.setDev_Vell(n, code);
    list.setDev_Name(n, name);
    list.setDev_IF(n, iface);
    list.setDev_No(n, no);
    // Ties the list entry to its settings, whose numbering is separate from that of the list.
    list.setDev_Env(n, short(env));
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const bool japanese = args[1] == QStringLiteral("jp");
    const QString suffix = japanese ? QStringLiteral("-jp.png") : QStringLiteral("-en.png");
    const QDir out(args[2]);
    // Builds the full path of a picture: "devices" becomes "devices-en.png" or "devices-jp.png" in
    // the output folder.
    auto file = [&](const char *name) { return out.filePath(QLatin1String(name) + suffix); };

    // Stands before the form so that the simulated ports exist when the setup is loaded and its
    // connection test runs, and are destroyed only after the form.
    const screens::ExampleBench bench;

    // An ender that does nothing keeps the process running, so the remaining pictures can still be
    // made.
    platform::setProgramEnder([](int) {});
    ui::MainForm form;
    // Has to be started before Form_Load: the splash is modal, and this timer closes it from
    // within its event loop. With no modal window open it does nothing.
    QTimer::singleShot(300, [] {
        if (QWidget *splash = QApplication::activeModalWidget())
            splash->close();
    });
    QStringList cl{bench.setup};
    if (japanese)
        cl.prepend(QStringLiteral("/JP"));
    form.Form_Load(ui::ParseCommandLine(cl, QDir::currentPath()));

    // A full bench: more controllers, instruments and control devices on every interface.
    const char *names[] = {"Stage X",      "Stage Y",           "Goniometer",  "Power meter",
                           "DMM",          "Spectrum analyser", "Shutter 2",   "Lamp",
                           "Filter wheel", "Tilt stage",        "Thermometer", "Camera trigger"};
    // The arrays are read in parallel by index, so they must stay equally long and in the same
    // order. Index 2 registers "Goniometer" as kind 1 with code 61 on interface 3, number 1. The
    // code is 0 wherever the kind is not 1.
    const short kinds[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 1, 2, 3};
    const short codes[] = {24, 9, 61, 0, 0, 0, 0, 0, 0, 53, 0, 0};
    const short ifaces[] = {1, 2, 3, 2, 2, 1, 1, 2, 3, 3, 1, 2};
    const short ports[] = {5, 3, 1, 7, 8, 6, 7, 10, 2, 4, 8, 12};
    for (int i = 0; i < 12; ++i)
        registerDevice(kinds[i], QLatin1String(names[i]), ifaces[i], ports[i], codes[i]);
    // Set before the list is cleared and filled again, so that the redrawn list can show it.
    model::DeviceList().setDev_State(9, 2);
    form.clearListView1();
    form.DspDevList();
    form.DspDevCnt();
    form.SSTab1->setCurrentIndex(0);
    // Items count from 0, so this selects the third row.
    form.ListView1->setCurrentItem(form.ListView1->topLevelItem(2));
    settleAndSave(&form, file("devices"));

    {
        // Each dialog has a block of its own and is gone before the next one opens. Form_Load is
        // called by hand before show().
        ui::setup::DeviceAddDialog d(&form);
        d.Form_Load();
        d.show();
        settleAndSave(&d, file("device-add"));
    }
    {
        ui::setup::DeviceSetDialog d(&form);
        // The device number is given before Form_Load; the next block does the same with entry 3.
        d.setDev_Num(1);
        d.Form_Load();
        d.show();
        settleAndSave(&d, file("device-settings-controller"));
    }
    {
        ui::setup::DeviceSetDialog d(&form);
        d.setDev_Num(3);
        d.Form_Load();
        d.show();
        settleAndSave(&d, file("device-settings-instrument"));
    }
    {
        ui::setup::CommTestDialog d(&form);
        d.setInterface(1);
        // Port 3 is the bench's meter, which answers "*IDN?", so the test has a device to talk to.
        d.setCommNo(3);
        d.setWrt_Str(QStringLiteral("*IDN?"));
        d.setCheck_Mode(2);
        for (int i = 0; i < 4; ++i)
            d.setMode_Enable(i, i != 0);
        d.Form_Load();
        d.show();
        // Pressed with the dialog already shown; whatever arrives after the call still has the 300
        // ms of settleAndSave to appear.
        d.TestButton_Click();
        settleAndSave(&d, file("comm-test"));
    }
    {
        ui::setup::DiveceKeisokuDialog d(&form);
        d.setInterval_Enable(true);
        d.setWrt_Str(QStringLiteral("READ?"));
        d.setData_Div(2);
        d.setEdit_Enable(true);
        d.setEdit_Start(1);
        d.setEdit_Length(12);
        d.setRetry_Num(3);
        d.setRetry_Interval(1);
        d.setDummy_Num(1);
        d.setSepChar(QStringLiteral(","));
        d.setReadWait(0);
        d.setInterval(5);
        d.Form_Load();
        d.show();
        settleAndSave(&d, file("instrument-settings"));
    }
    {
        ui::setup::DeviceSeigyoDialog d(&form);
        d.setInterval_Enable(true);
        d.setWrt_Str(QStringLiteral("OPEN"));
        d.setRed_Str(QStringLiteral("OK"));
        d.setWait_Time(10);
        d.setInterval(2);
        d.Form_Load();
        d.show();
        settleAndSave(&d, file("control-device-settings"));
    }
    // Closes ports 1 to 8 while the simulated devices still exist, since the bench is destroyed
    // only when main returns.
    for (int i = 1; i <= 8; ++i)
        comm::RSobj(i)->WZIOClose();
    return 0;
}
