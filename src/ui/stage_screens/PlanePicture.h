// A picture with a persistent image and a user scale: what is drawn stays until the picture
// is cleared, and a circle drawn by exclusive or is removed exactly by drawing it again.
#pragma once

#include <QImage>
#include <QWidget>

namespace quenlo::ui {

class PlanePicture : public QWidget {
    Q_OBJECT
public:
    explicit PlanePicture(QWidget *parent = nullptr);

    // The user scale: its origin is the top left corner, x grows right and y down.
    void setScale(double width, double height);
    double scaleWidth() const { return scaleW_; }
    double scaleHeight() const { return scaleH_; }

    // &HBBGGRR colours.
    void setBackColor(uint32_t bgr);
    void clear();
    // Lines across the whole picture at a user-scale coordinate.
    void verticalLine(double x, uint32_t bgr, int width = 1);
    void horizontalLine(double y, uint32_t bgr, int width = 1);
    // A filled circle combined with the pixels beneath by exclusive or; the radius is in
    // units of the scale width.
    void xorCircle(double x, double y, double radius, uint32_t bgr);

    const QImage &image() const { return image_; }
    QPointF toPixels(double x, double y) const;
    QPointF toScale(QPointF pixels) const;

signals:
    void mouseMoved(double x, double y);
    void mouseReleased(double x, double y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage image_;
    double scaleW_ = 1;
    double scaleH_ = 1;
    uint32_t back_ = 0xFFFFFF;
};

} // namespace quenlo::ui
