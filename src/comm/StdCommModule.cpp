// Interface-object tables, lookup, serial-control binding and port-busy flags.
#include "comm/StdCommModule.h"

#include "comm/RS232CSettings.h"
#include "model/DevListClass.h"
#include "model/RuntimeError.h"

namespace quenlo::comm {

using model::CheckSubscript;

namespace {

// Lo and Hi are both valid numbers: bounds 0 and 30 give 31 slots, and in a 1-8 table number 8
// lies in slot 7.
template <typename T, int Lo, int Hi> class Table {
public:
    std::shared_ptr<T> at(int i) {
        // The check has to precede the subtraction: number 0 in a 1-8 table would otherwise give
        // -1, a huge index once cast to size_t.
        CheckSubscript(i, Lo, Hi);
        auto &slot = slots_[static_cast<size_t>(i - Lo)];
        if (!slot)
            slot = std::make_shared<T>();
        return slot;
    }

private:
    std::array<std::shared_ptr<T>, Hi - Lo + 1> slots_;
};

struct Module {
    Table<RS232CClass, 1, 8> rs;
    Table<GPIBClass, 0, 30> gp;
    Table<USBClass, 1, 8> usb;
    CommControlArray controls;
    std::array<bool, 8> rsBusy{};
    std::array<bool, 31> gpBusy{};
    std::array<bool, 8> usbBusy{};
    std::array<int32_t, kTerminalTableSize> terminals{};
};

// Built on the first call, so code that runs during static initialization can use the tables too.
Module &module() {
    static Module m;
    return m;
}

} // namespace

std::shared_ptr<RS232CClass> RSobj(int port) {
    return module().rs.at(port);
}
std::shared_ptr<GPIBClass> GPobj(int address) {
    return module().gp.at(address);
}
std::shared_ptr<USBClass> USBobj(int position) {
    return module().usb.at(position);
}

// Going through the lookups creates each object still absent, so all 47 (8 + 31 + 8) exist after
// the first run.
void InitCommObj() {
    Module &m = module();
    for (int i = 1; i <= 8; ++i) {
        RSobj(i)->setComPort(i);
        m.rsBusy[i - 1] = false;
    }
    for (int a = 0; a <= 30; ++a) {
        GPobj(a)->setAddress(a);
        m.gpBusy[a] = false;
    }
    for (int p = 1; p <= 8; ++p) {
        USBobj(p)->setID(p);
        m.usbBusy[p - 1] = false;
    }
    m.terminals.fill(0);
}

void SetCommControlArray(const CommControlArray &controls) {
    module().controls = controls;
}

std::shared_ptr<platform::CommControl> CommControlTable(int i) {
    CheckSubscript(i, 1, 8);
    return module().controls[static_cast<size_t>(i - 1)];
}

void InitRS232CControls(const CommControlArray &controls) {
    // Stored first, because both the binding loop and SetMSComm fetch the controls through
    // CommControlTable.
    SetCommControlArray(controls);
    for (int i = 1; i <= 8; ++i)
        RSobj(i)->setRSCommOBJ(CommControlTable(i));
    RS232CSettings::SetMSComm();
}

std::shared_ptr<CommObject> GetCommObj(int kind, int number) {
    switch (kind) {
    case kRS232C:
        return RSobj(number);
    case kGPIB:
        return GPobj(number);
    case kUSB:
        return USBobj(number);
    default:
        return nullptr;
    }
}

// The range is tested ahead of the lookup that would raise the error. An unknown kind is tested as
// 1-8 and then gets no object from GetCommObj. Number 0 finds an object for GPIB only.
std::shared_ptr<CommObject> FindCommObj(int kind, int number) {
    const bool inTable = kind == kGPIB ? number >= 0 && number <= 30 : number >= 1 && number <= 8;
    return inTable ? GetCommObj(kind, number) : nullptr;
}

void SetDevStatesFromPorts() {
    model::DevListClass &list = model::DeviceList();
    for (int i = 1; i <= model::DevListClass::kCount; ++i) {
        // A device not in use keeps the state it had.
        if (!list.Enable(i))
            continue;
        const std::shared_ptr<CommObject> io = FindCommObj(list.Dev_IF(i), list.Dev_No(i));
        list.setDev_State(i, io && io->IO_Open_State() ? 1 : 0);
    }
}

// The caller gets the flag itself, not a copy: RSTermBusy(3) = true sets rsBusy[2], which
// IsAnyPortBusy then sees.
bool &RSTermBusy(int port) {
    CheckSubscript(port, 1, 8);
    return module().rsBusy[static_cast<size_t>(port - 1)];
}

bool &GPTermBusy(int address) {
    CheckSubscript(address, 0, 30);
    // Addresses start at 0, so the address is the index without an offset.
    return module().gpBusy[static_cast<size_t>(address)];
}

bool &USBTermBusy(int position) {
    CheckSubscript(position, 1, 8);
    return module().usbBusy[static_cast<size_t>(position - 1)];
}

bool IsAnyPortBusy() {
    const Module &m = module();
    for (bool b : m.rsBusy)
        if (b)
            return true;
    for (bool b : m.gpBusy)
        if (b)
            return true;
    for (bool b : m.usbBusy)
        if (b)
            return true;
    return false;
}

// Writable in place like the busy flags. The last valid entry is 46, and InitCommObj sets them all
// back to 0.
int32_t &TerminalTable(int i) {
    CheckSubscript(i, 0, kTerminalTableSize - 1);
    return module().terminals[static_cast<size_t>(i)];
}

} // namespace quenlo::comm
