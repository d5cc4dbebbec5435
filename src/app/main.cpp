// Program entry: one instance at a time, then the main window's load step runs the program.
#include "platform/forms/QtLanguage.h"
#include "platform/forms/WindowApplication.h"
#include "platform/system/EndProgram.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/GraphicSettingsHandOver.h"
#include "ui/main/MainForm.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <QThreadPool>

#include <fontconfig/fontconfig.h>

#include <thread>

namespace {

// The lock lives in the user's runtime folder, so two users of one machine each run their
// own instance and a stale lock of a crashed run is taken over.
QString lockPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("quenlo.lock"));
}

} // namespace

int main(int argc, char *argv[]) {
    // Reading the system's font configuration is the longest single step before the window
    // can measure its first caption, and it needs nothing of Qt: it runs beside the
    // application's own set-up, and the window is built once it is done, so Qt never starts
    // a second reading of its own.
    std::jthread fontConfiguration([] { FcInit(); });
    quenlo::platform::WindowApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenlo"));
    // Qt's painting splits larger fills across the global thread pool, one worker per core,
    // each started on the first paint with its own memory arena. The windows here are small
    // and nothing else uses the pool: one worker paints them as fast, and start-up does not
    // wait for a thread per core.
    QThreadPool::globalInstance()->setMaxThreadCount(1);

    QLockFile lock(lockPath());
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return 0; // another instance is running: show nothing
    // The program ends without unwinding (endProgram): the lock goes first.
    quenlo::platform::addEndStep([&lock] { lock.unlock(); });

    const quenlo::ui::StartOptions options =
        quenlo::ui::ParseCommandLine(QApplication::arguments().mid(1), QDir::currentPath());
    quenlo::platform::SetQtLanguage(options.japanese);
    quenlo::ui::ctl::DeviceControllerDialog::setGraphicSettingsOpener(
        quenlo::ui::ctl::OpenGraphicSettings);
    // Tests that start the whole program set this, so that each start does not stand behind
    // the splash for its 5.5 s; the operator's program always keeps it.
    if (qEnvironmentVariableIntValue("QUENLO_TEST_SHORT_SPLASH") == 1)
        quenlo::ui::MainForm::setSplashTickMs(1);
    fontConfiguration.join();
    // Built in the language it starts in, so an English start-up never lays out Japanese text.
    auto *form =
        new quenlo::ui::MainForm(options.japanese ? quenlo::ui::MainForm::Captions::Japanese
                                                  : quenlo::ui::MainForm::Captions::English);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Form_Load(options);
    return QApplication::exec();
}
