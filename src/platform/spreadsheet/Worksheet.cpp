// Worksheet cells and columns, and reading and writing a worksheet part.
#include "Worksheet.h"

#include "AutomationErrors.h"
#include "Workbook.h"
#include "XmlText.h"
#include "model/NumberText.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace quenlo::platform::spreadsheet {

namespace {

// Column widths: characters of the standard font's digit width (7 pixels) plus padding, kept
// in 1/256 of a character as the file stores them.
constexpr double kDigitWidth = 7.0;
// Turns a width in characters into the stored width, which includes 5 pixels of padding. Ten
// characters give 75 pixels, 75 / 7 * 256 = 2742.86, cut to 2742, so 10.7109375 is stored. Zero or
// less stays 0 without padding, so a column of width 0 does not gain 5 pixels.
double fileWidthFor(double characters) {
    if (characters <= 0)
        return 0;
    return std::trunc((characters * kDigitWidth + 5.0) / kDigitWidth * 256.0) / 256.0;
}
// Undoes fileWidthFor. The truncation there loses a little, and rounding to two decimals brings
// the asked width back: 10.7109375 gives 9.9967, which is returned as 10.
double charactersFor(double fileWidth) {
    if (fileWidth <= 0)
        return 0;
    return std::round((fileWidth * kDigitWidth - 5.0) / kDigitWidth * 100.0) / 100.0;
}

// Writes the shortest digits that read back as the same double, so 0.1 is stored as 0.1 and saving
// loses no precision. QString::number ignores the user's locale, so the decimal sign is a point.
QString numberXml(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// ---- Range ----

Range::Range(std::shared_ptr<Worksheet> sheet, int row, int column)
    : sheet_(std::move(sheet)), row_(row), column_(column) {}

// Worksheet::value does not test for a closed workbook, so the call to checkedBook is made here
// for its exception alone.
CellValue Range::Value() const {
    sheet_->checkedBook();
    return sheet_->value(row_, column_);
}

QString Range::ValueText() const {
    return valueText(Value());
}

void Range::setValue(const QString &text) {
    sheet_->setValue(row_, column_, valueFromText(text));
}

// Negative zero compares equal to 0 and is replaced by plain 0, so no "-0" reaches the file.
// Infinity and NaN have no form in a cell and throw before the sheet is touched.
void Range::setValue(double number) {
    CellValue v;
    v.kind = CellValue::Kind::Number;
    v.number = number == 0 ? 0 : number;
    if (!std::isfinite(number))
        throw objectDefinedError();
    sheet_->setValue(row_, column_, v);
}

// A truth value travels in the number field as 1 or 0, and writeSheetData reads it back from
// there.
void Range::setValue(bool value) {
    CellValue v;
    v.kind = CellValue::Kind::Boolean;
    v.number = value ? 1 : 0;
    sheet_->setValue(row_, column_, v);
}

// Dates are stored as serial numbers, so the number format alone makes the cell show as a date. An
// invalid moment throws before anything is written.
void Range::setValue(const QDateTime &moment) {
    if (!moment.isValid())
        throw objectDefinedError();
    CellValue v;
    v.kind = CellValue::Kind::Number;
    v.number = dateTimeToSerial(moment);
    sheet_->setValue(row_, column_, v);
    Workbook *book = sheet_->checkedBook();
    // A cell whose style already shows dates keeps that format. Otherwise a style with a date and
    // time format is derived from the present one, since the bare serial number would be shown
    // instead.
    const int style = sheet_->styleAt(row_, column_);
    if (!book->styles().isDate(style))
        sheet_->setStyle(row_, column_,
                         book->styles().withNumberFormat(style, QStringLiteral("yyyy/m/d h:mm")));
}

// Goes through setValue, so a formula in the cell is removed as well. The style index is not
// touched, and a cell with a style other than 0 is still written as an empty formatted cell.
void Range::ClearContents() {
    sheet_->setValue(row_, column_, CellValue{});
}

// Colour indexes run from 1 to 56, and others throw. The new style is derived from what styleAt
// reports, so for a position without a cell it builds on the row's or column's format.
void Range::setInteriorColorIndex(int colorIndex) {
    if (colorIndex < 1 || colorIndex > 56)
        throw objectDefinedError();
    Workbook *book = sheet_->checkedBook();
    sheet_->setStyle(row_, column_,
                     book->styles().withFillColorIndex(sheet_->styleAt(row_, column_), colorIndex));
}

void Range::BorderAround(QRgb color) {
    Workbook *book = sheet_->checkedBook();
    sheet_->setStyle(row_, column_,
                     book->styles().withBoxBorder(sheet_->styleAt(row_, column_), color));
}

// For a position without a cell this answers with the format inherited from the row or column, as
// styleAt resolves it.
QString Range::NumberFormatLocal() const {
    Workbook *book = sheet_->checkedBook();
    return book->styles().numberFormat(sheet_->styleAt(row_, column_));
}

void Range::setNumberFormatLocal(const QString &code) {
    Workbook *book = sheet_->checkedBook();
    sheet_->setStyle(row_, column_,
                     book->styles().withNumberFormat(sheet_->styleAt(row_, column_), code));
}

// Moves as Ctrl with an arrow key does. With rows 2 to 5 and 9 of a column filled, xlDown goes
// from 2 to 5, from 5 to 9, and from 9 to the last row of the sheet. An unknown direction throws.
Range Range::End(int direction) const {
    sheet_->checkedBook();
    // One of dr and dc becomes non-zero and gives the step. The limit of 1 is the right edge for
    // up and left, so only down and right set their own.
    int dr = 0, dc = 0, limit = 1;
    switch (direction) {
    case xlUp:
        dr = -1;
        break;
    case xlDown:
        dr = 1, limit = sheet_->RowsCount();
        break;
    case xlToLeft:
        dc = -1;
        break;
    case xlToRight:
        dc = 1, limit = Worksheet::kMaxColumns;
        break;
    default:
        throw objectDefinedError();
    }
    const auto filled = [this](int r, int c) {
        const Cell *cell = sheet_->cellAt(r, c);
        return cell && cell->filled();
    };
    int r = row_, c = column_;
    const auto atLimit = [&](int rr, int cc) { return dr != 0 ? rr == limit : cc == limit; };
    // Must come before the neighbour is looked at, since a range on the sheet's edge has no
    // neighbour on that side.
    if (atLimit(r, c))
        return *this;
    // Both the start and its neighbour must be filled to count as inside a block. From the last
    // cell of a block the search goes on to the next block instead.
    if (filled(r, c) && filled(r + dr, c + dc)) {
        // Inside a block: go to its last filled cell.
        while (!atLimit(r, c) && filled(r + dr, c + dc))
            r += dr, c += dc;
        return Range(sheet_, r, c);
    }
    // Otherwise to the next filled cell, or the sheet's edge. Upwards and leftwards only the
    // stored cells can be filled, so jump straight over the empty stretch.
    if (dr < 0) {
        // The rows are ordered by number, so the last match before r is the nearest one above.
        // With no match the answer is row 1, the edge.
        int best = 1;
        for (auto it = sheet_->rows_.begin(); it != sheet_->rows_.end() && it->first < r; ++it)
            if (filled(it->first, c))
                best = it->first;
        return Range(sheet_, best, c);
    }
    if (dc < 0) {
        // Cells are ordered by column, so later matches overwrite earlier ones and the nearest
        // filled cell to the left remains. Column 1 stands when there is none.
        int best = 1;
        const auto row = sheet_->rows_.find(r);
        if (row != sheet_->rows_.end())
            for (const auto &[col, cell] : row->second.cells)
                if (col < c && cell.filled())
                    best = col;
        return Range(sheet_, r, best);
    }
    if (dr > 0) {
        // upper_bound starts strictly after r, so the starting cell cannot find itself. Only
        // stored rows are visited, which keeps a jump across an almost empty sheet short.
        for (auto it = sheet_->rows_.upper_bound(r); it != sheet_->rows_.end(); ++it)
            if (filled(it->first, c))
                return Range(sheet_, it->first, c);
        return Range(sheet_, limit, c);
    }
    const auto row = sheet_->rows_.find(r);
    if (row != sheet_->rows_.end())
        for (auto it = row->second.cells.upper_bound(c); it != row->second.cells.end(); ++it)
            if (it->second.filled())
                return Range(sheet_, r, it->first);
    return Range(sheet_, r, limit);
}

// Activate comes first because it throws for a closed workbook, and then the stored selection
// stays as it was.
void Range::Select() const {
    sheet_->Activate();
    sheet_->selectedRow_ = row_;
    sheet_->selectedColumn_ = column_;
}

// ---- ColumnRange ----

ColumnRange::ColumnRange(std::shared_ptr<Worksheet> sheet, int first, int last)
    : sheet_(std::move(sheet)), first_(first), last_(last) {}

// Worksheet::columnWidth gives -1 for a column without a stored width. If every column of the
// range gives -1, the standard 8.43 is returned, while a mix such as 10 and -1 counts as mixed and
// gives 0. A result of 0 can therefore also mean a real width of 0.
double ColumnRange::ColumnWidth() const {
    sheet_->checkedBook();
    const double width = sheet_->columnWidth(first_);
    for (int c = first_ + 1; c <= last_; ++c)
        if (sheet_->columnWidth(c) != width)
            return 0; // mixed widths have no single value
    return width < 0 ? 8.43 : width;
}

// NaN passes both comparisons, so isfinite is needed to stop it. The closed workbook is checked
// here because setWidth uses the workbook pointer without testing it.
void ColumnRange::setColumnWidth(double characters) {
    if (characters < 0 || characters > 255 || !std::isfinite(characters))
        throw objectDefinedError();
    sheet_->checkedBook();
    sheet_->setWidth(first_, last_, fileWidthFor(characters));
}

// ---- Worksheet ----

Worksheet::Worksheet(Workbook *book, const QString &name) : book_(book), name_(name) {}

// A Range or a sheet handle can outlive the open workbook, so calls that need the workbook obtain
// it here and get an exception once it is closed or detached. Helpers such as cellAt, value and
// columnWidth do not check, and their callers do it for them.
Workbook *Worksheet::checkedBook() const {
    if (!book_ || !book_->isOpen())
        throw applicationGoneError();
    return book_;
}

QString Worksheet::Name() const {
    checkedBook();
    return name_;
}

void Worksheet::setName(const QString &name) {
    Workbook *book = checkedBook();
    if (name == name_)
        return;
    static const QRegularExpression bad(QStringLiteral(R"([:\\/?*\[\]])"));
    if (name.isEmpty() || name.size() > 31 || name.contains(bad) ||
        name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')) ||
        book->nameTaken(name, this))
        throw objectDefinedError();
    name_ = name;
    // The name is also held among the sheet's stored attributes, and both copies must agree.
    for (auto &a : sheetAttributes)
        if (a.first == QLatin1String("name"))
            a.second = name;
    book->sheetListChanged();
}

void Worksheet::Activate() {
    checkedBook()->activateSheet(this);
}

// Chart sheets are passed over in the count. In a workbook with Data, a chart sheet and Totals,
// Totals has index 2. A sheet that is no longer in the list gives 0.
int Worksheet::Index() const {
    const Workbook *book = checkedBook();
    int index = 0;
    for (const auto &s : book->sheets()) {
        if (!s->chartSheet)
            ++index;
        if (s.get() == this)
            return index;
    }
    return 0;
}

// A sheet from a legacy file has fewer rows, so row checks and downward moves must use this value
// and not kMaxRows directly.
int Worksheet::RowsCount() const {
    checkedBook();
    return legacy_ ? kLegacyMaxRows : kMaxRows;
}

Workbook *Worksheet::Parent() const {
    return checkedBook();
}

// The guard for calls that take a position from outside: it refuses a closed workbook as well as
// rows and columns outside the sheet. The writing methods run it before cellForWrite, which would
// create whatever position it is given.
void Worksheet::checkCell(int row, int column) const {
    checkedBook();
    if (row < 1 || row > RowsCount() || column < 1 || column > kMaxColumns)
        throw objectDefinedError();
}

// The returned Range shares ownership of the sheet, so it stays usable as an object after the
// caller drops its own handle. shared_from_this needs the sheet itself to be held by a shared_ptr.
Range Worksheet::Cells(int row, int column) {
    checkCell(row, column);
    return Range(shared_from_this(), row, column);
}

// "B:D" gives columns 2 to 4 and "C" gives 3 to 3. More than one colon sets first to 0 and so
// throws, as does a reversed range such as "D:B".
ColumnRange Worksheet::Columns(const QString &letters) {
    checkedBook();
    const QStringList parts = letters.split(QLatin1Char(':'));
    const int first = parts.size() <= 2 ? columnNumber(parts.front()) : 0;
    const int last = parts.size() == 2 ? columnNumber(parts.back()) : first;
    if (first < 1 || last < first)
        throw objectDefinedError();
    return ColumnRange(shared_from_this(), first, last);
}

// Row 1 exists on each sheet, so checking the cell in row 1 tests just the column and the open
// workbook.
ColumnRange Worksheet::Columns(int column) {
    checkCell(1, column);
    return ColumnRange(shared_from_this(), column, column);
}

// Looks up without creating anything, so reading a position leaves no empty cell behind. Null
// means that nothing is stored there, which differs from a stored cell that is empty but
// formatted.
const Cell *Worksheet::cellAt(int row, int column) const {
    const auto r = rows_.find(row);
    if (r == rows_.end())
        return nullptr;
    const auto c = r->second.cells.find(column);
    return c == r->second.cells.end() ? nullptr : &c->second;
}

// Returns a copy, and a default CellValue where no cell is stored. Whether a number is a date is
// not stored with the cell but decided from its style at each read, so changing the number format
// changes the answer.
CellValue Worksheet::value(int row, int column) const {
    CellValue v;
    const Cell *cell = cellAt(row, column);
    if (!cell)
        return v;
    v.kind = cell->kind;
    v.number = cell->number;
    v.text = cell->text;
    if (v.kind == CellValue::Kind::Number && book_)
        v.isDate = book_->styles().isDate(cell->style);
    return v;
}

// Relies on the rows being ordered by number. A row that has only attributes, such as a height,
// counts too.
int Worksheet::lastRow() const {
    return rows_.empty() ? 0 : rows_.rbegin()->first;
}

// Looks at the highest column key of each row, so a cell that holds only a format counts. Gives 0
// when no row has cells.
int Worksheet::lastColumn() const {
    int last = 0;
    for (const auto &[r, row] : rows_)
        if (!row.cells.empty())
            last = std::max(last, row.cells.rbegin()->first);
    return last;
}

// Gives -1 when no stored span with a width covers the column. This differs from 0, which is a
// width in its own right, and ColumnRange::ColumnWidth depends on the difference.
double Worksheet::columnWidth(int column) const {
    for (const ColumnSpan &c : columns_)
        if (column >= c.min && column <= c.max)
            for (const auto &a : c.attributes)
                if (a.first == QLatin1String("width"))
                    return charactersFor(a.second.toDouble());
    return -1;
}

// Creates the row and the cell when they are missing, so the position has to be valid already.
// Reading code uses cellAt instead.
Cell &Worksheet::cellForWrite(int row, int column) {
    return rows_[row].cells[column];
}

// Common end of each cell edit. The sheet is marked and the workbook told before the observer is
// called, so an observer that asks back finds the new state. The workbook pointer is not tested
// here, because callers have been through checkCell.
void Worksheet::changedCell(int row, int column) {
    cellsChanged_ = true;
    book_->contentChanged();
    if (book_->observer())
        book_->observer()->cellChanged(this, row, column);
}

// Stores the value and drops what tied the cell to its stored form. writeSheetData prefers the raw
// text over the fields, so a raw text left in place would bring the old value back on saving.
void Worksheet::setValue(int row, int column, const CellValue &value) {
    checkCell(row, column);
    Cell &cell = cellForWrite(row, column);
    cell.kind = value.kind;
    cell.number = value.number;
    cell.text = value.text;
    // Has to be reported before the flag is cleared below, or the workbook would not learn that a
    // formula is gone.
    if (cell.formula)
        book_->formulaRemoved();
    cell.raw.clear(); // a written value replaces a formula too
    cell.formula = false;
    cell.styleChanged = false;
    // An index of -1 tells writeSheetData to put the text into the cell itself. This happens for
    // texts when the workbook does not use the shared table. Other kinds of value get -1 too, so
    // sharedStringCells does not count them.
    cell.sharedString = value.kind == CellValue::Kind::Text && book_->usesSharedStrings()
                            ? book_->strings().add(value.text)
                            : -1;
    changedCell(row, column);
    // Told once per sheet, on the first value written. It comes after the cell has been updated,
    // so work on the sheet's formulas already sees the new content.
    if (!valuesWritten_) {
        valuesWritten_ = true;
        book_->valueWritten();
    }
}

// Sets the value fields without checking the position, marking the sheet as changed or telling the
// observer. The shared string index, raw text and style are left as they are, so this suits
// filling a sheet and not editing one.
void Worksheet::setValueDirect(int row, int column, const CellValue &value) {
    Cell &cell = cellForWrite(row, column);
    cell.kind = value.kind;
    cell.number = value.number;
    cell.text = value.text;
}

// A stored cell answers with its own style, even when that is 0. Without a cell the row's format
// comes first, then the column's, then 0.
int Worksheet::styleAt(int row, int column) const {
    checkCell(row, column);
    const Cell *cell = cellAt(row, column);
    if (cell)
        return cell->style;
    // A new cell takes its row's or column's format, as the sheet shows it.
    const auto r = rows_.find(row);
    if (r != rows_.end()) {
        // The row keeps its attributes as text with a space before each, and the pattern needs
        // that space so it does not match the end of a longer attribute name. With s="3"
        // customFormat="1" the result is 3; without customFormat="1" the row's s is ignored.
        static const QRegularExpression rowStyle(QStringLiteral(R"re(\ss="(\d+)")re"));
        const auto m = rowStyle.match(r->second.attributes);
        if (m.hasMatch() && r->second.attributes.contains(QLatin1String("customFormat=\"1\"")))
            return m.captured(1).toInt();
    }
    for (const ColumnSpan &c : columns_)
        if (column >= c.min && column <= c.max)
            for (const auto &a : c.attributes)
                if (a.first == QLatin1String("style"))
                    return a.second.toInt();
    return 0;
}

// A style equal to the present one returns before changedCell, so the workbook is not marked as
// changed for nothing.
void Worksheet::setStyle(int row, int column, int style) {
    checkCell(row, column);
    Cell &cell = cellForWrite(row, column);
    if (cell.style == style)
        return;
    cell.style = style;
    // The raw text carries its own style attribute, so the writer must be told to replace it. A
    // cell without raw text is built from its fields and needs no mark.
    if (!cell.raw.isEmpty())
        cell.styleChanged = true;
    changedCell(row, column);
}

// Works on a copy in three passes: split what overlaps, fill the gaps, then set the width. With a
// stored span of 1 to 5, setting 2 to 3 leaves 1 to 1, 2 to 3 and 4 to 5, and the outer pieces
// keep their old width.
void Worksheet::setWidth(int first, int last, double fileWidth) {
    // Split the stored column ranges so [first, last] has entries of its own.
    std::vector<ColumnSpan> result;
    for (const ColumnSpan &c : columns_) {
        if (c.max < first || c.min > last) {
            result.push_back(c);
            continue;
        }
        if (c.min < first) {
            ColumnSpan left = c;
            left.max = first - 1;
            result.push_back(left);
        }
        ColumnSpan middle = c;
        middle.min = std::max(c.min, first);
        middle.max = std::min(c.max, last);
        result.push_back(middle);
        if (c.max > last) {
            ColumnSpan right = c;
            right.min = last + 1;
            result.push_back(right);
        }
    }
    // Columns of the range that had no entry get one.
    for (int col = first; col <= last;) {
        // A column already covered is stepped over one at a time. For an uncovered one the run is
        // extended up to the next covered column or the end of the range. With 3 to 4 stored,
        // setting 1 to 6 adds 1 to 2 and 5 to 6.
        bool covered = false;
        for (const ColumnSpan &c : result)
            if (col >= c.min && col <= c.max)
                covered = true;
        if (covered) {
            ++col;
            continue;
        }
        int end = col;
        while (end + 1 <= last) {
            bool next = false;
            for (const ColumnSpan &c : result)
                if (end + 1 >= c.min && end + 1 <= c.max)
                    next = true;
            if (next)
                break;
            ++end;
        }
        result.push_back({col, end, {}});
        col = end + 1;
    }
    for (ColumnSpan &c : result) {
        // After the split, a span that touches the range lies wholly inside it, so changing its
        // width cannot affect a column outside.
        if (c.max < first || c.min > last)
            continue;
        // Replaces width and customWidth where they exist and adds them where they do not. Other
        // attributes, such as the column's style, stay as they were.
        bool hasWidth = false, hasCustom = false;
        for (auto &a : c.attributes) {
            if (a.first == QLatin1String("width"))
                a.second = numberXml(fileWidth), hasWidth = true;
            else if (a.first == QLatin1String("customWidth"))
                a.second = QStringLiteral("1"), hasCustom = true;
        }
        if (!hasWidth)
            c.attributes.append({QStringLiteral("width"), numberXml(fileWidth)});
        if (!hasCustom)
            c.attributes.append({QStringLiteral("customWidth"), QStringLiteral("1")});
    }
    // New spans were appended at the end, so the list is put back in column order before it is
    // kept and later written.
    std::sort(result.begin(), result.end(),
              [](const ColumnSpan &a, const ColumnSpan &b) { return a.min < b.min; });
    columns_ = result;
    // Tells save to write the column list again; without it the stored list would stay in the
    // part.
    columnsChanged_ = true;
    book_->contentChanged();
    if (book_->observer())
        book_->observer()->columnsChanged(this);
}

// Counts references, not distinct texts: two cells with the same shared text count as two.
int Worksheet::sharedStringCells() const {
    int count = 0;
    for (const auto &[r, row] : rows_)
        for (const auto &[c, cell] : row.cells)
            if (cell.sharedString >= 0)
                ++count;
    return count;
}

// ---- reading a worksheet part ----

namespace {

// Where the elements that a save rewrites sit in a sheet part.
struct SheetLayout {
    // Positions are offsets into the part's text, with the end just past the last character. A
    // start of -1 means that the part has no such element.
    qsizetype dataStart = -1, dataEnd = -1; // the cells, <sheetData> to </sheetData>
    qsizetype colsStart = -1, colsEnd = -1;
    qsizetype dimensionStart = -1, dimensionEnd = -1;
    // Where cells go in a part without any: after the elements that precede them.
    qsizetype insertAt = -1, insertEnd = -1;
    QString rootEnd; // the root's end tag when the root closed itself ("<worksheet/>")
    QString prefix;  // element prefix of the part, "x:" or ""
};

// Everything of a part but its cells [start, end), read with the general reader: what reading
// passed over quickly must still be well-formed, or the part could not be saved again.
SheetLayout layoutAround(const QString &part, qsizetype start, qsizetype end,
                         const QString &sheetName) {
    const bool cut = start >= 0;
    const QString rest = cut ? part.left(start) + part.mid(end) : part;
    // A position in the rest, as a position in the part.
    const auto inPart = [&](qsizetype at, bool isEnd) {
        // Cutting the cells out makes two places fall together, so a position at the cut depends
        // on what it marks. If cols ends at 300 and the cells span 300 to 900, the end of cols
        // stays at 300, while an element that starts right after the cells is also read at 300 but
        // belongs at 900.
        return cut && (isEnd ? at > start : at >= start) ? at + (end - start) : at;
    };
    SheetLayout layout;
    layout.dataStart = start;
    layout.dataEnd = end;
    PartReader r(rest);
    int depth = 0;
    qsizetype childStart = -1;
    while (!r.xml().atEnd()) {
        const auto t = r.next();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1) {
                if (!r.xml().prefix().isEmpty())
                    layout.prefix = r.xml().prefix().toString() + QLatin1Char(':');
                // Starts right behind the root's start tag and moves on as elements that belong
                // before the cells are met.
                layout.insertAt = layout.insertEnd = inPart(r.tokenEnd(), true);
                if (r.selfClosing()) {
                    // A root that closed itself has no inside. The insertion therefore replaces
                    // its last two characters, "/>", and save supplies ">", the cells and the end
                    // tag kept in rootEnd.
                    layout.insertAt = inPart(r.tokenEnd() - 2, true);
                    layout.rootEnd =
                        QLatin1String("</") + r.xml().qualifiedName().toString() + QLatin1Char('>');
                }
            } else if (depth == 2) {
                childStart = inPart(r.tokenStart(), false);
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (depth == 2) {
                // The format fixes the order of a sheet's elements, and these come before the
                // cells. The insertion point ends up behind the last of them that is present.
                static const char *const kBeforeCells[] = {"sheetPr", "dimension", "sheetViews",
                                                           "sheetFormatPr", "cols"};
                const qsizetype childEnd = inPart(r.tokenEnd(), true);
                const QStringView name = r.name();
                if (name == QLatin1String("cols"))
                    layout.colsStart = childStart, layout.colsEnd = childEnd;
                else if (name == QLatin1String("dimension"))
                    layout.dimensionStart = childStart, layout.dimensionEnd = childEnd;
                for (const char *before : kBeforeCells)
                    if (name == QLatin1String(before) && layout.rootEnd.isEmpty())
                        layout.insertAt = layout.insertEnd = childEnd;
            }
            --depth;
        }
    }
    // The reader's loop also ends at the first error, so the check must follow it. Otherwise a
    // broken part would give a layout that is only half filled.
    r.checkError(sheetName);
    return layout;
}

// The layout of a stored part. The cells are passed over by the quick scanner, as reading takes
// them, and by the general reader only where reading needed it too.
SheetLayout layoutOf(const QString &part, const QString &sheetName) {
    // Finds just the start and end of sheetData and leaves the rest to layoutAround. The search
    // stops at the first sheetData directly below the root.
    PartReader r(part);
    int depth = 0;
    while (!r.xml().atEnd()) {
        const auto t = r.next();
        if (t == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        // The order of the conditions matters: depth is raised only when the token is a start tag,
        // because the first test ends the expression for others.
        if (t != QXmlStreamReader::StartElement || ++depth != 2 ||
            r.name() != QLatin1String("sheetData"))
            continue;
        const qsizetype start = r.tokenStart();
        if (r.selfClosing())
            return layoutAround(part, start, r.tokenEnd(), sheetName);
        // The scanner starts again at the sheetData tag itself, so its first token must be that
        // start tag before skipElement can run to the matching end.
        QuickScanner x(part, start);
        if (x.next() == QuickScanner::StartTag && x.skipElement())
            return layoutAround(part, start, x.tagEnd(), sheetName);
        r.rawElement();
        r.checkError(sheetName);
        return layoutAround(part, start, r.tokenEnd(), sheetName);
    }
    return layoutAround(part, -1, -1, sheetName); // a sheet without cells
}

// Gives a read cell its value from its type and stored texts. True when the cell must keep
// its stored form because its value has more digits than a number holds.
bool finishCell(Cell &cell, QStringView type, const QString &v, const QString &inlineText,
                const SharedStrings &strings) {
    // The type attribute decides how the stored text is read. A shared string index that is not a
    // number or lies outside the table gives the cell no value.
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = v.toInt(&ok);
        if (ok && index >= 0 && index < strings.size()) {
            cell.kind = CellValue::Kind::Text;
            cell.text = strings.at(index);
            cell.sharedString = index;
        }
    } else if (type == QLatin1String("inlineStr")) {
        cell.kind = CellValue::Kind::Text;
        cell.text = decodeCellText(inlineText);
    } else if (type == QLatin1String("str")) {
        // An empty result sets no kind, so the cell does not become a text of length 0.
        if (!v.isEmpty()) {
            cell.kind = CellValue::Kind::Text;
            cell.text = decodeCellText(v);
        }
    } else if (type == QLatin1String("b")) {
        if (!v.isEmpty()) {
            cell.kind = CellValue::Kind::Boolean;
            cell.number = v.trimmed() == QLatin1String("1") ? 1 : 0;
        }
    } else if (type == QLatin1String("e")) {
        if (!v.isEmpty()) {
            cell.kind = CellValue::Kind::Error;
            cell.text = v;
        }
    } else if (type == QLatin1String("d")) {
        const QDateTime moment = QDateTime::fromString(v, Qt::ISODateWithMs);
        if (moment.isValid()) {
            cell.kind = CellValue::Kind::Number;
            cell.number = dateTimeToSerial(moment);
        }
    } else if (!v.isEmpty()) {
        bool ok = false;
        const double number = v.trimmed().toDouble(&ok);
        if (ok && std::isfinite(number)) {
            cell.kind = CellValue::Kind::Number;
            cell.number = number;
            // Digits beyond what a double keeps stay as stored when the cell is kept.
            int digits = 0;
            // Counts digits anywhere in the text, including leading zeros and an exponent, so it
            // errs towards keeping the stored form. 12345678901234567 has 17 digits and would come
            // back as 12345678901234568 if it were written from the double.
            for (QChar ch : v)
                digits += ch.isDigit() ? 1 : 0;
            return digits > 15;
        }
    }
    return false;
}

} // namespace

// Reads rows and cells from just behind the sheetData start tag. On success end is the position
// after the closing tag. On false, rows read so far remain in rows_ and end is not set, so the
// caller must clear them before reading another way.
bool Worksheet::loadCellData(const QString &part, qsizetype from, const SharedStrings &strings,
                             const StyleTable &styles, qsizetype &end) {
    QuickScanner x(part, from);
    int rowNumber = 0, columnNumber = 0;
    Row *row = nullptr;
    for (;;) {
        const auto token = x.next();
        if (token == QuickScanner::Fail || token == QuickScanner::End)
            return false;
        if (token == QuickScanner::Text)
            continue;
        if (token == QuickScanner::EndTag) {
            if (x.localName() == QLatin1String("sheetData")) {
                end = x.tagEnd();
                return true;
            }
            if (x.localName() == QLatin1String("row"))
                row = nullptr;
            continue;
        }
        if (x.localName() == QLatin1String("row")) {
            QStringView number;
            QString attributes;
            QuickScanner::forEachAttribute(
                x.attributeText(), [&](QStringView qname, QStringView value, QStringView local) {
                    // The row number is written anew on saving, so it is not kept as text. The
                    // spans attribute records which columns the row uses and could become wrong
                    // once cells are added, so it is dropped.
                    if (local == QLatin1String("r"))
                        number = value;
                    else if (local != QLatin1String("spans")) // stored escaped, kept so
                        attributes.append(QLatin1Char(' '))
                            .append(qname)
                            .append(QLatin1String("=\""))
                            .append(value)
                            .append(QLatin1Char('"'));
                });
            // A row without a number follows the one before it, so after row 4 it is row 5.
            // Columns start over for each row.
            rowNumber = number.isEmpty() ? rowNumber + 1 : number.toInt();
            columnNumber = 0;
            if (rowNumber < 1 || rowNumber > kMaxRows) {
                row = nullptr;
                if (!x.skipElement()) // a row outside the sheet cannot be kept
                    return false;
                continue;
            }
            row = &rows_[rowNumber];
            row->attributes = attributes;
            // A row that closes itself sends no end tag, so the pointer is reset here. Otherwise a
            // later cell could be put into it.
            if (x.selfClosing())
                row = nullptr;
            continue;
        }
        // With no current row, or for an element that is not a cell, the whole element is passed
        // over along with its children.
        if (!row || x.localName() != QLatin1String("c")) {
            if (!x.skipElement())
                return false;
            continue;
        }
        // Remembered now because the scanner moves on through the children, and the raw text has
        // to begin at the cell's own tag.
        const qsizetype start = x.tagStart();
        QStringView ref, type, style;
        bool keepRaw = false;
        QuickScanner::forEachAttribute(
            x.attributeText(), [&](QStringView, QStringView value, QStringView local) {
                if (local == QLatin1String("r"))
                    ref = value;
                else if (local == QLatin1String("t"))
                    type = value;
                else if (local == QLatin1String("s"))
                    style = value;
                else
                    keepRaw = true; // attributes the layer does not write itself
            });
        // A cell without a reference takes the next column, so after B3 it is C3. If there is a
        // reference, parseCellRef overwrites both numbers and the row must match.
        int rr = rowNumber, cc = columnNumber + 1;
        if (!ref.isEmpty() && (!parseCellRef(ref, rr, cc) || rr != rowNumber)) {
            if (!x.skipElement()) // a cell that contradicts its row cannot be placed
                return false;
            continue;
        }
        columnNumber = cc;
        Cell cell;
        cell.style = style.toInt();
        QString v, inlineText;
        // Depth counts the open elements including the cell itself, so the loop ends at the cell's
        // end tag. A cell that closed itself has nothing to read. The phonetic count marks reading
        // aids inside rPh, whose texts are not part of the value.
        int depth = x.selfClosing() ? 0 : 1, phonetic = 0;
        while (depth > 0) {
            const auto u = x.next();
            if (u == QuickScanner::Fail || u == QuickScanner::End)
                return false;
            if (u == QuickScanner::EndTag) {
                if (x.localName() == QLatin1String("rPh"))
                    --phonetic;
                --depth;
            } else if (u == QuickScanner::StartTag) {
                const QStringView n = x.localName();
                cell.formula = cell.formula || n == QLatin1String("f");
                if (n == QLatin1String("v")) {
                    // elementText takes the element with its end tag, so depth is not raised for
                    // it.
                    if (!x.elementText(v))
                        return false;
                } else if (n == QLatin1String("t") && phonetic == 0) {
                    if (!x.elementText(inlineText))
                        return false;
                } else if (!x.selfClosing()) {
                    ++depth;
                    phonetic += n == QLatin1String("rPh") ? 1 : 0;
                    keepRaw = true; // a formula, an inline text or anything else stays as stored
                } else {
                    keepRaw = keepRaw || n != QLatin1String("rPh");
                }
            }
        }
        // finishCell stands first in the expression because it must run for its effect on the
        // cell, even when keepRaw is already true.
        keepRaw = finishCell(cell, type, v, inlineText, strings) || keepRaw;
        // A style number outside the style table would fail in later lookups, so the cell falls
        // back to style 0.
        if (cell.style < 0 || cell.style >= styles.count())
            cell.style = 0;
        // The raw text is kept where writing from the fields would lose something. An inline text
        // may have formatted runs, and a cell of type "d" would otherwise be written as a serial
        // number.
        if (keepRaw || type == QLatin1String("inlineStr") || type == QLatin1String("d"))
            cell.raw = part.mid(start, x.tagEnd() - start);
        row->cells[cc] = std::move(cell);
    }
}

// Reads columns with the general reader and hands the cells to loadCellData. If that fails, the
// loop carries on through the same cells itself, so both ways must follow the same rules for rows,
// references and raw text.
void Worksheet::load(const QString &part, const SharedStrings &strings, const StyleTable &styles) {
    PartReader r(part);
    int rowNumber = 0, columnNumber = 0;
    Row *row = nullptr;
    bool inSheetData = false, inColumns = false;
    while (!r.xml().atEnd()) {
        const auto t = r.next();
        if (t == QXmlStreamReader::EndElement) {
            if (r.name() == QLatin1String("sheetData"))
                inSheetData = false;
            else if (r.name() == QLatin1String("cols"))
                inColumns = false;
            else if (r.name() == QLatin1String("row"))
                row = nullptr;
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = r.name();
        if (name == QLatin1String("sheetData")) {
            // The cells are most of a sheet: the quick reader takes them, and only what it
            // cannot read sends the part back to the general reader. What lies around the
            // cells is still checked, since saving must be able to read it again.
            qsizetype end = 0;
            // A successful quick read ends the whole load. layoutAround is called just for its
            // check, and its result is not used.
            if (!r.selfClosing() && loadCellData(part, r.tokenEnd(), strings, styles, end)) {
                layoutAround(part, r.tokenStart(), end, name_);
                return;
            }
            // Throws away rows the quick reader stored before it gave up, so the second reading
            // starts from nothing. Columns came from this reader and stay.
            rows_.clear();
            inSheetData = true;
        } else if (name == QLatin1String("cols")) {
            inColumns = true;
        } else if (inColumns && name == QLatin1String("col")) {
            ColumnSpan c;
            for (const auto &a : r.xml().attributes()) {
                // The limits are split off because setWidth changes them. The remaining attributes
                // are kept in order and written back by columnsXml.
                if (a.name() == QLatin1String("min"))
                    c.min = a.value().toInt();
                else if (a.name() == QLatin1String("max"))
                    c.max = a.value().toInt();
                else
                    c.attributes.append({a.qualifiedName().toString(), a.value().toString()});
            }
            // The lower limit is brought into range first, so that the second clamp has valid
            // bounds. A span whose max is below its min shrinks to the single column min.
            c.min = std::clamp(c.min, 1, kMaxColumns);
            c.max = std::clamp(c.max, c.min, kMaxColumns);
            columns_.push_back(c);
        } else if (inSheetData && name == QLatin1String("row")) {
            const QString number = r.attribute(u"r");
            rowNumber = number.isEmpty() ? rowNumber + 1 : number.toInt();
            columnNumber = 0;
            if (rowNumber < 1 || rowNumber > kMaxRows) {
                row = nullptr;
                r.rawElement(); // a row outside the sheet cannot be kept
                continue;
            }
            row = &rows_[rowNumber];
            for (const auto &a : r.xml().attributes()) {
                if (a.name() == QLatin1String("r") || a.name() == QLatin1String("spans"))
                    continue;
                // This reader hands out attribute values already unescaped, so they are escaped
                // again here. The result has the same form as in loadCellData, ready to be written
                // without further work.
                row->attributes +=
                    QLatin1Char(' ') + a.qualifiedName().toString() + QLatin1String("=\"");
                appendEscaped(row->attributes, a.value());
                row->attributes += QLatin1Char('"');
            }
        } else if (row && name == QLatin1String("c")) {
            const qsizetype start = r.tokenStart();
            // Views into this copy stay valid while the reader moves on to the children.
            const QXmlStreamAttributes attributes = r.xml().attributes();
            QStringView ref, type, style;
            bool keepRaw = false;
            for (const auto &a : attributes) {
                if (a.name() == QLatin1String("r"))
                    ref = a.value();
                else if (a.name() == QLatin1String("t"))
                    type = a.value();
                else if (a.name() == QLatin1String("s"))
                    style = a.value();
                else
                    keepRaw = true; // attributes the layer does not write itself
            }
            int rr = rowNumber, cc = columnNumber + 1;
            if (!ref.isEmpty() && (!parseCellRef(ref, rr, cc) || rr != rowNumber)) {
                r.rawElement(); // a cell that contradicts its row cannot be placed
                continue;
            }
            columnNumber = cc;
            Cell cell;
            cell.style = style.toInt();
            QString v, inlineText;
            // Unlike in loadCellData, depth also starts at 1 for a cell that closed itself,
            // because this reader reports an end tag for it as well.
            int depth = 1, phonetic = 0;
            while (depth > 0 && !r.xml().atEnd()) {
                const auto u = r.next();
                if (u == QXmlStreamReader::StartElement) {
                    const QStringView n = r.name();
                    cell.formula = cell.formula || n == QLatin1String("f");
                    if (n == QLatin1String("v")) {
                        v = r.xml().readElementText();
                    } else if (n == QLatin1String("t") && phonetic == 0) {
                        // Formatted text is split into runs, each with its own text element, so
                        // the pieces are joined: runs "ab" and "cd" give "abcd". Texts inside rPh
                        // take the other branch and are left out.
                        inlineText +=
                            r.xml().readElementText(QXmlStreamReader::IncludeChildElements);
                    } else {
                        ++depth;
                        phonetic += n == QLatin1String("rPh") ? 1 : 0;
                        keepRaw =
                            true; // a formula, an inline text or anything else stays as stored
                    }
                } else if (u == QXmlStreamReader::EndElement) {
                    if (r.name() == QLatin1String("rPh"))
                        --phonetic;
                    --depth;
                }
            }
            keepRaw = finishCell(cell, type, v, inlineText, strings) || keepRaw;
            if (cell.style < 0 || cell.style >= styles.count())
                cell.style = 0;
            if (keepRaw || type == QLatin1String("inlineStr") || type == QLatin1String("d"))
                cell.raw = part.mid(start, r.tokenEnd() - start);
            row->cells[cc] = std::move(cell);
        }
    }
    r.checkError(name_);
}

// ---- writing a worksheet part ----

QString Worksheet::newPart() {
    // The skeleton of a new sheet, which save fills like a loaded part: layoutOf finds the empty
    // sheetData and the dimension, and both are replaced. It has no cols element, so changed
    // widths are written in front of the cells.
    return QStringLiteral(
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        "\n"
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
        R"(<dimension ref="A1"/><sheetViews><sheetView workbookViewId="0"/></sheetViews>)"
        R"(<sheetFormatPr defaultRowHeight="15"/><sheetData/>)"
        R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
        R"(</worksheet>)");
}

namespace {

// Matches a whole shared formula element, either closed in itself or with text and an end tag. The
// full match is what writeSheetData cuts out, so it must cover the end tag too.
const QRegularExpression &sharedFormula() {
    static const QRegularExpression re(
        QStringLiteral(R"re(<(\w+:)?f\b[^>]*\bt="shared"[^>]*?(/>|>.*?</(\w+:)?f>))re"),
        QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// Gives the group number that links a shared formula's cells, as text, or an empty string when the
// element has none.
QString sharedIndex(const QString &formula) {
    static const QRegularExpression si(QStringLiteral(R"re(\bsi="(\d+)")re"));
    return si.match(formula).captured(1);
}

} // namespace

// Finds groups whose defining formula is gone. If A1 defined group 0 for A1:A3 and is overwritten,
// its raw text is cleared while A2 and A3 still refer to 0, so the result holds "0". The plain
// text search spares most cells the slower pattern.
QSet<QString> Worksheet::orphanedSharedFormulas() const {
    QSet<QString> masters, orphans;
    for (const auto &[number, row] : rows_)
        for (const auto &[column, cell] : row.cells)
            if (cell.raw.contains(QLatin1String("\"shared\""))) {
                const auto m = sharedFormula().match(cell.raw);
                // The cell that defines the group carries a ref attribute with the range it
                // covers; the cells that merely use it do not.
                if (m.hasMatch() && m.captured(0).contains(QLatin1String(" ref=")))
                    masters.insert(sharedIndex(m.captured(0)));
                else if (m.hasMatch())
                    orphans.insert(sharedIndex(m.captured(0)));
            }
    return orphans.subtract(masters);
}

// Removes stored results from the raw text and the fields, keeping the formulas so they can be
// calculated on opening. A cell with <f>B1*2</f><v>8</v> keeps only the f element. Returns whether
// the sheet has formulas.
bool Worksheet::dropFormulaResults() {
    static const QRegularExpression result(
        QStringLiteral(R"re(<(\w+:)?v\s*/>|<(\w+:)?v\b[^>]*>.*?</(\w+:)?v>)re"),
        QRegularExpression::DotMatchesEverythingOption);
    // Anchored at the start and stopped by the first ">", so it sees just the cell's own tag. The
    // t="shared" of a formula inside the cell must survive. The type has to go with the result,
    // because it describes a value that is no longer there.
    static const QRegularExpression resultType(
        QStringLiteral(R"re(^(<[^>]*?)\st\s*=\s*"[^"]*")re"));
    resultsDropped_ = true;
    const QSet<QString> orphans = orphanedSharedFormulas();
    bool any = false;
    for (auto &[number, row] : rows_)
        for (auto &[column, cell] : row.cells) {
            if (!cell.formula)
                continue;
            // Set before the skip below, so a sheet whose formulas are all about to become plain
            // values still answers true.
            any = true;
            if (!orphans.isEmpty() && cell.raw.contains(QLatin1String("\"shared\""))) {
                const auto m = sharedFormula().match(cell.raw);
                if (m.hasMatch() && orphans.contains(sharedIndex(m.captured(0))))
                    continue; // about to be a plain value: it keeps the one it has
            }
            cell.raw.remove(result);
            const auto t = resultType.match(cell.raw);
            if (t.hasMatch())
                cell.raw.replace(t.capturedStart(), t.capturedLength(), t.captured(1));
            // The fields must follow the raw text, since the viewer and value() read the fields.
            // Resetting the shared index also takes the cell out of sharedStringCells.
            cell.kind = CellValue::Kind::Empty;
            cell.number = 0;
            cell.text.clear();
            cell.sharedString = -1;
            cellsChanged_ = true;
            if (book_ && book_->observer())
                book_->observer()->cellChanged(this, number, column);
        }
    return any;
}

namespace {} // namespace

// Scans a formula once and collects the sheets and defined names it mentions. SUM(Data!A1:B2)*Rate
// adds Data to the sheets and Rate to the names. False means that the sheets read cannot be told
// from the text; the lists may then be partly filled and should not be relied on.
bool formulaReferences(const QString &formula, QStringList &sheets, QStringList &names) {
    static const QRegularExpression cellRef(QStringLiteral(R"re(^\$?[A-Za-z]{1,3}\$?\d+$)re"));
    static const QRegularExpression columnRef(QStringLiteral(R"re(^\$?[A-Za-z]{1,3}$)re"));
    const qsizetype n = formula.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = formula[i];
        if (c == QLatin1Char('"')) { // a text constant, "" inside it being a quote
            // When another character follows a quote, the ++i in the condition has already moved
            // past the closing quote. When a second quote follows, the loop goes on behind the
            // pair, so "a""b" is passed over as one text.
            for (++i; i < n; ++i)
                if (formula[i] == QLatin1Char('"') &&
                    (i + 1 >= n || formula[++i] != QLatin1Char('"')))
                    break;
            continue;
        }
        if (c == QLatin1Char('\'')) { // a quoted sheet name, '' inside it being a quote
            QString name;
            for (++i; i < n; ++i) {
                if (formula[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && formula[i + 1] == QLatin1Char('\'')) {
                        name += formula[++i];
                        continue;
                    }
                    break;
                }
                name += formula[i];
            }
            // A quoted name must be followed by "!", and a missing end quote is caught here too. A
            // colon means a span of sheets and a leading "[" another workbook, and neither names
            // one sheet of this workbook.
            if (++i >= n || formula[i] != QLatin1Char('!') || name.contains(QLatin1Char(':')) ||
                name.startsWith(QLatin1Char('[')))
                return false;
            sheets.append(name);
            ++i;
            continue;
        }
        // A bare "[" starts a table column or another workbook, and a "!" here has no sheet name
        // before it, so the formula is given up as unreadable.
        if (c == QLatin1Char('!') || c == QLatin1Char('['))
            return false;
        if (c == QLatin1Char('#')) { // an error constant such as #N/A or #DIV/0!
            // The closing "!" or "?" is taken as part of the constant. Left alone, the "!" of
            // #REF! would be seen by the test above and make the formula unreadable.
            for (++i; i < n && (formula[i].isLetterOrNumber() || formula[i] == QLatin1Char('/') ||
                                formula[i] == QLatin1Char('_'));)
                ++i;
            if (i < n && (formula[i] == QLatin1Char('!') || formula[i] == QLatin1Char('?')))
                ++i;
            continue;
        }
        if (c.isDigit() || c == QLatin1Char('.')) { // a number, or the rows of "1:3"
            while (i < n && (formula[i].isDigit() || formula[i] == QLatin1Char('.')))
                ++i;
            // The exponent is consumed with the number. In 1.5E+3 the E would otherwise be read as
            // a word and end up among the names.
            if (i + 1 < n && (formula[i] == QLatin1Char('E') || formula[i] == QLatin1Char('e')) &&
                (formula[i + 1].isDigit() || formula[i + 1] == QLatin1Char('+') ||
                 formula[i + 1] == QLatin1Char('-')))
                for (i += 2; i < n && formula[i].isDigit();)
                    ++i;
            continue;
        }
        if (!c.isLetter() && c != QLatin1Char('_') && c != QLatin1Char('\\') &&
            c != QLatin1Char('$')) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < n && (formula[i].isLetterOrNumber() || formula[i] == QLatin1Char('_') ||
                         formula[i] == QLatin1Char('.') || formula[i] == QLatin1Char('$') ||
                         formula[i] == QLatin1Char('\\')))
            ++i;
        const QString word = formula.mid(start, i - start);
        if (i < n && formula[i] == QLatin1Char('!')) { // a sheet name
            sheets.append(word);
            ++i;
            continue;
        }
        // Blanks between the word and the bracket are allowed for. The position i is not moved, so
        // the blanks and the bracket are passed in the main loop, and the arguments are scanned
        // like the rest of the formula.
        qsizetype next = i;
        while (next < n && formula[next].isSpace())
            ++next;
        if (next < n && formula[next] == QLatin1Char('(')) {
            // A function; only one that makes a reference out of text reads unnamed cells.
            const QString name = word.toUpper();
            if (name.endsWith(QLatin1String("INDIRECT")) || name.startsWith(QLatin1String("_XLL.")))
                return false;
            continue;
        }
        if (word.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
            word.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 ||
            cellRef.match(word).hasMatch())
            continue;
        // Whole columns ("A:C") are references; any other word is a defined name.
        const bool besideColon = (start > 0 && formula[start - 1] == QLatin1Char(':')) ||
                                 (i < n && formula[i] == QLatin1Char(':'));
        // Up to three letters are a column only next to a colon. In "A:C" both words are columns,
        // while a lone "ABC" is taken as a name.
        if (!besideColon || !columnRef.match(word).hasMatch())
            names.append(word);
    }
    return true;
}

namespace {

// The ampersand must come last. Otherwise "&amp;lt;" would first become "&lt;" and then "<",
// although the formula contains the text "&lt;".
QString unescapedXml(QString text) {
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

} // namespace

// Adds what the sheet's formulas refer to and stops with false at the first one that cannot be
// read, when the lists are incomplete. True with nothing added by this sheet means that it has no
// formulas.
bool Worksheet::sheetsReadByFormulas(QStringList &sheets, QStringList &names) const {
    // The third group is the formula's text. It is empty for a formula element that closes itself,
    // as in a cell that uses a shared formula, whose text is read in the cell that defines it.
    static const QRegularExpression formulaText(
        QStringLiteral(R"re(<(\w+:)?f\b[^>]*?(/>|>(.*?)</(\w+:)?f>))re"),
        QRegularExpression::DotMatchesEverythingOption);
    bool any = false;
    for (const auto &[number, row] : rows_)
        for (const auto &[column, cell] : row.cells) {
            if (!cell.formula)
                continue;
            any = true;
            const auto m = formulaText.match(cell.raw);
            if (!m.hasMatch() || !formulaReferences(unescapedXml(m.captured(3)), sheets, names))
                return false;
        }
    // References without a sheet name mean the sheet they stand on, so its own name is added once
    // it has a formula.
    if (any)
        sheets.append(name_);
    return true;
}

// Writes rows and cells in order, with p as the element prefix of the part. A cell with raw text
// goes out as stored, apart from a changed style or an orphaned shared formula. Other cells are
// built from their fields.
void Worksheet::writeSheetData(QString &out, const QString &p) const {
    static const QRegularExpression styleAttr(QStringLiteral(R"re(^(<[^>]*?)\ss\s*=\s*"[^"]*")re"));
    // A shared formula lives in its first cell; once that cell was overwritten, the cells that
    // refer to it keep their last values as plain values instead of pointing at nothing.
    const QSet<QString> orphans = orphanedSharedFormulas();
    out += QLatin1Char('<') + p + QLatin1String("sheetData>");
    const QString rowOpen = QLatin1Char('<') + p + QLatin1String("row r=\"");
    const QString rowClose = QLatin1String("</") + p + QLatin1String("row>");
    const QString cellOpen = QLatin1Char('<') + p + QLatin1String("c r=\"");
    const QString cellClose = QLatin1String("</") + p + QLatin1String("c>");
    const QString valueOpen = QLatin1Char('<') + p + QLatin1String("v>");
    const QString valueClose = QLatin1String("</") + p + QLatin1String("v>");
    for (const auto &[number, row] : rows_) {
        // A row with neither cells nor attributes says nothing and is left out. One with
        // attributes alone is written, so a row height survives without cells.
        if (row.cells.empty() && row.attributes.isEmpty())
            continue;
        out += rowOpen;
        out += QString::number(number);
        out += QLatin1Char('"');
        out += row.attributes;
        if (row.cells.empty()) {
            out += QLatin1String("/>");
            continue;
        }
        out += QLatin1Char('>');
        for (const auto &[column, cell] : row.cells) {
            if (!cell.raw.isEmpty()) {
                QString raw = cell.raw;
                // Works on the copy, since this method is const. Only the formula element is cut
                // out, so the value element behind it remains and the cell becomes a plain value.
                if (!orphans.isEmpty() && raw.contains(QLatin1String("\"shared\""))) {
                    const auto m = sharedFormula().match(raw);
                    if (m.hasMatch() && orphans.contains(sharedIndex(m.captured(0))))
                        raw.remove(m.capturedStart(), m.capturedLength());
                }
                if (!cell.styleChanged) {
                    out += raw;
                    continue;
                }
                // Changes just the style attribute of the cell's own tag. With style 4, <c r="B2"
                // s="1"> becomes <c r="B2" s="4">, and a tag without the attribute gets one. The
                // rest of the raw text stays as it is.
                const auto m = styleAttr.match(raw);
                const QString s = QStringLiteral(" s=\"%1\"").arg(cell.style);
                if (m.hasMatch())
                    raw.replace(m.capturedStart(), m.capturedLength(), m.captured(1) + s);
                else
                    raw.insert(raw.indexOf(QLatin1Char('c')) + 1, s);
                out += raw;
                continue;
            }
            // An empty cell with the default style carries no information, so nothing is written
            // for it.
            if (cell.kind == CellValue::Kind::Empty && cell.style == 0)
                continue;
            out += cellOpen;
            out += columnLetters(column);
            out += QString::number(number);
            out += QLatin1Char('"');
            if (cell.style != 0) {
                out += QLatin1String(" s=\"");
                out += QString::number(cell.style);
                out += QLatin1Char('"');
            }
            switch (cell.kind) {
            case CellValue::Kind::Empty:
                out += QLatin1String("/>");
                // Continues with the next cell of the loop, not of the switch, so the closing
                // value and cell tags below are not added to an element that closed itself.
                continue;
            case CellValue::Kind::Number:
                out += QLatin1Char('>') + valueOpen + numberXml(cell.number);
                break;
            case CellValue::Kind::Text:
                if (cell.sharedString < 0) {
                    const QString text = encodeCellText(cell.text);
                    // Blanks at either end and line breaks need xml:space="preserve", or a program
                    // reading the file may drop them.
                    const bool blanks = text.front().isSpace() || text.back().isSpace() ||
                                        text.contains(QLatin1Char('\n'));
                    out +=
                        QLatin1String(" t=\"inlineStr\"><") + p + QLatin1String("is><") + p +
                        (blanks ? QLatin1String("t xml:space=\"preserve\">") : QLatin1String("t>"));
                    appendEscaped(out, text);
                    out +=
                        QLatin1String("</") + p + QLatin1String("t></") + p + QLatin1String("is>");
                    out += cellClose;
                    continue;
                }
                // The cell holds the position in the shared table, not the text, so that table
                // must be written with the same order of entries.
                out += QLatin1String(" t=\"s\">") + valueOpen + QString::number(cell.sharedString);
                break;
            case CellValue::Kind::Boolean:
                out += QLatin1String(" t=\"b\">") + valueOpen +
                       (cell.number != 0 ? QLatin1Char('1') : QLatin1Char('0'));
                break;
            case CellValue::Kind::Error:
                out += QLatin1String(" t=\"e\">") + valueOpen;
                appendEscaped(out, cell.text);
                break;
            }
            // Numbers, shared texts, truth values and errors all leave the switch with an open
            // value element, which is closed here.
            out += valueClose;
            out += cellClose;
        }
        out += rowClose;
    }
    out += QLatin1String("</") + p + QLatin1String("sheetData>");
}

// Gives an empty string without spans, because a cols element needs at least one entry. Attribute
// values were read unescaped, so they are escaped on the way out.
QString Worksheet::columnsXml(const QString &p) const {
    if (columns_.empty())
        return {};
    QString out = QLatin1Char('<') + p + QLatin1String("cols>");
    for (const ColumnSpan &c : columns_) {
        out += QStringLiteral("<%1col min=\"%2\" max=\"%3\"").arg(p).arg(c.min).arg(c.max);
        for (const auto &a : c.attributes) {
            out += QLatin1Char(' ') + a.first + QLatin1String("=\"");
            appendEscaped(out, a.second);
            out += QLatin1Char('"');
        }
        out += QLatin1String("/>");
    }
    return out + QLatin1String("</") + p + QLatin1String("cols>");
}

// Builds the new part by replacing the cells, the dimension and, if changed, the columns in the
// old text. The remaining text is carried over character for character. The layout is worked out
// again from the part given, so the offsets belong to this very text.
QString Worksheet::save(const QString &part) const {
    const SheetLayout at = layoutOf(part, name_);
    QString data;
    data.reserve(qsizetype(rows_.size()) * 200);
    // When the part has no cols element, the columns travel in the same piece as the cells and
    // come first, as the order of elements requires.
    if (columnsChanged_ && at.colsStart < 0)
        data += columnsXml(at.prefix);
    writeSheetData(data, at.prefix);
    std::vector<Splice> splices;
    // Three cases: the old cells are replaced; a part without cells gets them at the insertion
    // point; a root that closed itself is opened, filled and closed again with the tag from
    // rootEnd.
    if (at.dataStart >= 0)
        splices.push_back({at.dataStart, at.dataEnd, data});
    else if (at.rootEnd.isEmpty())
        splices.push_back({at.insertAt, at.insertEnd, data});
    else
        splices.push_back({at.insertAt, at.insertEnd, QLatin1Char('>') + data + at.rootEnd});
    if (columnsChanged_ && at.colsStart >= 0)
        splices.push_back({at.colsStart, at.colsEnd, columnsXml(at.prefix)});
    if (at.dimensionStart >= 0) {
        // The dimension starts at A1 whatever the first used cell is. A last row of 20 and a last
        // column of 3 give A1:C20, and a sheet without rows or cells gives A1.
        const int lastR = lastRow(), lastC = lastColumn();
        const QString ref = lastR == 0 || lastC == 0
                                ? QStringLiteral("A1")
                                : QStringLiteral("A1:") + cellRef(lastR, lastC);
        splices.push_back({at.dimensionStart, at.dimensionEnd,
                           QStringLiteral("<%1dimension ref=\"%2\"/>").arg(at.prefix, ref)});
    }
    // All offsets refer to the part as it was before any change, so the pieces are handed over
    // together and not applied one after another here.
    return applySplices(part, splices);
}

} // namespace quenlo::platform::spreadsheet
