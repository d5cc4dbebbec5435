// The Ubex grid page: layout, loader and in-place editors.
#include "ui/controller_settings/UbexPage.h"

#include "model/NumberText.h"
#include "model/TextTable.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/PageLayout.h"
#include "ui/controller_settings/ParamGrid.h"
#include "ui/controller_settings/UbexChecks.h"

#include <QComboBox>
#include <QTableWidget>

#include <vector>

namespace quenlo::ui::ctl {

using model::JapaneseMode;
using model::TextTable;

namespace {

QString ja(const char *utf8) {
    return QString::fromUtf8(utf8);
}

// Labels of rows 1-13; row 9's English label is the page's own literal "Speed".
constexpr Label kRowLabels[] = {
    {"ｽﾃｰｼﾞ接続", 544},    {"軸名称", 545},    {"1ﾊﾟﾙｽ移動量", 546}, {"単位", 547},
    {"駆動速度1", 549},    {"駆動速度2", 550}, {"駆動速度3", 551},   {"駆動速度4", 552},
    {"速度", 562},         {"移動ﾋﾟｯﾁ", 556},  {"移動距離", 557},    {"順番", 558},
    {"移動後の復帰", 559},
};

const RowGroup kGroups[] = {
    {1, 4, {"固有", 540}, QColor(255, 255, 192)},
    {5, 8, {"操作用", 541}, QColor(192, 255, 192)},
    {9, 13, {"計測用", 542}, QColor(192, 192, 255)},
};

constexpr int kRows = 14;
constexpr int kFirstShared = 5; // drive speeds 1-4 and the measuring speed
constexpr int kLastShared = 9;
constexpr int kWideTw = 2750;

bool twoAxes(int vellType) {
    return vellType == 50 || vellType == 51;
}

} // namespace

UbexPage::UbexPage(DeviceControllerDialog &dialog)
    : dialog_(dialog),
      grid_(dialog.PageGrid(QStringLiteral("FGridUbex"), QStringLiteral("CmbInputUbex"),
                            QStringLiteral("TxtInputUbex"))) {}

void UbexPage::InitGrid() {
    const bool wide = !twoAxes(dialog_.VellType);
    const int cols = wide ? 6 : 4;
    grid_.Reset(45, 45, 5685 + (wide ? kWideTw : 0), 5055, kRows, cols);
    if (wide)
        dialog_.WidenForFourAxes(kWideTw);

    grid_.setColumnWidthTw(0, 700);
    grid_.setColumnWidthTw(1, 1700);
    for (int c = 2; c < cols; ++c)
        grid_.setColumnWidthTw(c, 1450);
    for (int r = 0; r < kRows; ++r)
        grid_.setRowHeightTw(r, 320);

    std::vector<QString> labels;
    for (const Label &l : kRowLabels)
        labels.push_back(Shown(l));
    if (!JapaneseMode())
        labels[8] = QStringLiteral("Speed");
    WriteHeadings(grid_, kGroups, labels);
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
        grid_.setBackColor(3, c, InactiveBack());
    }
    grid_.ColourUnusedAxes();
    for (int c = 2; c < grid_.cols(); ++c)
        if (IsUseText(grid_.text(1, c))) {
            for (int r = 3; r <= kLastShared; ++r)
                for (int k = 2; k < grid_.cols(); ++k)
                    grid_.setTextColor(r, k, QColor());
            break;
        }
    mergeSharedRows();
    grid_.setCurrent(1, 2);
}

void UbexPage::mergeSharedRows() {
    // Equal neighbouring cells of rows 3-9 show as one cell. The spans are laid anew after
    // every change, so cells that differ, a unit chosen for one axis among them, stay apart.
    QTableWidget *t = grid_.grid();
    for (int r = 3; r <= kLastShared; ++r) {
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
        anyUsed = anyUsed || IsUseText(grid_.text(1, c));
    const QColor colour = anyUsed ? QColor() : QColor(255, 0, 0);
    for (int c = 2; c < grid_.cols(); ++c)
        for (int r = 3; r <= kLastShared; ++r)
            grid_.setTextColor(r, c, colour);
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
    const QString cell = grid_.text(row, grid_.col());
    switch (row) {
    case 1: {
        const QStringList items{UseText(), NotUseText()};
        grid_.OpenCombo(items, cell == items[0] ? 0 : 1);
        return;
    }
    case 4: {
        const QStringList items = JapaneseMode() ? QStringList{ja("パルス"), ja("μｍ")}
                                                 : QStringList{TextTable(194), TextTable(195)};
        grid_.OpenCombo(items, int(items.indexOf(cell)));
        return;
    }
    case 13: {
        const QStringList items{ReturnText(), NotReturnText()};
        grid_.OpenCombo(items, cell == items[0] ? 0 : 1);
        return;
    }
    case 3:
        return; // the travel per pulse is the stage's, not the operator's
    default:
        break;
    }
    if (row < 2 || row > 12)
        return;
    if (keyAscii == 13)
        grid_.BeginEditWithText(cell);
    else if (row == 2)
        grid_.BeginEditWithKey(keyAscii);
    else if (row == 10)
        grid_.BeginEditSigned(keyAscii);
    else
        grid_.BeginEditUnsigned(keyAscii); // rows 5-9, 11, 12
    grid_.ShowTextBox();
}

void UbexPage::ComboClick() {
    const int row = grid_.row();
    const int col = grid_.col();
    const int chosen = grid_.combo()->currentIndex();
    grid_.setText(row, col, grid_.combo()->currentText());
    if (row == 1) {
        grid_.ColourAxis(col, chosen == 1);
    }
    mergeSharedRows();
    colourSharedRows();
    grid_.setCurrent(row, col);
    grid_.EndComboChoice();
}

bool UbexPage::TextKeyAccepted(int keyAscii) {
    const int row = grid_.row();
    if (row < kFirstShared || row > 12)
        return true;
    if (keyAscii == 8)
        return true;
    const QChar key(keyAscii);
    const bool digit = key >= u'0' && key <= u'9';
    return digit || (row == 10 && key == u'-');
}

QString UbexPage::CommitText(int row, const QString &text) {
    if (row < kFirstShared || row > kLastShared)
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
