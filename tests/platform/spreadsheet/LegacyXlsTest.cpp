// Legacy .xls workbooks: read whole (formula results, Booleans, errors, date-times, charts left
// out), refused with a message when damaged, never written back under their .xls name. The
// files are made at test time by the Python writer beside this file (legacy_xls.py).
#include "PythonSupport.h"
#include "model/RuntimeError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/spreadsheet/SpreadsheetApp.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quenlo::platform;
using namespace quenlo::platform::spreadsheet;
using quenlo::test::makeLegacyFile;
using quenlo::test::runPython;

namespace {

class LegacyXlsTest : public ::testing::Test {
protected:
    void TearDown() override {
        app_->setDisplayAlerts(false);
        app_->Quit();
    }
    QString file(const char *name) const { return dir_.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir_;
    std::shared_ptr<SpreadsheetApp> app_ = SpreadsheetApp::CreateObject();
};

TEST_F(LegacyXlsTest, ReadsAnOldInstructionWorkbookAndSavesItOnlyAsXlsx) {
    // An instruction sheet and a data sheet large enough to keep the stream out of the
    // small-stream area.
    const QString path = file("inst.xls");
    makeLegacyFile(path, R"PY(
cells = (labelsst(0, 0, 1) + labelsst(0, 1, 2) + number(1, 0, 0.3) + labelsst(1, 1, 4)
         + number(2, 0, 1e-5) + labelsst(2, 1, 3) + number(3, 0, 46372.0, 1))
data = b"".join(number(r, c, r * 10 + c) for r in range(60) for c in range(5))
stream = workbook_stream([("Instruction", 0, cells), ("Data", 0, data)],
                         ["Instruction", "X", "Meas", "測定", "W5#1"], xfs=(0, 14))
assert len(stream) >= 4096
open(sys.argv[1], "wb").write(compound_file({"Workbook": stream}))
)PY");
    const qint64 size = QFileInfo(path).size();
    const auto book = app_->Workbooks().Open(path);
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
    responder.queueFile(file("inst-copy"));
    EXPECT_TRUE(book->Save());
    EXPECT_EQ(book->Name(), QStringLiteral("inst-copy.xlsx"));
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown().front().kind, DialogKind::SaveFile);
    const QString out = runPython(QStringLiteral(R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])["Instruction"]
print(ws["A2"].value, ws["B3"].value, ws["A4"].value.date(), ws["A4"].number_format, ws["A5"].value)
)PY"),
                                  {file("inst-copy.xlsx")});
    EXPECT_EQ(out.trimmed(), QStringLiteral("0.3 測定 2026-12-16 mm-dd-yy 12"));
    EXPECT_EQ(QFileInfo(path).size(), size) << "the old file is left as it was";
}

TEST_F(LegacyXlsTest, FormulaResultsBooleansErrorsAndDateTimesReadWhole) {
    // Formats: 1 the built-in date, 2 the built-in time, 3 a stored date code, 4 a stored
    // number code. A chart sheet comes first and the instruction sheet embeds a chart whose
    // data cache holds a number at A1's place; texts in the string table cross records.
    const QString path = file("values.xls");
    makeLegacyFile(path, R"PY(
long = "Measurement row " * 40
strings = ["X", long, "測定" * 300, "tail"]
cells = (formula(0, 0, 0.6) + formula(0, 1, ("str", 0)) + string_result("W5#1")
         + formula(0, 2, ("bool", 1)) + formula(0, 3, ("err", 0x07)) + formula(0, 4, ("empty", 0))
         + boolerr(1, 0, 0) + boolerr(1, 1, 1) + boolerr(1, 2, 0x2A, True)
         + number(2, 0, 46372.375, 1) + number(2, 1, 0.375, 2) + number(2, 2, 46372.5, 3)
         + formula(2, 3, 46373.25, 1) + number(2, 4, 2.5, 4)
         + rk(3, 0, (25 << 2) | 2) + rk(3, 1, (123 << 2) | 3) + rk(3, 2, ((-7) & 0x3FFFFFFF) << 2 | 2)
         + mulrk(4, 0, [(1 << 2) | 2, (2 << 2) | 2, (314 << 2) | 3])
         + labelsst(5, 0, 1) + labelsst(5, 1, 2) + labelsst(5, 2, 3) + label(5, 3, "direct")
         + embedded_chart(0, 0) + number(6, 0, 7))
stream = workbook_stream([("Graph", 2, rec(0x1002, b"\x00" * 16)), ("Instruction", 0, cells),
                          ("Data", 0, labelsst(0, 0, 0))],
                         strings, globals_extra=fmt(164, "yyyy/mm/dd") + fmt(165, "0.000"),
                         xfs=(0, 14, 21, 164, 165))
open(sys.argv[1], "wb").write(compound_file({"Workbook": stream}))
)PY");
    const auto book = app_->Workbooks().Open(path);
    ASSERT_EQ(book->Worksheets().Count(), 2) << "the chart sheet is not a worksheet";
    EXPECT_EQ(book->Worksheets().Item(1)->Name(), QStringLiteral("Instruction"));
    EXPECT_EQ(book->Worksheets().Item(2)->Name(), QStringLiteral("Data"));
    const auto sheet = book->Worksheets().Item(1);
    using Kind = CellValue::Kind;
    struct Case {
        const char *what;
        int row, column;
        Kind kind;
        QString text;
    };
    const QString longText = QStringLiteral("Measurement row ").repeated(40);
    const Case cases[] = {
        {"formula number", 1, 1, Kind::Number, QStringLiteral("0.6")},
        {"formula text", 1, 2, Kind::Text, QStringLiteral("W5#1")},
        {"formula Boolean", 1, 3, Kind::Boolean, QStringLiteral("True")},
        {"formula error", 1, 4, Kind::Error, QStringLiteral("#DIV/0!")},
        {"formula empty text", 1, 5, Kind::Empty, QString()},
        {"Boolean false", 2, 1, Kind::Boolean, QStringLiteral("False")},
        {"Boolean true", 2, 2, Kind::Boolean, QStringLiteral("True")},
        {"error", 2, 3, Kind::Error, QStringLiteral("#N/A")},
        {"date format, time kept", 3, 1, Kind::Number, QStringLiteral("2026/12/16 9:00:00")},
        {"time format", 3, 2, Kind::Number, QStringLiteral("9:00:00")},
        {"stored date code", 3, 3, Kind::Number, QStringLiteral("2026/12/16 12:00:00")},
        {"formula date", 3, 4, Kind::Number, QStringLiteral("2026/12/17 6:00:00")},
        {"stored number code", 3, 5, Kind::Number, QStringLiteral("2.5")},
        {"compact whole number", 4, 1, Kind::Number, QStringLiteral("25")},
        {"compact hundredths", 4, 2, Kind::Number, QStringLiteral("1.23")},
        {"compact negative", 4, 3, Kind::Number, QStringLiteral("-7")},
        {"row of numbers 1", 5, 1, Kind::Number, QStringLiteral("1")},
        {"row of numbers 2", 5, 2, Kind::Number, QStringLiteral("2")},
        {"row of numbers 3", 5, 3, Kind::Number, QStringLiteral("3.14")},
        {"long shared text", 6, 1, Kind::Text, longText},
        {"wide shared text", 6, 2, Kind::Text, QStringLiteral("測定").repeated(300)},
        {"shared text after them", 6, 3, Kind::Text, QStringLiteral("tail")},
        {"direct text", 6, 4, Kind::Text, QStringLiteral("direct")},
        {"after the embedded chart", 7, 1, Kind::Number, QStringLiteral("7")},
    };
    for (const Case &c : cases) {
        const Range cell = sheet->Cells(c.row, c.column);
        EXPECT_EQ(cell.Value().kind, c.kind) << c.what;
        EXPECT_EQ(cell.ValueText(), c.text) << c.what;
    }
    EXPECT_EQ(sheet->Cells(1, 1).Value().number, 0.6) << "the chart's cache never lands in a cell";
    EXPECT_EQ(book->Worksheets().Item(2)->Cells(1, 1).ValueText(), QStringLiteral("X"));
}

TEST_F(LegacyXlsTest, StringsCutAcrossRecordsReadWhole) {
    // The string table cut every 37 bytes: cuts fall in headers' neighbourhood, inside narrow
    // and wide characters, and where the width changes between records.
    const QString path = file("cut.xls");
    makeLegacyFile(path, R"PY(
strings = ["abc" * 20, "測定" * 25, "x", "", "mixed 測 text " * 5, "z" * 36]
body = b"".join(labelsst(i, 0, i) for i in range(len(strings)))
stream = workbook_stream([("S", 0, body)], strings, sst_limit=37)
open(sys.argv[1], "wb").write(compound_file({"Workbook": stream}))
)PY");
    const auto sheet = app_->Workbooks().Open(path)->Worksheets().Item(1);
    const QString expected[] = {QStringLiteral("abc").repeated(20),
                                QStringLiteral("測定").repeated(25),
                                QStringLiteral("x"),
                                QString(),
                                QStringLiteral("mixed 測 text ").repeated(5),
                                QStringLiteral("z").repeated(36)};
    for (int i = 0; i < int(std::size(expected)); ++i)
        EXPECT_EQ(sheet->Cells(i + 1, 1).ValueText(), expected[i]) << i;
}

TEST_F(LegacyXlsTest, OtherFormsOfTheFileReadAlike) {
    struct Case {
        const char *what;
        const char *script;
        QString sheet, a1, a2;
    };
    const Case cases[] = {
        {"dates counted from 1904", R"PY(
stream = workbook_stream([("S", 0, number(0, 0, 44910.375, 1) + number(1, 0, 44910.375))],
                         globals_extra=rec(0x0022, struct.pack("<H", 1)), xfs=(0, 14))
open(sys.argv[1], "wb").write(compound_file({"Workbook": stream}))
)PY",
         QStringLiteral("S"), QStringLiteral("2026/12/16 9:00:00"), QStringLiteral("44910.375")},
        {"the 95 form with code page 932", R"PY(
text = "測定".encode("cp932")
body = rec(0x0204, struct.pack("<HHHH", 0, 0, 0, len(text)) + text) + number(1, 0, 2.5)
stream = workbook_stream([("計測", 0, body)], version=0x0500, codepage=932)
open(sys.argv[1], "wb").write(compound_file({"Book": stream}))
)PY",
         QStringLiteral("計測"), QStringLiteral("測定"), QStringLiteral("2.5")},
        {"sectors of 4096 bytes", R"PY(
stream = workbook_stream([("Big", 0, b"".join(number(r, 0, r + 1) for r in range(400)))])
open(sys.argv[1], "wb").write(compound_file({"Workbook": stream}, shift=12))
)PY",
         QStringLiteral("Big"), QStringLiteral("1"), QStringLiteral("2")},
        {"other streams beside the workbook", R"PY(
stream = workbook_stream([("S", 0, number(0, 0, 1) + number(1, 0, 2))])
open(sys.argv[1], "wb").write(compound_file({"\x05SummaryInformation": b"\x00" * 200,
                                             "Workbook": stream, "Ctls": b"\x01" * 5000}))
)PY",
         QStringLiteral("S"), QStringLiteral("1"), QStringLiteral("2")},
    };
    for (const Case &c : cases) {
        const QString path = file("form.xls");
        makeLegacyFile(path, c.script);
        const auto book = app_->Workbooks().Open(path);
        const auto sheet = book->Worksheets().Item(1);
        EXPECT_EQ(sheet->Name(), c.sheet) << c.what;
        EXPECT_EQ(sheet->Cells(1, 1).ValueText(), c.a1) << c.what;
        EXPECT_EQ(sheet->Cells(2, 1).ValueText(), c.a2) << c.what;
        book->Close(false);
    }
}

TEST_F(LegacyXlsTest, DamagedOrForeignFilesAreRefusedWithAMessage) {
    // Each case spoils a good file; `good` is the stream, `cf` the file holding it.
    const char *base = R"PY(
good = workbook_stream([("S", 0, labelsst(0, 0, 0) + number(1, 0, 2.5))], ["text"])
def cf(stream, name="Workbook"):
    return compound_file({name: stream})
def put(data):
    open(sys.argv[1], "wb").write(data)
)PY";
    struct Case {
        const char *what;
        const char *script;
        const char *message;
    };
    const Case cases[] = {
        {"a record longer than the stream", "put(cf(good[:-4] + rec(0x0203)[:2] + b'\\xff\\x00'))",
         "is damaged"},
        {"a shared text that is not in the table",
         "put(cf(good.replace(labelsst(0, 0, 0), labelsst(0, 0, 7))))", "is damaged"},
        {"a sheet whose records are not where the list says",
         "s = bytearray(good); i = s.index(b'\\x85\\x00'); s[i+4:i+8] = struct.pack('<I', 3); "
         "put(cf(bytes(s)))",
         "is damaged"},
        {"a string table cut short",
         "put(cf(good.replace(sst(['text']), rec(0x00FC, struct.pack('<IIHB', 1, 1, 50, 0) + "
         "b'ab'))))",
         "is damaged"},
        {"a number that is not one",
         "put(cf(good.replace(number(1, 0, 2.5), rec(0x0203, struct.pack('<HHHQ', 1, 0, 0, "
         "0x7FF8000000000000)))))",
         "is damaged"},
        {"a globals part that never ends", "put(cf(good[:good.index(b'\\xfc\\x00')]))",
         "is damaged"},
        {"a file cut in half", "d = cf(good + b'\\x00' * 5000); put(d[:len(d) // 2])",
         "is damaged"},
        {"more number formats than any program writes",
         "put(cf(workbook_stream([('S', 0, b''.join(number(i, 0, i, i + 1) for i in "
         "range(4200)))], "
         "globals_extra=b''.join(fmt(164 + i, '0.%s' % ('0' * (i % 30)) + '_' * (i // 30)) "
         "for i in range(4200)), xfs=[0] + [164 + i for i in range(4200)])))",
         "is damaged"},
        {"a password",
         "put(cf(good.replace(rec(0x0042, struct.pack('<H', 1200)), "
         "rec(0x002F, b'\\x01\\x00' * 27))))",
         "is protected by a password"},
        {"no workbook stream", "put(cf(good, 'Other'))", "could not be read as a workbook"},
        {"a stream of the oldest forms", "put(cf(good.replace(bof(5), bof(5, 0x0400), 1)))",
         "could not be read as a workbook"},
    };
    for (const Case &c : cases) {
        const QString path = file("bad.xls");
        makeLegacyFile(path, (QByteArray(base) + c.script + "\n").constData());
        try {
            app_->Workbooks().Open(path);
            ADD_FAILURE() << c.what << ": opened";
        } catch (const quenlo::model::RuntimeError &e) {
            EXPECT_EQ(e.Number(), 1004) << c.what;
            EXPECT_TRUE(e.Description().contains(QString::fromUtf8(c.message)))
                << c.what << ": " << e.what();
            EXPECT_TRUE(e.Description().contains(path)) << c.what;
        }
    }
    EXPECT_EQ(app_->Workbooks().Count(), 0);
}

TEST_F(LegacyXlsTest, TheFuzzersSeedsAndFindingsOpenOrAreRefused) {
    // Every file the fuzzers start from or once stopped on: read, or refused with an error.
    int files = 0;
    for (const char *folder : {"seeds/xls", "reproducers/xls", "reproducers/xlsx"}) {
        const QDir dir(QStringLiteral(QUENLO_SOURCE_DIR "/tests/fuzz/") +
                       QString::fromUtf8(folder));
        for (const QFileInfo &info : dir.entryInfoList(QDir::Files)) {
            ++files;
            try {
                app_->Workbooks().Open(info.absoluteFilePath())->Close(false);
            } catch (const quenlo::model::RuntimeError &e) {
                EXPECT_EQ(e.Number(), 1004) << info.fileName().toStdString();
            }
        }
    }
    EXPECT_GT(files, 0);
}

} // namespace
