// The interface objects' members: defaults, the values each setter ignores, the fields of the
// serial settings text, and the engine that follows the object's delimiter and time-out.
#include "ErrorNumber.h"
#include "comm/GPIBClass.h"
#include "comm/RS232CClass.h"
#include "comm/USBClass.h"
#include "comm/WZIOClass.h"

#include <gtest/gtest.h>

#include <functional>

namespace quenlo::comm {
namespace {

using test::errorNumber;

// The objects come straight from their constructors, with no Class_Initialize() call, so these are
// the values a caller gets before setting anything. The time-outs are not on one scale: GPIB's 11
// is a driver code, the one the GPIB read tests use for one second.
TEST(InterfaceObjects, NewObjectsHoldTheirDefaults) {
    RS232CClass rs;
    EXPECT_EQ(rs.Interface(), 1);
    EXPECT_EQ(rs.ComPort(), 1);
    EXPECT_EQ(rs.Settings(), "9600,n,8,1");
    EXPECT_EQ(rs.Baudrate(), 9600);
    EXPECT_EQ(rs.Parity(), "n");
    EXPECT_EQ(rs.DataBit(), 8);
    EXPECT_EQ(rs.StopBit(), 1.0);
    EXPECT_EQ(rs.TimeOut(), 5);
    EXPECT_EQ(rs.Delimiter(), "\r\n");
    EXPECT_EQ(rs.ParityReplace(), "?");
    EXPECT_EQ(rs.InBufferSize(), 1024);
    EXPECT_EQ(rs.OutBufferSize(), 512);
    EXPECT_TRUE(rs.DTREnable());
    EXPECT_TRUE(rs.RTSEnable());
    // No serial control is attached yet; until one is, the engine's verbs on this object return
    // False.
    EXPECT_FALSE(rs.RSCommOBJ());

    GPIBClass gp;
    EXPECT_EQ(gp.Interface(), 2);
    EXPECT_EQ(gp.Address(), 1);
    EXPECT_EQ(gp.index(), 0);
    EXPECT_EQ(gp.Address2(), 0);
    EXPECT_EQ(gp.TimeOut(), 11);
    // Zero means no device is open. WZIOClose() relies on it and makes no library call for this
    // value, since descriptor 0 would be the board itself.
    EXPECT_EQ(gp.Descriptor(), 0);

    USBClass usb;
    EXPECT_EQ(usb.Interface(), 3);
    EXPECT_EQ(usb.ID(), 1);
    EXPECT_EQ(usb.TimeOut(), 10);
    // A lone CR, unlike the CR LF of the serial object, so code that moves between the kinds
    // cannot assume one delimiter.
    EXPECT_EQ(usb.Delimiter(), "\r");

    // The casts give the braced list a single element type; three different pointer types would
    // not deduce one.
    for (CommObject *o : {static_cast<CommObject *>(&rs), static_cast<CommObject *>(&gp),
                          static_cast<CommObject *>(&usb)}) {
        // The interface number, 1, 2 or 3, tells which object a failure belongs to.
        SCOPED_TRACE(o->Interface());
        EXPECT_TRUE(o->IO_WrtAddDelimiter());
        EXPECT_FALSE(o->IO_Open_State());
        EXPECT_EQ(o->IO_Error(), 0);
        EXPECT_TRUE(o->IO_TmMsg());
        EXPECT_TRUE(o->IO_Read_DoEvents());
        EXPECT_FALSE(o->IO_Busy());
        EXPECT_TRUE(o->IO_Cancel_Msg());
    }
}

TEST(InterfaceObjects, SettersIgnoreValuesOutsideTheirRange) {
    struct Case {
        const char *what;
        // Both callables receive all three objects, so one table serves three classes and a row
        // names only the parameter it uses. The reader gets them as const and returns int, which
        // lets members of different widths share one expected column.
        std::function<void(RS232CClass &, GPIBClass &, USBClass &)> set;
        std::function<int(const RS232CClass &, const GPIBClass &, const USBClass &)> read;
        int expected;
    };
    // A refused value must leave the default readable and raise nothing. The ranges belong to the
    // object, not the engine: ComPort takes 9 here, while the engine's setIO_DeviceNo() ignores
    // port 9 on RS-232C.
    const Case cases[] = {
        {"ComPort 0 ignored", [](auto &r, auto &, auto &) { r.setComPort(0); },
         [](auto &r, auto &, auto &) { return int(r.ComPort()); }, 1},
        {"ComPort 9 accepted", [](auto &r, auto &, auto &) { r.setComPort(9); },
         [](auto &r, auto &, auto &) { return int(r.ComPort()); }, 9},
        {"InBufferSize -1 ignored", [](auto &r, auto &, auto &) { r.setInBufferSize(-1); },
         [](auto &r, auto &, auto &) { return int(r.InBufferSize()); }, 1024},
        {"InputLen 0 accepted", [](auto &r, auto &, auto &) { r.setInputLen(0); },
         [](auto &r, auto &, auto &) { return int(r.InputLen()); }, 0},
        {"RThreshold -2 ignored", [](auto &r, auto &, auto &) { r.setRThreshold(-2); },
         [](auto &r, auto &, auto &) { return int(r.RThreshold()); }, 0},
        {"RS TimeOut -1 ignored", [](auto &r, auto &, auto &) { r.setTimeOut(-1); },
         [](auto &r, auto &, auto &) { return int(r.TimeOut()); }, 5},
        {"RS TimeOut 0 accepted", [](auto &r, auto &, auto &) { r.setTimeOut(0); },
         [](auto &r, auto &, auto &) { return int(r.TimeOut()); }, 0},
        {"GPIB Address 31 ignored", [](auto &, auto &g, auto &) { g.setAddress(31); },
         [](auto &, auto &g, auto &) { return int(g.Address()); }, 1},
        {"GPIB Address 0 accepted", [](auto &, auto &g, auto &) { g.setAddress(0); },
         [](auto &, auto &g, auto &) { return int(g.Address()); }, 0},
        {"GPIB index 0 ignored after 5",
         [](auto &, auto &g, auto &) {
             // The default index is already 0, so setting 0 on a new object would read 0 whether
             // it was ignored or stored. Starting from 5 makes the difference visible.
             g.setindex(5);
             g.setindex(0);
         },
         [](auto &, auto &g, auto &) { return int(g.index()); }, 5},
        {"GPIB Address2 31 ignored", [](auto &, auto &g, auto &) { g.setAddress2(31); },
         [](auto &, auto &g, auto &) { return int(g.Address2()); }, 0},
        {"GPIB TimeOut 18 ignored", [](auto &, auto &g, auto &) { g.setTimeOut(18); },
         [](auto &, auto &g, auto &) { return int(g.TimeOut()); }, 11},
        {"GPIB TimeOut 17 accepted", [](auto &, auto &g, auto &) { g.setTimeOut(17); },
         [](auto &, auto &g, auto &) { return int(g.TimeOut()); }, 17},
        // A read ends at END only when EOI holds True (-1); a Boolean must arrive as that.
        {"GPIB EOI set to True holds -1", [](auto &, auto &g, auto &) { g.setEOI(true); },
         [](auto &, auto &g, auto &) { return int(g.EOI()); }, -1},
        {"GPIB EOI set to False holds 0",
         [](auto &, auto &g, auto &) {
             // Starting from -1 shows that False really stores 0, whatever the object held at
             // first.
             g.setEOI(-1);
             g.setEOI(false);
         },
         [](auto &, auto &g, auto &) { return int(g.EOI()); }, 0},
        {"USB TimeOut -1 ignored", [](auto &, auto &, auto &u) { u.setTimeOut(-1); },
         [](auto &, auto &, auto &u) { return int(u.TimeOut()); }, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // New objects for each row, since an ignored value is recognised by the default still
        // being there; a ComPort of 9 left from one row would spoil a later check for 1.
        RS232CClass rs;
        GPIBClass gp;
        USBClass usb;
        c.set(rs, gp, usb);
        EXPECT_EQ(c.read(rs, gp, usb), c.expected);
    }
}

// Two kinds of refusal exist side by side. A value that fits 16 bits but is out of range, such as
// -1, is dropped silently; 40000 is above 32767 and raises error 6 before anything is stored, so
// the default 5 remains.
TEST(InterfaceObjects, SixteenBitMembersRefuseWiderValuesWithOverflow) {
    RS232CClass rs;
    EXPECT_EQ(errorNumber([&] { rs.setTimeOut(40000); }), 6);
    EXPECT_EQ(rs.TimeOut(), 5);
}

TEST(InterfaceObjects, SettingsFieldSettersChangeOneFieldOnly) {
    struct Case {
        const char *what;
        std::function<void(RS232CClass &)> set;
        // The whole text is compared, not just the field that was set, so a setter that disturbs a
        // neighbouring field fails too.
        const char *settings;
    };
    const Case cases[] = {
        {"parity e becomes a capital E", [](auto &r) { r.setParity("e"); }, "9600,E,8,1"},
        {"parity X is ignored", [](auto &r) { r.setParity("X"); }, "9600,n,8,1"},
        {"rate outside the list is ignored", [](auto &r) { r.setBaudrate(100); }, "9600,n,8,1"},
        {"rate 19200 replaces field 1", [](auto &r) { r.setBaudrate(19200); }, "19200,n,8,1"},
        {"rate 256000 is on the list", [](auto &r) { r.setBaudrate(256000); }, "256000,n,8,1"},
        {"stop bits 1.5", [](auto &r) { r.setStopBit(1.5); }, "9600,n,8,1.5"},
        {"stop bits 2", [](auto &r) { r.setStopBit(2); }, "9600,n,8,2"},
        {"stop bits 3 ignored", [](auto &r) { r.setStopBit(3); }, "9600,n,8,1"},
        {"data bits 9 ignored", [](auto &r) { r.setDataBit(9); }, "9600,n,8,1"},
        {"data bits 3 ignored", [](auto &r) { r.setDataBit(3); }, "9600,n,8,1"},
        {"data bits 4 accepted", [](auto &r) { r.setDataBit(4); }, "9600,n,4,1"},
        {"other fields keep their letter case",
         [](auto &r) {
             // The lower-case e survives because setDataBit() replaces field 3 alone; only a
             // parity set through setParity() is turned into a capital.
             r.setSettings("4800,e,7,2");
             r.setDataBit(8);
         },
         "4800,e,8,2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RS232CClass rs;
        c.set(rs);
        EXPECT_EQ(rs.Settings(), c.settings);
    }
}

TEST(InterfaceObjects, ParityReplaceKeepsTheFirstCharacter) {
    RS232CClass rs;
    rs.setParityReplace("#!");
    EXPECT_EQ(rs.ParityReplace(), "#");
}

// Fields count from 1, and the fourth takes everything after the third comma: "1,2,3,4,5" gives
// "4,5" for field 4 and nothing for field 5. A number outside 1 to 4 yields an empty text, not an
// error.
TEST(InterfaceObjects, SettingsTextSplitsIntoFourFields) {
    struct Case {
        const char *settings;
        int n;
        const char *field;
    };
    const Case cases[] = {
        {"9600,n,8,1", 1, "9600"}, {"9600,n,8,1", 2, "n"},  {"9600,n,8,1", 3, "8"},
        {"9600,n,8,1", 4, "1"},    {"1,2,3,4,5", 4, "4,5"}, {"1,2,3,4,5", 5, ""},
        {"1,2,3,4", 0, ""},        {"9600,n", 1, "9600"},   {",,,", 2, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " field " + std::to_string(c.n));
        EXPECT_EQ(RS232CClass::Div_Setting_Str(c.settings, c.n), c.field);
    }
    // Replacing field 2 keeps the surplus fifth part, and a field number that does not exist
    // returns the text as it was.
    EXPECT_EQ(RS232CClass::Connect_Setting_Str("1,2,3,4,5", 2, "x"), "1,x,3,4,5");
    EXPECT_EQ(RS232CClass::Connect_Setting_Str("1,2,3,4", 7, "x"), "1,2,3,4");
}

// Missing commas raise error 5 and a field that is not a number raises 13. A getter needs only the
// commas up to its own field, but a setter needs all three, because it rebuilds the whole text.
TEST(InterfaceObjects, MalformedSettingsRaiseAndLeaveTheObjectAlone) {
    struct Case {
        const char *what;
        const char *settings;
        std::function<void(RS232CClass &)> act;
        int error;
    };
    const Case cases[] = {
        {"rate needs the first comma", "9600", [](auto &r) { r.Baudrate(); }, 5},
        {"parity needs two commas", "9600,n", [](auto &r) { r.Parity(); }, 5},
        {"data bits need three commas", "9600,n,8", [](auto &r) { r.DataBit(); }, 5},
        {"a setter needs three commas", "9600,n,8", [](auto &r) { r.setParity("E"); }, 5},
        {"a rate that is no number", "fast,n,8,1", [](auto &r) { r.Baudrate(); }, 13},
        {"stop bits that are no number", "9600,n,8,x", [](auto &r) { r.StopBit(); }, 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RS232CClass rs;
        // Malformed text is stored without complaint, outside errorNumber(); the error appears
        // only when a field is read or set.
        rs.setSettings(c.settings);
        EXPECT_EQ(errorNumber([&] { c.act(rs); }), c.error);
        // A setter that raises must not leave a half-rebuilt text behind.
        EXPECT_EQ(rs.Settings(), c.settings);
    }
}

// Class_Initialize() also discards what the caller has set, so settings must follow it, as the
// GPIB fixture does when it sets the address afterwards. Each member is first moved off its
// default, since otherwise a call that did nothing would pass.
TEST(InterfaceObjects, ClassInitializeRestoresDefaultsInPlace) {
    GPIBClass gp;
    gp.setAddress(7);
    gp.setDelimiter("\n");
    gp.setTimeOut(13);
    gp.setIO_TmMsg(false);
    gp.Class_Initialize();
    EXPECT_EQ(gp.Address(), 1);
    EXPECT_EQ(gp.Delimiter(), "\r\n");
    EXPECT_EQ(gp.TimeOut(), 11);
    EXPECT_TRUE(gp.IO_TmMsg());
}

} // namespace
} // namespace quenlo::comm
