// Reading legacy .xls workbooks (instruction workbooks of older setups) into worksheets. Such
// a workbook is read-only in form: saving it asks for a new .xlsx name.
#include "AutomationErrors.h"
#include "BiffWorkbook.h"
#include "Workbook.h"

#include <QFile>
#include <QHash>

namespace quenlo::platform::spreadsheet {

namespace {

// Larger files are refused before they are read into memory.
constexpr qint64 kMaxLegacyFileSize = 512ll * 1024 * 1024;

// Distinct number formats a workbook may use; spreadsheet programs allow a few hundred.
constexpr int kMaxNumberFormats = 4096;

// What a day serial of the 1904 date system gains to count from 1899-12-30.
constexpr double k1904Offset = 1462;

// The code a legacy format id stands for where the file stores none. The East Asian date
// formats are shown in the plain date and time forms.
QString formatCode(const BiffWorkbook &book, int id) {
    const auto stored = book.formats.find(id);
    if (stored != book.formats.end())
        return stored->second;
    const QString builtin = StyleTable::builtinFormatCode(id);
    if (!builtin.isEmpty())
        return builtin;
    if (id == 32)
        return QStringLiteral("h:mm");
    if (id == 33)
        return QStringLiteral("h:mm:ss");
    if (StyleTable::isBuiltinDateFormat(id))
        return QStringLiteral("yyyy/m/d");
    return QStringLiteral("General");
}

QString readError(LegacyReadError::Kind kind, const QString &path) {
    switch (kind) {
    case LegacyReadError::Kind::NotWorkbook:
        break;
    case LegacyReadError::Kind::Damaged:
        return QStringLiteral("'%1' is damaged and could not be read.").arg(path);
    case LegacyReadError::Kind::Encrypted:
        return QStringLiteral("'%1' is protected by a password and could not be read.").arg(path);
    }
    return QStringLiteral("'%1' could not be read as a workbook.").arg(path);
}

} // namespace

void Workbook::loadLegacy(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw objectDefinedError(QStringLiteral("'%1' could not be read.").arg(path));
    if (file.size() > kMaxLegacyFileSize)
        throw objectDefinedError(QStringLiteral("'%1' is too large to be read.").arg(path));
    BiffWorkbook biff;
    try {
        biff = readBiffWorkbook(file.readAll());
    } catch (const LegacyReadError &e) {
        throw objectDefinedError(readError(e.kind, path));
    }
    legacy_ = true;
    styles_.load(StyleTable::defaultPart());
    // Each legacy format record becomes a format of the table the first time a cell uses it;
    // records with the same number format share one.
    std::vector<int> styleOfXf(biff.xfFormats.size(), -1);
    QHash<QString, int> styleOfCode{{QStringLiteral("General"), 0}};
    auto styleFor = [&](int xf) {
        if (xf < 0 || xf >= int(styleOfXf.size()))
            return 0;
        if (styleOfXf[xf] < 0) {
            const QString code = formatCode(biff, biff.xfFormats[xf]);
            auto it = styleOfCode.find(code);
            if (it == styleOfCode.end()) {
                // No program writes more; a file that claims to is not one to trust.
                if (styleOfCode.size() > kMaxNumberFormats)
                    throw objectDefinedError(readError(LegacyReadError::Kind::Damaged, path));
                it = styleOfCode.insert(code, styles_.withNumberFormat(0, code));
            }
            styleOfXf[xf] = *it;
        }
        return styleOfXf[xf];
    };
    for (const BiffSheet &read : biff.sheets) {
        auto sheet = std::make_shared<Worksheet>(this, read.name);
        sheet->sheetAttributes = {{QStringLiteral("name"), sheet->Name()}};
        sheet->setLegacy(true);
        for (const BiffCell &cell : read.cells) {
            if (cell.value.isEmpty())
                continue;
            const int style = styleFor(cell.xf);
            CellValue value = cell.value;
            if (value.kind == CellValue::Kind::Number && biff.date1904 && styles_.isDate(style))
                value.number += k1904Offset;
            sheet->setValueDirect(cell.row + 1, cell.column + 1, value);
            sheet->setStyleDirect(cell.row + 1, cell.column + 1, style);
        }
        sheets_.push_back(sheet);
    }
    // Kept so a later save in the new form carries the number formats along.
    sheetsChanged_ = true;
}

} // namespace quenlo::platform::spreadsheet
