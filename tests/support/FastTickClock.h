// Runs the clock every wait measures with faster than real time, so a test of a one-second
// time-out need not wait a real second; the system's clock comes back when it goes.
#pragma once

#include "model/TimeUp.h"

#include <chrono>

namespace quenlo::testing {

class FastTickClock {
public:
    explicit FastTickClock(qint64 factor) {
        const auto origin = std::chrono::steady_clock::now();
        model::setTickClock([origin, factor] {
            return (std::chrono::steady_clock::now() - origin).count() * factor;
        });
    }
    ~FastTickClock() { model::setTickClock({}); }
    FastTickClock(const FastTickClock &) = delete;
    FastTickClock &operator=(const FastTickClock &) = delete;
};

} // namespace quenlo::testing
