// Check and store of the Ubex grid (page 8).
#include "ui/controller_settings/UbexChecks.h"

#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "ui/controller_settings/ControllerProps.h"
#include "ui/controller_settings/DxChecks.h"
#include "ui/controller_settings/NumberRules.h"
#include "ui/controller_settings/ParamGrid.h"

namespace quenlo::ui::ctl {

using model::TextTable;

namespace {

// Rows of the Ubex grid.
enum UbexRow {
    kConnect = 1,
    kName = 2,
    kPulseRate = 3,
    kUnit = 4,
    kSpeed1 = 5,
    kSpeed4 = 8,
    kSpeed = 9,
    kPitch = 10,
    kDist = 11,
    kTurn = 12,
    kSetPos = 13,
};

constexpr double kPitchLimit = 32767;

bool speedIndexValid(const QString &text) {
    if (text.isEmpty() || text == QStringLiteral(" ") || !IsNumericText(text))
        return false;
    const double v = ValueOfText(text);
    return v >= 0 && v <= 31;
}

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
    bounds.MoveMax = real ? DecimalProduct(kPitchLimit, rate) : kPitchLimit;
    bounds.MoveMin = -bounds.MoveMax;
    if (Refusal r =
            CheckPitch(g.text(kPitch, c), !real, rate, ValueOfText(g.text(kDist, c)), bounds))
        return fail(kPitch, *r);
    bounds.MoveMin = real ? rate : 1;
    if (Refusal r = CheckDist(g.text(kDist, c), !real, bounds))
        return fail(kDist, *r);
    if (Refusal r = CheckPointCount(g.text(kPitch, c), g.text(kDist, c)))
        return fail(kPitch, *r);
    if (Refusal r = CheckTurn(g.text(kTurn, c), g.cols() - 2))
        return fail(kTurn, *r);
    return CheckOutcome::pass();
}

} // namespace

CheckOutcome CheckInputUbex(const GridCells &cells, const ShellValues &shell) {
    for (int c = 2; c < cells.cols(); ++c) {
        if (!IsUseText(cells.text(kConnect, c)))
            continue;
        if (CheckOutcome out = checkColumn(cells, c); !out.ok)
            return out;
    }
    std::vector<SetPosCell> setPos;
    for (int c = 2; c < cells.cols(); ++c)
        setPos.push_back({IsUseText(cells.text(kConnect, c)), cells.text(kSetPos, c)});
    if (Refusal r = CheckSetPos(setPos, shell.hokanFirst))
        return CheckOutcome::fail(0, 0, *r);
    return CheckOutcome::pass();
}

void SetInputUbex(const GridCells &g, const ShellValues &shell, ControllerProps &p) {
    for (int c = 2; c < g.cols(); ++c) {
        const int a = c - 1;
        p.setConnect(a, vbBool(IsUseText(g.text(kConnect, c))));
        p.setAxisName(a, g.text(kName, c));
        // The whole text is the travel per pulse, whatever the unit: a text that is not one
        // number is refused rather than read as its leading digits.
        const QString rate = g.text(kPulseRate, c);
        if (!IsNumericText(rate))
            throw model::RuntimeError::TypeMismatch();
        p.setPulseRate(a, ValueOfText(rate));
        p.setUnit(a, g.text(kUnit, c));
        for (int n = 1; n <= 4; ++n)
            p.setSpeed(a, n, g.text(kSpeed1 + n - 1, c));
        const int speed = RoundToInt32(ValueOfText(g.text(kSpeed, c)));
        p.setMinSpeed(a, speed);
        p.setMaxSpeed(a, speed);
        p.setRateSpeed(a, speed);
        p.setPitch(a, ValueOfText(g.text(kPitch, c)));
        p.setDist(a, ValueOfText(g.text(kDist, c)));
        p.setTurn(a, RoundToInt16(ValueOfText(g.text(kTurn, c))));
        const QString setPos = g.text(kSetPos, c);
        p.setSetPos(a, vbBool(setPos == QStringLiteral("する") || setPos == TextTable(568)));
    }
    p.StopTimeOut = RoundToInt16(ValueOfText(shell.stopTimeOut));
    p.CmdTimeOut = RoundToInt16(ValueOfText(shell.cmdTimeOut));
}

} // namespace quenlo::ui::ctl
