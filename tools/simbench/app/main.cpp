// Serves simulated devices on pseudo-terminals until it is stopped, so the program can run
// a bench without hardware. Each device is one argument:
//   controller:PORT:TYPE   a stage controller of that type code on serial port PORT
//   instrument:PORT        a measuring instrument ("*IDN?" names it, "READ?" gives a reading)
//   device:PORT            a control device ("*IDN?" names it, "OPEN" and "CLOSE" answer "OK")
// For each device it prints "QUENLO_COM<PORT>=<pty>", then "READY" once all are served.
#include "simbench/ExampleBench.h"
#include "simbench/SimControllerDevice.h"
#include "simbench/SimInstrument.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

void quit(int) {
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    std::vector<std::unique_ptr<simbench::PtyDevice>> devices;
    for (const QString &arg : app.arguments().mid(1)) {
        const QStringList parts = arg.split(u':');
        bool ok = false;
        const int port = parts.value(1).toInt(&ok);
        if (!ok || port < 1) {
            std::fprintf(stderr, "simbench: not a device: %s\n", qPrintable(arg));
            return 2;
        }
        std::unique_ptr<simbench::PtyDevice> device;
        if (parts[0] == QStringLiteral("controller") && parts.size() == 3) {
            device = std::make_unique<simbench::SimControllerDevice>(parts[2].toInt());
        } else if (parts[0] == QStringLiteral("instrument")) {
            auto meter = std::make_unique<simbench::SimInstrument>();
            simbench::answerAsExampleMeter(*meter);
            device = std::move(meter);
        } else if (parts[0] == QStringLiteral("device")) {
            auto shutter = std::make_unique<simbench::SimInstrument>();
            simbench::answerAsExampleShutter(*shutter);
            device = std::move(shutter);
        } else {
            std::fprintf(stderr, "simbench: not a device: %s\n", qPrintable(arg));
            return 2;
        }
        std::printf("QUENLO_COM%d=%s\n", port, qPrintable(device->slavePath()));
        devices.push_back(std::move(device));
    }
    std::printf("READY\n");
    std::fflush(stdout);
    std::signal(SIGTERM, quit);
    std::signal(SIGINT, quit);
    return QCoreApplication::exec();
}
