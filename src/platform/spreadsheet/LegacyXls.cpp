// Reading legacy .xls workbooks (instruction workbooks of older setups) through libfreexl.
// Such a workbook is read-only in form: saving it asks for a new .xlsx name.
#include "Workbook.h"

#include "AutomationErrors.h"

#include <QFile>
#include <freexl.h>

namespace quenlo::platform::spreadsheet {

namespace {

// Dates come as text from the library; they are kept as day serials shown as dates.
CellValue dateValue(const char *text, bool hasDate, bool hasTime) {
    const QString s = QString::fromUtf8(text);
    QDateTime moment;
    if (hasDate && hasTime)
        moment = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    else if (hasDate)
        moment = QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    else
        moment = QDateTime(QDate(1899, 12, 30), QTime::fromString(s, QStringLiteral("HH:mm:ss")));
    CellValue v;
    if (!moment.isValid()) {
        v.kind = CellValue::Kind::Text;
        v.text = s;
        return v;
    }
    v.kind = CellValue::Kind::Number;
    v.number = dateTimeToSerial(moment);
    return v;
}

} // namespace

void Workbook::loadLegacy(const QString &path) {
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        throw objectDefinedError(QStringLiteral("'%1' could not be read as a workbook.").arg(path));
    }
    legacy_ = true;
    styles_.load(StyleTable::defaultPart());
    const int dateStyle = styles_.withNumberFormat(0, QStringLiteral("yyyy/m/d h:mm"));
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned short i = 0; i < count; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, i, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(handle, i) != FREEXL_OK)
            continue;
        auto sheet = std::make_shared<Worksheet>(this, QString::fromUtf8(name ? name : ""));
        sheet->sheetAttributes = {{QStringLiteral("name"), sheet->Name()}};
        sheet->setLegacy(true);
        unsigned int rows = 0;
        unsigned short columns = 0;
        freexl_worksheet_dimensions(handle, &rows, &columns);
        rows = std::min<unsigned int>(rows, Worksheet::kLegacyMaxRows);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns && c < 256; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                    continue;
                CellValue v;
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    v.kind = CellValue::Kind::Number;
                    v.number = cell.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    v.kind = CellValue::Kind::Number;
                    v.number = cell.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    v.kind = CellValue::Kind::Text;
                    v.text = QString::fromUtf8(cell.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                    v = dateValue(cell.value.text_value, true, false);
                    break;
                case FREEXL_CELL_DATETIME:
                    v = dateValue(cell.value.text_value, true, true);
                    break;
                case FREEXL_CELL_TIME:
                    v = dateValue(cell.value.text_value, false, true);
                    break;
                default:
                    continue;
                }
                sheet->setValueDirect(int(r) + 1, int(c) + 1, v);
                if (v.kind == CellValue::Kind::Number &&
                    (cell.type == FREEXL_CELL_DATE || cell.type == FREEXL_CELL_DATETIME ||
                     cell.type == FREEXL_CELL_TIME))
                    sheet->setStyleDirect(int(r) + 1, int(c) + 1, dateStyle);
            }
        }
        sheets_.push_back(sheet);
    }
    freexl_close(handle);
    // Kept so a later save in the new form carries the date format along.
    sheetsChanged_ = true;
}

} // namespace quenlo::platform::spreadsheet
