// The example bench both screenshot programs load: simulated devices on ports 1 to 4 and
// examples/bench.wzs, whose automatic connection test shows them connected.
#pragma once

#include "simbench/ExampleBench.h"
#include "simbench/SimControllerDevice.h"
#include "simbench/SimInstrument.h"

#include <QString>

namespace quenlo::screens {

struct ExampleBench {
    simbench::SimControllerDevice xy{6}, z{1};
    simbench::SimInstrument meter, shutter;
    const QString setup = QStringLiteral(QUENLO_SOURCE_DIR "/examples/bench.wzs");

    ExampleBench() {
        simbench::answerAsExampleMeter(meter);
        simbench::answerAsExampleShutter(shutter);
        xy.attachAsComPort(1);
        z.attachAsComPort(2);
        meter.attachAsComPort(3);
        shutter.attachAsComPort(4);
    }
};

} // namespace quenlo::screens
