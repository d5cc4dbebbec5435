// Snapshot of a parameter grid's texts.
#include "ui/controller_settings/GridCells.h"

#include <QTableWidget>

namespace quenlo::ui::ctl {

// Keeps a table's texts in one row-major vector, so they can be read without the widget. With 6
// columns, row 2 column 3 is element 2 * 6 + 3 = 15.
GridCells::GridCells(int rows, int cols)
    : rows_(rows), cols_(cols), cells_(size_t(rows) * size_t(cols)) {}

GridCells GridCells::fromTable(const QTableWidget &grid) {
    GridCells cells(grid.rowCount(), grid.columnCount());
    for (int r = 0; r < cells.rows_; ++r)
        for (int c = 0; c < cells.cols_; ++c)
            if (const QTableWidgetItem *item = grid.item(r, c))
                cells.setText(r, c, item->text());
    return cells;
}

QString GridCells::text(int row, int col) const {
    // The column needs its own test: in a 6-column grid, column 6 of row 1 would otherwise land on
    // row 2, column 0.
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        return {};
    return cells_[size_t(row) * size_t(cols_) + size_t(col)];
}

void GridCells::setText(int row, int col, const QString &text) {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        return;
    cells_[size_t(row) * size_t(cols_) + size_t(col)] = text;
}

void GridCells::setColumn(int col, const QStringList &rowsFromOne) {
    // Item 0 goes to row 1, below the heading. Surplus items are dropped by setText, and a short
    // list leaves the remaining rows unchanged.
    for (int i = 0; i < rowsFromOne.size(); ++i)
        setText(i + 1, col, rowsFromOne[i]);
}

} // namespace quenlo::ui::ctl
