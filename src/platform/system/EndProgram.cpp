// The program's one way to end at once.
#include "platform/system/EndProgram.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace quenlo::platform {

namespace {

std::map<int, std::function<void()>> &steps() {
    static std::map<int, std::function<void()>> table;
    return table;
}
int nextId = 1;
std::function<void(int)> ender;

} // namespace

int addEndStep(std::function<void()> step) {
    const int id = nextId++;
    steps().emplace(id, std::move(step));
    return id;
}

void removeEndStep(int id) {
    steps().erase(id);
}

void endProgram(int exitCode) {
    // A step may remove itself or others while running: walk a copy.
    const auto toRun = steps();
    for (const auto &[id, step] : toRun) {
        if (step)
            step();
    }
    if (ender) {
        ender(exitCode);
        return;
    }
    std::fflush(nullptr);
    // Not exit(): the destructors of statics would run while waits of the run are still on
    // the stack above us; the system releases ports, files and memory of the process.
    std::_Exit(exitCode);
}

void setProgramEnder(std::function<void(int)> newEnder) {
    ender = std::move(newEnder);
}

} // namespace quenlo::platform
