// The compound-file container of legacy workbooks: streams read back byte for byte from files
// of each layout, and tables that point outside the file or loop refused as damaged.
#include "platform/spreadsheet/CompoundFile.h"
#include "PythonSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quenlo::platform::spreadsheet;
using quenlo::test::makeLegacyFile;

namespace {

// The bytes the scripts below write as stream contents: n bytes of a repeating pattern
// (i * 7 + seed) mod 251.
QByteArray pattern(qsizetype n, int seed) {
    QByteArray out(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        out[i] = char((i * 7 + seed) % 251);
    return out;
}

const char *kPattern = R"PY(
def pattern(n, seed):
    return bytes((i * 7 + seed) % 251 for i in range(n))
)PY";

QByteArray readFile(const QString &path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

TEST(CompoundFileTest, StreamsOfEveryLayoutReadBack) {
    struct Case {
        const char *what;
        const char *script;
        qsizetype small, large; // sizes of the streams "Small" and "Large"
    };
    const Case cases[] = {
        {"sectors of 512 bytes",
         "put(compound_file({'Small': pattern(3000, 1), 'Large': pattern(70000, 2)}))", 3000,
         70000},
        {"sectors of 4096 bytes",
         "put(compound_file({'Small': pattern(100, 1), 'Large': pattern(9000, 2)}, shift=12))", 100,
         9000},
        // More than 109 sectors of the allocation table: the rest are listed in a chain.
        {"a table listed beyond the header",
         "put(compound_file({'Small': pattern(1, 1), 'Large': pattern(7400000, 2)}))", 1, 7400000},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("c.cf"));
        makeLegacyFile(path, (QByteArray(kPattern) +
                              "def put(d): open(sys.argv[1], 'wb').write(d)\n" + c.script + "\n")
                                 .constData());
        CompoundFile file(readFile(path));
        QByteArray small, large, none;
        ASSERT_TRUE(file.stream(QStringLiteral("small"), small)) << c.what;
        ASSERT_TRUE(file.stream(QStringLiteral("LARGE"), large)) << c.what;
        EXPECT_FALSE(file.stream(QStringLiteral("Workbook"), none)) << c.what;
        EXPECT_TRUE(small == pattern(c.small, 1)) << c.what;
        EXPECT_TRUE(large == pattern(c.large, 2)) << c.what;
    }
}

TEST(CompoundFileTest, BrokenTablesAreRefusedAsDamaged) {
    // `d` is a good file whose stream "Large" starts at sector 0 and "Small" sits in the
    // small-stream area; each case spoils one table.
    const char *base = R"PY(
d = bytearray(compound_file({'Large': pattern(9000, 2), 'Small': pattern(300, 1)}))
u32 = lambda at: struct.unpack_from('<I', d, at)[0]
def set32(at, v): struct.pack_into('<I', d, at, v)
fat = (u32(0x4C) + 1) * 512
entry = lambda i: (u32(0x30) + 1) * 512 + 128 * i
)PY";
    struct Case {
        const char *what;
        const char *script;
        bool readsOpen; // the tables themselves read; the stream then fails
    };
    const Case cases[] = {
        {"a chain that loops", "set32(fat + 4 * 5, 0)", true},
        {"a chain that leaves the file", "set32(fat + 4 * 3, 0x00100000)", true},
        {"a stream longer than the file", "set32(entry(1) + 0x78, 0x7FFFFFFF)", true},
        {"a small stream outside its area", "set32(entry(2) + 0x74, 5000)", true},
        {"a small-stream area outside the file", "set32(entry(0) + 0x74, 0x0FFFFFFF)", true},
        {"a directory outside the file", "set32(0x30, 0x7FFFFFF0)", false},
        {"a table sector outside the file", "set32(0x4C, 0x7FFFFFF0)", false},
        {"more table sectors than the file holds", "set32(0x2C, 0x10000000)", false},
        {"an unknown sector size", "d[0x1E] = 10", false},
        {"a directory without its root", "d[entry(0) + 0x42] = 1", false},
        {"a file cut after its header", "del d[600:]", false},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("bad.cf"));
        makeLegacyFile(path, (QByteArray(kPattern) + base + c.script +
                              "\nopen(sys.argv[1], 'wb').write(bytes(d))\n")
                                 .constData());
        try {
            CompoundFile file(readFile(path));
            ASSERT_TRUE(c.readsOpen) << c.what << ": tables read";
            QByteArray large, small;
            file.stream(QStringLiteral("Large"), large);
            file.stream(QStringLiteral("Small"), small);
            ADD_FAILURE() << c.what << ": streams read";
        } catch (const LegacyReadError &e) {
            EXPECT_EQ(e.kind, LegacyReadError::Kind::Damaged) << c.what;
        }
    }
}

TEST(CompoundFileTest, OtherFilesAreNotContainers) {
    for (const QByteArray &bytes : {QByteArray(), QByteArray("PK\x03\x04 not this"),
                                    QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(100, 0)}) {
        try {
            CompoundFile file(bytes);
            ADD_FAILURE() << bytes.size();
        } catch (const LegacyReadError &e) {
            EXPECT_EQ(e.kind, LegacyReadError::Kind::NotWorkbook);
        }
    }
}

} // namespace
