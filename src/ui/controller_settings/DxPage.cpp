// The DX grid page: layout, loader and in-place editors.
#include "ui/controller_settings/DxPage.h"

#include "model/ControllerTypes.h"
#include "model/NumberText.h"
#include "model/TextTable.h"
#include "platform/forms/VbColor.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/DxChecks.h"
#include "ui/controller_settings/ParamGrid.h"

#include <QComboBox>

namespace quenlo::ui::ctl {

using model::JapaneseMode;
using model::TextId;
using model::TextTable;

namespace {

struct Label {
    const char *japanese;
    TextId english;
};

QString shown(const Label &l) {
    return JapaneseMode() ? QString::fromUtf8(l.japanese) : TextTable(l.english);
}

// Labels of rows 1-15 (row 3 of the TARN-B variant apart).
constexpr Label kRowLabels[] = {
    {"ｽﾃｰｼﾞ接続", 544},      {"軸名称", 545},         {"1ﾊﾟﾙｽ移動量", 546},
    {"単位", 547},           {"駆動速度1(SFR)", 549}, {"駆動速度2(SFR)", 550},
    {"駆動速度3(SFR)", 551}, {"駆動速度4(SFR)", 552}, {"最小速度", 553},
    {"最大速度", 554},       {"加速時間", 555},       {"移動ﾋﾟｯﾁ", 556},
    {"移動距離", 557},       {"順番", 558},           {"移動後の復帰", 559},
};

// Groups of rows with the background of their heading cells.
struct Group {
    int first;
    int last;
    Label name;
    QColor back;
};

const Group kGroups[] = {
    {1, 4, {"固有", 540}, QColor(255, 255, 192)},
    {5, 8, {"操作用", 541}, QColor(192, 255, 192)},
    {9, 15, {"計測用", 542}, QColor(192, 192, 255)},
};

constexpr int kRows = 16;

QString ja(const char *utf8) {
    return QString::fromUtf8(utf8);
}

QString returnText() {
    return JapaneseMode() ? ja("する") : TextTable(568);
}

QString notReturnText() {
    return JapaneseMode() ? ja("しない") : TextTable(569);
}

QColor inactiveBack() {
    return platform::fromBgr(0x80000003);
}

QColor activeBack() {
    return platform::fromBgr(0x80000009);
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
    const QString unit = grid_.text(4, col);
    return unit == ja("パルス") || unit == TextTable(194);
}

void DxPage::setRowThreeBack(int col, bool inUse) {
    grid_.setBackColor(3, col, inUse ? activeBack() : inactiveBack());
}

void DxPage::InitGrid() {
    int cols = 4;
    int widthTw = 5685;
    const int t = dialog_.VellType;
    const bool fourAxes = t == 9 || t == 24 || t == 65 || t == 66 || t == 67;
    if (t == 15) {
        cols = 3;
    } else if (fourAxes) {
        cols = 6;
        widthTw += 2750;
    }
    grid_.Reset(45, 45, widthTw, 5100, kRows, cols);
    if (fourAxes)
        dialog_.WidenForFourAxes(2750);

    grid_.setColumnWidthTw(0, 700);
    grid_.setColumnWidthTw(1, 1600);
    for (int c = 2; c < cols; ++c)
        grid_.setColumnWidthTw(c, 1500);
    for (int r = 0; r < kRows; ++r)
        grid_.setRowHeightTw(r, 320);

    grid_.setText(0, 0, shown({"ﾊﾟﾗﾒｰﾀ", 539}));
    for (const Group &g : kGroups)
        for (int r = g.first; r <= g.last; ++r) {
            grid_.setText(r, 0, shown(g.name));
            grid_.setBackColor(r, 0, g.back);
            grid_.setBackColor(r, 1, g.back);
        }
    grid_.MergeColumnZero();

    for (int c = 2; c < cols; ++c)
        grid_.setText(0, c,
                      JapaneseMode() ? ja("第") + QString::number(c - 1) + ja("軸")
                                     : TextTable(560) + QString::number(c - 1));
    grid_.setText(0, 1, shown({"軸", 543}));
    for (int r = 1; r < kRows; ++r)
        grid_.setText(r, 1, shown(kRowLabels[r - 1]));
    if (tarnB())
        grid_.setText(3, 1, JapaneseMode() ? ja("最小分解能(μｍ)") : TextTable(594) + "(um)");
}

void DxPage::LoadGrid() {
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
        grid_.setText(10, c, QString::number(p.MaxSpeed(a)));
        grid_.setText(11, c, QString::number(p.RateSpeed(a)));
        grid_.setText(12, c, model::NumberToText(p.Pitch(a)));
        grid_.setText(13, c, model::NumberToText(p.Dist(a)));
        grid_.setText(14, c, QString::number(p.Turn(a)));
        grid_.setText(15, c, p.SetPos(a) == kTrue ? returnText() : notReturnText());
        if (tarnB()) {
            grid_.setBackColor(3, c, inactiveBack());
            grid_.setBackColor(9, c, inactiveBack());
        } else {
            setRowThreeBack(c, !pulseUnit(c));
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
    const int row = grid_.row();
    const int col = grid_.col();
    const QString cell = grid_.text(row, col);
    switch (row) {
    case 1: {
        const QStringList items{UseText(), NotUseText()};
        grid_.OpenCombo(items, cell == items[0] ? 0 : 1);
        return;
    }
    case 4: {
        const QStringList items = JapaneseMode()
                                      ? QStringList{ja("パルス"), ja("μｍ"), ja("度")}
                                      : QStringList{TextTable(194), TextTable(195), TextTable(590)};
        grid_.OpenCombo(items, cell == items[0] ? 0 : (cell == items[1] ? 1 : 2));
        return;
    }
    case 15: {
        const QStringList items{returnText(), notReturnText()};
        grid_.OpenCombo(items, cell == items[0] ? 0 : 1);
        return;
    }
    default:
        break;
    }
    if (row < 2 || row > 14)
        return;
    const bool real = IsRealUnit(grid_.text(4, col));
    if (row == 3 && !real)
        return; // a travel per pulse means nothing to a pulse (or unknown) unit
    if (keyAscii == 13) {
        grid_.BeginEditWithText(cell);
    } else if (row == 3) {
        grid_.BeginEditUnsignedDecimal(keyAscii);
    } else if (row == 2 || (row >= 5 && row <= 8)) {
        grid_.BeginEditWithKey(keyAscii);
    } else if (row == 12) {
        real ? grid_.BeginEditSignedDecimal(keyAscii) : grid_.BeginEditSigned(keyAscii);
    } else if (row == 13) {
        real ? grid_.BeginEditUnsignedDecimal(keyAscii) : grid_.BeginEditUnsigned(keyAscii);
    } else {
        grid_.BeginEditUnsigned(keyAscii); // rows 9, 10, 11, 14
    }
    grid_.ShowTextBox();
}

void DxPage::EditCellZeph(int keyAscii) {
    grid_.PlaceEditors();
    const int row = grid_.row();
    const int col = grid_.col();
    const QString cell = grid_.text(row, col);
    switch (row) {
    case 1: {
        const QStringList items{UseText(), NotUseText()};
        grid_.OpenCombo(items, cell == items[0] ? 0 : 1);
        return;
    }
    case 4: {
        const QStringList items{QStringLiteral("mm"), JapaneseMode() ? ja("μｍ") : TextTable(195)};
        grid_.OpenCombo(items, cell == items[0] ? 0 : 1);
        return;
    }
    case 15: {
        const QStringList items{returnText(), notReturnText()};
        grid_.OpenCombo(items, cell == items[0] ? 0 : 1);
        return;
    }
    case 3:
    case 9:
        return; // the scale resolution and the start speed are the model's own
    default:
        break;
    }
    if (row < 2 || row > 14)
        return;
    if (keyAscii == 13)
        grid_.BeginEditWithText(cell);
    else if (row == 2 || (row >= 5 && row <= 8))
        grid_.BeginEditWithKey(keyAscii);
    else if (row == 12)
        grid_.BeginEditSignedDecimal(keyAscii);
    else if (row == 13)
        grid_.BeginEditUnsignedDecimal(keyAscii);
    else
        grid_.BeginEditUnsigned(keyAscii); // rows 10, 11, 14
    grid_.ShowTextBox();
}

void DxPage::ComboClick() {
    const int row = grid_.row();
    const int col = grid_.col();
    const int chosen = grid_.combo()->currentIndex();
    grid_.setText(row, col, grid_.combo()->currentText());
    if (row == 1) {
        const QColor colour = chosen == 1 ? QColor(255, 0, 0) : QColor();
        for (int r = 1; r < grid_.rows(); ++r)
            grid_.setTextColor(r, col, colour);
    } else if (row == 4 && !tarnB()) {
        setRowThreeBack(col, chosen != 0);
    }
    grid_.setCurrent(row, col);
    grid_.EndComboChoice();
}

bool DxPage::TextKeyAccepted(int keyAscii) {
    const int row = grid_.row();
    if (row != 3 && (row < 9 || row > 14))
        return true;
    if (keyAscii == 8)
        return true;
    const QChar key(keyAscii);
    const bool digit = key >= u'0' && key <= u'9';
    const bool pulse = pulseUnit(grid_.col());
    switch (row) {
    case 3:
        return digit || key == u'.';
    case 12:
        return digit || key == u'-' || (!pulse && key == u'.');
    case 13:
        return digit || (!pulse && key == u'.');
    default:
        return digit; // rows 9, 10, 11, 14
    }
}

QString DxPage::CommitText(int row, const QString &text) {
    // Speed strings are read with upper-case letters only.
    return (row >= 5 && row <= 8) ? text.toUpper() : text;
}

CheckOutcome DxPage::Check(const GridCells &cells, const ShellValues &shell) const {
    if (page_ == 7)
        return CheckInputKesh(cells);
    if (tarnB())
        return CheckInputZeph(cells, shell, dialog_.VellType);
    return CheckInputDX(cells, shell);
}

QString DxPage::CheckName() const {
    if (page_ == 7)
        return QStringLiteral("CheckInputKesh");
    return tarnB() ? QStringLiteral("CheckInputZeph") : QStringLiteral("CheckInputDX");
}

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
