// The example bench both screenshot programs load: simulated devices on ports 1 to 4 and a
// copy of examples/bench.wzs with its automatic connection test on, so its devices show
// connected.
#pragma once

#include "simbench/SimControllerDevice.h"
#include "simbench/SimInstrument.h"

#include <QFile>
#include <QTemporaryDir>

namespace quenlo::screens {

struct ExampleBench {
    simbench::SimControllerDevice xy{6}, z{1};
    simbench::SimInstrument meter, shutter;
    QTemporaryDir dir;
    QString setup; // the setup file to load

    ExampleBench() {
        meter.on("*IDN?", simbench::Response::answer("SIMBENCH METER"));
        xy.attachAsComPort(1);
        z.attachAsComPort(2);
        meter.attachAsComPort(3);
        shutter.attachAsComPort(4);
        QFile example(QStringLiteral(QUENLO_SOURCE_DIR "/examples/bench.wzs"));
        example.open(QIODevice::ReadOnly);
        QByteArray text = example.readAll();
        text.replace("[Auto_Test]False", "[Auto_Test]True");
        setup = dir.filePath(QStringLiteral("bench.wzs"));
        QFile copy(setup);
        copy.open(QIODevice::WriteOnly);
        copy.write(text);
    }
};

} // namespace quenlo::screens
