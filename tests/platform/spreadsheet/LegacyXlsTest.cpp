// Legacy .xls instruction workbooks: read through the legacy reader, never written back under
// their .xls name. The file is made at test time by a small writer of the old binary format.
#include "PythonSupport.h"
#include "model/RuntimeError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/spreadsheet/SpreadsheetApp.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quenlo::platform;
using namespace quenlo::platform::spreadsheet;
using quenlo::test::runPython;

namespace {

// A compound file with one "Workbook" stream: an instruction sheet (shared strings, numbers,
// a date) and a data sheet large enough to keep the stream out of the small-stream area.
const char *kMakeLegacyWorkbook = R"PY(
import struct, sys

def rec(t, data=b""):
    return struct.pack("<HH", t, len(data)) + data

def bof(dt):
    return rec(0x0809, struct.pack("<HHHHII", 0x0600, dt, 0x0DBB, 0x07CC, 0, 6))

def xf(fmt):
    return rec(0x00E0, struct.pack("<HHH", 0, fmt, 0x0001) + b"\x20" + b"\x00" * 13)

def ustr16(s):  # XLUnicodeRichExtendedString, UTF-16
    return struct.pack("<HB", len(s), 1) + s.encode("utf-16-le")

def sheet_name(s):
    return struct.pack("<BB", len(s), 1) + s.encode("utf-16-le")

strings = ["Instruction", "X", "Meas", "測定", "W5#1"]
sheets = {
    "Instruction": [(0, 0, "s", 1), (0, 1, "s", 2), (1, 0, "n", 0.3), (1, 1, "s", 4),
                    (2, 0, "n", 1e-5), (2, 1, "s", 3), (3, 0, "d", 46372.0)],
    "Data": [(r, c, "n", r * 10 + c) for r in range(60) for c in range(5)],
}

def sheet_stream(cells):
    body = bof(0x0010)
    rows = max(c[0] for c in cells) + 1
    cols = max(c[1] for c in cells) + 1
    body += rec(0x0200, struct.pack("<IIHHH", 0, rows, 0, cols, 0))
    for r, c, kind, v in cells:
        if kind == "s":
            body += rec(0x00FD, struct.pack("<HHHI", r, c, 0, v))
        else:
            body += rec(0x0203, struct.pack("<HHHd", r, c, 1 if kind == "d" else 0, v))
    return body + rec(0x000A)

sst = struct.pack("<II", len(strings), len(strings)) + b"".join(ustr16(s) for s in strings)
names = list(sheets)
def globals_stream(offsets):
    g = bof(0x0005) + rec(0x0042, struct.pack("<H", 1200)) + xf(0) + xf(14)
    for n, off in zip(names, offsets):
        g += rec(0x0085, struct.pack("<IBB", off, 0, 0) + sheet_name(n))
    return g + rec(0x00FC, sst) + rec(0x000A)
first = globals_stream([0] * len(names))
offsets, at = [], len(first)
bodies = [sheet_stream(sheets[n]) for n in names]
for b in bodies:
    offsets.append(at); at += len(b)
stream = globals_stream(offsets) + b"".join(bodies)
assert len(stream) >= 4096, len(stream)

SECT = 512
data_sectors = (len(stream) + SECT - 1) // SECT
padded = stream + b"\x00" * (data_sectors * SECT - len(stream))
fat = [0xFFFFFFFD, 0xFFFFFFFE] + [3 + i for i in range(data_sectors - 1)] + [0xFFFFFFFE]
fat += [0xFFFFFFFF] * (128 - len(fat))
header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\x00" * 16 + struct.pack(
    "<HHHHH6sIIIIIIIII", 0x3E, 3, 0xFFFE, 9, 6, b"\x00" * 6, 0, 1, 1, 0, 4096, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0)
header += struct.pack("<I", 0) + struct.pack("<I", 0xFFFFFFFF) * 108
def direntry(name, kind, child, start, size):
    n = (name + "\x00").encode("utf-16-le") if name else b""
    return n.ljust(64, b"\x00") + struct.pack("<HBBIII16sIQQII I", len(n), kind, 1, 0xFFFFFFFF, 0xFFFFFFFF,
                                              child, b"\x00" * 16, 0, 0, 0, start, size, 0)
directory = direntry("Root Entry", 5, 1, 0xFFFFFFFE, 0) + direntry("Workbook", 2, 0xFFFFFFFF, 2, len(stream))
directory += direntry("", 0, 0xFFFFFFFF, 0, 0) * 2
open(sys.argv[1], "wb").write(header + struct.pack("<128I", *fat) + directory + padded)
)PY";

TEST(LegacyXlsTest, ReadsAnOldInstructionWorkbookAndSavesItOnlyAsXlsx) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("inst.xls"));
    runPython(QString::fromUtf8(kMakeLegacyWorkbook), {path});
    auto app = SpreadsheetApp::CreateObject();
    const auto book = app->Workbooks().Open(path);
    EXPECT_EQ(book->Name(), QStringLiteral("inst.xls"));
    ASSERT_EQ(book->Worksheets().Count(), 2);
    const auto sheet = book->Worksheets().Item(1);
    EXPECT_EQ(sheet->Name(), QStringLiteral("Instruction"));
    EXPECT_EQ(sheet->RowsCount(), 65536);
    struct Case {
        int row, column;
        QString text;
    };
    const Case cases[] = {{1, 1, QStringLiteral("X")},          {1, 2, QStringLiteral("Meas")},
                          {2, 1, QStringLiteral("0.3")},        {2, 2, QStringLiteral("W5#1")},
                          {3, 1, QStringLiteral("1E-05")},      {3, 2, QStringLiteral("測定")},
                          {4, 1, QStringLiteral("2026/12/16")}, {4, 2, QString()}};
    for (const Case &c : cases)
        EXPECT_EQ(sheet->Cells(c.row, c.column).ValueText(), c.text) << c.row << "," << c.column;
    EXPECT_EQ(sheet->Cells(sheet->RowsCount(), 1).End(xlUp).Row(), 4);
    EXPECT_EQ(book->Worksheets().Item(2)->Cells(60, 5).ValueText(), QStringLiteral("594"));

    // Closing unchanged writes nothing; a change asks for a new name, never the .xls one.
    ScriptedResponder responder;
    sheet->Cells(5, 1).setValue(QStringLiteral("12"));
    responder.queueFile(dir.filePath(QStringLiteral("inst-copy")));
    EXPECT_TRUE(book->Save());
    EXPECT_EQ(book->Name(), QStringLiteral("inst-copy.xlsx"));
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown().front().kind, DialogKind::SaveFile);
    const QString out = runPython(QStringLiteral(R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])["Instruction"]
print(ws["A2"].value, ws["B3"].value, ws["A4"].value.date(), ws["A5"].value)
)PY"),
                                  {dir.filePath(QStringLiteral("inst-copy.xlsx"))});
    EXPECT_EQ(out.trimmed(), QStringLiteral("0.3 測定 2026-12-16 12"));
    EXPECT_EQ(QFileInfo(path).size(), 7680) << "the old file is left as it was";
    app->setDisplayAlerts(false);
    app->Quit();
}

} // namespace
