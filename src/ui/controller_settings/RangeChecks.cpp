// Checks and stores of the Dwel, Rilo and C1 grids. Each check runs its steps per used axis
// in the order the operator meets their messages, then the rules that span the axes.
#include "ui/controller_settings/RangeChecks.h"

#include "ui/controller_settings/ControllerProps.h"
#include "ui/controller_settings/DxChecks.h"
#include "ui/controller_settings/GridRows.h"
#include "ui/controller_settings/NumberRules.h"
#include "ui/controller_settings/PageLayout.h"
#include "ui/controller_settings/ParamGrid.h"

namespace quenlo::ui::ctl {

using model::TextTable;

namespace {

// Rows every range-speed grid has in the same place.
constexpr int kConnect = RowOf(kDwelRows, Key::Connect);
constexpr int kName = RowOf(kDwelRows, Key::AxisName);
constexpr int kPulseRate = RowOf(kDwelRows, Key::PulseRate);
constexpr int kUnit = RowOf(kDwelRows, Key::Unit);
static_assert(RowOf(kRiloRows, Key::AxisName) == kName && RowOf(kC1Rows, Key::AxisName) == kName &&
              RowOf(kRiloRows, Key::PulseRate) == kPulseRate &&
              RowOf(kC1Rows, Key::PulseRate) == kPulseRate &&
              RowOf(kRiloRows, Key::Unit) == kUnit && RowOf(kC1Rows, Key::Unit) == kUnit);

namespace dwel {
constexpr int kSpeed1 = RowOf(kDwelRows, Key::Speed1);
constexpr int kMoveSpeed = RowOf(kDwelRows, Key::MoveSpeed);
constexpr int kPitch = RowOf(kDwelRows, Key::Pitch);
constexpr int kDist = RowOf(kDwelRows, Key::Dist);
constexpr int kTurn = RowOf(kDwelRows, Key::Turn);
constexpr int kSetPos = RowOf(kDwelRows, Key::SetPos);
constexpr double kPitchLimit = 2097151;
} // namespace dwel

namespace rilo {
constexpr int kSpeed1 = RowOf(kRiloRows, Key::Speed1);
constexpr int kSpeed4 = RowOf(kRiloRows, Key::Speed4);
constexpr int kMinSpeed = RowOf(kRiloRows, Key::MinSpeed);
constexpr int kMaxSpeed = RowOf(kRiloRows, Key::MaxSpeed);
constexpr int kRate = RowOf(kRiloRows, Key::RateSpeed);
constexpr int kRange = RowOf(kRiloRows, Key::Range);
constexpr int kPitch = RowOf(kRiloRows, Key::Pitch);
constexpr int kDist = RowOf(kRiloRows, Key::Dist);
constexpr int kTurn = RowOf(kRiloRows, Key::Turn);
constexpr int kSetPos = RowOf(kRiloRows, Key::SetPos);
constexpr double kPitchLimit = 16777214;
} // namespace rilo

namespace c1 {
constexpr int kSpeed1 = RowOf(kC1Rows, Key::Speed1);
constexpr int kSpeed4 = RowOf(kC1Rows, Key::Speed4);
constexpr int kMinSpeed = RowOf(kC1Rows, Key::MinSpeed);
constexpr int kMaxSpeed = RowOf(kC1Rows, Key::MaxSpeed);
constexpr int kRate = RowOf(kC1Rows, Key::RateSpeed);
constexpr int kPitch = RowOf(kC1Rows, Key::Pitch);
constexpr int kDist = RowOf(kC1Rows, Key::Dist);
constexpr int kTurn = RowOf(kC1Rows, Key::Turn);
constexpr int kSetPos = RowOf(kC1Rows, Key::SetPos);
constexpr double kPitchLimit = 9999999;
} // namespace c1

Message pitchDecimals(int n) {
    return DecimalsMessage("移動ﾋﾟｯﾁ", TextTable(556), n);
}
Message distDecimals(int n) {
    return DecimalsMessage("移動距離", TextTable(557), n);
}

// Pitch and distance may have no more decimals than the travel per pulse.
CheckOutcome checkMoveDecimals(const GridCells &g, int c, int pitchRow, int distRow) {
    const int n = GetDecimalPlaces(g.text(kPulseRate, c));
    if (!CheckDecimalPlaces(g.text(pitchRow, c), n))
        return CheckOutcome::fail(pitchRow, c, pitchDecimals(n));
    if (!CheckDecimalPlaces(g.text(distRow, c), n))
        return CheckOutcome::fail(distRow, c, distDecimals(n));
    return CheckOutcome::pass();
}

// The measuring-move steps every family ends with: pitch, distance, move points, order.
CheckOutcome checkMoves(const GridCells &g, int c, bool length, double pitchLimit, int pitchRow,
                        int distRow, int turnRow) {
    const double rate = ValueOfText(g.text(kPulseRate, c));
    MoveBounds bounds;
    bounds.MoveMax = length ? DecimalProduct(pitchLimit, rate) : pitchLimit;
    bounds.MoveMin = -bounds.MoveMax;
    if (Refusal r =
            CheckPitch(g.text(pitchRow, c), !length, rate, ValueOfText(g.text(distRow, c)), bounds))
        return CheckOutcome::fail(pitchRow, c, *r);
    bounds.MoveMin = length ? rate : 1;
    if (Refusal r = CheckDist(g.text(distRow, c), !length, bounds))
        return CheckOutcome::fail(distRow, c, *r);
    if (Refusal r = CheckPointCount(g.text(pitchRow, c), g.text(distRow, c)))
        return CheckOutcome::fail(pitchRow, c, *r);
    if (Refusal r = CheckTurn(g.text(turnRow, c), g.cols() - 2))
        return CheckOutcome::fail(turnRow, c, *r);
    return CheckOutcome::pass();
}

// --- Dwel ----------------------------------------------------------------------------------

CheckOutcome checkDwelColumn(const GridCells &g, int c) {
    using namespace dwel;
    const bool length = IsMicronText(g.text(kUnit, c));
    // 1. Decimal places of pitch and distance.
    if (length)
        if (CheckOutcome out = checkMoveDecimals(g, c, kPitch, kDist); !out.ok)
            return out;
    // 2. Axis name.
    if (Refusal r = CheckAxisName(g.text(kName, c)))
        return CheckOutcome::fail(kName, c, *r);
    // 3-4. The drive speeds, then the moving speed.
    for (int row = kSpeed1; row <= kMoveSpeed; ++row)
        if (SpeedResult res = CheckSpeedDwel(g.text(row, c)); res.code != 0)
            return CheckOutcome::fail(row, c, res.message);
    // 5-8. Pitch, distance, move points, order.
    return checkMoves(g, c, length, kPitchLimit, kPitch, kDist, kTurn);
}

// --- Rilo and DWEL-J5 ----------------------------------------------------------------------

using RangeSpeedCheck = SpeedResult (*)(const QString &, const QString &, const QString &,
                                        const QString &);

Message rangeMessage() {
    return {QStringLiteral("レンジ：1,2"), TextTable(1006)};
}

// A range speed string: range digit, then two S/F/R groups, the second from the last "S".
CheckOutcome checkRangeSpeedString(const QString &s, int row, int c, RangeSpeedCheck check) {
    if (s.isEmpty() || s == QStringLiteral(" "))
        return CheckOutcome::fail(row, c, SpeedStringMessage());
    const QString range = s.left(1);
    if (range != QStringLiteral("1") && range != QStringLiteral("2"))
        return CheckOutcome::fail(row, c, rangeMessage());
    const qsizetype lastS = s.lastIndexOf(u'S');
    if (lastS < 7) // the second group can start at the eighth character at the earliest
        return CheckOutcome::fail(row, c, SpeedStringMessage());
    for (const QString &group : {s.mid(1, lastS - 1), s.mid(lastS)}) {
        QString start, max, rate;
        if (!SplitSpeedString(group, start, max, rate))
            return CheckOutcome::fail(row, c, SpeedStringMessage());
        if (SpeedResult res = check(start, max, rate, range); res.code != 0)
            return CheckOutcome::fail(row, c, res.message);
    }
    return CheckOutcome::pass();
}

CheckOutcome checkRiloColumn(const GridCells &g, int c, RangeSpeedCheck check) {
    using namespace rilo;
    const QString pulseRate = g.text(kPulseRate, c);
    const bool length = IsRealUnit(g.text(kUnit, c));
    // 1. Decimal places of the travel per pulse, then of pitch and distance.
    if (length) {
        if (!CheckDecimalPlaces(pulseRate, 5))
            return CheckOutcome::fail(kPulseRate, c, PulseRateDecimalsMessage());
        if (CheckOutcome out = checkMoveDecimals(g, c, kPitch, kDist); !out.ok)
            return out;
    }
    // 2. Axis name.
    if (Refusal r = CheckAxisName(g.text(kName, c)))
        return CheckOutcome::fail(kName, c, *r);
    // 3. Travel per pulse.
    if (length)
        if (Refusal r = CheckPulseRate(pulseRate))
            return CheckOutcome::fail(kPulseRate, c, *r);
    // 4. The four range speed strings.
    for (int row = kSpeed1; row <= kSpeed4; ++row)
        if (CheckOutcome out = checkRangeSpeedString(g.text(row, c), row, c, check); !out.ok)
            return out;
    // 5. Lowest speed, highest speed, acceleration time and range.
    if (SpeedResult res =
            check(g.text(kMinSpeed, c), g.text(kMaxSpeed, c), g.text(kRate, c), g.text(kRange, c));
        res.code != 0)
        return CheckOutcome::fail(kMinSpeed - 1 + res.code, c, res.message);
    // 6-9. Pitch, distance, move points, order.
    return checkMoves(g, c, length, kPitchLimit, kPitch, kDist, kTurn);
}

CheckOutcome checkRiloGrid(const GridCells &g, const ShellValues &shell, RangeSpeedCheck check) {
    for (int c = 2; c < g.cols(); ++c) {
        if (!IsUseText(g.text(kConnect, c)))
            continue;
        if (CheckOutcome out = checkRiloColumn(g, c, check); !out.ok)
            return out;
    }
    // 10. Return after move.
    return CheckSetPosRow(g, rilo::kSetPos, shell);
}

// --- C1 ------------------------------------------------------------------------------------

CheckOutcome checkC1Column(const GridCells &g, int c) {
    using namespace c1;
    const QString pulseRate = g.text(kPulseRate, c);
    const bool length = IsMicronText(g.text(kUnit, c));
    // 1. Decimal places of pitch and distance.
    if (length)
        if (CheckOutcome out = checkMoveDecimals(g, c, kPitch, kDist); !out.ok)
            return out;
    // 2. Axis name.
    if (Refusal r = CheckAxisName(g.text(kName, c)))
        return CheckOutcome::fail(kName, c, *r);
    // 3. The travel per pulse is one of the three the controller offers.
    if (length) {
        const double rate = ValueOfText(pulseRate);
        if (rate != 1 && rate != 0.5 && rate != 2)
            return CheckOutcome::fail(
                kPulseRate, c,
                {QStringLiteral("1ﾊﾟﾙｽ移動量：0.5 , 1 , 2"), TextTable(1008) + " : 0.5 , 1 , 2"});
    }
    // 4. The four speed strings of the axis.
    for (int row = kSpeed1; row <= kSpeed4; ++row) {
        QString start, max, rate;
        if (!SplitSpeedString(g.text(row, c), start, max, rate))
            return CheckOutcome::fail(row, c, SpeedStringMessage());
        if (SpeedResult res = CheckSpeedC1(start, max, rate); res.code != 0)
            return CheckOutcome::fail(row, c, res.message);
    }
    // 5. Lowest speed, highest speed, acceleration time.
    if (SpeedResult res =
            CheckSpeedC1(g.text(kMinSpeed, c), g.text(kMaxSpeed, c), g.text(kRate, c));
        res.code != 0)
        return CheckOutcome::fail(kMinSpeed - 1 + res.code, c, res.message);
    // 6-9. Pitch, distance, move points, order.
    return checkMoves(g, c, length, kPitchLimit, kPitch, kDist, kTurn);
}

} // namespace

CheckOutcome CheckInputDwel(const GridCells &g, const ShellValues &shell) {
    using namespace dwel;
    for (int c = 2; c < g.cols(); ++c) {
        if (!IsUseText(g.text(kConnect, c)))
            continue;
        if (CheckOutcome out = checkDwelColumn(g, c); !out.ok)
            return out;
    }
    // 9. Both axes, used or not, in one speed class, row by row.
    for (int row = kSpeed1; row <= kMoveSpeed; ++row)
        if (SpeedResult res = CheckSpeedClassDwel(g.text(row, 2), g.text(row, 3)); res.code != 0)
            return CheckOutcome::fail(row, 2, res.message);
    // 10. Return after move.
    return CheckSetPosRow(g, kSetPos, shell);
}

CheckOutcome CheckInputRilo(const GridCells &cells, const ShellValues &shell) {
    return checkRiloGrid(cells, shell, &CheckSpeedRilo);
}

CheckOutcome CheckInputJ5(const GridCells &cells, const ShellValues &shell) {
    return checkRiloGrid(cells, shell, &CheckSpeedJ5);
}

CheckOutcome CheckInputC1(const GridCells &g, const ShellValues &shell) {
    for (int c = 2; c < g.cols(); ++c) {
        if (!IsUseText(g.text(kConnect, c)))
            continue;
        if (CheckOutcome out = checkC1Column(g, c); !out.ok)
            return out;
    }
    // 10. Return after move.
    return CheckSetPosRow(g, c1::kSetPos, shell);
}

void SetInputDwel(const GridCells &g, const ShellValues &shell, ControllerProps &p) {
    StoreColumns(g, kDwelRows, MicronUnitTravel, p);
    StoreTimeOuts(shell, p);
}

void SetInputRilo(const GridCells &g, const ShellValues &shell, int page, ControllerProps &p) {
    StoreColumns(g, kRiloRows, RealUnitTravel, p);
    StoreTimeOuts(shell, p);
    if (page == 6)
        p.AnsMode = vbBool(shell.ansModeFirst);
    // The speed range and strings are the controller's: the axes without a column share them.
    for (int a = 3; a <= ControllerProps::kAxes; ++a) {
        p.setRange(a, p.Range(1));
        for (int n = 1; n <= 4; ++n)
            p.setSpeed(a, n, p.Speed(1, n));
    }
}

void SetInputC1(const GridCells &g, const ShellValues &shell, ControllerProps &p) {
    StoreColumns(g, kC1Rows, MicronUnitTravel, p);
    StoreTimeOuts(shell, p);
    p.AnsMode = vbBool(shell.ansModeFirst);
}

} // namespace quenlo::ui::ctl
