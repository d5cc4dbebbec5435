// Drawn pictures of the stage screens' buttons.
#include "ui/stage_screens/StageIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quenlo::ui {

namespace {

// Paints each button picture with QPainter on a transparent square and returns it as a QIcon
// holding a normal and a double-density pixmap. stageIcon prepares each pixmap and its painter,
// and draw picks the shapes for the requested value, with triangle supplying most of the arrow
// heads. Coordinates are in a square of 24 units, so one set of numbers serves both densities.
constexpr int kSize = 24;

// x is the left edge whichever way the triangle points: triangle(3, 9, true) has its base at 3 and
// its tip at 12, while false puts the tip at 3 and the base at 12.
QPolygonF triangle(double x, double w, bool right) {
    const double top = 5, bottom = 19, mid = 12;
    return right ? QPolygonF{{x, top}, {x + w, mid}, {x, bottom}}
                 : QPolygonF{{x + w, top}, {x, mid}, {x + w, bottom}};
}

void draw(QPainter &p, StageIcon which) {
    const QColor ink(0x20, 0x30, 0x60);
    p.setPen(QPen(ink, 2));
    p.setBrush(ink);
    switch (which) {
    case StageIcon::Reset:
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 7, 7);
        p.drawLine(QPointF(12, 2), QPointF(12, 22));
        p.drawLine(QPointF(2, 12), QPointF(22, 12));
        break;
    case StageIcon::Zero:
        p.drawPolygon(triangle(3, 9, false));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(17, 12), 4, 6);
        break;
    case StageIcon::Stop:
        p.setPen(QPen(QColor(0xB0, 0x10, 0x10), 2));
        p.setBrush(QColor(0xD0, 0x20, 0x20));
        p.drawRect(QRectF(5, 5, 14, 14));
        break;
    case StageIcon::Origin: {
        QPainterPath house;
        house.moveTo(12, 3);
        house.lineTo(21, 11);
        house.lineTo(18, 11);
        house.lineTo(18, 20);
        house.lineTo(6, 20);
        house.lineTo(6, 11);
        house.lineTo(3, 11);
        house.closeSubpath();
        p.drawPath(house);
        break;
    }
    case StageIcon::HoldPlus:
        p.drawPolygon(triangle(3, 9, true));
        p.drawPolygon(triangle(12, 9, true));
        break;
    case StageIcon::HoldMinus:
        p.drawPolygon(triangle(3, 9, false));
        p.drawPolygon(triangle(12, 9, false));
        break;
    case StageIcon::StepPlus:
        p.drawPolygon(triangle(5, 10, true));
        p.drawLine(QPointF(18, 5), QPointF(18, 19));
        break;
    case StageIcon::StepMinus:
        p.drawLine(QPointF(6, 5), QPointF(6, 19));
        p.drawPolygon(triangle(9, 10, false));
        break;
    case StageIcon::Jog:
        p.setBrush(Qt::NoBrush);
        // Qt measures arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The arc starts at 30 degrees and spans 300, which leaves a gap of 60 degrees on the
        // right.
        p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 300 * 16);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF{{17, 2}, {22, 7}, {15, 9}});
        break;
    case StageIcon::Read:
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4, 6, 16, 12));
        p.drawLine(QPointF(8, 14), QPointF(12, 9));
        p.drawLine(QPointF(12, 9), QPointF(16, 14));
        break;
    case StageIcon::Send:
        p.drawPolygon(QPolygonF{{4, 12}, {20, 4}, {14, 20}, {12, 13}});
        break;
    }
}

} // namespace

QIcon stageIcon(StageIcon which) {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(kSize * scale, kSize * scale);
        // With the ratio set before the painter opens, the 48-pixel pixmap still measures 24 units
        // across, so draw needs no scaling of its own.
        pixmap.setDevicePixelRatio(scale);
        // A new pixmap holds undefined content until it is filled.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, which);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace quenlo::ui
