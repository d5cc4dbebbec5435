// Checks and stores of the DX grid (pages 4 and 7).
#include "ui/controller_settings/DxChecks.h"

#include "model/ControllerTypes.h"
#include "model/TextTable.h"
#include "ui/controller_settings/ControllerProps.h"
#include "ui/controller_settings/GridRows.h"
#include "ui/controller_settings/NumberRules.h"
#include "ui/controller_settings/PageLayout.h"
#include "ui/controller_settings/ParamGrid.h"

namespace quenlo::ui::ctl {

using model::TextTable;

namespace {

// Rows of the DX grid.
constexpr int kConnect = RowOf(kDxRows, Key::Connect);
constexpr int kName = RowOf(kDxRows, Key::AxisName);
constexpr int kPulseRate = RowOf(kDxRows, Key::PulseRate);
constexpr int kUnit = RowOf(kDxRows, Key::Unit);
constexpr int kSpeed1 = RowOf(kDxRows, Key::Speed1);
constexpr int kSpeed4 = RowOf(kDxRows, Key::Speed4);
constexpr int kMinSpeed = RowOf(kDxRows, Key::MinSpeed);
constexpr int kMaxSpeed = RowOf(kDxRows, Key::MaxSpeed);
constexpr int kRate = RowOf(kDxRows, Key::RateSpeed);
constexpr int kPitch = RowOf(kDxRows, Key::Pitch);
constexpr int kDist = RowOf(kDxRows, Key::Dist);
constexpr int kTurn = RowOf(kDxRows, Key::Turn);
constexpr int kSetPos = RowOf(kDxRows, Key::SetPos);

// 10^-n, the nearest double.
double tenToMinus(int n) {
    return QStringLiteral("1E-%1").arg(n).toDouble();
}

using SpeedCheck = SpeedResult (*)(const QString &, const QString &, const QString &);

// The standard variant's family: its speed validator and the factor of its pitch limit.
struct StandardFamily {
    SpeedCheck checkSpeed;
    double pitchFactor;
};

// Steps 1-9 of one used axis column of the standard variant, in the order the operator meets
// their messages.
CheckOutcome checkStandardColumn(const GridCells &g, int c, const StandardFamily &family) {
    const auto fail = [c](int row, Message m) { return CheckOutcome::fail(row, c, std::move(m)); };
    const QString pulseRate = g.text(kPulseRate, c);
    const bool real = IsRealUnit(g.text(kUnit, c));

    // 1. Decimal places of the travel per pulse, then of pitch and distance.
    if (real) {
        if (!CheckDecimalPlaces(pulseRate, 5))
            return fail(kPulseRate, PulseRateDecimalsMessage());
        const int n = GetDecimalPlaces(pulseRate);
        if (!CheckDecimalPlaces(g.text(kPitch, c), n))
            return fail(kPitch, DecimalsMessage("移動ﾋﾟｯﾁ", TextTable(556), n));
        if (!CheckDecimalPlaces(g.text(kDist, c), n))
            return fail(kDist, DecimalsMessage("移動距離", TextTable(557), n));
    }
    // 2. Axis name.
    if (Refusal r = CheckAxisName(g.text(kName, c)))
        return fail(kName, *r);
    // 3. Travel per pulse.
    if (real)
        if (Refusal r = CheckPulseRate(pulseRate))
            return fail(kPulseRate, *r);
    // 4. The four speed strings.
    for (int row = kSpeed1; row <= kSpeed4; ++row) {
        QString s, f, r;
        if (!SplitSpeedString(g.text(row, c), s, f, r))
            return fail(row, SpeedStringMessage());
        if (SpeedResult res = family.checkSpeed(s, f, r); res.code != 0)
            return fail(row, res.message);
    }
    // 5. Lowest speed, highest speed, acceleration time.
    if (SpeedResult res =
            family.checkSpeed(g.text(kMinSpeed, c), g.text(kMaxSpeed, c), g.text(kRate, c));
        res.code != 0)
        return fail(kMinSpeed - 1 + res.code, res.message);
    // 6. Pitch.
    const double rate = ValueOfText(pulseRate);
    MoveBounds bounds;
    bounds.MoveMax = real ? DecimalProduct(family.pitchFactor, rate) : family.pitchFactor;
    bounds.MoveMin = -bounds.MoveMax;
    if (Refusal r =
            CheckPitch(g.text(kPitch, c), !real, rate, ValueOfText(g.text(kDist, c)), bounds))
        return fail(kPitch, *r);
    // 7. Distance.
    bounds.MoveMin = real ? rate : 1;
    if (Refusal r = CheckDist(g.text(kDist, c), !real, bounds))
        return fail(kDist, *r);
    // 8. Number of move points.
    if (Refusal r = CheckPointCount(g.text(kPitch, c), g.text(kDist, c)))
        return fail(kPitch, *r);
    // 9. Order.
    if (Refusal r = CheckTurn(g.text(kTurn, c), g.cols() - 2))
        return fail(kTurn, *r);
    return CheckOutcome::pass();
}

} // namespace

bool IsRealUnit(const QString &unit) {
    return unit == QStringLiteral("μｍ") || unit == QStringLiteral("度") ||
           unit == TextTable(195) || unit == TextTable(590);
}

CheckOutcome CheckInputDX(const GridCells &cells, const ShellValues &shell) {
    static const StandardFamily kDx{&CheckSpeedDX, 9999999};
    for (int c = 2; c < cells.cols(); ++c) {
        if (!IsUseText(cells.text(kConnect, c)))
            continue;
        if (CheckOutcome out = checkStandardColumn(cells, c, kDx); !out.ok)
            return out;
    }
    return CheckSetPosRow(cells, kSetPos, shell);
}

CheckOutcome CheckInputKesh(const GridCells &cells) {
    static const StandardFamily kKesh{&CheckSpeedKesh, 16777215};
    for (int c = 2; c < cells.cols(); ++c) {
        if (!IsUseText(cells.text(kConnect, c)))
            continue;
        if (CheckOutcome out = checkStandardColumn(cells, c, kKesh); !out.ok)
            return out;
    }
    // One axis: nothing to compare the return-after-move setting with.
    return CheckOutcome::pass();
}

CheckOutcome CheckInputZeph(const GridCells &g, const ShellValues &shell, int vellType) {
    for (int c = 2; c < g.cols(); ++c) {
        if (!IsUseText(g.text(kConnect, c)))
            continue;
        const auto fail = [c](int row, Message m) {
            return CheckOutcome::fail(row, c, std::move(m));
        };
        const QString resolution = g.text(kPulseRate, c);

        // 1. Decimal places of pitch and distance, from the resolution and the unit.
        int n = GetDecimalPlaces(resolution);
        if (g.text(kUnit, c) == QStringLiteral("mm"))
            n += 3;
        if (!CheckDecimalPlaces(g.text(kPitch, c), n))
            return fail(kPitch, DecimalsMessage("移動ﾋﾟｯﾁ", TextTable(556), n));
        if (!CheckDecimalPlaces(g.text(kDist, c), n))
            return fail(kDist, DecimalsMessage("移動距離", TextTable(557), n));
        // 2. Axis name.
        if (Refusal r = CheckAxisName(g.text(kName, c)))
            return fail(kName, *r);
        // 3. The speed strings: only their highest speed and acceleration count.
        for (int row = kSpeed1; row <= kSpeed4; ++row) {
            QString s, f, r;
            if (!SplitSpeedString(g.text(row, c), s, f, r))
                return fail(row, SpeedStringMessage());
            if (SpeedResult res = CheckSpeedZeph(f, r, vellType); res.code != 0)
                return fail(row, res.message);
        }
        // 4. Highest speed and acceleration time (the lowest speed is fixed).
        if (SpeedResult res = CheckSpeedZeph(g.text(kMaxSpeed, c), g.text(kRate, c), vellType);
            res.code != 0)
            return fail(kMinSpeed - 1 + res.code, res.message);
        // 5. Pitch: a whole number of steps of the resolution's last decimal.
        const double step = tenToMinus(n);
        MoveBounds bounds;
        bounds.MoveMax = DecimalProduct(99999999, step);
        bounds.MoveMin = -bounds.MoveMax;
        if (Refusal r = CheckPitch(g.text(kPitch, c), true, ValueOfText(resolution),
                                   ValueOfText(g.text(kDist, c)), bounds))
            return fail(kPitch, *r);
        // 6. Distance: at least one step (half a step count of five for the 0.05 scales).
        const bool fiveStep = model::isFiveStepScaleType(vellType);
        bounds.MoveMin = fiveStep ? DecimalProduct(5, step) : step;
        if (Refusal r = CheckDist(g.text(kDist, c), false, bounds))
            return fail(kDist, *r);
        // 7. Number of move points.
        if (Refusal r = CheckPointCount(g.text(kPitch, c), g.text(kDist, c)))
            return fail(kPitch, *r);
        // 8. Order.
        if (Refusal r = CheckTurn(g.text(kTurn, c), g.cols() - 2))
            return fail(kTurn, *r);
    }
    return CheckSetPosRow(g, kSetPos, shell);
}

void SetInputDX(const GridCells &cells, const ShellValues &shell, ControllerProps &props) {
    StoreColumns(cells, kDxRows, RealUnitTravel, props);
    props.Trigger = vbBool(shell.triggerFirst);
    props.IOsign = RoundToInt16(shell.ioSignIndex);
    props.IOmode = vbBool(shell.ioModeFirst);
    StoreTimeOuts(shell, props);
    props.AnsMode = vbBool(shell.ansModeFirst);
}

void SetInputKesh(const GridCells &cells, const ShellValues &shell, ControllerProps &props) {
    StoreColumns(cells, kDxRows, RealUnitTravel, props);
    // The model has no trigger output and one protocol: Trigger and AnsMode stay as given.
    props.IOsign = RoundToInt16(shell.ioSignIndex);
    props.IOmode = vbBool(shell.ioModeFirst);
    StoreTimeOuts(shell, props);
}

} // namespace quenlo::ui::ctl
