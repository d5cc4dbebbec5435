// The MS grid page: layout, loader and in-place editors.
#include "ui/controller_settings/MsPage.h"

#include "model/ControllerTypes.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/DxChecks.h"
#include "ui/controller_settings/GridRows.h"
#include "ui/controller_settings/MsChecks.h"
#include "ui/controller_settings/PageLayout.h"
#include "ui/controller_settings/ParamGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

namespace quenlo::ui::ctl {

namespace {

constexpr RowTable kRows = kMsRows;
constexpr int kConnectRow = RowOf(kRows, Key::Connect);
constexpr int kLoopRow = RowOf(kRows, Key::Loop);
constexpr int kTravelRow = RowOf(kRows, Key::PulseRate);
constexpr int kUnitRow = RowOf(kRows, Key::Unit);

// Columns, extra width (twips) and whether the frames beside the grid move.
struct Layout {
    int cols;
    int extraTw;
    bool rearrange;
};

// One axis column per axis of the model. The magnescale types show their correction frame,
// which moves with the interval frame into the room a wider grid makes.
Layout layoutOf(int vellType) {
    const int axes = model::axisCountOf(vellType);
    if (model::isCorrectionType(vellType))
        return {axes + 2, axes == 4 ? 3000 : 2600, true};
    return {axes + 2, axes == 3 ? 1500 : 0, false};
}

} // namespace

MsPage::MsPage(DeviceControllerDialog &dialog)
    : dialog_(dialog),
      grid_(dialog.PageGrid(QStringLiteral("FGridMS"), QStringLiteral("CmbInputMS"),
                            QStringLiteral("TxtInputMS"))) {}

bool MsPage::quor() const {
    return model::isQuorType(dialog_.VellType);
}

bool MsPage::piezo() const {
    return model::isPiezoType(dialog_.VellType);
}

void MsPage::shadeTravel(int col, bool greyed) {
    grid_.setBackColor(kTravelRow, col, greyed ? InactiveBack() : ActiveBack());
}

void MsPage::widenDialog() {
    const Layout l = layoutOf(dialog_.VellType);
    if (l.extraTw == 0)
        return;
    DeviceControllerDialog &d = dialog_;
    if (!l.rearrange) {
        d.setFixedSize(d.width() + twips(l.extraTw), d.height());
        d.OKButton->move(d.OKButton->x() + twips(l.extraTw), d.OKButton->y());
        d.CancelButton->move(d.CancelButton->x() + twips(l.extraTw), d.CancelButton->y());
        return;
    }
    // The correction and interval frames go into the room beside the frames, one above the
    // other so that neither hides the other, and the buttons under them; the dialog loses
    // the height the interval frame had below.
    const int left = twips(5800);
    d.setFixedSize(d.width() + twips(l.extraTw), twips(7860));
    d.FrameMSHosei->move(left, d.FrameIOMode->y());
    d.FrameInterval->move(left, d.Frame1->y());
    d.OKButton->move(d.FrameInterval->x(), d.FrameGraphic->y() + twips(120));
    d.CancelButton->move(d.OKButton->x() + twips(1335), d.FrameGraphic->y() + twips(120));
}

void MsPage::InitGrid() {
    const Layout l = layoutOf(dialog_.VellType);
    grid_.Reset(45, 45, 5685 + l.extraTw, 5055, GridRowCount(kRows), l.cols);
    widenDialog();

    grid_.setColumnWidthTw(0, 700);
    grid_.setColumnWidthTw(1, 1600);
    for (int c = 2; c < l.cols; ++c)
        grid_.setColumnWidthTw(c, 1500);
    for (int r = 0; r < GridRowCount(kRows); ++r)
        grid_.setRowHeightTw(r, 320);
    WriteHeadings(grid_, kRows);
}

void MsPage::LoadGrid() {
    const ControllerProps &p = dialog_;
    LoadColumns(grid_, kRows, p);
    for (int c = 2; c < grid_.cols(); ++c) {
        const bool open = p.LsLev(c - 1) == kTrue;
        shadeTravel(c, !open || IsPulseUnitText(grid_.text(kUnitRow, c)));
        // The piezo's speeds are the controller's own: shown, never edited.
        if (piezo())
            for (const GridRow &r : kRows)
                if (IsSpeedKey(r.key))
                    grid_.setBackColor(r.row, c, InactiveBack());
    }
    grid_.ColourUnusedAxes();
    grid_.setCurrent(1, 2);
}

void MsPage::EditCell(int keyAscii) {
    grid_.PlaceEditors();
    const GridRow *row = RowAt(kRows, grid_.row());
    if (!row || OpenCommonChoices(grid_, row->key))
        return;
    const int col = grid_.col();
    const bool open = grid_.text(kLoopRow, col) == kOpenLoop;
    const QString unit = grid_.text(kUnitRow, col);
    // The QUOR's lengths are nanometres, which take decimals like any unit but pulses.
    const bool decimals = quor() ? !IsPulseUnitText(unit) : IsRealUnit(unit);
    switch (row->key) {
    case Key::Loop:
        return OpenChoices(grid_, {{kOpenLoop, kClosedLoop}, 1});
    case Key::Unit: {
        // A closed loop counts lengths only.
        const QString length = quor() ? QStringLiteral("nm") : MicronText();
        return OpenChoices(grid_, open ? Choices{{PulseText(), length, DegreeText()}, -1}
                                       : Choices{{length}, 0});
    }
    default:
        // The piezo's speed rows are the controller's own.
        if (piezo() && IsSpeedKey(row->key))
            return;
        return EditTextCell(grid_, *row, keyAscii, {decimals, open && decimals});
    }
}

void MsPage::ComboClick() {
    const int row = grid_.row();
    const int col = grid_.col();
    const int chosen = grid_.combo()->currentIndex();
    const QString choice = grid_.combo()->currentText();
    grid_.setText(row, col, choice);
    if (row == kConnectRow) {
        grid_.ColourAxis(col, chosen == 1);
    } else if (row == kLoopRow) {
        // A VELL-E controller runs all its axes in one control method.
        const bool allAxes = model::isVellEType(dialog_.VellType);
        const int first = allAxes ? 2 : col;
        const int last = allAxes ? grid_.cols() - 1 : col;
        for (int c = first; c <= last; ++c) {
            if (allAxes)
                grid_.setText(kLoopRow, c, choice);
            if (grid_.text(kLoopRow, c) == kOpenLoop) {
                shadeTravel(c, grid_.text(kUnitRow, c) == PulseText());
            } else {
                shadeTravel(c, true);
                grid_.setText(kUnitRow, c, quor() ? QStringLiteral("nm") : MicronText());
            }
        }
    } else if (row == kUnitRow) {
        shadeTravel(col, chosen == 0);
    }
    grid_.setCurrent(row, col);
    grid_.EndComboChoice();
}

bool MsPage::TextKeyAccepted(int keyAscii) {
    return KeyAccepted(kRows, grid_.row(), keyAscii,
                       !IsPulseUnitText(grid_.text(kUnitRow, grid_.col())));
}

QString MsPage::CommitText(int row, const QString &text) {
    return CommittedText(kRows, row, text);
}

CheckOutcome MsPage::Check(const GridCells &cells, const ShellValues &shell) const {
    return CheckInputMS(cells, shell, dialog_.VellType);
}

QString MsPage::CheckName() const {
    return quor() ? QStringLiteral("CheckInputQuor") : QStringLiteral("CheckInputMS");
}

void MsPage::Store(const GridCells &cells, const ShellValues &shell, ControllerProps &props) const {
    SetInputMS(cells, shell, dialog_.VellType, props);
}

QString MsPage::StoreName() const {
    return QStringLiteral("SetInputMS");
}

} // namespace quenlo::ui::ctl
