// The processor time the benchmarks weigh a wait against.
#pragma once

#include <sys/resource.h>

namespace quenlo::bench {

// User and system seconds this process has used so far.
inline double cpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec +
           (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

} // namespace quenlo::bench
