// The processor time the benchmarks weigh a wait against.
#pragma once

#include <sys/resource.h>
#include <time.h>

namespace quenlo::bench {

// User and system seconds this process has used so far.
inline double cpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec +
           (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Seconds the calling thread has used: the program's side of a wait, without the simulated
// devices' threads of the same process.
inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

} // namespace quenlo::bench
