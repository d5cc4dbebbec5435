// The row tables of the parameter grids, one per controller family: each row's setting, its
// label and group, its editor and whether it holds the axis's own value or the controller's.
// A page builds, loads, edits and stores its grid from its table, its checks name rows through
// it, and the TARN/VELL-C1's protocol switch carries values across by setting.
#pragma once

#include "ui/controller_settings/PageLayout.h"

#include <QString>
#include <QStringList>

#include <span>

namespace quenlo::ui::ctl {

class ControllerProps;
class GridCells;
class ParamGrid;

// The setting a row shows.
enum class Key {
    Connect,
    AxisName,
    Loop, // the control method, "Open" or "Close" (LsLev)
    PulseRate,
    Unit,
    RevOrigin,
    Speed1,
    Speed2,
    Speed3,
    Speed4,
    MinSpeed,
    MaxSpeed,
    RateSpeed,
    MoveSpeed, // one speed the controller takes as its lowest, highest and acceleration value
    Range,
    Pitch,
    Dist,
    Turn,
    SetPos,
};

// The heading group of column 0.
enum class Group { Own, Operation, Measuring };

// How a cell is edited, which typed keys its text box takes, and its unit rule.
enum class Editor {
    Choice,     // the in-place combo; the page gives the choices
    Text,       // free text
    SpeedText,  // free text, committed in upper case: speed strings are read that way
    Count,      // digits
    Travel,     // the travel per pulse: digits and a point, only where the page allows it
    SignedMove, // digits and a minus, a point too where the axis's unit takes decimals
    Move,       // digits, a point too where the axis's unit takes decimals
    None,       // shown, never edited
};

enum class Scope {
    Axis,   // each axis column its own value
    Merged, // each axis its own value; equal neighbours show as one cell
    Shared, // the controller's one value, which every axis column shows
};

struct GridRow {
    int row;
    Key key;
    Label label;
    Group group;
    Editor editor;
    Scope scope;
};

using RowTable = std::span<const GridRow>;

namespace rows_detail {
using enum Key;
using enum Group;
using enum Editor;
using enum Scope;

// clang-format off

// DWEL-H5 (type 4): single-number speeds, one moving speed, a fixed travel per pulse.
inline constexpr GridRow kDwel[] = {
    { 1, Connect,   {"ｽﾃｰｼﾞ接続", 544},        Own,       Choice,     Axis},
    { 2, AxisName,  {"軸名称", 545},           Own,       Text,       Axis},
    { 3, PulseRate, {"1ﾊﾟﾙｽ移動量(μｍ)", 546}, Own,       None,       Axis},
    { 4, Unit,      {"単位", 547},             Own,       Choice,     Axis},
    { 5, Speed1,    {"駆動速度1", 562, "1"},   Operation, Count,      Axis},
    { 6, Speed2,    {"駆動速度2", 562, "2"},   Operation, Count,      Axis},
    { 7, Speed3,    {"駆動速度3", 562, "3"},   Operation, Count,      Axis},
    { 8, Speed4,    {"駆動速度4", 562, "4"},   Operation, Count,      Axis},
    { 9, MoveSpeed, {"移動速度", 562},         Measuring, Count,      Axis},
    {10, Pitch,     {"移動ﾋﾟｯﾁ", 556},         Measuring, SignedMove, Axis},
    {11, Dist,      {"移動距離", 557},         Measuring, Move,       Axis},
    {12, Turn,      {"順番", 558},             Measuring, Count,      Axis},
    {13, SetPos,    {"移動後の復帰", 559},     Measuring, Choice,     Axis},
};

// RILO-G52, RILO-G53, TARN/RILO-G62 and the TARN/VELL-C1 in its DWEL-J5 protocol: range speed
// strings and the range are the controller's.
inline constexpr GridRow kRilo[] = {
    { 1, Connect,   {"ｽﾃｰｼﾞ接続", 544},          Own,       Choice,     Axis},
    { 2, AxisName,  {"軸名称", 545},             Own,       Text,       Axis},
    { 3, PulseRate, {"1ﾊﾟﾙｽ移動量", 546},        Own,       Travel,     Axis},
    { 4, Unit,      {"単位", 547},               Own,       Choice,     Axis},
    { 5, RevOrigin, {"機械原点", 548},           Own,       Choice,     Axis},
    { 6, Speed1,    {"駆動速度1(ﾚﾝｼﾞSFR)", 549}, Operation, SpeedText,  Shared},
    { 7, Speed2,    {"駆動速度2(ﾚﾝｼﾞSFR)", 550}, Operation, SpeedText,  Shared},
    { 8, Speed3,    {"駆動速度3(ﾚﾝｼﾞSFR)", 551}, Operation, SpeedText,  Shared},
    { 9, Speed4,    {"駆動速度4(ﾚﾝｼﾞSFR)", 552}, Operation, SpeedText,  Shared},
    {10, MinSpeed,  {"最小速度", 553},           Measuring, Count,      Axis},
    {11, MaxSpeed,  {"最大速度", 554},           Measuring, Count,      Axis},
    {12, RateSpeed, {"加速時間", 555},           Measuring, Count,      Axis},
    {13, Range,     {"ﾚﾝｼﾞ", 561},               Measuring, Count,      Shared},
    {14, Pitch,     {"移動ﾋﾟｯﾁ", 556},           Measuring, SignedMove, Axis},
    {15, Dist,      {"移動距離", 557},           Measuring, Move,       Axis},
    {16, Turn,      {"順番", 558},               Measuring, Count,      Axis},
    {17, SetPos,    {"移動後の復帰", 559},       Measuring, Choice,     Axis},
};

// TARN/VELL-C1 (type 5) in its own protocol: per-axis speed strings, a travel per pulse
// chosen from the three the controller offers.
inline constexpr GridRow kC1[] = {
    { 1, Connect,   {"ｽﾃｰｼﾞ接続", 544},      Own,       Choice,     Axis},
    { 2, AxisName,  {"軸名称", 545},         Own,       Text,       Axis},
    { 3, PulseRate, {"1ﾊﾟﾙｽ移動量", 546},    Own,       Choice,     Axis},
    { 4, Unit,      {"単位", 547},           Own,       Choice,     Axis},
    { 5, RevOrigin, {"機械原点", 548},       Own,       Choice,     Axis},
    { 6, Speed1,    {"駆動速度1(SFR)", 549}, Operation, SpeedText,  Axis},
    { 7, Speed2,    {"駆動速度2(SFR)", 550}, Operation, SpeedText,  Axis},
    { 8, Speed3,    {"駆動速度3(SFR)", 551}, Operation, SpeedText,  Axis},
    { 9, Speed4,    {"駆動速度4(SFR)", 552}, Operation, SpeedText,  Axis},
    {10, MinSpeed,  {"最小速度", 553},       Measuring, Count,      Axis},
    {11, MaxSpeed,  {"最大速度", 554},       Measuring, Count,      Axis},
    {12, RateSpeed, {"加速時間", 555},       Measuring, Count,      Axis},
    {13, Pitch,     {"移動ﾋﾟｯﾁ", 556},       Measuring, SignedMove, Axis},
    {14, Dist,      {"移動距離", 557},       Measuring, Move,       Axis},
    {15, Turn,      {"順番", 558},           Measuring, Count,      Axis},
    {16, SetPos,    {"移動後の復帰", 559},   Measuring, Choice,     Axis},
};

// The VELL-D and TARN-B types and the KESH-K1. A TARN-B shows its scale resolution in the
// travel row and keeps that row and its start speed.
inline constexpr GridRow kDx[] = {
    { 1, Connect,   {"ｽﾃｰｼﾞ接続", 544},      Own,       Choice,     Axis},
    { 2, AxisName,  {"軸名称", 545},         Own,       Text,       Axis},
    { 3, PulseRate, {"1ﾊﾟﾙｽ移動量", 546},    Own,       Travel,     Axis},
    { 4, Unit,      {"単位", 547},           Own,       Choice,     Axis},
    { 5, Speed1,    {"駆動速度1(SFR)", 549}, Operation, SpeedText,  Axis},
    { 6, Speed2,    {"駆動速度2(SFR)", 550}, Operation, SpeedText,  Axis},
    { 7, Speed3,    {"駆動速度3(SFR)", 551}, Operation, SpeedText,  Axis},
    { 8, Speed4,    {"駆動速度4(SFR)", 552}, Operation, SpeedText,  Axis},
    { 9, MinSpeed,  {"最小速度", 553},       Measuring, Count,      Axis},
    {10, MaxSpeed,  {"最大速度", 554},       Measuring, Count,      Axis},
    {11, RateSpeed, {"加速時間", 555},       Measuring, Count,      Axis},
    {12, Pitch,     {"移動ﾋﾟｯﾁ", 556},       Measuring, SignedMove, Axis},
    {13, Dist,      {"移動距離", 557},       Measuring, Move,       Axis},
    {14, Turn,      {"順番", 558},           Measuring, Count,      Axis},
    {15, SetPos,    {"移動後の復帰", 559},   Measuring, Choice,     Axis},
};

// The magnescale types and the VELL-E and QUOR piezo types: each axis has a control method.
inline constexpr GridRow kMs[] = {
    { 1, Connect,   {"ｽﾃｰｼﾞ接続", 544},      Own,       Choice,     Axis},
    { 2, AxisName,  {"軸名称", 545},         Own,       Text,       Axis},
    { 3, Loop,      {"制御方法", 563},       Own,       Choice,     Axis},
    { 4, PulseRate, {"1ﾊﾟﾙｽ移動量", 546},    Own,       Travel,     Axis},
    { 5, Unit,      {"単位", 547},           Own,       Choice,     Axis},
    { 6, Speed1,    {"駆動速度1(SFR)", 549}, Operation, SpeedText,  Axis},
    { 7, Speed2,    {"駆動速度2(SFR)", 550}, Operation, SpeedText,  Axis},
    { 8, Speed3,    {"駆動速度3(SFR)", 551}, Operation, SpeedText,  Axis},
    { 9, Speed4,    {"駆動速度4(SFR)", 552}, Operation, SpeedText,  Axis},
    {10, MinSpeed,  {"最小速度", 553},       Measuring, Count,      Axis},
    {11, MaxSpeed,  {"最大速度", 554},       Measuring, Count,      Axis},
    {12, RateSpeed, {"加速時間", 555},       Measuring, Count,      Axis},
    {13, Pitch,     {"移動ﾋﾟｯﾁ", 556},       Measuring, SignedMove, Axis},
    {14, Dist,      {"移動距離", 557},       Measuring, Move,       Axis},
    {15, Turn,      {"順番", 558},           Measuring, Count,      Axis},
    {16, SetPos,    {"移動後の復帰", 559},   Measuring, Choice,     Axis},
};

// UBEX-M (types 50-53): speeds are indices of the controller's speed table, one set for the
// whole controller; the stage's travel per pulse is shown only.
inline constexpr GridRow kUbex[] = {
    { 1, Connect,   {"ｽﾃｰｼﾞ接続", 544},   Own,       Choice,     Axis},
    { 2, AxisName,  {"軸名称", 545},      Own,       Text,       Axis},
    { 3, PulseRate, {"1ﾊﾟﾙｽ移動量", 546}, Own,       None,       Merged},
    { 4, Unit,      {"単位", 547},        Own,       Choice,     Merged},
    { 5, Speed1,    {"駆動速度1", 549},   Operation, Count,      Shared},
    { 6, Speed2,    {"駆動速度2", 550},   Operation, Count,      Shared},
    { 7, Speed3,    {"駆動速度3", 551},   Operation, Count,      Shared},
    { 8, Speed4,    {"駆動速度4", 552},   Operation, Count,      Shared},
    { 9, MoveSpeed, {"速度", 562},        Measuring, Count,      Shared},
    {10, Pitch,     {"移動ﾋﾟｯﾁ", 556},    Measuring, SignedMove, Axis},
    {11, Dist,      {"移動距離", 557},    Measuring, Move,       Axis},
    {12, Turn,      {"順番", 558},        Measuring, Count,      Axis},
    {13, SetPos,    {"移動後の復帰", 559},Measuring, Choice,     Axis},
};

// clang-format on

// The grid rows are numbered from 1 in table order: a table's row count is its size plus
// the heading row.
constexpr bool numberedInOrder(RowTable rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].row != int(i) + 1)
            return false;
    return true;
}
// The grid colours and checks tell used axes by row 1.
constexpr bool wellFormed(RowTable rows) {
    return numberedInOrder(rows) && rows[0].key == Connect;
}
static_assert(wellFormed(kDwel) && wellFormed(kRilo) && wellFormed(kC1) && wellFormed(kDx) &&
              wellFormed(kMs) && wellFormed(kUbex));
} // namespace rows_detail

inline constexpr RowTable kDwelRows = rows_detail::kDwel;
inline constexpr RowTable kRiloRows = rows_detail::kRilo;
inline constexpr RowTable kC1Rows = rows_detail::kC1;
inline constexpr RowTable kDxRows = rows_detail::kDx;
inline constexpr RowTable kMsRows = rows_detail::kMs;
inline constexpr RowTable kUbexRows = rows_detail::kUbex;

// The grid row of a setting; 0 when the table has none.
constexpr int RowOf(RowTable rows, Key key) {
    for (const GridRow &r : rows)
        if (r.key == key)
            return r.row;
    return 0;
}

// The table row of a grid row; nullptr for the heading row and rows past the table.
constexpr const GridRow *RowAt(RowTable rows, int row) {
    return row >= 1 && row <= int(rows.size()) ? &rows[std::size_t(row) - 1] : nullptr;
}

// Whether a grid row holds the controller's one value.
constexpr bool IsSharedRow(RowTable rows, int row) {
    const GridRow *r = RowAt(rows, row);
    return r && r->scope == Scope::Shared;
}

// Rows of a grid with its heading row.
constexpr int GridRowCount(RowTable rows) {
    return int(rows.size()) + 1;
}

// The four speed strings and the three speeds of the measuring moves.
bool IsSpeedKey(Key key);
// Speed1-Speed4 as 1-4; 0 for every other setting.
int SpeedNumber(Key key);

// Heading row, group column and the row labels, from the table.
void WriteHeadings(ParamGrid &grid, RowTable rows);

// Every axis column from the dialog's values.
void LoadColumns(ParamGrid &grid, RowTable rows, const ControllerProps &props);

// Whether an axis column's travel per pulse goes into the dialog's values; a page's rule may
// refuse a text it cannot take by raising the run-time error.
using TravelRule = bool (*)(const GridCells &cells, int col);
// The rules of the tables that keep the unit in row 4 (all but the control-method one): the
// travel per pulse is stored for an axis whose unit is a length or an angle, or a micron only.
bool RealUnitTravel(const GridCells &cells, int col);
bool MicronUnitTravel(const GridCells &cells, int col);
// Every axis column, used or not, into the dialog's values in row order; raises the overflow
// error for a value that does not fit its property, what was written before staying written.
void StoreColumns(const GridCells &cells, RowTable rows, TravelRule travelStored,
                  ControllerProps &props);

// The in-place combo's choices: the cell's text selects its item, a text matching none
// selects `unmatched` (-1: nothing).
struct Choices {
    QStringList items;
    int unmatched;
};
void OpenChoices(ParamGrid &grid, const Choices &choices);
// The yes-or-no choices every page offers alike (stage connection, machine origin, return
// after move); false for another setting, whose choices are the page's.
bool OpenCommonChoices(ParamGrid &grid, Key key);

// Greys the travel-per-pulse cell of a pulse axis, lights it for any other unit.
void ShadeTravel(ParamGrid &grid, RowTable rows, int col);

// What a page's unit rule says about the current column.
struct UnitRule {
    bool decimals;       // pitch and distance take a decimal point
    bool travelEditable; // the travel per pulse can be set
};
// Opens the text box over the current cell of a text row (not Choice) by its editor;
// keyAscii 13 opens it with the cell's text.
void EditTextCell(ParamGrid &grid, const GridRow &row, int keyAscii, const UnitRule &unit);
// Whether the text box of `row` takes a typed key; rows outside the table take any.
bool KeyAccepted(RowTable rows, int row, int keyAscii, bool decimals);
// What the text box commits in `row`: speed strings in upper case.
QString CommittedText(RowTable rows, int row, const QString &text);

} // namespace quenlo::ui::ctl
