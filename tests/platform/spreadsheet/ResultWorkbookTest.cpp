// A result workbook made from nothing, as the measurement engine builds it: sheets added in
// front, a coloured and boxed header, dates and times with their formats, column widths.
#include "PythonSupport.h"
#include "platform/spreadsheet/SpreadsheetApp.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quenlo::platform::spreadsheet;
using quenlo::test::runPython;

namespace {

// Builds the workbook through the object model, checks what the cells report before saving, and
// then has openpyxl read the saved file, so a mistake shared by this library's reader and writer
// cannot hide. The printed lines are compared as one text, so changing a print in the script means
// changing the expectation with it.
TEST(ResultWorkbookTest, OpensInOpenpyxlWithFillBorderFormatsAndWidths) {
    QTemporaryDir dir;
    auto app = SpreadsheetApp::CreateObject();
    const auto book = app->Workbooks().Add();
    EXPECT_EQ(book->Name(), QStringLiteral("Book1"));
    EXPECT_TRUE(book->Saved()) << "a new workbook has nothing to lose";
    auto sheets = book->Worksheets();
    // Two sheets go in front of the existing one, so they take positions 1 and 2 and Sheet1 moves
    // to 3, which is the order the script prints.
    sheets.Add(sheets.Item(1), nullptr, 2);
    sheets.Item(1)->setName(QStringLiteral("Title"));
    sheets.Item(2)->setName(QStringLiteral("Result"));
    const auto title = sheets.Item(1);
    title->Columns(QStringLiteral("A")).setColumnWidth(18);
    title->Columns(QStringLiteral("B")).setColumnWidth(60);
    const auto result = sheets.Item(2);
    const QStringList headers{QStringLiteral("Stage:X"), QStringLiteral("DMM:Data1"),
                              QStringLiteral("Data1")};
    for (int i = 0; i < headers.size(); ++i) {
        auto cell = result->Cells(1, i + 1);
        cell.setValue(headers[i]);
        cell.setInteriorColorIndex(40);
        cell.BorderAround(0);
    }
    result->Cells(2, 1).setValue(QStringLiteral("1.5"));
    // Text that reads as a number is stored as one: this comes back from openpyxl as 0.001234,
    // while OVER stays text.
    result->Cells(2, 2).setValue(QStringLiteral("+1.234E-03"));
    result->Cells(2, 3).setValue(QStringLiteral("OVER"));
    const QDateTime start(QDate(2026, 12, 16), QTime(9, 5, 30));
    title->Cells(1, 1).setValue(QStringLiteral("Measurement day"));
    title->Cells(1, 2).setValue(start);
    title->Cells(1, 2).setNumberFormatLocal(QStringLiteral("yyyy/m/d"));
    title->Cells(15, 2).setValue(start);
    title->Cells(15, 2).setNumberFormatLocal(QStringLiteral("h:mm:ss"));
    // Times are fractions of a day: 1/24 + 2/1440 is about 0.043056, or 62 minutes.
    title->Cells(17, 2).setValue(1.0 / 24 + 2.0 / 1440); // a duration of 1:02:00
    title->Cells(17, 2).setNumberFormatLocal(QStringLiteral("h:mm:ss"));
    result->Activate();

    EXPECT_EQ(title->Cells(1, 2).ValueText(), QStringLiteral("2026/12/16 9:05:30"))
        << "the value is the moment, whatever the format shows";
    EXPECT_EQ(title->Cells(15, 2).ValueText(), QStringLiteral("2026/12/16 9:05:30"));
    // A value below one day has no date part to show, so its text is the time alone.
    EXPECT_EQ(title->Cells(17, 2).ValueText(), QStringLiteral("1:02:00"));
    EXPECT_EQ(title->Cells(15, 2).NumberFormatLocal(), QStringLiteral("h:mm:ss"));
    // The width reads back in characters, as it was set; the file holds the larger number checked
    // below.
    EXPECT_NEAR(title->Columns(QStringLiteral("B")).ColumnWidth(), 60, 0.01);

    const QString path = dir.filePath(QStringLiteral("result.xlsx"));
    book->SaveAs(path);
    const QString out = runPython(QStringLiteral(R"PY(
import sys, openpyxl
from openpyxl.styles.colors import COLOR_INDEX
wb = openpyxl.load_workbook(sys.argv[1])
print(",".join(wb.sheetnames), wb.active.title)
r, t = wb["Result"], wb["Title"]
for c in ("A1", "C1"):
    x = r[c]
    print(c, x.value, x.fill.fill_type, COLOR_INDEX[x.fill.fgColor.indexed][2:],
          [getattr(x.border, s).style for s in ("left", "right", "top", "bottom")],
          x.border.left.color.rgb)
print(r["A2"].value, r["B2"].value, r["C2"].value, r["A3"].value)
print(t["B1"].number_format, t["B1"].value, t["B15"].number_format, t["B15"].value.time())
print(t["B17"].number_format, round(t.column_dimensions["A"].width, 4), round(t.column_dimensions["B"].width, 4))
)PY"),
                                  {path});
    // The stored widths include five pixels of padding at seven pixels a character, cut to 1/256:
    // (18 * 7 + 5) / 7 = 18.714 becomes 18.7109, and 60 becomes 60.7109. The script cuts the first
    // two digits, the alpha, from openpyxl's palette entry, which leaves FFCC99.
    EXPECT_EQ(out,
              QStringLiteral("Title,Result,Sheet1 Result\n"
                             "A1 Stage:X solid FFCC99 ['thin', 'thin', 'thin', 'thin'] FF000000\n"
                             "C1 Data1 solid FFCC99 ['thin', 'thin', 'thin', 'thin'] FF000000\n"
                             "1.5 0.001234 OVER None\n"
                             "yyyy/m/d 2026-12-16 09:05:30 h:mm:ss 09:05:30\n"
                             "h:mm:ss 18.7109 60.7109\n"));
    app->Quit();
}

} // namespace
