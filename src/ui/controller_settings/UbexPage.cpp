// The Ubex grid page: layout, loader and in-place editors.
#include "ui/controller_settings/UbexPage.h"

#include "model/ControllerTypes.h"
#include "model/TextTable.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/GridRows.h"
#include "ui/controller_settings/PageLayout.h"
#include "ui/controller_settings/ParamGrid.h"
#include "ui/controller_settings/UbexChecks.h"

#include <QComboBox>
#include <QTableWidget>

namespace quenlo::ui::ctl {

using model::JapaneseMode;
using model::TextTable;

namespace {

QString ja(const char *utf8) {
    return QString::fromUtf8(utf8);
}

constexpr RowTable kRows = kUbexRows;
constexpr int kConnectRow = RowOf(kRows, Key::Connect);
constexpr int kTravelRow = RowOf(kRows, Key::PulseRate);
constexpr int kWideTw = 2750;

// The rows whose equal neighbours show as one cell: the stage's own and the controller's.
bool mergedRow(const GridRow &r) {
    return r.scope != Scope::Axis;
}

} // namespace

UbexPage::UbexPage(DeviceControllerDialog &dialog)
    : dialog_(dialog),
      grid_(dialog.PageGrid(QStringLiteral("FGridUbex"), QStringLiteral("CmbInputUbex"),
                            QStringLiteral("TxtInputUbex"))) {}

void UbexPage::InitGrid() {
    const bool wide = model::isGroupedType(dialog_.VellType);
    const int cols = wide ? 6 : 4;
    grid_.Reset(45, 45, 5685 + (wide ? kWideTw : 0), 5055, GridRowCount(kRows), cols);
    if (wide)
        dialog_.WidenForFourAxes(kWideTw);

    grid_.setColumnWidthTw(0, 700);
    grid_.setColumnWidthTw(1, 1700);
    for (int c = 2; c < cols; ++c)
        grid_.setColumnWidthTw(c, 1450);
    for (int r = 0; r < GridRowCount(kRows); ++r)
        grid_.setRowHeightTw(r, 320);
    WriteHeadings(grid_, kRows);
}

void UbexPage::LoadGrid() {
    // One speed set for the controller: axes 2-4 take axis 1's, in the dialog's values
    // themselves (they reach the caller with everything else on OK).
    ControllerProps &p = dialog_;
    for (int a = 2; a <= ControllerProps::kAxes; ++a) {
        if (p.Range(a) != p.Range(1))
            p.setRange(a, p.Range(1));
        for (int n = 1; n <= 4; ++n)
            if (p.Speed(a, n) != p.Speed(1, n))
                p.setSpeed(a, n, p.Speed(1, n));
    }
    LoadColumns(grid_, kRows, p);
    for (int c = 2; c < grid_.cols(); ++c)
        grid_.setBackColor(kTravelRow, c, InactiveBack());
    grid_.ColourUnusedAxes();
    for (int c = 2; c < grid_.cols(); ++c)
        if (IsUseText(grid_.text(kConnectRow, c))) {
            for (const GridRow &r : kRows)
                if (mergedRow(r))
                    for (int k = 2; k < grid_.cols(); ++k)
                        grid_.setTextColor(r.row, k, QColor());
            break;
        }
    mergeSharedRows();
    grid_.setCurrent(1, 2);
}

void UbexPage::mergeSharedRows() {
    // Equal neighbouring cells show as one cell. The spans are laid anew after every change,
    // so cells that differ, a unit chosen for one axis among them, stay apart.
    QTableWidget *t = grid_.grid();
    for (const GridRow &row : kRows) {
        if (!mergedRow(row))
            continue;
        const int r = row.row;
        for (int c = 2; c < grid_.cols(); ++c)
            if (t->rowSpan(r, c) != 1 || t->columnSpan(r, c) != 1)
                t->setSpan(r, c, 1, 1);
        int start = 2;
        for (int c = 3; c <= grid_.cols(); ++c) {
            if (c == grid_.cols() || grid_.text(r, c) != grid_.text(r, start)) {
                if (c - start > 1)
                    t->setSpan(r, start, 1, c - start);
                start = c;
            }
        }
    }
}

void UbexPage::colourSharedRows() {
    bool anyUsed = false;
    for (int c = 2; c < grid_.cols(); ++c)
        anyUsed = anyUsed || IsUseText(grid_.text(kConnectRow, c));
    const QColor colour = anyUsed ? QColor() : QColor(255, 0, 0);
    for (int c = 2; c < grid_.cols(); ++c)
        for (const GridRow &r : kRows)
            if (mergedRow(r))
                grid_.setTextColor(r.row, c, colour);
}

void UbexPage::EditCell(int keyAscii) {
    // A cell covered by a merged one edits through the merged cell, which shows it.
    const int row = grid_.row();
    QTableWidget *t = grid_.grid();
    // Every cell of a merged one reports the whole span, so the search steps from span to span.
    for (int c = 2; c < grid_.col(); c += t->columnSpan(row, c))
        if (c + t->columnSpan(row, c) > grid_.col()) {
            grid_.setCurrent(row, c);
            break;
        }
    grid_.PlaceEditors();
    const GridRow *r = RowAt(kRows, row);
    if (!r || OpenCommonChoices(grid_, r->key))
        return;
    switch (r->key) {
    case Key::Unit: {
        const QStringList items = JapaneseMode() ? QStringList{ja("パルス"), ja("μｍ")}
                                                 : QStringList{TextTable(194), TextTable(195)};
        return OpenChoices(grid_, {items, -1});
    }
    default:
        // The travel per pulse is the stage's, not the operator's; the speeds are indices.
        return EditTextCell(grid_, *r, keyAscii, {false, false});
    }
}

void UbexPage::ComboClick() {
    const int row = grid_.row();
    const int col = grid_.col();
    const int chosen = grid_.combo()->currentIndex();
    grid_.setText(row, col, grid_.combo()->currentText());
    if (row == kConnectRow) {
        grid_.ColourAxis(col, chosen == 1);
    }
    mergeSharedRows();
    colourSharedRows();
    grid_.setCurrent(row, col);
    grid_.EndComboChoice();
}

bool UbexPage::TextKeyAccepted(int keyAscii) {
    return KeyAccepted(kRows, grid_.row(), keyAscii, false);
}

QString UbexPage::CommitText(int row, const QString &text) {
    if (!IsSharedRow(kRows, row))
        return text;
    // A shared row holds one value for every axis; an emptied one keeps a blank, which OK
    // then refuses.
    const QString shared = text.isEmpty() ? QStringLiteral(" ") : text;
    for (int c = 2; c < grid_.cols(); ++c)
        grid_.setText(row, c, shared);
    mergeSharedRows();
    return shared;
}

CheckOutcome UbexPage::Check(const GridCells &cells, const ShellValues &shell) const {
    return CheckInputUbex(cells, shell);
}

QString UbexPage::CheckName() const {
    return QStringLiteral("CheckInputUbex");
}

void UbexPage::Store(const GridCells &cells, const ShellValues &shell,
                     ControllerProps &props) const {
    SetInputUbex(cells, shell, props);
}

QString UbexPage::StoreName() const {
    return QStringLiteral("SetInputUbex");
}

} // namespace quenlo::ui::ctl
