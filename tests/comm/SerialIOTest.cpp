// RS-232C objects over real pseudo-terminals: the bytes each write puts on the line, how a
// read ends (delimiter, length, stop request, time-out, hang-up) and what it returns.
#include "LateReply.h"
#include "comm/StdCommModule.h"
#include "model/Cp932.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/events/PumpEvents.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimInstrument.h"
#include "support/FastTickClock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace quenlo::comm {
namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::ScriptedResponder;
using simbench::Response;
using simbench::SimInstrument;

constexpr int kPort = 1;

class SerialIO : public ::testing::Test {
protected:
    void SetUp() override { openFresh(); }

    void TearDown() override {
        if (obj_)
            obj_->WZIOClose();
        simbench::PtyDevice::detachComPort(kPort);
        model::setJapaneseMode(false);
    }

    // A new device on a new pseudo-terminal, and port 1 reset and opened on it.
    void openFresh(const QByteArray &deviceDelimiter = "\r\n") {
        if (obj_)
            obj_->WZIOClose();
        device_ = std::make_unique<SimInstrument>(deviceDelimiter);
        device_->attachAsComPort(kPort);
        CommControlArray controls;
        for (auto &c : controls)
            c = std::make_shared<platform::CommControl>();
        InitCommObj();
        RSobj(kPort)->Class_Initialize();
        InitRS232CControls(controls);
        obj_ = RSobj(kPort);
        ASSERT_TRUE(obj_->WZIOOpen());
        ASSERT_TRUE(obj_->IO_Open_State());
    }

    // Once what the device sent last has reached the program's side of the line (when
    // something waits there), the next command's read gets that command's own reply.
    void nextCommandGetsItsOwnReply(bool somethingWaits) {
        ASSERT_TRUE(device_->waitUntilSent());
        while (somethingWaits && obj_->RSCommOBJ()->InBufferCount() == 0)
            ASSERT_TRUE(obj_->RSCommOBJ()->waitForInput(5000));
        device_->on("B?", Response::answer("b"));
        ASSERT_TRUE(obj_->WZIOWrite("B?"));
        QString reply;
        EXPECT_TRUE(obj_->WZIORead(reply));
        EXPECT_EQ(reply, "b\r\n");
    }

    // Puts bytes on the line for the program and waits until they are out of the device.
    void sendNow(const QByteArray &bytes) {
        device_->send(bytes);
        ASSERT_TRUE(device_->waitUntilSent());
    }

    static constexpr char kXon = 0x11;
    static constexpr char kXoff = 0x13;

    // XON/XOFF on, and the device says XOFF: the marker behind it arrives only once XOFF holds
    // the line.
    void holdLineWithXoff() {
        const std::shared_ptr<platform::CommControl> control = obj_->RSCommOBJ();
        control->setHandshaking(1);
        sendNow(QByteArray(1, kXoff) + "M");
        while (control->InBufferCount() == 0)
            ASSERT_TRUE(control->waitForInput(5000));
        ASSERT_EQ(control->Input(), "M");
    }

    std::unique_ptr<SimInstrument> device_;
    std::shared_ptr<RS232CClass> obj_;
    ScriptedResponder responder_;
};

TEST_F(SerialIO, WriteSendsDataAndDelimiterExactly) {
    struct Case {
        const char *what;
        QString delimiter;
        bool addDelimiter;
        QString data;
        QByteArray wire;
    };
    const Case cases[] = {
        {"default CR LF", "\r\n", true, "Q:", "Q:\r\n"},
        {"CR", "\r", true, "Q:", "Q:\r"},
        {"LF", "\n", true, "M:1+P100", "M:1+P100\n"},
        {"no delimiter added", "\r\n", false, "Q:", "Q:"},
        {"empty delimiter", "", true, "Q:", "Q:"},
        {"empty text sends the delimiter alone", "\r\n", true, "", "\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        device_->clearLogs();
        obj_->setDelimiter(c.delimiter);
        obj_->setIO_WrtAddDelimiter(c.addDelimiter);
        ASSERT_TRUE(obj_->WZIOWrite(c.data));
        ASSERT_TRUE(device_->waitForReceived(c.wire));
        EXPECT_EQ(device_->received(), c.wire);
    }
}

TEST_F(SerialIO, CommandAndReplyRoundTrip) {
    device_->on("READ?", Response::answer("+1.2345E+00"));
    ASSERT_TRUE(obj_->WZIOWrite("READ?"));
    QString reply;
    EXPECT_TRUE(obj_->WZIORead(reply));
    EXPECT_EQ(reply, "+1.2345E+00\r\n");
    EXPECT_EQ(obj_->IO_Error(), 0);
    EXPECT_FALSE(obj_->IO_Busy());
}

TEST_F(SerialIO, ReadEndsAtDelimiterOrLength) {
    struct Piece {
        QByteArray bytes;
        int delayMs;
    };
    struct Case {
        const char *what;
        QString delimiter;
        int readLen;
        QList<Piece> pieces;
        QString data;
    };
    const Case cases[] = {
        {"CR LF in one chunk", "\r\n", 0, {{"OK\r\n", 0}}, "OK\r\n"},
        {"CR", "\r", 0, {{"OK\r", 0}}, "OK\r"},
        {"LF", "\n", 0, {{"OK\n", 0}}, "OK\n"},
        {"first of two replies; the rest is dropped", "\r\n", 0, {{"A\r\nB\r\n", 0}}, "A\r\n"},
        {"delimiter split over two turns", "\r\n", 0, {{"OK\r", 0}, {"\n", 150}}, "OK\r\n"},
        {"reply in pieces", "\r\n", 0, {{"12", 0}, {"34", 80}, {"\r\n", 80}}, "1234\r\n"},
        {"LF CR is not the delimiter CR LF", "\r\n", 0, {{"A\n\rB\r\n", 0}}, "A\n\rB\r\n"},
        {"length reached: everything that came", "\r\n", 10, {{"ABCDEFGHIJKL", 0}}, "ABCDEFGHIJKL"},
        {"empty delimiter: length only", "", 4, {{"AB\r\nCD", 0}}, "AB\r\nCD"},
        {"a character split over two turns",
         "\r\n",
         0,
         {{"\x8c\x76\x91", 0}, {"\xaa\r\n", 150}},
         QString::fromUtf8("計測\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openFresh();
        obj_->setDelimiter(c.delimiter);
        obj_->setTimeOut(5);
        for (const Piece &p : c.pieces)
            device_->send(p.bytes, p.delayMs);
        if (c.pieces.size() == 1)
            ASSERT_TRUE(device_->waitUntilSent());
        QString data;
        EXPECT_TRUE(obj_->WZIORead(data, c.readLen));
        EXPECT_EQ(data, c.data);
        EXPECT_TRUE(responder_.messages().empty());
    }
}

TEST_F(SerialIO, NothingIsKeptForTheNextRead) {
    sendNow("A\r\nB\r\n");
    QString data;
    ASSERT_TRUE(obj_->WZIORead(data));
    EXPECT_EQ(data, "A\r\n");
    sendNow("C\r\n");
    ASSERT_TRUE(obj_->WZIORead(data));
    EXPECT_EQ(data, "C\r\n");
}

// A reply abandoned at its time-out with half a character at the end: the next reply is
// read as sent, not merged with that byte ("OK" as "＾K").
TEST_F(SerialIO, AReplyAfterACutOffLeadByteReadsClean) {
    obj_->setTimeOut(1);
    obj_->setIO_TmMsg(false);
    sendNow("AB\x81");
    QString data;
    const testing::FastTickClock fast(20);
    EXPECT_FALSE(obj_->WZIORead(data));
    EXPECT_EQ(data, "AB");

    sendNow("OK\r\n");
    ASSERT_TRUE(obj_->WZIORead(data));
    EXPECT_EQ(data, "OK\r\n");
}

// Megabytes of bytes of every kind without a delimiter, at time-out 0: read whole and decoded
// as one text, however the port cut it into turns.
TEST_F(SerialIO, LongStreamWithoutDelimiterIsReadWhole) {
    QByteArray stream;
    stream.reserve(4 * 1024 * 1024);
    quint32 x = 12345;
    while (stream.size() < 4 * 1024 * 1024) {
        x = x * 1103515245u + 12345u;
        const char b = char(0x20 + (x >> 16) % 0xE0); // 0x20-0xFF: lead bytes, katakana, ASCII
        stream += b;
    }
    obj_->setTimeOut(0);
    device_->send(stream + "\r\n"); // one piece: the device is busy writing until it is read
    QString data;
    ASSERT_TRUE(obj_->WZIORead(data));
    EXPECT_EQ(data.size(), model::fromCp932(stream + "\r\n").size());
    EXPECT_TRUE(data == model::fromCp932(stream + "\r\n"));
}

TEST_F(SerialIO, TimeOutReturnsWhatArrivedAndShowsTheMessageOnce) {
    struct Case {
        const char *what;
        bool japanese;
        bool tmMsg;
        QByteArray sent;
        QString data;
        QString message; // "" when none is shown
    };
    const Case cases[] = {
        {"silent device", false, true, "", "", "Communication timeout"},
        {"partial reply kept, Japanese text", true, true, "PART", "PART", "通信タイムアウト。"},
        {"message switched off", false, false, "12", "12", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openFresh();
        responder_.clear();
        model::setJapaneseMode(c.japanese);
        obj_->setTimeOut(1);
        obj_->setIO_TmMsg(c.tmMsg);
        if (!c.sent.isEmpty())
            sendNow(c.sent);
        QString data = "before";
        // The one-second time-out passes in 50 ms, counted on the wait clock.
        const testing::FastTickClock fast(20);
        const model::TimeUpStart started = model::StartTimeUp();
        EXPECT_FALSE(obj_->WZIORead(data));
        EXPECT_GE(model::MillisecondsSince(started), 1000);
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(obj_->IO_Error(), 0);
        EXPECT_FALSE(obj_->IO_Busy());
        const auto shown = responder_.messages();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.message);
            EXPECT_EQ(shown[0].icon, MsgIcon::Exclamation);
            EXPECT_EQ(shown[0].buttons, MsgButtons::OK);
            EXPECT_EQ(shown[0].title, platform::Dialogs::appTitle());
        }
    }
}

TEST_F(SerialIO, ReplyThatKeepsComingEndsAtTheTimeOutFromTheStart) {
    for (int i = 0; i < 30; ++i)
        device_->send("x", 100);
    obj_->setTimeOut(1);
    obj_->setIO_TmMsg(false);
    QString data;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(obj_->WZIORead(data));
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_FALSE(data.isEmpty());
    EXPECT_LT(data.size(), 30);
}

TEST_F(SerialIO, TimeOutZeroWaitsForTheReply) {
    obj_->setTimeOut(0);
    device_->send("LATE\r\n", 300);
    QString data;
    EXPECT_TRUE(obj_->WZIORead(data));
    EXPECT_EQ(data, "LATE\r\n");
}

TEST_F(SerialIO, ChangesDuringAReadDoNotMoveItsDelimiterOrTimeOut) {
    struct Case {
        const char *what;
        std::function<void(RS232CClass &)> change; // run by a handler while the read waits
        QByteArray sent;                           // after the change; empty: none
        bool result;
        QString data;
    };
    const Case cases[] = {
        {"a new delimiter is not searched for", [](auto &o) { o.setDelimiter("X"); }, "AXB\r\n",
         true, "AXB\r\n"},
        {"a time-out switched off still ends the read", [](auto &o) { o.setTimeOut(0); }, "", false,
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openFresh();
        obj_->setTimeOut(1);
        obj_->setIO_TmMsg(false);
        QObject timers; // a change still pending when the case ends dies with it
        QTimer::singleShot(100, &timers, [&] {
            c.change(*obj_);
            if (!c.sent.isEmpty())
                device_->send(c.sent);
        });
        // Should the read follow the change, a stop of its exchange ends it instead of a hang.
        Exchange exchange(*obj_);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&exchange] { exchange.stop(); });
        guard.start(4000);
        QString data = "before";
        EXPECT_EQ(obj_->WZIORead(data), c.result);
        EXPECT_EQ(data, c.data);
    }
}

TEST_F(SerialIO, StopRequestEndsATurnWithoutData) {
    obj_->setTimeOut(0); // only the stop can end this read
    Exchange exchange(*obj_);
    QObject timers;
    QTimer::singleShot(100, &timers, [&exchange] { exchange.stop(); });
    QString data = "unchanged";
    EXPECT_TRUE(obj_->WZIORead(data));
    EXPECT_EQ(data, "unchanged");
    // The stop lasts as long as the exchange: its next read on a silent line ends at once.
    EXPECT_TRUE(obj_->WZIORead(data));
}

TEST_F(SerialIO, StopRequestWithAFullReplyGivesTheReplyAndFalse) {
    sendNow("OK\r\n");
    Exchange exchange(*obj_);
    exchange.stop();
    QString data;
    EXPECT_FALSE(obj_->WZIORead(data));
    EXPECT_EQ(data, "OK\r\n");
}

TEST_F(SerialIO, ReadWithoutEventProcessingStillReceives) {
    obj_->setIO_Read_DoEvents(false);
    device_->send("OK\r\n", 100);
    QString data;
    EXPECT_TRUE(obj_->WZIORead(data));
    EXPECT_EQ(data, "OK\r\n");
}

// A handler that runs inside an exchange (a terminal line, a stage screen's call) finds the
// port busy: its write and read fail at once with an error of their own, nothing reaches the
// device before the exchange's reply has been read, and the reply goes to the exchange that
// asked for it.
TEST_F(SerialIO, HandlerInsideAnExchangeIsKeptOffThePort) {
    struct Case {
        const char *what;
        bool duringRead; // else during a wait between the write and the read
        bool owned;      // the caller holds an Exchange for the whole of it
    };
    const Case cases[] = {
        {"inside a read of its own", true, false},
        {"inside an owned exchange's read", true, true},
        {"inside a wait of an owned exchange", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openFresh();
        obj_->setTimeOut(5);
        device_->on("A?", Response::silent());
        device_->on("B?", Response::answer("b"));
        bool ran = false;
        bool innerWrite = true;
        bool innerRead = true;
        bool busy = false;
        short writeError = 0;
        short readError = 0;
        QString inner = "unchanged";
        QObject timers;
        QTimer::singleShot(0, &timers, [&] {
            busy = obj_->exchangeBusy();
            innerWrite = obj_->WZIOWrite("B?");
            writeError = obj_->IO_Error();
            innerRead = obj_->WZIORead(inner);
            readError = obj_->IO_Error();
            device_->send("a\r\n");
            ran = true;
        });
        QString outer;
        {
            std::optional<Exchange> exchange;
            if (c.owned)
                exchange.emplace(*obj_);
            ASSERT_TRUE(obj_->WZIOWrite("A?"));
            if (!c.duringRead) {
                while (!ran || !device_->waitUntilSent(0))
                    platform::pumpEvents(5);
            }
            EXPECT_TRUE(obj_->WZIORead(outer));
        }
        EXPECT_TRUE(ran);
        EXPECT_EQ(outer, "a\r\n");
        EXPECT_TRUE(busy);
        EXPECT_FALSE(innerWrite);
        EXPECT_FALSE(innerRead);
        EXPECT_EQ(writeError, kPortBusy);
        EXPECT_EQ(readError, kPortBusy);
        EXPECT_EQ(inner, "unchanged");
        EXPECT_EQ(device_->lines(), QList<QByteArray>({"A?"}));
        EXPECT_FALSE(obj_->IO_Busy());

        // Once the exchange is over, the port serves the next one.
        EXPECT_FALSE(obj_->exchangeBusy());
        ASSERT_TRUE(obj_->WZIOWrite("B?"));
        EXPECT_TRUE(obj_->WZIORead(inner));
        EXPECT_EQ(inner, "b\r\n");
        EXPECT_EQ(device_->lines(), QList<QByteArray>({"A?", "B?"}));
    }
}

// An owned exchange ends with its owner, however the owner's scope is left (a terminal closed
// before its read, an exception): a caller from any level, a dialog's handler among them, is
// served afterwards. While it lives, a second owner from a handler inside it is refused.
TEST_F(SerialIO, OwnedExchangeEndsWithItsOwner) {
    struct Case {
        const char *what;
        std::function<void(CommObject &)> owner;
    };
    const Case cases[] = {
        {"the owner returns without reading",
         [](CommObject &obj) {
             const Exchange exchange(obj);
             ASSERT_TRUE(exchange);
             ASSERT_TRUE(obj.WZIOWrite("A?"));
         }},
        {"the owner is left by an exception",
         [](CommObject &obj) {
             try {
                 const Exchange exchange(obj);
                 ASSERT_TRUE(obj.WZIOWrite("A?"));
                 throw std::runtime_error("the owner's own failure");
             } catch (const std::runtime_error &) {
             }
         }},
        {"a handler inside the owner's wait cannot own the port",
         [](CommObject &obj) {
             const Exchange exchange(obj);
             ASSERT_TRUE(obj.WZIOWrite("A?"));
             bool ran = false;
             bool refused = false;
             short error = 0;
             QObject timers;
             QTimer::singleShot(0, &timers, [&] {
                 const Exchange inner(obj);
                 refused = !inner;
                 error = obj.IO_Error();
                 ran = true;
             });
             while (!ran)
                 platform::pumpEvents(5);
             EXPECT_TRUE(refused);
             EXPECT_EQ(error, kPortBusy);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openFresh();
        device_->on("A?", Response::silent());
        device_->on("B?", Response::answer("b"));
        c.owner(*obj_);
        EXPECT_FALSE(obj_->exchangeBusy());
        // A caller one level deeper than the owner was.
        bool ran = false;
        bool served = false;
        QString inner;
        QObject timers;
        QTimer::singleShot(0, &timers, [&] {
            served = obj_->WZIOWrite("B?") && obj_->WZIORead(inner);
            ran = true;
        });
        while (!ran)
            platform::pumpEvents(5);
        EXPECT_TRUE(served);
        EXPECT_EQ(inner, "b\r\n");
        EXPECT_EQ(device_->lines(), QList<QByteArray>({"A?", "B?"}));
    }
}

// A write outside an exchange holds the port for its own length only: a handler that runs
// afterwards (in the waits of the code that sent it) is served.
TEST_F(SerialIO, WriteOutsideAnExchangeLeavesThePortFree) {
    device_->on("B?", Response::answer("b"));
    ASSERT_TRUE(obj_->WZIOWrite("GO"));
    EXPECT_FALSE(obj_->exchangeBusy());
    QString inner;
    bool innerRead = false;
    QObject timers;
    QTimer::singleShot(0, &timers,
                       [&] { innerRead = obj_->WZIOWrite("B?") && obj_->WZIORead(inner); });
    while (!innerRead)
        platform::pumpEvents(5);
    EXPECT_EQ(inner, "b\r\n");
    EXPECT_EQ(device_->lines(), QList<QByteArray>({"GO", "B?"}));
}

// A reply that comes after its read has given up waits in the port: the next command's read
// must not take it for its own reply.
TEST_F(SerialIO, LateReplyIsNotTheNextCommandsAnswer) {
    // The one-second time-out passes in 50 ms.
    const testing::FastTickClock clock(20);
    for (const LateReplyCase &c : kLateReplyCases) {
        SCOPED_TRACE(c.what);
        openFresh();
        obj_->setTimeOut(1);
        obj_->setIO_TmMsg(false);
        device_->on("A?",
                    c.first == FirstRead::Answered ? Response::answer("a") : Response::silent());
        firstExchange(*obj_, c.first, "a\r\n");
        const bool late = c.first != FirstRead::Answered;
        if (late)
            device_->send("late\r\n");
        nextCommandGetsItsOwnReply(late);
    }
}

// A second reply to one command waits in the port as well, and is not the next command's.
TEST_F(SerialIO, SecondReplyIsNotTheNextCommandsAnswer) {
    device_->on("A?", Response::inPieces({{"a\r\n", 0}, {"again", 100}}));
    ASSERT_TRUE(obj_->WZIOWrite("A?"));
    QString first;
    EXPECT_TRUE(obj_->WZIORead(first));
    EXPECT_EQ(first, "a\r\n");
    nextCommandGetsItsOwnReply(true);
}

// XON/XOFF: the device has said XOFF and never frees the line. The write waits its time-out,
// fails, and its bytes are dropped: once the line is free again they do not go out in the
// middle of the next exchange.
TEST_F(SerialIO, WriteThatCannotLeaveFailsAndIsDropped) {
    const std::shared_ptr<platform::CommControl> control = obj_->RSCommOBJ();
    obj_->setTimeOut(1);
    holdLineWithXoff();

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(obj_->WZIOWrite(QString(64, u'x')));
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_EQ(obj_->IO_Error(), 0);
    EXPECT_EQ(control->OutBufferCount(), 0);

    sendNow(QByteArray(1, kXon));
    device_->on("B?", Response::answer("b"));
    ASSERT_TRUE(obj_->WZIOWrite("B?"));
    QString reply;
    EXPECT_TRUE(obj_->WZIORead(reply));
    EXPECT_EQ(reply, "b\r\n");
    EXPECT_EQ(device_->received(), "B?\r\n");
}

// A stop belongs to the exchange: it ends the write the handshake holds at once, and every
// write or read the exchange starts after it (its nested parts included), until the outermost
// part ends; the port's next exchange does not find it, and the port's own stop request is
// left alone.
TEST_F(SerialIO, StopOfAnExchangeEndsItsWaitsAndNoOtherExchanges) {
    const std::shared_ptr<platform::CommControl> control = obj_->RSCommOBJ();
    obj_->setTimeOut(3);
    obj_->setIO_TmMsg(false);
    holdLineWithXoff();

    QElapsedTimer clock;
    clock.start();
    {
        Exchange exchange(*obj_);
        ASSERT_TRUE(exchange);
        EXPECT_FALSE(exchange.stopped());
        QObject timers;
        QTimer::singleShot(100, &timers, [&] { exchange.stop(); });
        EXPECT_FALSE(obj_->WZIOWrite(QString(64, u'x')));
        EXPECT_EQ(control->OutBufferCount(), 0);
        EXPECT_TRUE(exchange.stopped());
        {
            const Exchange part(*obj_);
            QString data = QStringLiteral("unchanged");
            EXPECT_TRUE(obj_->WZIORead(data));
            EXPECT_EQ(data, "unchanged");
        }
        EXPECT_TRUE(exchange.stopped());
    }
    // Well short of the write's and the read's time-outs.
    EXPECT_LT(clock.elapsed(), 1500);

    sendNow(QByteArray(1, kXon));
    device_->on("B?", Response::answer("b", 100));
    const Exchange next(*obj_);
    EXPECT_FALSE(next.stopped());
    ASSERT_TRUE(obj_->WZIOWrite("B?"));
    QString reply;
    EXPECT_TRUE(obj_->WZIORead(reply));
    EXPECT_EQ(reply, "b\r\n");
}

TEST_F(SerialIO, HangUpEndsTheReadAsAnErrorNotATimeOut) {
    device_->hangUp(100);
    obj_->setTimeOut(5);
    QString data = "unchanged";
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(obj_->WZIORead(data));
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(data, "unchanged");
    EXPECT_EQ(obj_->IO_Error(), 0);
    EXPECT_TRUE(responder_.messages().empty());
}

TEST_F(SerialIO, OpenAndCloseTouchTheStateOnlyWhenThePortChanges) {
    // Already open: True, and the state is left as it is.
    obj_->setIO_Open_State(false);
    EXPECT_TRUE(obj_->WZIOOpen());
    EXPECT_FALSE(obj_->IO_Open_State());

    obj_->setIO_Open_State(true);
    EXPECT_TRUE(obj_->WZIOClose());
    EXPECT_FALSE(obj_->IO_Open_State());
    EXPECT_FALSE(obj_->RSCommOBJ()->PortOpen());

    // Not open: True, and the state is left as it is.
    obj_->setIO_Open_State(true);
    EXPECT_TRUE(obj_->WZIOClose());
    EXPECT_TRUE(obj_->IO_Open_State());
    obj_->setIO_Open_State(false);

    // A closed port can neither be written nor read.
    QString data = "unchanged";
    EXPECT_FALSE(obj_->WZIOWrite("Q:"));
    EXPECT_FALSE(obj_->WZIORead(data));
    EXPECT_EQ(data, "unchanged");
    EXPECT_EQ(obj_->IO_Error(), 0);
}

TEST_F(SerialIO, OpenOfAMissingPortFailsQuietly) {
    obj_->WZIOClose();
    qputenv("QUENLO_COM1", "/dev/quenlo-no-such-port");
    EXPECT_FALSE(obj_->WZIOOpen());
    EXPECT_FALSE(obj_->IO_Open_State());
    EXPECT_EQ(obj_->IO_Error(), 0);
    EXPECT_TRUE(responder_.messages().empty());
}

} // namespace
} // namespace quenlo::comm
