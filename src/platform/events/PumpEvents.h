// The one helper every wait loop calls in place of spinning: it keeps the user interface
// (STOP, pause, abort) live and sleeps while nothing happens.
#pragma once

namespace quenlo::platform {

// Processes pending events; when none are pending, sleeps until the next event arrives
// (port data, a click, a timer) or at most maxSleepMs milliseconds pass.
void pumpEvents(int maxSleepMs = 5);

} // namespace quenlo::platform
