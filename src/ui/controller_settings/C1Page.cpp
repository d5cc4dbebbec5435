// The C1 grid page: layout, loader and in-place editors.
#include "ui/controller_settings/C1Page.h"

#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/GridRows.h"
#include "ui/controller_settings/PageLayout.h"
#include "ui/controller_settings/ParamGrid.h"
#include "ui/controller_settings/RangeChecks.h"

#include <QComboBox>

namespace quenlo::ui::ctl {

namespace {

// Runs one grid page of the controller settings dialog, with the row table deciding what each row
// holds and how it is edited. InitGrid builds the grid and its headings, and LoadGrid or
// ShowConverted then fills it, so it has to run first. EditCell opens a choice list or a text
// editor on the current cell, and ComboClick writes a choice back and updates the colours that
// depend on it. Check and Store work on the cells handed to them, not on the live grid.
constexpr RowTable kRows = kC1Rows;
// The row numbers are looked up by key, so they follow the table if its rows are reordered.
constexpr int kConnectRow = RowOf(kRows, Key::Connect);
constexpr int kUnitRow = RowOf(kRows, Key::Unit);

} // namespace

C1Page::C1Page(DeviceControllerDialog &dialog)
    : dialog_(dialog),
      grid_(dialog.PageGrid(QStringLiteral("FGridC1"), QStringLiteral("CmbInputC1"),
                            QStringLiteral("TxtInputC1"))) {}

bool C1Page::micron(int col) const {
    // The unit is read from the grid's text each time, so a newly chosen unit counts at once and
    // no copy can fall behind.
    return IsMicronText(grid_.text(kUnitRow, col));
}

void C1Page::InitGrid() {
    grid_.Reset(45, 45, 5685, 5055, GridRowCount(kRows), 4);
    grid_.setColumnWidthTw(0, 700);
    grid_.setColumnWidthTw(1, 1600);
    for (int c = 2; c < 4; ++c)
        grid_.setColumnWidthTw(c, 1500);
    for (int r = 0; r < GridRowCount(kRows); ++r)
        grid_.setRowHeightTw(r, 320);
    WriteHeadings(grid_, kRows);
}

void C1Page::LoadGrid() {
    LoadColumns(grid_, kRows, dialog_);
    for (int c = 2; c < grid_.cols(); ++c)
        ShadeTravel(grid_, kRows, c);
    grid_.ColourUnusedAxes();
    grid_.setCurrent(1, 2);
}

void C1Page::ShowConverted(const GridCells &cells) {
    // Row 0 and columns 0 and 1 are skipped, which keeps the headings written by InitGrid.
    for (int r = 1; r < grid_.rows(); ++r)
        for (int c = 2; c < grid_.cols(); ++c)
            grid_.setText(r, c, cells.text(r, c));
    grid_.ColourUnusedAxes();
    for (int c = 2; c < grid_.cols(); ++c)
        ShadeTravel(grid_, kRows, c);
    grid_.setCurrent(1, 2);
}

void C1Page::EditCell(int keyAscii) {
    grid_.PlaceEditors();
    const GridRow *row = RowAt(kRows, grid_.row());
    // A row outside the table has nothing to edit, and a true result from OpenCommonChoices ends
    // the work here; only the remaining rows reach the switch.
    if (!row || OpenCommonChoices(grid_, row->key))
        return;
    const bool micronAxis = micron(grid_.col());
    switch (row->key) {
    case Key::Unit:
        return OpenChoices(grid_, {{PulseText(), MicronText()}, 1});
    case Key::PulseRate:
        // The controller offers three travels per pulse; a pulse axis has none to set.
        if (micronAxis)
            OpenChoices(grid_,
                        {{QStringLiteral("0.5"), QStringLiteral("1"), QStringLiteral("2")}, 0});
        return;
    default:
        return EditTextCell(grid_, *row, keyAscii, {micronAxis, false});
    }
}

void C1Page::ComboClick() {
    // Position and choice are read before anything is changed, so that the setCurrent below can
    // return to the edited cell.
    const int row = grid_.row();
    const int col = grid_.col();
    const int chosen = grid_.combo()->currentIndex();
    // The text must be in the cell before the branches below run, because micron() and the shading
    // go by what the grid shows.
    grid_.setText(row, col, grid_.combo()->currentText());
    if (row == kConnectRow) {
        // Only the second entry, index 1, marks the axis as connected; index 0 or no selection
        // (-1) does not.
        grid_.ColourAxis(col, chosen == 1);
    } else if (row == kUnitRow) {
        ShadeTravel(grid_, kRows, col);
    }
    grid_.setCurrent(row, col);
    grid_.EndComboChoice();
}

bool C1Page::TextKeyAccepted(int keyAscii) {
    return KeyAccepted(kRows, grid_.row(), keyAscii, micron(grid_.col()));
}

QString C1Page::CommitText(int row, const QString &text) {
    return CommittedText(kRows, row, text);
}

CheckOutcome C1Page::Check(const GridCells &cells, const ShellValues &shell) const {
    return CheckInputC1(cells, shell);
}

void C1Page::Store(const GridCells &cells, const ShellValues &shell, ControllerProps &props) const {
    SetInputC1(cells, shell, props);
}

} // namespace quenlo::ui::ctl
