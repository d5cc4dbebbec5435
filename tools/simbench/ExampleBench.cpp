/*
 * Gives simulated instruments their fixed answers, pairing each command with one reply, so that
 * every user of the example bench sees the same devices.
 */
#include "simbench/ExampleBench.h"

namespace simbench {

void answerAsExampleMeter(SimInstrument &meter) {
    meter.on("*IDN?", Response::answer("SIMBENCH METER"));
    meter.on("READ?", Response::answer("+1.2345E-03", 20));
}

void answerAsExampleShutter(SimInstrument &shutter) {
    shutter.on("*IDN?", Response::answer("SIMBENCH SHUTTER"));
    shutter.on("OPEN", Response::answer("OK"));
    shutter.on("CLOSE", Response::answer("OK"));
}

} // namespace simbench
