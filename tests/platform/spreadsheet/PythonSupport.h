// Workbooks made and checked by Debian's openpyxl (a program none of us wrote).
#pragma once

#include "support/PythonFiles.h"

#include <QString>
#include <gtest/gtest.h>

// Readable failure messages for texts.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace quenlo::test {

using ::quenlo::testing::makeFileOnce;
using ::quenlo::testing::runPython;

// Writes a legacy .xls file: `script` runs after the definitions of legacy_xls.py (the small
// writer beside the tests) and writes sys.argv[1].
inline void makeLegacyFile(const QString &path, const char *script) {
    const QString dir = QStringLiteral(QUENLO_SOURCE_DIR "/tests/platform/spreadsheet");
    // The writer's own bytes go into the script, so a changed writer makes its files anew.
    QFile writer(dir + QStringLiteral("/legacy_xls.py"));
    EXPECT_TRUE(writer.open(QIODevice::ReadOnly));
    const QString prelude =
        QStringLiteral("import sys\nsys.path.insert(0, '%1')\nfrom legacy_xls import *\n# %2\n")
            .arg(dir, QString::fromLatin1(
                          QCryptographicHash::hash(writer.readAll(), QCryptographicHash::Sha256)
                              .toHex()));
    makeFileOnce(prelude + QString::fromUtf8(script), path);
}

// A workbook with several sheets, styles, formulas (one with a cached value), merged cells, a
// defined name, rich text with a phonetic guide and an inline string.
inline const char *kMakeSourceWorkbook = R"PY(
import sys, datetime, zipfile, re, openpyxl
from openpyxl.styles import Font, PatternFill
from openpyxl.workbook.defined_name import DefinedName
path = sys.argv[1]
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Instruction"
ws.append(["X", "Y", "Meas"])
ws["A2"] = 0.1 + 0.2; ws["B2"] = 1e-5; ws["C2"] = "#1"
ws["A3"] = 1 / 3; ws["B3"] = -0.0; ws["C3"] = "W5#2"
ws["A4"] = 123456789012345678; ws["B4"] = True; ws["C4"] = False
ws["A5"] = "#N/A"
ws["A6"] = "=A2*2"
ws["A7"] = datetime.date(2026, 1, 2); ws["B7"] = datetime.time(10, 30, 15)
ws["C7"] = datetime.datetime(2026, 12, 16, 9, 5)
ws["A8"] = "測定データ"
ws["A9"] = "RICH"
ws["A10"] = "INLINE"
ws["A11"] = "  padded  "
ws["D1"] = "merged"
ws.merge_cells("D1:F1")
ws["A1"].font = Font(bold=True)
ws["B1"].fill = PatternFill("solid", fgColor="FF00FF00")
ws.column_dimensions["A"].width = 25
data = wb.create_sheet("Data")
for r in range(1, 21):
    data.append([r, r * 0.5, "row%d" % r])
notes = wb.create_sheet("Notes")
notes["A1"] = "keep me"
notes["B2"] = "=Data!A1+1"
wb.defined_names.append(DefinedName("Area", attr_text="Data!$A$1:$C$20"))
wb.save(path)
if len(sys.argv) > 2 and sys.argv[2] == "plain":
    sys.exit(0)
# A shared string table with rich text and a phonetic guide (as spreadsheet programs write
# texts), an inline string and a cached formula value, which openpyxl does not write itself.
z = zipfile.ZipFile(path)
parts = [(i, z.read(i.filename)) for i in z.infolist()]
z.close()
ns = "http://schemas.openxmlformats.org/"
out = zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED)
for info, body in parts:
    if info.filename == "xl/worksheets/sheet1.xml":
        s = body.decode()
        s = re.sub(r'<c r="A1"( s="\d+")? t="inlineStr"><is><t>X</t></is></c>', r'<c r="A1"\1 t="s"><v>1</v></c>', s)
        s = re.sub(r'<c r="A9"[^>]*>.*?</c>', '<c r="A9" t="s"><v>0</v></c>', s)
        s = re.sub(r'<c r="A10"[^>]*>.*?</c>', '<c r="A10" t="inlineStr"><is><t>inline text</t></is></c>', s)
        s = s.replace("<f>A2*2</f><v></v>", "<f>A2*2</f><v>0.6</v>")
        body = s.encode()
    if info.filename == "xl/worksheets/sheet2.xml":
        # A shared formula, as spreadsheet programs store a filled-down formula.
        s = body.decode()
        for r in (1, 2, 3):
            f = '<f t="shared" ref="D1:D3" si="0">A1*2</f>' if r == 1 else '<f t="shared" si="0"/>'
            s = re.sub(r'(<row r="%d"[^>]*>.*?)(</row>)' % r, r'\g<1><c r="D%d">%s<v>%d</v></c>\2' % (r, f, 2 * r), s, count=1)
        body = s.encode()
    if info.filename == "xl/_rels/workbook.xml.rels":
        body = body.decode().replace("</Relationships>", '<Relationship Type="' + ns +
            'officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml" Id="rId99"/>' +
            '<Relationship Type="' + ns + 'officeDocument/2006/relationships/calcChain" Target="calcChain.xml" Id="rId98"/>' +
            '</Relationships>').encode()
    if info.filename == "[Content_Types].xml":
        body = body.decode().replace("</Types>", '<Override PartName="/xl/sharedStrings.xml" ContentType=' +
            '"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>' +
            '<Override PartName="/xl/calcChain.xml" ContentType=' +
            '"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>').encode()
    out.writestr(info, body)
out.writestr("xl/calcChain.xml", '<calcChain xmlns="' + ns + 'spreadsheetml/2006/main"><c r="A6" i="1"/></calcChain>')
out.writestr("xl/sharedStrings.xml", '<sst xmlns="' + ns + 'spreadsheetml/2006/main" count="2" uniqueCount="2">' +
    '<si><r><t>Ri</t></r><r><rPr><b/></rPr><t>ch</t></r><rPh sb="0" eb="2"><t>リッチ</t></rPh></si><si><t>X</t></si></sst>')
out.close()
)PY";

// Compares two workbooks cell by cell (value, type, number format, font, fill, border), with
// merged ranges, column widths, sheet names and defined names; cells named in argv[3]
// (comma-separated "Sheet!A1") may differ. Prints the differences, one a line.
inline const char *kCompareWorkbooks = R"PY(
import sys, openpyxl
a = openpyxl.load_workbook(sys.argv[1])
b = openpyxl.load_workbook(sys.argv[2])
skip = set(x for x in sys.argv[3].split(",") if x)
diff = []
if a.sheetnames != b.sheetnames[:len(a.sheetnames)]:
    diff.append("sheets %s %s" % (a.sheetnames, b.sheetnames))
for name in a.sheetnames:
    sa, sb = a[name], b[name]
    for row in sa.iter_rows():
        for c in row:
            key = "%s!%s" % (name, c.coordinate)
            if key in skip:
                continue
            d = sb[c.coordinate]
            for what in ("value", "data_type", "number_format"):
                if getattr(c, what) != getattr(d, what):
                    diff.append("%s %s %r %r" % (key, what, getattr(c, what), getattr(d, what)))
            if (c.font.b, c.fill.fgColor.rgb, c.fill.fill_type, c.border.left.style) != \
               (d.font.b, d.fill.fgColor.rgb, d.fill.fill_type, d.border.left.style):
                diff.append("%s style" % key)
    if sorted(map(str, sa.merged_cells.ranges)) != sorted(map(str, sb.merged_cells.ranges)):
        diff.append("%s merged" % name)
    for col, dim in sa.column_dimensions.items():
        if dim.width != sb.column_dimensions[col].width:
            diff.append("%s width %s" % (name, col))
if [n.name for n in a.defined_names.definedName] != [n.name for n in b.defined_names.definedName]:
    diff.append("defined names")
print("\n".join(diff))
)PY";

} // namespace quenlo::test
