// Reads and writes: packets, padding and rounding, the untouched buffer, failures as events.
#include "WzusbFixture.h"

#include <QTest>
#include <gmock/gmock.h>

#include <cstring>
#include <thread>

namespace quenlo::wzusb::test {

namespace {

using Devices = std::vector<std::pair<int32_t, uint32_t>>;
// The ID the first device gets after a fresh start, so it holds only while a test does not connect
// again.
constexpr int32_t kId = 2000;
const char *const kPath = "sim:ctl";

// Each test begins with a single controller, connected and open. Reads also calls SetUp itself, to
// start every case from this state.
class UsbTransferTest : public WzusbTest {
protected:
    void SetUp() override {
        WzusbTest::SetUp();
        WZSim_AddDevice(kPath);
        connect();
        ASSERT_EQ(WZ_Open(kId), 1);
    }
};

// The length is explicit so that a packet of no bytes can be queued.
struct Bytes {
    const char *data;
    int length;
};

// Each case queues input or a failure, reads once, then checks three separate results: the return
// value, the bytes in the buffer and the events.
TEST_F(UsbTransferTest, Reads) {
    struct Case {
        const char *name;
        std::vector<Bytes> input; // packets are cut from each at 8 bytes
        int failWith;             // 0: the transfer itself succeeds
        int32_t length;
        // Bytes still '#' were not written by the read, while NUL bytes are its padding. Expected
        // texts that contain NUL need the explicit size of 16, or the string would end at the
        // first one.
        std::string expected; // the whole 16-byte buffer afterwards, prefilled with '#'
        std::vector<Event> events;
    };
    // Packets hold 8 bytes. For a length of 5 the read takes all 8, copies 5 and leaves the other
    // 11 bytes of the buffer as '#'. For a length of 16, the 10 queued bytes come as packets of 8
    // and 2; the short one ends the read and 6 NULs fill the rest.
    const Case cases[] = {
        {"a short packet is padded with NUL up to the length",
         {{"OK\r", 3}},
         0,
         8,
         std::string("OK\r\0\0\0\0\0########", 16),
         {}},
        {"a length of 5 reads a whole 8-byte packet and copies 5 bytes",
         {{"ABCDEFGH", 8}},
         0,
         5,
         "ABCDE###########",
         {}},
        {"a length of 16 takes full packets until a short one",
         {{"ABCDEFGHIJ", 10}},
         0,
         16,
         std::string("ABCDEFGHIJ\0\0\0\0\0\0", 16),
         {}},
        {"no packet before the time-out leaves the buffer untouched",
         {},
         0,
         8,
         "################",
         {{7, kId, 0}}},
        {"a zero-length packet counts as no packet, without an event",
         {{"", 0}},
         0,
         8,
         "################",
         {}},
        {"an aborted read raises event 9",
         {{"OK\r", 3}},
         WZSIM_ERROR_INTERRUPTED,
         8,
         "################",
         {{9, kId, 0}}},
        {"any other failure raises event 7",
         {{"OK\r", 3}},
         WZSIM_ERROR_PIPE,
         8,
         "################",
         {{7, kId, 0}}},
        {"a vanished device raises event 7",
         {},
         WZSIM_ERROR_NO_DEVICE,
         8,
         "################",
         {{7, kId, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting afresh makes the controller 2000 again and keeps one case's unread packets or
        // failure from reaching the next.
        WZSim_Reset();
        SetUp();
        for (const Bytes &b : c.input)
            WZSim_QueueInput(kPath, b.data, b.length);
        if (c.failWith)
            WZSim_FailNextRead(kPath, c.failWith);
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        // The return value says only that the read was tried. Whether it failed shows in the
        // events, so even a vanished device gives 1 here.
        EXPECT_EQ(WZ_Input(kId, buffer, c.length, 500), 1) << "a carried-out read returns 1";
        // This has to come before deliver(), which processes the queued events and would hide a
        // callback made too early.
        EXPECT_TRUE(take().empty()) << "reports are queued, not called inside the export";
        EXPECT_EQ(std::string(buffer, sizeof buffer), c.expected);
        EXPECT_EQ(deliver(), c.events);
        EXPECT_EQ(enumerate(), (Devices{{kId, 1}})) << "a failed read leaves the device open";
    }
}

// The two calls use different values, so a fixed time-out or one left from the call before would
// show.
TEST_F(UsbTransferTest, TheTransferParameterIsTheTimeOut) {
    char buffer[8];
    WZ_Input(kId, buffer, 8, 500);
    EXPECT_EQ(WZSim_LastTimeout(kPath), 500);
    WZ_Output(kId, "X", 1, 250);
    EXPECT_EQ(WZSim_LastTimeout(kPath), 250);
}

TEST_F(UsbTransferTest, Writes) {
    struct Case {
        const char *name;
        int failWith;
        std::string received;
        std::vector<Event> events;
    };
    // Unlike a write in parts, a plain write treats running out of time as a failure, with event
    // 6.
    const Case cases[] = {
        {"a write sends exactly its bytes", 0, "1234567890AB", {}},
        {"an aborted write raises event 8", WZSIM_ERROR_INTERRUPTED, "", {{8, kId, 0}}},
        {"a timed-out write raises event 6", WZSIM_ERROR_TIMEOUT, "", {{6, kId, 0}}},
        {"any other failure raises event 6", WZSIM_ERROR_IO, "", {{6, kId, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same open controller serves all cases here, so bytes from the case before would
        // otherwise add to this one's.
        WZSim_ClearReceived(kPath);
        if (c.failWith)
            WZSim_FailNextWrite(kPath, c.failWith);
        // The text is longer than the 12 bytes sent, so a write running past its length would show
        // "CDEF" at the end.
        char data[] = "1234567890ABCDEF";
        EXPECT_EQ(WZ_Output(kId, data, 12, 500), 1);
        EXPECT_STREQ(data, "1234567890ABCDEF") << "the caller's data stays as it was";
        EXPECT_EQ(received(kPath), c.received);
        EXPECT_EQ(deliver(), c.events);
        EXPECT_EQ(enumerate(), (Devices{{kId, 1}})) << "a failed write leaves the device open";
    }
}

// A write in parts reports how much the device took; running out of time is no failure and
// raises no event, so the caller goes on with the rest.
TEST_F(UsbTransferTest, WritesInParts) {
    // Differs from 0, which makes the device take nothing at all.
    constexpr int kNoHold = -1;
    struct Case {
        const char *name;
        int room; // bytes the device takes
        int failWith;
        // Zero or more is the number of bytes taken; a negative value is the event number with its
        // sign changed. A caller can thus tell a full device (0, try again) from a failure (-6 or
        // -8).
        int32_t result;
        std::string received;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"a device that takes all: every byte", kNoHold, 0, 12, "1234567890AB", {}},
        {"a device that holds all back: none, once the time is out", 0, 0, 0, "", {}},
        {"a device with room for five: those five", 5, 0, 5, "12345", {}},
        {"an aborted write: minus event 8, and the event",
         kNoHold,
         WZSIM_ERROR_INTERRUPTED,
         -8,
         "",
         {{8, kId, 0}}},
        {"any other failure: minus event 6, and the event",
         kNoHold,
         WZSIM_ERROR_IO,
         -6,
         "",
         {{6, kId, 0}}},
        {"a time-out is the end of the part, not a failure",
         kNoHold,
         WZSIM_ERROR_TIMEOUT,
         0,
         "",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WZSim_ClearReceived(kPath);
        // Set in every case, since a limit stays in force until it is changed.
        WZSim_HoldWrites(kPath, c.room);
        if (c.failWith)
            WZSim_FailNextWrite(kPath, c.failWith);
        const char data[] = "1234567890ABCDEF";
        EXPECT_EQ(WZ_OutputPart(kId, data, 12, 20), c.result);
        EXPECT_EQ(WZSim_LastTimeout(kPath), 20);
        EXPECT_EQ(received(kPath), c.received);
        EXPECT_EQ(deliver(), c.events);
        EXPECT_EQ(enumerate(), (Devices{{kId, 1}})) << "the device stays open";
    }
    WZSim_HoldWrites(kPath, kNoHold);
    // An ID not in the table follows the same rule: event 10 comes back as -10.
    EXPECT_EQ(WZ_OutputPart(9999, "Q:\r", 3, 20), -10);
    EXPECT_EQ(deliver(), (std::vector<Event>{{10, 9999, 0}}));
}

// Going on with the bytes not taken puts every byte on the wire once, in order.
TEST_F(UsbTransferTest, AWriteGoesOnWithTheBytesNotTaken) {
    // The command has 14 bytes. The device takes 3, then 8 of the remaining 11, then the last 3.
    const std::string command = "MOVE:1+P12345\r";
    WZSim_HoldWrites(kPath, 3);
    int32_t sent = WZ_OutputPart(kId, command.data(), static_cast<int32_t>(command.size()), 20);
    EXPECT_EQ(sent, 3);
    WZSim_HoldWrites(kPath, 8);
    // The start moves on by exactly what was taken and the length shrinks by the same amount; if
    // only one changed, bytes would be repeated, lost or read past the end.
    sent +=
        WZ_OutputPart(kId, command.data() + sent, static_cast<int32_t>(command.size()) - sent, 20);
    EXPECT_EQ(sent, 11);
    WZSim_HoldWrites(kPath, -1);
    EXPECT_EQ(
        WZ_OutputPart(kId, command.data() + sent, static_cast<int32_t>(command.size()) - sent, 20),
        static_cast<int32_t>(command.size()) - sent);
    EXPECT_EQ(received(kPath), command);
    EXPECT_TRUE(deliver().empty());
}

// The read blocks this thread, so the unplug has to come from another one. It waits at most 4000
// ms for the read to begin waiting, less than the read's own 5000 ms.
TEST_F(UsbTransferTest, AControllerUnpluggedDuringAReadEndsTheReadAndIsRemovedAfter) {
    WZSim_SetIdleRead(5000);
    std::thread unplug([] {
        // Unplugged once the read waits for a packet.
        QTest::qWaitFor([] { return WZSim_WaitingReads(kPath) > 0; }, 4000);
        WZSim_Unplug(kPath);
    });
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(WZ_Input(kId, buffer, 8, 5000), 1) << "the read was carried out";
    // Once the thread has ended, the removal is already posted, so the deliver() below sees both
    // events.
    unplug.join();
    EXPECT_EQ(std::string(buffer, 8), "########");
    // The removal is handled only when this thread processes events, so until then the handle
    // stays open and the slot stays taken.
    EXPECT_EQ(WZSim_OpenCount(kPath), 1) << "the handle outlives the read";
    // The read's report and the removal are posted from two threads, in either order.
    EXPECT_THAT(deliver(), ::testing::UnorderedElementsAre(Event{7, kId, 0}, Event{5, kId, 0}));
    EXPECT_EQ(WZSim_OpenCount(kPath), 0);
    EXPECT_TRUE(enumerate().empty());
    EXPECT_EQ(WZ_Output(kId, "Q:\r", 3, 500), 0);
    EXPECT_EQ(deliver(), (std::vector<Event>{{10, kId, 0}}));
}

// Each write releases one queued reply. The second has 11 bytes, so it arrives as packets of 8 and
// 3 and needs two reads after a single write.
TEST_F(UsbTransferTest, TheDeviceAnswersAWriteWithPackets) {
    WZSim_QueueReply(kPath, "OK\r", 3);
    WZSim_QueueReply(kPath, "0123456789\r", 11);
    char buffer[8];
    // Exactly as long as the buffer, so any byte the read changed would show.
    const std::string nothing = "_NOTHING";

    std::memcpy(buffer, nothing.data(), 8);
    WZ_Input(kId, buffer, 8, 500);
    EXPECT_EQ(std::string(buffer, 8), nothing) << "nothing before the command";

    WZ_Output(kId, "Q:\r", 3, 500);
    WZ_Input(kId, buffer, 8, 500);
    EXPECT_EQ(std::string(buffer, 8), std::string("OK\r\0\0\0\0\0", 8));

    WZ_Output(kId, "Q:\r", 3, 500);
    WZ_Input(kId, buffer, 8, 500);
    EXPECT_EQ(std::string(buffer, 8), "01234567");
    WZ_Input(kId, buffer, 8, 500);
    EXPECT_EQ(std::string(buffer, 8), std::string("89\r\0\0\0\0\0", 8));
    deliver();
}

// Counts its calls through the context and returns the length of its reply, cut to the capacity so
// that it never writes past the reply buffer.
int32_t echoUpperCase(void *context, const char *, const void *data, int32_t length, void *reply,
                      int32_t capacity) {
    ++*static_cast<int *>(context);
    const int n = std::min(length, capacity);
    for (int i = 0; i < n; ++i)
        static_cast<char *>(reply)[i] =
            static_cast<char>(std::toupper(static_cast<const unsigned char *>(data)[i]));
    return n;
}

// The queued reply answers the first write, so "a" never reaches the responder. Only the second
// write does, which makes one call and the answer "OK".
TEST_F(UsbTransferTest, AResponderAnswersWritesWithoutQueuedReplies) {
    int calls = 0;
    WZSim_SetResponder(kPath, echoUpperCase, &calls);
    WZSim_QueueReply(kPath, "first\r", 6);
    char buffer[8];
    WZ_Output(kId, "a\r", 2, 500);
    WZ_Output(kId, "ok\r", 3, 500);
    WZ_Input(kId, buffer, 8, 500);
    EXPECT_EQ(std::string(buffer, 8), std::string("first\r\0\0", 8));
    WZ_Input(kId, buffer, 8, 500);
    EXPECT_EQ(std::string(buffer, 8), std::string("OK\r\0\0\0\0\0", 8));
    EXPECT_EQ(calls, 1);
}

TEST_F(UsbTransferTest, UnavailableDevicesAndBadLengthsAreRefusedWithEvent10) {
    struct Case {
        const char *name;
        int32_t id;
        int32_t length;
        int32_t eventId;
    };
    // Added after the fixture connected, so it takes a new connection to list it. The IDs go on
    // from 2000, which moves the controller under test to 2001.
    WZSim_AddDevice("sim:closed");
    WZ_DriverDisconnect();
    connect(); // sim:ctl is 2001 (closed), sim:closed 2002
    ASSERT_EQ(WZ_Open(2001), 1);
    // Every case must be refused before any transfer starts. An event carries only 16 bits of the
    // ID: 0x12345 & 0xffff is 0x2345.
    const Case cases[] = {
        {"an ID not in the table reports its low 16 bits", 0x12345, 8, 0x2345},
        {"a device that is not open", 2002, 8, 2002},
        {"a length of 0", 2001, 0, 2001},
        {"a negative length", 2001, -8, 2001},
        {"a length above 64 KiB", 2001, 65537, 2001},
    };
    // 65537 rounded up to whole 8-byte packets is 65544, so even a read wrongly accepted at that
    // length would stay inside the buffer.
    std::vector<char> buffer(65544, '#');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WZ_Input(c.id, buffer.data(), c.length, 500), 0);
        EXPECT_EQ(WZ_Output(c.id, buffer.data(), c.length, 500), 0);
        EXPECT_EQ(deliver(), (std::vector<Event>{{10, c.eventId, 0}, {10, c.eventId, 0}}));
    }
    // Checked after all the cases, since a refused read must not even pad the buffer.
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), '#'), 65544) << "no byte was written";
    EXPECT_EQ(received("sim:ctl"), "");

    EXPECT_EQ(WZ_Output(2001, buffer.data(), 65536, 500), 1) << "64 KiB is accepted";
    EXPECT_EQ(WZSim_Received("sim:ctl", nullptr, 0), 65536);
    // The device is open and the length is valid, so the null buffer alone is the reason for the
    // refusal.
    EXPECT_EQ(WZ_Input(2001, nullptr, 8, 500), 0);
    EXPECT_EQ(deliver(), (std::vector<Event>{{10, 2001, 0}}));
}

} // namespace

} // namespace quenlo::wzusb::test
