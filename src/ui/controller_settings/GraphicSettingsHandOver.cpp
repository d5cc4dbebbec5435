// Graphic-settings hand-over.
#include "ui/controller_settings/GraphicSettingsHandOver.h"

#include "model/GraphicAxisCtlClass.h"
#include "model/TextTable.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/GraphicAxisCtlSettingsForm.h"
#include "ui/controller_settings/GridRows.h"

#include <QTableWidget>

namespace quenlo::ui::ctl {

namespace {

// The grid each page shows and its rows.
struct PageGrid {
    // Matched against DeviceControllerDialog::CurrentPage(). No entry uses 0, which
    // OpenGraphicSettings takes to mean that there is no page.
    int page;
    const char *gridName;
    RowTable rows;
};

// Pages 2 and 6 share one grid, as do 4 and 7. Each grid must be paired with the table it was laid
// out from, because row numbers differ: Unit is row 5 in kMsRows but row 4 in the others.
constexpr PageGrid kPageGrids[] = {
    {1, "FGridDwel", kDwelRows}, {2, "FGridRilo", kRiloRows}, {3, "FGridC1", kC1Rows},
    {4, "FGridDX", kDxRows},     {5, "FGridMS", kMsRows},     {6, "FGridRilo", kRiloRows},
    {7, "FGridDX", kDxRows},     {8, "FGridUbex", kUbexRows},
};

const PageGrid *pageGridOf(int page) {
    for (const PageGrid &p : kPageGrids)
        if (p.page == page)
            return &p;
    return nullptr;
}

// QTableWidget returns a null item for a cell that was never filled; such a cell reads as empty
// text.
QString cell(const QTableWidget *grid, int row, int column) {
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}
} // namespace

// Copies the entry's settings into the form, adds the axis details read from the visible grid,
// runs the dialog and copies the settings back. The axis details go in only; they are not written
// back.
void OpenGraphicSettings(int envNum, QWidget *parent) {
    model::GraphicAxisCtlClass &g = model::GraphicAxisCtl();
    GraphicAxisCtlSettingsForm form(parent);
    for (int i = 0; i < 3; ++i) {
        form.setAxis(i, g.Axis(envNum, i));
        form.setArea(i, g.Area(envNum, i));
        form.setDir(i, g.Dir(envNum, i));
    }
    form.Grid = g.Grid(envNum);
    form.GridInterval = g.GridInterval(envNum);
    form.Snap = g.Snap(envNum);
    form.MemoryNum = g.MemoryNum(envNum);
    form.GridColor = static_cast<uint32_t>(g.GridColor(envNum));
    form.GridJikuColor = static_cast<uint32_t>(g.GridJikuColor(envNum));
    form.AreaBackColor = static_cast<uint32_t>(g.AreaBackColor(envNum));

    // The cast gives null for a null parent or another kind of widget. Page 0 then finds no table,
    // so parent is not dereferenced below and the form keeps its default axis details.
    const auto *dialog = qobject_cast<const DeviceControllerDialog *>(parent);
    const int page = dialog ? dialog->CurrentPage() : 0;
    const PageGrid *pageGrid = pageGridOf(page);
    if (const auto *grid =
            pageGrid ? parent->findChild<QTableWidget *>(QString::fromLatin1(pageGrid->gridName))
                     : nullptr) {
        const int connectRow = RowOf(pageGrid->rows, Key::Connect);
        const int nameRow = RowOf(pageGrid->rows, Key::AxisName);
        const int unitRow = RowOf(pageGrid->rows, Key::Unit);
        // Column c holds axis c - 1, and the second bound keeps that index within the 1-4 the form
        // accepts. A six-column grid runs c from 2 to 5, giving axes 1 to 4.
        for (int c = 2; c < grid->columnCount() && c - 1 <= 4; ++c) {
            const QString use = cell(grid, connectRow, c);
            // The cell may hold the Japanese wording or the text table's, so both count as in use.
            form.setConnect(c - 1,
                            use == QStringLiteral("使用する") || use == model::TextTableAt(564));
            form.setAxisName(c - 1, cell(grid, nameRow, c));
            form.setUnit(c - 1, cell(grid, unitRow, c));
        }
    }
    form.exec();
    // Leaving here keeps the stored settings untouched, since nothing has been written to g yet.
    if (!form.Answer())
        return;
    for (int i = 0; i < 3; ++i) {
        g.setAxis(envNum, i, form.Axis(i));
        g.setArea(envNum, i, form.Area(i));
        g.setDir(envNum, i, form.Dir(i));
    }
    g.setGrid(envNum, form.Grid);
    g.setGridInterval(envNum, form.GridInterval);
    g.setSnap(envNum, form.Snap);
    g.setMemoryNum(envNum, form.MemoryNum);
    g.setGridColor(envNum, static_cast<int>(form.GridColor));
    g.setGridJikuColor(envNum, static_cast<int>(form.GridJikuColor));
    g.setAreaBackColor(envNum, static_cast<int>(form.AreaBackColor));
}

} // namespace quenlo::ui::ctl
