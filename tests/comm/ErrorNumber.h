// The number of the run-time error an action raises, 0 when it raises none.
#pragma once

#include "model/RuntimeError.h"

#include <functional>

namespace quenlo::comm::test {

inline int errorNumber(const std::function<void()> &action) {
    try {
        action();
    } catch (const model::RuntimeError &e) {
        return e.Number();
    }
    return 0;
}

} // namespace quenlo::comm::test
