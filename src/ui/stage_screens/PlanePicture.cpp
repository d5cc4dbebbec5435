// The persistent picture of the graphic stage screen.
#include "ui/stage_screens/PlanePicture.h"

#include "platform/forms/VbColor.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenlo::ui {

namespace {
// Coordinates far outside the picture are kept away from the painter's integer range.
double clampPixel(double v) {
    // NaN and infinities land far to the left or above, where the line and circle methods skip
    // them.
    if (!std::isfinite(v))
        return -1e6;
    return std::clamp(v, -1e6, 1e6);
}
} // namespace

PlanePicture::PlanePicture(QWidget *parent) : QWidget(parent) {
    // Without tracking, move events would arrive only while a mouse button is down.
    setMouseTracking(true);
    // Qt no longer erases the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Affects later drawing and mouse coordinates only; pixels already in the image are not rescaled.
void PlanePicture::setScale(double width, double height) {
    scaleW_ = width;
    scaleH_ = height;
}

// Shows at the next clear, or in the area a resize adds.
void PlanePicture::setBackColor(uint32_t bgr) {
    back_ = bgr;
}

void PlanePicture::resizeEvent(QResizeEvent *) {
    if (image_.size() == size())
        return;
    QImage next(size(), QImage::Format_RGB32);
    next.fill(platform::fromBgr(back_));
    // The old content keeps its pixel size at the top left and is not stretched to the new size.
    // The temporary painter ends with this statement, before the image is copied.
    QPainter(&next).drawImage(0, 0, image_);
    image_ = next;
}

// Circles vanish with everything else, so drawing an old one again after a clear would make it
// appear instead of removing it.
void PlanePicture::clear() {
    if (image_.size() != size())
        image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(platform::fromBgr(back_));
    update();
}

QPointF PlanePicture::toPixels(double x, double y) const {
    // With scale width 10000 on 500 pixels, x 2500 falls on pixel 125. A scale of zero maps to 0
    // instead of dividing by it.
    const double px = scaleW_ != 0 ? x / scaleW_ * width() : 0;
    const double py = scaleH_ != 0 ? y / scaleH_ * height() : 0;
    return {clampPixel(px), clampPixel(py)};
}

QPointF PlanePicture::toScale(QPointF p) const {
    return {width() > 0 ? p.x() * scaleW_ / width() : 0,
            height() > 0 ? p.y() * scaleH_ / height() : 0};
}

void PlanePicture::verticalLine(double x, uint32_t bgr, int w) {
    const double px = toPixels(x, 0).x();
    // The margin of one line width keeps a thick line whose centre lies just outside but whose
    // edge still shows.
    if (px < -w || px > width() + w)
        return;
    QPainter p(&image_);
    p.setPen(QPen(platform::fromBgr(bgr), w, Qt::SolidLine, Qt::FlatCap));
    // Floor, not truncation: -0.4 must become column -1, outside the picture, and not column 0.
    const int ix = static_cast<int>(std::floor(px));
    p.drawLine(ix, 0, ix, height());
    update();
}

void PlanePicture::horizontalLine(double y, uint32_t bgr, int w) {
    const double py = toPixels(0, y).y();
    if (py < -w || py > height() + w)
        return;
    QPainter p(&image_);
    p.setPen(QPen(platform::fromBgr(bgr), w, Qt::SolidLine, Qt::FlatCap));
    const int iy = static_cast<int>(std::floor(py));
    p.drawLine(0, iy, width(), iy);
    update();
}

// No antialiasing and no outline: every pixel is inverted exactly once per drawing, so a
// second drawing restores it.
void PlanePicture::xorCircle(double x, double y, double radius, uint32_t bgr) {
    const QPointF c = toPixels(x, y);
    // The radius follows the horizontal scale alone, so the shape stays round when the two scales
    // differ. The minimum of one pixel below keeps a tiny circle visible.
    const double r = scaleW_ != 0 ? std::abs(radius / scaleW_ * width()) : 0;
    const int ir = std::max(1, static_cast<int>(std::lround(r)));
    const int cx = static_cast<int>(std::floor(c.x()));
    const int cy = static_cast<int>(std::floor(c.y()));
    if (cx + ir < 0 || cy + ir < 0 || cx - ir > width() || cy - ir > height())
        return;
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Removal works only if the second drawing hits the same pixels with the same colour, so scale
    // and widget size must not change between the two.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(Qt::NoPen);
    p.setBrush(platform::fromBgr(bgr));
    p.drawEllipse(QPoint(cx, cy), ir, ir);
    update();
}

void PlanePicture::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // The image itself is left untouched and shows again once the widget is enabled.
    if (!isEnabled()) {
        // A picture without an axis shows grey.
        p.fillRect(rect(), platform::fromBgr(0xC0C0C0));
        return;
    }
    p.drawImage(0, 0, image_);
}

void PlanePicture::mouseMoveEvent(QMouseEvent *event) {
    const QPointF s = toScale(event->position());
    emit mouseMoved(s.x(), s.y());
}

void PlanePicture::mouseReleaseEvent(QMouseEvent *event) {
    // Qt keeps sending events to the pressed widget, so a release after dragging out can report
    // coordinates below 0 or beyond the scale.
    const QPointF s = toScale(event->position());
    emit mouseReleased(s.x(), s.y());
}

} // namespace quenlo::ui
