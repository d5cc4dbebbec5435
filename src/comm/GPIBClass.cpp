// GPIB interface object: defaults and range checks.
#include "comm/GPIBClass.h"

#include "comm/WZIOClass.h"
#include "model/RuntimeError.h"

namespace quenlo::comm {

using model::CheckedInt16;

// Keeps the settings of one GPIB device and passes a changed delimiter or time-out on to the
// engine at once. The range-checked setters ignore a value outside their limits and keep the
// previous one.
GPIBClass::GPIBClass() {
    Class_Initialize();
}

void GPIBClass::Class_Initialize() {
    address_ = 1;
    index_ = 0;
    address2_ = 0;
    eoi_ = 0;
    eos_ = 0;
    delimiter_ = QStringLiteral("\r\n");
    timeOut_ = 11;
    descriptor_ = 0;
    // Runs last because it hands over the members just reset; the first call also creates the
    // engine that the setters below rely on.
    configureEngine(kGPIB, address_, delimiter_, timeOut_);
}

void GPIBClass::setAddress(int value) {
    const short v = CheckedInt16(value);
    if (v >= 0 && v <= 30)
        address_ = v;
}

void GPIBClass::setindex(int value) {
    const short v = CheckedInt16(value);
    // The default 0 cannot be set again here; only Class_Initialize restores it.
    if (v >= 1 && v <= 30)
        index_ = v;
}

void GPIBClass::setAddress2(int value) {
    const short v = CheckedInt16(value);
    if (v >= 1 && v <= 30)
        address2_ = v;
}

void GPIBClass::setEOI(int value) {
    eoi_ = CheckedInt16(value);
}
void GPIBClass::setEOS(int value) {
    eos_ = CheckedInt16(value);
}

void GPIBClass::setDelimiter(const QString &value) {
    delimiter_ = value;
    engine().setIO_Delimiter(value);
}

void GPIBClass::setTimeOut(int value) {
    const short v = CheckedInt16(value);
    // Leaving before both assignments keeps the member and the engine in step: 18 after the
    // default changes neither from 11.
    if (v < 0 || v > 17)
        return;
    timeOut_ = v;
    engine().setIO_TimeOut(v);
}

void GPIBClass::setDescriptor(int value) {
    descriptor_ = CheckedInt16(value);
}

} // namespace quenlo::comm
