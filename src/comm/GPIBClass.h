// One GPIB primary address: the arguments with which the engine opens the device, the
// device descriptor it obtains, and the shared member set.
#pragma once

#include "comm/CommObject.h"

namespace quenlo::comm {

class GPIBClass final : public CommObject {
public:
    GPIBClass();
    void Class_Initialize() override;

    short Interface() const override { return kGPIB; }

    // Primary address 0-30.
    short Address() const { return address_; }
    void setAddress(int value);
    // Board index; the setter takes 1-30 only.
    short index() const { return index_; }
    void setindex(int value);
    // Secondary address 1-30, 0 for none.
    short Address2() const { return address2_; }
    void setAddress2(int value);
    // End-of-transfer mode: True (-1) also lets a read end at the device's END.
    short EOI() const { return eoi_; }
    void setEOI(int value);
    // A Boolean is stored as the flag's own True (-1) or False (0): a 1 would count as not set.
    void setEOI(bool value) { setEOI(value ? -1 : 0); }
    // End-of-string mode and byte, handed to the driver as they are.
    short EOS() const { return eos_; }
    void setEOS(int value);
    QString Delimiter() const override { return delimiter_; }
    void setDelimiter(const QString &value);
    // The driver's time-out code 0-17 (0 none, 11 one second, 17 1000 s).
    short TimeOut() const override { return timeOut_; }
    void setTimeOut(int value) override;
    // The device descriptor the last open obtained; 0 while the object holds none.
    short Descriptor() const { return descriptor_; }
    void setDescriptor(int value);

private:
    short address_ = 1;
    short index_ = 0;
    short address2_ = 0;
    short eoi_ = 0;
    short eos_ = 0;
    QString delimiter_ = QStringLiteral("\r\n");
    short timeOut_ = 11;
    short descriptor_ = 0;
};

} // namespace quenlo::comm
