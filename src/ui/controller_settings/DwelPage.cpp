// The Dwel grid page: layout, loader and in-place editors.
#include "ui/controller_settings/DwelPage.h"

#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/GridRows.h"
#include "ui/controller_settings/PageLayout.h"
#include "ui/controller_settings/ParamGrid.h"
#include "ui/controller_settings/RangeChecks.h"

#include <QComboBox>

namespace quenlo::ui::ctl {

namespace {

// Shows one controller's axes as a four-column parameter grid: kDwelRows decides which setting
// sits in which row, and columns 2 and 3 hold the axes. InitGrid shapes the empty grid, and
// LoadGrid then fills it from the dialog's values. EditCell opens a list or a text editor on the
// current cell, and ComboClick writes a list choice back. Check and Store work on the cell texts
// handed to them, not on the live grid.
constexpr RowTable kRows = kDwelRows;
constexpr int kTravelRow = RowOf(kRows, Key::PulseRate);
constexpr int kUnitRow = RowOf(kRows, Key::Unit);

} // namespace

DwelPage::DwelPage(DeviceControllerDialog &dialog)
    : dialog_(dialog),
      grid_(dialog.PageGrid(QStringLiteral("FGridDwel"), QStringLiteral("CmbInputDwel"),
                            QStringLiteral("TxtInputDwel"))) {}

// Judged from the unit text now in the cell, so a newly picked unit counts from the next edit or
// key in that column.
bool DwelPage::micron(int col) const {
    return IsMicronText(grid_.text(kUnitRow, col));
}

void DwelPage::InitGrid() {
    grid_.Reset(45, 45, 5685, 5055, GridRowCount(kRows), 4);
    grid_.setColumnWidthTw(0, 700);
    for (int c = 1; c < 4; ++c)
        grid_.setColumnWidthTw(c, 1600);
    for (int r = 0; r < GridRowCount(kRows); ++r)
        grid_.setRowHeightTw(r, 320);
    WriteHeadings(grid_, kRows);
}

void DwelPage::LoadGrid() {
    LoadColumns(grid_, kRows, dialog_);
    // The controller's travel per pulse is fixed: it is shown, never edited.
    for (int c = 2; c < grid_.cols(); ++c)
        grid_.setBackColor(kTravelRow, c, InactiveBack());
    grid_.ColourUnusedAxes();
    grid_.setCurrent(1, 2);
}

void DwelPage::EditCell(int keyAscii) {
    grid_.PlaceEditors();
    const GridRow *row = RowAt(kRows, grid_.row());
    // Without a table row there is nothing to edit; a true result means the shared lists have
    // already dealt with the key.
    if (!row || OpenCommonChoices(grid_, row->key))
        return;
    if (row->key == Key::Unit)
        return OpenChoices(grid_, {{PulseText(), MicronText()}, 1});
    EditTextCell(grid_, *row, keyAscii, {micron(grid_.col()), false});
}

void DwelPage::ComboClick() {
    const int row = grid_.row();
    const int col = grid_.col();
    grid_.setText(row, col, grid_.combo()->currentText());
    // Entry 1 of the Connect list marks the axis as used, so its column is recoloured at once.
    if (row == RowOf(kRows, Key::Connect)) {
        grid_.ColourAxis(col, grid_.combo()->currentIndex() == 1);
    }
    grid_.setCurrent(row, col);
    grid_.EndComboChoice();
}

bool DwelPage::TextKeyAccepted(int keyAscii) {
    return KeyAccepted(kRows, grid_.row(), keyAscii, micron(grid_.col()));
}

CheckOutcome DwelPage::Check(const GridCells &cells, const ShellValues &shell) const {
    return CheckInputDwel(cells, shell);
}

void DwelPage::Store(const GridCells &cells, const ShellValues &shell,
                     ControllerProps &props) const {
    SetInputDwel(cells, shell, props);
}

} // namespace quenlo::ui::ctl
