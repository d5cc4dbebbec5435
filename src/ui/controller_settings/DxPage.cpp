// The DX grid page: layout, loader and in-place editors.
#include "ui/controller_settings/DxPage.h"

#include "model/ControllerTypes.h"
#include "model/TextTable.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/DxChecks.h"
#include "ui/controller_settings/GridRows.h"
#include "ui/controller_settings/PageLayout.h"
#include "ui/controller_settings/ParamGrid.h"

#include <QComboBox>

namespace quenlo::ui::ctl {

using model::JapaneseMode;
using model::TextTable;

namespace {

// Runs one parameter grid for two pages and two families of controller. The page number separates
// page 7 from page 4, and the type code in the dialog separates the TARN-B types from the standard
// ones; both are tested at each call, so the type must be set before InitGrid. InitGrid sizes the
// grid by the model's axis count, LoadGrid fills and shades it, and the edit methods open editors
// that suit the cell's unit. Check and Store only pick the routine that does the work.
constexpr RowTable kRows = kDxRows;
constexpr int kConnectRow = RowOf(kRows, Key::Connect);
constexpr int kTravelRow = RowOf(kRows, Key::PulseRate);
constexpr int kUnitRow = RowOf(kRows, Key::Unit);
constexpr int kStartSpeedRow = RowOf(kRows, Key::MinSpeed);

QString ja(const char *utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

DxPage::DxPage(DeviceControllerDialog &dialog, int page)
    : dialog_(dialog),
      grid_(dialog.PageGrid(QStringLiteral("FGridDX"), QStringLiteral("CmbInputDX"),
                            QStringLiteral("TxtInputDX"))),
      page_(page) {}

bool DxPage::tarnB() const {
    return model::IsTarnBType(dialog_.VellType);
}

bool DxPage::pulseUnit(int col) const {
    return IsPulseText(grid_.text(kUnitRow, col));
}

void DxPage::InitGrid() {
    // One axis column per axis of the model; four axes widen the dialog.
    const int axes = model::axisCountOf(dialog_.VellType);
    const bool fourAxes = axes == 4;
    // Two leading columns, then one per axis: one axis gives 3 columns and four give 6. Any other
    // count gets 4, which is room for two axes.
    const int cols = axes == 1 ? 3 : fourAxes ? 6 : 4;
    const int widthTw = fourAxes ? 5685 + 2750 : 5685;
    grid_.Reset(45, 45, widthTw, 5100, GridRowCount(kRows), cols);
    if (fourAxes)
        dialog_.WidenForFourAxes(2750);

    grid_.setColumnWidthTw(0, 700);
    grid_.setColumnWidthTw(1, 1600);
    for (int c = 2; c < cols; ++c)
        grid_.setColumnWidthTw(c, 1500);
    for (int r = 0; r < GridRowCount(kRows); ++r)
        grid_.setRowHeightTw(r, 320);

    WriteHeadings(grid_, kRows);
    // Has to follow WriteHeadings, which fills in the table's own heading for this row.
    if (tarnB())
        grid_.setText(kTravelRow, 1,
                      JapaneseMode() ? ja("最小分解能(μｍ)") : TextTable(594) + "(um)");
}

void DxPage::LoadGrid() {
    LoadColumns(grid_, kRows, dialog_);
    for (int c = 2; c < grid_.cols(); ++c) {
        // For TARN-B both rows are shaded whatever the unit, matching EditCellZeph, which opens no
        // editor on them. For the other types the shading belongs to the column and is renewed by
        // ComboClick when its unit changes.
        if (tarnB()) {
            grid_.setBackColor(kTravelRow, c, InactiveBack());
            grid_.setBackColor(kStartSpeedRow, c, InactiveBack());
        } else {
            ShadeTravel(grid_, kRows, c);
        }
    }
    grid_.ColourUnusedAxes();
    grid_.setCurrent(1, 2);
}

void DxPage::EditCell(int keyAscii) {
    if (tarnB())
        EditCellZeph(keyAscii);
    else
        EditCellDX(keyAscii);
}

void DxPage::EditCellOnFailure() {
    // Page 7 puts the operator on the cell without an editor; page 4 opens the standard
    // variant's editor, the TARN-B types included.
    if (page_ == 4)
        EditCellDX(13);
}

void DxPage::EditCellDX(int keyAscii) {
    grid_.PlaceEditors();
    const GridRow *row = RowAt(kRows, grid_.row());
    if (!row || OpenCommonChoices(grid_, row->key))
        return;
    if (row->key == Key::Unit) {
        // The chosen text is stored in the cell as it stands and recognised later by comparison. A
        // length or angle unit added here must also be known to IsRealUnit, or its column is
        // checked as a pulse axis.
        const QStringList items = JapaneseMode()
                                      ? QStringList{ja("パルス"), ja("μｍ"), ja("度")}
                                      : QStringList{TextTable(194), TextTable(195), TextTable(590)};
        return OpenChoices(grid_, {items, 2});
    }
    // A travel per pulse means nothing to a pulse (or unknown) unit.
    const bool real = IsRealUnit(grid_.text(kUnitRow, grid_.col()));
    EditTextCell(grid_, *row, keyAscii, {real, real});
}

void DxPage::EditCellZeph(int keyAscii) {
    grid_.PlaceEditors();
    const GridRow *row = RowAt(kRows, grid_.row());
    if (!row || OpenCommonChoices(grid_, row->key))
        return;
    switch (row->key) {
    case Key::Unit:
        // CheckInputZeph compares the cell with exactly "mm" and then allows three more decimals:
        // a resolution with two decimals permits five in pitch and distance.
        return OpenChoices(grid_, {{QStringLiteral("mm"), MicronText()}, 1});
    case Key::PulseRate:
    case Key::MinSpeed:
        return; // the scale resolution and the start speed are the model's own
    default:
        // Every unit of the scale is a length.
        return EditTextCell(grid_, *row, keyAscii, {true, false});
    }
}

void DxPage::ComboClick() {
    const int row = grid_.row();
    const int col = grid_.col();
    const int chosen = grid_.combo()->currentIndex();
    // The text goes in before the shading below, so that ShadeTravel finds the new unit in the
    // cell.
    grid_.setText(row, col, grid_.combo()->currentText());
    if (row == kConnectRow) {
        grid_.ColourAxis(col, chosen == 1);
    } else if (row == kUnitRow && !tarnB()) {
        ShadeTravel(grid_, kRows, col);
    }
    grid_.setCurrent(row, col);
    grid_.EndComboChoice();
}

bool DxPage::TextKeyAccepted(int keyAscii) {
    return KeyAccepted(kRows, grid_.row(), keyAscii, !pulseUnit(grid_.col()));
}

QString DxPage::CommitText(int row, const QString &text) {
    return CommittedText(kRows, row, text);
}

CheckOutcome DxPage::Check(const GridCells &cells, const ShellValues &shell) const {
    // Page 7 is decided before the type is looked at. Its check takes no shell values, because
    // with one axis there is no return setting to compare.
    if (page_ == 7)
        return CheckInputKesh(cells);
    if (tarnB())
        return CheckInputZeph(cells, shell, dialog_.VellType);
    return CheckInputDX(cells, shell);
}

// Follows the same branches as Check, so that the name belongs to the routine that ran; change the
// two together.
QString DxPage::CheckName() const {
    if (page_ == 7)
        return QStringLiteral("CheckInputKesh");
    return tarnB() ? QStringLiteral("CheckInputZeph") : QStringLiteral("CheckInputDX");
}

// The TARN-B types have their own check but share the standard store, so StoreName has two cases
// where CheckName has three.
void DxPage::Store(const GridCells &cells, const ShellValues &shell, ControllerProps &props) const {
    if (page_ == 7)
        SetInputKesh(cells, shell, props);
    else
        SetInputDX(cells, shell, props);
}

QString DxPage::StoreName() const {
    return page_ == 7 ? QStringLiteral("SetInputKesh") : QStringLiteral("SetInputDX");
}

} // namespace quenlo::ui::ctl
