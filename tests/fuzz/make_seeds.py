# Writes the fuzz targets' seed files: small legacy workbooks of each form the reader knows
# (seeds/xls) and small .xlsx workbooks, whole and as their parts (seeds/xlsx).
#   /usr/bin/python3 tests/fuzz/make_seeds.py
import os, sys, zipfile, datetime, io
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "platform", "spreadsheet"))
from legacy_xls import *

def put(folder, name, data):
    with open(os.path.join(here, "seeds", folder, name), "wb") as f:
        f.write(data)

cells = (labelsst(0, 0, 0) + labelsst(0, 1, 1) + number(1, 0, 0.3) + rk(2, 0, (25 << 2) | 2)
         + mulrk(3, 0, [(7 << 2) | 3, (1 << 2) | 2]) + boolerr(4, 0, 1) + boolerr(4, 1, 0x07, True)
         + formula(5, 0, 0.6) + formula(5, 1, ("str", 0)) + string_result("W5#1")
         + formula(6, 0, ("bool", 1)) + formula(6, 1, ("err", 0x2A)) + formula(6, 2, ("empty", 0))
         + number(7, 0, 46372.375, 1) + number(7, 1, 0.5, 2) + label(8, 0, "label"))
small = workbook_stream([("Instruction", 0, cells)], ["X", "測定"],
                        globals_extra=fmt(164, "yyyy/mm/dd hh:mm"), xfs=(0, 164, 21))
put("xls", "cells.xls", compound_file({"Workbook": small}))

chart = workbook_stream([("Chart1", 2, rec(0x1002, b"\x00" * 16)),
                         ("Data", 0, number(0, 0, 1) + embedded_chart(0, 0) + number(1, 0, 2)),
                         ("Notes", 0, labelsst(0, 0, 1))],
                        ["short", "a longer text " * 30 + "測定"],
                        globals_extra=rec(0x0022, struct.pack("<H", 1)) + fmt(164, "d/m/yy"),
                        xfs=(0, 164))
put("xls", "chart-1904.xls", compound_file({"Workbook": chart}))

old = workbook_stream([("計測", 0, rec(0x0204, struct.pack("<HHHH", 0, 0, 0, 4) + "測定".encode("cp932"))
                        + number(1, 0, 2.5))], version=0x0500, codepage=932)
put("xls", "biff5-cp932.xls", compound_file({"Book": old}))

big = workbook_stream([("Big", 0, b"".join(number(r, 0, r) for r in range(300)))])
put("xls", "large-sectors.xls", compound_file({"Workbook": big}, shift=12))

import openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Instruction"
ws.append(["X", "Y", "Meas"])
ws.append([0.3, 1e-5, "#1"])
ws.append([True, "=A2*2", datetime.datetime(2026, 12, 16, 9, 5)])
ws["A5"] = "測定"
ws.merge_cells("D1:E1")
wb.create_sheet("Data")["A1"] = 1
buf = io.BytesIO()
wb.save(buf)
put("xlsx", "small.xlsx", buf.getvalue())
# The same parts as text, the form in which the target packs them itself.
z = zipfile.ZipFile(io.BytesIO(buf.getvalue()))
put("xlsx", "small.parts", b"".join(b"@@@ " + i.filename.encode() + b"\n" + z.read(i.filename) + b"\n"
                                    for i in z.infolist()))
shared = (b"@@@ [Content_Types].xml\n" + z.read("[Content_Types].xml") + b"\n@@@ _rels/.rels\n"
          + z.read("_rels/.rels") + b"\n@@@ xl/workbook.xml\n" + z.read("xl/workbook.xml")
          + b"\n@@@ xl/_rels/workbook.xml.rels\n" + z.read("xl/_rels/workbook.xml.rels").replace(
              b"</Relationships>", b'<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/'
              b'officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
          + b"\n@@@ xl/sharedStrings.xml\n<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          b"<si><r><t>Ri</t></r><r><rPr><b/></rPr><t>ch</t></r><rPh sb=\"0\" eb=\"2\"><t>x</t></rPh></si></sst>"
          + b"\n@@@ xl/styles.xml\n" + z.read("xl/styles.xml")
          + b"\n@@@ xl/worksheets/sheet1.xml\n<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          b"<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B2\" si=\"0\">A1*2</f>"
          b"<v>2</v></c><c r=\"C1\" t=\"inlineStr\"><is><t>in</t></is></c><c r=\"D1\" t=\"e\"><v>#N/A</v></c>"
          b"<c r=\"E1\" t=\"d\"><v>2026-12-16T09:00:00</v></c></row></sheetData></worksheet>"
          + b"\n@@@ xl/worksheets/sheet2.xml\n" + z.read("xl/worksheets/sheet2.xml") + b"\n")
put("xlsx", "shared.parts", shared)
