// The setup's files under faults: a save onto a full disk, a path that is no regular file or
// holds far too much, and bytes that are no characters of the code page.
#include "comm/StdCommModule.h"
#include "files/DeviceFile.h"
#include "files/FileCommands.h"
#include "files/PositionFile.h"
#include "files/RecordingMainView.h"
#include "files/SettingsFile.h"
#include "files/SetupBuilder.h"
#include "files/StoredText.h"
#include "model/Cp932.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "simbench/SimInstrument.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace quenlo::files {
namespace {

using platform::ScriptedResponder;
using test::RecordingMainView;

// Saves and loads the setup's files under faults, then checks the bytes on disk, the message shown
// and the device list. Saves that must run out of room happen in a child with a file size limit,
// which reports back as one text, while the parent inspects the directory afterwards. Loads and
// round trips run in the test itself. The device list is global and is what the writers save and
// the readers fill, so the fixture empties it before and after a test. The temporary directory
// goes with the fixture.
class StoredFileFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The mode is global, so it is set here rather than inherited from an earlier test; the
        // message ends compared below are in English.
        model::setJapaneseMode(false);
        ClearAllDevice(view_);
    }
    void TearDown() override { ClearAllDevice(view_); }

    QString path(const QString &name) const { return dir_.filePath(name); }

    RecordingMainView view_;
    ScriptedResponder responder_;
    QTemporaryDir dir_;
};

// A control character, the ASCII record separator, so that it does not clash with the printable
// text on either side of it.
constexpr char kApart = '\x1e';

// What a writer run in the limited child reported: its result and the messages it showed.
QByteArray outcome(bool written, const ScriptedResponder &responder) {
    // With no message the join is empty and the report ends right after the separator. One message
    // gives two pieces when split, and a second message would give a third.
    return QByteArray(written ? "written" : "failed") + kApart +
           responder.messageTexts().join(QChar(kApart)).toUtf8();
}

TEST_F(StoredFileFaultsTest, SaveOntoAFullDiskKeepsTheOldFileByteForByteAndSaysSo) {
    const QByteArray old = "[Program]QUENLO(Ver.4.0.1)\r\nthe setup that was there\r\n";
    struct Case {
        const char *what;
        QString file;
        // Runs in the child, so whatever it adds to the device list does not reach the cases after
        // it.
        std::function<bool()> save; // true when it reported success
        QByteArray message;         // the end of the one message shown
    };
    const QString settings = path("bench.wzs");
    const QString device = path("meter.wzv");
    const QString positions = path("stage.wzp");
    const Case cases[] = {
        {"a small settings file, all of it in the write buffer", settings,
         [&] { return WriteSetFile(settings); }, "(WriteSetFile 57 Device I/O error)"},
        {"a full setup, larger than the write buffer", settings,
         [&] {
             test::buildFullSetup();
             return WriteSetFile(settings);
         },
         "(WriteSetFile 57 Device I/O error)"},
        {"a device file", device,
         [&] {
             const int n = test::addDevice(2, 0, "meter", 1, 1);
             return WriteDeviceFile(device, n);
         },
         "(WriteDeviceFile 57 Device I/O error)"},
        {"a position file", positions,
         [&] {
             // The position writer raises its error instead of showing it. Turning that into a
             // message box and false lets this case report in the same form as the other writers.
             try {
                 WritePositionFile(positions, 10, std::vector<PositionSlot>(10, {"1", "2", "3"}));
                 return true;
             } catch (const model::RuntimeError &e) {
                 platform::Dialogs::MsgBox(PositionWriteErrorText(e));
                 return false;
             }
         },
         "(57 Device I/O error)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The old content is 54 bytes, more than the limit of 40, so the parent has to write it
        // before the limit applies.
        test::writeBytes(c.file, old);
        // Room for less than any of these files: the disk fills up during the save.
        const quenlo::test::ChildReport child = quenlo::test::runWithFileSizeLimit(40, [&] {
            // The child starts with the messages the responder already holds; without this they
            // would be counted as messages of this save.
            responder_.clear();
            const bool written = c.save();
            return outcome(written, responder_);
        });
        ASSERT_TRUE(child.exitedNormally);
        const QList<QByteArray> lines = child.text.split(kApart);
        // Two pieces mean the result and exactly one message. This must be an ASSERT, because the
        // lines below index both pieces.
        ASSERT_EQ(lines.size(), 2) << child.text.toStdString();
        EXPECT_EQ(lines[0], "failed");
        EXPECT_TRUE(lines[1].endsWith(c.message)) << lines[1].toStdString();
        EXPECT_EQ(test::fileBytes(c.file), old);
        // Once the target is gone the directory must be empty, so whatever is still listed was
        // left by the save. It also gives the next case a clean start, as two cases share one
        // path.
        QFile::remove(c.file);
        EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty())
            << "no temporary file is left behind";
    }
    // With room enough the same save goes through.
    test::writeBytes(settings, old);
    // The counterpart to the loop: with 1 << 20 bytes (1 MiB) allowed the writer succeeds, which
    // shows that the limit caused the failures above and not the setup.
    const quenlo::test::ChildReport child = quenlo::test::runWithFileSizeLimit(
        1 << 20, [&] { return outcome(WriteSetFile(settings), responder_); });
    // Nothing follows the separator, so a successful save shows no message.
    EXPECT_EQ(child.text, QByteArray("written") + kApart);
    EXPECT_NE(test::fileBytes(settings), old);
}

TEST_F(StoredFileFaultsTest, OnlyRegularFilesOfBoundedSizeAreRead) {
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a reader that opened it first and checked afterwards would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    QDir(dir_.path()).mkdir("folder");
    {
        // Sparse: 65 MB on paper, next to nothing on the disk.
        QFile big(path("big"));
        // The proper first line of a settings file goes in, so that for the settings reader the
        // size is what is left to refuse.
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write("[Program]QUENLO(Ver.4.0.1)\r\n");
        ASSERT_TRUE(big.resize(65LL * 1024 * 1024));
    }
    struct Reader {
        const char *what;
        std::function<QString(const QString &)> read; // the message the failure shows
    };
    const Reader readers[] = {
        {"settings file",
         [&](const QString &file) {
             // The responder collects messages across calls, so it is emptied to make value(0) the
             // message of this read. If nothing was shown, value(0) is an empty string and the
             // check on the ending fails without an index error.
             responder_.clear();
             EXPECT_FALSE(ReadSetFile(file));
             return responder_.messageTexts().value(0);
         }},
        {"device file",
         [&](const QString &file) {
             responder_.clear();
             EXPECT_FALSE(ReadDeviceFile(file, 1));
             return responder_.messageTexts().value(0);
         }},
        {"position file",
         [&](const QString &file) {
             // This reader reports by raising. If it does not raise, the empty string returned
             // below fails the caller's check.
             try {
                 ReadPositionFile(file);
             } catch (const model::RuntimeError &e) {
                 return PositionReadErrorText(e);
             }
             return QString();
         }},
    };
    // The device /dev/zero delivers bytes without end, so a reader that looked for the end of the
    // data would never finish.
    const QString targets[] = {path("fifo"), path("folder"), QStringLiteral("/dev/zero"),
                               path("big")};
    for (const Reader &r : readers) {
        for (const QString &target : targets) {
            SCOPED_TRACE(std::string(r.what) + " at " + target.toStdString());
            EXPECT_TRUE(r.read(target).endsWith(QStringLiteral("75 Path/File access error)")));
        }
    }
    // The device reads above asked for number 1; a refused file must not leave that device
    // switched on.
    EXPECT_FALSE(model::DeviceList().Enable(1));
}

// Bytes that name no character: a raw byte in an instrument's command, a damaged name.
const QByteArray kRawCommand = QByteArray("MEAS") + char(0x85) + char(0x40) + char(0xA0) +
                               char(0xEB) + char(0x9F) + "?" + char(0xFC);
// In this code page 0x81 opens a two-byte character, so the name ends in half a character.
const QByteArray kRawName = QByteArray("meter") + char(0x81);

TEST_F(StoredFileFaultsTest, RawBytesSurviveALoadAndASaveOfBothFiles) {
    // Hand-made with the raw bytes, saved by us, then loaded and saved again.
    const int n = test::addDevice(2, 0, model::fromCp932(kRawName), 1, 1);
    // The command is stored under the number that Dev_Env gives for the device, not under the
    // device number itself.
    model::EnvKeisoku().setWrt_Str(model::DeviceList().Dev_Env(n), model::fromCp932(kRawCommand));
    ASSERT_TRUE(WriteSetFile(path("first.wzs")));
    ASSERT_TRUE(WriteDeviceFile(path("first.wzv"), n));
    const QByteArray settings = test::fileBytes(path("first.wzs"));
    const QByteArray device = test::fileBytes(path("first.wzv"));
    // Checked before the round trip, since two files that had lost the same bytes would still
    // compare equal below.
    for (const QByteArray &bytes : {settings, device}) {
        EXPECT_TRUE(bytes.contains("]" + kRawCommand + "\r\n"));
        EXPECT_TRUE(bytes.contains("]" + kRawName + "\r\n"));
    }

    // Emptying the list makes sure the second file can only come from what was loaded, not from
    // the device added above.
    ClearAllDevice(view_);
    ASSERT_TRUE(ReadSetFile(path("first.wzs")));
    ASSERT_TRUE(WriteSetFile(path("second.wzs")));
    EXPECT_EQ(test::fileBytes(path("second.wzs")), settings);

    ClearAllDevice(view_);
    ASSERT_TRUE(ReadDeviceFile(path("first.wzv"), 1));
    ASSERT_TRUE(WriteDeviceFile(path("second.wzv"), 1));
    EXPECT_EQ(test::fileBytes(path("second.wzv")), device);
    EXPECT_TRUE(responder_.messages().empty());
}

TEST_F(StoredFileFaultsTest, RawBytesOfALoadedCommandGoOnTheWireAsStored) {
    simbench::SimInstrument instrument;
    instrument.attachAsComPort(1);
    const int n = test::addDevice(2, 0, "meter", 1, 1);
    model::EnvKeisoku().setWrt_Str(model::DeviceList().Dev_Env(n), model::fromCp932(kRawCommand));
    ASSERT_TRUE(WriteSetFile(path("wire.wzs")));
    ClearAllDevice(view_);
    // The command has now been through a save and a load, so the bytes sent below come from the
    // file and not from the constant.
    ASSERT_TRUE(ReadSetFile(path("wire.wzs")));

    const auto port = comm::RSobj(1);
    ASSERT_TRUE(port->WZIOOpen());
    ASSERT_TRUE(port->WZIOWrite(model::EnvKeisoku().Wrt_Str(model::DeviceList().Dev_Env(1))));
    // Only the command was handed to the port, so the line end expected here is added on the way
    // out. Arrival takes time, hence the wait instead of a direct comparison.
    EXPECT_TRUE(instrument.waitForReceived(kRawCommand + "\r\n"))
        << instrument.received().toHex().toStdString();
    port->WZIOClose();
    simbench::PtyDevice::detachComPort(1);
}

} // namespace
} // namespace quenlo::files
