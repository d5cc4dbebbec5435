// Graphic-settings hand-over.
#include "ui/controller_settings/GraphicSettingsHandOver.h"

#include "model/GraphicAxisCtlClass.h"
#include "model/TextTable.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/GraphicAxisCtlSettingsForm.h"

#include <QTableWidget>

namespace quenlo::ui::ctl {

namespace {
QString gridNameOfPage(int page) {
    switch (page) {
    case 1:
        return QStringLiteral("FGridDwel");
    case 2:
    case 6:
        return QStringLiteral("FGridRilo");
    case 3:
        return QStringLiteral("FGridC1");
    case 4:
    case 7:
        return QStringLiteral("FGridDX");
    case 5:
        return QStringLiteral("FGridMS");
    case 8:
        return QStringLiteral("FGridUbex");
    default:
        return {};
    }
}

QString cell(const QTableWidget *grid, int row, int column) {
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}
} // namespace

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

    const auto *dialog = qobject_cast<const DeviceControllerDialog *>(parent);
    const int page = dialog ? dialog->CurrentPage() : 0;
    const QString name = gridNameOfPage(page);
    if (const auto *grid = name.isEmpty() ? nullptr : parent->findChild<QTableWidget *>(name)) {
        const int unitRow = page == 5 ? 5 : 4;
        for (int c = 2; c < grid->columnCount() && c - 1 <= 4; ++c) {
            const QString use = cell(grid, 1, c);
            form.setConnect(c - 1,
                            use == QStringLiteral("使用する") || use == model::TextTableAt(564));
            form.setAxisName(c - 1, cell(grid, 2, c));
            form.setUnit(c - 1, cell(grid, unitRow, c));
        }
    }
    form.exec();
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
