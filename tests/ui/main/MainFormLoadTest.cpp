// A settings file named on the command line: read, checked, its devices tested against the
// simulated bench, and shown.
#include "MainFormFixture.h"

#include "comm/StdCommModule.h"
#include "files/FileCommands.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/Units.h"
#include "simbench/ExampleBench.h"
#include "simbench/SimControllerDevice.h"
#include "simbench/SimInstrument.h"
#include "support/FastTickClock.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace quenlo::ui::testing {
namespace {

using simbench::Response;

// The example setup: two controllers on ports 1 and 2, an instrument on 3, a shutter on 4.
class CommandLineLoad : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        // Each test is a fresh start of the program: no device states from the one before.
        model::DeviceList().Class_Initialize();
        xy_.attachAsComPort(1);
        z_.attachAsComPort(2);
        meter_.attachAsComPort(3);
        shutter_.attachAsComPort(4);
        simbench::answerAsExampleMeter(meter_);
        simbench::answerAsExampleShutter(shutter_);
    }
    void TearDown() override {
        for (int i = 1; i <= 4; ++i) {
            comm::RSobj(i)->WZIOClose();
            simbench::PtyDevice::detachComPort(i);
        }
        MainFormTest::TearDown();
    }

    // The example file with some of its lines replaced.
    QString exampleWith(const QList<std::pair<QByteArray, QByteArray>> &changes) {
        QFile in(QStringLiteral(QUENLO_SOURCE_DIR "/examples/bench.wzs"));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll();
        for (const auto &[from, to] : changes) {
            EXPECT_TRUE(text.contains(from)) << from.toStdString();
            text.replace(from, to);
        }
        const QString path = dir_.filePath(QStringLiteral("setup.wzs"));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return path;
    }

    QStringList stateColumn() const {
        QStringList states;
        for (int i = 0; i < form_->ListView1->topLevelItemCount(); ++i)
            states << form_->ListView1->topLevelItem(i)->text(3);
        return states;
    }

    simbench::SimControllerDevice xy_{6};
    simbench::SimControllerDevice z_{1};
    simbench::SimInstrument meter_;
    simbench::SimInstrument shutter_;
    QTemporaryDir dir_;
};

// The example as it stands: its automatic test connects every device, so START in either
// tab asks nothing, and its stored step counts are those its distances and pitches give.
TEST_F(CommandLineLoad, TheExampleConnectsEveryDeviceOfTheBench) {
    const QString path = exampleWith({});
    MainForm &f = start({path});

    EXPECT_TRUE(responder_.messages().empty());
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 4);
    EXPECT_EQ(f.ListView1->topLevelItem(0)->text(0), QStringLiteral("XY stage"));
    EXPECT_EQ(f.ListView1->topLevelItem(0)->text(1), QStringLiteral("RS232C"));
    EXPECT_EQ(f.ListView1->topLevelItem(0)->text(2), QStringLiteral("COM1"));
    EXPECT_EQ(stateColumn(), (QStringList{"OK", "OK", "OK", "OK"}));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(model::DeviceList().Dev_State(i), 1) << i;
        EXPECT_TRUE(comm::RSobj(i)->IO_Open_State()) << i;
    }
    EXPECT_TRUE(meter_.waitForReceived("*IDN?\r\n"));
    EXPECT_EQ(f.TextCntVell->text(), QStringLiteral("2"));
    EXPECT_EQ(f.TextCntEnableVell->text(), QStringLiteral("2"));
    EXPECT_EQ(f.TextCntKeisoku->text(), QStringLiteral("1"));
    EXPECT_EQ(f.TextCntEnableSeigyo->text(), QStringLiteral("1"));
    EXPECT_EQ(f.TextCntRS232C->text(), QStringLiteral("4"));
    EXPECT_EQ(f.TextCntGPIB->text(), QStringLiteral("0"));
    EXPECT_FALSE(f.ProgConnectCheck);
    EXPECT_FALSE(f.ExcelConnectCheck);
    EXPECT_TRUE(f.StartMes->isEnabled());
    EXPECT_EQ(files::Remembered().SetFilePath, path);
    const model::EnvControllerClass &ctl = model::EnvController();
    for (int env = 1; env <= 2; ++env)
        for (int axis = 1; axis <= 4; ++axis)
            EXPECT_EQ(ctl.ExePoint(env, axis),
                      model::ExePointCount(ctl.Dist(env, axis), ctl.Pitch(env, axis)))
                << "controller " << env << " axis " << axis;
}

// Every device of the example is asked something at the start, so its "OK" means that it
// answered: a port with nothing answering behind it, or another device on it, shows not
// connected. The instrument and the shutter compare the reply with their own names.
TEST_F(CommandLineLoad, TheExamplesOkMeansTheDeviceAnswered) {
    const quenlo::testing::FastTickClock fast(20);
    simbench::SimInstrument otherMeter;
    simbench::answerAsExampleMeter(otherMeter);
    simbench::SimInstrument otherShutter;
    simbench::answerAsExampleShutter(otherShutter);
    struct Case {
        const char *what;
        int port;
        simbench::PtyDevice *device; // what is on the port instead
        QStringList states;
    };
    simbench::SimInstrument silent;
    simbench::PtyDevice *const example[] = {&xy_, &z_, &meter_, &shutter_};
    const Case cases[] = {
        {"nothing answers at the XY stage's port", 1, &silent, {"Disable", "OK", "OK", "OK"}},
        {"nothing answers at the Z stage's port", 2, &silent, {"OK", "Disable", "OK", "OK"}},
        {"nothing answers at the meter's port", 3, &silent, {"OK", "OK", "Disable", "OK"}},
        {"nothing answers at the shutter's port", 4, &silent, {"OK", "OK", "OK", "Disable"}},
        {"the meter where the shutter should be", 4, &otherMeter, {"OK", "OK", "OK", "Disable"}},
        {"the shutter where the meter should be", 3, &otherShutter, {"OK", "OK", "Disable", "OK"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.device->attachAsComPort(c.port);
        start({exampleWith({})});
        EXPECT_EQ(stateColumn(), c.states);
        for (int i = 1; i <= 4; ++i)
            comm::RSobj(i)->WZIOClose();
        model::DeviceList().Class_Initialize();
        example[c.port - 1]->attachAsComPort(c.port);
    }
}

TEST_F(CommandLineLoad, AFailingDeviceStaysDisconnectedAndArmsTheChecks) {
    meter_.on("*IDN?", Response::answer("")); // an empty reply is not the meter's name
    MainForm &f = start({exampleWith({})});
    EXPECT_EQ(stateColumn(), (QStringList{"OK", "OK", "Disable", "OK"}));
    EXPECT_FALSE(comm::RSobj(3)->IO_Open_State());
    EXPECT_EQ(f.TextCntEnableKeisoku->text(), QStringLiteral("0"));
    EXPECT_TRUE(f.ProgConnectCheck);
    EXPECT_TRUE(f.ExcelConnectCheck);
}

TEST_F(CommandLineLoad, APortThatWillNotOpenSaysWhyOnItsRow) {
    const QString missing = dir_.filePath(QStringLiteral("no-such-tty"));
    qputenv("QUENLO_COM4", QFile::encodeName(missing));
    MainForm &f = start({exampleWith({})});
    EXPECT_EQ(stateColumn(), (QStringList{"OK", "OK", "OK", "Disable"}));
    const QTreeWidgetItem *shutter = f.ListView1->topLevelItem(3);
    EXPECT_EQ(shutter->toolTip(3),
              QStringLiteral("Invalid port number: COM4 (%1) does not exist").arg(missing));
    EXPECT_EQ(shutter->toolTip(0), shutter->toolTip(3));
    EXPECT_EQ(f.ListView1->topLevelItem(0)->toolTip(3), QString()) << "a connected row";
}

TEST_F(CommandLineLoad, WithoutTheAutomaticTestNoPortOpens) {
    MainForm &f = start({exampleWith({{"[Auto_Test]True", "[Auto_Test]False"}})});
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 4);
    EXPECT_EQ(stateColumn(), (QStringList{"Disable", "Disable", "Disable", "Disable"}));
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(comm::RSobj(i)->IO_Open_State()) << i;
    EXPECT_TRUE(meter_.received().isEmpty());
    EXPECT_TRUE(f.ProgConnectCheck);
    EXPECT_TRUE(f.ExcelConnectCheck);
}

TEST_F(CommandLineLoad, ControllersThatCannotBeUsed) {
    struct Case {
        const char *what;
        QByteArray type;
        QStringList extraArgs;
        bool refused;
    };
    const Case cases[] = {
        {"type 4", "4", {}, true},
        {"type 65 without /B", "65", {}, true},
        {"type 65 with /B", "65", {"/B"}, false},
        {"type 62 with /b", "62", {"/b"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        responder_.clear();
        const QString path =
            exampleWith({{"[ControllerType]1\r\n", "[ControllerType]" + c.type + "\r\n"},
                         {"[Dev_Vell]1\r\n", "[Dev_Vell]" + c.type + "\r\n"}});
        MainForm &f = start(QStringList{path} + c.extraArgs);
        if (c.refused) {
            ASSERT_EQ(responder_.messages().size(), 1u);
            const platform::ShownDialog box = responder_.messages()[0];
            EXPECT_EQ(box.text, QStringLiteral("Since the device which cannot be used exists, "
                                               "the file cannot be read."));
            EXPECT_EQ(box.icon, platform::MsgIcon::Exclamation);
            EXPECT_EQ(f.ListView1->topLevelItemCount(), 0);
            EXPECT_FALSE(model::DeviceList().Enable(1));
        } else {
            EXPECT_TRUE(responder_.messages().empty());
            EXPECT_EQ(f.ListView1->topLevelItemCount(), 4);
        }
        // Either way the dialogs propose the file of the command line.
        EXPECT_EQ(files::Remembered().SetFilePath, path);
    }
}

// A refusal under /JP says why in Japanese, the serial control's own reason included (its
// error number and the property's name and value stay as they are).
TEST_F(CommandLineLoad, RefusedInJapanese) {
    struct Case {
        const char *what;
        QByteArray from, to;
        QString message;
    };
    const Case cases[] = {
        {"a controller that cannot be used", "[ControllerType]1\r\n", "[ControllerType]4\r\n",
         QStringLiteral("使用できない機器があるため読み込めません。")},
        {"a handshake the serial control refuses", "[Handshaking]0\r\n", "[Handshaking]5\r\n",
         QStringLiteral("設定ファイルの読み込みでエラーが発生しました。\r\n\r\n(SetMSComm 380 "
                        "プロパティの値が正しくありません: Handshaking 5)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        responder_.clear();
        start({QStringLiteral("/JP"), exampleWith({{c.from, c.to}})});
        EXPECT_EQ(responder_.messageTexts(), QStringList{c.message});
    }
}

TEST_F(CommandLineLoad, ADamagedControllerEntryIsReportedAndNothingKept) {
    // Device 1 claims a controller environment the table does not have.
    const QString path = exampleWith({{"[Dev_Env]1\r\n[Device]2", "[Dev_Env]77\r\n[Device]2"}});
    MainForm &f = start({path});
    // The reader meets the damage before anything of the file is taken over: one load error,
    // and the start-up goes on with the empty setup.
    EXPECT_EQ(responder_.messageTexts(),
              QStringList{QStringLiteral("The error occurred in loading a setting file."
                                         "\r\n\r\n(ReadSetFile 9 Subscript out of range)")});
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 0);
    EXPECT_FALSE(model::DeviceList().Enable(1));
}

TEST_F(CommandLineLoad, AMissingFileLoadsNothingAndSaysSo) {
    MainForm &f = start({dir_.filePath(QStringLiteral("none.wzs"))});
    ASSERT_FALSE(responder_.messages().empty());
    EXPECT_TRUE(responder_.messages()[0].text.startsWith(
        QStringLiteral("The error occurred in loading a setting file.\r\n\r\n(ReadSetFile ")));
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 0);
    EXPECT_TRUE(f.isVisible());
    // The empty setup went through the rest of the load: the window shows it as loaded.
    for (const QLineEdit *box :
         {f.TextCntVell, f.TextCntEnableVell, f.TextCntKeisoku, f.TextCntEnableKeisoku,
          f.TextCntSeigyo, f.TextCntEnableSeigyo, f.TextCntRS232C, f.TextCntGPIB, f.TextCntUSB})
        EXPECT_EQ(box->text(), QStringLiteral("0")) << box->objectName().toStdString();
}

} // namespace
} // namespace quenlo::ui::testing

namespace quenlo::ui::testing {
namespace {

TEST_F(CommandLineLoad, TheFileMenuLoadsASetupIntoTheWindow) {
    MainForm &f = start();
    ASSERT_EQ(f.ListView1->topLevelItemCount(), 0);
    const QString path = exampleWith({});
    responder_.queueFile(path);
    f.Mnu_File_Load->trigger();
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 4);
    EXPECT_EQ(f.TextCntVell->text(), QStringLiteral("2"));
    EXPECT_EQ(files::Remembered().SetFilePath, path);
    // A click on a row selects that device for the device commands.
    f.ListView1->itemClicked(f.ListView1->topLevelItem(2), 0);
    EXPECT_EQ(f.SelDevNo(), 3);
}

} // namespace
} // namespace quenlo::ui::testing
