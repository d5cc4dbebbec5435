// The texts of a parameter grid as the page checks and stores read them: row 0 and columns
// 0-1 are headings, column c (from 2) is axis c - 1.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QTableWidget;

namespace quenlo::ui::ctl {

class GridCells {
public:
    GridCells(int rows, int cols);
    static GridCells fromTable(const QTableWidget &grid);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // "" outside the grid.
    QString text(int row, int col) const;
    void setText(int row, int col, const QString &text);
    // Fills one axis column from row 1 on.
    void setColumn(int col, const QStringList &rowsFromOne);

private:
    int rows_;
    int cols_;
    std::vector<QString> cells_;
};

} // namespace quenlo::ui::ctl
