// The USB library's simulated backend, controlled from a test through the library the program
// bound.
#pragma once

#include "comm/WZUSBLoader.h"

#include <QByteArray>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quenlo::comm {

// The simulated backend's controls, from the library the program bound.
struct UsbSim {
    template <typename F> static F fn(const char *name) {
        auto f = reinterpret_cast<F>(WZUSBSymbol(name));
        if (f == nullptr)
            throw std::runtime_error(std::string("no ") + name + " in " +
                                     WZUSBDescription().toStdString());
        return f;
    }
    static void reset() { fn<void (*)()>("WZSim_Reset")(); }
    static void add(const char *path) { fn<void (*)(const char *)>("WZSim_AddDevice")(path); }
    static void plug(const char *path) { fn<void (*)(const char *)>("WZSim_Plug")(path); }
    static void unplug(const char *path) { fn<void (*)(const char *)>("WZSim_Unplug")(path); }
    static void hotplug(bool on) { fn<void (*)(int32_t)>("WZSim_SetHotplug")(on ? 1 : 0); }
    // Without hot-plug: how often the library scans the bus.
    static void scanInterval(int ms) { fn<void (*)(int32_t)>("WZSim_SetScanInterval")(ms); }
    // How many times the library has listed the controllers present.
    static int listings() { return fn<int32_t (*)()>("WZSim_Listings")(); }
    // Gone, or present, without announcing it, as while the system sleeps.
    static void remove(const char *path) { fn<void (*)(const char *)>("WZSim_RemoveDevice")(path); }
    // The system goes to sleep (true) or wakes (false).
    static void sleep(bool sleeping) {
        fn<void (*)(int32_t)>("WZSim_PrepareForSleep")(sleeping ? 1 : 0);
    }
    static void input(const char *path, const QByteArray &bytes) {
        fn<void (*)(const char *, const void *, int32_t)>("WZSim_QueueInput")(
            path, bytes.constData(), static_cast<int32_t>(bytes.size()));
    }
    // The device answers its next write not yet answered with these bytes ("" no answer).
    static void reply(const char *path, const QByteArray &bytes) {
        fn<void (*)(const char *, const void *, int32_t)>("WZSim_QueueReply")(
            path, bytes.constData(), static_cast<int32_t>(bytes.size()));
    }
    // What the controller at path reports of itself (serial nullptr: none; vendor negative:
    // it cannot be asked).
    static void identity(const char *path, int32_t vendor, int32_t product, const char *serial) {
        fn<void (*)(const char *, int32_t, int32_t, const char *)>("WZSim_SetIdentity")(
            path, vendor, product, serial);
    }
    static void openFails(const char *path, bool fails) {
        fn<void (*)(const char *, int32_t)>("WZSim_SetOpenFails")(path, fails ? 1 : 0);
    }
    static void clearReceived(const char *path) {
        fn<void (*)(const char *)>("WZSim_ClearReceived")(path);
    }
    static QByteArray received(const char *path) {
        auto get = fn<int32_t (*)(const char *, void *, int32_t)>("WZSim_Received");
        QByteArray bytes(get(path, nullptr, 0), '\0');
        get(path, bytes.data(), static_cast<int32_t>(bytes.size()));
        return bytes;
    }
    static int openCount(const char *path) {
        return fn<int32_t (*)(const char *)>("WZSim_OpenCount")(path);
    }
    static int openCalls(const char *path) {
        return fn<int32_t (*)(const char *)>("WZSim_OpenCalls")(path);
    }
    static int lastTimeout(const char *path) {
        return fn<int32_t (*)(const char *)>("WZSim_LastTimeout")(path);
    }
    // The device takes only `bytes` more of what is written (negative: all).
    static void hold(const char *path, int bytes) {
        fn<void (*)(const char *, int32_t)>("WZSim_HoldWrites")(path, bytes);
    }
    // A silent read waits this long, up to the transfer time-out, as a real controller does.
    static void idleRead(int ms) { fn<void (*)(int32_t)>("WZSim_SetIdleRead")(ms); }
};

} // namespace quenlo::comm
