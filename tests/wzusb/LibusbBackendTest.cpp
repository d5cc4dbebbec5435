// The library on the real USB stack, with a match list that names no device on the machine:
// connecting starts and stops hot-plug watching cleanly and finds nothing.
#include "WzusbFixture.h"

namespace quenlo::wzusb::test {

namespace {

TEST_F(WzusbTest, OnTheRealStackWithoutControllersNothingIsFound) {
    qputenv("QUENLO_USB_SIM", "0");
    qputenv("QUENLO_USB_MATCH", "ffff:fffe");
    WZSim_Reset(); // chooses the backend again
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(WZ_DriverConnect(&ownerWindow, recordEvent), 1);
        EXPECT_TRUE(enumerate().empty());
        EXPECT_EQ(WZ_Open(2000), 0);
        char buffer[8] = {};
        EXPECT_EQ(WZ_Input(2000, buffer, 8, 500), 0);
        EXPECT_EQ(deliver(), (std::vector<Event>{{10, 2000, 0}}));
        EXPECT_EQ(WZ_DriverDisconnect(), 1);
    }
    qunsetenv("QUENLO_USB_MATCH");
    qputenv("QUENLO_USB_SIM", "1");
}

} // namespace

} // namespace quenlo::wzusb::test
