// Ending the program at once: the end steps run in order before the end.
#include "platform/system/EndProgram.h"

#include <gtest/gtest.h>

#include <vector>

namespace quenlo::platform {
namespace {

// The ender is replaced by a lambda, so endProgram returns and the test can check what ran. Steps
// and ender outlive a single test, so whatever a test registers has to be gone again when it
// leaves.
TEST(EndProgram, RunsTheEndStepsInOrderThenEnds) {
    std::vector<int> order;
    int endedWith = -1;
    setProgramEnder([&](int code) {
        order.push_back(99);
        endedWith = code;
    });
    const int a = addEndStep([&] { order.push_back(1); });
    const int b = addEndStep([&] { order.push_back(2); });
    const int c = addEndStep([&] { order.push_back(3); });
    removeEndStep(b);

    endProgram(3);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 99}));
    EXPECT_EQ(endedWith, 3);

    removeEndStep(a);
    removeEndStep(c);
    setProgramEnder({});
}

TEST(EndProgram, AStepMayRemoveItselfWhileRunning) {
    int runs = 0;
    setProgramEnder([](int) {});
    // Declared before the step, because the lambda captures it by reference and reads the id only
    // when it runs, after addEndStep has assigned it.
    int self = 0;
    self = addEndStep([&] {
        ++runs;
        removeEndStep(self);
    });
    endProgram();
    endProgram();
    EXPECT_EQ(runs, 1);
    setProgramEnder({});
}

} // namespace
} // namespace quenlo::platform
