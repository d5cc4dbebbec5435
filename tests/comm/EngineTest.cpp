// The engine's own state: defaults, the values its setters ignore, and the verbs' answers
// for a kind or an owner they cannot serve.
#include "comm/GPIBClass.h"
#include "comm/RS232CClass.h"
#include "comm/WZIOClass.h"

#include <gtest/gtest.h>

namespace quenlo::comm {
namespace {

TEST(Engine, NewEngineReadsBackItsDefaults) {
    WZIOClass e;
    EXPECT_EQ(e.IO_Interface(), 1);
    EXPECT_EQ(e.IO_DeviceNo(), 1);
    EXPECT_EQ(e.IO_TimeOut(), 30);
    EXPECT_EQ(e.IO_Delimiter(), "\r\n");
    EXPECT_TRUE(e.IO_WrtAddDelimiter());
    EXPECT_TRUE(e.IO_TmMsg());
    EXPECT_TRUE(e.IO_Read_DoEvents());
    EXPECT_FALSE(e.IO_Open_State());
    EXPECT_EQ(e.IO_Error(), 0);
    EXPECT_FALSE(e.IO_Busy());
    EXPECT_TRUE(e.IO_Cancel_Msg());
    EXPECT_EQ(e.IO_Obj(), nullptr);
}

TEST(Engine, SettersIgnoreValuesOutsideTheirRange) {
    struct Case {
        const char *what;
        int kind;
        int deviceNo;
        short expectedDeviceNo;
    };
    const Case cases[] = {
        {"address 0 on GPIB", 2, 0, 0}, {"address 31 on GPIB", 2, 31, 1},
        {"port 0 on RS-232C", 1, 0, 1}, {"port 9 on RS-232C", 1, 9, 1},
        {"position 9 on USB", 3, 9, 1}, {"position 8 on USB", 3, 8, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WZIOClass e;
        e.setIO_Interface(c.kind);
        e.setIO_DeviceNo(c.deviceNo);
        EXPECT_EQ(e.IO_DeviceNo(), c.expectedDeviceNo);
    }
    WZIOClass e;
    e.setIO_Interface(4);
    e.setIO_Interface(0);
    EXPECT_EQ(e.IO_Interface(), 1);
    e.setIO_TimeOut(-1);
    EXPECT_EQ(e.IO_TimeOut(), 30);
}

TEST(Engine, ObjectPassesItsDelimiterAndTimeOutOn) {
    RS232CClass rs;
    QString reply = "unchanged";
    rs.setDelimiter("\r");
    rs.setTimeOut(3);
    rs.setTimeOut(-1);
    EXPECT_EQ(rs.TimeOut(), 3);
    // Without a control the verbs fail quietly, with no error detail.
    rs.setIO_Error(12);
    EXPECT_FALSE(rs.WZIOOpen());
    EXPECT_EQ(rs.IO_Error(), 0);
    EXPECT_FALSE(rs.WZIOWrite("Q:"));
    EXPECT_FALSE(rs.WZIORead(reply));
    EXPECT_EQ(reply, "unchanged");
    EXPECT_FALSE(rs.IO_Busy());
}

TEST(Engine, VerbsFailWithoutAnOwnerOfTheirKind) {
    WZIOClass e; // no owner at all
    QString reply = "kept";
    EXPECT_FALSE(e.WZIOOpen());
    EXPECT_FALSE(e.WZIOClose());
    EXPECT_FALSE(e.WZIOWrite("X"));
    EXPECT_FALSE(e.WZIORead(reply));
    EXPECT_EQ(reply, "kept");
    EXPECT_EQ(e.IO_Error(), 0);

    // An engine told it serves GPIB while its owner is a serial port cannot read GPIB members.
    RS232CClass rs;
    WZIOClass other;
    other.setIO_Obj(&rs);
    other.setIO_Interface(2);
    EXPECT_FALSE(other.WZIOOpen());
    EXPECT_FALSE(other.WZIORead(reply));
    EXPECT_FALSE(other.IO_Busy());
}

} // namespace
} // namespace quenlo::comm
