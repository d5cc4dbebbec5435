// The settings file on disk: its exact layout, byte-for-byte round trips of our own files and
// of hand-made ones in the stored layout, and the reader's rules and refusals line by line.
#include "files/SettingsFile.h"

#include "files/FileCommands.h"
#include "files/RecordingMainView.h"
#include "files/SetupBuilder.h"
#include "model/Cp932.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace quenlo::files {
namespace {

using platform::MsgIcon;
using platform::ScriptedResponder;
using test::RecordingMainView;

// Runs the settings reader and writer against the program's shared tables and checks the tables,
// the returned flag and the message boxes caught by the responder. The tables are global and
// outlive a test, so they are cleared before each one, and the table-driven tests clear them again
// before each row. Round trips go from tables to file, through a clear, back into tables and out
// to a second file, which must match the first byte for byte. Refusals are checked by exact
// message text and by what the stopped call left unchanged.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        model::setJapaneseMode(false);
        ClearAllDevice(view_);
    }
    // The Japanese message test switches this global mode on. Resetting it here also works when a
    // failed assertion ends that test early.
    void TearDown() override { model::setJapaneseMode(false); }

    QString path(const QString &name) const { return dir_.filePath(name); }

    // Writes a settings file of the header and these lines (CR LF, CP932) and reads it.
    bool load(const QStringList &body) {
        // The reader refuses a file whose header it does not recognise, so the body lines would
        // never be reached without this one.
        QString text = QStringLiteral("[Program]QUENLO(Ver.4.0.1)\r\n");
        for (const QString &l : body)
            text += l + QStringLiteral("\r\n");
        // The same name is used on each call; the file is truncated on opening, so nothing of an
        // earlier body remains.
        test::writeBytes(path("in.wzs"), model::toCp932(text));
        return ReadSetFile(path("in.wzs"));
    }

    QStringList messageTexts() const {
        QStringList texts;
        for (const auto &m : responder_.messages())
            texts << m.text;
        return texts;
    }

    RecordingMainView view_;
    ScriptedResponder responder_;
    // Each test has its own folder, which is removed with its contents when the fixture object
    // goes.
    QTemporaryDir dir_;
};

QString readError(int number, const QString &description) {
    // The first part is looked up in the current language, so the mode must be the same here as
    // during the load. Error 9 gives a last line of "(ReadSetFile 9 Subscript out of range)".
    return model::TextTable(1061) +
           QStringLiteral("\r\n\r\n(ReadSetFile %1 %2)").arg(number).arg(description);
}

TEST_F(SettingsFileTest, EmptySetupGivesTheFortySixLines) {
    const QStringList lines = SettingsFileLines();
    // A fatal check, because the fixed positions read below need a list of the full length.
    ASSERT_EQ(lines.size(), 46);
    EXPECT_EQ(lines.first(), "[Program]QUENLO(Ver.4.0.1)");
    EXPECT_EQ(lines.at(1), "[ExeProc]1");
    // The 32 values are joined by 31 commas, with none at the end; the reader refuses a shorter
    // list.
    EXPECT_EQ(lines.at(3), "--[Exe_Tbl]" + QStringList(32, "0").join(','));
    EXPECT_EQ(lines.at(15), "[Vell_Stat]" + QStringList(32, "False").join(','));
    EXPECT_TRUE(lines.contains("[Plan]"));
    EXPECT_TRUE(lines.contains("[Plan.AxesCount]0"));
    // An empty comment gives no comment line at all, not a key with nothing after it.
    EXPECT_FALSE(lines.contains("[Plan.Comment]"));
    EXPECT_EQ(lines.last(), "[Mes_VellLink]False");
}

TEST_F(SettingsFileTest, FullSetupWrittenReadAndWrittenAgainGivesTheSameBytes) {
    test::buildFullSetup();
    ASSERT_TRUE(WriteSetFile(path("a.wzs")));
    const QByteArray first = test::fileBytes(path("a.wzs"));
    ASSERT_TRUE(first.endsWith("\r\n"));
    const QStringList lines = model::fromCp932(first).split("\r\n");
    // 4 serial ports, 14 GPIB addresses, 8 USB positions, 32 devices, 12 instruments,
    // 8 control devices, 12 controllers, 2 tools, 3 columns, 3 comment lines, 12 screens.
    EXPECT_EQ(lines.size() - 1, 46 + 18 * 4 + 10 * 14 + 7 * 8 + 8 * 32 + 17 * 12 + 7 * 8 + 47 * 12 +
                                    3 * 2 + 4 * 3 + 3 + 12 * 12);

    // Without this the second file could match simply because the tables still held the values
    // that were built, even if the reader had missed some.
    ClearAllDevice(view_);
    ASSERT_TRUE(ReadSetFile(path("a.wzs")));
    ASSERT_TRUE(WriteSetFile(path("b.wzs")));
    EXPECT_EQ(test::fileBytes(path("b.wzs")), first);
    EXPECT_TRUE(responder_.messages().empty()) << messageTexts().join('\n').toStdString();
    // The break at the end of the comment has to survive as well.
    EXPECT_EQ(model::Plan().Comment, "一行目\r\nsecond\r\n");
    // The name itself holds a comma, so the reader may split the entry only at the first one,
    // after the axis number.
    EXPECT_EQ(model::EnvController().AxisName(1, 2), "Ｙ軸,上下");
}

TEST_F(SettingsFileTest, FullSetupLinesKeepTheirForms) {
    test::buildFullSetup();
    const QStringList lines = SettingsFileLines();
    // These are beginnings of lines: an entry passes if some line starts with it.
    // "--[PulseRate]1E-05," therefore pins the first value and its exponent form, while
    // "--[Resolution]" shows just that the key is there.
    const char *expected[] = {
        "[RS232C]2",
        "--[Settings]19200,e,7,2",
        "[GPIB]0",
        "--[EOI]True",
        "--[Delimiter]LF",
        "[USB]5",
        "--[Descriptor]70000",
        "--[Dev_Name]ステージ1",
        "--[AxisName]2,Ｙ軸,上下",
        "--[PulseRate]1E-05,",
        "--[Resolution]",
        "--[Hosei]0.333333333333333",
        "--[ExeIniPos]-1.5E-06,0,0,0",
        "--[ExeCPos]0,1.5E+16,0,0",
        "--[ExeBit]-32768",
        "[Vell_Stat]True,False",
        "[Plan.MT]1",
        "--[Plan.Axis.AxisIx]-1",
        "[Plan.Comment]一行目",
        "[Plan.Comment]second",
        "[Text_Separator]\t",
        "--[Sep_Str];",
        "--[Hokan]True",
        "--[Area]10000,10000,0.5",
    };
    for (const char *e : expected) {
        const QString want = QString::fromUtf8(e);
        const bool found = std::any_of(lines.begin(), lines.end(),
                                       [&](const QString &l) { return l.startsWith(want); });
        EXPECT_TRUE(found) << e;
    }
    // Whole lines are compared here, since as a beginning "--[Delimiter]" would match every
    // delimiter line and "--[Delimiter]CR" would also match CRLF.
    for (const char *exact : {"--[Delimiter]", "--[Delimiter]CR", "--[Delimiter]CRLF"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(exact))) << exact;
    // The comment's final line break gives a last, empty comment line right before the next key.
    const qsizetype i = lines.indexOf("[Plan.Comment]");
    // indexOf gives -1 for a missing line, and the next check would then look at element 0.
    ASSERT_GT(i, 0);
    EXPECT_TRUE(lines.at(i + 1).startsWith("[Plan.InstructionFileName]"));
}

TEST_F(SettingsFileTest, HandMadeFileLoadsAndSavesBackByteForByte) {
    const QString handmade = QStringLiteral(QUENLO_FIXTURES "/files/handmade.wzs");
    ASSERT_TRUE(ReadSetFile(handmade));
    EXPECT_TRUE(responder_.messages().empty());
    EXPECT_EQ(model::DeviceList().Dev_Name(1), "ＸＹステージ");
    EXPECT_EQ(model::EnvController().unit(1, 1), "μｍ");
    // An exact comparison of doubles: the text must be read as the very value that the literal
    // 1e-5 has.
    EXPECT_EQ(model::EnvController().PulseRate(1, 3), 1e-5);
    EXPECT_EQ(comm::GPobj(5)->Delimiter(), "\n");
    EXPECT_EQ(model::RunSet().OutputFile, "C:\\WZ\\data\\結果.txt");
    // No break at the end, unlike the comment of the full setup, so both endings are covered by a
    // round trip.
    EXPECT_EQ(model::Plan().Comment, "試料Ａ\r\n温度 23℃");
    EXPECT_EQ(model::Plan().Axis[1].AxisIx, 2);
    ASSERT_TRUE(WriteSetFile(path("out.wzs")));
    // Compared with the stored file itself, so any change in order, number form or line ends shows
    // up.
    EXPECT_EQ(test::fileBytes(path("out.wzs")), test::fileBytes(handmade));
}

TEST_F(SettingsFileTest, OlderFileWithoutTheLastSectionsLoadsWithDefaults) {
    ASSERT_TRUE(ReadSetFile(QStringLiteral(QUENLO_FIXTURES "/files/older.wzs")));
    EXPECT_TRUE(responder_.messages().empty());
    // Entries that the file lacks raise no error. The separator comes out as a comma, the wait as
    // 0, and the screen axis as disabled with memory number 10.
    EXPECT_EQ(model::EnvKeisoku().Sep_Str(1), ",");
    EXPECT_EQ(model::EnvKeisoku().Read_Wait(1), 0);
    EXPECT_FALSE(model::EnvController().Hokan(1));
    EXPECT_FALSE(model::GraphicAxisCtl().Enable(1));
    EXPECT_EQ(model::GraphicAxisCtl().MemoryNum(1), 10);
    EXPECT_TRUE(model::EnvController().Enable(1));
    EXPECT_EQ(model::RunSet().KeisokuType, 1);
}

TEST_F(SettingsFileTest, ReaderRulesLineByLine) {
    // The check runs after a failed load too, so a row can look at what a stopped load left
    // behind. Rows that are only about the message have an empty check.
    struct Case {
        const char *what;
        QStringList body;
        std::function<void()> check;
        QString message; // "" for none
    };
    using model::DeviceList;
    using model::EnvController;
    const Case cases[] = {
        {"junk, blank, stray block entries and a second header are skipped",
         {"junk", "", "--[Wrt_Str]x", "[Program]QUENLO", "[Unknown]1", "[Mes_Cnt]7"},
         [] { EXPECT_EQ(model::RunSet().Mes_Cnt, 7); },
         ""},
        {"a later line overwrites an earlier one",
         {"[Mes_Cnt]7", "[Mes_Cnt]9", "[Device]2", "--[Dev_Name]a", "x", "x", "x", "x", "x", "x",
          "[Device]2", "--[Dev_Name]b"},
         [] {
             EXPECT_EQ(model::RunSet().Mes_Cnt, 9);
             // A device block is its header and seven more lines. The name and six fillers use up
             // the first block, so the second "[Device]2" is seen as a header again and its name
             // wins.
             EXPECT_EQ(DeviceList().Dev_Name(2), "b");
         },
         ""},
        {"entries in any order within a block",
         {"[Device]1", "--[Dev_Env]-1", "--[Dev_No]3", "--[Dev_IF]2", "--[Dev_Name]x",
          "--[Dev_Vell]0", "--[Dev_kind]2", "--[Dev_State]1"},
         [] {
             // Entries are matched by key, not by position: the block here starts with the
             // environment and still fills the right fields.
             EXPECT_EQ(DeviceList().Dev_IF(1), 2);
             EXPECT_EQ(DeviceList().Dev_No(1), 3);
             EXPECT_EQ(DeviceList().Dev_State(1), 0); // never read
         },
         ""},
        {"a short block swallows the next header",
         {"[Device]3", "[Device]4", "--[Dev_kind]1", "--[Dev_Vell]6", "--[Dev_Name]x",
          "--[Dev_IF]1", "--[Dev_No]1", "--[Dev_State]0"},
         [] {
             // The reader takes the seven lines after "[Device]3" as its block, whatever they are.
             // "[Device]4" is the first of them and is ignored as an entry, so the six that follow
             // land in device 3 and device 4 stays off.
             EXPECT_TRUE(DeviceList().Enable(3));
             EXPECT_FALSE(DeviceList().Enable(4));
             EXPECT_EQ(DeviceList().Dev_Name(3), "x");
         },
         ""},
        {"the end of the file inside a block is a normal end",
         {"[Plan.Comment]c", "[Device]1", "--[Dev_kind]1", "--[Dev_Vell]6", "--[Dev_Name]x",
          "--[Dev_IF]1"},
         [] {
             // The file stops after four of the seven entries. What was read up to there counts,
             // and so does the comment from before the block.
             EXPECT_EQ(DeviceList().Dev_IF(1), 1);
             EXPECT_EQ(model::Plan().Comment, "c");
         },
         ""},
        {"axis list with three values stops the load, and nothing of the file is kept",
         {"[Plan.Comment]c", "[Mes_Cnt]9", "[Controller]1", "--[ControllerType]6", "--[AxisNum]2",
          "--[Connect]True,True,False,False", "--[AxisName]1,a", "--[AxisName]2,b",
          "--[AxisName]3,c", "--[AxisName]4,d", "--[MaxSpeed]1,2,3"},
         [] {
             EXPECT_FALSE(EnvController().Enable(1));
             // The list has the third value but lacks a fourth; the values that were present must
             // not be kept either.
             EXPECT_NE(EnvController().MaxSpeed(1, 3), 3);
             // Controller 2 is not touched by the file, so equal names show that "a" was dropped
             // without spelling out the default name.
             EXPECT_EQ(EnvController().AxisName(1, 1), EnvController().AxisName(2, 1));
             // The count had been read as 9 before the bad line; 1 is what it holds after
             // clearing.
             EXPECT_EQ(model::RunSet().Mes_Cnt, 1);
             EXPECT_EQ(model::Plan().Comment, "");
         },
         readError(9, "Subscript out of range")},
        {"axis names: commas in the name, no comma, axis 0 for all",
         {"[Controller]1", "--[AxisName]0,all", "--[AxisName]2,a,b", "--[AxisName]nocomma"},
         [] {
             EXPECT_EQ(EnvController().AxisName(1, 1), "all");
             // Split at the first comma alone: "2,a,b" is axis 2 with the name "a,b". It comes
             // after the line for axis 0 and replaces the common name for this axis.
             EXPECT_EQ(EnvController().AxisName(1, 2), "a,b");
             // Axis 4 still has the name given to all axes, so the line without a comma changed
             // nothing.
             EXPECT_EQ(EnvController().AxisName(1, 4), "all");
         },
         ""},
        {"unknown delimiter word keeps the delimiter, empty clears it",
         QStringList{"[RS232C]1", "--[Delimiter]crlf"} + QStringList(16, "x") +
             QStringList{"[RS232C]2", "--[Delimiter]"},
         [] {
             // The word is compared with its case, so "crlf" is unknown and the CR LF already set
             // stays. The 16 fillers complete the 17 entries of a serial block; with fewer, the
             // header for port 2 would be swallowed.
             EXPECT_EQ(comm::RSobj(1)->Delimiter(), "\r\n");
             EXPECT_EQ(comm::RSobj(2)->Delimiter(), "");
         },
         ""},
        {"comment lines: a leading empty line is lost, a trailing one kept",
         {"[Plan.Comment]", "[Plan.Comment]a", "[Plan.Comment]b", "[Plan.Comment]"},
         [] { EXPECT_EQ(model::Plan().Comment, "a\r\nb\r\n"); },
         ""},
        {"instrument block out of range is read through silently",
         {"[Keisoku]40", "--[Wrt_Str]x", "--[Red_Str]", "--[Data_Div]0", "--[Edit_Enable]False",
          "--[Edit_Start]1", "--[Edit_Length]1", "--[Retry_Num]0", "--[Retry_Interval]1",
          "--[Dummy_Num]0", "--[Test_Str]", "--[Check_Mode]0", "--[Check_Str]", "[Mes_Cnt]5"},
         [] { EXPECT_EQ(model::RunSet().Mes_Cnt, 5); },
         ""},
        {"device block out of range stops on its header",
         {"[Device]40"},
         [] {},
         readError(9, "Subscript out of range")},
        {"plan column 256 is the last one",
         {"[Plan.Axis]256", "--[Plan.Axis.DevIx]1"},
         [] { EXPECT_EQ(model::Plan().Axis[256].DevIx, 1); },
         ""},
        {"plan tool 32 is past the table",
         {"[Plan.MT]32", "--[Plan.MT.DevIx]1"},
         [] {},
         readError(9, "Subscript out of range")},
        {"a mode the window does not know is stored as read",
         {"[Mes_Mode]3"},
         [] { EXPECT_EQ(model::RunSet().Mes_Mode, 3); },
         ""},
        {"execution position 4",
         {"[ExeProc]4", "--[Exe_Cnt]0"},
         [] {},
         readError(9, "Subscript out of range")},
        {"not a number", {"[Mes_Cnt]abc"}, [] {}, readError(13, "Type mismatch")},
        {"beyond 16 bits", {"[Mes_Cnt]40000"}, [] {}, readError(6, "Overflow")},
        {"not a flag", {"[Auto_Test]maybe"}, [] {}, readError(13, "Type mismatch")},
        {"flag as a number", {"[Auto_Test]-1"}, [] { EXPECT_TRUE(model::RunSet().Auto_Test); }, ""},
        {"block number not a number", {"[Device]x"}, [] {}, readError(13, "Type mismatch")},
        {"long beyond 32 bits",
         {"[Controller]1", "--[MaxSpeed]3000000000,1,1,1"},
         [] {},
         readError(6, "Overflow")},
        {"real not a number",
         {"[Controller]1", "--[Hosei]1.5.2"},
         [] {},
         readError(13, "Type mismatch")},
        {"single beyond its range",
         {"[Controller]1", "--[Resolution]1E+39,1,1,1"},
         [] {},
         readError(6, "Overflow")},
        {"screen-axis list too short",
         {"[GraphicAxisCtl]1", "--[Axis]1,2"},
         [] {},
         readError(9, "Subscript out of range")},
        {"controller block out of range stops at its first strict field",
         {"[Controller]40", "--[ControllerType]6", "--[AxisNum]2",
          "--[Connect]True,True,True,True"},
         [] {},
         readError(9, "Subscript out of range")},
        {"32-list too short", {"[Vell_Tbl]1,2,3"}, [] {}, readError(9, "Subscript out of range")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Rows must not see values left by the row before, as several of them expect cleared ones.
        ClearAllDevice(view_);
        responder_.clear();
        // The returned flag is not checked here; the messages below tell a stopped load from a
        // normal one.
        load(c.body);
        c.check();
        const auto shown = responder_.messages();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(shown.empty()) << messageTexts().join('\n').toStdString();
        } else {
            // Fatal, because the element is read next. A failure here ends the whole test, so the
            // rows after it do not run.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.message);
            EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
            EXPECT_EQ(shown[0].title, "QUENLO");
        }
    }
}

TEST_F(SettingsFileTest, CountsAndReferencesOutsideTheTablesStopTheLoad) {
    // Starts with a comma, so "33" in front of it makes a list of exactly 32 values. The error
    // then comes from the value and not from a short list.
    const QString zeros31 = "," + QStringList(31, "0").join(',');
    struct Case {
        const char *what;
        QStringList body;
    };
    // Most values lie one step outside their range: 33 where 32 is the last, 258 columns where 257
    // are allowed, 5 for an axis out of four, or 0 where numbers start at 1.
    const Case cases[] = {
        {"step table count", {"[Vell_Cnt]33"}},
        {"step table slot", {"[Vell_Tbl]33" + zeros31}},
        {"position count", {"[ExeProc]2", "--[Exe_Cnt]33"}},
        {"position slot", {"[ExeProc]2", "--[Exe_Tbl]-1" + zeros31}},
        {"tool count", {"[Plan.MTsCount]33"}},
        {"column count", {"[Plan.AxesCount]258"}},
        {"tool device", {"[Plan.MT]0", "--[Plan.MT.DevIx]33"}},
        {"tool environment", {"[Plan.MT]0", "--[Plan.MT.EnvIx]0"}},
        {"column device", {"[Plan.Axis]0", "--[Plan.Axis.DevIx]0"}},
        {"column axis", {"[Plan.Axis]0", "--[Plan.Axis.AxisIx]5"}},
        {"mark device", {"[Plan.MarkDevice]33"}},
        {"device environment", {"[Device]1", "--[Dev_Env]33"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ClearAllDevice(view_);
        responder_.clear();
        // One more line follows the bad one; the count must still be 1, its value after clearing,
        // and not 9.
        EXPECT_FALSE(load(c.body + QStringList{"[Mes_Cnt]9"}));
        EXPECT_EQ(model::RunSet().Mes_Cnt, 1) << "lines after the error are not read";
        ASSERT_EQ(responder_.messages().size(), 1u);
        EXPECT_EQ(responder_.messages()[0].text, readError(9, "Subscript out of range"));
    }
    // The same references within range load.
    ClearAllDevice(view_);
    responder_.clear();
    // The limits themselves, 32 and 257, are accepted. So is -1 for the mark device and the device
    // environment, although a slot of a position list refuses it above.
    EXPECT_TRUE(load({"[Vell_Cnt]32", "[Plan.AxesCount]257", "[Plan.MarkDevice]-1", "[Device]1",
                      "--[Dev_Env]-1", "--[Dev_kind]0", "--[Dev_Vell]0", "--[Dev_Name]",
                      "--[Dev_IF]0", "--[Dev_No]-1", "--[Dev_State]0"}));
    EXPECT_TRUE(responder_.messages().empty());
}

TEST_F(SettingsFileTest, CommentOfAHundredThousandLinesLoadsWhole) {
    // The time it takes lives in the settings-file benchmark; here what arrives.
    QStringList body;
    for (int i = 0; i < 100000; ++i)
        body << QStringLiteral("[Plan.Comment]line %1").arg(i);
    ASSERT_TRUE(load(body));
    const QString &comment = model::Plan().Comment;
    // Breaks stand between the lines only: 100000 lines give 99999 of them, and none at the end.
    EXPECT_EQ(comment.count(QStringLiteral("\r\n")), 99999);
    EXPECT_TRUE(comment.startsWith(QStringLiteral("line 0\r\nline 1\r\n")));
    EXPECT_TRUE(comment.endsWith(QStringLiteral("\r\nline 99999")));
}

TEST_F(SettingsFileTest, HeaderDecidesWhetherTheFileIsASettingsFile) {
    // The rows hold raw bytes instead of going through load(), which would put a valid header in
    // front of them.
    struct Case {
        const char *what;
        QByteArray bytes;
        bool accepted;
        QString message;
    };
    // A wrong header has a message of its own, without the error number and description that a
    // read error carries.
    const QString form = model::TextTable(1060);
    // The version text does not matter, characters before the bracket are passed over and LF alone
    // ends a line, but key and title must match in case. An empty file counts as a read error,
    // number 62, and not as a wrong header.
    const Case cases[] = {
        {"any version text", "[Program]QUENLO(Ver.9.9)\r\n[Mes_Cnt]4\r\n", true, ""},
        {"text before the bracket", "xx[Program]QUENLO\r\n[Mes_Cnt]4\r\n", true, ""},
        {"LF line ends", "[Program]QUENLO(Ver.4.0.1)\n[Mes_Cnt]4\n", true, ""},
        {"key in another case", "[program]QUENLO\r\n[Mes_Cnt]4\r\n", false, form},
        {"title in another case", "[Program]Quenlo\r\n[Mes_Cnt]4\r\n", false, form},
        {"empty file", "", false, readError(62, "Input past end of file")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ClearAllDevice(view_);
        responder_.clear();
        test::writeBytes(path("h.wzs"), c.bytes);
        EXPECT_EQ(ReadSetFile(path("h.wzs")), c.accepted);
        // An accepted file must also have its next line read, giving 4; a refused one leaves the
        // cleared value of 1.
        EXPECT_EQ(model::RunSet().Mes_Cnt, c.accepted ? 4 : 1);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(responder_.messages().empty());
        } else {
            ASSERT_EQ(responder_.messages().size(), 1u);
            EXPECT_EQ(responder_.messages()[0].text, c.message);
        }
    }
    responder_.clear();
    EXPECT_FALSE(ReadSetFile(path("missing.wzs")));
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text,
              readError(53, "File not found: " + path("missing.wzs")));
}

TEST_F(SettingsFileTest, ReadErrorMessageInJapanese) {
    model::setJapaneseMode(true);
    load({"[Mes_Cnt]x"});
    ASSERT_EQ(responder_.messages().size(), 1u);
    // The wording is spelled out, since readError() would take it from the text table and so could
    // not show a wrong entry there.
    EXPECT_EQ(
        responder_.messages()[0].text,
        "設定ファイルの読み込みでエラーが発生しました。\r\n\r\n(ReadSetFile 13 Type mismatch)");
}

TEST_F(SettingsFileTest, FailedSaveLeavesThePreviousFileWholeAndSaysSo) {
    const QString target = path("kept.wzs");
    test::writeBytes(target, "previous contents\r\n");
    struct Case {
        const char *what;
        // Called just before the save of its own row, so what it sets up does not exist during the
        // rows before it.
        std::function<QString()> prepare; // gives the path to save to
        QString message;
    };
    const QString tail = model::TextTable(1059) + QStringLiteral("\r\n\r\n(WriteSetFile ");
    // The order matters: the device added by the last row stays in the tables, and a save in a
    // later row would run into it as well.
    const Case cases[] = {
        {"a folder in the way",
         [&] {
             QDir(dir_.path()).mkdir("folder.wzs");
             return path("folder.wzs");
         },
         tail + "75 Path/File access error)"},
        {"missing folder", [&] { return path("no/such/dir/x.wzs"); }, tail + "76 Path not found)"},
        {"a device on serial port 9",
         [&] {
             // A control device on interface 1, port 9. The path is good this time; it is the
             // content that cannot be written, and the file already there must survive that too.
             test::addDevice(3, 0, "x", 1, 9);
             return target;
         },
         tail + "9 Subscript out of range)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        responder_.clear();
        EXPECT_FALSE(WriteSetFile(c.prepare()));
        ASSERT_EQ(responder_.messages().size(), 1u);
        EXPECT_EQ(responder_.messages()[0].text, c.message);
        // Checked after each row, also after those that save to another path.
        EXPECT_EQ(test::fileBytes(target), "previous contents\r\n");
    }
    // QDir::Files leaves out the directory made by the first row, so the list is expected to hold
    // one name.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"kept.wzs"})
        << "no temporary file is left behind";
}

TEST_F(SettingsFileTest, ReadOnlyFileIsNotReplaced) {
    // The test has meaning only under an account that file modes bind, as a superuser can write to
    // a read-only file anyway. On Unix, renaming over a file asks for rights on the folder and not
    // on the file, so a writer that swaps in a finished file would not be stopped by the mode
    // alone.
    quenlo::test::runUnprivileged(dir_.path(), [&] {
        const QString target = path("ro.wzs");
        test::writeBytes(target, "previous\r\n");
        QFile::setPermissions(target, QFileDevice::ReadOwner);
        EXPECT_FALSE(WriteSetFile(target));
        // Inside the lambda a fatal failure leaves the lambda only, not the test function around
        // it.
        ASSERT_EQ(responder_.messages().size(), 1u);
        EXPECT_TRUE(
            responder_.messages()[0].text.endsWith("(WriteSetFile 75 Path/File access error)"));
        EXPECT_EQ(test::fileBytes(target), "previous\r\n");
    });
}

} // namespace
} // namespace quenlo::files
