// USB objects against the USB library's simulated backend: refresh by position, open and
// close, the bytes written, replies gathered from 8-byte packets, and the library's events.
#include "LateReply.h"
#include "LiveRead.h"
#include "UsbSim.h"
#include "comm/OnUSB.h"
#include "comm/StdCommModule.h"
#include "comm/WZUSBLoader.h"
#include "model/TextTable.h"
#include "model/TimeUp.h"
#include "platform/dialogs/Dialogs.h"
#include "support/FastTickClock.h"
#include "wzusb/wzusb_sim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace quenlo::comm {
namespace {

using platform::ScriptedResponder;

using Sim = UsbSim;

class UsbIO : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WZUSBLoaded()) << WZUSBDescription().toStdString();
        Sim::reset();
        Sim::hotplug(true);
    }

    // Connects the library with the given controllers present and resets the USB objects.
    void connect(std::initializer_list<const char *> present) {
        for (const char *path : present)
            Sim::add(path);
        WZ_DriverConnect(nullptr, OnUSBEvent);
        for (int p = 1; p <= 8; ++p)
            USBobj(p)->Class_Initialize();
        InitCommObj();
    }

    void TearDown() override {
        for (int p = 1; p <= 8; ++p)
            USBobj(p)->WZIOClose();
        WZ_DriverDisconnect();
    }

    // Lets the library's queued events arrive.
    static bool eventsUntil(const std::function<bool()> &done, int timeoutMs = 3000) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    ScriptedResponder responder_;
};

TEST_F(UsbIO, RefreshWithoutDevicesLeavesEveryPositionEmpty) {
    connect({});
    USBobj(3)->setDescriptor(77);
    USBobj(3)->setState(1);
    const int32_t before = LastUSBEvent();
    EXPECT_EQ(RefreshUSBState(1), 0);
    for (int p = 1; p <= 8; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(USBobj(p)->Descriptor(), 0);
        EXPECT_EQ(USBobj(p)->State(), 0);
    }
    EXPECT_EQ(USBobj(1)->IO_Error(), before);
    EXPECT_EQ(USBObjCount(), 0);
}

TEST_F(UsbIO, OpenRefreshesPositionsAndLeavesNoError) {
    connect({"sim:1", "sim:2"});
    const auto second = USBobj(2);
    ASSERT_TRUE(second->WZIOOpen());
    EXPECT_TRUE(second->IO_Open_State());
    EXPECT_EQ(second->IO_Error(), 0);
    EXPECT_EQ(Sim::openCount("sim:2"), 1);

    EXPECT_EQ(RefreshUSBState(2), 1);
    EXPECT_EQ(USBobj(1)->Descriptor(), 2000);
    EXPECT_EQ(USBobj(2)->Descriptor(), 2001);
    EXPECT_EQ(USBobj(1)->State(), 0);
    EXPECT_EQ(USBobj(2)->IO_Error(), WZ_EVENT_ENUM_DEVICE);
    EXPECT_EQ(USBObjCount(), 2);

    ASSERT_TRUE(second->WZIOClose());
    EXPECT_FALSE(second->IO_Open_State());
    EXPECT_EQ(second->IO_Error(), 0);
    EXPECT_EQ(Sim::openCount("sim:2"), 0);
}

TEST_F(UsbIO, OpenOfADeviceAlreadyOpenAsksTheLibraryNothing) {
    connect({"sim:1"});
    ASSERT_EQ(WZ_Open(2000), 1);
    const int calls = Sim::openCalls("sim:1");
    EXPECT_TRUE(USBobj(1)->WZIOOpen());
    EXPECT_EQ(Sim::openCalls("sim:1"), calls);
    EXPECT_FALSE(USBobj(1)->IO_Open_State());
}

TEST_F(UsbIO, OpenFailures) {
    connect({"sim:1"});
    // No device at position 2.
    EXPECT_FALSE(USBobj(2)->WZIOOpen());
    EXPECT_FALSE(USBobj(2)->IO_Open_State());
    // The detail is the last event received: the refresh's listing of the one device.
    EXPECT_EQ(USBobj(2)->IO_Error(), WZ_EVENT_ENUM_DEVICE);
    // A device that refuses to open.
    Sim::openFails("sim:1", true);
    EXPECT_FALSE(USBobj(1)->WZIOOpen());
    EXPECT_FALSE(USBobj(1)->IO_Open_State());
    // Closing a position whose device is not open: True, state untouched.
    USBobj(1)->setIO_Open_State(true);
    EXPECT_TRUE(USBobj(1)->WZIOClose());
    EXPECT_TRUE(USBobj(1)->IO_Open_State());
    USBobj(1)->setIO_Open_State(false);
}

TEST_F(UsbIO, WriteSendsTheEncodedBytesWithCR) {
    connect({"sim:1"});
    const auto obj = USBobj(1);
    ASSERT_TRUE(obj->WZIOOpen());
    ASSERT_TRUE(obj->WZIOWrite("Q:"));
    EXPECT_EQ(Sim::received("sim:1"), QByteArray("Q:\r"));
    // Two double-byte characters: the count covers every byte, so the CR still goes out.
    ASSERT_TRUE(obj->WZIOWrite(QString::fromUtf8("温度")));
    EXPECT_EQ(Sim::received("sim:1"), QByteArray("Q:\r\x89\xB7\x93x\r"));
    // A character the code page lacks goes out as "?", as on the serial line.
    ASSERT_TRUE(obj->WZIOWrite(QString::fromUtf8("A\u00e9")));
    EXPECT_EQ(Sim::received("sim:1"), QByteArray("Q:\r\x89\xB7\x93x\rA?\r"));
}

TEST_F(UsbIO, ReplyIsGatheredFromEightBytePackets) {
    struct Case {
        const char *what;
        QList<QByteArray> packets;
        int readLen;
        QString data;
    };
    const Case cases[] = {
        {"one packet with NUL fill", {"OK\r"}, 0, "OK\r"},
        {"a full first packet joins directly", {"ABCDEFGH", "IJ\r"}, 0, "ABCDEFGHIJ\r"},
        {"a short first packet leaves its fill spaces", {"AB", "CD\r"}, 0, "AB      CD\r"},
        {"a packet spelling _NOTHING counts as none", {"_NOTHING", "OK\r"}, 0, "OK\r"},
        {"unprintable bytes are dropped",
         {QByteArray("\x01"
                     "A\tB\r",
                     5)},
         0,
         "AB\r"},
        {"length counts the fill spaces", {"AB"}, 8, "AB      "},
    };
    connect({"sim:1"});
    const auto obj = USBobj(1);
    ASSERT_TRUE(obj->WZIOOpen());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QByteArray &p : c.packets)
            Sim::input("sim:1", p);
        QString data;
        EXPECT_TRUE(obj->WZIORead(data, c.readLen));
        EXPECT_EQ(data, c.data);
        EXPECT_TRUE(responder_.messages().empty());
    }
}

TEST_F(UsbIO, StopRequestEndsOnlyATurnWithoutAPacket) {
    struct Case {
        const char *what;
        QByteArray packet; // empty: none arrives
        bool result;
        QString data;
    };
    const Case cases[] = {
        {"no packet: True, Data as it was", "", true, "before"},
        {"a whole reply in that turn: the reply, and False", "OK\r", false, "OK\r"},
    };
    connect({"sim:1"});
    const auto obj = USBobj(1);
    ASSERT_TRUE(obj->WZIOOpen());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.packet.isEmpty())
            Sim::input("sim:1", c.packet);
        Exchange exchange(*obj);
        exchange.stop();
        QString data = "before";
        EXPECT_EQ(obj->WZIORead(data), c.result);
        EXPECT_EQ(data, c.data);
        EXPECT_TRUE(responder_.messages().empty());
    }
}

TEST_F(UsbIO, SilentDeviceTimesOutWithTheMessage) {
    connect({"sim:1"});
    const auto obj = USBobj(1);
    ASSERT_TRUE(obj->WZIOOpen());
    obj->setTimeOut(1);
    QString data = "before";
    const testing::FastTickClock fast(20);
    const qint64 started = model::CurrentTick();
    EXPECT_FALSE(obj->WZIORead(data));
    EXPECT_GE(model::CurrentTick() - started, 1000000000);
    EXPECT_EQ(data, "");
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text, "Communication timeout");
}

// Packets of a reply that came after its read gave up wait in the device: before the next
// command they are taken and dropped, so that command's read gets its own reply.
TEST_F(UsbIO, LateReplyIsNotTheNextCommandsAnswer) {
    connect({"sim:1"});
    const auto obj = USBobj(1);
    ASSERT_TRUE(obj->WZIOOpen());
    obj->setTimeOut(1);
    obj->setIO_TmMsg(false);
    // The one-second time-out passes in 50 ms.
    const testing::FastTickClock fast(20);
    for (const LateReplyCase &c : kLateReplyCases) {
        SCOPED_TRACE(c.what);
        Sim::reply("sim:1", c.first == FirstRead::Answered ? "a\r" : "");
        Sim::reply("sim:1", "b\r");
        firstExchange(*obj, c.first, "a\r");
        if (c.first != FirstRead::Answered)
            Sim::input("sim:1", "late-rep\r"); // the late reply has come, in two packets
        ASSERT_TRUE(obj->WZIOWrite("B?"));
        QString second;
        EXPECT_TRUE(obj->WZIORead(second));
        EXPECT_EQ(second, "b\r");
        EXPECT_TRUE(responder_.messages().empty());
    }
}

// The refresh before leaves its listing as the last event received; the refused transfer
// still reports its own "not available".
TEST_F(UsbIO, TransferOnADeviceNotOpenIsAnErrorOfItsOwn) {
    connect({"sim:1"});
    RefreshUSBState(1);
    ASSERT_EQ(LastUSBEvent(), WZ_EVENT_ENUM_DEVICE);
    QString data = "unchanged";
    EXPECT_FALSE(USBobj(1)->WZIORead(data));
    EXPECT_EQ(data, "unchanged");
    EXPECT_EQ(USBobj(1)->IO_Error(), WZ_EVENT_NOT_AVAILABLE);

    USBobj(1)->setIO_Error(0);
    EXPECT_FALSE(USBobj(1)->WZIOWrite(QStringLiteral("Q:")));
    EXPECT_EQ(USBobj(1)->IO_Error(), WZ_EVENT_NOT_AVAILABLE);
    EXPECT_TRUE(responder_.messages().empty());
}

TEST_F(UsbIO, CloseReleasesTheDeviceItOpenedNotTheOneNowAtItsPosition) {
    connect({"sim:1", "sim:2"});
    const auto first = USBobj(1);
    ASSERT_TRUE(first->WZIOOpen()); // sim:1, ID 2000
    Sim::unplug("sim:1");
    ASSERT_TRUE(eventsUntil([] { return LastUSBEvent() == WZ_EVENT_REMOVAL; }));
    // sim:2 now comes first in the enumeration, and another user opens it.
    ASSERT_EQ(WZ_Open(2001), 1);
    EXPECT_TRUE(first->WZIOClose());
    EXPECT_EQ(Sim::openCount("sim:2"), 1);
}

TEST_F(UsbIO, ArrivalAndRemovalAreOnlyRememberedUntilTheNextRefresh) {
    connect({"sim:1"});
    RefreshUSBState(1);
    Sim::plug("sim:2");
    ASSERT_TRUE(eventsUntil([] { return LastUSBEvent() == WZ_EVENT_ARRIVAL; }));
    EXPECT_EQ(USBobj(2)->Descriptor(), 0);
    EXPECT_EQ(RefreshUSBState(2), 0);
    EXPECT_EQ(USBobj(2)->Descriptor(), 2001);

    Sim::unplug("sim:1");
    ASSERT_TRUE(eventsUntil([] { return LastUSBEvent() == WZ_EVENT_REMOVAL; }));
    EXPECT_EQ(USBobj(1)->Descriptor(), 2000);
    RefreshUSBState(1);
    EXPECT_EQ(USBobj(1)->Descriptor(), 0);
    EXPECT_EQ(USBobj(2)->Descriptor(), 2001);
}

TEST_F(UsbIO, AControllerKeepsItsPositionWhileItStaysPlugged) {
    connect({"sim:1", "sim:2"});
    const auto first = USBobj(1);
    const auto second = USBobj(2);
    ASSERT_TRUE(second->WZIOOpen());
    ASSERT_EQ(second->Descriptor(), 2001);

    Sim::unplug("sim:1");
    ASSERT_TRUE(eventsUntil([] { return LastUSBEvent() == WZ_EVENT_REMOVAL; }));
    // Another position opened (or refreshed) meanwhile moves nobody.
    EXPECT_FALSE(first->WZIOOpen());
    EXPECT_EQ(first->Descriptor(), 0);
    EXPECT_EQ(second->Descriptor(), 2001);
    EXPECT_EQ(USBObjCount(), 1);
    ASSERT_TRUE(second->WZIOWrite("Q:"));
    EXPECT_EQ(Sim::received("sim:2"), QByteArray("Q:\r"));

    // A controller plugged in takes the free position, not the second one's.
    Sim::plug("sim:3");
    ASSERT_TRUE(eventsUntil([] { return LastUSBEvent() == WZ_EVENT_ARRIVAL; }));
    ASSERT_TRUE(first->WZIOOpen());
    EXPECT_EQ(first->Descriptor(), 2002);
    EXPECT_EQ(second->Descriptor(), 2001);
    ASSERT_TRUE(first->WZIOWrite("A"));
    ASSERT_TRUE(second->WZIOWrite("B"));
    EXPECT_EQ(Sim::received("sim:3"), QByteArray("A\r"));
    EXPECT_EQ(Sim::received("sim:2"), QByteArray("Q:\rB\r"));

    // Once the second one is gone, a write to its position reaches no other controller.
    Sim::unplug("sim:2");
    ASSERT_TRUE(eventsUntil([] { return LastUSBEvent() == WZ_EVENT_REMOVAL; }));
    RefreshUSBState(1);
    EXPECT_EQ(first->Descriptor(), 2002);
    EXPECT_EQ(second->Descriptor(), 0);
    EXPECT_FALSE(second->WZIOWrite("C"));
    EXPECT_EQ(Sim::received("sim:3"), QByteArray("A\r"));
}

// Events the library has delivered since connecting, counted on the way to the program.
int deliveredEvents = 0;
int32_t countEvent(int32_t event, int32_t id, int32_t param) {
    ++deliveredEvents;
    return OnUSBEvent(event, id, param);
}

// Why a position did not open, in both languages.
struct Refusal {
    const char *english;
    const char *japanese;
};
const Refusal kAnotherController{
    "Another controller is now at this USB position. Connect it again.",
    "このUSB位置には別のコントローラが接続されています。再度接続を行って下さい。"};
const Refusal kCannotTell{"Quenlo cannot tell whether the controller now at this USB position is "
                          "the one this row was connected to. Connect it again.",
                          "このUSB位置のコントローラが、この行で接続していたものと同じか判別でき"
                          "ません。再度接続を行って下さい。"};

// Controllers as they report themselves: 'A' and 'B' of one model with those serial numbers,
// 'n' and 'o' of that model without one, 'e' and 'f' of that model with an empty one, 'm' of
// another model without one, and '?' one that cannot be asked; any other character keeps the
// socket's own (its path as serial number).
void makeController(const std::string &socket, char controller) {
    constexpr int32_t vendor = 0x0a1b;
    const char serial[] = {controller, '\0'};
    switch (controller) {
    case 'A':
    case 'B':
        Sim::identity(socket.c_str(), vendor, 0x2c3d, serial);
        break;
    case 'n':
    case 'o':
        Sim::identity(socket.c_str(), vendor, 0x2c3d, nullptr);
        break;
    case 'e':
    case 'f':
        Sim::identity(socket.c_str(), vendor, 0x2c3d, "");
        break;
    case 'm':
        Sim::identity(socket.c_str(), vendor, 0x2c3e, nullptr);
        break;
    case '?':
        Sim::identity(socket.c_str(), -1, 0, nullptr);
        break;
    default:
        break;
    }
}

// Where a row's text went: to the controller in `expected` alone, or (nullptr) to none.
void reachesOnly(const QString &text, const char *expected) {
    for (const char *path : {"sim:a", "sim:b", "sim:c"}) {
        SCOPED_TRACE(path);
        const bool got = Sim::received(path).contains(text.toLatin1());
        EXPECT_EQ(got, expected && std::string(expected) == path);
    }
}

QString refusalText(const Refusal *why, bool japanese) {
    return QString::fromUtf8(!why ? "" : japanese ? why->japanese : why->english);
}

// Where a row writes, and why it is not connected where it writes nowhere.
struct Row {
    const char *reaches; // where the row writes after the steps; nullptr: not connected
    const Refusal *why;  // the tooltip's reason then
    const char *then;    // where it writes once the operator connects it again
};
const Row toA{"sim:a", nullptr, nullptr};
const Row toB{"sim:b", nullptr, nullptr};
const Row toC{"sim:c", nullptr, nullptr};

// Connects the library with the controllers in sockets sim:a and sim:b (see makeController)
// and opens positions 1 and 2 on them. Without hot-plug the library scans the bus every 20 ms.
void connectRowsTo(const char *controllers, bool hotplug = true) {
    Sim::reset();
    Sim::hotplug(hotplug);
    Sim::scanInterval(20);
    makeController("sim:a", controllers[0]);
    makeController("sim:b", controllers[1]);
    Sim::add("sim:a");
    Sim::add("sim:b");
    WZ_DriverConnect(nullptr, countEvent);
    for (int p = 1; p <= 8; ++p)
        USBobj(p)->Class_Initialize();
    InitCommObj();
    ASSERT_TRUE(USBobj(1)->WZIOOpen());
    ASSERT_TRUE(USBobj(2)->WZIOOpen());
}

// Two controllers opened at positions 1 and 2 are unplugged and plugged in again, moved,
// swapped or replaced; both positions are opened again. A position reaches the controller it
// was opened on, or none and says truly why: another controller is there, or the program
// cannot tell. The operator's next open then connects the one now there.
TEST_F(UsbIO, ReplugOrdersReachEachRowsOwnControllerOrNone) {
    struct Case {
        const char *what;
        const char *start; // the controllers in sockets sim:a and sim:b (see makeController)
        // "-x" unplugs sim:x, "+x" plugs it in again, "+x=C" plugs controller C into it;
        // "1" and "2" open that position again.
        std::vector<const char *> steps;
        Row first;
        Row second;
        bool japanese = false; // the program's language
    };
    const Case cases[] = {
        // Controllers with serial numbers.
        {"same order", "AB", {"-a", "-b", "+a", "+b", "1", "2"}, toA, toB},
        {"other order", "AB", {"-a", "-b", "+b", "+a", "1", "2"}, toA, toB},
        {"other order, each opened as it comes back",
         "AB",
         {"-a", "-b", "+b", "2", "+a", "1"},
         toA,
         toB},
        {"the first replaced by another controller",
         "AB",
         {"-a", "-b", "+c", "+b", "1", "2"},
         {nullptr, &kAnotherController, "sim:c"},
         toB,
         true},
        {"another controller plugged in before the first comes back",
         "AB",
         {"-a", "-b", "+c", "+b", "1", "2", "+a"},
         {nullptr, &kAnotherController, "sim:c"},
         toB},
        {"the two swapped between sockets", "AB", {"-a", "-b", "+a=B", "+b=A", "1", "2"}, toB, toA},
        {"the first moved to another socket", "AB", {"-a", "+c=A", "1", "2"}, toC, toB},
        // Controllers without serial numbers: only the model tells anything.
        {"two of one model without serial numbers swapped between sockets",
         "no",
         {"-a", "-b", "+a=o", "+b=n", "1", "2"},
         {nullptr, &kCannotTell, "sim:a"},
         {nullptr, &kCannotTell, "sim:b"},
         true},
        {"one without a serial number plugged in again in its socket",
         "nB",
         {"-a", "+a", "1", "2"},
         {nullptr, &kCannotTell, "sim:a"},
         toB},
        {"one without a serial number moved to another socket",
         "nB",
         {"-a", "+c=n", "1", "2"},
         {nullptr, &kCannotTell, "sim:c"},
         toB},
        {"one without a serial number replaced by another model",
         "nB",
         {"-a", "+c=m", "1", "2"},
         {nullptr, &kAnotherController, "sim:c"},
         toB},
        {"one with a serial number replaced by one of its model without",
         "AB",
         {"-a", "+c=n", "1", "2"},
         {nullptr, &kCannotTell, "sim:c"},
         toB},
        {"one that cannot be asked plugged in again",
         "?B",
         {"-a", "+a", "1", "2"},
         {nullptr, &kCannotTell, "sim:a"},
         toB},
        // Opened as they come back: one without a serial number first, then the one with.
        {"one without a serial number back before one with",
         "An",
         {"-a", "-b", "+b", "2", "+a", "1"},
         toA,
         {nullptr, &kCannotTell, "sim:b"}},
    };
    // However the cases end, the next test finds the program in English.
    const struct English {
        ~English() { model::setJapaneseMode(false); }
    } english;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        model::setJapaneseMode(c.japanese);
        ASSERT_NO_FATAL_FAILURE(connectRowsTo(c.start));
        const auto first = USBobj(1);
        const auto second = USBobj(2);

        std::map<int, bool> opened;
        for (const std::string step : c.steps) {
            if (step == "1" || step == "2") {
                const int position = step[0] - '0';
                opened[position] = USBobj(position)->WZIOOpen();
                continue;
            }
            const std::string path = "sim:" + step.substr(1, 1);
            if (step.size() > 3 && step[2] == '=')
                makeController(path, step[3]);
            const int before = deliveredEvents;
            if (step[0] == '-')
                Sim::unplug(path.c_str());
            else
                Sim::plug(path.c_str());
            ASSERT_TRUE(eventsUntil([before] { return deliveredEvents > before; }));
        }
        const std::pair<std::shared_ptr<USBClass>, Row> rows[] = {{first, c.first},
                                                                  {second, c.second}};
        for (int p = 1; p <= 2; ++p) {
            SCOPED_TRACE(p);
            const auto &[row, expected] = rows[p - 1];
            EXPECT_EQ(opened[p], expected.reaches != nullptr);
            EXPECT_EQ(row->IO_Open_State(), expected.reaches != nullptr);
            EXPECT_EQ(row->IO_OpenFailure(), refusalText(expected.why, c.japanese));
            const QString text = QStringLiteral("row %1").arg(p);
            EXPECT_EQ(row->WZIOWrite(text), expected.reaches != nullptr);
            reachesOnly(text, expected.reaches);
        }
        // The operator connects a refused position again: it now reaches the controller that
        // is there.
        for (int p = 1; p <= 2; ++p) {
            const auto &[row, expected] = rows[p - 1];
            if (expected.reaches)
                continue;
            SCOPED_TRACE(p);
            ASSERT_TRUE(row->WZIOOpen());
            EXPECT_TRUE(row->IO_OpenFailure().isEmpty());
            const QString text = QStringLiteral("again %1").arg(p);
            ASSERT_TRUE(row->WZIOWrite(text));
            reachesOnly(text, expected.then);
        }
        first->WZIOClose();
        second->WZIOClose();
        WZ_DriverDisconnect();
    }
}

// Two rows connected to the controllers in sim:a and sim:b, each moved once; the system sleeps,
// and meanwhile the controllers stay, swap sockets or are replaced; or, where the library has no
// hot-plug reports, the controllers are taken out and put back between two of its scans. After
// the wake or the scan each row, going on at once or closed and opened again, moves the
// controller it was connected to or none; a row that cannot be shown to have its own says why
// (when it is opened), and the operator's next connect opens the one now there.
TEST_F(UsbIO, AfterASleepOrAnUnreportedReplugNoRowMovesAnotherRowsController) {
    struct Case {
        const char *what;
        const char *before; // the controllers in sockets sim:a and sim:b (see makeController)
        const char *after;  // and when the system wakes
        bool reopened;      // each row is closed and opened again after the wake
        Row first;          // where the row's move after the wake goes, and so on
        Row second;
        bool betweenScans = false; // no sleep: taken out and put back between two scans
    };
    const Row cannotTellThenA{nullptr, &kCannotTell, "sim:a"};
    const Row cannotTellThenB{nullptr, &kCannotTell, "sim:b"};
    const Case cases[] = {
        {"with serial numbers, staying", "AB", "AB", false, toA, toB},
        {"with serial numbers, staying, opened again", "AB", "AB", true, toA, toB},
        {"with serial numbers, swapped",
         "AB",
         "BA",
         false,
         {nullptr, nullptr, "sim:b"},
         {nullptr, nullptr, "sim:a"}},
        {"with serial numbers, swapped, opened again", "AB", "BA", true, toB, toA},
        {"without serial numbers, staying", "no", "no", false, cannotTellThenA, cannotTellThenB},
        {"without serial numbers, swapped", "no", "on", false, cannotTellThenA, cannotTellThenB},
        {"without serial numbers, swapped, opened again", "no", "on", true, cannotTellThenA,
         cannotTellThenB},
        {"one with a serial number and one without, swapped, opened again", "An", "nA", true, toB,
         cannotTellThenA},
        {"one replaced by another model",
         "AB",
         "mB",
         false,
         {nullptr, &kAnotherController, "sim:a"},
         toB},
        // An empty serial number is none: two such controllers look alike.
        {"with empty serial numbers, staying", "ef", "ef", false, cannotTellThenA, cannotTellThenB},
        {"with empty serial numbers, swapped, opened again", "ef", "fe", true, cannotTellThenA,
         cannotTellThenB},
        {"with serial numbers, swapped between two scans",
         "AB",
         "BA",
         false,
         {nullptr, nullptr, "sim:b"},
         {nullptr, nullptr, "sim:a"},
         true},
        {"with serial numbers, swapped between two scans, opened again", "AB", "BA", true, toB, toA,
         true},
        {"without serial numbers, swapped between two scans", "no", "on", false, cannotTellThenA,
         cannotTellThenB, true},
        {"with empty serial numbers, swapped between two scans, opened again", "ef", "fe", true,
         cannotTellThenA, cannotTellThenB, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(connectRowsTo(c.before, !c.betweenScans));
        const std::shared_ptr<USBClass> rows[] = {USBobj(1), USBobj(2)};
        ASSERT_TRUE(rows[0]->WZIOWrite("M:1+P10"));
        ASSERT_TRUE(rows[1]->WZIOWrite("M:1+P20"));

        if (!c.betweenScans)
            Sim::sleep(true);
        for (const char *path : {"sim:a", "sim:b"})
            Sim::remove(path);
        makeController("sim:a", c.after[0]);
        makeController("sim:b", c.after[1]);
        for (const char *path : {"sim:a", "sim:b"}) {
            Sim::add(path);
            Sim::clearReceived(path);
        }
        if (c.betweenScans) {
            const int listings = Sim::listings();
            ASSERT_TRUE(eventsUntil([listings] { return Sim::listings() > listings; }));
        } else {
            Sim::sleep(false);
        }

        const Row expected[] = {c.first, c.second};
        const char *moves[] = {"M:1+P333", "M:1+P444"};
        for (int p = 1; p <= 2; ++p) {
            SCOPED_TRACE(p);
            const auto &row = rows[p - 1];
            const Row &e = expected[p - 1];
            if (c.reopened) {
                row->WZIOClose();
                EXPECT_EQ(row->WZIOOpen(), e.reaches != nullptr);
                EXPECT_EQ(row->IO_OpenFailure(), refusalText(e.why, false));
            }
            EXPECT_EQ(row->WZIOWrite(moves[p - 1]), e.reaches != nullptr);
            reachesOnly(moves[p - 1], e.reaches);
        }
        // The operator connects a row that moved nothing again: one not yet opened says why
        // first; then it reaches the controller that is there.
        for (int p = 1; p <= 2; ++p) {
            const auto &row = rows[p - 1];
            const Row &e = expected[p - 1];
            if (e.reaches)
                continue;
            SCOPED_TRACE(p);
            if (!c.reopened && e.why) {
                EXPECT_FALSE(row->WZIOOpen());
                EXPECT_EQ(row->IO_OpenFailure(), refusalText(e.why, false));
            }
            ASSERT_TRUE(row->WZIOOpen());
            EXPECT_TRUE(row->IO_OpenFailure().isEmpty());
            const QString text = QStringLiteral("again %1").arg(p);
            ASSERT_TRUE(row->WZIOWrite(text));
            reachesOnly(text, e.then);
        }
        for (const auto &row : rows)
            row->WZIOClose();
        WZ_DriverDisconnect();
    }
}

TEST_F(UsbIO, SilentControllerWithoutTimeOutStaysLiveAndStops) {
    connect({"sim:1"});
    const auto obj = USBobj(1);
    ASSERT_TRUE(obj->WZIOOpen());
    obj->setTimeOut(0);
    Sim::idleRead(10000);
    const LiveRead read = readUntilStopped(*obj);
    EXPECT_TRUE(read.result);
    EXPECT_EQ(read.data, "before");
    EXPECT_GE(read.paintsBeforeStop, 5);
    ASSERT_GE(read.stopToEndMs, 0);
    EXPECT_LT(read.stopToEndMs, 100);
    // Each turn waits in the library far shorter than a write's 500 ms.
    EXPECT_LE(Sim::lastTimeout("sim:1"), 50);
    EXPECT_TRUE(responder_.messages().empty());
}

// A device that does not take the write: the windows go on repainting while it waits, STOP
// ends it at once as an aborted write, and without STOP it fails at its time limit.
TEST_F(UsbIO, HeldWriteStaysLiveAndEndsAsAWriteError) {
    connect({"sim:1"});
    const auto obj = USBobj(1);
    ASSERT_TRUE(obj->WZIOOpen());
    Sim::hold("sim:1", 0);
    const LiveRead write = writeUntilStopped(*obj, QStringLiteral("Q:"));
    EXPECT_FALSE(write.result);
    EXPECT_EQ(obj->IO_Error(), WZ_EVENT_WRITE_ABORTED);
    EXPECT_GE(write.paintsBeforeStop, 5);
    // Ended by the stop, as its error says, and well before the write's 500 ms.
    ASSERT_GE(write.stopToEndMs, 0);
    EXPECT_LT(write.stopToEndMs, 250);
    // Each turn waits in the library far shorter than the write's 500 ms.
    EXPECT_LE(Sim::lastTimeout("sim:1"), 50);

    EXPECT_FALSE(obj->WZIOWrite(QStringLiteral("Q:")));
    EXPECT_EQ(obj->IO_Error(), WZ_EVENT_WRITE_FAILED);
    EXPECT_EQ(Sim::received("sim:1"), QByteArray());

    // The next command goes out alone once the device takes writes again.
    Sim::hold("sim:1", -1);
    ASSERT_TRUE(obj->WZIOWrite(QStringLiteral("B?")));
    EXPECT_EQ(Sim::received("sim:1"), QByteArray("B?\r"));
    EXPECT_TRUE(responder_.messages().empty());
}

// The device takes the first bytes of a command, then the rest: every byte reaches it once.
TEST_F(UsbIO, WriteTakenInPartsSendsEveryByteOnce) {
    connect({"sim:1"});
    const auto obj = USBobj(1);
    ASSERT_TRUE(obj->WZIOOpen());
    Sim::hold("sim:1", 5);
    testing::When room([] { return Sim::received("sim:1").size() == 5; },
                       [] { Sim::hold("sim:1", -1); });
    ASSERT_TRUE(obj->WZIOWrite(QStringLiteral("MOVE:1+P12345")));
    EXPECT_TRUE(room.done());
    EXPECT_EQ(obj->IO_Error(), 0);
    EXPECT_EQ(Sim::received("sim:1"), QByteArray("MOVE:1+P12345\r"));
}

} // namespace
} // namespace quenlo::comm
