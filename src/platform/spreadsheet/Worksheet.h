// A worksheet of a workbook: its cells, formats and column widths, and the cell and column
// handles (`Cells`, `Columns`) through which the program reads and writes it.
#pragma once

#include "CellValue.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QRgb>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

namespace quenlo::platform::spreadsheet {

class Workbook;
class Worksheet;
class SharedStrings;
class StyleTable;

// Directions of `End`.
constexpr int xlUp = -4162;
constexpr int xlDown = -4121;
constexpr int xlToLeft = -4159;
constexpr int xlToRight = -4161;

// One cell, as the layer keeps it.
struct Cell {
    CellValue::Kind kind = CellValue::Kind::Empty;
    double number = 0;
    QString text;
    int style = 0;
    int sharedString = -1;     // index in the shared strings when the text came from there
    QString raw;               // the stored element, for a cell kept as it was (formulas...)
    bool styleChanged = false; // raw kept, but with another format
    bool formula = false;      // raw holds a formula; its value is the stored result, if any

    bool filled() const { return kind != CellValue::Kind::Empty || formula; }
};

// Adds to `sheets` the sheets a formula names in its references and to `names` the defined
// names it uses; false when it may read cells it does not name (a reference built from text,
// a range of sheets, another workbook, a table).
bool formulaReferences(const QString &formula, QStringList &sheets, QStringList &names);

// One cell of a worksheet (Excel's Range of a single cell).
class Range {
public:
    Range(std::shared_ptr<Worksheet> sheet, int row, int column);

    int Row() const { return row_; }
    int Column() const { return column_; }
    std::shared_ptr<Worksheet> Parent() const { return sheet_; }

    CellValue Value() const;
    // The value as the program reads it as text: see valueText().
    QString ValueText() const;
    // Text that is a plain number is stored as a number, anything else as text.
    void setValue(const QString &text);
    void setValue(const char *text) { setValue(QString::fromUtf8(text)); }
    void setValue(double number);
    void setValue(bool value);
    // A moment is stored as its day serial; a cell in General format gets a date-time format.
    void setValue(const QDateTime &moment);
    void ClearContents();

    // Interior.ColorIndex: a solid fill of the standard palette (40 = RGB 255, 204, 153).
    void setInteriorColorIndex(int colorIndex);
    // A thin continuous border of the given colour around the cell.
    void BorderAround(QRgb color = 0);
    QString NumberFormatLocal() const;
    void setNumberFormatLocal(const QString &code);

    // The edge of the data region in a direction (xlUp ...), as Ctrl and an arrow key go.
    Range End(int direction) const;
    // Makes this cell the selection of its (then active) sheet.
    void Select() const;

private:
    std::shared_ptr<Worksheet> sheet_;
    int row_;
    int column_;
};

// Whole columns of a worksheet (Excel's Columns("A") or Columns("A:C")).
class ColumnRange {
public:
    ColumnRange(std::shared_ptr<Worksheet> sheet, int first, int last);
    // Width in characters of the standard font's digits, as Excel's ColumnWidth.
    double ColumnWidth() const;
    void setColumnWidth(double characters);

private:
    std::shared_ptr<Worksheet> sheet_;
    int first_;
    int last_;
};

class Worksheet : public std::enable_shared_from_this<Worksheet> {
public:
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    static constexpr int kLegacyMaxRows = 65536;

    explicit Worksheet(Workbook *book, const QString &name);

    QString Name() const;
    // Throws model::RuntimeError (1004) for a name that is empty, longer than 31 characters,
    // holds one of : \ / ? * [ ], or is already used in the workbook (in any letter case).
    void setName(const QString &name);
    void Activate();
    int Index() const;     // position among the workbook's worksheets, from 1
    int RowsCount() const; // Rows.Count: the number of rows of the sheet
    Workbook *Parent() const;
    Workbook *book() const { return book_; } // nullptr once the workbook closed

    // Throws model::RuntimeError (1004) for a row or column outside the sheet.
    Range Cells(int row, int column);
    // "A", "AB" or "A:C"; throws for anything else.
    ColumnRange Columns(const QString &letters);
    ColumnRange Columns(int column);

    // What the layer and the viewer read. A formula gives the result stored with it; once a
    // value it may depend on was written, it has none (reads as empty), since the layer
    // cannot calculate: the saved file asks the spreadsheet program to calculate it.
    CellValue value(int row, int column) const;
    const Cell *cellAt(int row, int column) const;
    template <typename F> void forEachCell(F f) const {
        for (const auto &[number, line] : rows_)
            for (const auto &[column, cell] : line.cells)
                f(number, column, cell);
    }
    int lastRow() const;                  // 0 when the sheet has no cell
    int lastColumn() const;               // 0 when the sheet has no cell
    double columnWidth(int column) const; // in characters; < 0 when the column has no width
    int selectedRow() const { return selectedRow_; }
    int selectedColumn() const { return selectedColumn_; }

    // Loading and saving, for the workbook.
    void load(const QString &part, const SharedStrings &strings, const StyleTable &styles);
    // The part with this sheet's cells, columns and used range written in.
    QString save(const QString &part) const;
    static QString newPart();
    bool changed() const { return cellsChanged_ || columnsChanged_; }
    // Forgets the stored results of this sheet's formulas, once a value they may depend on
    // changed; true when the sheet holds any formula.
    bool dropFormulaResults();
    bool formulaResultsDropped() const { return resultsDropped_; }
    // Adds the names of the sheets whose cells this sheet's formulas read (its own included)
    // and the defined names they use; false when a formula may read cells it does not name.
    bool sheetsReadByFormulas(QStringList &sheets, QStringList &names) const;
    // Whether the program wrote a value into the sheet since it was loaded or made.
    bool valuesWritten() const { return valuesWritten_; }
    void clearChanged() { cellsChanged_ = columnsChanged_ = false; }
    int sharedStringCells() const;
    void setLegacy(bool legacy) { legacy_ = legacy; }
    // Filling a sheet that is being read: no change recorded.
    void setValueDirect(int row, int column, const CellValue &value);
    void setStyleDirect(int row, int column, int style) { rows_[row].cells[column].style = style; }
    void detach() { book_ = nullptr; }

    QString partName;   // the part in the container; empty until first saved
    QString relationId; // its relationship from the workbook part
    QList<QPair<QString, QString>> sheetAttributes; // its entry in the workbook part
    int loadedPosition = -1; // its place among the sheets when loaded, -1 when new
    bool chartSheet = false; // a chart sheet: kept as it is, not among the worksheets

private:
    friend class Range;
    friend class ColumnRange;
    struct Row {
        QString attributes; // stored attributes other than r and spans, ready to write
        std::map<int, Cell> cells;
    };
    struct ColumnSpan {
        int min = 0;
        int max = 0;
        QList<QPair<QString, QString>> attributes; // min and max excluded
    };

    Workbook *checkedBook() const;
    void checkCell(int row, int column) const;
    Cell &cellForWrite(int row, int column);
    void setValue(int row, int column, const CellValue &value);
    void setStyle(int row, int column, int style);
    int styleAt(int row, int column) const;
    void changedCell(int row, int column);
    void setWidth(int first, int last, double fileWidth);
    void writeSheetData(QString &out, const QString &prefix) const;
    bool loadCellData(const QString &part, qsizetype from, const SharedStrings &strings,
                      const StyleTable &styles, qsizetype &end);
    QString columnsXml(const QString &prefix) const;
    QSet<QString> orphanedSharedFormulas() const;

    Workbook *book_;
    QString name_;
    bool legacy_ = false;
    std::map<int, Row> rows_;
    std::vector<ColumnSpan> columns_;
    bool cellsChanged_ = false;
    bool columnsChanged_ = false;
    bool resultsDropped_ = false;
    bool valuesWritten_ = false;
    int selectedRow_ = 1;
    int selectedColumn_ = 1;
};

} // namespace quenlo::platform::spreadsheet
