// Sleep and wake: controllers that stay keep their IDs, those that leave are removed at resume,
// those replaced or that cannot be shown to be the same arrive anew, and those that come back
// later arrive anew.
#include "WzusbFixture.h"

namespace quenlo::wzusb::test {

namespace {

using Devices = std::vector<std::pair<int32_t, uint32_t>>;
constexpr uint32_t kOpen = WZ_STATE_OPEN;
constexpr uint32_t kBits = WZ_STATE_SUSPENDED;

class UsbPowerTest : public WzusbTest {
protected:
    // sim:a open as 2000, sim:b closed as 2001.
    void SetUp() override {
        WzusbTest::SetUp();
        WZSim_AddDevice("sim:a");
        WZSim_AddDevice("sim:b");
        connect();
        ASSERT_EQ(WZ_Open(2000), 1);
    }
};

TEST_F(UsbPowerTest, ControllersThatStayKeepTheirSlotsIdsAndOpenState) {
    WZSim_PrepareForSleep(1);
    EXPECT_EQ(enumerate(), (Devices{{2000, kBits | kOpen}, {2001, kBits}}));
    EXPECT_EQ(WZSim_OpenCount("sim:a"), 0) << "closed for the sleep";

    WZSim_PrepareForSleep(0);
    EXPECT_TRUE(deliver().empty()) << "no arrival or removal";
    EXPECT_EQ(enumerate(), (Devices{{2000, kOpen}, {2001, 0}}));
    EXPECT_EQ(WZSim_OpenCount("sim:a"), 1) << "open again with a new handle";
    EXPECT_EQ(WZ_Output(2000, "Q:\r", 3, 500), 1);
    EXPECT_EQ(received("sim:a"), "Q:\r");
    EXPECT_TRUE(deliver().empty());
}

TEST_F(UsbPowerTest, ControllersGoneAtResumeAreRemovedAndComeBackAsNew) {
    WZSim_PrepareForSleep(1);
    WZSim_RemoveDevice("sim:a");
    WZSim_AddDevice("sim:c"); // plugged in while the system slept
    WZSim_PrepareForSleep(0);
    EXPECT_EQ(take(), (std::vector<Event>{{4, 2002, 0}, {5, 2000, 0}}));
    EXPECT_EQ(enumerate(), (Devices{{2001, 0}, {2002, 0}}));

    char buffer[8];
    EXPECT_EQ(WZ_Input(2000, buffer, 8, 500), 0);
    EXPECT_EQ(deliver(), (std::vector<Event>{{10, 2000, 0}}));

    WZSim_Plug("sim:a");
    EXPECT_EQ(deliver(), (std::vector<Event>{{4, 2003, 0}}));
    EXPECT_EQ(enumerate(), (Devices{{2003, 0}, {2001, 0}, {2002, 0}}));
}

// What a controller reports of itself: a vendor (negative: it cannot be asked) and a serial
// number (nullptr: none).
struct Identity {
    int32_t vendor;
    const char *serial;
};
constexpr Identity kX{0x0a1b, "X"};
constexpr Identity kY{0x0a1b, "Y"};
constexpr Identity kNoSerial{0x0a1b, nullptr};
constexpr Identity kEmptySerial{0x0a1b, ""};
constexpr Identity kCannotBeAsked{-1, nullptr};

void setIdentity(const char *path, Identity identity) {
    WZSim_SetIdentity(path, identity.vendor, 0x2c3d, identity.serial);
}

// While the system sleeps, the controllers in sim:a (open) and sim:b (closed) stay, swap sockets
// or are replaced. At the wake a controller keeps its ID, and is open again, only when it shows
// the serial number the one that slept in its socket had; any other is removed and arrives anew,
// as when unplugged and plugged in, so that a transfer to the old ID reaches nobody.
TEST_F(UsbPowerTest, AtTheWakeOnlyTheControllerThatSleptInASocketKeepsItsId) {
    struct Case {
        const char *what;
        Identity before[2]; // sim:a and sim:b while the system goes to sleep
        Identity after[2];  // and when it wakes
        bool broadcasts;    // the system's power broadcasts, the controllers reported again
        std::vector<Event> events;
        Devices devices;
    };
    const std::vector<Event> bothAnew{{5, 2000, 0}, {4, 2002, 0}, {5, 2001, 0}, {4, 2003, 0}};
    const Case cases[] = {
        {"both stay", {kX, kY}, {kX, kY}, false, {}, {{2000, kOpen}, {2001, 0}}},
        {"both stay, broadcasts", {kX, kY}, {kX, kY}, true, {}, {{2000, kOpen}, {2001, 0}}},
        {"swapped", {kX, kY}, {kY, kX}, false, bothAnew, {{2002, 0}, {2003, 0}}},
        {"swapped, broadcasts", {kX, kY}, {kY, kX}, true, bothAnew, {{2002, 0}, {2003, 0}}},
        {"without serial numbers, staying",
         {kNoSerial, kNoSerial},
         {kNoSerial, kNoSerial},
         false,
         bothAnew,
         {{2002, 0}, {2003, 0}}},
        // Two such look alike whether they stayed or swapped sockets: an empty serial number is
        // none.
        {"with empty serial numbers",
         {kEmptySerial, kEmptySerial},
         {kEmptySerial, kEmptySerial},
         false,
         bothAnew,
         {{2002, 0}, {2003, 0}}},
        {"with empty serial numbers, broadcasts",
         {kEmptySerial, kEmptySerial},
         {kEmptySerial, kEmptySerial},
         true,
         bothAnew,
         {{2002, 0}, {2003, 0}}},
        {"the open one replaced by one of its model without a serial number",
         {kX, kY},
         {kNoSerial, kY},
         false,
         {{5, 2000, 0}, {4, 2002, 0}},
         {{2002, 0}, {2001, 0}}},
        {"the open one cannot be asked any more",
         {kX, kY},
         {kCannotBeAsked, kY},
         false,
         {{5, 2000, 0}, {4, 2002, 0}},
         {{2002, 0}, {2001, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WzusbTest::SetUp(); // a fresh library, without the fixture's controllers
        const char *paths[] = {"sim:a", "sim:b"};
        for (int i = 0; i < 2; ++i) {
            setIdentity(paths[i], c.before[i]);
            WZSim_AddDevice(paths[i]);
        }
        connect();
        ASSERT_EQ(WZ_Open(2000), 1);

        if (c.broadcasts) {
            WZSim_PowerBroadcast(0);
            WZSim_PowerBroadcast(4);
        } else {
            WZSim_PrepareForSleep(1);
        }
        for (int i = 0; i < 2; ++i)
            setIdentity(paths[i], c.after[i]);
        if (c.broadcasts) {
            for (const char *path : paths)
                WZSim_Plug(path);
            EXPECT_TRUE(deliver().empty()) << "back while the system sleeps: no event yet";
            WZSim_PowerBroadcast(7);
        } else {
            WZSim_PrepareForSleep(0);
        }
        EXPECT_EQ(take(), c.events);
        EXPECT_EQ(enumerate(), c.devices);

        const bool kept = c.devices.front().first == 2000;
        EXPECT_EQ(WZSim_OpenCount("sim:a"), kept ? 1 : 0);
        EXPECT_EQ(WZ_Output(2000, "M:1+P333\r", 9, 500), kept ? 1 : 0);
        EXPECT_EQ(received("sim:a"), kept ? "M:1+P333\r" : "");
        EXPECT_EQ(received("sim:b"), "");
        deliver();
    }
}

TEST_F(UsbPowerTest, TheBroadcastSequenceAsTheStateMachineSeesIt) {
    // Query, suspend, the controller reported again, resume.
    WZSim_PowerBroadcast(0);
    WZSim_PowerBroadcast(4);
    WZSim_Plug("sim:a");
    EXPECT_TRUE(deliver().empty()) << "back after the suspension: no event";
    EXPECT_EQ(enumerate(), (Devices{{2000, kOpen}, {2001, kBits}}));
    WZSim_PowerBroadcast(7);
    EXPECT_EQ(take(), (std::vector<Event>{{5, 2001, 0}})) << "not reported again: removed";
    EXPECT_EQ(enumerate(), (Devices{{2000, kOpen}}));
    EXPECT_EQ(WZSim_OpenCount("sim:a"), 1);
}

TEST_F(UsbPowerTest, AQueryWithoutSuspendLeavesTheBitsSetAndTheHandlesClosed) {
    WZSim_PowerBroadcast(0);
    EXPECT_EQ(enumerate(), (Devices{{2000, kBits | kOpen}, {2001, kBits}}));
    EXPECT_EQ(WZSim_OpenCount("sim:a"), 0);
    char buffer[8];
    EXPECT_EQ(WZ_Input(2000, buffer, 8, 500), 0);
    EXPECT_EQ(deliver(), (std::vector<Event>{{10, 2000, 0}}));

    // The next resume removes every slot still marked.
    WZSim_PowerBroadcast(7);
    EXPECT_EQ(take(), (std::vector<Event>{{5, 2000, 0}, {5, 2001, 0}}));
}

TEST_F(UsbPowerTest, AFailedReopenAtResumeLeavesTheSlotOpenWithoutHandle) {
    WZSim_PrepareForSleep(1);
    WZSim_SetOpenFails("sim:a", 1);
    WZSim_PrepareForSleep(0);
    EXPECT_EQ(enumerate(), (Devices{{2000, kOpen}, {2001, 0}}));
    char buffer[8];
    EXPECT_EQ(WZ_Input(2000, buffer, 8, 500), 0);
    EXPECT_EQ(deliver(), (std::vector<Event>{{10, 2000, 0}}));

    WZSim_SetOpenFails("sim:a", 0);
    EXPECT_EQ(WZ_Open(2000), 1) << "a later open tries again";
    EXPECT_EQ(WZSim_OpenCount("sim:a"), 1);
}

} // namespace

} // namespace quenlo::wzusb::test
