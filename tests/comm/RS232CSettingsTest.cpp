// Serial settings between the RS-232C objects and the eight serial controls.
#include "comm/RS232CSettings.h"

#include "comm/StdCommModule.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimInstrument.h"

#include <gtest/gtest.h>

namespace quenlo::comm {
namespace {

// The objects from RSobj are shared by the whole program, while the controls are new for each
// test. Ports count from 1 and the array from 0, so port 5 is controls_[4].
class SerialSettings : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto &c : controls_)
            c = std::make_shared<platform::CommControl>();
        for (int i = 1; i <= 8; ++i)
            RSobj(i)->Class_Initialize();
        InitCommObj();
        InitRS232CControls(controls_);
    }
    // Runs after a failed ASSERT too, and after tests that never opened port 5; closing a port
    // that is not open simply returns true.
    void TearDown() override {
        RSobj(5)->WZIOClose();
        simbench::PtyDevice::detachComPort(5);
    }

    CommControlArray controls_;
    // Collects the messages shown during a test, so that their number and text can be checked.
    platform::ScriptedResponder responder_;
};

TEST_F(SerialSettings, SetMSCommPushesEveryClosedPortAndSkipsOpenOnes) {
    simbench::SimInstrument device;
    device.attachAsComPort(5);
    // Port 5 has to be open before SetMSComm runs, since that is what makes it the skipped one.
    ASSERT_TRUE(RSobj(5)->WZIOOpen());
    for (int i = 1; i <= 8; ++i) {
        RSobj(i)->setSettings(QStringLiteral("19200,E,7,2"));
        RSobj(i)->setHandshaking(2);
        RSobj(i)->setInputLen(4);
        RSobj(i)->setParityReplace(QStringLiteral("#"));
    }
    RS232CSettings::SetMSComm();
    for (int i = 1; i <= 8; ++i) {
        // Object 5 was given the new values like the others, so the old ones still in its control
        // show that nothing was pushed to it.
        const bool open = i == 5;
        EXPECT_EQ(controls_[i - 1]->Settings(),
                  open ? QStringLiteral("9600,n,8,1") : QStringLiteral("19200,E,7,2"))
            << i;
        EXPECT_EQ(controls_[i - 1]->Handshaking(), open ? 0 : 2) << i;
        EXPECT_EQ(controls_[i - 1]->InputLen(), open ? 0 : 4) << i;
        EXPECT_EQ(controls_[i - 1]->ParityReplace(),
                  open ? QStringLiteral("?") : QStringLiteral("#"))
            << i;
    }
    EXPECT_TRUE(responder_.messages().empty());
}

TEST_F(SerialSettings, SetMSCommRepairsADamagedSettingsTextWithOneWarning) {
    RSobj(2)->setSettings(QStringLiteral("fast"));
    // Only two of the four comma-separated fields, so a text that starts correctly counts as
    // damaged as well.
    RSobj(7)->setSettings(QStringLiteral("9600,n"));
    RS232CSettings::SetMSComm();
    EXPECT_EQ(RSobj(2)->Settings(), RS232CClass::kDefaultSettings);
    EXPECT_EQ(controls_[1]->Settings(), RS232CClass::kDefaultSettings);
    EXPECT_EQ(RSobj(7)->Settings(), RS232CClass::kDefaultSettings);
    // Two damaged ports share one message that names both. ASSERT stops the test here, because
    // messages()[0] below needs an entry.
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_TRUE(responder_.messages()[0].text.contains(QStringLiteral("COM2")));
    EXPECT_TRUE(responder_.messages()[0].text.contains(QStringLiteral("COM7")));
}

TEST_F(SerialSettings, GetMSCommReadsEveryControlOpenOrNot) {
    simbench::SimInstrument device;
    device.attachAsComPort(5);
    ASSERT_TRUE(RSobj(5)->WZIOOpen());
    // Set on the controls directly, bypassing the objects, so the values can reach the objects
    // only through GetMSComm. Open port 5 is included, unlike in SetMSComm.
    for (int i = 0; i < 8; ++i) {
        controls_[i]->setRThreshold(3);
        controls_[i]->setNullDiscard(true);
        controls_[i]->setOutBufferSize(2048);
    }
    RS232CSettings::GetMSComm();
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(RSobj(i)->ComPort(), i) << i;
        EXPECT_EQ(RSobj(i)->RThreshold(), 3) << i;
        EXPECT_TRUE(RSobj(i)->NullDiscard()) << i;
        EXPECT_EQ(RSobj(i)->OutBufferSize(), 2048) << i;
    }
}

} // namespace
} // namespace quenlo::comm
