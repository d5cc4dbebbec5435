// Checks and store of the MS grid (page 5).
#include "ui/controller_settings/MsChecks.h"

#include "model/ControllerTypes.h"
#include "model/TextTable.h"
#include "ui/controller_settings/CommonCheck.h"
#include "ui/controller_settings/ControllerProps.h"
#include "ui/controller_settings/DxChecks.h"
#include "ui/controller_settings/GridRows.h"
#include "ui/controller_settings/NumberRules.h"
#include "ui/controller_settings/PageLayout.h"
#include "ui/controller_settings/ParamGrid.h"

namespace quenlo::ui::ctl {

using model::TextTable;

namespace {

// Rows of the MS grid.
constexpr int kConnect = RowOf(kMsRows, Key::Connect);
constexpr int kName = RowOf(kMsRows, Key::AxisName);
constexpr int kLoop = RowOf(kMsRows, Key::Loop);
constexpr int kPulseRate = RowOf(kMsRows, Key::PulseRate);
constexpr int kUnit = RowOf(kMsRows, Key::Unit);
constexpr int kSpeed1 = RowOf(kMsRows, Key::Speed1);
constexpr int kSpeed4 = RowOf(kMsRows, Key::Speed4);
constexpr int kMinSpeed = RowOf(kMsRows, Key::MinSpeed);
constexpr int kMaxSpeed = RowOf(kMsRows, Key::MaxSpeed);
constexpr int kRate = RowOf(kMsRows, Key::RateSpeed);
constexpr int kPitch = RowOf(kMsRows, Key::Pitch);
constexpr int kDist = RowOf(kMsRows, Key::Dist);
constexpr int kTurn = RowOf(kMsRows, Key::Turn);
constexpr int kSetPos = RowOf(kMsRows, Key::SetPos);

// The move bounds of one axis, by family, control method and unit.
struct AxisBounds {
    double moveMax;
    bool pulse; // the whole-number flag
    double smallest;
    double distMin;
};

AxisBounds msBounds(int vellType, bool open, bool real, double rate) {
    const bool piezo = model::isVellEType(vellType);
    const double open_limit = piezo ? 120000 : 9999999;
    if (open)
        return real ? AxisBounds{DecimalProduct(open_limit, rate), false, rate, rate}
                    : AxisBounds{open_limit, true, rate, 1};
    return piezo ? AxisBounds{999.999, false, 0.001, 0.001} : AxisBounds{9999999, false, 0.001, 0};
}

AxisBounds quorBounds(bool open, bool pulse, double rate) {
    if (open)
        return pulse ? AxisBounds{120000, true, rate, 1}
                     : AxisBounds{DecimalProduct(120000, rate), false, rate, rate};
    return {999999, true, 1, 1};
}

// Decimal places of the travel per pulse (open loop), then of pitch and distance;
// `closedPlaces` is what a closed loop allows.
CheckOutcome checkDecimals(const GridCells &g, int c, bool open, int closedPlaces) {
    int n = closedPlaces;
    if (open) {
        const QString rate = g.text(kPulseRate, c);
        if (!CheckDecimalPlaces(rate, 5))
            return CheckOutcome::fail(kPulseRate, c, PulseRateDecimalsMessage());
        n = GetDecimalPlaces(rate);
    }
    if (!CheckDecimalPlaces(g.text(kPitch, c), n))
        return CheckOutcome::fail(kPitch, c, DecimalsMessage("移動ﾋﾟｯﾁ", TextTable(556), n));
    if (!CheckDecimalPlaces(g.text(kDist, c), n))
        return CheckOutcome::fail(kDist, c, DecimalsMessage("移動距離", TextTable(557), n));
    return CheckOutcome::pass();
}

// Pitch, distance, number of points and order of one axis.
CheckOutcome checkMoves(const GridCells &g, int c, const AxisBounds &b) {
    const auto fail = [c](int row, Message m) { return CheckOutcome::fail(row, c, std::move(m)); };
    MoveBounds bounds;
    bounds.MoveMax = b.moveMax;
    bounds.MoveMin = -b.moveMax;
    if (Refusal r = CheckPitch(g.text(kPitch, c), b.pulse, b.smallest,
                               ValueOfText(g.text(kDist, c)), bounds))
        return fail(kPitch, *r);
    bounds.MoveMin = b.distMin;
    if (Refusal r = CheckDist(g.text(kDist, c), b.pulse, bounds))
        return fail(kDist, *r);
    if (Refusal r = CheckPointCount(g.text(kPitch, c), g.text(kDist, c)))
        return fail(kPitch, *r);
    if (Refusal r = CheckTurn(g.text(kTurn, c), g.cols() - 2))
        return fail(kTurn, *r);
    return CheckOutcome::pass();
}

CheckOutcome checkMsColumn(const GridCells &g, int c, int vellType) {
    const auto fail = [c](int row, Message m) { return CheckOutcome::fail(row, c, std::move(m)); };
    const bool open = g.text(kLoop, c) == kOpenLoop;
    const bool real = IsRealUnit(g.text(kUnit, c));
    const QString rate = g.text(kPulseRate, c);

    // 1. Decimal places, for a real unit only.
    if (real)
        if (CheckOutcome out = checkDecimals(g, c, open, 3); !out.ok)
            return out;
    // 2. Axis name.
    if (Refusal r = CheckAxisName(g.text(kName, c)))
        return fail(kName, *r);
    // 3. Travel per pulse.
    if (real && open)
        if (Refusal r = CheckPulseRate(rate))
            return fail(kPulseRate, *r);
    // 4. The four speed strings.
    for (int row = kSpeed1; row <= kSpeed4; ++row) {
        QString s, f, r;
        if (!SplitSpeedString(g.text(row, c), s, f, r))
            return fail(row, {QStringLiteral("速度指定文字列エラー"), TextTable(1014)});
        if (SpeedResult res = CheckSpeedDX(s, f, r); res.code != 0)
            return fail(row, res.message);
    }
    // 5. Lowest speed, highest speed, acceleration time.
    if (SpeedResult res =
            CheckSpeedDX(g.text(kMinSpeed, c), g.text(kMaxSpeed, c), g.text(kRate, c));
        res.code != 0)
        return fail(kMinSpeed - 1 + res.code, res.message);
    // 6-9. Pitch, distance, points, order.
    return checkMoves(g, c, msBounds(vellType, open, real, ValueOfText(rate)));
}

CheckOutcome checkQuorColumn(const GridCells &g, int c) {
    const bool open = g.text(kLoop, c) == kOpenLoop;
    const bool pulse = IsPulseUnitText(g.text(kUnit, c));
    const QString rate = g.text(kPulseRate, c);

    // 1. Decimal places, unless the unit counts pulses; a closed loop moves whole steps.
    if (!pulse)
        if (CheckOutcome out = checkDecimals(g, c, open, 0); !out.ok)
            return out;
    // 2. Axis name.
    if (Refusal r = CheckAxisName(g.text(kName, c)))
        return CheckOutcome::fail(kName, c, *r);
    // 3. Travel per pulse.
    if (!pulse && open)
        if (Refusal r = CheckPulseRate(rate))
            return CheckOutcome::fail(kPulseRate, c, *r);
    // 4-7. Pitch, distance, points, order; the speed rows are the controller's own.
    return checkMoves(g, c, quorBounds(open, pulse, ValueOfText(rate)));
}

// The travel per pulse is the operator's only in an open loop, and means nothing to a pulse
// axis.
bool openTravel(const GridCells &g, int c) {
    return g.text(kLoop, c) == kOpenLoop && !IsPulseUnitText(g.text(kUnit, c));
}

} // namespace

bool IsPulseUnitText(const QString &unit) {
    return unit == QStringLiteral("パルス") || unit == TextTable(194);
}

CheckOutcome CheckInputMS(const GridCells &cells, const ShellValues &shell, int vellType) {
    if (model::isQuorType(vellType))
        return CheckInputQuor(cells, shell);
    for (int c = 2; c < cells.cols(); ++c) {
        if (!IsUseText(cells.text(kConnect, c)))
            continue;
        if (CheckOutcome out = checkMsColumn(cells, c, vellType); !out.ok)
            return out;
    }
    return CheckSetPosRow(cells, kSetPos, shell);
}

CheckOutcome CheckInputQuor(const GridCells &cells, const ShellValues &shell) {
    for (int c = 2; c < cells.cols(); ++c) {
        if (!IsUseText(cells.text(kConnect, c)))
            continue;
        if (CheckOutcome out = checkQuorColumn(cells, c); !out.ok)
            return out;
    }
    return CheckSetPosRow(cells, kSetPos, shell);
}

void SetInputMS(const GridCells &g, const ShellValues &shell, int vellType, ControllerProps &p) {
    StoreColumns(g, kMsRows, openTravel, p);
    p.Trigger = vbBool(shell.triggerFirst);
    // The piezo types show no I/O number: an empty choice is no number to store.
    if (shell.ioSignIndex >= 0)
        p.IOsign = RoundToInt16(shell.ioSignIndex);
    p.IOmode = vbBool(shell.ioModeFirst);
    StoreTimeOuts(shell, p);
    p.AnsMode = vbBool(shell.ansModeFirst);
    if (HasMagnescale(vellType))
        p.MSHosei = ValueOfText(shell.msHosei);
}

} // namespace quenlo::ui::ctl
