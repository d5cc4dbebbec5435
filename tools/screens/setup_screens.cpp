// Shows the communication settings dialogs and the terminal in one language and saves each
// as a PNG: quenlo_screens_setup <en|jp> <folder>.
#include "comm/StdCommModule.h"
#include "model/TextTable.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimInstrument.h"
#include "ui/setup/GPIBSettings.h"
#include "ui/setup/RS232CSettings.h"
#include "ui/setup/RSDetailSettings.h"
#include "ui/setup/TerminalForm.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

using namespace quenlo;

namespace {

void save(QWidget *w, const QString &path) {
    w->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const bool japanese = args[1] == QStringLiteral("jp");
    // Chosen before any dialog is built, as their texts depend on the language.
    model::setJapaneseMode(japanese);
    const QString suffix = japanese ? QStringLiteral("-jp.png") : QStringLiteral("-en.png");
    const QDir out(args[2]);

    simbench::SimInstrument meter;
    meter.on("*IDN?", simbench::Response::answer("SIMBENCH METER"));
    meter.on("READ?", simbench::Response::answer("+1.2345E-03"));
    // The meter is attached before the communication objects are set up and before the terminal
    // uses port 3.
    meter.attachAsComPort(3);
    comm::CommControlArray controls;
    // Every slot gets a control of its own before the array is handed over.
    for (auto &c : controls)
        c = std::make_shared<platform::CommControl>();
    comm::InitCommObj();
    comm::InitRS232CControls(controls);
    // 19200 baud, even parity, 7 data bits and 1 stop bit, set before the dialogs are built.
    comm::RSobj(3)->setSettings(QStringLiteral("19200,e,7,1"));
    comm::RSobj(3)->setHandshaking(2);

    // The selection is static and is made before the dialog is constructed; the GPIB and USB
    // dialogs below follow the same order.
    ui::RS232CSettings::setSelNo(3);
    ui::RS232CSettings rs;
    rs.show();
    // The detail dialog gets its port through this static pointer, which is therefore set before
    // the dialog is built.
    ui::RS232CSettings::RSobj = &ui::RS232CSettings::WorkingCopy(3);
    ui::RSDetailSettings detail;
    detail.show();
    ui::GPIBSettings::setSelNo(5);
    ui::GPIBSettings gp;
    gp.show();
    ui::USBSettings::setSelNo(1);
    ui::USBSettings usb;
    usb.show();

    // Fires inside exec() below, after the four dialogs have had time to paint. Capturing by
    // reference works because main's locals live until exec() returns.
    QTimer::singleShot(300, [&] {
        save(&rs, out.filePath(QStringLiteral("rs232c-settings") + suffix));
        save(&detail, out.filePath(QStringLiteral("rs232c-detail") + suffix));
        save(&gp, out.filePath(QStringLiteral("gpib-settings") + suffix));
        save(&usb, out.filePath(QStringLiteral("usb-settings") + suffix));
        for (QWidget *w : {static_cast<QWidget *>(&rs), static_cast<QWidget *>(&detail),
                           static_cast<QWidget *>(&gp), static_cast<QWidget *>(&usb)})
            w->hide();
        ui::TerminalForm *terminal = ui::TerminalForm::Open(comm::RSobj(3));
        // Both commands are among those the meter answers, so the terminal has an exchange to
        // show.
        for (const char *line : {"*IDN?", "READ?"}) {
            QString data = QString::fromLatin1(line);
            terminal->MultiSend(data);
        }
        // Only placed in the input field, not sent.
        terminal->SendText->setText(QStringLiteral("READ?"));
        // Captures by value: the enclosing lambda has returned when this fires, and its local
        // terminal pointer is gone by then.
        QTimer::singleShot(300, [terminal, out, suffix] {
            save(terminal, out.filePath(QStringLiteral("terminal") + suffix));
            QApplication::quit();
        });
    });
    return QApplication::exec();
}
