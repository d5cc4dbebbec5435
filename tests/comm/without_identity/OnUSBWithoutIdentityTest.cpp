// The USB objects against a USB library without WZ_DeviceIdentity, found beside this test as the
// program finds its own: with nothing to tell controllers apart, no controller plugged in again
// is taken for the one a row was connected to.
#include "comm/OnUSB.h"
#include "comm/StdCommModule.h"
#include "comm/WZUSBLoader.h"
#include "platform/dialogs/Dialogs.h"
#include "wzusb/wzusb_sim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace quenlo::comm {
namespace {

const bool kSimulatedUsb = [] {
    qputenv("QUENLO_USB_SIM", "1");
    return true;
}();

// The simulated backend's controls, from the library the program bound.
template <typename F> F sim(const char *name) {
    auto f = reinterpret_cast<F>(WZUSBSymbol(name));
    if (f == nullptr)
        throw std::runtime_error(std::string("no ") + name + " in " +
                                 WZUSBDescription().toStdString());
    return f;
}
void simDevice(const char *control, const std::string &path) {
    sim<void (*)(const char *)>(control)(path.c_str());
}
QByteArray received(const char *path) {
    auto get = sim<int32_t (*)(const char *, void *, int32_t)>("WZSim_Received");
    QByteArray bytes(get(path, nullptr, 0), '\0');
    get(path, bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

int deliveredEvents = 0;
int32_t countEvent(int32_t event, int32_t id, int32_t param) {
    ++deliveredEvents;
    return OnUSBEvent(event, id, param);
}

bool eventsUntil(const std::function<bool()> &done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 3000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Two controllers with serial numbers opened at positions 1 and 2; some are unplugged and
// plugged in again, or swapped while the system sleeps. A row whose controller came back
// writes to nothing until it is opened again, cannot tell then that it is its own and says so;
// the operator's next open connects the one there. The library still tells them apart itself:
// one that slept in its socket goes on.
TEST(UsbWithoutIdentity, AControllerPluggedInAgainCannotBeToldToBeTheRowsOwn) {
    ASSERT_TRUE(WZUSBLoaded()) << WZUSBDescription().toStdString();
    ASSERT_EQ(WZUSBSymbol("WZ_DeviceIdentity"), nullptr) << "the library has the export";
    const QString cannotTell =
        QStringLiteral("Quenlo cannot tell whether the controller now at this USB position is "
                       "the one this row was connected to. Connect it again.");
    struct Case {
        const char *what;
        // "-x" unplugs sim:x, "+x" plugs it in again; "sleep" and "wake" the system; "swap"
        // exchanges the controllers in sim:a and sim:b while it sleeps.
        std::vector<const char *> steps;
        // Where each position writes once the operator connects it again (the refused ones) or
        // at once (nullptr: it was never refused, and still reaches its own).
        const char *firstThen;
        const char *secondThen;
    };
    const Case cases[] = {
        {"the first plugged in again", {"-a", "+a"}, "sim:a", nullptr},
        {"both plugged in again in the other order", {"-a", "-b", "+b", "+a"}, "sim:b", "sim:a"},
        {"both staying while the system sleeps", {"sleep", "wake"}, nullptr, nullptr},
        {"both swapped while the system sleeps", {"sleep", "swap", "wake"}, "sim:a", "sim:b"},
    };
    platform::ScriptedResponder responder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sim<void (*)()>("WZSim_Reset")();
        sim<void (*)(int32_t)>("WZSim_SetHotplug")(1);
        simDevice("WZSim_AddDevice", "sim:a");
        simDevice("WZSim_AddDevice", "sim:b");
        WZ_DriverConnect(nullptr, countEvent);
        for (int p = 1; p <= 8; ++p)
            USBobj(p)->Class_Initialize();
        InitCommObj();
        const std::shared_ptr<USBClass> rows[] = {USBobj(1), USBobj(2)};
        for (const auto &row : rows)
            ASSERT_TRUE(row->WZIOOpen());
        for (const std::string step : c.steps) {
            if (step == "sleep" || step == "wake") {
                sim<void (*)(int32_t)>("WZSim_PrepareForSleep")(step == "sleep" ? 1 : 0);
                continue;
            }
            if (step == "swap") {
                const auto identity = sim<void (*)(const char *, int32_t, int32_t, const char *)>(
                    "WZSim_SetIdentity");
                identity("sim:a", WZSIM_DEFAULT_VENDOR, WZSIM_DEFAULT_PRODUCT, "sim:b");
                identity("sim:b", WZSIM_DEFAULT_VENDOR, WZSIM_DEFAULT_PRODUCT, "sim:a");
                continue;
            }
            const int before = deliveredEvents;
            simDevice(step[0] == '-' ? "WZSim_Unplug" : "WZSim_Plug", "sim:" + step.substr(1));
            ASSERT_TRUE(eventsUntil([before] { return deliveredEvents > before; }));
        }
        const char *then[] = {c.firstThen, c.secondThen};
        const char *own[] = {"sim:a", "sim:b"};
        for (int p = 1; p <= 2; ++p) {
            SCOPED_TRACE(p);
            const auto &row = rows[p - 1];
            const QString text = QStringLiteral("row %1").arg(p);
            // At once, before any open: its own controller, or none.
            const QString atOnce = QStringLiteral("at once %1").arg(p);
            EXPECT_EQ(row->WZIOWrite(atOnce), then[p - 1] == nullptr);
            for (const char *path : own)
                EXPECT_EQ(received(path).contains(atOnce.toLatin1()),
                          !then[p - 1] && std::string(own[p - 1]) == path)
                    << path;
            if (then[p - 1]) {
                EXPECT_FALSE(row->WZIOOpen());
                EXPECT_EQ(row->IO_OpenFailure(), cannotTell);
                EXPECT_FALSE(row->WZIOWrite(text));
                for (const char *path : own)
                    EXPECT_FALSE(received(path).contains(text.toLatin1())) << path;
            }
            ASSERT_TRUE(row->WZIOOpen());
            ASSERT_TRUE(row->WZIOWrite(text));
            const char *expected = then[p - 1] ? then[p - 1] : own[p - 1];
            for (const char *path : own)
                EXPECT_EQ(received(path).contains(text.toLatin1()), std::string(expected) == path)
                    << path;
        }
        for (const auto &row : rows)
            row->WZIOClose();
        WZ_DriverDisconnect();
    }
    EXPECT_TRUE(responder.messages().empty());
}

} // namespace
} // namespace quenlo::comm
