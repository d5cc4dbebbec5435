// Checks and store of the MS grid (page 5).
#include "ui/controller_settings/MsChecks.h"

#include "model/TextTable.h"
#include "ui/controller_settings/CommonCheck.h"
#include "ui/controller_settings/ControllerProps.h"
#include "ui/controller_settings/DxChecks.h"
#include "ui/controller_settings/NumberRules.h"
#include "ui/controller_settings/ParamGrid.h"

namespace quenlo::ui::ctl {

using model::TextTable;

namespace {

// Rows of the MS grid.
enum MsRow {
    kConnect = 1,
    kName = 2,
    kLoop = 3,
    kPulseRate = 4,
    kUnit = 5,
    kSpeed1 = 6,
    kSpeed4 = 9,
    kMinSpeed = 10,
    kMaxSpeed = 11,
    kRate = 12,
    kPitch = 13,
    kDist = 14,
    kTurn = 15,
    kSetPos = 16,
};

Message decimalsMessage(const char *jaLabel, const QString &enLabel, int places) {
    return {QString::fromUtf8(jaLabel) + QStringLiteral("：小数部は") + QString::number(places) +
                QStringLiteral("桁まで"),
            enLabel + " : Decimal places is to " + QString::number(places)};
}

Message pulseRateDecimalsMessage() {
    return {QStringLiteral("1ﾊﾟﾙｽ移動量：小数部は5桁まで"),
            TextTable(1008) + " : Decimal places is to 5."};
}

// The move bounds of one axis, by family, control method and unit.
struct AxisBounds {
    double moveMax;
    bool pulse; // the whole-number flag
    double smallest;
    double distMin;
};

AxisBounds msBounds(int vellType, bool open, bool real, double rate) {
    const bool piezo = IsVellEType(vellType);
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
            return CheckOutcome::fail(kPulseRate, c, pulseRateDecimalsMessage());
        n = GetDecimalPlaces(rate);
    }
    if (!CheckDecimalPlaces(g.text(kPitch, c), n))
        return CheckOutcome::fail(kPitch, c, decimalsMessage("移動ﾋﾟｯﾁ", TextTable(556), n));
    if (!CheckDecimalPlaces(g.text(kDist, c), n))
        return CheckOutcome::fail(kDist, c, decimalsMessage("移動距離", TextTable(557), n));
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

CheckOutcome checkSetPosRow(const GridCells &g, const ShellValues &shell) {
    std::vector<SetPosCell> cells;
    for (int c = 2; c < g.cols(); ++c)
        cells.push_back({IsUseText(g.text(kConnect, c)), g.text(kSetPos, c)});
    if (Refusal r = CheckSetPos(cells, shell.hokanFirst))
        return CheckOutcome::fail(0, 0, *r);
    return CheckOutcome::pass();
}

} // namespace

bool IsQuorType(int vellType) {
    return vellType >= 31 && vellType <= 34;
}

bool IsVellEType(int vellType) {
    return vellType >= 12 && vellType <= 14;
}

bool IsPulseUnitText(const QString &unit) {
    return unit == QStringLiteral("パルス") || unit == TextTable(194);
}

CheckOutcome CheckInputMS(const GridCells &cells, const ShellValues &shell, int vellType) {
    if (IsQuorType(vellType))
        return CheckInputQuor(cells, shell);
    for (int c = 2; c < cells.cols(); ++c) {
        if (!IsUseText(cells.text(kConnect, c)))
            continue;
        if (CheckOutcome out = checkMsColumn(cells, c, vellType); !out.ok)
            return out;
    }
    return checkSetPosRow(cells, shell);
}

CheckOutcome CheckInputQuor(const GridCells &cells, const ShellValues &shell) {
    for (int c = 2; c < cells.cols(); ++c) {
        if (!IsUseText(cells.text(kConnect, c)))
            continue;
        if (CheckOutcome out = checkQuorColumn(cells, c); !out.ok)
            return out;
    }
    return checkSetPosRow(cells, shell);
}

void SetInputMS(const GridCells &g, const ShellValues &shell, int vellType, ControllerProps &p) {
    for (int c = 2; c < g.cols(); ++c) {
        const int a = c - 1;
        const bool open = g.text(kLoop, c) == kOpenLoop;
        p.setConnect(a, vbBool(IsUseText(g.text(kConnect, c))));
        p.setAxisName(a, g.text(kName, c));
        p.setLsLev(a, vbBool(open));
        if (open && !IsPulseUnitText(g.text(kUnit, c)))
            p.setPulseRate(a, ValueOfText(g.text(kPulseRate, c)));
        p.setUnit(a, g.text(kUnit, c));
        for (int n = 1; n <= 4; ++n)
            p.setSpeed(a, n, g.text(kSpeed1 + n - 1, c));
        p.setMinSpeed(a, RoundToInt32(ValueOfText(g.text(kMinSpeed, c))));
        p.setMaxSpeed(a, RoundToInt32(ValueOfText(g.text(kMaxSpeed, c))));
        p.setRateSpeed(a, RoundToInt32(ValueOfText(g.text(kRate, c))));
        p.setDist(a, ValueOfText(g.text(kDist, c)));
        p.setPitch(a, ValueOfText(g.text(kPitch, c)));
        p.setTurn(a, RoundToInt16(ValueOfText(g.text(kTurn, c))));
        const QString setPos = g.text(kSetPos, c);
        p.setSetPos(a, vbBool(setPos == QStringLiteral("する") || setPos == TextTable(568)));
    }
    p.Trigger = vbBool(shell.triggerFirst);
    // The piezo types show no I/O number: an empty choice is no number to store.
    if (shell.ioSignIndex >= 0)
        p.IOsign = RoundToInt16(shell.ioSignIndex);
    p.IOmode = vbBool(shell.ioModeFirst);
    p.StopTimeOut = RoundToInt16(ValueOfText(shell.stopTimeOut));
    p.CmdTimeOut = RoundToInt16(ValueOfText(shell.cmdTimeOut));
    p.AnsMode = vbBool(shell.ansModeFirst);
    if (HasMagnescale(vellType))
        p.MSHosei = ValueOfText(shell.msHosei);
}

} // namespace quenlo::ui::ctl
