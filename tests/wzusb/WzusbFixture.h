// Shared set-up of the USB library tests: the simulated backend, a fresh library per test, and a
// callback that records every event with the thread it ran on.
#pragma once

#include "wzusb/wzusb_sim.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenlo::wzusb::test {

struct Event {
    int32_t code;
    int32_t id;
    int32_t param;
    bool operator==(const Event &) const = default;
};

inline void PrintTo(const Event &e, std::ostream *os) {
    *os << "{" << e.code << ", " << e.id << ", " << e.param << "}";
}

inline std::vector<Event> recorded;
inline std::vector<QThread *> callbackThreads;

inline int32_t recordEvent(int32_t code, int32_t id, int32_t param) {
    recorded.push_back({code, id, param});
    callbackThreads.push_back(QThread::currentThread());
    return 0;
}

class WzusbTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QUENLO_USB_SIM", "1");
        WZSim_Reset();
        recorded.clear();
        callbackThreads.clear();
    }
    void TearDown() override { WZSim_Reset(); }

    static void connect() { WZ_DriverConnect(&ownerWindow, recordEvent); }

    // Lets the posted events run, then hands over and forgets what was recorded.
    static std::vector<Event> deliver() {
        QCoreApplication::processEvents();
        return take();
    }
    static std::vector<Event> take() {
        std::vector<Event> events;
        events.swap(recorded);
        return events;
    }
    // Event processing until count events have come, or a generous time has passed.
    static std::vector<Event> waitFor(size_t count, int timeoutMs = 5000) {
        QDeadlineTimer deadline(timeoutMs);
        while (recorded.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        return take();
    }
    // (ID, state word) of every device the enumeration reports.
    static std::vector<std::pair<int32_t, uint32_t>> enumerate() {
        const std::vector<Event> before = take();
        EXPECT_TRUE(before.empty()) << "events left over before the enumeration";
        EXPECT_EQ(WZ_EnumDevices(), 0);
        std::vector<std::pair<int32_t, uint32_t>> devices;
        for (const Event &e : take()) {
            EXPECT_EQ(e.code, WZ_EVENT_ENUM_DEVICE);
            devices.emplace_back(e.id, static_cast<uint32_t>(e.param));
        }
        return devices;
    }
    static std::string received(const char *path) {
        std::string bytes(WZSim_Received(path, nullptr, 0), '\0');
        WZSim_Received(path, bytes.data(), static_cast<int32_t>(bytes.size()));
        return bytes;
    }

    static inline int ownerWindow = 0;
};

} // namespace quenlo::wzusb::test
