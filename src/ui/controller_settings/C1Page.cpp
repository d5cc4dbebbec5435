// The C1 grid page: layout, loader and in-place editors.
#include "ui/controller_settings/C1Page.h"

#include "model/NumberText.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/PageLayout.h"
#include "ui/controller_settings/ParamGrid.h"
#include "ui/controller_settings/RangeChecks.h"

#include <QComboBox>

namespace quenlo::ui::ctl {

namespace {

constexpr int kRows = 17;

const RowGroup kGroups[] = {
    {1, 5, {"固有", 540}, QColor(255, 255, 192)},
    {6, 9, {"操作用", 541}, QColor(192, 255, 192)},
    {10, 16, {"計測用", 542}, QColor(192, 192, 255)},
};

constexpr Label kRowLabels[] = {
    {"ｽﾃｰｼﾞ接続", 544},      {"軸名称", 545},         {"1ﾊﾟﾙｽ移動量", 546},
    {"単位", 547},           {"機械原点", 548},       {"駆動速度1(SFR)", 549},
    {"駆動速度2(SFR)", 550}, {"駆動速度3(SFR)", 551}, {"駆動速度4(SFR)", 552},
    {"最小速度", 553},       {"最大速度", 554},       {"加速時間", 555},
    {"移動ﾋﾟｯﾁ", 556},       {"移動距離", 557},       {"順番", 558},
    {"移動後の復帰", 559},
};

} // namespace

C1Page::C1Page(DeviceControllerDialog &dialog)
    : dialog_(dialog),
      grid_(dialog.PageGrid(QStringLiteral("FGridC1"), QStringLiteral("CmbInputC1"),
                            QStringLiteral("TxtInputC1"))) {}

void C1Page::InitGrid() {
    grid_.Reset(45, 45, 5685, 5055, kRows, 4);
    grid_.setColumnWidthTw(0, 700);
    grid_.setColumnWidthTw(1, 1600);
    for (int c = 2; c < 4; ++c)
        grid_.setColumnWidthTw(c, 1500);
    for (int r = 0; r < kRows; ++r)
        grid_.setRowHeightTw(r, 320);
    std::vector<QString> labels;
    for (const Label &l : kRowLabels)
        labels.push_back(Shown(l));
    WriteHeadings(grid_, kGroups, labels);
}

void C1Page::LoadGrid() {
    const ControllerProps &p = dialog_;
    for (int c = 2; c < grid_.cols(); ++c) {
        const int a = c - 1;
        grid_.setText(1, c, p.Connect(a) == kTrue ? UseText() : NotUseText());
        grid_.setText(2, c, p.AxisName(a));
        grid_.setText(3, c, model::NumberToText(p.PulseRate(a)));
        grid_.setText(4, c, p.unit(a));
        grid_.setText(5, c, p.RevOrigin(a) == kTrue ? ForwardText() : ReverseText());
        for (int n = 1; n <= 4; ++n)
            grid_.setText(5 + n, c, p.Speed(a, n));
        grid_.setText(10, c, QString::number(p.MinSpeed(a)));
        grid_.setText(11, c, QString::number(p.MaxSpeed(a)));
        grid_.setText(12, c, QString::number(p.RateSpeed(a)));
        grid_.setText(13, c, model::NumberToText(p.Pitch(a)));
        grid_.setText(14, c, model::NumberToText(p.Dist(a)));
        grid_.setText(15, c, QString::number(p.Turn(a)));
        grid_.setText(16, c, p.SetPos(a) == kTrue ? ReturnText() : NotReturnText());
        grid_.setBackColor(3, c, IsPulseText(p.unit(a)) ? InactiveBack() : ActiveBack());
    }
    grid_.ColourUnusedAxes();
    grid_.setCurrent(1, 2);
}

void C1Page::ShowConverted(const GridCells &cells) {
    for (int r = 1; r < grid_.rows(); ++r)
        for (int c = 2; c < grid_.cols(); ++c)
            grid_.setText(r, c, cells.text(r, c));
    grid_.ColourUnusedAxes();
    for (int c = 2; c < grid_.cols(); ++c)
        grid_.setBackColor(3, c, IsPulseText(grid_.text(4, c)) ? InactiveBack() : ActiveBack());
    grid_.setCurrent(1, 2);
}

void C1Page::EditCell(int keyAscii) {
    grid_.PlaceEditors();
    const int row = grid_.row();
    const int col = grid_.col();
    const QString cell = grid_.text(row, col);
    QStringList items;
    if (row == 1)
        items = {UseText(), NotUseText()};
    else if (row == 4)
        items = {PulseText(), MicronText()};
    else if (row == 5)
        items = {ForwardText(), ReverseText()};
    else if (row == 16)
        items = {ReturnText(), NotReturnText()};
    if (!items.isEmpty()) {
        grid_.OpenCombo(items, cell == items[0] ? 0 : 1);
        return;
    }
    const bool micron = IsMicronText(grid_.text(4, col));
    if (row == 3) {
        // The controller offers three travels per pulse; a pulse axis has none to set.
        if (!micron)
            return;
        const QString half = model::NumberToText(0.5);
        const int selected = cell == half ? 0 : cell == "1" ? 1 : cell == "2" ? 2 : 0;
        grid_.OpenCombo({QStringLiteral("0.5"), QStringLiteral("1"), QStringLiteral("2")},
                        selected);
        return;
    }
    if (row < 2 || row > 15)
        return;
    if (keyAscii == 13)
        grid_.BeginEditWithText(cell);
    else if (row == 2 || (row >= 6 && row <= 9))
        grid_.BeginEditWithKey(keyAscii);
    else if (row == 13)
        micron ? grid_.BeginEditSignedDecimal(keyAscii) : grid_.BeginEditSigned(keyAscii);
    else if (row == 14)
        micron ? grid_.BeginEditUnsignedDecimal(keyAscii) : grid_.BeginEditUnsigned(keyAscii);
    else
        grid_.BeginEditUnsigned(keyAscii); // rows 10, 11, 12, 15
    grid_.ShowTextBox();
}

void C1Page::ComboClick() {
    const int row = grid_.row();
    const int col = grid_.col();
    const int chosen = grid_.combo()->currentIndex();
    grid_.setText(row, col, grid_.combo()->currentText());
    if (row == 1) {
        grid_.ColourAxis(col, chosen == 1);
    } else if (row == 4) {
        grid_.setBackColor(3, col, chosen == 0 ? InactiveBack() : ActiveBack());
    }
    grid_.setCurrent(row, col);
    grid_.EndComboChoice();
}

bool C1Page::TextKeyAccepted(int keyAscii) {
    const int row = grid_.row();
    if (row < 10 || row > 15 || keyAscii == 8)
        return true;
    const QChar key(keyAscii);
    const bool digit = key >= u'0' && key <= u'9';
    const bool micron = IsMicronText(grid_.text(4, grid_.col()));
    if (row == 13)
        return digit || key == u'-' || (micron && key == u'.');
    if (row == 14)
        return digit || (micron && key == u'.');
    return digit; // rows 10, 11, 12, 15
}

QString C1Page::CommitText(int row, const QString &text) {
    // Speed strings are read with upper-case letters only.
    return (row >= 6 && row <= 9) ? text.toUpper() : text;
}

CheckOutcome C1Page::Check(const GridCells &cells, const ShellValues &shell) const {
    return CheckInputC1(cells, shell);
}

void C1Page::Store(const GridCells &cells, const ShellValues &shell, ControllerProps &props) const {
    SetInputC1(cells, shell, props);
}

} // namespace quenlo::ui::ctl
