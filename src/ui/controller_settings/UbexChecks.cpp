// Check and store of the Ubex grid (page 8).
#include "ui/controller_settings/UbexChecks.h"

#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "ui/controller_settings/ControllerProps.h"
#include "ui/controller_settings/DxChecks.h"
#include "ui/controller_settings/GridRows.h"
#include "ui/controller_settings/NumberRules.h"
#include "ui/controller_settings/PageLayout.h"
#include "ui/controller_settings/ParamGrid.h"

namespace quenlo::ui::ctl {

using model::TextTable;

namespace {

// Rows of the Ubex grid.
constexpr int kConnect = RowOf(kUbexRows, Key::Connect);
constexpr int kName = RowOf(kUbexRows, Key::AxisName);
constexpr int kPulseRate = RowOf(kUbexRows, Key::PulseRate);
constexpr int kUnit = RowOf(kUbexRows, Key::Unit);
// checkColumn walks from this row to kSpeed one by one, so the speed rows must stay adjacent in
// kUbexRows, with MoveSpeed last.
constexpr int kSpeed1 = RowOf(kUbexRows, Key::Speed1);
constexpr int kSpeed = RowOf(kUbexRows, Key::MoveSpeed);
constexpr int kPitch = RowOf(kUbexRows, Key::Pitch);
constexpr int kDist = RowOf(kUbexRows, Key::Dist);
constexpr int kTurn = RowOf(kUbexRows, Key::Turn);
constexpr int kSetPos = RowOf(kUbexRows, Key::SetPos);

// Counted in pulses; checkColumn multiplies it by the travel per pulse for an axis with a real
// unit.
constexpr double kPitchLimit = 32767;

// Refuses the single blank that an emptied shared row keeps. Both ends count: 0 and 31 pass, 32
// does not.
bool speedIndexValid(const QString &text) {
    if (text.isEmpty() || text == QStringLiteral(" ") || !IsNumericText(text))
        return false;
    const double v = ValueOfText(text);
    return v >= 0 && v <= 31;
}

// Stops at the first rule broken and returns its row with this column, so the order of the tests
// decides which cell the operator is sent to.
CheckOutcome checkColumn(const GridCells &g, int c) {
    const auto fail = [c](int row, Message m) { return CheckOutcome::fail(row, c, std::move(m)); };
    if (Refusal r = CheckAxisName(g.text(kName, c)))
        return fail(kName, *r);
    for (int row = kSpeed1; row <= kSpeed; ++row)
        if (!speedIndexValid(g.text(row, c)))
            return fail(row, {QStringLiteral("速度指定文字列エラー (0->31)"),
                              TextTable(1014) + " (0->31)"});

    const bool real = IsRealUnit(g.text(kUnit, c));
    const double rate = ValueOfText(g.text(kPulseRate, c));
    MoveBounds bounds;
    // At 0.5 per pulse a real unit gives 32767 x 0.5 = 16383.5, so the pitch may run from -16383.5
    // to -0.5 and from 0.5 to 16383.5. In pulses the limits are -32767 and 32767.
    bounds.MoveMax = real ? DecimalProduct(kPitchLimit, rate) : kPitchLimit;
    bounds.MoveMin = -bounds.MoveMax;
    if (Refusal r =
            CheckPitch(g.text(kPitch, c), !real, rate, ValueOfText(g.text(kDist, c)), bounds))
        return fail(kPitch, *r);
    // The same bounds now serve the distance, which must be at least one pulse: 0.5 in the example
    // above, or 1 when counting pulses. This must follow CheckPitch, which needs the negative
    // lower bound.
    bounds.MoveMin = real ? rate : 1;
    if (Refusal r = CheckDist(g.text(kDist, c), !real, bounds))
        return fail(kDist, *r);
    if (Refusal r = CheckPointCount(g.text(kPitch, c), g.text(kDist, c)))
        return fail(kPitch, *r);
    // Two of the grid's columns are headings, so four columns allow turns 1 to 2 and six allow 1
    // to 4.
    if (Refusal r = CheckTurn(g.text(kTurn, c), g.cols() - 2))
        return fail(kTurn, *r);
    return CheckOutcome::pass();
}

// The whole text is the travel per pulse, whatever the unit: a text that is not one number is
// refused rather than read as its leading digits.
bool numericTravel(const GridCells &g, int c) {
    if (!IsNumericText(g.text(kPulseRate, c)))
        throw model::RuntimeError::TypeMismatch();
    return true;
}

} // namespace

// Columns of unused axes are skipped. The SetPos row is compared across the axes, so it is checked
// last, once each used column has passed by itself.
CheckOutcome CheckInputUbex(const GridCells &cells, const ShellValues &shell) {
    for (int c = 2; c < cells.cols(); ++c) {
        if (!IsUseText(cells.text(kConnect, c)))
            continue;
        if (CheckOutcome out = checkColumn(cells, c); !out.ok)
            return out;
    }
    return CheckSetPosRow(cells, kSetPos, shell);
}

void SetInputUbex(const GridCells &g, const ShellValues &shell, ControllerProps &p) {
    // An error raised here leaves the function before the time-outs are stored.
    StoreColumns(g, kUbexRows, numericTravel, p);
    StoreTimeOuts(shell, p);
}

} // namespace quenlo::ui::ctl
