// The main() of the tests that need a real window manager: it starts its own X server on a
// free display and openbox on it, runs the tests there, and ends both.
#include <QApplication>
#include <QByteArray>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kStartMs = 20000; // a loaded machine of two cores, sanitizer build running

// Starts a program whose standard output goes to `out` (or stays ours when -1). It ends with
// this process, however this process ends.
pid_t startProgram(const std::vector<std::string> &argv, int out) {
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (out >= 0)
            dup2(out, STDOUT_FILENO);
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Reads from `fd` until the text holds `wanted` (or a line when empty); "" after the time-out
// or the end of the stream.
std::string readUntil(int fd, const std::string &wanted) {
    std::string text;
    while (true) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kStartMs) <= 0)
            return {};
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return {};
        text.append(buffer, size_t(n));
        if (wanted.empty() ? text.find('\n') != std::string::npos
                           : text.find(wanted) != std::string::npos)
            return text;
    }
}

void endProgram(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

struct Session {
    pid_t server = -1;
    pid_t windowManager = -1;
    ~Session() {
        endProgram(windowManager);
        endProgram(server);
    }
};

bool startSession(Session &session) {
    for (const char *program : {"Xvfb", "openbox"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            std::fprintf(stderr, "%s is not installed: run scripts/install-deps.sh\n", program);
            return false;
        }
    }
    // The server writes the number of the display it found free once it accepts clients.
    int display[2];
    if (pipe(display) != 0)
        return false;
    session.server = startProgram({"Xvfb", "-displayfd", std::to_string(display[1]), "-screen", "0",
                                   "1280x1024x24", "-nolisten", "tcp"},
                                  -1);
    close(display[1]);
    const std::string number = readUntil(display[0], {});
    close(display[0]);
    if (number.empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return false;
    }
    setenv("DISPLAY", (":" + number.substr(0, number.find('\n'))).c_str(), 1);

    // openbox runs its start-up command once it manages the screen; the command's output is
    // openbox's own, which comes here.
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    session.windowManager = startProgram(
        {"openbox", "--sm-disable", "--startup", "sh -c 'echo window-manager-ready'"}, ready[1]);
    close(ready[1]);
    const bool managing = !readUntil(ready[0], "window-manager-ready").empty();
    close(ready[0]);
    if (!managing)
        std::fprintf(stderr, "openbox did not start\n");
    return managing;
}

} // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS(); // listing needs no display
    Session session;
    if (!startSession(session))
        return 1;
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The main window's start-up connects the simulated USB library, never a real bus.
    qputenv("QUENLO_USB_SIM", "1");
    int result = 1;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
