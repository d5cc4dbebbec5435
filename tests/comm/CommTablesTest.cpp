// The tables of interface objects: lookup by kind and number, the numbering and flags that
// InitCommObj restores, and the serial controls the RS-232C objects are bound to.
#include "ErrorNumber.h"
#include "comm/StdCommModule.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/CommControl.h"

#include <gtest/gtest.h>

#include <functional>

namespace quenlo::comm {
namespace {

using platform::CommControl;

using test::errorNumber;

// Exercises the process-wide tables of serial, GPIB and USB objects through their accessors. The
// tables outlive a single test, so the fixture resets serial ports and USB positions 1 to 8 and
// GPIB addresses 0 to 30 before and after each one. Tests change objects or flags, call
// InitCommObj or InitRS232CControls, and check what was reset, kept or copied to the controls. The
// accessors raise error 9 for a number outside their table.
class CommTables : public ::testing::Test {
protected:
    void SetUp() override { restore(); }
    void TearDown() override { restore(); }

    // Class_Initialize is needed besides InitCommObj, which renumbers the objects and clears the
    // flags but keeps their settings. Without it, a settings string changed by one test would
    // reach the next.
    static void restore() {
        for (int i = 1; i <= 8; ++i) {
            RSobj(i)->Class_Initialize();
            USBobj(i)->Class_Initialize();
        }
        for (int a = 0; a <= 30; ++a)
            GPobj(a)->Class_Initialize();
        InitCommObj();
    }

    // Gives each port a control of its own. The array counts from 0, so the control for port 3 is
    // controls[2].
    static CommControlArray newControls() {
        CommControlArray controls;
        for (auto &c : controls)
            c = std::make_shared<CommControl>();
        return controls;
    }
};

// Keeps two outcomes apart: a known kind with a number outside its table raises error 9, as kind 2
// with 31 does, while an unknown kind such as 4 gives a null pointer and no error.
TEST_F(CommTables, LookupByKindAndNumber) {
    struct Case {
        const char *what;
        int kind;
        int number;
        std::shared_ptr<CommObject> expected;
        int error;
    };
    const Case cases[] = {
        {"GPIB address 0", 2, 0, GPobj(0), 0}, {"GPIB address 30", 2, 30, GPobj(30), 0},
        {"serial port 8", 1, 8, RSobj(8), 0},  {"USB position 1", 3, 1, USBobj(1), 0},
        {"serial port 0", 1, 0, nullptr, 9},   {"GPIB address 31", 2, 31, nullptr, 9},
        {"USB position 9", 3, 9, nullptr, 9},  {"unknown kind", 4, 1, nullptr, 0},
        {"kind 0", 0, 1, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Declared anew for each case, so it is still null when the lookup raises an error before
        // the assignment.
        std::shared_ptr<CommObject> found;
        EXPECT_EQ(errorNumber([&] { found = GetCommObj(c.kind, c.number); }), c.error);
        EXPECT_EQ(found, c.expected);
    }
}

TEST_F(CommTables, ElementsAreCreatedOnceAndNumberedByTheirPlace) {
    for (int i = 1; i <= 8; ++i) {
        // Compares pointers, not contents: two calls must reach the same object, or settings made
        // through one would be missing from the other.
        EXPECT_EQ(RSobj(i), RSobj(i));
        EXPECT_EQ(RSobj(i)->ComPort(), i);
        EXPECT_EQ(USBobj(i)->ID(), i);
    }
    for (int a = 0; a <= 30; ++a)
        EXPECT_EQ(GPobj(a)->Address(), a);
    EXPECT_NE(GetCommObj(1, 2), GetCommObj(1, 3));
}

// Object 2 goes from port 5 back to 2 and GPIB object 4 from address 9 back to 4, while settings,
// time-out and EOI survive. The pointer stays the same, so references held elsewhere remain good.
TEST_F(CommTables, SecondInitKeepsObjectsAndSettingsButRenumbersAndClearsFlags) {
    const auto rs = RSobj(2);
    rs->setComPort(5);
    rs->setSettings("19200,E,7,2");
    rs->setTimeOut(9);
    GPobj(4)->setAddress(9);
    GPobj(4)->setEOI(-1);
    RSTermBusy(2) = true;
    GPTermBusy(0) = true;
    USBTermBusy(8) = true;
    // 0 and 46 are the two ends of this table; index 47 raises error 9.
    TerminalTable(0) = 1234;
    TerminalTable(46) = 99;

    InitCommObj();
    EXPECT_EQ(RSobj(2), rs);
    EXPECT_EQ(rs->ComPort(), 2);
    EXPECT_EQ(rs->Settings(), "19200,E,7,2");
    EXPECT_EQ(rs->TimeOut(), 9);
    EXPECT_EQ(GPobj(4)->Address(), 4);
    EXPECT_EQ(GPobj(4)->EOI(), -1);
    EXPECT_FALSE(IsAnyPortBusy());
    EXPECT_EQ(TerminalTable(0), 0);
    EXPECT_EQ(TerminalTable(46), 0);
}

TEST_F(CommTables, AnyBusyPortOfAnyKindCounts) {
    // The lambdas return references, so the loop can set and clear the flag itself. They cover the
    // first and last element of each kind.
    const std::function<bool &()> flags[] = {
        []() -> bool & { return RSTermBusy(1); },  []() -> bool & { return RSTermBusy(8); },
        []() -> bool & { return GPTermBusy(0); },  []() -> bool & { return GPTermBusy(30); },
        []() -> bool & { return USBTermBusy(1); }, []() -> bool & { return USBTermBusy(8); },
    };
    for (const auto &flag : flags) {
        // Checked before each flag is set, so a busy state left over from the previous round would
        // show here.
        EXPECT_FALSE(IsAnyPortBusy());
        flag() = true;
        EXPECT_TRUE(IsAnyPortBusy());
        flag() = false;
    }
    EXPECT_EQ(errorNumber([] { RSTermBusy(0); }), 9);
    EXPECT_EQ(errorNumber([] { GPTermBusy(31); }), 9);
    EXPECT_EQ(errorNumber([] { USBTermBusy(9); }), 9);
    EXPECT_EQ(errorNumber([] { TerminalTable(47); }), 9);
}

TEST_F(CommTables, ControlsReceiveTheSettingsOfClosedPortsOnly) {
    const auto three = RSobj(3);
    three->setComPort(6); // the control follows the object's port number, not its place
    three->setSettings("19200,e,7,2");
    three->setHandshaking(2);
    three->setDTREnable(false);
    three->setInputLen(5);
    three->setNullDiscard(true);
    three->setParityReplace("#");
    const auto five = RSobj(5);
    five->setSettings("300,n,8,1");
    five->setIO_Open_State(true); // an open port keeps what its control has

    const CommControlArray controls = newControls();
    InitRS232CControls(controls);
    // Binding covers the open port 5 too; being open only keeps its settings from being copied.
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(RSobj(i)->RSCommOBJ(), controls[static_cast<size_t>(i - 1)]);
    const auto &c3 = controls[2];
    EXPECT_EQ(c3->CommPort(), 6);
    EXPECT_EQ(c3->Settings(), "19200,e,7,2");
    EXPECT_EQ(c3->Handshaking(), 2);
    EXPECT_FALSE(c3->DTREnable());
    EXPECT_EQ(c3->InputLen(), 5);
    EXPECT_TRUE(c3->NullDiscard());
    EXPECT_EQ(c3->ParityReplace(), "#");
    // The object of port 5 says 300,n,8,1, but its control keeps the 9600,n,8,1 it was created
    // with.
    EXPECT_EQ(controls[4]->Settings(), "9600,n,8,1");
    EXPECT_EQ(controls[0]->CommPort(), 1);
}

// One string has a word for the speed and the other lacks its last two parts. Both objects and the
// control of port 2 end up with 9600,n,8,1, and a single message names both ports.
TEST_F(CommTables, DamagedSettingsFallBackToTheDefaultWithOneWarning) {
    // Created before the call because the warning comes up inside it; messages() gives it back
    // afterwards.
    platform::ScriptedResponder responder;
    RSobj(2)->setSettings("fast,n,8,1");
    RSobj(7)->setSettings("9600,n");
    const CommControlArray controls = newControls();
    EXPECT_NO_THROW(InitRS232CControls(controls));
    EXPECT_EQ(RSobj(2)->Settings(), "9600,n,8,1");
    EXPECT_EQ(RSobj(7)->Settings(), "9600,n,8,1");
    EXPECT_EQ(controls[1]->Settings(), "9600,n,8,1");
    const auto shown = responder.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("COM2"));
    EXPECT_TRUE(shown[0].text.contains("fast,n,8,1"));
    EXPECT_TRUE(shown[0].text.contains("COM7"));
    EXPECT_EQ(shown[0].icon, platform::MsgIcon::Exclamation);
}

} // namespace
// FindCommObj returns null where GetCommObj raises error 9, for example for kind 2 with 31 or kind
// 1 with 0, so its callers have to check the pointer.
TEST_F(CommTables, FindGivesNoObjectForANumberBeyondTheTable) {
    EXPECT_EQ(FindCommObj(2, 0), GPobj(0));
    EXPECT_EQ(FindCommObj(2, 30), GPobj(30));
    EXPECT_EQ(FindCommObj(1, 8), RSobj(8));
    EXPECT_EQ(FindCommObj(3, 1), USBobj(1));
    // The first element is spelled std::pair to fix the list's type; the bare braces after it
    // could not be deduced alone.
    for (const auto &[kind, number] : {std::pair{2, 31}, {2, -1}, {1, 0}, {1, 9}, {3, 9}, {0, 1}})
        EXPECT_FALSE(FindCommObj(kind, number)) << kind << " " << number;
}

} // namespace quenlo::comm
