// Conversion of the TARN/VELL-C1 grid between its two protocols.
#include "ui/controller_settings/ProtocolSwitch.h"

#include "model/TextTable.h"
#include "ui/controller_settings/NumberRules.h"

namespace quenlo::ui::ctl {

namespace {

constexpr int kC1Rows = 17;
constexpr int kRiloRows = 18;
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

GridCells C1CellsFromJ5(const GridCells &old) {
    GridCells out(kC1Rows, kCols);
    for (int c = 2; c < kCols; ++c) {
        for (int r = 1; r <= 5; ++r)
            out.setText(r, c, old.text(r, c));
        for (int r = 10; r <= 12; ++r)
            out.setText(r, c, old.text(r, c));
        // The range row goes; what follows it moves up one row.
        for (int r = 13; r <= 16; ++r)
            out.setText(r, c, old.text(r + 1, c));
    }
    // Each speed row's shared string splits at its "S" groups; a range digit is dropped.
    for (int r = 6; r <= 9; ++r) {
        const QString s = old.text(r, 2);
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
    for (int c = 2; c < kCols; ++c) {
        if (out.text(4, c) == QStringLiteral("度")) {
            out.setText(4, c, QStringLiteral("μｍ"));
            out.setText(3, c, QStringLiteral("0.5"));
        }
        if (out.text(4, c) == model::TextTable(590)) {
            out.setText(4, c, model::TextTable(195));
            out.setText(3, c, QStringLiteral("0.5"));
        }
    }
    return out;
}

GridCells J5CellsFromC1(const GridCells &old) {
    GridCells out(kRiloRows, kCols);
    for (int c = 2; c < kCols; ++c) {
        for (int r = 1; r <= 5; ++r)
            out.setText(r, c, old.text(r, c));
        for (int r = 10; r <= 12; ++r)
            out.setText(r, c, old.text(r, c));
        // The range row comes in above pitch: what follows moves down one row.
        for (int r = 14; r <= 17; ++r)
            out.setText(r, c, old.text(r - 1, c));
    }
    for (int r = 6; r <= 9; ++r) {
        const QString joined = ToRangeSpeedString(old.text(r, 2), old.text(r, 3));
        out.setText(r, 2, joined);
        out.setText(r, 3, joined);
    }
    const bool two = inRangeTwo(ValueOfText(old.text(10, 2)), ValueOfText(old.text(11, 2)),
                                ValueOfText(old.text(12, 2)));
    out.setText(13, 2, two ? QStringLiteral("2") : QStringLiteral("1"));
    out.setText(13, 3, out.text(13, 2));
    return out;
}

} // namespace quenlo::ui::ctl
