// Shows the controller settings dialog for a DX, a TARN-B and a KESH controller in one
// language and saves each as a PNG: quenlo_ctlscreens <en|jp> <folder>.
#include "model/EnvControllerClass.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "ui/controller_settings/ControllerEnvDialog.h"
#include "ui/controller_settings/DeviceControllerDialog.h"

#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTest>

#include <cstdio>

using namespace quenlo;

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const bool japanese = args[1] == QStringLiteral("jp");
    model::setJapaneseMode(japanese);
    platform::Dialogs::setAppTitle(QStringLiteral("QUENLO"));
    const QDir out(args[2]);

    struct Shot {
        const char *name;
        short type;
    } const shots[] = {{"controller-dx", 6}, {"controller-tarnb", 65}, {"controller-kesh", 15}};
    for (const Shot &s : shots) {
        model::EnvController().Set_Data(1, s.type);
        if (s.type == 6) {
            // A length unit on axis 1 and an unused axis 2 show both colourings of the page.
            model::EnvController().setUnit(
                1, 1, japanese ? QStringLiteral("μｍ") : model::TextTable(195));
            model::EnvController().setPulseRate(1, 1, 0.1);
            model::EnvController().setConnect(1, 2, false);
        }
        ui::ctl::DeviceControllerDialog dialog;
        ui::ctl::FillControllerDialog(dialog, 1, true, 10);
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            return 1;
        QApplication::processEvents();
        const QString path =
            out.filePath(QString::fromLatin1(s.name) + (japanese ? "-jp.png" : "-en.png"));
        dialog.grab().save(path);
        std::printf("%s\n", qPrintable(path));
        if (s.type == 6) {
            // The same page with the unit of axis 1 being chosen in place.
            auto *grid = dialog.findChild<QTableWidget *>(QStringLiteral("FGridDX"));
            grid->setCurrentCell(4, 2);
            QTest::keyClick(grid, Qt::Key_Return);
            QApplication::processEvents();
            const QString edit = out.filePath(QStringLiteral("controller-dx-edit") +
                                              (japanese ? "-jp.png" : "-en.png"));
            dialog.grab().save(edit);
            std::printf("%s\n", qPrintable(edit));
        }
    }
    return 0;
}
