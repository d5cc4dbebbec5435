// The instruction workbook of a spreadsheet-instructed run: reading its header into the main
// window's column-to-device grid and closing the workbook again after that look.
#pragma once

#include "model/Plan.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace quenlo::platform::spreadsheet {
class Workbook;
class Worksheet;
} // namespace quenlo::platform::spreadsheet

namespace quenlo::measure {

// The two-row grid that maps instruction columns to devices: row 0 the column titles, row 1
// the device of each column; column 0 holds the row titles. The main window's grid
// implements it; tests use InstGridModel.
class InstGrid {
public:
    virtual ~InstGrid() = default;
    virtual void clear() = 0;
    // Columns 0 to columns - 1, two rows, the first row and column fixed.
    virtual void layout(int columns) = 0;
    virtual void setText(int row, int column, const QString &text) = 0;
    virtual void select(int row, int column) = 0;
    // The assignable devices of the grid's combo box: item 0 is "none", items 1 to
    // itemCount() each stand for one device column triple.
    virtual int itemCount() const = 0;
    virtual model::PlanColumn item(int j) const = 0;
    virtual QString itemText(int j) const = 0;
};

// A plain grid that keeps what it is told, for a caller without windows.
class InstGridModel : public InstGrid {
public:
    void clear() override;
    void layout(int columns) override;
    void setText(int row, int column, const QString &text) override;
    void select(int row, int column) override { selRow = row, selColumn = column; }
    int itemCount() const override { return int(items.size()); }
    model::PlanColumn item(int j) const override { return items.at(size_t(j - 1)).first; }
    QString itemText(int j) const override { return items.at(size_t(j - 1)).second; }

    int columns() const { return columns_; }
    QString text(int row, int column) const;

    std::vector<std::pair<model::PlanColumn, QString>> items;
    int selRow = -1;
    int selColumn = -1;

private:
    std::array<QStringList, 2> cells_;
    int columns_ = 0;
};

// The book's instruction sheets in their order, counted in InstSheetCount.
std::vector<std::shared_ptr<platform::spreadsheet::Worksheet>>
instructionSheets(platform::spreadsheet::Workbook &book);
// The titles of row 1 of an instruction sheet up to the first empty cell.
QStringList headerTitles(platform::spreadsheet::Worksheet &sheet);
// What the operator is told of a workbook without instruction sheets, and of one whose header
// has no instruction column.
QString noInstructionSheetText(const QString &path);
QString badFormText(const QString &path);

// Reads the header of the first instruction sheet of Plan().InstructionFileName into Grid
// and brings the plan's columns in line with it.
void ReadyFGridT(InstGrid &Grid);
// Closes the workbook BookName when the program opened it (OpenState 0), quits an
// application the program started, and releases it. Reports nothing.
void CloseInstFile(const QString &BookName, short OpenState);

} // namespace quenlo::measure
