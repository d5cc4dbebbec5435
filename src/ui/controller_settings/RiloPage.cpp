// The Rilo grid page: layout, loader and in-place editors.
#include "ui/controller_settings/RiloPage.h"

#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/DxChecks.h"
#include "ui/controller_settings/GridRows.h"
#include "ui/controller_settings/PageLayout.h"
#include "ui/controller_settings/ParamGrid.h"
#include "ui/controller_settings/RangeChecks.h"

#include <QComboBox>
#include <QTableWidget>

namespace quenlo::ui::ctl {

namespace {

constexpr RowTable kRows = kRiloRows;
// The row numbers come from the table at compile time, so a row moved within kRiloRows takes the
// Connect and Unit handling below along with it.
constexpr int kConnectRow = RowOf(kRows, Key::Connect);
constexpr int kUnitRow = RowOf(kRows, Key::Unit);

} // namespace

RiloPage::RiloPage(DeviceControllerDialog &dialog, int page)
    : dialog_(dialog),
      grid_(dialog.PageGrid(QStringLiteral("FGridRilo"), QStringLiteral("CmbInputRilo"),
                            QStringLiteral("TxtInputRilo"))),
      page_(page) {}

// Reads the unit as the grid shows it now, so a unit just chosen in the combo counts before
// anything is stored.
bool RiloPage::realUnit(int col) const {
    return IsRealUnit(grid_.text(kUnitRow, col));
}

void RiloPage::InitGrid() {
    grid_.Reset(45, 45, 5685, 5055, GridRowCount(kRows), 4);
    grid_.setColumnWidthTw(0, 700);
    grid_.setColumnWidthTw(1, 1700);
    for (int c = 2; c < 4; ++c)
        grid_.setColumnWidthTw(c, 1450);
    for (int r = 0; r < GridRowCount(kRows); ++r)
        grid_.setRowHeightTw(r, 320);
    WriteHeadings(grid_, kRows);
}

void RiloPage::LoadGrid() {
    // p refers to the dialog's own values: the levelling below changes them as soon as the page
    // loads, even if the operator edits nothing. It has to precede LoadColumns, so that the shared
    // rows fill with equal texts and can merge.
    ControllerProps &p = dialog_;
    // The controller-wide settings: every axis takes axis 1's, the ones without a column too.
    for (int a = 2; a <= ControllerProps::kAxes; ++a) {
        if (p.Range(a) != p.Range(1))
            p.setRange(a, p.Range(1));
        for (int n = 1; n <= 4; ++n)
            if (p.Speed(a, n) != p.Speed(1, n))
                p.setSpeed(a, n, p.Speed(1, n));
    }
    LoadColumns(grid_, kRows, p);
    for (int c = 2; c < grid_.cols(); ++c)
        ShadeTravel(grid_, kRows, c);
    grid_.ColourUnusedAxes();
    // Runs after ColourUnusedAxes so that its colour is the one that stays in the shared rows:
    // they belong to both axes and must not follow a single unused one.
    colourSharedRows();
    mergeSharedRows();
    grid_.setCurrent(1, 2);
}

void RiloPage::ShowConverted(const GridCells &cells) {
    // Row 0 and columns 0 and 1 keep the headings from InitGrid. Cells are copied position by
    // position, so the converted cells must already be in the row order of kRows.
    for (int r = 1; r < grid_.rows(); ++r)
        for (int c = 2; c < grid_.cols(); ++c)
            grid_.setText(r, c, cells.text(r, c));
    grid_.ColourUnusedAxes();
    colourSharedRows();
    for (int c = 2; c < grid_.cols(); ++c)
        ShadeTravel(grid_, kRows, c);
    mergeSharedRows();
    grid_.setCurrent(1, 2);
}

void RiloPage::colourSharedRows() {
    // One used axis is enough: with column 2 unused and column 3 used, the shared rows keep the
    // default colour. They turn red only when no axis is used.
    bool anyUsed = false;
    for (int c = 2; c < grid_.cols(); ++c)
        anyUsed = anyUsed || IsUseText(grid_.text(kConnectRow, c));
    const QColor colour = anyUsed ? QColor() : QColor(255, 0, 0);
    for (int r = 1; r < grid_.rows(); ++r)
        if (IsSharedRow(kRows, r))
            for (int c = 2; c < grid_.cols(); ++c)
                grid_.setTextColor(r, c, colour);
}

void RiloPage::mergeSharedRows() {
    QTableWidget *table = grid_.grid();
    const int last = grid_.cols() - 1;
    for (int r = 1; r < grid_.rows(); ++r) {
        if (!IsSharedRow(kRows, r))
            continue;
        // The texts are compared exactly, so an empty cell and a blank one count as different and
        // stay apart.
        bool equal = true;
        for (int c = 3; c <= last; ++c)
            equal = equal && grid_.text(r, c) == grid_.text(r, 2);
        // With four columns last is 3, so equal texts give a span of 2, which covers columns 2 and
        // 3.
        const int span = equal ? last - 1 : 1;
        // Setting a span only where it changes also avoids asking Qt for a 1x1 span on a cell that
        // has none, which it answers with a warning.
        if (table->columnSpan(r, 2) != span)
            table->setSpan(r, 2, 1, span);
    }
}

void RiloPage::EditCell(int keyAscii) {
    grid_.PlaceEditors();
    const GridRow *row = RowAt(kRows, grid_.row());
    if (!row || OpenCommonChoices(grid_, row->key))
        return;
    if (row->key == Key::Unit)
        return OpenChoices(grid_, {{PulseText(), MicronText(), DegreeText()}, 2});
    // A pulse axis has no travel per pulse to set.
    const bool real = realUnit(grid_.col());
    EditTextCell(grid_, *row, keyAscii, {real, real});
}

void RiloPage::ComboClick() {
    const int row = grid_.row();
    const int col = grid_.col();
    const int chosen = grid_.combo()->currentIndex();
    // The chosen text must be in the grid before the colouring: ShadeTravel and colourSharedRows
    // work from the grid's texts and would otherwise follow the previous choice.
    grid_.setText(row, col, grid_.combo()->currentText());
    if (row == kConnectRow) {
        grid_.ColourAxis(col, chosen == 1);
    } else if (row == kUnitRow) {
        ShadeTravel(grid_, kRows, col);
    }
    colourSharedRows();
    grid_.setCurrent(row, col);
    grid_.EndComboChoice();
}

bool RiloPage::TextKeyAccepted(int keyAscii) {
    return KeyAccepted(kRows, grid_.row(), keyAscii, realUnit(grid_.col()));
}

QString RiloPage::CommitText(int row, const QString &text) {
    QString committed = CommittedText(kRows, row, text);
    // For an axis's own row nothing is written here; the caller gets the text back. Only shared
    // rows are written to the grid by this method.
    if (!IsSharedRow(kRows, row))
        return committed;
    // A controller-wide value goes into every axis column; an emptied one becomes a blank,
    // which keeps the row's cells merged.
    if (committed.isEmpty())
        committed = QStringLiteral(" ");
    for (int c = 2; c < grid_.cols(); ++c)
        grid_.setText(row, c, committed);
    mergeSharedRows();
    return committed;
}

CheckOutcome RiloPage::Check(const GridCells &cells, const ShellValues &shell) const {
    return page_ == 6 ? CheckInputJ5(cells, shell) : CheckInputRilo(cells, shell);
}

// Must branch on the page exactly as Check does, or the name would belong to the other check.
QString RiloPage::CheckName() const {
    return page_ == 6 ? QStringLiteral("CheckInputJ5") : QStringLiteral("CheckInputRilo");
}

void RiloPage::Store(const GridCells &cells, const ShellValues &shell,
                     ControllerProps &props) const {
    SetInputRilo(cells, shell, page_, props);
}

} // namespace quenlo::ui::ctl
