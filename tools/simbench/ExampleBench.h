// What the example bench's instrument and shutter (examples/bench.wzs) answer, the same
// wherever the bench is served: the simbench program, the screenshots and the tests. The
// example's connection tests ask each device something these answer, so that "OK" on the
// example means that the device answered.
#pragma once

#include "simbench/SimInstrument.h"

namespace simbench {

// "*IDN?" names it ("SIMBENCH METER"), "READ?" gives a reading.
void answerAsExampleMeter(SimInstrument &meter);
// "*IDN?" names it ("SIMBENCH SHUTTER"), "OPEN" and "CLOSE" answer "OK".
void answerAsExampleShutter(SimInstrument &shutter);

} // namespace simbench
