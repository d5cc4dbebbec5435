// The records of a legacy workbook stream (the binary formats of the 95 and 97-2003
// generations): its worksheets' names and cell values, and the number format of each cell.
#pragma once

#include "CellValue.h"
#include "CompoundFile.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <vector>

namespace quenlo::platform::spreadsheet {

struct BiffCell {
    int row = 0;    // from 0
    int column = 0; // from 0
    int xf = 0;     // the cell's format record
    CellValue value;
};

struct BiffSheet {
    QString name;
    std::vector<BiffCell> cells; // in stored order; a later cell at a place replaces the earlier
};

struct BiffWorkbook {
    bool date1904 = false;          // day serials count from 1904-01-01
    std::vector<int> xfFormats;     // number format id of each format record
    std::map<int, QString> formats; // format codes the file stores, by id
    std::vector<BiffSheet> sheets;  // worksheets only: chart, macro and module sheets left out
};

// Reads a workbook from the bytes of a whole compound file. Throws LegacyReadError.
BiffWorkbook readBiffWorkbook(const QByteArray &file);

} // namespace quenlo::platform::spreadsheet
