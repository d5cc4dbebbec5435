// GPIB objects against the simulated GPIB library: the arguments of each call, the bytes
// written, and how a read ends (delimiter, END, time-out, error).
#include "LateReply.h"
#include "LiveRead.h"
#include "comm/StdCommModule.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/gpib/Gpib.h"
#include "simbench/SimGpib.h"
#include "support/FastTickClock.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace quenlo::comm {
namespace {

using platform::ScriptedResponder;

constexpr int kPad = 5;
constexpr short kTrue = -1;

class GpibIO : public ::testing::Test {
protected:
    void SetUp() override {
        platform::gpib::resetBinding();
        sim_.addInstrument(kPad, 0);
        obj_ = GPobj(kPad);
        obj_->Class_Initialize();
        obj_->setAddress(kPad);
    }

    void TearDown() override { obj_->WZIOClose(); }

    // A new bus with only the instrument, whose silent turns end at once, and the object
    // opened on it as it is set now.
    void reopenOnFreshBus() {
        responder_.clear();
        sim_.reset();
        sim_.addInstrument(kPad, 0);
        sim_.setTimeoutScale(0);
        obj_->WZIOClose();
        ASSERT_TRUE(obj_->WZIOOpen());
    }

    QStringList calls(const QString &name) const {
        return sim_.log().filter(QRegularExpression(QStringLiteral("^%1\\(").arg(name)));
    }

    simbench::SimGpib sim_;
    std::shared_ptr<GPIBClass> obj_;
    ScriptedResponder responder_;
};

TEST_F(GpibIO, OpenPassesTheObjectsArgumentsAndSecondaryAddressCoded) {
    sim_.reset();
    sim_.addInstrument(kPad, 0x60 + 3);
    obj_->setAddress2(3);
    obj_->setTimeOut(13);
    obj_->setEOI(kTrue);
    obj_->setEOS(0x140A);
    ASSERT_TRUE(obj_->WZIOOpen());
    EXPECT_TRUE(obj_->IO_Open_State());
    EXPECT_GT(obj_->Descriptor(), 0);
    const QStringList opens = calls("ibdev");
    ASSERT_EQ(opens.size(), 1);
    EXPECT_TRUE(opens[0].startsWith(QStringLiteral("ibdev(0,5,99,13,-1,%1)").arg(0x140A)))
        << opens[0].toStdString();
}

TEST_F(GpibIO, SecondOpenKeepsTheDescriptorItHas) {
    ASSERT_TRUE(obj_->WZIOOpen());
    const short ud = obj_->Descriptor();
    EXPECT_TRUE(obj_->WZIOOpen());
    EXPECT_EQ(obj_->Descriptor(), ud);
    EXPECT_EQ(calls("ibdev").size(), 1);
}

TEST_F(GpibIO, FailedOpenKeepsTheNegativeDescriptorAndTheStatus) {
    sim_.failNext("ibdev", kPad, platform::gpib::EARG);
    EXPECT_FALSE(obj_->WZIOOpen());
    EXPECT_LT(obj_->Descriptor(), 0);
    EXPECT_FALSE(obj_->IO_Open_State());
    EXPECT_LT(obj_->IO_Error(), 0);
    EXPECT_TRUE(obj_->IO_Error() & platform::gpib::ERR);
    // The next verb starts from no error.
    EXPECT_TRUE(obj_->WZIOOpen());
    EXPECT_EQ(obj_->IO_Error(), 0);
}

TEST_F(GpibIO, CloseTakesOnlyARealDescriptorOffline) {
    // Never opened: no call at all, since descriptor 0 would be the board itself.
    EXPECT_TRUE(obj_->WZIOClose());
    EXPECT_TRUE(calls("ibonl").isEmpty());
    EXPECT_EQ(obj_->Descriptor(), 0);
    EXPECT_FALSE(obj_->IO_Open_State());

    ASSERT_TRUE(obj_->WZIOOpen());
    const short ud = obj_->Descriptor();
    EXPECT_TRUE(obj_->WZIOClose());
    ASSERT_EQ(calls("ibonl").size(), 1);
    EXPECT_TRUE(calls("ibonl")[0].startsWith(QStringLiteral("ibonl(%1,0)").arg(ud)));
    EXPECT_EQ(obj_->Descriptor(), 0);
    EXPECT_FALSE(obj_->IO_Open_State());
}

TEST_F(GpibIO, WritePassesTheByteCountOfTheEncodedText) {
    struct Case {
        const char *what;
        QString data;
        bool addDelimiter;
        QString logged; // the bytes and count as the library logged them
    };
    const Case cases[] = {
        {"ASCII with CR LF", "READ?", true, "\"READ?\\r\\n\",7)"},
        {"without delimiter", "READ?", false, "\"READ?\",5)"},
        // Two double-byte characters: seven bytes, although only five characters.
        {"non-ASCII command keeps its delimiter", QString::fromUtf8("温度?"), true,
         "\"\\x89\\xB7\\x93x?\\r\\n\",7)"},
        // As the serial control sends it: "?", never a stray lead byte.
        {"a character the code page lacks goes out as ?", QString::fromUtf8("A\u00e9B"), true,
         "\"A?B\\r\\n\",5)"},
    };
    ASSERT_TRUE(obj_->WZIOOpen());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sim_.reset();
        sim_.addInstrument(kPad, 0);
        obj_->setIO_WrtAddDelimiter(c.addDelimiter);
        // The library lost the device with its reset; open anew.
        obj_->WZIOClose();
        ASSERT_TRUE(obj_->WZIOOpen());
        EXPECT_TRUE(obj_->WZIOWrite(c.data));
        const QStringList writes = calls("ibwrt");
        ASSERT_EQ(writes.size(), 1);
        EXPECT_TRUE(writes[0].contains(c.logged)) << writes[0].toStdString();
    }
}

TEST_F(GpibIO, WriteToAnAddressWithoutListenerFails) {
    sim_.reset(); // no instrument anywhere
    ASSERT_TRUE(obj_->WZIOOpen());
    EXPECT_FALSE(obj_->WZIOWrite("READ?"));
    EXPECT_LT(obj_->IO_Error(), 0);
}

TEST_F(GpibIO, ReadEndings) {
    struct Case {
        const char *what;
        short eoi;
        QByteArray reply;
        bool replyEoi;
        QString data;
        bool result;
        size_t messages;
    };
    const QByteArray longReply = QByteArray(148, 'x') + "\r\n";
    // The one-second time-outs pass in 20 ms.
    const testing::FastTickClock clock(50);
    const Case cases[] = {
        {"delimiter", 0, "1.23\r\n", true, "1.23\r\n", true, 0},
        {"END with EOI on", kTrue, "1.23", true, "1.23", true, 0},
        {"EOI off: the reply without delimiter ends by time-out", 0, "1.23", true, "1.23", false,
         1},
        {"EOI on but no END: time-out", kTrue, "1.23", false, "1.23", false, 1},
        {"a double-byte character cut between two transfers", 0,
         QByteArray(63, 'x') + "\x89\xb7\r\n", true,
         QString(63, u'x') + QString::fromUtf8("温\r\n"), true, 0},
        {"150 bytes joined from three transfers", 0, longReply, true, QString(longReply), true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        responder_.clear();
        sim_.reset();
        sim_.addInstrument(kPad, 0);
        sim_.setTimeoutScale(0); // a silent device's turns end at once
        obj_->setEOI(c.eoi);
        obj_->WZIOClose();
        ASSERT_TRUE(obj_->WZIOOpen());
        sim_.queueReply(kPad, c.reply, c.replyEoi);
        QString data = "before";
        EXPECT_EQ(obj_->WZIORead(data), c.result);
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(obj_->IO_Error(), 0);
        EXPECT_EQ(responder_.messages().size(), c.messages);
    }
    // The long reply came in transfers of 64, 64 and 22 bytes.
    const QStringList reads = calls("ibrd");
    ASSERT_EQ(reads.size(), 3);
}

TEST_F(GpibIO, StopRequestEndsOnlyATurnWithoutData) {
    struct Case {
        const char *what;
        QByteArray reply; // empty: the device stays silent
        bool result;
        QString data;
    };
    const Case cases[] = {
        {"silent device: True, Data as it was", "", true, "before"},
        {"a whole reply in that turn: the reply, and False", "1.23\r\n", false, "1.23\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reopenOnFreshBus();
        if (!c.reply.isEmpty())
            sim_.queueReply(kPad, c.reply, true);
        Exchange exchange(*obj_);
        exchange.stop();
        QString data = "before";
        EXPECT_EQ(obj_->WZIORead(data), c.result);
        EXPECT_EQ(data, c.data);
        EXPECT_TRUE(responder_.messages().empty()); // a stop is no time-out
    }
}

TEST_F(GpibIO, TimeOutZeroWaitsForTheReply) {
    obj_->setTimeOut(0); // no time-out in the driver, and none in the read
    ASSERT_TRUE(obj_->WZIOOpen());
    sim_.queueReply(kPad, "LATE\r\n", true, 200);
    QString data;
    EXPECT_TRUE(obj_->WZIORead(data));
    EXPECT_EQ(data, "LATE\r\n");
}

TEST_F(GpibIO, ReadErrorClearsTheDeviceAndKeepsData) {
    ASSERT_TRUE(obj_->WZIOOpen());
    sim_.failNext("ibrd", kPad, platform::gpib::EBUS);
    QString data = "unchanged";
    EXPECT_FALSE(obj_->WZIORead(data));
    EXPECT_EQ(data, "unchanged");
    EXPECT_LT(obj_->IO_Error(), 0);
    EXPECT_EQ(sim_.clearCount(kPad), 1);
    EXPECT_TRUE(responder_.messages().empty());
    EXPECT_FALSE(obj_->IO_Busy());
}

TEST_F(GpibIO, LongTimeOutsWaitInShortTurnsAndCountTheDevicesOwn) {
    struct Case {
        const char *what;
        short code;
        int delayMs;     // reply delay; -1 for a silent device
        bool shortTurns; // reads in 30-ms turns, the device's time-out restored after
        bool result;
        QString data;
    };
    const Case cases[] = {
        {"1 s: a reply after 0.5 s (on the wait clock) still comes", 11, 50, true, true, "OK\r\n"},
        {"1 s: a silent device times out", 11, -1, true, false, ""},
        {"no time-out: a reply after 300 ms", 0, 300, true, true, "OK\r\n"},
        {"10 ms: shorter than a turn, the driver's own time-out", 7, -1, false, false, ""},
    };
    const testing::FastTickClock clock(10);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        responder_.clear();
        sim_.reset();
        sim_.addInstrument(kPad, 0);
        obj_->WZIOClose();
        obj_->setTimeOut(c.code);
        ASSERT_TRUE(obj_->WZIOOpen());
        const short ud = obj_->Descriptor();
        if (c.delayMs >= 0)
            sim_.queueReply(kPad, "OK\r\n", true, c.delayMs);
        QString data;
        EXPECT_EQ(obj_->WZIORead(data), c.result);
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(responder_.messages().size(), c.result ? 0u : 1u);
        const QStringList tmo = calls("ibtmo");
        if (c.shortTurns) {
            ASSERT_EQ(tmo.size(), 2);
            EXPECT_TRUE(tmo[0].startsWith(QStringLiteral("ibtmo(%1,8)").arg(ud)));
            EXPECT_TRUE(tmo[1].startsWith(QStringLiteral("ibtmo(%1,%2)").arg(ud).arg(c.code)));
        } else {
            EXPECT_TRUE(tmo.isEmpty());
        }
    }
}

TEST_F(GpibIO, SilentDeviceWithoutTimeOutStaysLiveAndStops) {
    obj_->setTimeOut(0);
    ASSERT_TRUE(obj_->WZIOOpen());
    const LiveRead read = readUntilStopped(*obj_);
    EXPECT_TRUE(read.result);
    EXPECT_EQ(read.data, "before");
    EXPECT_GE(read.paintsBeforeStop, 5);
    ASSERT_GE(read.stopToEndMs, 0);
    EXPECT_LT(read.stopToEndMs, 100);
    EXPECT_TRUE(responder_.messages().empty());
}

// A device that does not listen holds a write back: the write waits in short turns with the
// windows live, ends at once on a stop request and otherwise at the device's own time-out, and
// goes through whole when the device listens again.
TEST_F(GpibIO, HeldWriteWaitsInShortTurns) {
    struct Case {
        const char *what;
        short code;        // the device's time-out
        bool listensAgain; // once the window has repainted a few times during the write
        bool result;
    };
    const Case cases[] = {
        {"no time-out: the device listens again", 0, true, true},
        {"1 s: the device listens again", 11, true, true},
        {"1 s: the device never listens, the write fails at its time-out", 11, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sim_.reset();
        sim_.addInstrument(kPad, 0);
        obj_->WZIOClose();
        obj_->setTimeOut(c.code);
        ASSERT_TRUE(obj_->WZIOOpen());
        sim_.holdWrites(kPad, true);
        PaintCounter window;
        window.show();
        QTimer repaint;
        QObject::connect(&repaint, &QTimer::timeout, &window, [&window] { window.update(); });
        repaint.start(10);
        const int paintsAtStart = window.paints;
        ::quenlo::testing::When listen(
            [&] { return c.listensAgain && window.paints - paintsAtStart >= 5; },
            [this] { sim_.holdWrites(kPad, false); });
        EXPECT_EQ(obj_->WZIOWrite("SET 1"), c.result);
        EXPECT_GE(window.paints - paintsAtStart, 5);
        // The command went out whole, once.
        const QStringList done = calls("ibwrt").filter(QStringLiteral("sta=0x0100"));
        ASSERT_EQ(done.size(), c.result ? 1 : 0);
        if (c.result)
            EXPECT_TRUE(done[0].contains("\"SET 1\\r\\n\",7)")) << done[0].toStdString();
        else
            EXPECT_TRUE(obj_->IO_Error() & platform::gpib::TIMO);
        // The device's time-out is its own again afterwards.
        EXPECT_TRUE(calls("ibtmo").last().startsWith(
            QStringLiteral("ibtmo(%1,%2)").arg(obj_->Descriptor()).arg(c.code)));
    }
}

TEST_F(GpibIO, StopEndsAHeldWrite) {
    obj_->setTimeOut(0); // the device's own time-out would never end it
    ASSERT_TRUE(obj_->WZIOOpen());
    sim_.holdWrites(kPad, true);
    const LiveRead write = writeUntilStopped(*obj_, "SET 1");
    EXPECT_FALSE(write.result);
    EXPECT_GE(write.paintsBeforeStop, 5);
    ASSERT_GE(write.stopToEndMs, 0);
    EXPECT_LT(write.stopToEndMs, 100);
    EXPECT_LT(obj_->IO_Error(), 0);
    EXPECT_TRUE(calls("ibwrt").filter(QStringLiteral("sta=0x0100")).isEmpty());
}

// A reply that comes after its read gave up waits in the device: before the next command it is
// read off the bus and dropped, so that command's read gets its own reply. After a reply that
// came in time nothing more than before goes over the bus: no read before the command, no
// device clear.
TEST_F(GpibIO, LateReplyIsNotTheNextCommandsAnswer) {
    // The 300-ms time-out passes in a few milliseconds.
    const testing::FastTickClock clock(50);
    obj_->setTimeOut(10);
    obj_->setIO_TmMsg(false);
    for (const LateReplyCase &c : kLateReplyCases) {
        SCOPED_TRACE(c.what);
        reopenOnFreshBus();
        if (c.first == FirstRead::Answered)
            sim_.on(kPad, "A?", "a\r\n");
        sim_.on(kPad, "B?", "b\r\n");
        firstExchange(*obj_, c.first, "a\r\n");
        if (c.first != FirstRead::Answered)
            sim_.queueReply(kPad, "late\r\n"); // the late reply has come
        const qsizetype readsBefore = calls("ibrd").size();
        ASSERT_TRUE(obj_->WZIOWrite("B?"));
        QString second;
        EXPECT_TRUE(obj_->WZIORead(second));
        EXPECT_EQ(second, "b\r\n");
        EXPECT_EQ(calls("ibwrt").size(), 2);
        EXPECT_EQ(calls("ibrd").size() - readsBefore, c.first == FirstRead::Answered ? 1 : 2);
        EXPECT_EQ(sim_.clearCount(kPad), 0);
        EXPECT_TRUE(responder_.messages().empty());
    }
}

} // namespace
} // namespace quenlo::comm
