// The MS grid page: layout, loader and in-place editors.
#include "ui/controller_settings/MsPage.h"

#include "model/NumberText.h"
#include "model/TextTable.h"
#include "platform/forms/VbColor.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/DxChecks.h"
#include "ui/controller_settings/MsChecks.h"
#include "ui/controller_settings/ParamGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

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

QString ja(const char *utf8) {
    return QString::fromUtf8(utf8);
}

// Labels of rows 1-16.
constexpr Label kRowLabels[] = {
    {"ｽﾃｰｼﾞ接続", 544},      {"軸名称", 545},         {"制御方法", 563},
    {"1ﾊﾟﾙｽ移動量", 546},    {"単位", 547},           {"駆動速度1(SFR)", 549},
    {"駆動速度2(SFR)", 550}, {"駆動速度3(SFR)", 551}, {"駆動速度4(SFR)", 552},
    {"最小速度", 553},       {"最大速度", 554},       {"加速時間", 555},
    {"移動ﾋﾟｯﾁ", 556},       {"移動距離", 557},       {"順番", 558},
    {"移動後の復帰", 559},
};

struct Group {
    int first;
    int last;
    Label name;
    QColor back;
};

const Group kGroups[] = {
    {1, 5, {"固有", 540}, QColor(255, 255, 192)},
    {6, 9, {"操作用", 541}, QColor(192, 255, 192)},
    {10, 16, {"計測用", 542}, QColor(192, 192, 255)},
};

constexpr int kRows = 17;

// Columns, extra width (twips) and whether the frames beside the grid move, by type.
struct Layout {
    int cols;
    int extraTw;
    bool rearrange;
};

Layout layoutOf(int vellType) {
    switch (vellType) {
    case 12:
    case 33:
        return {5, 1500, false};
    case 13:
    case 31:
    case 34:
        return {3, 0, false};
    case 14:
    case 32:
        return {4, 0, false};
    case 60:
        return {4, 2600, true};
    default:
        return {6, 3000, true}; // 10, 11, 61
    }
}

QString returnText() {
    return JapaneseMode() ? ja("する") : TextTable(568);
}

QString notReturnText() {
    return JapaneseMode() ? ja("しない") : TextTable(569);
}

QString micronText() {
    return JapaneseMode() ? ja("μｍ") : TextTable(195);
}

QString pulseText() {
    return JapaneseMode() ? ja("パルス") : TextTable(194);
}

QString degreeText() {
    return JapaneseMode() ? ja("度") : TextTable(590);
}

QColor inactiveBack() {
    return platform::fromBgr(0x80000003);
}

QColor activeBack() {
    return platform::fromBgr(0x80000009);
}

int indexOf(const QStringList &items, const QString &text) {
    return int(items.indexOf(text)); // -1: none
}

} // namespace

MsPage::MsPage(DeviceControllerDialog &dialog)
    : dialog_(dialog),
      grid_(dialog.PageGrid(QStringLiteral("FGridMS"), QStringLiteral("CmbInputMS"),
                            QStringLiteral("TxtInputMS"))) {}

bool MsPage::quor() const {
    return IsQuorType(dialog_.VellType);
}

bool MsPage::piezo() const {
    return quor() || IsVellEType(dialog_.VellType);
}

void MsPage::shadeTravel(int col, bool greyed) {
    grid_.setBackColor(4, col, greyed ? inactiveBack() : activeBack());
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
    grid_.Reset(45, 45, 5685 + l.extraTw, 5055, kRows, l.cols);
    widenDialog();

    grid_.setColumnWidthTw(0, 700);
    grid_.setColumnWidthTw(1, 1600);
    for (int c = 2; c < l.cols; ++c)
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

    for (int c = 2; c < l.cols; ++c)
        grid_.setText(0, c,
                      JapaneseMode() ? ja("第") + QString::number(c - 1) + ja("軸")
                                     : TextTable(560) + QString::number(c - 1));
    grid_.setText(0, 1, shown({"軸", 543}));
    for (int r = 1; r < kRows; ++r)
        grid_.setText(r, 1, shown(kRowLabels[r - 1]));
}

void MsPage::LoadGrid() {
    const ControllerProps &p = dialog_;
    for (int c = 2; c < grid_.cols(); ++c) {
        const int a = c - 1;
        grid_.setText(1, c, p.Connect(a) == kTrue ? UseText() : NotUseText());
        grid_.setText(2, c, p.AxisName(a));
        grid_.setText(3, c, p.LsLev(a) == kTrue ? kOpenLoop : kClosedLoop);
        grid_.setText(4, c, model::NumberToText(p.PulseRate(a)));
        grid_.setText(5, c, p.unit(a));
        for (int n = 1; n <= 4; ++n)
            grid_.setText(5 + n, c, p.Speed(a, n));
        grid_.setText(10, c, QString::number(p.MinSpeed(a)));
        grid_.setText(11, c, QString::number(p.MaxSpeed(a)));
        grid_.setText(12, c, QString::number(p.RateSpeed(a)));
        grid_.setText(13, c, model::NumberToText(p.Pitch(a)));
        grid_.setText(14, c, model::NumberToText(p.Dist(a)));
        grid_.setText(15, c, QString::number(p.Turn(a)));
        grid_.setText(16, c, p.SetPos(a) == kTrue ? returnText() : notReturnText());

        const bool open = p.LsLev(a) == kTrue;
        shadeTravel(c, !open || IsPulseUnitText(grid_.text(5, c)));
        if (piezo())
            for (int r = 6; r <= 12; ++r)
                grid_.setBackColor(r, c, inactiveBack());
    }
    grid_.ColourUnusedAxes();
    grid_.setCurrent(1, 2);
}

void MsPage::EditCell(int keyAscii) {
    if (quor()) {
        EditCellQuor(keyAscii);
        return;
    }
    grid_.PlaceEditors();
    const int row = grid_.row();
    const int col = grid_.col();
    const QString cell = grid_.text(row, col);
    const bool open = grid_.text(3, col) == kOpenLoop;
    const bool real = IsRealUnit(grid_.text(5, col));
    switch (row) {
    case 1:
    case 3:
    case 16: {
        const QStringList items = row == 1   ? QStringList{UseText(), NotUseText()}
                                  : row == 3 ? QStringList{kOpenLoop, kClosedLoop}
                                             : QStringList{returnText(), notReturnText()};
        grid_.OpenCombo(items, cell == items[0] ? 0 : 1);
        return;
    }
    case 5:
        if (open) {
            const QStringList items{pulseText(), micronText(), degreeText()};
            grid_.OpenCombo(items, indexOf(items, cell));
        } else {
            grid_.OpenCombo({micronText()}, 0);
        }
        return;
    case 4:
        if (!open || !real)
            return;
        if (keyAscii == 13)
            grid_.BeginEditWithText(cell);
        else
            grid_.BeginEditUnsignedDecimal(keyAscii);
        grid_.ShowTextBox();
        return;
    default:
        break;
    }
    if (row < 2 || row > 15 || (piezo() && row >= 6 && row <= 12))
        return;
    if (keyAscii == 13)
        grid_.BeginEditWithText(cell);
    else if (row == 2 || (row >= 6 && row <= 9))
        grid_.BeginEditWithKey(keyAscii);
    else if (row == 13)
        real ? grid_.BeginEditSignedDecimal(keyAscii) : grid_.BeginEditSigned(keyAscii);
    else if (row == 14)
        real ? grid_.BeginEditUnsignedDecimal(keyAscii) : grid_.BeginEditUnsigned(keyAscii);
    else
        grid_.BeginEditUnsigned(keyAscii); // rows 10, 11, 12, 15
    grid_.ShowTextBox();
}

void MsPage::EditCellQuor(int keyAscii) {
    grid_.PlaceEditors();
    const int row = grid_.row();
    const int col = grid_.col();
    const QString cell = grid_.text(row, col);
    const bool open = grid_.text(3, col) == kOpenLoop;
    const bool pulse = IsPulseUnitText(grid_.text(5, col));
    switch (row) {
    case 1:
    case 3:
    case 16: {
        const QStringList items = row == 1   ? QStringList{UseText(), NotUseText()}
                                  : row == 3 ? QStringList{kOpenLoop, kClosedLoop}
                                             : QStringList{returnText(), notReturnText()};
        grid_.OpenCombo(items, cell == items[0] ? 0 : 1);
        return;
    }
    case 5:
        if (open) {
            const QStringList items{pulseText(), QStringLiteral("nm"), degreeText()};
            grid_.OpenCombo(items, indexOf(items, cell));
        } else {
            grid_.OpenCombo({QStringLiteral("nm")}, 0);
        }
        return;
    case 4:
        if (!open || pulse)
            return;
        if (keyAscii == 13)
            grid_.BeginEditWithText(cell);
        else
            grid_.BeginEditUnsignedDecimal(keyAscii);
        grid_.ShowTextBox();
        return;
    default:
        break;
    }
    if (row < 2 || row > 15 || (row >= 6 && row <= 12))
        return;
    if (keyAscii == 13)
        grid_.BeginEditWithText(cell);
    else if (row == 2)
        grid_.BeginEditWithKey(keyAscii);
    else if (row == 13)
        pulse ? grid_.BeginEditSigned(keyAscii) : grid_.BeginEditSignedDecimal(keyAscii);
    else if (row == 14)
        pulse ? grid_.BeginEditUnsigned(keyAscii) : grid_.BeginEditUnsignedDecimal(keyAscii);
    else
        grid_.BeginEditUnsigned(keyAscii); // row 15
    grid_.ShowTextBox();
}

void MsPage::ComboClick() {
    const int row = grid_.row();
    const int col = grid_.col();
    const int chosen = grid_.combo()->currentIndex();
    const QString choice = grid_.combo()->currentText();
    grid_.setText(row, col, choice);
    if (row == 1) {
        const QColor colour = chosen == 1 ? QColor(255, 0, 0) : QColor();
        for (int r = 1; r < grid_.rows(); ++r)
            grid_.setTextColor(r, col, colour);
    } else if (row == 3) {
        // A VELL-E controller runs all its axes in one control method.
        const bool allAxes = IsVellEType(dialog_.VellType);
        const int first = allAxes ? 2 : col;
        const int last = allAxes ? grid_.cols() - 1 : col;
        for (int c = first; c <= last; ++c) {
            if (allAxes)
                grid_.setText(3, c, choice);
            if (grid_.text(3, c) == kOpenLoop) {
                shadeTravel(c, grid_.text(5, c) == pulseText());
            } else {
                shadeTravel(c, true);
                grid_.setText(5, c, quor() ? QStringLiteral("nm") : micronText());
            }
        }
    } else if (row == 5) {
        shadeTravel(col, chosen == 0);
    }
    grid_.setCurrent(row, col);
    grid_.EndComboChoice();
}

bool MsPage::TextKeyAccepted(int keyAscii) {
    const int row = grid_.row();
    if (row != 4 && (row < 10 || row > 15))
        return true;
    if (keyAscii == 8)
        return true;
    const QChar key(keyAscii);
    const bool digit = key >= u'0' && key <= u'9';
    const bool pulse = IsPulseUnitText(grid_.text(5, grid_.col()));
    switch (row) {
    case 4:
        return digit || key == u'.';
    case 13:
        return digit || key == u'-' || (!pulse && key == u'.');
    case 14:
        return digit || (!pulse && key == u'.');
    default:
        return digit; // rows 10, 11, 12, 15
    }
}

QString MsPage::CommitText(int row, const QString &text) {
    // Speed strings are read with upper-case letters only.
    return (row >= 6 && row <= 9) ? text.toUpper() : text;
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
