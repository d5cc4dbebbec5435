// The device file on disk: the three block layouts round-trip byte for byte, and the reader
// takes over only a complete device, on the port the device names.
#include "files/DeviceFile.h"

#include "files/FileCommands.h"
#include "files/RecordingMainView.h"
#include "files/SettingsFile.h"
#include "files/SetupBuilder.h"
#include "model/Cp932.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "simbench/SimInstrument.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace quenlo::files {
namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;
using platform::ScriptedResponder;
using test::RecordingMainView;

// Round-trips devices between the program's shared tables and files, and feeds hand-written files
// to the reader, then compares tables, port objects and dialog texts. Each test starts from
// cleared device tables, builds a device with addDevice or a file with deviceFile, and passes the
// target entry number to ReadDeviceFile. The tables and ports are reached through global
// accessors, so SetUp and TearDown both clear them to keep tests independent. Dialogs go to
// responder_, which supplies queued answers and records what was shown. Refused reads are checked
// by comparing SettingsFileLines before and after.
class DeviceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected messages in these tests are the English texts, so the language is fixed
        // before anything can report.
        model::setJapaneseMode(false);
        ClearAllDevice(view_);
    }
    void TearDown() override {
        ClearAllDevice(view_);
        // The stage screen flags live outside the fixture, and one test leaves flag 1 set. Without
        // this loop a later test that overwrites an open port could be refused.
        for (int n = 1; n <= 32; ++n)
            model::StageFormOpen(n) = false;
    }

    // The files lie in the fixture's temporary directory, which is deleted with the fixture, so
    // names such as a.wzv cannot collide between tests.
    QString path(const QString &name) const { return dir_.filePath(name); }

    // A device file of the header and these lines.
    QString deviceFile(const QStringList &body) {
        QString text = QStringLiteral("[Program]QUENLO(Ver.4.0.1)\r\n");
        for (const QString &l : body)
            text += l + QStringLiteral("\r\n");
        // The bytes are CP932 with CRLF line ends, as the reader expects. The name is the same
        // each time: a second call replaces the first file, and a test may read d.wzv again after
        // the call that wrote it.
        test::writeBytes(path("d.wzv"), model::toCp932(text));
        return path("d.wzv");
    }

    RecordingMainView view_;
    // Answers must be queued before the call that asks. Messages pile up across calls, so tests
    // that count them clear the responder between steps.
    ScriptedResponder responder_;
    QTemporaryDir dir_;
};

// Builds the full text shown for a failed read, so that a test compares both the error number and
// its description. For 9 the last line is (ReadDeviceFile 9 Subscript out of range).
QString readError(int number, const char *description) {
    return QStringLiteral(
               "The error occurred in loading a device file.\r\n\r\n(ReadDeviceFile %1 %2)")
        .arg(number)
        .arg(description);
}

TEST_F(DeviceFileTest, SplitterCutsTheBracketIntoParts) {
    struct Case {
        const char *line;
        QStringList parts;
        const char *value;
    };
    // Text before the opening bracket is dropped and the first closing bracket ends the key, so
    // "[a,,b]v]w" yields the value "v]w" and keeps the empty middle part. A line lacking either
    // bracket gives one empty part, but "[]" gives no parts at all. The reader depends on that
    // difference: it skips "junk" but fails on "[]x" with error 9.
    const Case cases[] = {
        {"[EnvController.Speed1,3,2]S50F100R10", {"EnvController.Speed1", "3", "2"}, "S50F100R10"},
        {"x[RSobj,2,Settings]9600,n,8,1", {"RSobj", "2", "Settings"}, "9600,n,8,1"},
        {"[a,,b]v]w", {"a", "", "b"}, "v]w"},
        {"no brackets", {""}, ""},
        {"[open only", {""}, ""},
        {"[]value", {}, "value"},
    };
    for (const Case &c : cases) {
        QStringList parts;
        QString value;
        SeparateReadStrDev(QString::fromUtf8(c.line), parts, value);
        EXPECT_EQ(parts, c.parts) << c.line;
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.line;
    }
}

TEST_F(DeviceFileTest, EachKindRoundTripsByteForByte) {
    struct Case {
        const char *what;
        short kind, type, iface, port;
        int lines;
    };
    // The last number is the count of lines in the file. For the instrument on GPIB, 39 is 3
    // opening lines, 8 device lines, 2 + 15 for the instrument block and 2 + 9 for the GPIB block.
    const Case cases[] = {
        {"controller on RS-232C", 1, 52, 1, 3, 179},
        {"instrument on GPIB", 2, 0, 2, 0, 39},
        {"control device on USB", 3, 0, 3, 8, 28},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ClearAllDevice(view_);
        // The name mixes kanji, a Greek letter and a full-width letter, so the round trip also
        // covers two-byte CP932 characters.
        const int n = test::addDevice(c.kind, c.type, QStringLiteral("装置μｍ"), c.iface, c.port);
        const int e = model::DeviceList().Dev_Env(n);
        // These values test number formatting: 0.00001 is small enough that a general format may
        // switch to an exponent, and 0.125f is a float that binary holds exactly. Different axes
        // are used so that a mixed-up subscript shows.
        if (c.kind == 1) {
            model::EnvController().setPulseRate(e, 2, 0.00001);
            model::EnvController().setResolution(e, 3, 0.125f);
            model::GraphicAxisCtl().setArea(e, 1, 2.5);
        }
        if (c.kind == 2)
            model::EnvKeisoku().setSep_Str(e, QStringLiteral(";"));
        // The instrument case is on GPIB port 0, so its file carries this delimiter. It is not one
        // of the line-end words and has to be stored as the character itself.
        comm::GPobj(0)->setDelimiter(QStringLiteral("|"));
        ASSERT_TRUE(WriteDeviceFile(path("a.wzv"), n));
        const QByteArray first = test::fileBytes(path("a.wzv"));
        // The text ends with CRLF, so split yields one empty piece after the last line, which the
        // - 1 takes off.
        EXPECT_EQ(model::fromCp932(first).split("\r\n").size() - 1, c.lines);

        // Keys contain the entry and environment numbers, so the second file can match the first
        // only if the device gets the same numbers again. Emptying the tables first makes both 1.
        ClearAllDevice(view_);
        ASSERT_TRUE(ReadDeviceFile(path("a.wzv"), 1));
        ASSERT_TRUE(WriteDeviceFile(path("b.wzv"), 1));
        EXPECT_EQ(test::fileBytes(path("b.wzv")), first);
    }
    EXPECT_TRUE(responder_.messages().empty());
}

TEST_F(DeviceFileTest, KeysCarryTheExportingSetupsNumbers) {
    // The fillers occupy entries 1 to 6, and as kind 3 they take no controller environment.
    // Enabling controller environments 1 and 2 by hand then leaves 3 for the stage, so entry 7,
    // environment 3 and port 2 are all different and each key shows which number it uses.
    for (int i = 0; i < 6; ++i)
        test::addDevice(3, 0, "filler", 3, 1);
    model::EnvController().setEnable(1, true);
    model::EnvController().setEnable(2, true);
    const int n = test::addDevice(1, 6, "stage", 1, 2);
    ASSERT_EQ(n, 7);
    ASSERT_TRUE(WriteDeviceFile(path("k.wzv"), n));
    const QStringList lines = model::fromCp932(test::fileBytes(path("k.wzv"))).split("\r\n");
    EXPECT_EQ(lines.at(0), "[Program]QUENLO(Ver.4.0.1)");
    EXPECT_EQ(lines.at(1), "");
    EXPECT_EQ(lines.at(2), "[DeviceList]");
    EXPECT_TRUE(lines.contains("[DeviceList.Dev_kind,7]1"));
    EXPECT_TRUE(lines.contains("[EnvController.Enable,3]True"));
    // The subscripts are environment first, then axis: 3,4 is axis 4 of environment 3.
    EXPECT_TRUE(lines.contains("[EnvController.Speed1,3,4]" + model::EnvController().Speed1(3, 4)));
    EXPECT_TRUE(lines.contains("[GraphicAxisCtl.Dir,3,2]True"));
    EXPECT_TRUE(lines.contains("[RSobj,2,ComPort]2"));
    EXPECT_TRUE(lines.contains("[RSobj,2,Delimiter]CRLF"));
}

TEST_F(DeviceFileTest, OddKindsAndInterfacesLeaveBlocksOut) {
    // The entry is filled in field by field because the test needs combinations outside the usual
    // ones: kind 9 has no environment block, while interface 2 still gets its GPIB block.
    model::DevListClass &list = model::DeviceList();
    list.setEnable(1, true);
    list.setDev_kind(1, 9);
    list.setDev_IF(1, 2);
    list.setDev_No(1, 4);
    ASSERT_TRUE(WriteDeviceFile(path("k.wzv"), 1));
    QStringList lines = model::fromCp932(test::fileBytes(path("k.wzv"))).split("\r\n");
    EXPECT_EQ(lines.size() - 1, 3 + 8 + 2 + 9);
    EXPECT_TRUE(lines.contains("[GPIB]"));

    // Now the reverse: kind 2 brings its 15-line instrument block, and interface 0 leaves the
    // interface block out. Neither omission counts as an error.
    list.setDev_kind(1, 2);
    list.setDev_Env(1, 1);
    list.setDev_IF(1, 0);
    ASSERT_TRUE(WriteDeviceFile(path("k.wzv"), 1));
    lines = model::fromCp932(test::fileBytes(path("k.wzv"))).split("\r\n");
    EXPECT_EQ(lines.size() - 1, 3 + 8 + 2 + 15);
    EXPECT_TRUE(responder_.messages().empty());

    // A port outside its table fails the interface block; the lines before it stay.
    list.setDev_IF(1, 1);
    list.setDev_No(1, 9);
    EXPECT_FALSE(WriteDeviceFile(path("k.wzv"), 1));
    ASSERT_EQ(responder_.messages().size(), 1u);
    // The writer reports this failure with number 0 and an empty description, which is why a space
    // stands before the closing bracket.
    EXPECT_EQ(responder_.messages()[0].text,
              "The error occurred in saving a device file.\r\n\r\n(WriteDeviceFile 0 )");
    lines = model::fromCp932(test::fileBytes(path("k.wzv"))).split("\r\n");
    // The final 2 are the opening lines of the interface block, written before the port lookup
    // failed. A failed write thus leaves a 30-line partial file on disk.
    EXPECT_EQ(lines.size() - 1, 3 + 8 + 2 + 15 + 2);
}

TEST_F(DeviceFileTest, ReaderRulesLineByLine) {
    // The file calls this entry 4 while the tests read it into entry 1, so a value landing under 4
    // would show that the file's number was used. The port number 7, in contrast, is kept.
    const QStringList instrument = {"[DeviceList.Enable,4]True", "[DeviceList.Dev_kind,4]2",
                                    "[DeviceList.Dev_IF,4]2", "[DeviceList.Dev_No,4]7"};
    struct Case {
        const char *what;
        QStringList body;
        std::function<void()> check;
        QString message;
    };
    // An empty message means the device must be taken and check looks at the result; otherwise the
    // read must fail with exactly that message. The limits are tried from just outside: 32768 is
    // one above the largest signed 16-bit value, and a per-axis key without its axis has too few
    // parts to index.
    const Case cases[] = {
        {"skipped lines and the entry numbers of the file",
         QStringList{"", "junk", "[DeviceList]", "[DeviceList.Dev_State,4]1",
                     "[DeviceList.Dev_Env,4]9"} +
             instrument + QStringList{"[EnvKeisoku.Wrt_Str,9]READ?", "[GPobj,7,Interface]5"},
         [] {
             EXPECT_EQ(model::DeviceList().Dev_Env(1), 1);
             EXPECT_EQ(model::DeviceList().Dev_State(1), 0);
             EXPECT_EQ(model::EnvKeisoku().Wrt_Str(1), "READ?");
         },
         ""},
        {"delimiter words and other delimiters, flags as numbers",
         instrument + QStringList{"[GPobj,7,Delimiter]CR", "[GPobj,7,EOI]-1"},
         [] {
             EXPECT_EQ(comm::GPobj(7)->Delimiter(), "\r");
             EXPECT_EQ(comm::GPobj(7)->EOI(), -1);
         },
         ""},
        {"other delimiter stored as its characters",
         instrument + QStringList{"[GPobj,7,Delimiter];"},
         [] { EXPECT_EQ(comm::GPobj(7)->Delimiter(), ";"); }, ""},
        {"axis 0 sets all four axes",
         QStringList{"[DeviceList.Enable,1]True", "[DeviceList.Dev_kind,1]1",
                     "[DeviceList.Dev_IF,1]1", "[DeviceList.Dev_No,1]1",
                     "[EnvController.Connect,5,0]False"},
         [] {
             for (int a = 1; a <= 4; ++a)
                 EXPECT_FALSE(model::EnvController().Connect(1, a));
         },
         ""},
        {"empty bracket", instrument + QStringList{"[]x"}, [] {},
         readError(9, "Subscript out of range")},
        {"per-axis key without its axis", instrument + QStringList{"[EnvController.Connect,5]True"},
         [] {}, readError(9, "Subscript out of range")},
        {"above 16 bits", instrument + QStringList{"[EnvKeisoku.Retry_Num,1]32768"}, [] {},
         readError(6, "Overflow")},
        {"not a flag", instrument + QStringList{"[GPobj,7,EOI]maybe"}, [] {},
         readError(13, "Type mismatch")},
        {"no kind", QStringList{"[DeviceList.Enable,1]True", "[DeviceList.Dev_IF,1]1"}, [] {},
         readError(9, "Subscript out of range")},
        {"interface 4",
         QStringList{"[DeviceList.Dev_kind,1]2", "[DeviceList.Dev_IF,1]4",
                     "[DeviceList.Dev_No,1]1"},
         [] {}, readError(9, "Subscript out of range")},
        {"serial port 9",
         QStringList{"[DeviceList.Dev_kind,1]2", "[DeviceList.Dev_IF,1]1",
                     "[DeviceList.Dev_No,1]9"},
         [] {}, readError(9, "Subscript out of range")},
        {"strict controller field before the kind",
         QStringList{"[EnvController.Hosei,1]2"} + instrument, [] {},
         readError(9, "Subscript out of range")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ClearAllDevice(view_);
        // Taken after clearing and before the read, so a case that fails halfway through its lines
        // must still leave all of these settings as they were.
        const QStringList before = SettingsFileLines();
        responder_.clear();
        const bool taken = ReadDeviceFile(deviceFile(c.body), 1);
        c.check();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(taken);
            EXPECT_TRUE(responder_.messages().empty());
        } else {
            EXPECT_FALSE(taken);
            ASSERT_EQ(responder_.messages().size(), 1u);
            EXPECT_EQ(responder_.messages()[0].text, c.message);
            EXPECT_EQ(SettingsFileLines(), before) << "a broken file changes nothing";
        }
    }
}

TEST_F(DeviceFileTest, HeaderAndEmptyFile) {
    // The second line would be a valid key, so entry 1 staying disabled shows that a wrong header
    // stops the read before any device line is applied. The empty file fails earlier still, when
    // the header line itself is read.
    test::writeBytes(path("h.wzv"), "[Program]Other(Ver.1)\r\n[DeviceList.Dev_kind,1]2\r\n");
    EXPECT_FALSE(ReadDeviceFile(path("h.wzv"), 1));
    test::writeBytes(path("e.wzv"), "");
    EXPECT_FALSE(ReadDeviceFile(path("e.wzv"), 1));
    const auto shown = responder_.messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "The form of a device file is not right.");
    EXPECT_EQ(shown[1].text, readError(62, "Input past end of file"));
    EXPECT_FALSE(model::DeviceList().Enable(1));
}

TEST_F(DeviceFileTest, FullEnvironmentTableRefusesTheDevice) {
    // Takes all 32 environment numbers without adding a device, so the list still has room and
    // only the environment table can turn the kind 3 device away.
    for (int i = 0; i < 32; ++i)
        model::EnvSeigyo().Get_Num();
    const QStringList before = SettingsFileLines();
    EXPECT_FALSE(ReadDeviceFile(
        deviceFile({"[DeviceList.Enable,1]True", "[DeviceList.Dev_kind,1]3",
                    "[DeviceList.Dev_IF,1]3", "[DeviceList.Dev_No,1]1", "[EnvSeigyo.Wrt_Str,1]x"}),
        1));
    EXPECT_EQ(SettingsFileLines(), before);
}

TEST_F(DeviceFileTest, FileWithoutInterfaceLinesKeepsThePortItsOwnNumber) {
    // Port 3 starts with a foreign ComPort and other settings. Since the file has no RSobj lines,
    // the read must put the defaults back, and ComPort must become 3, the port's own number,
    // instead of staying 7.
    const auto rs = comm::RSobj(3);
    rs->setComPort(7);
    rs->setSettings(QStringLiteral("38400,n,8,1"));
    ASSERT_TRUE(ReadDeviceFile(deviceFile({"[DeviceList.Enable,1]True", "[DeviceList.Dev_kind,1]3",
                                           "[DeviceList.Dev_IF,1]1", "[DeviceList.Dev_No,1]3"}),
                               1));
    EXPECT_EQ(rs->ComPort(), 3);
    EXPECT_EQ(rs->Settings(), "9600,n,8,1");
    EXPECT_EQ(rs->Delimiter(), "\r\n");
    EXPECT_TRUE(responder_.messages().empty());
}

TEST_F(DeviceFileTest, PortInUseAsksBeforeOverwriting) {
    const int first = test::addDevice(3, 0, "first", 1, 2);
    // The file carries no state, and a device read onto a free port ends with state 0. Setting 1
    // here lets the test see the new entry match the one already on the port.
    model::DeviceList().setDev_State(first, 1);
    const QString file = deviceFile({"[DeviceList.Enable,1]True", "[DeviceList.Dev_kind,1]3",
                                     "[DeviceList.Dev_IF,1]1", "[DeviceList.Dev_No,1]2",
                                     "[RSobj,2,Settings]4800,n,8,1"});
    const QString question =
        "The interface and the port are already used. Is a communication setup overwritten?";

    // No refuses only the communication settings: the device is still taken into entry 2, and port
    // 2 keeps 9600 instead of the file's 4800.
    responder_.queueAnswer(MsgResult::No);
    ASSERT_TRUE(ReadDeviceFile(file, 2));
    EXPECT_EQ(comm::RSobj(2)->Settings(), "9600,n,8,1");
    EXPECT_EQ(model::DeviceList().Dev_State(2), 1);
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text, question);
    EXPECT_EQ(responder_.messages()[0].icon, MsgIcon::Question);
    EXPECT_EQ(responder_.messages()[0].buttons, MsgButtons::YesNo);

    responder_.clear();
    responder_.queueAnswer(MsgResult::Yes);
    // Entries 1 and 2 now both use port 2, so this also checks that the question comes once per
    // read and not once per device sharing the port.
    ASSERT_TRUE(ReadDeviceFile(file, 3));
    EXPECT_EQ(comm::RSobj(2)->Settings(), "4800,n,8,1");
    EXPECT_EQ(responder_.messages().size(), 1u) << "asked once";

    // The same port number on another interface is no clash.
    responder_.clear();
    ASSERT_TRUE(ReadDeviceFile(deviceFile({"[DeviceList.Enable,1]True", "[DeviceList.Dev_kind,1]3",
                                           "[DeviceList.Dev_IF,1]3", "[DeviceList.Dev_No,1]2"}),
                               4));
    EXPECT_TRUE(responder_.messages().empty());
}

TEST_F(DeviceFileTest, OverwritingAnOpenPortIsRefusedWhileAStageScreenIsOpen) {
    simbench::SimInstrument device;
    device.attachAsComPort(2);
    test::addDevice(3, 0, "first", 1, 2);
    // The port has to be really open, which needs the simulated device attached first. The refusal
    // applies to an open port combined with an open stage screen.
    ASSERT_TRUE(comm::RSobj(2)->WZIOOpen());
    model::StageFormOpen(1) = true;
    const QStringList before = SettingsFileLines();

    responder_.queueAnswer(MsgResult::Yes);
    EXPECT_FALSE(ReadDeviceFile(deviceFile({"[DeviceList.Enable,1]True", "[DeviceList.Dev_kind,1]3",
                                            "[DeviceList.Dev_IF,1]1", "[DeviceList.Dev_No,1]2",
                                            "[RSobj,2,Settings]4800,n,8,1"}),
                                2));
    const auto shown = responder_.messages();
    // The overwrite question comes first and the refusal second, so the refusal is only reached
    // after answering Yes.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text,
              "Since 'Axis control' or 'Terminal' is in use, you cannot initialize settings.");
    EXPECT_EQ(shown[1].icon, MsgIcon::Critical);
    EXPECT_TRUE(comm::RSobj(2)->IO_Open_State());
    EXPECT_EQ(comm::RSobj(2)->Settings(), "9600,n,8,1");
    EXPECT_EQ(SettingsFileLines(), before);

    // Keeping the port's settings touches no open port, so it is allowed.
    responder_.clear();
    responder_.queueAnswer(MsgResult::No);
    // Reads the d.wzv written by the deviceFile call above, so only the answer differs between the
    // refused read and the accepted one.
    EXPECT_TRUE(ReadDeviceFile(path("d.wzv"), 2));
    EXPECT_TRUE(comm::RSobj(2)->IO_Open_State());
    // The port is closed while its device is still attached, and only then is the port mapping
    // removed.
    comm::RSobj(2)->WZIOClose();
    simbench::PtyDevice::detachComPort(2);
}

} // namespace
} // namespace quenlo::files
