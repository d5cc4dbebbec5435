// Shows the controller settings dialog for each family of grid page in one
// language and saves each as a PNG: quenlo_ctlscreens <en|jp> <folder>.
#include "model/EnvControllerClass.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "ui/controller_settings/ControllerEnvDialog.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/GraphicAxisCtlSettingsForm.h"

#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTest>

#include <cstdio>

using namespace quenlo;

// Returns 2 when either argument is missing, 1 as soon as a window fails to be exposed, which
// leaves the later pictures unmade, and 0 at the end.
int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    // Anything other than exactly "jp" gives English pictures.
    const bool japanese = args[1] == QStringLiteral("jp");
    // The language is chosen before the first TextTable lookup and before any dialog is built.
    model::setJapaneseMode(japanese);
    platform::Dialogs::setAppTitle(QStringLiteral("QUENLO"));
    const QDir out(args[2]);

    // The name becomes the picture's file name and the type goes to Set_Data. Type 5 stands here
    // twice, and only the name tells the two shots apart further down.
    struct Shot {
        const char *name;
        short type;
    } const shots[] = {{"controller-dx", 6},   {"controller-tarnb", 65}, {"controller-kesh", 15},
                       {"controller-dwel", 4}, {"controller-rilo", 1},   {"controller-c1", 5},
                       {"controller-j5", 5},   {"controller-ms", 10},    {"controller-vell-e", 12},
                       {"controller-ubex", 52}};
    for (const Shot &s : shots) {
        // Every shot reuses controller number 1, so its type is set first, the adjustments for
        // that type follow, and the dialog is filled last.
        model::EnvController().Set_Data(1, s.type);
        if (s.type == 6) {
            // A length unit on axis 1 and an unused axis 2 show both colourings of the page.
            model::EnvController().setUnit(
                1, 1, japanese ? QStringLiteral("μｍ") : model::TextTable(195));
            model::EnvController().setPulseRate(1, 1, 0.1);
            model::EnvController().setConnect(1, 2, false);
        }
        if (s.type == 10 || s.type == 12) {
            // Open loop in microns on axis 1, closed loop on axis 2.
            model::EnvController().setUnit(
                1, 1, japanese ? QStringLiteral("μｍ") : model::TextTable(195));
            model::EnvController().setPulseRate(1, 1, 0.05);
            model::EnvController().setLsLev(1, 2, false);
            model::EnvController().setUnit(
                1, 2, japanese ? QStringLiteral("μｍ") : model::TextTable(195));
        }
        if (s.type == 52) {
            // The second group's first axis unused.
            model::EnvController().setConnect(1, 3, false);
            model::EnvController().setMinSpeed(1, 4, 12);
        }
        // Both type 5 shots pass here: "controller-c1" ends in "c1" and sets true, "controller-j5"
        // sets false.
        if (s.type == 5) // the TARN/VELL-C1 in either protocol
            model::EnvController().setAnsMode(1, QString::fromLatin1(s.name).endsWith("c1"));
        // The dialog lives for one pass of the loop, so each shot starts from a newly built one.
        ui::ctl::DeviceControllerDialog dialog;
        ui::ctl::FillControllerDialog(dialog, 1, true, 10);
        dialog.show();
        // The picture is taken only once the window system has exposed the window; a timeout ends
        // the program.
        if (!QTest::qWaitForWindowExposed(&dialog))
            return 1;
        // Handles the events still pending after exposure, so that outstanding layout and painting
        // get into the picture.
        QApplication::processEvents();
        const QString path =
            out.filePath(QString::fromLatin1(s.name) + (japanese ? "-jp.png" : "-en.png"));
        dialog.grab().save(path);
        std::printf("%s\n", qPrintable(path));
        if (s.type == 6) {
            // The same page with the unit of axis 1 being chosen in place.
            auto *grid = dialog.findChild<QTableWidget *>(QStringLiteral("FGridDX"));
            // Row and column count from 0, so this is the fifth row and third column. The key
            // press then goes to the grid, which acts on its current cell.
            grid->setCurrentCell(4, 2);
            QTest::keyClick(grid, Qt::Key_Return);
            QApplication::processEvents();
            // The second picture gets its own name, such as "controller-dx-edit-en.png", and so
            // leaves the first one in place.
            const QString edit = out.filePath(QStringLiteral("controller-dx-edit") +
                                              (japanese ? "-jp.png" : "-en.png"));
            dialog.grab().save(edit);
            std::printf("%s\n", qPrintable(edit));
        }
    }
    {
        // The graphic-screen settings of a two-axis controller with the grid shown.
        ui::ctl::GraphicAxisCtlSettingsForm form;
        // This loop counts from 0 and the one over the axes below from 1. The three entries get
        // the axes 1, 2 and 0, in that order.
        for (int i = 0; i < 3; ++i) {
            form.setAxis(i, static_cast<short>(i < 2 ? i + 1 : 0));
            form.setArea(i, 10000);
            form.setDir(i, true);
        }
        form.Grid = true;
        form.GridInterval = 1000;
        form.MemoryNum = 10;
        form.GridColor = 0xFF0000;
        form.AreaBackColor = 0xFFFFFF;
        for (int j = 1; j <= 2; ++j) {
            form.setConnect(j, true);
            form.setAxisName(j, QStringLiteral("Axis%1").arg(j));
            form.setUnit(j, japanese ? QStringLiteral("μｍ") : model::TextTable(195));
        }
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            return 1;
        QApplication::processEvents();
        const QString path =
            out.filePath(QStringLiteral("graphic-settings") + (japanese ? "-jp.png" : "-en.png"));
        form.grab().save(path);
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
