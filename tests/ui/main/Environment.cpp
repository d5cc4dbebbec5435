// The windows under test connect the simulated USB library, never a real bus.
#include <QByteArray>
#include <QtGlobal>

namespace {
const bool kSimulatedUsb = [] {
    qputenv("QUENLO_USB_SIM", "1");
    return true;
}();
} // namespace
