// Shows the main window, the splash and the about box on the example bench in one language
// and saves each as a PNG: quenlo_screens <en|jp> <folder>.
#include "platform/system/EndProgram.h"
#include "simbench/SimControllerDevice.h"
#include "simbench/SimInstrument.h"
#include "ui/main/MainForm.h"
#include "ui/main/frmSplash.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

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
    const QString suffix = japanese ? QStringLiteral("-jp.png") : QStringLiteral("-en.png");
    const QDir out(args[2]);

    // The example bench, with its automatic connection test on.
    simbench::SimControllerDevice xy(6), z(1);
    simbench::SimInstrument meter, shutter;
    meter.on("*IDN?", simbench::Response::answer("SIMBENCH METER"));
    xy.attachAsComPort(1);
    z.attachAsComPort(2);
    meter.attachAsComPort(3);
    shutter.attachAsComPort(4);
    QTemporaryDir dir;
    QFile example(QStringLiteral(QUENLO_SOURCE_DIR "/examples/bench.wzs"));
    example.open(QIODevice::ReadOnly);
    QByteArray text = example.readAll();
    text.replace("[Auto_Test]False", "[Auto_Test]True");
    const QString setup = dir.filePath(QStringLiteral("bench.wzs"));
    QFile copy(setup);
    copy.open(QIODevice::WriteOnly);
    copy.write(text);
    copy.close();

    platform::setProgramEnder([](int) {});
    ui::MainForm form;
    // The splash is photographed while it stands over the main window, then closed.
    QTimer::singleShot(800, [&] {
        if (auto *splash = qobject_cast<ui::frmSplash *>(QApplication::activeModalWidget())) {
            save(splash, out.filePath(QStringLiteral("splash") + suffix));
            splash->accept();
        }
    });
    QStringList cl{setup};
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
                QApplication::quit();
            });
        });
    });
    return QApplication::exec();
}
