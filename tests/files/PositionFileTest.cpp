// Position files on disk: the exact bytes written, what they read back as, and every read
// error with the message the screen shows for it.
#include "files/PositionFile.h"
#include "model/Cp932.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace quenlo::files {
namespace {

// The helpers work on raw bytes, so line ends and encoding are checked as they are on disk and not
// after a text conversion.
class PositionFileTest : public ::testing::Test {
protected:
    QString path(const char *name) const { return dir_.filePath(QString::fromLatin1(name)); }
    void writeBytes(const QString &file, const QByteArray &bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives an empty array, which then fails the comparison with the
    // expected text.
    static QByteArray readBytes(const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir_;
};

TEST_F(PositionFileTest, TenSlotsRoundTripByteForByte) {
    std::vector<PositionSlot> memory(10);
    // Slots are counted from 0 in memory and from 1 in the file, so memory[1] becomes the line
    // "2,1,2,3".
    memory[1] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    const QString file = path("ten.wzp");
    WritePositionFile(file, 10, memory);

    QByteArray expected = "[MemoryNum]10\r\n1,,,\r\n2,1,2,3\r\n";
    // Empty slots are written too, as their number and three commas. The file therefore has one
    // line for each of the ten slots after the count.
    for (int i = 3; i <= 10; ++i)
        expected += QByteArray::number(i) + ",,,\r\n";
    EXPECT_EQ(readBytes(file), expected);

    EXPECT_EQ(ReadPositionFile(file), memory);
    WritePositionFile(path("again.wzp"), 10, ReadPositionFile(file));
    EXPECT_EQ(readBytes(path("again.wzp")), expected);
}

TEST_F(PositionFileTest, JapaneseCellTextsAreStoredAsCp932AndReadBack) {
    std::vector<PositionSlot> memory(12);
    memory[0] = {QStringLiteral("12.5"), QStringLiteral("-3"), QStringLiteral("0")};
    // The last slot has a blank inside one text and an empty third cell. The blank must survive,
    // and the line must still end with its third comma.
    memory[11] = {QStringLiteral("原点"), QStringLiteral("試料 A"), QString()};
    const QString file = path("jp.wzp");
    WritePositionFile(file, 12, memory);

    const QByteArray bytes = readBytes(file);
    EXPECT_TRUE(bytes.endsWith("12," + model::toCp932(QStringLiteral("原点")) + "," +
                               model::toCp932(QStringLiteral("試料 A")) + ",\r\n"));
    EXPECT_EQ(ReadPositionFile(file), memory);
    WritePositionFile(path("jp2.wzp"), 12, ReadPositionFile(file));
    EXPECT_EQ(readBytes(path("jp2.wzp")), bytes);
}

TEST_F(PositionFileTest, ReaderTakesCountLinesInAnyOrderAndSkipsEmptyLines) {
    // Text before the bracket is ignored and "20.4 memory" counts as 20. Slot 3 appears twice and
    // the later line wins; " 2 " is read despite its blanks, and the fifth field is dropped. Slots
    // without a line stay empty.
    writeBytes(path("loose.wzp"),
               "Any text]20.4 memory\r\n3,a,b,c\r\n\r\n 2 ,x,y,z,extra\r\n3,d,e,f\r\n\r\n");
    const std::vector<PositionSlot> memory = ReadPositionFile(path("loose.wzp"));
    ASSERT_EQ(memory.size(), 20u);
    EXPECT_EQ(memory[1], (PositionSlot{"x", "y", "z"}));
    EXPECT_EQ(memory[2], (PositionSlot{"d", "e", "f"}));
    EXPECT_TRUE(memory[0].empty());
    EXPECT_TRUE(memory[19].empty());
}

TEST_F(PositionFileTest, EveryReadErrorHasItsMessage) {
    struct Case {
        const char *what;
        QByteArray bytes;
        const char *message;
    };
    // The order of the checks shows in the numbers: 40000 already overflows on conversion, whereas
    // 1001 converts and is then refused by the range check. With a count of 10, slots 0 and 12
    // both fall outside the table. A missing bracket gives number 0 with no description, hence "(0
    // )".
    const Case cases[] = {
        {"first line without bracket", "MemoryNum 10\r\n", "(0 )"},
        {"empty file", "", "(62 Input past end of file)"},
        {"count that does not fit", "[MemoryNum]40000\r\n", "(6 Overflow)"},
        {"count below the dialog's range", "[MemoryNum]5\r\n1,,,\r\n",
         "(380 Invalid property value)"},
        {"count above the dialog's range", "[MemoryNum]1001\r\n", "(380 Invalid property value)"},
        {"count that is not a number", "[MemoryNum]ten\r\n", "(380 Invalid property value)"},
        {"line with fewer than four fields", "[MemoryNum]10\r\n1,2,3\r\n",
         "(9 Subscript out of range)"},
        {"slot number not a number", "[MemoryNum]10\r\nfirst,1,2,3\r\n", "(13 Type mismatch)"},
        {"slot number beyond the count", "[MemoryNum]10\r\n12,1,2,3\r\n",
         "(9 Subscript out of range)"},
        {"slot number 0", "[MemoryNum]10\r\n0,1,2,3\r\n", "(9 Subscript out of range)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path("bad.wzp");
        writeBytes(file, c.bytes);
        try {
            ReadPositionFile(file);
            // Reaching this line means that nothing was thrown. Without it, a reader that accepted
            // the bad file would pass the case unnoticed.
            ADD_FAILURE() << "read succeeded";
        } catch (const model::RuntimeError &e) {
            EXPECT_EQ(PositionReadErrorText(e), QStringLiteral("Position File Read Error\r\n\r\n") +
                                                    QString::fromLatin1(c.message));
        }
    }
}

TEST_F(PositionFileTest, FailedWriteKeepsTheOldFileWhole) {
    const QString file = path("kept.wzp");
    WritePositionFile(file, 10, std::vector<PositionSlot>(10));
    const QByteArray before = readBytes(file);
    try {
        WritePositionFile(path("missing/kept.wzp"), 10, std::vector<PositionSlot>(10));
        ADD_FAILURE() << "write succeeded";
    } catch (const model::RuntimeError &e) {
        EXPECT_EQ(PositionWriteErrorText(e),
                  QStringLiteral("Position File Write Error\r\n\r\n(76 Path not found)"));
    }
    EXPECT_EQ(readBytes(file), before);
    // Exactly one file in the folder shows that the failed write left no partial or temporary file
    // next to the old one.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 1);
}

} // namespace
} // namespace quenlo::files
