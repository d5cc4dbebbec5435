// Reading workbooks that openpyxl wrote, changing them and saving them back: values as text,
// every untouched part kept, the result readable by openpyxl.
#include "PythonSupport.h"
#include "model/RuntimeError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/spreadsheet/SpreadsheetApp.h"
#include "platform/spreadsheet/XlsxPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quenlo::platform::spreadsheet;
using quenlo::test::makeFileOnce;
using quenlo::test::runPython;

namespace {

// Each test works on its own source workbook in a temporary folder that is removed with the
// fixture, so saving over source_ is allowed. The source holds the sheets Instruction, Data and
// Notes in that order. Expectations on saved files are mostly checked by openpyxl or on the raw
// parts, not by this library's own reader.
class WorkbookFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        source_ = dir_.filePath(QStringLiteral("source.xlsx"));
        // The workbook is made by a Python script; the check that follows stops the test at once
        // when the script produced nothing, instead of letting later lines fail one by one.
        makeFileOnce(QString::fromUtf8(quenlo::test::kMakeSourceWorkbook), source_);
        ASSERT_TRUE(QFileInfo::exists(source_));
        app_ = SpreadsheetApp::CreateObject();
    }
    void TearDown() override {
        app_->setDisplayAlerts(false);
        app_->Quit();
    }
    // Returns the differences the script prints between two workbooks, so equal ones give an empty
    // text; the line end is trimmed for that. skip names cells to leave out, as Sheet!Cell
    // separated by commas.
    QString compare(const QString &a, const QString &b, const QString &skip = {}) {
        return runPython(QString::fromUtf8(quenlo::test::kCompareWorkbooks), {a, b, skip})
            .trimmed();
    }

    QTemporaryDir dir_;
    QString source_;
    std::shared_ptr<SpreadsheetApp> app_;
};

TEST_F(WorkbookFileTest, ReadsValuesAsTextByTheirKind) {
    const auto book = app_->Workbooks().Open(source_);
    EXPECT_EQ(book->Name(), QStringLiteral("source.xlsx"));
    ASSERT_EQ(book->Worksheets().Count(), 3);
    struct Case {
        const char *what;
        const char *sheet;
        int row, column;
        QString text;
    };
    // Each row names a cell of the source and the text expected from it. Numbers are given in
    // general form with at most 15 significant digits, so one third ends after fifteen threes and
    // minus zero loses its sign. Dates are numbers in the file; the cell's format alone decides
    // that A7 reads as a date, B7 as a time and C7 as both. Covered, empty and never calculated
    // cells give an empty text.
    const Case cases[] = {
        {"shared string", "Instruction", 1, 1, QStringLiteral("X")},
        {"merged cell's own value", "Instruction", 1, 4, QStringLiteral("merged")},
        {"cell covered by a merge", "Instruction", 1, 5, QString()},
        {"sum in general form", "Instruction", 2, 1, QStringLiteral("0.3")},
        {"small number in exponent form", "Instruction", 2, 2, QStringLiteral("1E-05")},
        {"measuring tokens stay text", "Instruction", 2, 3, QStringLiteral("#1")},
        {"15 significant digits", "Instruction", 3, 1, QStringLiteral("0.333333333333333")},
        {"negative zero", "Instruction", 3, 2, QStringLiteral("0")},
        {"large integer", "Instruction", 4, 1, QStringLiteral("1.23456789012346E+17")},
        {"boolean true", "Instruction", 4, 2, QStringLiteral("True")},
        {"boolean false", "Instruction", 4, 3, QStringLiteral("False")},
        {"error cell", "Instruction", 5, 1, QStringLiteral("#N/A")},
        {"formula's cached value", "Instruction", 6, 1, QStringLiteral("0.6")},
        {"date by its format", "Instruction", 7, 1, QStringLiteral("2026/01/02")},
        {"time by its format", "Instruction", 7, 2, QStringLiteral("10:30:15")},
        {"date and time", "Instruction", 7, 3, QStringLiteral("2026/12/16 9:05:00")},
        {"Japanese text", "Instruction", 8, 1, QStringLiteral("測定データ")},
        {"rich text without its phonetic guide", "Instruction", 9, 1, QStringLiteral("Rich")},
        {"inline string", "Instruction", 10, 1, QStringLiteral("inline text")},
        {"blanks kept", "Instruction", 11, 1, QStringLiteral("  padded  ")},
        {"empty cell", "Instruction", 40, 9, QString()},
        {"other sheet", "Data", 20, 3, QStringLiteral("row20")},
        {"formula without cached value", "Notes", 2, 2, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(book->Worksheets()
                      .Item(QString::fromLatin1(c.sheet))
                      ->Cells(c.row, c.column)
                      .ValueText(),
                  c.text)
            << c.what;
    EXPECT_TRUE(book->Saved()) << "reading changes nothing";
}

// Changes of different kinds are made on one sheet, then the saved file is checked three ways: the
// remaining cells against the source, the changed cells through openpyxl, and the untouched parts
// byte by byte.
TEST_F(WorkbookFileTest, SavingKeepsEveryUntouchedPartAndCell) {
    const auto book = app_->Workbooks().Open(source_);
    const auto sheet = book->Worksheets().Item(1);
    // Text that reads as a number is stored as the number 42; the script prints it with repr, so
    // quotes would show if it were text.
    sheet->Cells(2, 2).setValue(QStringLiteral("42"));
    sheet->Cells(2, 3).setValue(QStringLiteral("=A1")); // stays text, no formula
    sheet->Cells(12, 1).setValue(QStringLiteral("new row"));
    sheet->Cells(12, 2).setValue(QStringLiteral("2026/1/2")); // no date guessing
    // Colouring a cell that holds no value still has to create the cell, since the fill is read
    // back from C12.
    sheet->Cells(12, 3).setInteriorColorIndex(40);
    // Formatting leaves a formula in place, so A6 still prints =A2*2; writing a value there would
    // replace it.
    sheet->Cells(6, 1).setNumberFormatLocal(QStringLiteral("0.000")); // formula kept
    EXPECT_FALSE(book->Saved());
    const QString saved = dir_.filePath(QStringLiteral("saved.xlsx"));
    book->SaveAs(saved);
    EXPECT_TRUE(book->Saved());
    EXPECT_EQ(book->Name(), QStringLiteral("saved.xlsx"));

    EXPECT_EQ(
        compare(source_, saved,
                QStringLiteral("Instruction!B2,Instruction!C2,Instruction!A6,Instruction!A9")),
        QString());
    const QString check = runPython(QStringLiteral(R"PY(
import sys, openpyxl
from openpyxl.styles.colors import COLOR_INDEX
ws = openpyxl.load_workbook(sys.argv[1])["Instruction"]
print(repr(ws["B2"].value), ws["C2"].data_type, repr(ws["C2"].value), ws["A6"].value,
      ws["A6"].number_format, ws["A12"].value, repr(ws["B12"].value),
      COLOR_INDEX[ws["C12"].fill.fgColor.indexed][2:])
)PY"),
                                    {saved});
    EXPECT_EQ(check.trimmed(), QStringLiteral("42 s '=A1' =A2*2 0.000 new row '2026/1/2' FFCC99"))
        << "colour index 40 is the tan of RGB 255, 204, 153";

    // Byte for byte: only the changed sheet, the string table and the styles were rewritten,
    // and the workbook part, which asks for the changed sheet's formula to be calculated.
    const XlsxPackage before = XlsxPackage::read(source_);
    const XlsxPackage after = XlsxPackage::read(saved);
    const QStringList rewritten{QStringLiteral("xl/worksheets/sheet1.xml"),
                                QStringLiteral("xl/sharedStrings.xml"),
                                QStringLiteral("xl/styles.xml"), QStringLiteral("xl/workbook.xml")};
    EXPECT_EQ(after.names(), before.names());
    // The rest must keep its exact bytes, which is stronger than what openpyxl could show, as it
    // ignores parts and attributes it does not know.
    for (const QString &name : before.names())
        if (!rewritten.contains(name))
            EXPECT_EQ(after.part(name), before.part(name)) << name.toStdString();
}

// Saves over the opened file, closes it and opens it again, because texts read from the workbook
// still in memory would say nothing about what was written.
TEST_F(WorkbookFileTest, ReopenedSaveReadsBackTheSameText) {
    // A file without a shared string table gets its new texts inside the cells.
    const QString plain = dir_.filePath(QStringLiteral("plain.xlsx"));
    makeFileOnce(QString::fromUtf8(quenlo::test::kMakeSourceWorkbook), plain,
                 {plain, QStringLiteral("plain")});
    auto book = app_->Workbooks().Open(plain);
    const auto sheet = book->Worksheets().Item(QStringLiteral("data")); // any letter case
    sheet->Cells(21, 1).setValue(QStringLiteral("-1.5e-3"));
    // Both pieces need escaping to survive: XML turns a carriage return with line feed into a line
    // feed alone, and XML 1.0 does not allow the character 1 at all.
    sheet->Cells(21, 2).setValue(QStringLiteral("line\r\nbreak\x01"));
    // The format writes such characters as _xHHHH_, so a text that already looks like one has to
    // be escaped itself; otherwise it would come back as the letter A.
    sheet->Cells(21, 3).setValue(QStringLiteral("_x0041_ literal"));
    book->Save();
    ASSERT_TRUE(book->Close());
    EXPECT_FALSE(XlsxPackage::read(plain).contains(QStringLiteral("xl/sharedStrings.xml")));
    book = app_->Workbooks().Open(plain);
    const auto again = book->Worksheets().Item(2);
    EXPECT_EQ(again->Cells(21, 1).ValueText(), QStringLiteral("-0.0015"));
    EXPECT_EQ(again->Cells(21, 2).ValueText(), QStringLiteral("line\r\nbreak\x01"));
    EXPECT_EQ(again->Cells(21, 3).ValueText(), QStringLiteral("_x0041_ literal"));
    EXPECT_EQ(again->Cells(20, 3).ValueText(), QStringLiteral("row20"));
}

// A string cell holds an index into the shared table, so a cell that points at a formatted item
// takes on its runs. Rich therefore needs a new plain item, although an item with the same text
// exists.
TEST_F(WorkbookFileTest, WrittenTextNeverTakesOnAStoredItemsFormattedRuns) {
    // The table holds "Rich" as runs (part of it bold, with a phonetic guide) and "X" plain.
    const auto book = app_->Workbooks().Open(source_);
    const auto sheet = book->Worksheets().Item(1);
    sheet->Cells(13, 1).setValue(QStringLiteral("Rich"));
    sheet->Cells(13, 2).setValue(QStringLiteral("X"));
    book->Save();
    // The script follows the index from each cell to its item in the raw table; through openpyxl
    // both kinds of item would print the same text.
    const QString items = runPython(QStringLiteral(R"PY(
import sys, re, zipfile
z = zipfile.ZipFile(sys.argv[1])
sheet = z.read("xl/worksheets/sheet1.xml").decode()
table = re.findall(r"<si>.*?</si>", z.read("xl/sharedStrings.xml").decode(), re.S)
for ref in ("A13", "B13"):
    print(ref, table[int(re.search(r'<c r="%s"[^>]*t="s"[^>]*><v>(\d+)</v>' % ref, sheet).group(1))])
)PY"),
                                    {source_});
    EXPECT_EQ(items, QStringLiteral("A13 <si><t>Rich</t></si>\nB13 <si><t>X</t></si>\n"))
        << "a plain item is reused, a formatted one never";
}

TEST_F(WorkbookFileTest, AddedSheetsAndRenamesKeepTheSheetLocalNames) {
    const auto book = app_->Workbooks().Open(source_);
    const auto sheets = book->Worksheets();
    // Add gives back the new sheet, so it can be renamed on the spot. A null first argument and a
    // sheet as the second place it behind that sheet.
    sheets.Add(nullptr, sheets.Item(sheets.Count()), 1)->setName(QStringLiteral("Result"));
    // Two sheets in front move the old ones from positions 1 to 3 to positions 3 to 5. A defined
    // name limited to one sheet refers to it by position in the file, so such numbers must move
    // with the sheets.
    sheets.Add(sheets.Item(1), nullptr, 2);
    sheets.Item(QStringLiteral("Notes"))->setName(QStringLiteral("Title"));
    sheets.Item(QStringLiteral("Result"))->Cells(1, 1).setValue(QStringLiteral("head"));
    const QString saved = dir_.filePath(QStringLiteral("sheets.xlsx"));
    book->SaveAs(saved);
    const QString names = runPython(QStringLiteral(R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(",".join(wb.sheetnames), wb["Result"]["A1"].value, wb["Title"]["B2"].value, wb["Data"]["C20"].value)
)PY"),
                                    {saved});
    // Four sheets existed when the last two were added, and they come out as Sheet5 and Sheet6.
    // Renaming Notes leaves its formula alone, as that refers to Data, and Data keeps its cells.
    EXPECT_EQ(names.trimmed(),
              QStringLiteral("Sheet5,Sheet6,Instruction,Data,Title,Result head =Data!A1+1 row20"));
}

TEST_F(WorkbookFileTest, IndentedPartsAreEditedInPlace) {
    // Parts written with line breaks and indentation between their elements.
    const QString indented = dir_.filePath(QStringLiteral("indented-source.xlsx"));
    // Line breaks go only between tags that touch, so texts inside cells stay as they are. The
    // theme part is copied without a change.
    makeFileOnce(QStringLiteral(R"PY(
import sys, re, zipfile
z = zipfile.ZipFile(sys.argv[1]); parts = [(i, z.read(i.filename)) for i in z.infolist()]; z.close()
out = zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED)
for info, body in parts:
    if info.filename.endswith(".xml") and "theme" not in info.filename:
        body = re.sub(r">(<)", ">\n  \\1", body.decode()).encode()
    out.writestr(info, body)
out.close()
)PY"),
                 indented, {source_, indented});
    const auto book = app_->Workbooks().Open(indented);
    const auto sheet = book->Worksheets().Item(1);
    // Reading must skip the white space between the runs of the item, or it would turn up in the
    // text.
    EXPECT_EQ(sheet->Cells(9, 1).ValueText(), QStringLiteral("Rich"));
    sheet->Cells(2, 2).setValue(QStringLiteral("42"));
    sheet->Cells(1, 2).BorderAround(0);
    sheet->Columns(QStringLiteral("C")).setColumnWidth(30);
    book->Worksheets().Add(nullptr, book->Worksheets().Item(3))->setName(QStringLiteral("Result"));
    const QString saved = dir_.filePath(QStringLiteral("indented.xlsx"));
    book->SaveAs(saved);
    EXPECT_EQ(compare(indented, saved, QStringLiteral("Instruction!B2,Instruction!B1")), QString());
    const QString out = runPython(QStringLiteral(R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Instruction"]
print(wb.sheetnames[-1], ws["B2"].value, ws["B1"].border.left.style, round(ws.column_dimensions["C"].width, 2))
)PY"),
                                  {saved});
    // Thirty characters are stored as (30 * 7 + 5) / 7, which is 30.71 after rounding.
    EXPECT_EQ(out.trimmed(), QStringLiteral("Result 42 thin 30.71"));
}

// In a shared formula the first cell holds the text and the others only refer to it by number, so
// replacing D1 takes the formula away from the cells below.
TEST_F(WorkbookFileTest, OverwritingASharedFormulaKeepsTheValuesThatReferToIt) {
    const auto book = app_->Workbooks().Open(source_);
    const auto data = book->Worksheets().Item(QStringLiteral("Data"));
    EXPECT_EQ(data->Cells(3, 4).ValueText(), QStringLiteral("6"));
    data->Cells(1, 4).setValue(QStringLiteral("replaced"));
    const QString saved = dir_.filePath(QStringLiteral("shared.xlsx"));
    book->SaveAs(saved);
    const QString out = runPython(QStringLiteral(R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])["Data"]
print(ws["D1"].value, ws["D2"].value, ws["D3"].value)
)PY"),
                                  {saved});
    // Openpyxl is loaded without data_only, so formulas would print as such. D2 and D3 print 4 and
    // 6: they have become plain values, the results they had stored.
    EXPECT_EQ(out.trimmed(), QStringLiteral("replaced 4 6"));
}

TEST_F(WorkbookFileTest, OverwritingAFormulaDropsTheCalculationChain) {
    const auto book = app_->Workbooks().Open(source_);
    // The calculation chain lists the cells that hold formulas. Once A6 holds a value, its entry
    // would point to a cell without one, and the list is dropped as a whole.
    book->Worksheets().Item(1)->Cells(6, 1).setValue(QStringLiteral("1.2"));
    const QString saved = dir_.filePath(QStringLiteral("chain.xlsx"));
    book->SaveAs(saved);
    const XlsxPackage after = XlsxPackage::read(saved);
    EXPECT_FALSE(after.contains(QStringLiteral("xl/calcChain.xml")));
    // A part is also named by a relationship and a content type; leaving either behind would refer
    // to a part that is gone. The string table's entry shows that the other content types were not
    // cut out along with it.
    EXPECT_FALSE(after.part(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
    EXPECT_FALSE(after.part(QStringLiteral("[Content_Types].xml")).contains("calcChain"));
    EXPECT_TRUE(after.part(QStringLiteral("[Content_Types].xml")).contains("sharedStrings"));
    const QString out = runPython(QStringLiteral(R"PY(
import sys, openpyxl
print(openpyxl.load_workbook(sys.argv[1])["Instruction"]["A6"].value)
)PY"),
                                  {saved});
    EXPECT_EQ(out.trimmed(), QStringLiteral("1.2"));
}

TEST_F(WorkbookFileTest, ChangedValuesLeaveNoStaleFormulaResults) {
    // Formulas with their stored results: on the changed sheet, on a sheet that refers to it,
    // on one that refers to that one, and on an untouched sheet that refers only to itself. One
    // form keeps its calculation settings, the other has none.
    const QString made = runPython(QStringLiteral(R"PY(
import sys, re, zipfile, openpyxl
for path, calc in ((sys.argv[1], '<calcPr calcId="191029" calcMode="auto"/>'), (sys.argv[2], "")):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Calc"
    for r, v in enumerate((1, 2, 3), 1):
        ws.cell(r, 2, v)
    ws["B4"] = "=B3*2"; ws["B5"] = "=SUM(B1:B3)"; ws["B6"] = "=MAX(B1:B3)"; ws["B7"] = '="n="&B3'
    wb.create_sheet("Other")["A1"] = "=Calc!B3+1"
    local = wb.create_sheet("Local")
    local["A1"] = 5; local["A2"] = "=A1*2"; local["A3"] = '=IF(A1>1,"big","small")'
    wb.create_sheet("Chain")["A1"] = "=Other!A1*2"
    wb.save(path)
    results = {"B3*2": "<v>6</v>", "SUM(B1:B3)": "<v>6</v>", "MAX(B1:B3)": "<v>3</v>",
               "Calc!B3+1": "<v>4</v>", "A1*2": "<v>10</v>", "Other!A1*2": "<v>8</v>", 'IF(A1&gt;1,"big","small")': "<v>big</v>"}
    z = zipfile.ZipFile(path); parts = [(i, z.read(i.filename)) for i in z.infolist()]; z.close()
    out = zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED)
    for info, body in parts:
        s = body.decode() if info.filename.endswith(".xml") else None
        if s is not None and "worksheets/" in info.filename:
            for f, v in results.items():
                s = s.replace("<f>%s</f><v></v>" % f, "<f>%s</f>%s" % (f, v))
            s = s.replace('<c r="B7"><f>', '<c r="B7" t="str"><f>').replace("&amp;B3</f><v></v>", "&amp;B3</f><v>n=3</v>")
            s = s.replace('<c r="A3"><f>', '<c r="A3" t="str"><f>')
        if info.filename == "xl/workbook.xml":
            s = re.sub(r"<calcPr[^>]*/>", calc, s)
        out.writestr(info, s.encode() if s is not None else body)
    out.close()
z = zipfile.ZipFile(sys.argv[1])
print(sum(z.read("xl/worksheets/sheet%d.xml" % n).decode().count("</f><v>") for n in (1, 2, 3, 4)))
)PY"),
                                   {source_, dir_.filePath(QStringLiteral("nocalc.xlsx"))});
    // Four are on Calc, one on Other, two on Local and one on Chain. Without this check a
    // replacement that matched nothing would leave results missing from the start, and their
    // absence later would prove nothing.
    ASSERT_EQ(made.trimmed(), QStringLiteral("8")) << "every formula of the fixture has its result";
    struct Case {
        QString path;
        const char *calcPr; // as the saved workbook part must hold it
    };
    // The flag is added in front of the settings that exist, and a workbook without the element
    // gets a new one with the flag alone.
    const Case cases[] = {
        {source_, R"(<calcPr fullCalcOnLoad="1" calcId="191029" calcMode="auto"/>)"},
        {dir_.filePath(QStringLiteral("nocalc.xlsx")), R"(<calcPr fullCalcOnLoad="1"/>)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto book = app_->Workbooks().Open(c.path);
        const auto calc = book->Worksheets().Item(QStringLiteral("Calc"));
        const auto local = book->Worksheets().Item(QStringLiteral("Local"));
        EXPECT_EQ(calc->Cells(4, 2).ValueText(), QStringLiteral("6"));
        // B4 to B7 on the same sheet and Other!A1 depend on this cell directly or by a range;
        // Chain!A1 reads it only through Other, and Local not at all.
        calc->Cells(3, 2).setValue(QStringLiteral("99.25"));
        // The program cannot calculate: a result that may be stale is gone at once.
        EXPECT_EQ(calc->Cells(4, 2).ValueText(), QString());
        EXPECT_EQ(book->Worksheets().Item(2)->Cells(1, 1).ValueText(), QString());
        EXPECT_EQ(local->Cells(2, 1).ValueText(), QStringLiteral("10"));
        // From B1 the jump passes the numbers in B1 to B3 and the emptied formulas in B4 to B7, so
        // it ends at row 7.
        EXPECT_EQ(calc->Cells(1, 2).End(xlDown).Row(), 7) << "formula cells still count as filled";
        const QString saved = dir_.filePath(QStringLiteral("recalc.xlsx"));
        book->SaveAs(saved);
        book->Close(false);

        const XlsxPackage before = XlsxPackage::read(c.path);
        const XlsxPackage after = XlsxPackage::read(saved);
        EXPECT_TRUE(after.part(QStringLiteral("xl/workbook.xml")).contains(c.calcPr))
            << after.part(QStringLiteral("xl/workbook.xml")).toStdString();
        EXPECT_EQ(after.part(QStringLiteral("xl/worksheets/sheet3.xml")),
                  before.part(QStringLiteral("xl/worksheets/sheet3.xml")))
            << "a sheet that refers only to itself keeps its results";
        // Each formula cell is listed with what follows its formula, so a leftover result would
        // appear as a v element. The two loads then show both sides: results with data_only, where
        // None means none stored, and formulas without it.
        const QString check = runPython(QStringLiteral(R"PY(
import sys, re, zipfile, openpyxl
z = zipfile.ZipFile(sys.argv[1])
for name in ("xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"):
    # every formula cell, with whatever result it still stores
    print(re.findall(r'<c r="(\w+)"[^>]*>(<f>.*?</f>.*?)</c>', z.read(name).decode()))
values = openpyxl.load_workbook(sys.argv[1], data_only=True)
formulas = openpyxl.load_workbook(sys.argv[1])
print([values["Calc"]["B%d" % r].value for r in range(3, 8)], values["Other"]["A1"].value,
      values["Chain"]["A1"].value, values["Local"]["A2"].value, values["Local"]["A3"].value)
print(formulas["Calc"]["B4"].value, formulas["Calc"]["B7"].value, formulas["Other"]["A1"].value)
)PY"),
                                        {saved});
        EXPECT_EQ(check,
                  QStringLiteral("[('B4', '<f>B3*2</f>'), ('B5', '<f>SUM(B1:B3)</f>'), "
                                 "('B6', '<f>MAX(B1:B3)</f>'), ('B7', '<f>\"n=\"&amp;B3</f>')]\n"
                                 "[('A1', '<f>Calc!B3+1</f>')]\n"
                                 "[99.25, None, None, None, None] None None 10 big\n"
                                 "=B3*2 =\"n=\"&B3 =Calc!B3+1\n"));

        // Read back by the program itself: no result rather than a stale one.
        const auto again = app_->Workbooks().Open(saved);
        const auto sheet = again->Worksheets().Item(QStringLiteral("Calc"));
        EXPECT_EQ(sheet->Cells(3, 2).ValueText(), QStringLiteral("99.25"));
        EXPECT_EQ(sheet->Cells(5, 2).ValueText(), QString());
        EXPECT_EQ(again->Worksheets().Item(3)->Cells(3, 1).ValueText(), QStringLiteral("big"));
        again->Close(false);
    }
}

TEST_F(WorkbookFileTest, OnlyFormulasThatMayReadAWrittenSheetLoseTheirResults) {
    // A value written into the sheet "Data": a formula of the sheet "Notes" keeps its result
    // when it certainly reads only sheets that did not change. The names: "Area" is on Data,
    // "Start" on Instruction, "Twice" is "Start" doubled, and "Mine" is Data!A1 for the
    // workbook but Instruction!A1 for the sheet Notes itself.
    struct Case {
        const char *formula; // as stored in the part
        bool kept;
    };
    // The exclamation mark in x!y and the apostrophe in it's stand inside strings and name no
    // sheet, and the E of 1.5E+3 is no name. Instruction:Data spans both sheets. A name defined
    // for the sheet itself comes before one of the workbook, so Mine is kept. An unknown name or
    // sheet, INDIRECT, another workbook and a table cannot be followed for certain, and then the
    // result goes.
    const Case cases[] = {
        {"A1*2", true},
        {"SUM($A$1:A3)+MAX(A:A)+SUM(1:2)", true},
        {"IF(A1&gt;1,&quot;x!y&quot;,#N/A)&amp;&quot;it&apos;s&quot;", true},
        {"_xlfn.STDEV.S(A1:A3)*1.5E+3", true},
        {"TRUE()+ROUND(A1,0)", true},
        {"Instruction!A6*2", true},
        {"'Instruction'!$A$1:B2", true},
        {"Data!A1", false},
        {"'data'!A1", false},
        {"'No such sheet'!A1", false},
        {"SUM(Instruction:Data!A1)", false},
        {"Area*2", false},
        {"Start*2", true},
        {"Twice+1", true},
        {"Mine", true},
        {"Undefined*2", false},
        {"INDIRECT(&quot;Data!A1&quot;)", false},
        {"[1]Sheet1!A1", false},
        {"Table1[Col]", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formula);
        const QString path = dir_.filePath(QStringLiteral("reach.xlsx"));
        // The formula is pasted into the XML as it stands, which is why the cases are written with
        // entities. Sheet index 2 counts from zero and means Notes. The assert stops the script
        // when the workbook part had no defined names to extend.
        makeFileOnce(QStringLiteral(R"PY(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1]); parts = [(i, z.read(i.filename)) for i in z.infolist()]; z.close()
out = zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED)
for info, body in parts:
    if info.filename == "xl/worksheets/sheet3.xml":
        body = body.decode().replace("<f>Data!A1+1</f><v></v>", "<f>%s</f><v>7</v>" % sys.argv[3]).encode()
    if info.filename == "xl/workbook.xml":
        body = body.decode().replace("</definedNames>",
            '<definedName name="Start">Instruction!$A$2</definedName><definedName name="Twice">Start*2</definedName>'
            '<definedName name="Mine">Data!$A$1</definedName>'
            '<definedName name="Mine" localSheetId="2">Instruction!$A$1</definedName></definedNames>').encode()
        assert b"Instruction!$A$2" in body
    out.writestr(info, body)
out.close()
)PY"),
                     path, {source_, path, QString::fromUtf8(c.formula)});
        const auto book = app_->Workbooks().Open(path);
        const auto notes = book->Worksheets().Item(QStringLiteral("Notes"));
        ASSERT_EQ(notes->Cells(2, 2).ValueText(), QStringLiteral("7"));
        // A21 is not the cell that a formula such as Data!A1 names: the decision is made for whole
        // sheets, so a change anywhere on Data counts.
        book->Worksheets().Item(QStringLiteral("Data"))->Cells(21, 1).setValue(1.0);
        EXPECT_EQ(notes->Cells(2, 2).ValueText(), c.kept ? QStringLiteral("7") : QString());
        book->Close(false);
    }
}

TEST_F(WorkbookFileTest, TheFileNameDecidesWhetherMacrosStay) {
    // The source turned into a macro-enabled workbook with a (dummy) macro project.
    const QString macro = dir_.filePath(QStringLiteral("macro.xlsm"));
    // Beside the dummy part itself, the script writes the three places that mark a macro workbook:
    // the workbook's content type, a default type for bin and the relationship.
    makeFileOnce(QStringLiteral(R"PY(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1]); parts = [(i, z.read(i.filename)) for i in z.infolist()]; z.close()
out = zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED)
for info, body in parts:
    s = body.decode() if info.filename.endswith((".xml", ".rels")) else None
    if info.filename == "[Content_Types].xml":
        s = s.replace("spreadsheetml.sheet.main+xml", "x").replace(
            "application/vnd.openxmlformats-officedocument.x", "application/vnd.ms-excel.sheet.macroEnabled.main+xml")
        s = s.replace("</Types>", '<Default Extension="bin" ContentType="application/vnd.ms-office.vbaProject"/></Types>')
    if info.filename == "xl/_rels/workbook.xml.rels":
        s = s.replace("</Relationships>", '<Relationship Id="rId97" Type="http://schemas.microsoft.com/office/2006/' +
                      'relationships/vbaProject" Target="vbaProject.bin"/></Relationships>')
    out.writestr(info, s.encode() if s is not None else body)
out.writestr("xl/vbaProject.bin", b"macro bytes")
out.close()
)PY"),
                 macro, {source_, macro});
    const auto book = app_->Workbooks().Open(macro);
    book->Worksheets().Item(1)->Cells(2, 2).setValue(QStringLiteral("7"));
    book->SaveAs(dir_.filePath(QStringLiteral("kept.xlsm")));
    const XlsxPackage kept = XlsxPackage::read(dir_.filePath(QStringLiteral("kept.xlsm")));
    EXPECT_EQ(kept.part(QStringLiteral("xl/vbaProject.bin")), QByteArray("macro bytes"));
    EXPECT_TRUE(kept.part(QStringLiteral("[Content_Types].xml")).contains("macroEnabled.main"));
    book->SaveAs(dir_.filePath(QStringLiteral("plain.xlsx")));
    const XlsxPackage plain = XlsxPackage::read(dir_.filePath(QStringLiteral("plain.xlsx")));
    // The part, its relationship and the workbook's macro type go together; one left behind would
    // contradict the others.
    EXPECT_FALSE(plain.contains(QStringLiteral("xl/vbaProject.bin")));
    EXPECT_FALSE(plain.part(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("vbaProject"));
    EXPECT_TRUE(
        plain.part(QStringLiteral("[Content_Types].xml")).contains("spreadsheetml.sheet.main+xml"));
    EXPECT_EQ(compare(source_, dir_.filePath(QStringLiteral("plain.xlsx")),
                      QStringLiteral("Instruction!B2")),
              QString());
}

TEST_F(WorkbookFileTest, AWorkbookIsReadByItsContentNotItsName) {
    const QString renamed = dir_.filePath(QStringLiteral("really-new.xls"));
    // The file has the name of the old binary format but the content of a zip package.
    ASSERT_TRUE(QFile::copy(source_, renamed));
    const auto book = app_->Workbooks().Open(renamed);
    EXPECT_EQ(book->Worksheets().Item(2)->Cells(20, 3).ValueText(), QStringLiteral("row20"));
    book->Worksheets().Item(2)->Cells(21, 3).setValue(QStringLiteral("more"));
    // Created only here, since nothing before it asks a question. No answer is queued, and Save
    // returns false with the one question recorded.
    quenlo::platform::ScriptedResponder responder;
    EXPECT_FALSE(book->Save()) << "no .xls name is written: the operator is asked for another";
    EXPECT_EQ(responder.shown().size(), 1u);
}

TEST_F(WorkbookFileTest, EscapedTextAndCdataReadAlike) {
    // Cells written with character references, and a second form with a CDATA section that
    // only the general reader reads: both give the same texts.
    const QString escapedForm = dir_.filePath(QStringLiteral("escaped.xlsx"));
    const QString cdataForm = dir_.filePath(QStringLiteral("cdata.xlsx"));
    // Both files say the same in different markup. In the first, the letters A and B are written
    // as hexadecimal 41 and decimal 66; in the second, the CDATA section holds the characters as
    // they are, and the number in B2 is wrapped the same way.
    runPython(QStringLiteral(R"PY(
import sys, re, zipfile
z = zipfile.ZipFile(sys.argv[1]); parts = [(i, z.read(i.filename)) for i in z.infolist()]; z.close()
for target, inline, number in ((sys.argv[2], "a &amp; b &lt;&#x41;&#66;&gt;", "<v>1.5</v>"),
                               (sys.argv[3], "<![CDATA[a & b <AB>]]>", "<v><![CDATA[1.5]]></v>")):
    out = zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED)
    for info, body in parts:
        if info.filename == "xl/worksheets/sheet1.xml":
            s = body.decode()
            s = re.sub(r'<c r="A10"[^>]*>.*?</c>', '<c r="A10" t="inlineStr"><is><t>' + inline + '</t></is></c>', s)
            s = re.sub(r'<c r="B2"[^>]*>.*?</c>', '<c r="B2">' + number + '</c>', s)
            body = s.encode()
        out.writestr(info, body)
    out.close()
)PY"),
              {source_, escapedForm, cdataForm});
    for (const QString &path : {escapedForm, cdataForm}) {
        const auto book = app_->Workbooks().Open(path);
        const auto sheet = book->Worksheets().Item(1);
        EXPECT_EQ(sheet->Cells(10, 1).ValueText(), QStringLiteral("a & b <AB>"))
            << path.toStdString();
        EXPECT_EQ(sheet->Cells(2, 2).ValueText(), QStringLiteral("1.5")) << path.toStdString();
        // Cells the script did not touch must read the same in both files, whichever reader was
        // used: a rich text and a cached formula result.
        EXPECT_EQ(sheet->Cells(9, 1).ValueText(), QStringLiteral("Rich")) << path.toStdString();
        EXPECT_EQ(sheet->Cells(6, 1).ValueText(), QStringLiteral("0.6")) << path.toStdString();
        book->Close(false);
    }
}

TEST_F(WorkbookFileTest, SheetNamesAreCheckedAsTheFileFormatRequires) {
    const auto book = app_->Workbooks().Add();
    const auto sheet = book->Worksheets().Item(1);
    struct Case {
        const char *what;
        QString name;
        bool accepted;
    };
    // The limit is 31 characters, so that length and the next one are both tried. Slash, brackets
    // and question mark are among the characters a sheet name cannot hold.
    const Case cases[] = {
        {"plain", QStringLiteral("Result1"), true},
        {"31 characters", QString(31, QLatin1Char('a')), true},
        {"32 characters", QString(32, QLatin1Char('a')), false},
        {"empty", QString(), false},
        {"slash", QStringLiteral("a/b"), false},
        {"bracket", QStringLiteral("a[1]"), false},
        {"question mark", QStringLiteral("a?"), false},
    };
    for (const Case &c : cases) {
        // Only the exception turns this to false, and its number is checked on the way, so a
        // different error would not pass as a refusal.
        bool accepted = true;
        try {
            sheet->setName(c.name);
        } catch (const quenlo::model::RuntimeError &e) {
            accepted = false;
            EXPECT_EQ(e.Number(), 1004);
        }
        EXPECT_EQ(accepted, c.accepted) << c.what;
    }
    book->Worksheets().Add(nullptr, sheet)->setName(QStringLiteral("Title"));
    EXPECT_THROW(sheet->setName(QStringLiteral("TITLE")), quenlo::model::RuntimeError)
        << "names are unique in any letter case";
}

TEST_F(WorkbookFileTest, AWorkbookThatOpensCanBeSaved) {
    // Odd sheet parts: no cells at all (the rest of the part around where they would go), and
    // a root that closes itself. Both open, take values and save.
    const QString odd = dir_.filePath(QStringLiteral("odd.xlsx"));
    // The first pattern takes the cells out of Data, with a dot that also matches line ends; the
    // second cuts Notes down to its root element, closed in itself.
    makeFileOnce(QStringLiteral(R"PY(
import sys, re, zipfile
z = zipfile.ZipFile(sys.argv[1]); parts = [(i, z.read(i.filename)) for i in z.infolist()]; z.close()
out = zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED)
for info, body in parts:
    if info.filename == "xl/worksheets/sheet2.xml":
        body = re.sub(r"<sheetData>.*</sheetData>|<sheetData/>", "", body.decode(), flags=re.S).encode()
    if info.filename == "xl/worksheets/sheet3.xml":
        body = re.sub(r"(<worksheet[^>]*?)>.*</worksheet>", r"\1/>", body.decode(), flags=re.S).encode()
    out.writestr(info, body)
out.close()
)PY"),
                 odd, {source_, odd});
    ASSERT_FALSE(XlsxPackage::read(odd)
                     .part(QStringLiteral("xl/worksheets/sheet2.xml"))
                     .contains("sheetData"));
    const auto book = app_->Workbooks().Open(odd);
    const auto data = book->Worksheets().Item(QStringLiteral("Data"));
    const auto notes = book->Worksheets().Item(QStringLiteral("Notes"));
    EXPECT_EQ(data->Cells(1, 1).ValueText(), QString());
    data->Cells(2, 1).setValue(QStringLiteral("1.5"));
    // Column settings stand before the cells in a sheet part, so both need a place found for them
    // although no cells element is there to go by.
    data->Columns(QStringLiteral("B")).setColumnWidth(20);
    notes->Cells(1, 2).setValue(QStringLiteral("note"));
    book->Save();
    // The workbook is saved twice, over its own file and then under another name, so saving must
    // also work on one that was just saved.
    book->SaveAs(dir_.filePath(QStringLiteral("odd-copy.xlsx")));
    for (const QString &path : {odd, dir_.filePath(QStringLiteral("odd-copy.xlsx"))}) {
        const QString out = runPython(QStringLiteral(R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb["Data"]["A2"].value, round(wb["Data"].column_dimensions["B"].width, 2), wb["Notes"]["B1"].value,
      wb["Instruction"]["C3"].value)
)PY"),
                                      {path});
        // Twenty characters are stored as 145 / 7, or 20.71; the last value comes from the
        // untouched sheet.
        EXPECT_EQ(out.trimmed(), QStringLiteral("1.5 20.71 note W5#2")) << path.toStdString();
    }
}

TEST_F(WorkbookFileTest, BrokenMarkupAfterTheCellsIsRefusedAtOpen) {
    // The cells read well, but what follows them does not: saving could not read the part
    // again, so the file is refused at once instead of after a run wrote into it.
    const QString broken = dir_.filePath(QStringLiteral("broken.xlsx"));
    // The damage is a new tag that starts inside the unfinished pageMargins tag, directly after
    // the cells of Data.
    makeFileOnce(QStringLiteral(R"PY(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1]); parts = [(i, z.read(i.filename)) for i in z.infolist()]; z.close()
out = zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED)
for info, body in parts:
    if info.filename == "xl/worksheets/sheet2.xml":
        body = body.replace(b"</sheetData>", b"</sheetData><pageMargins left=\"0.7\"<broken/>")
    out.writestr(info, body)
out.close()
)PY"),
                 broken, {source_, broken});
    try {
        app_->Workbooks().Open(broken);
        ADD_FAILURE() << "opened";
    } catch (const quenlo::model::RuntimeError &e) {
        EXPECT_EQ(e.Number(), 1004);
        EXPECT_TRUE(e.Description().contains(QStringLiteral("Data")))
            << e.Description().toStdString();
        EXPECT_TRUE(e.Description().contains(QStringLiteral("damaged")))
            << e.Description().toStdString();
    }
    // A refused file leaves no half-opened workbook in the collection.
    EXPECT_EQ(app_->Workbooks().Count(), 0);
}

TEST_F(WorkbookFileTest, DamagedOrMissingFilesAreRefused) {
    QFile junk(dir_.filePath(QStringLiteral("junk.xlsx")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a zip container");
    junk.close();
    const QString cut = dir_.filePath(QStringLiteral("cut.xlsx"));
    // Here the container is good and one part is cut to half, so the error comes from reading the
    // XML and not the zip.
    makeFileOnce(QStringLiteral(R"PY(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1]); parts = [(i, z.read(i.filename)) for i in z.infolist()]; z.close()
out = zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED)
for info, body in parts:
    if info.filename == "xl/worksheets/sheet2.xml":
        body = body[: len(body) // 2]  # the sheet's cells end in the middle of a tag
    out.writestr(info, body)
out.close()
)PY"),
                 cut, {source_, cut});
    // Three different things are wrong in turn, the container, a part inside it and the file's
    // very existence, and they all give the same error number.
    for (const QString &path :
         {junk.fileName(), cut, dir_.filePath(QStringLiteral("missing.xlsx"))}) {
        try {
            app_->Workbooks().Open(path);
            ADD_FAILURE() << path.toStdString();
        } catch (const quenlo::model::RuntimeError &e) {
            EXPECT_EQ(e.Number(), 1004);
        }
    }
    EXPECT_EQ(app_->Workbooks().Count(), 0);
}

} // namespace
