#!/usr/bin/python3
# Writes instructions.xlsx, the instruction workbook of the example setup: one sheet whose
# header names the instruction columns (two stage axes and the shutter) and the measuring
# column, and one row per measuring point. Each row waits two seconds in its measuring column
# before the reading, so that the run lasts long enough to try Pause, Continue and Stop on it.
import os
from openpyxl import Workbook

book = Workbook()
sheet = book.active
sheet.title = "Instruction1"
sheet.append(["X", "Y", "Shutter", "Measure"])
sheet.append([0, 0, "OPEN", "W2"])
for x, y in [(1, 0), (2, 0), (2, 1), (1, 1), (0, 1)]:
    sheet.append([x, y, None, "W2#1"])
book.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "instructions.xlsx"))
