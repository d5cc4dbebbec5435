// Building, loading, editing and storing a parameter grid from its row table.
#include "ui/controller_settings/GridRows.h"

#include "model/NumberText.h"
#include "model/TextTable.h"
#include "ui/controller_settings/ControllerProps.h"
#include "ui/controller_settings/DxChecks.h"
#include "ui/controller_settings/GridCells.h"
#include "ui/controller_settings/MsChecks.h"
#include "ui/controller_settings/NumberRules.h"
#include "ui/controller_settings/ParamGrid.h"

#include <QColor>

namespace quenlo::ui::ctl {

using model::JapaneseMode;
using model::TextTable;

namespace {

// Drives a parameter grid from its row table: the Key of a row decides how a setting becomes text
// and how the text is stored again, and its Editor decides how the cell is edited. Headings and
// loading write to the ParamGrid, while storing reads a GridCells copy and writes to
// ControllerProps. Throughout, column c stands for axis c - 1. LoadedText and storeText are two
// halves of one mapping, so a new Key needs a matching case in both.
struct GroupLook {
    Label name;
    QColor back;
};

GroupLook lookOf(Group group) {
    switch (group) {
    case Group::Own:
        return {{"固有", 540}, QColor(255, 255, 192)};
    case Group::Operation:
        return {{"操作用", 541}, QColor(192, 255, 192)};
    case Group::Measuring:
        // Measuring leaves the switch and shares the final return, so the function returns a value
        // on every path.
        break;
    }
    return {{"計測用", 542}, QColor(192, 192, 255)};
}

} // namespace

// MoveSpeed is not counted here, although storing it sets the lowest, highest and acceleration
// speeds.
bool IsSpeedKey(Key key) {
    switch (key) {
    case Key::Speed1:
    case Key::Speed2:
    case Key::Speed3:
    case Key::Speed4:
    case Key::MinSpeed:
    case Key::MaxSpeed:
    case Key::RateSpeed:
        return true;
    default:
        return false;
    }
}

int SpeedNumber(Key key) {
    switch (key) {
    case Key::Speed1:
        return 1;
    case Key::Speed2:
        return 2;
    case Key::Speed3:
        return 3;
    case Key::Speed4:
        return 4;
    default:
        return 0;
    }
}

void WriteHeadings(ParamGrid &grid, RowTable rows) {
    grid.setText(0, 0, Shown({"ﾊﾟﾗﾒｰﾀ", 539}));
    for (const GridRow &r : rows) {
        const GroupLook look = lookOf(r.group);
        grid.setText(r.row, 0, Shown(look.name));
        grid.setBackColor(r.row, 0, look.back);
        grid.setBackColor(r.row, 1, look.back);
    }
    // Column 0 is filled by now, with the rows of one group holding the same name next to each
    // other.
    grid.MergeColumnZero();
    for (int c = 2; c < grid.cols(); ++c)
        grid.setText(0, c,
                     JapaneseMode() ? QString::fromUtf8("第") + QString::number(c - 1) +
                                          QString::fromUtf8("軸")
                                    : TextTable(560) + QString::number(c - 1));
    grid.setText(0, 1, Shown({"軸", 543}));
    for (const GridRow &r : rows)
        grid.setText(r.row, 1, Shown(r.label));
}

namespace {

// A setting of axis `a` as its cell shows it.
QString LoadedText(Key key, const ControllerProps &p, int a) {
    switch (key) {
    case Key::Connect:
        return p.Connect(a) == kTrue ? UseText() : NotUseText();
    case Key::AxisName:
        return p.AxisName(a);
    case Key::Loop:
        return p.LsLev(a) == kTrue ? kOpenLoop : kClosedLoop;
    case Key::PulseRate:
        return model::NumberToText(p.PulseRate(a));
    case Key::Unit:
        return p.unit(a);
    case Key::RevOrigin:
        return p.RevOrigin(a) == kTrue ? ForwardText() : ReverseText();
    case Key::Speed1:
    case Key::Speed2:
    case Key::Speed3:
    case Key::Speed4:
        return p.Speed(a, SpeedNumber(key));
    // A MoveSpeed row shows the lowest speed on behalf of all three values that storeText sets
    // from it.
    case Key::MinSpeed:
    case Key::MoveSpeed:
        return QString::number(p.MinSpeed(a));
    case Key::MaxSpeed:
        return QString::number(p.MaxSpeed(a));
    case Key::RateSpeed:
        return QString::number(p.RateSpeed(a));
    case Key::Range:
        return QString::number(p.Range(a));
    case Key::Pitch:
        return model::NumberToText(p.Pitch(a));
    case Key::Dist:
        return model::NumberToText(p.Dist(a));
    case Key::Turn:
        return QString::number(p.Turn(a));
    case Key::SetPos:
        break;
    }
    return p.SetPos(a) == kTrue ? ReturnText() : NotReturnText();
}

} // namespace

void LoadColumns(ParamGrid &grid, RowTable rows, const ControllerProps &props) {
    // Scope is not consulted: a Shared row is also filled column by column, each from its own axis
    // index.
    for (int c = 2; c < grid.cols(); ++c)
        for (const GridRow &r : rows)
            grid.setText(r.row, c, LoadedText(r.key, props, c - 1));
}

namespace {

void storeText(Key key, const QString &text, ControllerProps &p, int a) {
    switch (key) {
    case Key::Connect:
        return p.setConnect(a, vbBool(IsUseText(text)));
    case Key::AxisName:
        return p.setAxisName(a, text);
    case Key::Loop:
        // The comparison is exact, so a text other than kOpenLoop, an empty one included, counts
        // as false.
        return p.setLsLev(a, vbBool(text == kOpenLoop));
    case Key::PulseRate:
        return p.setPulseRate(a, ValueOfText(text));
    case Key::Unit:
        return p.setUnit(a, text);
    case Key::RevOrigin:
        return p.setRevOrigin(a, vbBool(IsForwardText(text)));
    case Key::Speed1:
    case Key::Speed2:
    case Key::Speed3:
    case Key::Speed4:
        return p.setSpeed(a, SpeedNumber(key), text);
    case Key::MinSpeed:
        return p.setMinSpeed(a, RoundToInt32(ValueOfText(text)));
    case Key::MaxSpeed:
        return p.setMaxSpeed(a, RoundToInt32(ValueOfText(text)));
    case Key::RateSpeed:
        return p.setRateSpeed(a, RoundToInt32(ValueOfText(text)));
    case Key::MoveSpeed: {
        // Converted once, before the first setter, so a value that fails conversion leaves all
        // three speeds as they were. A text of 500 sets lowest, highest and acceleration to 500.
        const int speed = RoundToInt32(ValueOfText(text));
        p.setMinSpeed(a, speed);
        p.setMaxSpeed(a, speed);
        return p.setRateSpeed(a, speed);
    }
    case Key::Range:
        // Range and Turn go through the 16-bit conversion, so their limit is 32767, far below that
        // of the 32-bit speeds.
        return p.setRange(a, RoundToInt16(ValueOfText(text)));
    case Key::Pitch:
        return p.setPitch(a, ValueOfText(text));
    case Key::Dist:
        return p.setDist(a, ValueOfText(text));
    case Key::Turn:
        return p.setTurn(a, RoundToInt16(ValueOfText(text)));
    case Key::SetPos:
        return p.setSetPos(a, vbBool(IsReturnText(text)));
    }
}

} // namespace

void StoreColumns(const GridCells &g, RowTable rows, TravelRule travelStored,
                  ControllerProps &props) {
    for (int c = 2; c < g.cols(); ++c)
        for (const GridRow &r : rows)
            if (r.key != Key::PulseRate || travelStored(g, c))
                storeText(r.key, g.text(r.row, c), props, c - 1);
}

namespace {

// One constant serves both travel rules, and the assertion stops the build if these tables stop
// agreeing on the unit's row. The rules do not fit kMsRows, where row 4 holds PulseRate and Unit
// is row 5.
constexpr int kUnitRow = RowOf(kDxRows, Key::Unit);
static_assert(RowOf(kDwelRows, Key::Unit) == kUnitRow && RowOf(kRiloRows, Key::Unit) == kUnitRow &&
              RowOf(kC1Rows, Key::Unit) == kUnitRow);

} // namespace

bool RealUnitTravel(const GridCells &g, int c) {
    return IsRealUnit(g.text(kUnitRow, c));
}

bool MicronUnitTravel(const GridCells &g, int c) {
    return IsMicronText(g.text(kUnitRow, c));
}

void ShadeTravel(ParamGrid &grid, RowTable rows, int col) {
    // Both rows are looked up in the table, so this also works where Unit is not row 4. The table
    // must have both settings, because RowOf gives 0, the heading row, for a missing one.
    const bool pulse = IsPulseText(grid.text(RowOf(rows, Key::Unit), col));
    grid.setBackColor(RowOf(rows, Key::PulseRate), col, pulse ? InactiveBack() : ActiveBack());
}

void OpenChoices(ParamGrid &grid, const Choices &choices) {
    // indexOf needs an exact match and gives -1 otherwise, in which case the caller's fallback is
    // selected. A blank cell with a fallback of 1 opens on the second item.
    const int found = int(choices.items.indexOf(grid.text(grid.row(), grid.col())));
    grid.OpenCombo(choices.items, found >= 0 ? found : choices.unmatched);
}

bool OpenCommonChoices(ParamGrid &grid, Key key) {
    switch (key) {
    case Key::Connect:
        OpenChoices(grid, {{UseText(), NotUseText()}, 1});
        return true;
    case Key::RevOrigin:
        OpenChoices(grid, {{ForwardText(), ReverseText()}, 1});
        return true;
    case Key::SetPos:
        OpenChoices(grid, {{ReturnText(), NotReturnText()}, 1});
        return true;
    default:
        // Nothing has been opened at this point, so the caller can go on to offer its own choices.
        return false;
    }
}

void EditTextCell(ParamGrid &grid, const GridRow &row, int keyAscii, const UnitRule &unit) {
    // This first switch only turns away cells that take no text box; the later one picks how the
    // edit starts.
    switch (row.editor) {
    case Editor::Choice:
    case Editor::None:
        return;
    case Editor::Travel:
        if (!unit.travelEditable)
            return;
        break;
    default:
        break;
    }
    // Code 13 keeps the cell's present text for editing, while another key begins the edit with
    // that key.
    if (keyAscii == 13) {
        grid.BeginEditWithText(grid.text(grid.row(), grid.col()));
    } else {
        switch (row.editor) {
        case Editor::Text:
        case Editor::SpeedText:
            grid.BeginEditWithKey(keyAscii);
            break;
        case Editor::Travel:
            grid.BeginEditUnsignedDecimal(keyAscii);
            break;
        case Editor::SignedMove:
            unit.decimals ? grid.BeginEditSignedDecimal(keyAscii) : grid.BeginEditSigned(keyAscii);
            break;
        case Editor::Move:
            unit.decimals ? grid.BeginEditUnsignedDecimal(keyAscii)
                          : grid.BeginEditUnsigned(keyAscii);
            break;
        // Only Count arrives here, because Choice and None returned in the first switch.
        default:
            grid.BeginEditUnsigned(keyAscii);
            break;
        }
    }
    // Reached by each path that has begun an edit, so the box already has its contents when it
    // appears.
    grid.ShowTextBox();
}

bool KeyAccepted(RowTable rows, int row, int keyAscii, bool decimals) {
    const GridRow *r = RowAt(rows, row);
    // Code 8 is Backspace, which must pass even in digit-only rows or typing could not be
    // corrected.
    if (!r || keyAscii == 8)
        return true;
    const QChar key(keyAscii);
    const bool digit = key >= u'0' && key <= u'9';
    // A key is judged alone, without the text already typed, so this does not limit how often or
    // where a minus or point appears.
    switch (r->editor) {
    case Editor::Count:
        return digit;
    case Editor::Travel:
        return digit || key == u'.';
    case Editor::SignedMove:
        return digit || key == u'-' || (decimals && key == u'.');
    case Editor::Move:
        return digit || (decimals && key == u'.');
    default:
        return true;
    }
}

QString CommittedText(RowTable rows, int row, const QString &text) {
    const GridRow *r = RowAt(rows, row);
    // Upper case applies to SpeedText rows only, so an axis name keeps its case. A text of 10s5
    // becomes 10S5, and rows outside the table return the text unchanged.
    return r && r->editor == Editor::SpeedText ? text.toUpper() : text;
}

} // namespace quenlo::ui::ctl
