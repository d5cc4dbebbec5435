// The Rilo grid page: layout, loader and in-place editors.
#include "ui/controller_settings/RiloPage.h"

#include "model/NumberText.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/DxChecks.h"
#include "ui/controller_settings/PageLayout.h"
#include "ui/controller_settings/ParamGrid.h"
#include "ui/controller_settings/RangeChecks.h"

#include <QComboBox>
#include <QTableWidget>

namespace quenlo::ui::ctl {

using model::JapaneseMode;
using model::TextTable;

namespace {

constexpr int kRows = 18;

const RowGroup kGroups[] = {
    {1, 5, {"固有", 540}, QColor(255, 255, 192)},
    {6, 9, {"操作用", 541}, QColor(192, 255, 192)},
    {10, 17, {"計測用", 542}, QColor(192, 192, 255)},
};

constexpr Label kRowLabels[] = {
    {"ｽﾃｰｼﾞ接続", 544},
    {"軸名称", 545},
    {"1ﾊﾟﾙｽ移動量", 546},
    {"単位", 547},
    {"機械原点", 548},
    {"駆動速度1(ﾚﾝｼﾞSFR)", 549},
    {"駆動速度2(ﾚﾝｼﾞSFR)", 550},
    {"駆動速度3(ﾚﾝｼﾞSFR)", 551},
    {"駆動速度4(ﾚﾝｼﾞSFR)", 552},
    {"最小速度", 553},
    {"最大速度", 554},
    {"加速時間", 555},
    {"ﾚﾝｼﾞ", 561},
    {"移動ﾋﾟｯﾁ", 556},
    {"移動距離", 557},
    {"順番", 558},
    {"移動後の復帰", 559},
};

} // namespace

RiloPage::RiloPage(DeviceControllerDialog &dialog, int page)
    : dialog_(dialog),
      grid_(dialog.PageGrid(QStringLiteral("FGridRilo"), QStringLiteral("CmbInputRilo"),
                            QStringLiteral("TxtInputRilo"))),
      page_(page) {}

bool RiloPage::sharedRow(int row) {
    return (row >= 6 && row <= 9) || row == 13;
}

void RiloPage::InitGrid() {
    grid_.Reset(45, 45, 5685, 5055, kRows, 4);
    grid_.setColumnWidthTw(0, 700);
    grid_.setColumnWidthTw(1, 1700);
    for (int c = 2; c < 4; ++c)
        grid_.setColumnWidthTw(c, 1450);
    for (int r = 0; r < kRows; ++r)
        grid_.setRowHeightTw(r, 320);
    std::vector<QString> labels;
    for (const Label &l : kRowLabels)
        labels.push_back(Shown(l));
    WriteHeadings(grid_, kGroups, labels);
}

void RiloPage::LoadGrid() {
    ControllerProps &p = dialog_;
    // The controller-wide settings: every axis takes axis 1's, the ones without a column too.
    for (int a = 2; a <= ControllerProps::kAxes; ++a) {
        if (p.Range(a) != p.Range(1))
            p.setRange(a, p.Range(1));
        for (int n = 1; n <= 4; ++n)
            if (p.Speed(a, n) != p.Speed(1, n))
                p.setSpeed(a, n, p.Speed(1, n));
    }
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
        grid_.setText(13, c, QString::number(p.Range(a)));
        grid_.setText(14, c, model::NumberToText(p.Pitch(a)));
        grid_.setText(15, c, model::NumberToText(p.Dist(a)));
        grid_.setText(16, c, QString::number(p.Turn(a)));
        grid_.setText(17, c, p.SetPos(a) == kTrue ? ReturnText() : NotReturnText());
        grid_.setBackColor(3, c, IsPulseText(p.unit(a)) ? InactiveBack() : ActiveBack());
    }
    grid_.ColourUnusedAxes();
    colourSharedRows();
    mergeSharedRows();
    grid_.setCurrent(1, 2);
}

void RiloPage::ShowConverted(const GridCells &cells) {
    for (int r = 1; r < grid_.rows(); ++r)
        for (int c = 2; c < grid_.cols(); ++c)
            grid_.setText(r, c, cells.text(r, c));
    grid_.ColourUnusedAxes();
    colourSharedRows();
    for (int c = 2; c < grid_.cols(); ++c)
        grid_.setBackColor(3, c, IsPulseText(grid_.text(4, c)) ? InactiveBack() : ActiveBack());
    mergeSharedRows();
    grid_.setCurrent(1, 2);
}

void RiloPage::colourSharedRows() {
    bool anyUsed = false;
    for (int c = 2; c < grid_.cols(); ++c)
        anyUsed = anyUsed || IsUseText(grid_.text(1, c));
    const QColor colour = anyUsed ? QColor() : QColor(255, 0, 0);
    for (int r = 1; r < grid_.rows(); ++r)
        if (sharedRow(r))
            for (int c = 2; c < grid_.cols(); ++c)
                grid_.setTextColor(r, c, colour);
}

void RiloPage::mergeSharedRows() {
    QTableWidget *table = grid_.grid();
    const int last = grid_.cols() - 1;
    for (int r = 1; r < grid_.rows(); ++r) {
        if (!sharedRow(r))
            continue;
        bool equal = true;
        for (int c = 3; c <= last; ++c)
            equal = equal && grid_.text(r, c) == grid_.text(r, 2);
        const int span = equal ? last - 1 : 1;
        if (table->columnSpan(r, 2) != span)
            table->setSpan(r, 2, 1, span);
    }
}

void RiloPage::EditCell(int keyAscii) {
    grid_.PlaceEditors();
    const int row = grid_.row();
    const int col = grid_.col();
    const QString cell = grid_.text(row, col);
    switch (row) {
    case 1:
    case 5:
    case 17: {
        const QStringList items = row == 1   ? QStringList{UseText(), NotUseText()}
                                  : row == 5 ? QStringList{ForwardText(), ReverseText()}
                                             : QStringList{ReturnText(), NotReturnText()};
        grid_.OpenCombo(items, cell == items[0] ? 0 : 1);
        return;
    }
    case 4: {
        const QStringList items{PulseText(), MicronText(), DegreeText()};
        grid_.OpenCombo(items, cell == items[0] ? 0 : (cell == items[1] ? 1 : 2));
        return;
    }
    default:
        break;
    }
    if (row < 2 || row > 16)
        return;
    const bool real = IsRealUnit(grid_.text(4, col));
    if (row == 3 && !real)
        return; // a pulse axis has no travel per pulse to set
    if (keyAscii == 13)
        grid_.BeginEditWithText(cell);
    else if (row == 3)
        grid_.BeginEditUnsignedDecimal(keyAscii);
    else if (row == 2 || (row >= 6 && row <= 9))
        grid_.BeginEditWithKey(keyAscii);
    else if (row == 14)
        real ? grid_.BeginEditSignedDecimal(keyAscii) : grid_.BeginEditSigned(keyAscii);
    else if (row == 15)
        real ? grid_.BeginEditUnsignedDecimal(keyAscii) : grid_.BeginEditUnsigned(keyAscii);
    else
        grid_.BeginEditUnsigned(keyAscii); // rows 10-13, 16
    grid_.ShowTextBox();
}

void RiloPage::ComboClick() {
    const int row = grid_.row();
    const int col = grid_.col();
    const int chosen = grid_.combo()->currentIndex();
    grid_.setText(row, col, grid_.combo()->currentText());
    if (row == 1) {
        grid_.ColourAxis(col, chosen == 1);
    } else if (row == 4) {
        grid_.setBackColor(3, col, chosen == 0 ? InactiveBack() : ActiveBack());
    }
    colourSharedRows();
    grid_.setCurrent(row, col);
    grid_.EndComboChoice();
}

bool RiloPage::TextKeyAccepted(int keyAscii) {
    const int row = grid_.row();
    if ((row != 3 && (row < 10 || row > 16)) || keyAscii == 8)
        return true;
    const QChar key(keyAscii);
    const bool digit = key >= u'0' && key <= u'9';
    const bool real = IsRealUnit(grid_.text(4, grid_.col()));
    switch (row) {
    case 3:
        return digit || key == u'.';
    case 14:
        return digit || key == u'-' || (real && key == u'.');
    case 15:
        return digit || (real && key == u'.');
    default:
        return digit; // rows 10-13, 16
    }
}

QString RiloPage::CommitText(int row, const QString &text) {
    QString committed = (row >= 6 && row <= 9) ? text.toUpper() : text;
    if (!sharedRow(row))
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

QString RiloPage::CheckName() const {
    return page_ == 6 ? QStringLiteral("CheckInputJ5") : QStringLiteral("CheckInputRilo");
}

void RiloPage::Store(const GridCells &cells, const ShellValues &shell,
                     ControllerProps &props) const {
    SetInputRilo(cells, shell, page_, props);
}

} // namespace quenlo::ui::ctl
