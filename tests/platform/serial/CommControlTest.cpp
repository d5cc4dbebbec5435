// The serial control on a real pseudo-terminal with a simulated instrument behind it: bytes
// both ways, settings onto the terminal, the refusals, and a hang-up (with and without events).
#include "platform/serial/CommControl.h"

#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "platform/forms/QtLanguage.h"
#include "simbench/SimInstrument.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <termios.h>

using quenlo::model::RuntimeError;
using quenlo::platform::CommControl;
using quenlo::platform::PortMap;
using simbench::Response;
using simbench::SimInstrument;

namespace {

// Tests that need a second port use kPort + 1 and set its path through the variable QUENLO_COM8,
// whose name is written out. Changing this number means changing that name too.
constexpr int kPort = 7;

// Reads until `end` has arrived (or a generous limit passes), without any event processing.
QString readUntil(CommControl &c, const QString &end, int limitMs = 5000) {
    QString text;
    QElapsedTimer clock;
    clock.start();
    // At the limit the text so far is returned, so the caller's comparison fails and shows what
    // did arrive. An error raised by Input, such as after a hang-up, passes through to the caller.
    while (!text.contains(end) && clock.elapsed() < limitMs) {
        // Sleeps at most 50 ms a turn, so the clock is looked at even when the device stays
        // silent.
        c.waitForInput(50);
        text += c.Input();
    }
    return text;
}

// The description of the error f raises; "" when it raises none.
QString errorText(const std::function<void()> &f) {
    try {
        f();
    } catch (const RuntimeError &e) {
        return e.Description();
    }
    return QString();
}

// The number of the error f raises, or 0 when it raises none. It also checks in passing that the
// error carries a description, so the tables of numbers below cover that as well.
int errorNumber(const std::function<void()> &f) {
    try {
        f();
    } catch (const RuntimeError &e) {
        EXPECT_FALSE(e.Description().isEmpty());
        return e.Number();
    }
    return 0;
}

// Fixture with an instrument attached as COM7 and a closed control set to that port; each test
// opens it itself, after any settings it needs. The control is declared after the device and so is
// destroyed first, while the terminal it may still have open exists.
class CommControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.attachAsComPort(kPort);
        control.setCommPort(kPort);
    }
    void TearDown() override { SimInstrument::detachComPort(kPort); }

    SimInstrument device;
    CommControl control;
};

TEST_F(CommControlTest, ExchangesExactBytesWithoutAnEventLoop) {
    // The answer is given without a line end; the simulator adds the CR LF that the test waits
    // for.
    device.on("READ?", Response::answer("+1.2345E-03"));
    control.setPortOpen(true);
    ASSERT_TRUE(control.PortOpen());
    control.Output(QStringLiteral("READ?\r\n"));
    EXPECT_EQ(readUntil(control, QStringLiteral("\r\n")), QStringLiteral("+1.2345E-03\r\n"));
    EXPECT_EQ(device.received(), QByteArray("READ?\r\n"));
    EXPECT_EQ(control.Input(), QString()); // nothing more: "" when none
}

TEST_F(CommControlTest, OutputSendsALongTextWithoutAnEventLoop) {
    // Far more than one write chunk: Output must push all of it through itself.
    QString text;
    // 2000 numbers of four digits and a comma make 10000 bytes, 10002 with the line end. As the
    // numbers all differ, a lost, repeated or swapped chunk would show in the comparison.
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("%1,").arg(i % 10000, 4, 10, QLatin1Char('0'));
    text += QStringLiteral("\r\n");
    control.setPortOpen(true);
    control.Output(text);
    // The text has one line end, at its very end, so one complete line means that everything has
    // arrived.
    ASSERT_TRUE(device.waitForLines(1));
    EXPECT_EQ(device.received(), text.toLatin1());
}

TEST_F(CommControlTest, BytesTakenInWhileEventsRanComeFirstAndInOrder) {
    control.setPortOpen(true);
    device.send("AB");
    // Events run, so Qt reads "AB" into its own buffer through the port's notifier.
    QElapsedTimer clock;
    clock.start();
    // This waits until the device has written the bytes, which does not yet mean that Qt has read
    // them. The five turns after it give the notifier time to run.
    while (device.sent() != "AB" && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // These bytes arrive with no events running, so they are read by another path than "AB", which
    // must still come out first.
    device.send("CD\r");
    EXPECT_EQ(readUntil(control, QStringLiteral("\r")), QStringLiteral("ABCD\r"));
}

TEST_F(CommControlTest, TextIsWindows31JAndBinaryModeKeepsEveryByte) {
    control.setPortOpen(true);
    // In the code page 計 is 8C 76 and 測 is 91 AA; é has no code there.
    control.Output(QString::fromUtf8("計測\u00e9\r\n"));
    ASSERT_TRUE(device.waitForReceived("\r\n"));
    // A character the code page lacks goes out as "?".
    EXPECT_EQ(device.received(), QByteArray("\x8c\x76\x91\xaa?\r\n"));

    // Ends in 91, the first half of 測. Input has to keep that byte back until AA follows instead
    // of turning it into a wrong character.
    device.send("\x8c\x76\x91");
    device.send("\xaa\r", 20); // a character split between two reads
    EXPECT_EQ(readUntil(control, QStringLiteral("\r")), QString::fromUtf8("計測\r"));

    // In mode 1 each byte becomes the character of the same value: 8C 76, one character in text
    // mode, now gives two, and FF stays FF.
    control.setInputMode(1);
    device.send("\x8c\x76\xff\r");
    EXPECT_EQ(readUntil(control, QStringLiteral("\r")), QString::fromLatin1("\x8c\x76\xff\r"));
}

TEST_F(CommControlTest, InputLenAndNullDiscardShapeWhatInputReturns) {
    control.setPortOpen(true);
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    device.send(QByteArray("AB\0CDEFGH", 9));
    // All nine bytes must be there before the first Input; otherwise a piece could come out
    // shorter than three and the list below would differ from run to run.
    ASSERT_TRUE(device.waitUntilSent());
    QString all;
    QElapsedTimer clock;
    clock.start();
    control.setInputLen(3);
    QStringList pieces;
    while (all.size() < 9 && clock.elapsed() < 5000) {
        control.waitForInput(50);
        const QString s = control.Input();
        // An Input that finds nothing is left out of the list, so the number of waits does not
        // matter.
        if (!s.isEmpty())
            pieces << s;
        all += s;
    }
    EXPECT_EQ(pieces, (QStringList{QString::fromLatin1("AB\0", 3), "CDE", "FGH"}));

    // 0 lifts the limit, so Input again returns all there is.
    control.setInputLen(0);
    control.setNullDiscard(true);
    // Five bytes, two of them zero; with NullDiscard on, "XY\r" remains.
    device.send(QByteArray("\0X\0Y\r", 5));
    EXPECT_EQ(readUntil(control, QStringLiteral("\r")), QStringLiteral("XY\r"));
}

TEST_F(CommControlTest, SettingsAndHandshakeReachTheTerminal) {
    struct Case {
        const char *what;
        const char *settings;
        int handshaking;
        // Bits that must be set and bits that must be clear on the terminal, in the control and
        // the input flags. A 0 in an "off" field or in iflagOn asks for nothing.
        tcflag_t cflagOn, cflagOff, iflagOn, iflagOff;
    };
    const Case cases[] = {
        {"default 8N1", "9600,n,8,1", 0, CS8, PARENB | CSTOPB | CRTSCTS, 0, IXON | IXOFF},
        {"even, 7 bits, 2 stop", "19200,E,7,2", 0, CS7 | PARENB | CSTOPB, PARODD, 0, 0},
        {"odd", "4800,o,8,1", 0, CS8 | PARENB | PARODD, CSTOPB, 0, 0},
        {"mark", "9600,m,8,1", 0, PARENB | CMSPAR | PARODD, 0, 0, 0},
        {"space", "9600,S,8,1", 0, PARENB | CMSPAR, PARODD, 0, 0},
        {"5 bits, 1.5 stop sends the UART's long stop", "1200,n,5,1.5", 0, CS5 | CSTOPB, 0, 0, 0},
        {"XON/XOFF resumes only on XON", "9600,n,8,1", 1, CS8, CRTSCTS, IXON | IXOFF, IXANY},
        {"RTS/CTS", "9600,n,8,1", 2, CS8 | CRTSCTS, 0, 0, IXON | IXOFF},
        {"RTS/CTS and XON/XOFF", "9600,n,8,1", 3, CS8 | CRTSCTS, 0, IXON | IXOFF, IXANY},
    };
    // The flags that describe a character's frame. Flow control is left out, since the question
    // put to the pty is whether it can carry the frame.
    const tcflag_t frame = CSIZE | CSTOPB | PARENB | PARODD | CMSPAR;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set while the port is closed, so what the terminal shows later was put there by the
        // opening.
        control.setSettings(QString::fromLatin1(c.settings));
        control.setHandshaking(c.handshaking);
        if (!simbench::PtyDevice::carriesFrame(c.cflagOn & frame)) {
            // This system's ptys cannot carry the frame: the open says so, never runs wrong.
            EXPECT_EQ(errorNumber([&] { control.setPortOpen(true); }), 8015);
            EXPECT_FALSE(control.PortOpen());
            continue;
        }
        control.setPortOpen(true);
        // Read from the terminal itself and not from the control, so a setting that was accepted
        // but not applied is noticed.
        const tcflag_t cflag = device.slaveCflag(), iflag = device.slaveIflag();
        // The data bits are a number in a field of several bits, not one flag each: CS8 contains
        // the bits of CS7. The field is therefore compared whole, and the other flags separately.
        EXPECT_EQ(cflag & CSIZE, c.cflagOn & CSIZE);
        EXPECT_EQ(cflag & (c.cflagOn & ~CSIZE), c.cflagOn & ~CSIZE);
        EXPECT_EQ(cflag & c.cflagOff, 0u);
        EXPECT_EQ(iflag & c.iflagOn, c.iflagOn);
        EXPECT_EQ(iflag & c.iflagOff, 0u);
        // A second opening of an open port is an error, so the port is closed before the next
        // case.
        control.setPortOpen(false);
    }
}

TEST_F(CommControlTest, SettingsChangeOnAnOpenPortAtOnce) {
    control.setPortOpen(true);
    control.setSettings(QStringLiteral("9600,n,8,2"));
    EXPECT_EQ(device.slaveCflag() & (CSIZE | CSTOPB), tcflag_t(CS8 | CSTOPB));
    // A refused change leaves the port as it was.
    EXPECT_EQ(errorNumber([&] { control.setSettings(QStringLiteral("9600,n,8,1.5")); }), 8015);
    EXPECT_EQ(control.Settings(), QStringLiteral("9600,n,8,2"));
    EXPECT_EQ(device.slaveCflag() & (CSIZE | CSTOPB), tcflag_t(CS8 | CSTOPB));
    EXPECT_TRUE(control.PortOpen());
}

TEST_F(CommControlTest, ParityReplaceMarksBadBytesAndKeepsRealFFs) {
    if (!simbench::PtyDevice::carriesFrame(CS8 | PARENB))
        GTEST_SKIP() << "this system's pseudo-terminals cannot carry parity";
    control.setSettings(QStringLiteral("9600,e,8,1"));
    // Binary mode, so that an FF byte comes back as one character and is not decoded as text.
    control.setInputMode(1);
    control.setPortOpen(true);
    // INPCK turns the check on and PARMRK has a bad byte marked. IGNPAR must be off, because it
    // would have the terminal drop the bad byte before it could be marked.
    EXPECT_EQ(device.slaveIflag() & (INPCK | PARMRK | IGNPAR), tcflag_t(INPCK | PARMRK));
    // The terminal doubles a good 0xFF in this mode; Input gives it back once.
    device.send("\xff"
                "A\xff\r");
    EXPECT_EQ(readUntil(control, QStringLiteral("\r")), QString::fromLatin1("\xff"
                                                                            "A\xff\r"));
    control.setPortOpen(false);

    control.setParityReplace(QString());
    control.setPortOpen(true);
    EXPECT_EQ(device.slaveIflag() & PARMRK, 0u);
}

// With PARMRK a bad byte x arrives as FF 00 x and a good FF as FF FF. A read can end inside such a
// sequence, so the unfinished start is kept in `carry` for the next call. For example "A" FF gives
// "A" and keeps FF; then 00 x B completes the mark and gives "?B".
TEST(DecodeParityMarks, TurnsMarksIntoTheReplacementAcrossChunks) {
    struct Case {
        const char *what;
        QList<QByteArray> chunks;
        QByteArray expected;
    };
    const Case cases[] = {
        {"plain bytes pass", {"AB"}, "AB"},
        {"a parity error becomes the replacement", {QByteArray("A\xff\0xB", 5)}, "A?B"},
        {"a doubled FF is one FF", {"\xff\xff"}, "\xff"},
        {"a mark split after FF", {"A\xff", QByteArray("\0xB", 3)}, "A?B"},
        {"a mark split after FF 00", {QByteArray("\xff\0", 2), "xB"}, "?B"},
        {"a doubled FF split",
         {"\xff", "\xff"
                  "C"},
         "\xff"
         "C"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // One carry serves all chunks of a case and starts empty with each case, as it would for a
        // newly opened port.
        QByteArray carry, out;
        for (const QByteArray &chunk : c.chunks)
            out += quenlo::platform::decodeParityMarks(chunk, carry, '?');
        EXPECT_EQ(out, c.expected);
        // The cases all end on a complete sequence, so nothing may be left behind.
        EXPECT_TRUE(carry.isEmpty());
    }
}

TEST_F(CommControlTest, RefusesWhatTheControlRefuses) {
    struct Case {
        const char *what;
        std::function<void(CommControl &)> act;
        int number;
    };
    // The numbers tell three stages apart: 380 for a value the property does not take, 8002 for a
    // port number or device that is not there, and 8015 for settings that are taken but cannot be
    // applied when the port opens.
    const Case cases[] = {
        {"malformed settings", [](CommControl &c) { c.setSettings("9600,n,8"); }, 380},
        {"unknown parity", [](CommControl &c) { c.setSettings("9600,x,8,1"); }, 380},
        {"3 data bits", [](CommControl &c) { c.setSettings("9600,n,3,1"); }, 380},
        {"stop bits 3", [](CommControl &c) { c.setSettings("9600,n,8,3"); }, 380},
        {"rate not a number", [](CommControl &c) { c.setSettings("fast,n,8,1"); }, 380},
        {"handshaking 4", [](CommControl &c) { c.setHandshaking(4); }, 380},
        {"input mode 2", [](CommControl &c) { c.setInputMode(2); }, 380},
        {"negative InputLen", [](CommControl &c) { c.setInputLen(-1); }, 380},
        {"negative InBufferSize", [](CommControl &c) { c.setInBufferSize(-1); }, 380},
        {"port 0", [](CommControl &c) { c.setCommPort(0); }, 8002},
        {"4 data bits cannot be opened",
         [](CommControl &c) {
             // The setter takes four data bits; the refusal comes from the opening. If the setter
             // raised the error, the number would be 380.
             c.setSettings("9600,n,4,1");
             c.setPortOpen(true);
         },
         8015},
        {"1.5 stop bits with 8 data bits",
         [](CommControl &c) {
             c.setSettings("9600,n,8,1.5");
             c.setPortOpen(true);
         },
         8015},
        // Refused before the device is looked for: the path does not exist either.
        {"2 stop bits with 5 data bits",
         [](CommControl &c) {
             c.setSettings("9600,n,5,2");
             c.setCommPort(kPort + 1);
             qputenv("QUENLO_COM8", "/dev/quenlo-no-such-port");
             c.setPortOpen(true);
         },
         8015},
        {"a port that does not exist",
         [](CommControl &c) {
             c.setCommPort(kPort + 1);
             qputenv("QUENLO_COM8", "/dev/quenlo-no-such-port");
             c.setPortOpen(true);
         },
         8002},
        {"Input on a closed port", [](CommControl &c) { c.Input(); }, 8018},
        {"Output on a closed port", [](CommControl &c) { c.Output("X"); }, 8018},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new control for each case, so a changed setting or port number does not reach the next
        // one.
        CommControl fresh;
        fresh.setCommPort(kPort);
        EXPECT_EQ(errorNumber([&] { c.act(fresh); }), c.number);
        // Holds for the cases that fail while opening as well: a refused opening must not leave
        // the port half open.
        EXPECT_FALSE(fresh.PortOpen());
        EXPECT_EQ(fresh.Settings().count(QLatin1Char(',')), 3); // never left malformed
    }
    // The variable belongs to the whole process, and a later test would otherwise find COM8 mapped
    // to a missing device.
    qunsetenv("QUENLO_COM8");
}

TEST_F(CommControlTest, OpenStateRulesAndReopening) {
    control.setPortOpen(true);
    // Opening twice and changing the number of an open port are separate errors, 8005 and 8000.
    // Neither closes the port.
    EXPECT_EQ(errorNumber([&] { control.setPortOpen(true); }), 8005);
    EXPECT_EQ(errorNumber([&] { control.setCommPort(3); }), 8000);
    // The pty refuses the modem-line calls: the port stays open and usable.
    control.setDTREnable(false);
    control.setRTSEnable(false);
    control.setPortOpen(false);
    control.setPortOpen(false); // closing a closed port is harmless
    // The exchange below checks that a reopened port really works after the refused calls and the
    // two closings.
    control.setPortOpen(true);
    device.on("*IDN?", Response::answer("SIM,1"));
    control.Output("*IDN?\r\n");
    EXPECT_EQ(readUntil(control, "\r\n"), QStringLiteral("SIM,1\r\n"));
}

TEST_F(CommControlTest, ASecondControlOnAnOpenPortIsRefused) {
    control.setPortOpen(true);
    CommControl other;
    other.setCommPort(kPort);
    // The second control is itself closed, so its own state cannot give the 8005 of a double
    // opening. The refusal comes from the port being held by the first, hence another number.
    EXPECT_EQ(errorNumber([&] { other.setPortOpen(true); }), 8010);
    EXPECT_FALSE(other.PortOpen());
}

TEST_F(CommControlTest, TheRefusalsReasonIsInTheProgramsLanguage) {
    const QString missingPath = QStringLiteral("/dev/quenlo-no-such-port");
    // Gives "COM8 (/dev/quenlo-no-such-port)", the form in which the messages name a port.
    const QString missing = QStringLiteral("COM%1 (%2)").arg(kPort + 1).arg(missingPath);
    struct Case {
        const char *what;
        std::function<void(CommControl &)> act;
        QString english, japanese;
    };
    const Case cases[] = {
        {"a port that does not exist",
         [](CommControl &c) {
             c.setCommPort(kPort + 1);
             c.setPortOpen(true);
         },
         "Invalid port number: " + missing + " does not exist",
         "ポート番号が正しくありません。" + missing + " は存在しません。"},
        {"a port opened twice",
         [](CommControl &c) {
             // The first opening succeeds on the attached instrument; the second one raises the
             // error.
             c.setPortOpen(true);
             c.setPortOpen(true);
         },
         "Port already open", "ポートは既に開いています。"},
        {"4 data bits",
         [](CommControl &c) {
             c.setSettings("9600,n,4,1");
             c.setPortOpen(true);
         },
         "Could not set comm state: 4 data bits are not supported on this system "
         "(Settings \"9600,n,4,1\")",
         "通信状態を設定できません。このシステムではデータビット 4 を使えません "
         "(通信設定「9600,n,4,1」)。"},
        {"1.5 stop bits with 8 data bits",
         [](CommControl &c) {
             c.setSettings("9600,n,8,1.5");
             c.setPortOpen(true);
         },
         "Could not set comm state: 1.5 stop bits need 5 data bits (Settings \"9600,n,8,1.5\")",
         "通信状態を設定できません。ストップビット 1.5 にはデータビット 5 が必要です "
         "(通信設定「9600,n,8,1.5」)。"},
        {"2 stop bits with 5 data bits",
         [](CommControl &c) {
             c.setSettings("9600,n,5,2");
             c.setPortOpen(true);
         },
         "Could not set comm state: 2 stop bits need 6 to 8 data bits (Settings \"9600,n,5,2\")",
         "通信状態を設定できません。ストップビット 2 にはデータビット 6～8 が必要です "
         "(通信設定「9600,n,5,2」)。"},
        // A setter's refusal names the property and the value as set, in either language.
        {"an invalid property value", [](CommControl &c) { c.setHandshaking(5); },
         "Invalid property value: Handshaking 5",
         "プロパティの値が正しくありません: Handshaking 5"},
        {"malformed settings", [](CommControl &c) { c.setSettings("9600,n,8"); },
         "Invalid property value: Settings \"9600,n,8\"",
         "プロパティの値が正しくありません: Settings \"9600,n,8\""},
        {"a port number out of range", [](CommControl &c) { c.setCommPort(300); },
         "Invalid port number: 300", "ポート番号が正しくありません: 300"},
        {"a port number changed on an open port",
         [](CommControl &c) {
             c.setPortOpen(true);
             // The number is the one the port already has: setting it is refused on an open port
             // even when nothing would change.
             c.setCommPort(kPort);
         },
         "Operation not valid while the port is opened",
         "ポートが開いている間はこの操作はできません。"},
        {"a write to a closed port", [](CommControl &c) { c.Output("x"); },
         "Operation valid only when the port is open",
         "ポートが開いていないとこの操作はできません。"},
    };
    qputenv("QUENLO_COM8", QFile::encodeName(missingPath));
    for (const bool japanese : {false, true}) {
        quenlo::model::setJapaneseMode(japanese);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (japanese ? ", Japanese" : ", English"));
            // Some cases leave their port open. The control goes at the end of the turn, which
            // must free COM7 for the next case that opens it.
            CommControl fresh;
            fresh.setCommPort(kPort);
            EXPECT_EQ(errorText([&] { c.act(fresh); }), japanese ? c.japanese : c.english);
        }
    }
    // The language is one setting for the whole program, so it goes back to English for the tests
    // that follow.
    quenlo::model::setJapaneseMode(false);
    qunsetenv("QUENLO_COM8");
}

TEST_F(CommControlTest, AReasonFromQtIsInQtsLanguageWithinTheProgramsWords) {
    // Held open for the whole test, so that each call of `refusal` below meets a port in use.
    control.setPortOpen(true);
    const QString where = QStringLiteral("COM%1 (%2)").arg(kPort).arg(control.portPath());
    // Makes a new control and a new refusal at each call, so the text is put together in the
    // languages set at that moment.
    const auto refusal = [] {
        CommControl other;
        other.setCommPort(kPort);
        return errorText([&] { other.setPortOpen(true); });
    };
    const QString english = refusal();
    const QString words = "The hardware is not available: " + where + " is in use or locked (";
    ASSERT_TRUE(english.startsWith(words)) << english.toStdString();
    // What follows the program's words: Qt's reason and the closing bracket.
    const QString qtReason = english.mid(words.size());

    // Qt speaking Japanese changes only Qt's reason.
    ASSERT_TRUE(quenlo::platform::SetQtLanguage(true));
    const QString qtJapanese = refusal();
    EXPECT_TRUE(qtJapanese.startsWith(words)) << qtJapanese.toStdString();
    EXPECT_NE(qtJapanese.mid(words.size()), qtReason) << qtJapanese.toStdString();

    // Under /JP both speak Japanese.
    quenlo::model::setJapaneseMode(true);
    const QString japanese = refusal();
    const QString jpWords =
        "ハードウェアを使用できません。" + where + " は使用中か、ロックされています (";
    EXPECT_TRUE(japanese.startsWith(jpWords)) << japanese.toStdString();
    // Qt's reason is the same as before, but the sentence around it ends differently: the ")" is
    // cut off and ")。" put in its place.
    EXPECT_EQ(japanese.mid(jpWords.size()), qtJapanese.mid(words.size()).chopped(1) + ")。");

    quenlo::model::setJapaneseMode(false);
    quenlo::platform::SetQtLanguage(false);
    // With both languages set back the first text must return exactly, so neither switch leaves
    // anything behind.
    EXPECT_EQ(refusal(), english);
}

TEST_F(CommControlTest, HangUpEndsInAnErrorAfterTheDataBeforeIt) {
    device.on("GO", Response::inPieces({{"PART", 0}}));
    device.on("BYE", Response::hangUp());
    control.setPortOpen(true);
    control.Output("GO\r");
    EXPECT_EQ(readUntil(control, "\r\n"), QStringLiteral("PART\r\n"));
    control.Output("BYE\r");
    QElapsedTimer clock;
    clock.start();
    int number = 0;
    // The hang-up is noticed at no fixed moment. Until then Input returns without an error and the
    // number stays 0, so the loop asks again until the error comes or five seconds have passed.
    while (number == 0 && clock.elapsed() < 5000) {
        control.waitForInput(50);
        number = errorNumber([&] { control.Input(); });
    }
    EXPECT_EQ(number, 8020);
    EXPECT_EQ(errorNumber([&] { control.Output("X"); }), 8020);
    // Closing a port whose device has gone must not raise an error; one raised here would fail the
    // test.
    control.setPortOpen(false);
}

// How often the event loop wakes while it runs for `ms` with nothing of its own to do.
int wakesOfAnIdleLoop(int ms) {
    int wakes = 0;
    // The context of the connection. It ends with this function, and the connection with it, so
    // the dispatcher cannot later call a lambda that refers to a `wakes` that no longer exists.
    const QObject counter;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                     &counter, [&wakes] { ++wakes; });
    QEventLoop loop;
    // This timer wakes the loop too, so the count is not 0 even when all else is quiet; callers
    // compare it with a limit.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return wakes;
}

// The device hangs up while the port is open and nothing is exchanged (a USB adapter pulled
// from the bench): the event loop sleeps, and the next Input and Output say the port is gone,
// after what had arrived before.
TEST_F(CommControlTest, AHangUpWhileEventsRunLeavesTheLoopAsleep) {
    constexpr char kXoff = 0x13;
    struct Case {
        const char *name;
        QByteArray lastWords; // taken in while events ran, before the hang-up
        bool outputHeld;      // output queued behind the device's XOFF when it hangs up
    };
    const Case cases[] = {
        {"idle after a reply", "LAST\r\n", false},
        {"output held by XOFF", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case hangs up its device for good, so it needs its own. Attaching it as COM7 puts
        // it in place of the fixture's.
        SimInstrument instrument;
        instrument.attachAsComPort(kPort);
        CommControl port;
        port.setCommPort(kPort);
        port.setPortOpen(true);
        if (!c.lastWords.isEmpty()) {
            instrument.send(c.lastWords);
            QElapsedTimer clock;
            clock.start();
            // Waits until the port has taken the bytes in through events. Input is not called, so
            // they still lie in the port when the device hangs up.
            while (!port.inputTaken() && clock.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            ASSERT_TRUE(port.inputTaken());
        }
        if (c.outputHeld) {
            port.setHandshaking(1);
            // The terminal handles bytes in order, so once "M" has arrived the XOFF before it has
            // taken effect. Without the "M" the output below could slip out before it was held.
            instrument.send(QByteArray(1, kXoff) + "M");
            ASSERT_EQ(readUntil(port, "M"), QStringLiteral("M"));
            port.outputAfterDiscardQueued(QString(2000, QLatin1Char('x')));
            // Makes sure that output is really waiting; otherwise the case would be no different
            // from an idle port.
            ASSERT_GT(port.OutBufferCount(), 0);
        }
        instrument.hangUp();
        // The hang-up must have happened before the wakes are counted, or the loop would be
        // measured on a live port.
        ASSERT_TRUE(instrument.waitUntilSent());
        ASSERT_TRUE(instrument.hungUp());

        // Left watched, the hung-up port wakes the loop thousands of times in this time; an
        // idle loop wakes for its timer.
        EXPECT_LT(wakesOfAnIdleLoop(300), 50);

        // The port as the system names it under /dev.
        const QString name = instrument.slavePath().mid(QStringLiteral("/dev/").size());
        const QString gone =
            QStringLiteral("Error reading comm device: COM%1 (%2) was disconnected")
                .arg(kPort)
                .arg(name);
        // What arrived before the hang-up is handed out first; the error comes with the Input
        // after it.
        if (!c.lastWords.isEmpty())
            EXPECT_EQ(port.Input(), QString::fromLatin1(c.lastWords));
        EXPECT_EQ(errorText([&] { port.Input(); }), gone);
        EXPECT_EQ(errorText([&] { port.Output("X"); }), gone);
        // The hang-up does not close the port by itself. It counts as open until the program
        // closes it.
        EXPECT_TRUE(port.PortOpen());
        port.setPortOpen(false);
        EXPECT_FALSE(port.PortOpen());
    }
}

// Output held back by XOFF when the device hangs up, and no events run: a wait for it to leave
// sleeps its time, as it does while the line is held, instead of returning at once.
TEST_F(CommControlTest, AWaitForOutputOnAHungUpPortSleeps) {
    constexpr char kXoff = 0x13;
    control.setPortOpen(true);
    control.setHandshaking(1);
    // As in the test above, the arrival of "M" shows that the XOFF before it is in force.
    device.send(QByteArray(1, kXoff) + "M");
    ASSERT_EQ(readUntil(control, "M"), QStringLiteral("M"));
    control.outputAfterDiscardQueued(QString(2000, QLatin1Char('x')));
    ASSERT_GT(control.OutBufferCount(), 0);
    device.hangUp();
    ASSERT_TRUE(device.waitUntilSent());
    control.waitForOutput(100); // may end at once on finding the hang-up
    QElapsedTimer clock;
    clock.start();
    control.waitForOutput(100);
    // Ten milliseconds less than the wait asked for, as timers may end a little early. A wait that
    // returned at once would have a caller's loop run without pause.
    EXPECT_GE(clock.elapsed(), 90);
    EXPECT_EQ(errorNumber([&] { control.Output("X"); }), 8020);
}

TEST_F(CommControlTest, WaitForInputSleepsUntilDataOrTheLimit) {
    control.setPortOpen(true);
    QElapsedTimer clock;
    clock.start();
    // With nothing sent, the wait uses up its limit and says so with false.
    EXPECT_FALSE(control.waitForInput(100));
    EXPECT_GE(clock.elapsed(), 90);
    // The byte is sent with a delay, so the wait below begins before it arrives and has to be
    // woken by it. The 5000 there is a bound, not the expected time.
    device.send("Z", 50);
    EXPECT_TRUE(control.waitForInput(5000));
    // Waiting reports the byte without taking it; Input still finds it.
    EXPECT_EQ(control.InBufferCount(), 1);
    EXPECT_EQ(control.Input(), QStringLiteral("Z"));
}

TEST(PortMapTest, EnvironmentThenConfigFileThenTheSystemName) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // The configuration is looked for in a temporary folder, so the user's own port list neither
    // affects the test nor is changed by it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    QDir().mkpath(home.path() + "/Quenlo");
    QFile conf(PortMap::configFilePath());
    // Checked before the file is opened for writing, which would empty whatever the path names.
    ASSERT_TRUE(conf.fileName().startsWith(home.path()));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("# adapters\n[ports]\ncom3 = /dev/serial/by-id/usb-adapter-if00-port0\n"
               "COM10=/dev/ttyUSB4\n");
    conf.close();
    qputenv("QUENLO_COM4", "/dev/pts/42");

    struct Case {
        const char *what;
        int port;
        QString path;
    };
    // Without an entry COMn is /dev/ttyS(n-1): 1 gives ttyS0 and 9 gives ttyS8. Port 1 also shows
    // that the line for COM10 is not taken for COM1 because it begins alike.
    const Case cases[] = {
        {"config line, any case, spaces", 3, "/dev/serial/by-id/usb-adapter-if00-port0"},
        {"environment", 4, "/dev/pts/42"},
        {"COM1 is not COM10", 1, "/dev/ttyS0"},
        {"COM10", 10, "/dev/ttyUSB4"},
        {"default", 9, "/dev/ttyS8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PortMap::path(c.port), c.path);
    }
    // COM3 has a line in the file as well, so this shows which source comes first. The new value
    // counts at once, without any reload.
    qputenv("QUENLO_COM3", "/dev/pts/43");
    EXPECT_EQ(PortMap::path(3), QStringLiteral("/dev/pts/43")); // environment wins
    qunsetenv("QUENLO_COM3");
    qunsetenv("QUENLO_COM4");
    // A variable that was not set reads as null and is removed again, not left behind as an empty
    // one.
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

} // namespace
