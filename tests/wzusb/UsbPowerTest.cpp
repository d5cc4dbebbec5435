// Sleep and wake: controllers that stay keep their IDs, those that leave are removed at resume,
// and those that come back later arrive anew.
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
