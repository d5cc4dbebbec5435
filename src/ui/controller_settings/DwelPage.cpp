// The Dwel grid page: layout, loader and in-place editors.
#include "ui/controller_settings/DwelPage.h"

#include "model/NumberText.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/PageLayout.h"
#include "ui/controller_settings/ParamGrid.h"
#include "ui/controller_settings/RangeChecks.h"

#include <QComboBox>

namespace quenlo::ui::ctl {

using model::JapaneseMode;
using model::TextTable;

namespace {

constexpr int kRows = 14;

const RowGroup kGroups[] = {
    {1, 4, {"固有", 540}, QColor(255, 255, 192)},
    {5, 8, {"操作用", 541}, QColor(192, 255, 192)},
    {9, 13, {"計測用", 542}, QColor(192, 192, 255)},
};

std::vector<QString> rowLabels() {
    std::vector<QString> labels{Shown({"ｽﾃｰｼﾞ接続", 544}), Shown({"軸名称", 545}),
                                Shown({"1ﾊﾟﾙｽ移動量(μｍ)", 546}), Shown({"単位", 547})};
    for (int n = 1; n <= 4; ++n)
        labels.push_back((JapaneseMode() ? QStringLiteral("駆動速度") : TextTable(562)) +
                         QString::number(n));
    for (const Label &l : {Label{"移動速度", 562}, Label{"移動ﾋﾟｯﾁ", 556}, Label{"移動距離", 557},
                           Label{"順番", 558}, Label{"移動後の復帰", 559}})
        labels.push_back(Shown(l));
    return labels;
}

} // namespace

DwelPage::DwelPage(DeviceControllerDialog &dialog)
    : dialog_(dialog),
      grid_(dialog.PageGrid(QStringLiteral("FGridDwel"), QStringLiteral("CmbInputDwel"),
                            QStringLiteral("TxtInputDwel"))) {}

void DwelPage::InitGrid() {
    grid_.Reset(45, 45, 5685, 5055, kRows, 4);
    grid_.setColumnWidthTw(0, 700);
    for (int c = 1; c < 4; ++c)
        grid_.setColumnWidthTw(c, 1600);
    for (int r = 0; r < kRows; ++r)
        grid_.setRowHeightTw(r, 320);
    WriteHeadings(grid_, kGroups, rowLabels());
}

void DwelPage::LoadGrid() {
    const ControllerProps &p = dialog_;
    for (int c = 2; c < grid_.cols(); ++c) {
        const int a = c - 1;
        grid_.setText(1, c, p.Connect(a) == kTrue ? UseText() : NotUseText());
        grid_.setText(2, c, p.AxisName(a));
        grid_.setText(3, c, model::NumberToText(p.PulseRate(a)));
        grid_.setText(4, c, p.unit(a));
        for (int n = 1; n <= 4; ++n)
            grid_.setText(4 + n, c, p.Speed(a, n));
        grid_.setText(9, c, QString::number(p.MinSpeed(a)));
        grid_.setText(10, c, model::NumberToText(p.Pitch(a)));
        grid_.setText(11, c, model::NumberToText(p.Dist(a)));
        grid_.setText(12, c, QString::number(p.Turn(a)));
        grid_.setText(13, c, p.SetPos(a) == kTrue ? ReturnText() : NotReturnText());
        // The controller's travel per pulse is fixed: it is shown, never edited.
        grid_.setBackColor(3, c, InactiveBack());
    }
    grid_.ColourUnusedAxes();
    grid_.setCurrent(1, 2);
}

void DwelPage::EditCell(int keyAscii) {
    grid_.PlaceEditors();
    const int row = grid_.row();
    const int col = grid_.col();
    const QString cell = grid_.text(row, col);
    QStringList items;
    if (row == 1)
        items = {UseText(), NotUseText()};
    else if (row == 4)
        items = {PulseText(), MicronText()};
    else if (row == 13)
        items = {ReturnText(), NotReturnText()};
    if (!items.isEmpty()) {
        grid_.OpenCombo(items, cell == items[0] ? 0 : 1);
        return;
    }
    if (row < 2 || row == 3 || row > 12)
        return;
    const bool micron = IsMicronText(grid_.text(4, col));
    if (keyAscii == 13)
        grid_.BeginEditWithText(cell);
    else if (row == 2)
        grid_.BeginEditWithKey(keyAscii);
    else if (row == 10)
        micron ? grid_.BeginEditSignedDecimal(keyAscii) : grid_.BeginEditSigned(keyAscii);
    else if (row == 11)
        micron ? grid_.BeginEditUnsignedDecimal(keyAscii) : grid_.BeginEditUnsigned(keyAscii);
    else
        grid_.BeginEditUnsigned(keyAscii); // rows 5-9, 12
    grid_.ShowTextBox();
}

void DwelPage::ComboClick() {
    const int row = grid_.row();
    const int col = grid_.col();
    grid_.setText(row, col, grid_.combo()->currentText());
    if (row == 1) {
        grid_.ColourAxis(col, grid_.combo()->currentIndex() == 1);
    }
    grid_.setCurrent(row, col);
    grid_.EndComboChoice();
}

bool DwelPage::TextKeyAccepted(int keyAscii) {
    const int row = grid_.row();
    if (row < 5 || row > 12 || keyAscii == 8)
        return true;
    const QChar key(keyAscii);
    const bool digit = key >= u'0' && key <= u'9';
    const bool micron = IsMicronText(grid_.text(4, grid_.col()));
    if (row == 10)
        return digit || key == u'-' || (micron && key == u'.');
    if (row == 11)
        return digit || (micron && key == u'.');
    return digit;
}

CheckOutcome DwelPage::Check(const GridCells &cells, const ShellValues &shell) const {
    return CheckInputDwel(cells, shell);
}

void DwelPage::Store(const GridCells &cells, const ShellValues &shell,
                     ControllerProps &props) const {
    SetInputDwel(cells, shell, props);
}

} // namespace quenlo::ui::ctl
