// One USB position: the n-th controller in the USB library's enumeration order, and the
// shared member set.
#pragma once

#include "comm/CommObject.h"

namespace quenlo::comm {

class USBClass final : public CommObject {
public:
    USBClass();
    void Class_Initialize() override;

    short Interface() const override { return kUSB; }

    // The position 1-8 in the library's enumeration order.
    short ID() const { return id_; }
    void setID(int value);
    // The library's state of the device at the position (0 closed, 1 open) and its device ID
    // (0 none), both as of the last refresh. Kept in 32 bits: the library's IDs grow with
    // every arrival and its state word carries flags in the top bits during a suspension.
    int State() const { return state_; }
    void setState(int value) { state_ = value; }
    int Descriptor() const { return descriptor_; }
    void setDescriptor(int value) { descriptor_ = value; }
    // Always CR: the controllers end their USB replies so.
    QString Delimiter() const override { return QStringLiteral("\r"); }
    // Seconds, 0 and above.
    short TimeOut() const override { return timeOut_; }
    void setTimeOut(int value) override;

private:
    short id_ = 1;
    int state_ = 0;
    int descriptor_ = 0;
    short timeOut_ = 10;
};

} // namespace quenlo::comm
