// The device table: IDs, enumeration, open and close, arrivals and removals, disconnect.
#include "WzusbFixture.h"
#include "wzusb/SimBackend.h"

#include <thread>

namespace quenlo::wzusb::test {

namespace {

using Devices = std::vector<std::pair<int32_t, uint32_t>>;

TEST_F(WzusbTest, ConnectNumbersPresentDevicesFrom2000InSlotOrderAndNeverReuses) {
    WZSim_AddDevice("sim:a");
    WZSim_AddDevice("sim:b");
    WZSim_AddDevice("sim:c");
    EXPECT_EQ(WZ_DriverConnect(&ownerWindow, recordEvent), 1);
    EXPECT_TRUE(deliver().empty()) << "connect itself reports nothing";

    // Event 3 comes inside the call, before any event processing.
    EXPECT_EQ(WZ_EnumDevices(), 0);
    EXPECT_EQ(take(), (std::vector<Event>{{3, 2000, 0}, {3, 2001, 0}, {3, 2002, 0}}));

    // A new connection starts the table again with the counter's next IDs.
    EXPECT_EQ(WZ_DriverDisconnect(), 1);
    connect();
    EXPECT_EQ(enumerate(), (Devices{{2003, 0}, {2004, 0}, {2005, 0}}));
}

TEST_F(WzusbTest, EnumerationWithoutDevicesOrWithoutConnectionCallsNothing) {
    connect();
    EXPECT_TRUE(enumerate().empty());
    WZ_DriverDisconnect();
    WZSim_AddDevice("sim:a");
    connect();
    WZ_DriverDisconnect();
    EXPECT_EQ(WZ_EnumDevices(), 0);
    EXPECT_TRUE(take().empty()) << "no callback after disconnect";
}

TEST_F(WzusbTest, EnumerationGivesStateWordsAndSkipsFreedSlots) {
    for (const char *path : {"sim:a", "sim:b", "sim:c"})
        WZSim_AddDevice(path);
    connect();
    ASSERT_EQ(WZ_Open(2002), 1);
    WZSim_Unplug("sim:b");
    EXPECT_EQ(deliver(), (std::vector<Event>{{5, 2001, 0}}));
    EXPECT_EQ(enumerate(), (Devices{{2000, 0}, {2002, 1}}));
}

// What a device reports of itself stays with the device, not with its ID or slot.
TEST_F(WzusbTest, DeviceIdentityFollowsTheDeviceAcrossAReplug) {
    const auto identity = [](int32_t id, int32_t length = 64) {
        std::string text(static_cast<size_t>(std::max(length, 1)), 'x');
        const int32_t n = WZ_DeviceIdentity(id, text.data(), length);
        return std::make_pair(n, std::string(text.c_str()));
    };
    WZSim_AddDevice("sim:a");
    WZSim_AddDevice("sim:b");
    connect();
    EXPECT_EQ(identity(2000), std::make_pair(22, std::string("0a1b:2c3d serial sim:a")));
    EXPECT_EQ(identity(2001), std::make_pair(22, std::string("0a1b:2c3d serial sim:b")));
    // Cut to the buffer, the whole length still returned.
    EXPECT_EQ(identity(2000, 3), std::make_pair(22, std::string("0a")));
    EXPECT_EQ(WZ_DeviceIdentity(2000, nullptr, 0), 22);

    WZSim_Unplug("sim:a");
    WZSim_Unplug("sim:b");
    WZSim_Plug("sim:b");
    WZSim_Plug("sim:a");
    EXPECT_EQ(deliver(),
              (std::vector<Event>{{5, 2000, 0}, {5, 2001, 0}, {4, 2002, 0}, {4, 2003, 0}}));
    // The freed first slot went to sim:b: only the text tells the two apart.
    EXPECT_EQ(identity(2002).second, "0a1b:2c3d serial sim:b");
    EXPECT_EQ(identity(2003).second, "0a1b:2c3d serial sim:a");
    // An ID no longer in the table, or never given: nothing, and an empty text.
    EXPECT_EQ(identity(2000), std::make_pair(0, std::string()));
    EXPECT_EQ(identity(4711), std::make_pair(0, std::string()));
}

// The serial number is the controller's, wherever it is plugged in; a controller without one
// names only its model, the same for every controller of that model in any socket.
TEST_F(WzusbTest, DeviceIdentityCarriesTheSerialNumberOrOnlyTheModel) {
    const auto identity = [](int32_t id) {
        char text[64] = "x";
        WZ_DeviceIdentity(id, text, sizeof text);
        return std::string(text);
    };
    WZSim_SetIdentity("sim:a", 0x0a1b, 0x2c3d, "S-001");
    WZSim_SetIdentity("sim:b", 0x0a1b, 0x2c3d, nullptr);
    WZSim_SetIdentity("sim:c", 0x0a1b, 0x2c3d, nullptr);
    WZSim_SetIdentity("sim:d", 0x0a1b, 0x2c3e, nullptr);
    WZSim_SetIdentity("sim:e", -1, 0, nullptr);
    for (const char *path : {"sim:a", "sim:b", "sim:c", "sim:d", "sim:e"})
        WZSim_AddDevice(path);
    connect();
    EXPECT_EQ(identity(2000), "0a1b:2c3d serial S-001");
    EXPECT_EQ(identity(2001), "0a1b:2c3d");
    EXPECT_EQ(identity(2002), "0a1b:2c3d");
    EXPECT_EQ(identity(2003), "0a1b:2c3e");
    // A controller that cannot be asked: nothing, as for an unknown ID.
    EXPECT_EQ(WZ_DeviceIdentity(2004, nullptr, 0), 0);
    EXPECT_EQ(identity(2004), "");

    // The first controller moved to another socket keeps its serial number.
    WZSim_Unplug("sim:a");
    WZSim_SetIdentity("sim:f", 0x0a1b, 0x2c3d, "S-001");
    WZSim_Plug("sim:f");
    EXPECT_EQ(deliver(), (std::vector<Event>{{5, 2000, 0}, {4, 2005, 0}}));
    EXPECT_EQ(identity(2005), "0a1b:2c3d serial S-001");
}

TEST_F(WzusbTest, ArrivalsTakeTheFirstFreedSlotWithTheNextId) {
    for (const char *path : {"sim:a", "sim:b", "sim:c"})
        WZSim_AddDevice(path);
    connect();
    WZSim_Unplug("sim:a");
    WZSim_Unplug("sim:b");
    EXPECT_EQ(deliver(), (std::vector<Event>{{5, 2000, 0}, {5, 2001, 0}}));

    WZSim_Plug("sim:d");
    EXPECT_TRUE(take().empty()) << "the table changes only when events are processed";
    EXPECT_EQ(deliver(), (std::vector<Event>{{4, 2003, 0}}));
    WZSim_Plug("sim:a");
    EXPECT_EQ(deliver(), (std::vector<Event>{{4, 2004, 0}}));
    EXPECT_EQ(enumerate(), (Devices{{2003, 0}, {2004, 0}, {2002, 0}}));

    // Beyond the freed slots a new slot is added at the end.
    WZSim_Plug("sim:e");
    EXPECT_EQ(deliver(), (std::vector<Event>{{4, 2005, 0}}));
    EXPECT_EQ(enumerate().back(), (std::pair<int32_t, uint32_t>{2005, 0}));
}

TEST_F(WzusbTest, RepeatedArrivalsAndUnknownRemovalsChangeNothing) {
    WZSim_AddDevice("sim:a");
    connect();
    WZSim_Plug("sim:a"); // already in the table
    WZSim_Plug("sim:b");
    WZSim_Plug("sim:b");
    WZSim_Unplug("sim:x");
    WZSim_Unplug("sim:x");
    EXPECT_EQ(deliver(), (std::vector<Event>{{4, 2001, 0}}));
    EXPECT_EQ(enumerate(), (Devices{{2000, 0}, {2001, 0}}));
}

TEST_F(WzusbTest, ControllerUnpluggedWhileOpenIsClosedAndFreed) {
    WZSim_AddDevice("sim:a");
    connect();
    ASSERT_EQ(WZ_Open(2000), 1);
    ASSERT_EQ(WZSim_OpenCount("sim:a"), 1);
    WZSim_Unplug("sim:a");
    EXPECT_EQ(deliver(), (std::vector<Event>{{5, 2000, 0}}));
    EXPECT_EQ(WZSim_OpenCount("sim:a"), 0);

    char buffer[8] = {};
    EXPECT_EQ(WZ_Input(2000, buffer, 8, 500), 0);
    EXPECT_EQ(WZ_Open(2000), 0);
    EXPECT_EQ(WZ_Close(2000), 0);
    EXPECT_EQ(deliver(), (std::vector<Event>{{10, 2000, 0}}));

    // Plugged in again it is a new device.
    WZSim_Plug("sim:a");
    EXPECT_EQ(deliver(), (std::vector<Event>{{4, 2001, 0}}));
    EXPECT_EQ(WZ_Open(2001), 1);
}

TEST_F(WzusbTest, TableOf127SlotsNeverTakesMore) {
    for (int i = 0; i < 128; ++i)
        WZSim_AddDevice(("sim:" + std::to_string(i)).c_str());
    connect();
    Devices devices = enumerate();
    ASSERT_EQ(devices.size(), 127u);
    EXPECT_EQ(devices.back().first, 2126);

    WZSim_Plug("sim:late");
    EXPECT_TRUE(deliver().empty()) << "an arrival into a full table is ignored";
    EXPECT_EQ(enumerate().size(), 127u);

    WZSim_Unplug("sim:5");
    WZSim_Plug("sim:late");
    EXPECT_EQ(deliver(), (std::vector<Event>{{5, 2005, 0}, {4, 2127, 0}}));
    devices = enumerate();
    ASSERT_EQ(devices.size(), 127u);
    EXPECT_EQ(devices[5].first, 2127);
}

TEST_F(WzusbTest, OpenAndClose) {
    WZSim_AddDevice("sim:a");
    WZSim_AddDevice("sim:b");
    connect();

    EXPECT_EQ(WZ_Open(2000), 1);
    EXPECT_EQ(WZ_Open(2000), 1) << "a second open of an open device succeeds";
    EXPECT_EQ(WZSim_OpenCalls("sim:a"), 1) << "without opening the device again";
    EXPECT_EQ(enumerate(), (Devices{{2000, 1}, {2001, 0}}));

    EXPECT_EQ(WZ_Close(2000), 1);
    EXPECT_EQ(WZSim_OpenCount("sim:a"), 0);
    EXPECT_EQ(WZ_Close(2000), 1) << "closing a closed device only sets its state";
    EXPECT_EQ(WZSim_OpenCount("sim:a"), 0);
    EXPECT_EQ(enumerate(), (Devices{{2000, 0}, {2001, 0}}));

    EXPECT_EQ(WZ_Open(1999), 0);
    EXPECT_EQ(WZ_Close(1999), 0);
    EXPECT_TRUE(deliver().empty()) << "open and close report no events";

    // A device that cannot be opened keeps its state and has no handle.
    WZSim_SetOpenFails("sim:b", 1);
    EXPECT_EQ(WZ_Open(2001), 0);
    EXPECT_EQ(enumerate(), (Devices{{2000, 0}, {2001, 0}}));
    char buffer[8];
    EXPECT_EQ(WZ_Input(2001, buffer, 8, 500), 0);
    EXPECT_EQ(deliver(), (std::vector<Event>{{10, 2001, 0}}));
}

TEST_F(WzusbTest, IdZeroOfAFreedSlotFindsNoDevice) {
    WZSim_AddDevice("sim:a");
    connect();
    WZSim_Unplug("sim:a");
    deliver();
    EXPECT_EQ(WZ_Open(0), 0);
    EXPECT_EQ(WZ_Close(0), 0);
}

TEST_F(WzusbTest, EventsReachTheConnectingThreadOnlyWhenItProcessesEvents) {
    connect();
    std::thread other([] {
        WZSim_Plug("sim:a");
        WZSim_Plug("sim:b");
    });
    other.join();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(waitFor(2), (std::vector<Event>{{4, 2000, 0}, {4, 2001, 0}}));
    for (QThread *thread : callbackThreads)
        EXPECT_EQ(thread, QThread::currentThread());
}

TEST_F(WzusbTest, PlugsAndUnplugsWhileConnectingAreNotLost) {
    struct Case {
        const char *name;
        bool onTheList;      // present when the connect lists the controllers
        void (*meanwhile)(); // right after the listing
        std::vector<Event> events;
        Devices devices;
    };
    const Case cases[] = {
        {"plugged in after the listing: it arrives",
         false,
         [] { WZSim_Plug("sim:b"); },
         {{4, 2001, 0}},
         {{2000, 0}, {2001, 0}}},
        {"listed and announced as well: one slot, no event",
         true,
         [] { WZSim_Plug("sim:b"); },
         {},
         {{2000, 0}, {2001, 0}}},
        {"listed, then unplugged: it is removed",
         true,
         [] { WZSim_Unplug("sim:b"); },
         {{5, 2001, 0}},
         {{2000, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WZSim_Reset();
        WZSim_AddDevice("sim:a");
        if (c.onTheList)
            WZSim_AddDevice("sim:b");
        SimUsbBus::instance().afterNextListing(c.meanwhile);
        connect();
        EXPECT_EQ(deliver(), c.events);
        EXPECT_EQ(enumerate(), c.devices);
    }
}

TEST_F(WzusbTest, IdsAbove65535AreWholeExceptInTransferFailures) {
    for (int i = 0; i < 127; ++i)
        WZSim_AddDevice(("sim:" + std::to_string(i)).c_str());
    // Every connect numbers the present controllers anew: 500 bring the counter to 65500.
    for (int round = 0; round < 501; ++round)
        connect();
    const Devices devices = enumerate();
    ASSERT_EQ(devices.at(37).first, 65537) << "sim:37";
    ASSERT_EQ(WZ_Open(65537), 1);

    char buffer[8];
    WZSim_FailNextRead("sim:37", WZSIM_ERROR_PIPE);
    EXPECT_EQ(WZ_Input(65537, buffer, 8, 500), 1);
    WZSim_FailNextWrite("sim:37", WZSIM_ERROR_INTERRUPTED);
    EXPECT_EQ(WZ_Output(65537, "Q:\r", 3, 500), 1);
    EXPECT_EQ(WZ_Input(65537 + 65536, buffer, 8, 500), 0) << "not in the table";
    EXPECT_EQ(deliver(), (std::vector<Event>{{7, 1, 0}, {8, 1, 0}, {10, 1, 0}}));

    WZSim_Unplug("sim:37");
    WZSim_Plug("sim:new");
    EXPECT_EQ(deliver(), (std::vector<Event>{{5, 65537, 0}, {4, 65627, 0}}));
}

// Without hot-plug reports a periodic scan finds what changed since the last one: controllers
// plugged in, taken out, and taken out and put back, in their own socket or swapped, which the
// bus then gives another address. Those leave and arrive anew, as the reports would have it, so
// that a transfer to the ID one had reaches no controller that took its socket.
TEST_F(WzusbTest, WithoutHotplugAPeriodicScanFindsArrivalsRemovalsAndReplugs) {
    struct Case {
        const char *what;
        std::vector<const char *> steps; // "-x" takes sim:x out, "+x" puts it in, unannounced
        std::vector<Event> events;
        Devices devices;
    };
    const std::vector<Event> bothAnew{{5, 2000, 0}, {5, 2001, 0}, {4, 2002, 0}, {4, 2003, 0}};
    const Case cases[] = {
        {"nothing changes", {}, {}, {{2000, 1}, {2001, 0}}},
        {"one plugged in", {"+c"}, {{4, 2002, 0}}, {{2000, 1}, {2001, 0}, {2002, 0}}},
        {"one taken out", {"-b"}, {{5, 2001, 0}}, {{2000, 1}}},
        {"the open one put back in its socket",
         {"-a", "+a"},
         {{5, 2000, 0}, {4, 2002, 0}},
         {{2002, 0}, {2001, 0}}},
        {"both put back, as when swapped",
         {"-a", "-b", "+b", "+a"},
         bothAnew,
         {{2002, 0}, {2003, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WZSim_Reset();
        WZSim_SetHotplug(0);
        WZSim_SetScanInterval(20);
        WZSim_AddDevice("sim:a");
        WZSim_AddDevice("sim:b");
        connect();
        ASSERT_EQ(WZ_Open(2000), 1);
        for (const std::string step : c.steps) {
            const std::string path = "sim:" + step.substr(1);
            if (step[0] == '-')
                WZSim_Unplug(path.c_str());
            else
                WZSim_Plug(path.c_str());
        }
        // Until the next scan is over: it runs on this thread.
        const int32_t listings = WZSim_Listings();
        QDeadlineTimer deadline(5000);
        while (WZSim_Listings() == listings && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        EXPECT_EQ(take(), c.events);
        EXPECT_EQ(enumerate(), c.devices);

        const bool kept = c.devices.front().first == 2000;
        EXPECT_EQ(WZ_Output(2000, "M:1+P333\r", 9, 500), kept ? 1 : 0);
        EXPECT_EQ(received("sim:a"), kept ? "M:1+P333\r" : "");
        EXPECT_EQ(received("sim:b"), "");
        deliver();
    }
}

TEST_F(WzusbTest, NothingReachesTheCallerAfterDisconnect) {
    WZSim_AddDevice("sim:a");
    WZSim_AddDevice("sim:b");
    connect();
    ASSERT_EQ(WZ_Open(2000), 1);
    char buffer[8];
    WZ_Input(2001, buffer, 8, 500); // event 10 queued, not yet delivered
    WZSim_Plug("sim:c");            // arrival queued
    EXPECT_EQ(WZ_DriverDisconnect(), 1);
    EXPECT_EQ(WZSim_OpenCount("sim:a"), 0) << "open devices are closed";

    WZSim_Unplug("sim:a");
    WZSim_Plug("sim:d");
    EXPECT_TRUE(deliver().empty());
    EXPECT_EQ(WZ_EnumDevices(), 0);
    EXPECT_TRUE(take().empty());

    // The table stays and still works, silently.
    EXPECT_EQ(WZ_Open(2001), 1);
    EXPECT_EQ(WZ_Output(2001, "Q:\r", 3, 500), 1);
    EXPECT_EQ(received("sim:b"), "Q:\r");
    EXPECT_EQ(WZ_Input(2000, buffer, 8, 500), 0);
    EXPECT_TRUE(deliver().empty());
}

TEST_F(WzusbTest, ConnectingAgainReleasesDevicesOpenInTheOldTable) {
    WZSim_AddDevice("sim:a");
    connect();
    ASSERT_EQ(WZ_Open(2000), 1);
    connect();
    EXPECT_EQ(WZSim_OpenCount("sim:a"), 0);
    EXPECT_EQ(enumerate(), (Devices{{2001, 0}}));
    EXPECT_EQ(WZ_Open(2000), 0);
    EXPECT_EQ(WZ_Open(2001), 1);
}

} // namespace

} // namespace quenlo::wzusb::test
