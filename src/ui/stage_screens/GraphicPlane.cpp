// The plane maths of the graphic stage screen.
#include "ui/stage_screens/GraphicPlane.h"

#include "model/NumberText.h"
#include "model/TextTable.h"

#include <cmath>

namespace quenlo::ui {

// Only stores the settings. The new direction, unit and assigned flag act on the next conversion,
// but a new area reaches the window only through load or zoom. An index outside 0 to 2 throws.
void GraphicPlane::setAxis(int i, const AxisSetup &setup) {
    axes_.at(i) = setup;
}

void GraphicPlane::load(const std::array<double, 3> &position) {
    for (int i = 0; i < 3; ++i) {
        range_[i] = axes_[i].area;
        // No rounding here, unlike zoom: an area of 10000 around position 0 gives a step of 2500
        // and a window starting at -5000.
        step_[i] = range_[i] / 4;
        offset_[i] = position[i] - range_[i] / 2;
    }
}

// X grows to the right and the picture's x does too; Y and Z grow upwards against the
// picture's downward y.
bool GraphicPlane::grows(int i) const {
    return i == X ? axes_[i].dir : !axes_[i].dir;
}

// The result is a distance from the picture's origin in world units, not pixels. With range 10000
// and offset -5000, position 2000 gives 7000 on a growing axis and 3000 on a mirrored one.
// Positions outside the window are not clamped. The checked offset_.at comes first because the
// later accesses use the index unchecked.
double GraphicPlane::Conv_PosToPict(int i, double pos) const {
    const double o = offset_.at(i);
    return grows(i) ? pos - o : range_[i] - (pos - o);
}

double GraphicPlane::Conv_PictToPos(int i, double pict) const {
    const double o = offset_.at(i);
    // Inverse of Conv_PosToPict: 7000 on a growing axis and 3000 on a mirrored one both lead back
    // to 2000. The rounding that follows can make a round trip differ slightly.
    const double p = grows(i) ? pict + o : range_[i] - pict + o;
    return axes_[i].assigned ? Round_ByUnit(p, axes_[i].unit) : p;
}

// An unassigned axis counts as pulses, so zoom rounds its window to whole numbers.
QString GraphicPlane::roundingUnit(int i) const {
    return axes_[i].assigned ? axes_[i].unit : QStringLiteral("パルス");
}

void GraphicPlane::pan(Pan which) {
    int i = X;
    bool towardsGrowth = true; // the button's side is where the world coordinate grows
    switch (which) {
    case Pan::Left:
        towardsGrowth = false;
        break;
    case Pan::Right:
        break;
    case Pan::Up:
        i = Y;
        break;
    case Pan::Down:
        i = Y;
        towardsGrowth = false;
        break;
    case Pan::ZUp:
        i = Z;
        break;
    case Pan::ZDown:
        i = Z;
        towardsGrowth = false;
        break;
    }
    // A cleared direction flag turns the sign round: Right adds the step to the X offset when dir
    // is set and subtracts it when it is not. Range and step stay as they are.
    const bool plus = towardsGrowth == axes_[i].dir;
    offset_[i] += plus ? step_[i] : -step_[i];
}

void GraphicPlane::centre() {
    for (int i = 0; i < 3; ++i)
        offset_[i] = -range_[i] / 2;
}

void GraphicPlane::zoom(int index, const std::array<double, 3> &position) {
    // A negative index counts as 0, the full area.
    const double f = std::ldexp(1.0, index < 0 ? 0 : index);
    for (int i = 0; i < 3; ++i) {
        const QString u = roundingUnit(i);
        // Starts from the configured area, not the current range, so repeated zooms do not build
        // on each other. Step and offset then derive from the rounded range: area 10000 at index 3
        // in pulses gives range 1250, and its quarter 312.5 becomes step 313.
        range_[i] = Round_ByUnit(axes_[i].area / f, u);
        step_[i] = Round_ByUnit(range_[i] / 4, u);
        offset_[i] = Round_ByUnit(position[i] - range_[i] / 2, u);
    }
}

std::vector<double> GraphicPlane::gridLines(int i, double interval, int pixels) const {
    std::vector<double> lines;
    const double lo = offset_.at(i);
    const double hi = lo + range_[i];
    // Written as negated comparisons so that NaN is refused too.
    if (!(interval > 0) || !std::isfinite(interval) || !std::isfinite(lo) || !std::isfinite(hi) ||
        pixels <= 0 || !(range_[i] > 0))
        return lines;
    // The window is expressed in multiples of the interval: -5000 to 5000 at 1000 runs from -5 to
    // 5. A window of 100 to 900 holds no multiple, giving first 1 and last 0, hence the empty
    // result below.
    const double first = std::ceil(lo / interval);
    const double last = std::floor(hi / interval);
    if (!std::isfinite(first) || !std::isfinite(last) || last < first)
        return lines;
    // Lines closer than a pixel would paint the picture over: take every stride-th multiple.
    const double perPixel = range_[i] / pixels;
    double stride = 1;
    if (interval < perPixel)
        stride = std::ceil(perPixel / interval);
    // Starting on a multiple of the stride ties the thinned lines to the world origin, so panning
    // does not change which ones are chosen. Range 10000 on 500 pixels with interval 8 gives 20
    // per pixel and stride 3, so first -625 becomes start -624.
    const double start = std::ceil(first / stride) * stride;
    // Beyond 2^53 the steps would stop counting; the cap bounds the loop whatever happens.
    for (double k = start; k <= last && lines.size() <= static_cast<size_t>(pixels); k += stride) {
        if (k != 0)
            lines.push_back(k * interval);
        if (k + stride == k)
            break;
    }
    return lines;
}

QString GraphicPlane::areaCaption() const {
    using model::NumberToText;
    // Prints the lowest and highest world corner of the window, whatever direction the axes are
    // shown in.
    return QStringLiteral("Area   (") + NumberToText(offset_[0]) + QStringLiteral(" , ") +
           NumberToText(offset_[1]) + QStringLiteral(" , ") + NumberToText(offset_[2]) +
           QStringLiteral(") - (") + NumberToText(offset_[0] + range_[0]) + QStringLiteral(" , ") +
           NumberToText(offset_[1] + range_[1]) + QStringLiteral(" , ") +
           NumberToText(offset_[2] + range_[2]) + QStringLiteral(")");
}

QString GraphicPlane::cursorCaption(double x, double y, double z) {
    using model::NumberToText;
    return QStringLiteral("Cursor (") + NumberToText(x) + QStringLiteral(" , ") + NumberToText(y) +
           QStringLiteral(" , ") + NumberToText(z) + QStringLiteral(")");
}

bool GraphicPlane::isPulseUnit(const QString &unit) {
    return unit == QStringLiteral("パルス") || unit == model::TextTable(194);
}

// Halves away from zero, on the value as its 15 significant digits show it, so that a
// binary neighbour of a half (19.4999999...) still rounds the way the text reads.
double GraphicPlane::Round_ByUnit(double value, const QString &unit) {
    if (!std::isfinite(value))
        return value;
    const double shown = QString::number(value, 'g', 15).toDouble();
    // Pulses are whole numbers: 2.5 becomes 3 and -2.5 becomes -3.
    if (isPulseUnit(unit))
        return std::round(shown);
    // Other units keep five decimals. The product passes through 15 digits again because the
    // multiplication can add its own binary error: 1.234565 scales to 123456.5, rounds to 123457
    // and returns 1.23457.
    const double scaled = QString::number(shown * 1e5, 'g', 15).toDouble();
    // From 1e10 upwards 15 significant digits leave at most four decimals, so there is nothing
    // left to round.
    if (std::abs(scaled) >= 1e15)
        return shown;
    return QString::number(std::round(scaled) / 1e5, 'g', 15).toDouble();
}

double GraphicPlane::Snap_ToGrid(double value, double interval) {
    if (interval == 0 || !std::isfinite(interval))
        return 0;
    // For a positive interval this finds the nearest multiple, halves away from zero: at interval
    // 100, 260 leaves a rest of 60 and snaps to 300, and -250 snaps to -300.
    double n = std::trunc(value / interval);
    const double rest = value - n * interval;
    if (std::abs(rest) >= std::abs(interval) / 2)
        n += value >= 0 ? 1 : -1;
    return n * interval;
}

} // namespace quenlo::ui
