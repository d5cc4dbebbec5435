// USB interface object: defaults and range checks.
#include "comm/USBClass.h"

#include "comm/WZIOClass.h"
#include "model/RuntimeError.h"

namespace quenlo::comm {

using model::CheckedInt16;

USBClass::USBClass() {
    Class_Initialize();
}

void USBClass::Class_Initialize() {
    id_ = 1;
    state_ = 0;
    descriptor_ = 0;
    timeOut_ = 10;
    // The engine holds its own copy of the time-out, so a reset has to hand the values over as
    // well.
    configureEngine(kUSB, id_, Delimiter(), timeOut_);
}

void USBClass::setID(int value) {
    id_ = CheckedInt16(value);
}

void USBClass::setTimeOut(int value) {
    const short v = CheckedInt16(value);
    // A negative time-out changes neither the object nor the engine; 0 is accepted.
    if (v < 0)
        return;
    timeOut_ = v;
    engine().setIO_TimeOut(v);
}

} // namespace quenlo::comm
