// Result workbooks read back by Debian's openpyxl through the system's own interpreter, and
// workbooks made by it for a run to find.
#pragma once

#include "support/PythonFiles.h"

namespace quenlo::measure::testing {

using ::quenlo::testing::makeFileOnce;
using ::quenlo::testing::runPython;

// Prints a workbook as lines: the sheet names and the active sheet, then per sheet every
// filled cell as "Sheet!A1 value|type|number format|fill|border style+colour" (a moment in ISO
// form, a palette fill by its colour), and
// each column width that is set (rounded to two places).
inline const char *kDumpWorkbook = R"PY(
import sys, openpyxl
from openpyxl.styles.colors import COLOR_INDEX
wb = openpyxl.load_workbook(sys.argv[1])
print("sheets", ",".join(wb.sheetnames), "active", wb.active.title)
for ws in wb.worksheets:
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            fc = c.fill.fgColor
            fill = "-" if c.fill.fill_type != "solid" else (COLOR_INDEX[fc.indexed] if fc.type == "indexed" else fc.rgb)
            b = c.border.left
            border = "%s+%s" % (b.style, b.color.rgb if b.color is not None else "-") if b.style else "-"
            v = c.value
            if hasattr(v, "isoformat"):
                v = v.isoformat()
            print("%s!%s %s|%s|%s|%s|%s" % (ws.title, c.coordinate, v, c.data_type, c.number_format, fill, border))
    for col, dim in sorted(ws.column_dimensions.items()):
        if dim.width:
            print("%s width %s %.2f" % (ws.title, col, dim.width))
)PY";

} // namespace quenlo::measure::testing
