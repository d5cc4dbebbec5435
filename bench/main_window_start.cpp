// Start-up as the operator waits for it: the program is launched as a process, and the time
// runs from the launch until its main window and the splash over it are painted. The anchors
// are an empty Qt window and the same window showing one line of text, launched the same way,
// in the same run, in turns with the program.
// Offscreen unless QT_QPA_PLATFORM says otherwise or a display is set (run it under
// `xvfb-run -a` for the time to the windows mapped by an X server).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Launch {
    std::string program;
    std::vector<std::string> arguments;
    const char *windows; // the windows whose painting ends the start-up
};

std::string binDir() {
    return QCoreApplication::applicationDirPath().toStdString();
}

// The anchor window, kept out of bin/ (it is no benchmark and does not end by itself).
std::string emptyWindow() {
    return binDir() + "/../bench-launch/empty_window";
}

std::string platform() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
    return qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb";
}

struct Timing {
    double ms = -1;    // from the launch to the probe's report; negative when none came
    double cpuMs = -1; // processor time the launched process used, all its threads
};

Timing launchOnce(const Launch &launch) {
    int report[2];
    if (pipe(report) != 0)
        return {};
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        env.emplace_back(*e);
    const std::string bench = binDir() + "/..";
    env.push_back("QT_QPA_PLATFORM=" + platform());
    env.push_back("QT_PLUGIN_PATH=" + bench + "/bench-plugins");
    env.push_back("QT_QPA_GENERIC_PLUGINS=quenloshownprobe");
    env.push_back(std::string("QUENLO_PROBE_WINDOWS=") + launch.windows);
    env.push_back("QUENLO_PROBE_FD=3");
    std::vector<char *> envp;
    for (auto &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{launch.program};
    args.insert(args.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    posix_spawn_file_actions_addclose(&actions, report[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(report[1]);
    Timing timing;
    if (spawned == 0) {
        char line[16] = {};
        if (read(report[0], line, sizeof line) > 0)
            timing.ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
        int status = 0;
        rusage use{};
        if (wait4(child, &status, 0, &use) == child)
            timing.cpuMs = (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
                           (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
    }
    close(report[0]);
    return timing;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// The program against the empty window and the window with one line of text, launched in
// turns; the medians and their ratios.
void startUp(benchmark::State &state, std::vector<std::string> arguments, const char *text) {
    const Launch empty{emptyWindow(), {}, "EmptyWindow"};
    const Launch textWindow{emptyWindow(), {text}, "EmptyWindow"};
    const Launch quenlo{binDir() + "/quenlo", std::move(arguments), "MainForm,frmSplash"};
    // The program's single-instance lock goes to a folder of this run's own.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    std::vector<Timing> emptyRuns, textRuns, quenloRuns;
    for (auto _ : state) {
        emptyRuns.push_back(launchOnce(empty));
        textRuns.push_back(launchOnce(textWindow));
        quenloRuns.push_back(launchOnce(quenlo));
        // The probe ends the program without its closing step, which gives up the
        // single-instance lock: the next launch starts as after a normal close, not after a crash.
        QFile::remove(QDir(runtime.path()).filePath(QStringLiteral("quenlo.lock")));
        state.SetIterationTime(quenloRuns.back().ms / 1000);
    }
    for (const auto *runs : {&emptyRuns, &textRuns, &quenloRuns})
        if (std::any_of(runs->begin(), runs->end(), [](const Timing &t) { return t.ms < 0; })) {
            state.SkipWithError("a launch never reported its windows shown");
            return;
        }
    const auto medianOf = [](const std::vector<Timing> &runs, double Timing::*figure) {
        std::vector<double> v;
        for (const Timing &t : runs)
            v.push_back(t.*figure);
        return median(v);
    };
    const double quenloMs = medianOf(quenloRuns, &Timing::ms);
    const double quenloCpuMs = medianOf(quenloRuns, &Timing::cpuMs);
    state.counters["quenlo_ms"] = quenloMs;
    state.counters["empty_window_ms"] = medianOf(emptyRuns, &Timing::ms);
    state.counters["ratio"] = quenloMs / medianOf(emptyRuns, &Timing::ms);
    // The processor time holds where a shared machine makes the time to the screen noisy.
    state.counters["quenlo_cpu_ms"] = quenloCpuMs;
    state.counters["empty_window_cpu_ms"] = medianOf(emptyRuns, &Timing::cpuMs);
    state.counters["cpu_ratio"] = quenloCpuMs / medianOf(emptyRuns, &Timing::cpuMs);
    // How much of the difference is what any window with text pays first.
    state.counters["text_window_ms"] = medianOf(textRuns, &Timing::ms);
    state.counters["ratio_to_text_window"] = quenloMs / medianOf(textRuns, &Timing::ms);
    state.counters["cpu_ratio_to_text_window"] = quenloCpuMs / medianOf(textRuns, &Timing::cpuMs);
    state.SetLabel(platform());
}

void BM_LaunchToMainWindowAndSplash(benchmark::State &state) {
    startUp(state, {}, "QUENLO Measurement Systems");
}
BENCHMARK(BM_LaunchToMainWindowAndSplash)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

void BM_LaunchToMainWindowAndSplashJapanese(benchmark::State &state) {
    startUp(state, {"/JP"}, "計測システム");
}
BENCHMARK(BM_LaunchToMainWindowAndSplashJapanese)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
