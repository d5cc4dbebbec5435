// The File menu's settings and device commands through MainView, headless: dialogs, the
// refusals and their texts, the refresh after a load, and the remembered files.
#include "files/FileCommands.h"

#include "comm/ConnectTestClass.h"

#include "comm/RS232CSettings.h"
#include "files/DeviceFile.h"
#include "files/RecordingMainView.h"
#include "files/SettingsFile.h"
#include "files/SetupBuilder.h"
#include "model/StartSwitches.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "simbench/SimInstrument.h"
#include "stage/AxisCtlClass.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quenlo::files {
namespace {

using platform::DialogKind;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;
using platform::ScriptedResponder;
using test::RecordingMainView;

// The model, the ports and the remembered files are global, so SetUp and TearDown both clear them.
// A test queues its dialog answers in responder_, runs a command with view_, then compares the
// model, what responder_ showed and the calls view_ logged as strings.
class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        model::setJapaneseMode(false);
        model::setBSwitch(false);
        view::setMainView(&view_);
        ClearAllDevice(view_);
        InitRememberedFiles(dir_.path());
        // ClearAllDevice above already logs its own calls in the view, such as clearListView1. The
        // log is emptied last so that a test's expected sequence starts with the command it runs.
        view_.calls.clear();
    }
    void TearDown() override {
        ClearAllDevice(view_);
        // Screen flags are numbered from 1. One left set would make the next test's load be
        // refused as "in use", so the whole range 1 to 32 is reset here.
        for (int n = 1; n <= 32; ++n)
            model::StageFormOpen(n) = false;
        model::setJapaneseMode(false);
        model::setBSwitch(false);
        // One test installs its own connection test. It is removed here so that the automatic
        // tests of later cases don't run it.
        setConnectTest(nullptr);
        // view_ is a member and dies with the fixture, so the global pointer to it has to be
        // withdrawn first.
        view::setMainView(nullptr);
    }

    QString path(const QString &name) const { return dir_.filePath(name); }

    // A saved settings file holding one controller of the given type code.
    QString savedControllerSetup(short type) {
        // The arguments are kind, type code, name, interface and port number. Kind 1 is a
        // controller, kind 2 an instrument and kind 3 a shutter; interface 1 with port 5 ends up
        // on comm::RSobj(5).
        test::addDevice(1, type, "stage", 1, 1);
        const QString file = path(QStringLiteral("type%1.wzs").arg(type));
        // This has to be EXPECT: an ASSERT returns without a value, which a function returning
        // QString does not allow.
        EXPECT_TRUE(WriteSetFile(file));
        // The list is emptied after the save, so a controller that a test finds later can only
        // have come from loading the file.
        ClearAllDevice(view_);
        return file;
    }

    RecordingMainView view_;
    ScriptedResponder responder_;
    QTemporaryDir dir_;
};

TEST_F(FileCommandsTest, SaveAsksForTheFileAndRemembersItOnlyWhenWritten) {
    test::addDevice(2, 0, "meter", 2, 3);
    responder_.queueFile(path("bench.wzs"));
    Mnu_File_Save_Click(view_);
    ASSERT_EQ(responder_.shown().size(), 1u);
    const auto &dialog = responder_.shown()[0];
    EXPECT_EQ(dialog.kind, DialogKind::SaveFile);
    EXPECT_EQ(dialog.title, "Save Settings As...");
    EXPECT_EQ(dialog.text, "Setting File(*.wzs)");
    // The measurement count box is validated before the save makes any other call on the view, so
    // a text still being edited is dealt with before the file is written.
    EXPECT_EQ(view_.calls.first(), "TextCnt_Validate");
    EXPECT_TRUE(QFile::exists(path("bench.wzs")));
    EXPECT_EQ(Remembered().SetFileTitle, "bench.wzs");
    EXPECT_EQ(Remembered().SetFilePath, path("bench.wzs"));

    // The next dialog proposes it; a cancel writes nothing and forgets nothing.
    responder_.clear();
    // Nothing is queued in responder_ now, which makes the dialog end as cancelled.
    Mnu_File_Save_Click(view_);
    ASSERT_EQ(responder_.shown().size(), 1u);
    EXPECT_EQ(Remembered().SetFilePath, path("bench.wzs"));

    // A failed save keeps the file remembered before it.
    responder_.clear();
    // The folder "missing" is never created, so the write itself fails with error 76. The path
    // must be remembered after a successful write and not when the dialog closes, or this one
    // would replace bench.wzs.
    responder_.queueFile(path("missing/other.wzs"));
    Mnu_File_Save_Click(view_);
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_TRUE(responder_.messages()[0].text.endsWith("(WriteSetFile 76 Path not found)"));
    EXPECT_EQ(Remembered().SetFilePath, path("bench.wzs"));
}

TEST_F(FileCommandsTest, LoadClearsReadsAndRefreshesTheWindow) {
    test::addDevice(3, 0, "shutter", 3, 1);
    model::RunSet().OutputFormat = 1;
    model::RunSet().OutputFile = "result.txt";
    model::RunSet().Mes_Cnt = 5;
    ASSERT_TRUE(WriteSetFile(path("one.wzs")));
    ClearAllDevice(view_);
    // This device is not in the file. It stands in the list at the moment of loading, where the
    // saved shutter has to take its place as device 1.
    test::addDevice(2, 0, "left over", 2, 1);
    view_.calls.clear();

    responder_.queueFile(path("one.wzs"));
    Mnu_File_Load_Click(view_);
    EXPECT_TRUE(responder_.messages().empty());
    EXPECT_EQ(model::DeviceList().Dev_Name(1), "shutter");
    EXPECT_FALSE(model::DeviceList().Enable(2)) << "the setup was cleared before reading";
    EXPECT_EQ(model::RunSet().OutputFile, "result.txt");
    EXPECT_EQ(view_.textFile, "result.txt");
    EXPECT_EQ(Remembered().SetFilePath, path("one.wzs"));
    // The order matters. The lists are emptied first, then the refresh runs from ConnectChecks to
    // CommandEnd, and the busy pointer encloses both. OptionForm 1 is the saved OutputFormat; an
    // empty TextFile follows it, so the file name has to be shown after that or the box would stay
    // blank.
    const QStringList expected = {"BusyPointer 1",   "SSTab1 0",
                                  "clearListView1",  "clearListViewUse",
                                  "TxtInstFile ",    "ConnectChecks 1",
                                  "ComboFuncMain 0", "DspDevList",
                                  "DspDevCnt",       "HideUseInfo",
                                  "FrameInfo 3 1",   "OptionForm 1",
                                  "TextFile ",       "TextFile result.txt",
                                  "NextUse 2 0",     "DspUseList",
                                  "ComboFunc 0",     "DspMesCnt",
                                  "DspMesCnt",       "CommandEnd focus",
                                  "BusyPointer 0"};
    EXPECT_EQ(view_.calls.join(" | "), expected.join(" | "));
}

TEST_F(FileCommandsTest, LoadAndOverwritingImportAreRefusedWhileScreensOrTerminalsAreOpen) {
    struct Case {
        const char *what;
        bool japanese;
        // Each case sets a different global flag, a stage screen's or a GPIB terminal's, and
        // either one alone must be enough for the refusal.
        std::function<void()> open;
        QString text;
    };
    const Case cases[] = {
        {"stage screen", false, [] { model::StageFormOpen(3) = true; },
         "Since 'Axis control' or 'Terminal' is in use, you cannot initialize settings."},
        {"terminal", true, [] { comm::GPTermBusy(4) = true; },
         "ステージ操作画面またはターミナルが使用中のため初期化できません。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ClearAllDevice(view_);
        test::addDevice(2, 0, "kept", 2, 1);
        model::setJapaneseMode(c.japanese);
        c.open();
        responder_.clear();
        // A path is queued although no dialog should open. If the check came after the dialog, the
        // command would pick it up and shown() would hold two entries.
        responder_.queueFile(path("never.wzs"));
        Mnu_File_Load_Click(view_);
        // shown() holds file dialogs as well as message boxes, whereas messages() holds the boxes
        // alone. A size of 1 therefore proves that the refusal was the first and last thing on the
        // screen.
        ASSERT_EQ(responder_.shown().size(), 1u) << "refused before the dialog";
        EXPECT_EQ(responder_.shown()[0].text, c.text);
        EXPECT_EQ(responder_.shown()[0].icon, MsgIcon::Critical);
        EXPECT_EQ(responder_.shown()[0].title, "QUENLO");
        EXPECT_EQ(model::DeviceList().Dev_Name(1), "kept");
        // The last argument true asks to overwrite the present setup. This call bypasses the menu
        // command, so it shows that LoadSetupFile makes the check itself as well.
        EXPECT_FALSE(LoadSetupFile(path("never.wzs"), view_, true));
        EXPECT_EQ(model::DeviceList().Dev_Name(1), "kept");
        // Both flags are reset whichever case ran. TearDown does not reset the terminal flag, and
        // a flag left over would make the next case pass for the wrong reason.
        model::StageFormOpen(3) = false;
        comm::GPTermBusy(4) = false;
    }
}

TEST_F(FileCommandsTest, RefusedControllerTypesLeaveTheSetupAndTheRememberedFile) {
    struct Case {
        const char *what;
        short type;
        bool bSwitch;
        bool accepted;
    };
    // The switch matters for some types alone: type 4 is refused even with it on, type 62 is
    // refused with it off, type 67 is accepted with it on, and type 6 is accepted without it.
    const Case cases[] = {
        {"type 4 is never usable", 4, true, false},
        {"type 62 needs /B", 62, false, false},
        {"type 67 with /B", 67, true, true},
        {"type 6", 6, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = savedControllerSetup(c.type);
        test::addDevice(2, 0, "kept", 2, 1);
        // The switch is set after the file has been saved, so it can influence the load and not
        // the making of the file.
        model::setBSwitch(c.bSwitch);
        // Starting again from the default title makes the check for "QUENLO.wzs" below meaningful,
        // because an accepted case leaves its own file remembered.
        InitRememberedFiles(dir_.path());
        responder_.clear();
        responder_.queueFile(file);
        Mnu_File_Load_Click(view_);
        // The file holds a controller, kind 1, and the list holds an instrument, kind 2, both as
        // device 1. The kind found there tells whether the file was taken over or the old setup
        // stayed.
        EXPECT_EQ(model::DeviceList().Dev_kind(1), c.accepted ? 1 : 2);
        if (c.accepted) {
            EXPECT_TRUE(responder_.messages().empty());
            EXPECT_EQ(Remembered().SetFilePath, file);
            EXPECT_NE(stage::CtlObj().driver(1), nullptr);
        } else {
            ASSERT_EQ(responder_.messages().size(), 1u);
            EXPECT_EQ(responder_.messages()[0].text,
                      "Since the device which cannot be used exists, the file cannot be read.");
            EXPECT_EQ(responder_.messages()[0].icon, MsgIcon::Exclamation);
            EXPECT_EQ(model::DeviceList().Dev_Name(1), "kept");
            EXPECT_EQ(Remembered().SetFileTitle, "QUENLO.wzs");
        }
        ClearAllDevice(view_);
    }
}

TEST_F(FileCommandsTest, FailedLoadLeavesTheSetupItsOpenPortsAndTheWindowAsTheyWere) {
    simbench::SimInstrument meter;
    meter.attachAsComPort(1);
    test::addDevice(2, 0, "meter", 1, 1);
    test::addDevice(3, 0, "shutter", 2, 4);
    // The flag is saved with the file. Loading good.wzs then runs the automatic test, which opens
    // port 1 on the simulated meter; the failed loads below must leave that port open.
    model::RunSet().Auto_Test = true;
    model::RunSet().Mes_Cnt = 5;
    model::Plan().Comment = "the bench as it was";
    ASSERT_TRUE(WriteSetFile(path("good.wzs")));
    ASSERT_TRUE(LoadSetupFile(path("good.wzs"), view_, true));
    ASSERT_TRUE(comm::RSobj(1)->IO_Open_State());
    // SettingsFileLines gives the lines a save would write now. Comparing this text before and
    // after a load catches a change in any saved value without naming each one.
    const std::string setup = SettingsFileLines().join('\n').toStdString();
    const QByteArray good = test::fileBytes(path("good.wzs"));

    // Every block of the good file read, then a value that cannot be: the worst case of old.
    test::writeBytes(path("broken.wzs"), good + "[Auto_Test]False\r\n[Mes_Cnt]bad\r\n");
    test::writeBytes(path("other.wzs"), "[Program]Other\r\n" + good);
    QDir(dir_.path()).mkdir("folder.wzs");
    // Opening a pipe for reading normally waits until somebody writes to it. The load has to turn
    // it away with error 75, or the test would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.wzs")).constData(), 0600), 0);
    // A load error reads as text 1061, a blank line, then in brackets the routine that failed, the
    // error number and its description. Texts 1060 and 1112 are shown without that detail.
    const QString loadError = model::TextTable(1061) + "\r\n\r\n(";
    const QString readError = loadError + "ReadSetFile ";
    const auto fixture = [](const char *name) {
        return QStringLiteral(QUENLO_FIXTURES "/files/") + QLatin1String(name);
    };
    // The cases fail at different depths: while reading, in CheckUsableController, in
    // OpenAllDevice and in SetMSComm. The later ones have already been read completely when they
    // fail, so refusing a bad file at its first line would not be enough to protect the present
    // setup.
    const struct {
        const char *what;
        QString file;
        QString message;
    } cases[] = {
        {"a value that cannot be read after the whole setup", path("broken.wzs"),
         readError + "13 Type mismatch)"},
        {"not a settings file", path("other.wzs"), model::TextTable(1060)},
        {"a missing file", path("missing.wzs"),
         readError + "53 File not found: " + path("missing.wzs") + ")"},
        {"a folder", path("folder.wzs"), readError + "75 Path/File access error)"},
        {"a pipe", path("fifo.wzs"), readError + "75 Path/File access error)"},
        {"a controller without its environment entry", fixture("controller_without_env.wzs"),
         loadError + "CheckUsableController 9 Subscript out of range)"},
        {"an instrument without its environment entry, tested automatically",
         fixture("instrument_without_env.wzs"),
         loadError + "OpenAllDevice 9 Subscript out of range)"},
        {"a controller that cannot be used", fixture("unusable_controller.wzs"),
         model::TextTable(1112)},
        {"a handshake the serial control refuses", fixture("serial_handshaking_5.wzs"),
         loadError + "SetMSComm 380 Invalid property value: Handshaking 5)"},
        {"an input mode the serial control refuses", fixture("serial_input_mode_5.wzs"),
         loadError + "SetMSComm 380 Invalid property value: InputMode 5)"},
        {"a port number the serial control refuses", fixture("serial_com_port_300.wzs"),
         loadError + "SetMSComm 8002 Invalid port number: 300)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        view_.calls.clear();
        responder_.clear();
        // With true, a failed load must put everything back: the saved values, the open port with
        // its state, the remembered file and the serial controls. The window must not receive a
        // single call, since nothing it shows has changed.
        EXPECT_FALSE(LoadSetupFile(c.file, view_, true));
        EXPECT_EQ(responder_.messageTexts().join('\n').toStdString(), c.message.toStdString());
        EXPECT_EQ(SettingsFileLines().join('\n').toStdString(), setup);
        EXPECT_TRUE(comm::RSobj(1)->IO_Open_State());
        EXPECT_EQ(model::DeviceList().Dev_State(1), 1);
        EXPECT_TRUE(view_.calls.isEmpty()) << view_.calls.join(" | ").toStdString();
        EXPECT_EQ(Remembered().SetFilePath, path("good.wzs"));
        // controls[0] is the serial control of port 1. Its properties are not part of the text
        // compared above, so a handshake or input mode of 5 that had slipped through to the
        // control has to be looked for separately.
        EXPECT_EQ(view_.controls[0]->Handshaking(), 0);
        EXPECT_EQ(view_.controls[0]->InputMode(), 0);
    }

    // At start-up a file that cannot be read, or is refused after its read, leaves the empty
    // setup of a fresh start, which the window then shows as loaded.
    ClearAllDevice(view_);
    const std::string empty = SettingsFileLines().join('\n').toStdString();
    // This is the refresh of an empty setup: the same sequence as after a good load, but with
    // OptionForm 0 and both TextFile calls empty. No pointer or list-clearing call is in it.
    const QString refresh = "ConnectChecks 1 | ComboFuncMain 0 | DspDevList | DspDevCnt | "
                            "HideUseInfo | FrameInfo 3 1 | OptionForm 0 | TextFile  | "
                            "TextFile  | NextUse 2 0 | DspUseList | ComboFunc 0 | DspMesCnt | "
                            "DspMesCnt | CommandEnd focus";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        view_.calls.clear();
        responder_.clear();
        // With false, the same files give the same messages, but the outcome is the empty setup
        // and a refreshed window. good.wzs stays remembered because neither ClearAllDevice nor a
        // failed load forgets it.
        EXPECT_FALSE(LoadSetupFile(c.file, view_, false));
        EXPECT_EQ(responder_.messageTexts().join('\n').toStdString(), c.message.toStdString());
        EXPECT_EQ(SettingsFileLines().join('\n').toStdString(), empty);
        EXPECT_EQ(view_.calls.join(" | "), refresh);
        EXPECT_EQ(Remembered().SetFilePath, path("good.wzs"));
        EXPECT_EQ(view_.controls[0]->Handshaking(), 0);
        EXPECT_EQ(view_.controls[0]->InputMode(), 0);
        // Controls are counted from 0 and ports from 1, so controls[1] serves port 2. The file
        // asking for port 300 must leave that number alone.
        EXPECT_EQ(view_.controls[1]->CommPort(), 2);
    }
    simbench::PtyDevice::detachComPort(1);
}

TEST_F(FileCommandsTest, RefreshNormalisesWhatTheWindowCannotShow) {
    struct Case {
        const char *what;
        short format, mode, count;
        bool link;
        short wantFormat, wantMode, wantCount;
        bool wantLink;
        const char *combo;
    };
    // ComboFunc follows from the corrected values: mode 1 gives 0, mode 1 with the link gives 1,
    // and mode 2 gives 2. In the second case mode 0 becomes 1 and the link stays, hence ComboFunc
    // 1; in the fourth, mode 2 drops the link, hence ComboFunc 2.
    const Case cases[] = {
        {"format outside 0-2 becomes none", 5, 1, 3, false, 0, 1, 3, false, "ComboFunc 0"},
        {"mode 0 becomes automatic", 1, 0, 3, true, 1, 1, 3, true, "ComboFunc 1"},
        {"mode 3 becomes automatic", 2, 3, 3, false, 2, 1, 3, false, "ComboFunc 0"},
        {"manual mode drops the nesting", 0, 2, 3, true, 0, 2, 3, false, "ComboFunc 2"},
        {"count below 1", 0, 1, -5, false, 0, 1, 1, false, "ComboFunc 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        model::RunSettings &rs = model::RunSet();
        rs.OutputFormat = c.format;
        // The refresh empties the file box before it fills it again. The name must survive that,
        // and also survive a format of 0, where no output is chosen.
        rs.OutputFile = "kept.txt";
        rs.Mes_Mode = c.mode;
        rs.Mes_Cnt = c.count;
        rs.Mes_VellLink = c.link;
        view_.calls.clear();
        DspLoadedSettings(view_);
        EXPECT_EQ(rs.OutputFormat, c.wantFormat);
        EXPECT_EQ(rs.OutputFile, "kept.txt");
        EXPECT_EQ(rs.Mes_Mode, c.wantMode);
        EXPECT_EQ(rs.Mes_Cnt, c.wantCount);
        EXPECT_EQ(rs.Mes_VellLink, c.wantLink);
        EXPECT_TRUE(view_.calls.contains(c.combo));
        EXPECT_EQ(view_.calls.last(), "CommandEnd focus") << "the refresh runs to its end";
    }
    // With tab 2 in front the refresh has one more duty, to prepare the Excel measurement tab.
    view_.tab = 2;
    view_.calls.clear();
    DspLoadedSettings(view_);
    EXPECT_TRUE(view_.calls.contains("ReadyExcelMeasTab"));
}

TEST_F(FileCommandsTest, ClearClosesOpenPortsAndResetsTheirControls) {
    simbench::SimInstrument device;
    device.attachAsComPort(1);
    comm::RSobj(1)->setSettings("19200,n,8,1");
    // SetMSComm hands the settings held in RSobj over to the serial controls. It has to run before
    // the port is opened, or the control would still have its earlier settings.
    comm::RS232CSettings::SetMSComm();
    ASSERT_TRUE(comm::RSobj(1)->WZIOOpen());
    test::addDevice(2, 0, "meter", 1, 1);
    model::Plan().MTsCount = 1;
    model::RunSet().Auto_Test = true;
    ClearAllDevice(view_);
    EXPECT_FALSE(comm::RSobj(1)->IO_Open_State());
    // The default is checked on the control and not on RSobj, which shows that the clear also
    // passes the reset settings on and does not stop at the model.
    EXPECT_EQ(view_.controls[0]->Settings(), "9600,n,8,1");
    EXPECT_FALSE(model::DeviceList().Enable(1));
    EXPECT_EQ(model::Plan().MTsCount, 0);
    EXPECT_FALSE(model::RunSet().Auto_Test);
    simbench::PtyDevice::detachComPort(1);
}

TEST_F(FileCommandsTest, AutomaticTestRecordsWhichPortsOpened) {
    simbench::SimInstrument device;
    device.attachAsComPort(1);
    // Port 2 is pointed at a device path that does not exist, so its open fails while port 1 opens
    // on the simulated device. One failure must not keep the other device from being marked as
    // connected.
    qputenv("QUENLO_COM2", "/nonexistent/tty");
    test::addDevice(2, 0, "present", 1, 1);
    test::addDevice(2, 0, "absent", 1, 2);
    comm::RS232CSettings::SetMSComm();
    model::RunSet().Auto_Test = true;
    OpenAllDevice(view_);
    EXPECT_EQ(model::DeviceList().Dev_State(1), 1);
    EXPECT_EQ(model::DeviceList().Dev_State(2), 0);
    EXPECT_TRUE(view_.calls.contains("ConnectChecks 1"));
    // The automatic test leaves a port that passed open. It is closed before the simulated device
    // is detached from it.
    comm::RSobj(1)->WZIOClose();
    // Environment variables belong to the whole process, so later tests would otherwise find port
    // 2 pointing nowhere.
    qunsetenv("QUENLO_COM2");
    simbench::PtyDevice::detachComPort(1);
}

TEST_F(FileCommandsTest, DevicesSharingAPortTakeItsStateAfterTheAutomaticTest) {
    simbench::SimInstrument device;
    device.attachAsComPort(1);
    device.on("*IDN?", simbench::Response::answer("SIM"));
    comm::RSobj(1)->setTimeOut(1);
    // Devices 1 and 2 share port 1. The state cannot be noted right after each device's own test:
    // device 2's failure closes the port that device 1 had just used. Reading the port after the
    // last test gives 0 for both.
    test::addDevice(2, 0, "first passes", 1, 1);
    test::addDevice(2, 0, "second fails", 1, 1);
    // Port 40 has no entry in the port table. The device has to be reported as not connected,
    // without an access past the table's end.
    test::addDevice(2, 0, "port beyond the table", 2, 40);
    model::EnvKeisoku().setTest_Str(1, QStringLiteral("*IDN?"));
    model::EnvKeisoku().setCheck_Mode(1, 2);
    model::EnvKeisoku().setTest_Str(2, QStringLiteral("*IDN?"));
    model::EnvKeisoku().setCheck_Mode(2, 3);
    // The simulated device answers "*IDN?" with "SIM". Device 2 expects "OTHER", so its test fails
    // although the port opens and the device replies.
    model::EnvKeisoku().setCheck_Str(2, QStringLiteral("OTHER"));
    // The real tester is installed here because the fixture otherwise leaves none. This test
    // depends on a reply being compared, not just on the port opening.
    setConnectTest([](comm::CommObject &io, const QString &test, const QString &check, short mode,
                      short wait) {
        comm::ConnectTestClass tester;
        tester.setCheck_Mode(mode);
        return tester.Connect_Test(&io, test, check, wait);
    });
    comm::RS232CSettings::SetMSComm();
    model::RunSet().Auto_Test = true;
    OpenAllDevice(view_);
    EXPECT_FALSE(comm::RSobj(1)->IO_Open_State()) << "the second test closed the port";
    EXPECT_EQ(model::DeviceList().Dev_State(1), 0) << "so the first device is not connected";
    EXPECT_EQ(model::DeviceList().Dev_State(2), 0);
    EXPECT_EQ(model::DeviceList().Dev_State(3), 0);
    simbench::PtyDevice::detachComPort(1);
}

TEST_F(FileCommandsTest, ExampleSetupLoadsWithoutAMessage) {
    const QString example = QStringLiteral(QUENLO_SOURCE_DIR "/examples/bench.wzs");
    EXPECT_TRUE(LoadSetupFile(example, view_, false));
    EXPECT_TRUE(responder_.messages().empty());
    const model::DevListClass &list = model::DeviceList();
    // Kinds run from 1 to 3 and index the array directly, so it has four places and place 0 stays
    // unused.
    int kinds[4] = {};
    for (int n = 1; n <= 32; ++n)
        if (list.Enable(n))
            ++kinds[list.Dev_kind(n)];
    EXPECT_EQ(kinds[1], 2);
    EXPECT_EQ(kinds[2], 1);
    EXPECT_EQ(kinds[3], 1);
    // The two controllers must differ in type, so that loading the example creates drivers of two
    // sorts.
    EXPECT_NE(model::EnvController().ControllerType(1), model::EnvController().ControllerType(2));
    EXPECT_NE(stage::CtlObj().driver(1), nullptr);
    EXPECT_NE(stage::CtlObj().driver(2), nullptr);
    EXPECT_GT(model::ExeProc(2).Exe_Cnt, 0);
    EXPECT_GT(model::Plan().AxesCount, 0);
    EXPECT_GT(model::Plan().MTsCount, 0);
    EXPECT_EQ(Remembered().SetFilePath, example);
}

TEST_F(FileCommandsTest, ExportNeedsASelectedDevice) {
    test::addDevice(3, 0, "shutter", 3, 2);
    Mnu_DeviceFile_Save_Click(view_);
    ASSERT_EQ(responder_.shown().size(), 1u);
    EXPECT_EQ(responder_.shown()[0].text, "Choose the device to save.");
    EXPECT_EQ(responder_.shown()[0].icon, MsgIcon::Exclamation);

    responder_.clear();
    // Selecting device 1 is what lets the export get as far as its dialog. Before that, the
    // warning was shown and no file was asked for.
    view_.selDevNo = 1;
    responder_.queueFile(path("shutter.dev"));
    Mnu_DeviceFile_Save_Click(view_);
    ASSERT_EQ(responder_.shown().size(), 1u);
    EXPECT_EQ(responder_.shown()[0].title, "Save Device File As...");
    EXPECT_EQ(responder_.shown()[0].text, "Device File(*.wzv)");
    EXPECT_TRUE(QFile::exists(path("shutter.dev"))) << "no extension is added";
    EXPECT_EQ(Remembered().DevFilePath, path("shutter.dev"));
    EXPECT_EQ(Remembered().DevFileTitle, "shutter.dev");

    // Its extension makes the import refuse it.
    responder_.clear();
    // The content is a proper export, written a moment ago. The refusal therefore rests on the
    // name alone: ".dev" is not accepted, while ".wzv" is.
    responder_.queueFile(path("shutter.dev"));
    Mnu_DeviceFile_Load_Click(view_);
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text, "The form of a device file is not right.");
    EXPECT_EQ(model::DeviceList().Get_DevList(), 2);
}

TEST_F(FileCommandsTest, ImportBindsDriverAndAxisObjectsOfTwoGroupControllers) {
    const int n = test::addDevice(1, 52, "groups", 1, 5);
    // The extension is in capitals on purpose: the import below has to accept it, so the
    // comparison must ignore case.
    ASSERT_TRUE(WriteDeviceFile(path("g.WZV"), n));
    ClearAllDevice(view_);
    // The controller was exported as device 1. With the meter now in that place, the import has to
    // renumber it to 2 in the list and in its axis objects, while its environment entry can still
    // be 1.
    test::addDevice(2, 0, "meter", 2, 1);
    // The import takes the number of existing devices from the window's rows, so the recorded view
    // has to agree with the list.
    view_.rows = 1;
    view_.calls.clear();

    responder_.queueFile(path("g.WZV"));
    Mnu_DeviceFile_Load_Click(view_);
    EXPECT_TRUE(responder_.messages().empty());
    const model::DevListClass &list = model::DeviceList();
    ASSERT_EQ(list.Dev_kind(2), 1);
    const int env = list.Dev_Env(2);
    ASSERT_EQ(env, 1);
    const auto driver = stage::CtlObj().driver(env);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->VellType(), 52);
    // Slots 0 to 3 are the axes, group after group, and slots 4 and 5 stand for the groups
    // themselves with axis number 0. Slot 3, for example, is axis 2 of group 2, and slot 5 is axis
    // 0 of group 2.
    const short axes[] = {1, 2, 1, 2, 0, 0};
    const short groups[] = {1, 1, 2, 2, 1, 2};
    for (int slot = 0; slot < 6; ++slot) {
        const auto obj = stage::AxisCtlObj(env, slot);
        ASSERT_NE(obj, nullptr) << slot;
        EXPECT_EQ(obj->AxisNo(), axes[slot]) << slot;
        EXPECT_EQ(obj->GrpNo(), groups[slot]) << slot;
        EXPECT_EQ(obj->DevListNo(), 2) << slot;
        EXPECT_EQ(obj->IOobj(), comm::RSobj(5)) << slot;
    }
    // An import adds one row and redraws the rows and the count. The full refresh of a settings
    // load does not run.
    EXPECT_EQ(view_.calls.join(" | "),
              "addListView1Row 1 | DspDevListItem 1 | DspDevListItem 2 | DspDevCnt");
    EXPECT_EQ(list.Dev_State(2), 0);
}

TEST_F(FileCommandsTest, ImportRefusesAThirtyThirdDevice) {
    // The list itself is empty here. The 32 rows of the window are enough to reach the limit, and
    // the queued file must remain unused.
    view_.rows = 32;
    responder_.queueFile(path("x.wzv"));
    Mnu_DeviceFile_Load_Click(view_);
    ASSERT_EQ(responder_.shown().size(), 1u) << "no dialog is shown";
    EXPECT_EQ(responder_.shown()[0].text, "Can not add the Device more.");
    EXPECT_EQ(responder_.shown()[0].icon, MsgIcon::Critical);
}

// A file that breaks off, or names no enabled device, leaves the list, the environment tables
// and the next save as they were.
TEST_F(FileCommandsTest, BrokenImportAddsNoRowAndNoObjects) {
    struct Case {
        const char *what;
        const char *body;
    } const cases[] = {
        {"a value that does not convert",
         "[DeviceList.Dev_kind,1]1\r\n[EnvController.MaxSpeed,1,1]fast\r\n"},
        {"no DeviceList.Enable line",
         "[DeviceList.Dev_kind,1]1\r\n[DeviceList.Dev_Vell,1]24\r\n"
         "[DeviceList.Dev_Name,1]stage\r\n[DeviceList.Dev_IF,1]1\r\n"
         "[DeviceList.Dev_No,1]2\r\n[EnvController.ControllerType,1]24\r\n"
         "[EnvController.AxisNum,1]2\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ClearAllDevice(view_);
        responder_.clear();
        const QStringList before = SettingsFileLines();
        test::writeBytes(path("broken.wzv"), QByteArray("[Program]QUENLO\r\n") + c.body);
        responder_.queueFile(path("broken.wzv"));
        Mnu_DeviceFile_Load_Click(view_);
        ASSERT_EQ(responder_.messages().size(), 1u);
        EXPECT_TRUE(responder_.messages()[0].text.startsWith(
            "The error occurred in loading a device file."));
        EXPECT_EQ(view_.rows, 0);
        EXPECT_FALSE(model::DeviceList().Enable(1));
        EXPECT_FALSE(model::EnvController().Enable(1));
        EXPECT_EQ(stage::CtlObj().driver(1), nullptr);
        // Lines read before the failure, such as Dev_kind, must not stay behind in a disabled
        // entry, where the checks on Enable would miss them.
        EXPECT_EQ(SettingsFileLines(), before) << "the next save writes what it wrote before";
        // Unlike a settings file, a device file is remembered even when its load fails.
        EXPECT_EQ(Remembered().DevFilePath, path("broken.wzv"));
    }
}

// The port settings an import would hand to the serial control are checked before anything is
// taken over: a setting the control refuses leaves the list, the port's settings and its
// control as they were. When the operator keeps the port's own settings, they are not in play.
TEST_F(FileCommandsTest, ImportRefusesPortSettingsTheSerialControlRefuses) {
    test::addDevice(2, 0, "meter", 1, 1);
    ASSERT_TRUE(WriteDeviceFile(path("meter.wzv"), 1));
    const QByteArray exported = test::fileBytes(path("meter.wzv"));
    struct Case {
        const char *what;
        const char *line, *refused;
        bool portInUse;
        const char *message; // "" when the device is taken over
    } const cases[] = {
        {"a handshake", "[RSobj,1,Handshaking]", "[RSobj,1,Handshaking]5", false,
         "(SetMSComm 380 Invalid property value: Handshaking 5)"},
        {"an input mode", "[RSobj,1,InputMode]", "[RSobj,1,InputMode]5", false,
         "(SetMSComm 380 Invalid property value: InputMode 5)"},
        {"the port's own settings kept", "[RSobj,1,Handshaking]", "[RSobj,1,Handshaking]5", true,
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ClearAllDevice(view_);
        view_.rows = 0;
        responder_.clear();
        if (c.portInUse) {
            // A shutter already on port 1 makes the import ask whether the file's port settings
            // should replace the present ones.
            test::addDevice(3, 0, "shutter", 1, 1);
            view_.rows = 1;
        }
        // The value 2 is put into both RSobj and the control, so that it differs from the default
        // 0 and from the refused 5. Whichever value is found afterwards shows where it came from.
        comm::RSobj(1)->setHandshaking(2);
        comm::RS232CSettings::SetMSComm();
        QList<QByteArray> lines = exported.split('\n');
        // Splitting at the line feed leaves the carriage return at the end of each line. The
        // replacement has to add it again so that the joined file keeps its line ends.
        for (QByteArray &line : lines)
            if (line.startsWith(c.line))
                line = QByteArray(c.refused) + '\r';
        test::writeBytes(path("refused.wzv"), lines.join('\n'));
        const QStringList before = SettingsFileLines();
        responder_.queueFile(path("refused.wzv"));
        // Answers are used in turn: the file for the dialog first, then No for the question about
        // the port. No keeps the port's own settings, so the refused 5 never comes into play.
        if (c.portInUse)
            responder_.queueAnswer(MsgResult::No);
        Mnu_DeviceFile_Load_Click(view_);
        EXPECT_EQ(comm::RSobj(1)->Handshaking(), 2);
        EXPECT_EQ(comm::RSobj(1)->InputMode(), 0);
        EXPECT_EQ(view_.controls[0]->Handshaking(), 2);
        // A refused value left waiting in RSobj would make this call throw, and the same would
        // happen at the next ordinary use of the settings.
        EXPECT_NO_THROW(comm::RS232CSettings::SetMSComm());
        if (*c.message == 0) {
            ASSERT_EQ(responder_.messages().size(), 1u);
            EXPECT_EQ(responder_.messages()[0].buttons, MsgButtons::YesNo);
            EXPECT_EQ(view_.rows, 2);
            EXPECT_EQ(model::DeviceList().Dev_Name(2), "meter");
            continue;
        }
        ASSERT_EQ(responder_.messageTexts(),
                  QStringList{"The error occurred in loading a device file.\r\n\r\n" +
                              QString::fromLatin1(c.message)});
        EXPECT_EQ(responder_.messages()[0].icon, MsgIcon::Critical);
        EXPECT_EQ(view_.rows, 0);
        EXPECT_FALSE(model::DeviceList().Enable(1));
        EXPECT_FALSE(model::EnvKeisoku().Enable(1));
        EXPECT_EQ(SettingsFileLines(), before);
    }
}

} // namespace
} // namespace quenlo::files

namespace quenlo::files {
namespace {

TEST_F(FileCommandsTest, DialogsCarryTheirTitlesAndFiltersInBothLanguages) {
    struct Case {
        const char *what;
        bool japanese;
        void (*command)(view::MainView &);
        DialogKind kind;
        const char *title;
        const char *filter;
    };
    const Case cases[] = {
        {"save, English", false, Mnu_File_Save_Click, DialogKind::SaveFile, "Save Settings As...",
         "Setting File(*.wzs)"},
        {"save, Japanese", true, Mnu_File_Save_Click, DialogKind::SaveFile, "設定ファイルの保存",
         "設定ファイル(*.wzs)"},
        {"load, English", false, Mnu_File_Load_Click, DialogKind::OpenFile, "Load Settings",
         "Setting File(*.wzs)"},
        {"load, Japanese", true, Mnu_File_Load_Click, DialogKind::OpenFile, "設定ファイルの読込",
         "設定ファイル(*.wzs)"},
        {"export, Japanese", true, Mnu_DeviceFile_Save_Click, DialogKind::SaveFile,
         "装置ファイルの保存", "装置ファイル(*.wzv)"},
        {"import, English", false, Mnu_DeviceFile_Load_Click, DialogKind::OpenFile,
         "Load Device File", "Device File(*.wzv)"},
        {"import, Japanese", true, Mnu_DeviceFile_Load_Click, DialogKind::OpenFile,
         "装置ファイルの読込", "装置ファイル(*.wzv)"},
    };
    // The export refuses before its dialog when no device is selected. The other commands don't
    // need this.
    view_.selDevNo = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        model::setJapaneseMode(c.japanese);
        responder_.clear();
        c.command(view_); // the dialog is cancelled: nothing else happens
        ASSERT_EQ(responder_.shown().size(), 1u);
        EXPECT_EQ(responder_.shown()[0].kind, c.kind);
        EXPECT_EQ(responder_.shown()[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(responder_.shown()[0].text, QString::fromUtf8(c.filter));
    }
    // Cancelling must leave the default names alone. For device files the default is a pattern and
    // not a file name.
    EXPECT_EQ(Remembered().SetFileTitle, "QUENLO.wzs");
    EXPECT_EQ(Remembered().DevFileTitle, "*.wzv");
}

TEST_F(FileCommandsTest, SameControllerImportedTwiceGetsItsOwnEntriesAndObjects) {
    const int n = test::addDevice(1, 6, "stage", 1, 1);
    ASSERT_TRUE(WriteDeviceFile(path("stage.wzv"), n));
    ClearAllDevice(view_);
    for (int round = 1; round <= 2; ++round) {
        responder_.queueFile(path("stage.wzv"));
        // The first import finds port 1 free and asks nothing. The second finds it taken by the
        // first, so an answer is queued for that round alone.
        if (round == 2)
            responder_.queueAnswer(MsgResult::Yes);
        Mnu_DeviceFile_Load_Click(view_);
    }
    const auto shown = responder_.messages();
    ASSERT_EQ(shown.size(), 1u) << "the second import asks about the shared port";
    EXPECT_EQ(shown[0].buttons, MsgButtons::YesNo);
    const model::DevListClass &list = model::DeviceList();
    EXPECT_EQ(list.Dev_Env(1), 1);
    EXPECT_EQ(list.Dev_Env(2), 2);
    EXPECT_EQ(view_.rows, 2);
    ASSERT_NE(stage::CtlObj().driver(1), nullptr);
    ASSERT_NE(stage::CtlObj().driver(2), nullptr);
    EXPECT_NE(stage::CtlObj().driver(1), stage::CtlObj().driver(2));
    // AxisCtlObj takes the environment entry and the slot. The objects of entry 2 must point to
    // list device 2 and those of entry 1 still to device 1, so the second import may not rebind
    // the first one's objects.
    EXPECT_EQ(stage::AxisCtlObj(2, 0)->DevListNo(), 2);
    EXPECT_EQ(stage::AxisCtlObj(1, 0)->DevListNo(), 1);
}

} // namespace
} // namespace quenlo::files
