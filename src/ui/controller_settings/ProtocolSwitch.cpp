// Conversion of the TARN/VELL-C1 grid between its two protocols.
#include "ui/controller_settings/ProtocolSwitch.h"

#include "model/TextTable.h"
#include "ui/controller_settings/GridRows.h"
#include "ui/controller_settings/NumberRules.h"

namespace quenlo::ui::ctl {

namespace {

constexpr int kCols = 4;

// The speeds a range-2 setting allows.
bool inRangeTwo(double start, double max, double rate) {
    return start >= 50 && start <= 10000 && max >= 50 && max <= 10000 && rate >= 0 && rate <= 5000;
}

} // namespace

QString ToRangeSpeedString(const QString &a, const QString &b) {
    if (!a.startsWith(u'S'))
        return a + b;
    const qsizetype f = a.indexOf(u'F', 1);
    if (f < 0)
        return a + b;
    const qsizetype r = a.indexOf(u'R', f + 1);
    if (r < 0)
        return a + b;
    const double start = ValueOfText(a.mid(1, f - 1));
    const double max = ValueOfText(a.mid(f + 1, r - f - 1));
    const double rate = ValueOfText(a.mid(r + 1));
    return (inRangeTwo(start, max, rate) ? QStringLiteral("2") : QStringLiteral("1")) + a + b;
}

namespace {

// Copies every setting the two grids have alike, row by row of the new grid: the rows that
// one protocol has and the other lacks move the rows below them.
void copyCommonRows(const GridCells &old, RowTable oldRows, RowTable newRows, GridCells &out) {
    for (const GridRow &r : newRows) {
        const int from = RowOf(oldRows, r.key);
        if (from == 0 || SpeedNumber(r.key) != 0)
            continue;
        for (int c = 2; c < kCols; ++c)
            out.setText(r.row, c, old.text(from, c));
    }
}

} // namespace

GridCells C1CellsFromJ5(const GridCells &old) {
    GridCells out(GridRowCount(kC1Rows), kCols);
    copyCommonRows(old, kRiloRows, kC1Rows, out);
    // Each speed row's shared string splits at its "S" groups; a range digit is dropped.
    for (const Key key : {Key::Speed1, Key::Speed2, Key::Speed3, Key::Speed4}) {
        const int r = RowOf(kC1Rows, key);
        const QString s = old.text(RowOf(kRiloRows, key), 2);
        const qsizetype p1 = s.indexOf(u'S');
        const qsizetype p2 = p1 < 0 ? -1 : s.indexOf(u'S', p1 + 1);
        if (p1 < 0) {
            out.setText(r, 2, s);
            out.setText(r, 3, s);
        } else if (p2 < 0) {
            out.setText(r, 2, s.mid(p1));
            out.setText(r, 3, QString());
        } else {
            out.setText(r, 2, s.mid(p1, p2 - p1));
            out.setText(r, 3, s.mid(p2));
        }
    }
    // The C1 protocol knows no angle unit: a degree axis becomes a micron axis.
    constexpr int unit = RowOf(kC1Rows, Key::Unit);
    constexpr int travel = RowOf(kC1Rows, Key::PulseRate);
    for (int c = 2; c < kCols; ++c) {
        if (out.text(unit, c) == QStringLiteral("度")) {
            out.setText(unit, c, QStringLiteral("μｍ"));
            out.setText(travel, c, QStringLiteral("0.5"));
        }
        if (out.text(unit, c) == model::TextTable(590)) {
            out.setText(unit, c, model::TextTable(195));
            out.setText(travel, c, QStringLiteral("0.5"));
        }
    }
    return out;
}

GridCells J5CellsFromC1(const GridCells &old) {
    GridCells out(GridRowCount(kRiloRows), kCols);
    copyCommonRows(old, kC1Rows, kRiloRows, out);
    for (const Key key : {Key::Speed1, Key::Speed2, Key::Speed3, Key::Speed4}) {
        const int from = RowOf(kC1Rows, key);
        const QString joined = ToRangeSpeedString(old.text(from, 2), old.text(from, 3));
        out.setText(RowOf(kRiloRows, key), 2, joined);
        out.setText(RowOf(kRiloRows, key), 3, joined);
    }
    // The range follows from axis 1's lowest and highest speed and acceleration time.
    const bool two = inRangeTwo(ValueOfText(old.text(RowOf(kC1Rows, Key::MinSpeed), 2)),
                                ValueOfText(old.text(RowOf(kC1Rows, Key::MaxSpeed), 2)),
                                ValueOfText(old.text(RowOf(kC1Rows, Key::RateSpeed), 2)));
    constexpr int range = RowOf(kRiloRows, Key::Range);
    out.setText(range, 2, two ? QStringLiteral("2") : QStringLiteral("1"));
    out.setText(range, 3, out.text(range, 2));
    return out;
}

} // namespace quenlo::ui::ctl
