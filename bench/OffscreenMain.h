// The main of a benchmark that needs widgets: offscreen unless a platform is named, so a
// benchmark can also be watched on a real display.
#pragma once

#include "platform/forms/WindowApplication.h"

#include <benchmark/benchmark.h>

namespace quenlo::bench {

inline int runOffscreen(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::WindowApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace quenlo::bench
