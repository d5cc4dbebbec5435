// The persistent picture: user scale, lines, and circles that a second drawing removes.
#include "ui/stage_screens/PlanePicture.h"

#include <gtest/gtest.h>

namespace quenlo::ui {

// Draws on an image with a pixel size and a separate user scale, and reads the pixels back.
// Circles are combined with the picture by exclusive or, so drawing one again restores what lay
// beneath, whatever was drawn in between.
TEST(PlanePicture, ACircleDrawnTwiceLeavesTheImageUnchanged) {
    PlanePicture p;
    p.resize(413, 413);
    p.setScale(10000, 10000);
    p.setBackColor(0xFFFFFF);
    p.clear();
    p.verticalLine(5000, 0, 2);
    p.horizontalLine(5000, 0, 2);
    p.verticalLine(6000, 0xFF0000);
    const QImage before = p.image();
    // On the crossing of the lines, half outside the picture, and overlapping another one.
    const double spots[][2] = {{5000, 5000}, {0, 10000}, {6000, 5100}};
    for (const auto &s : spots) {
        p.xorCircle(s[0], s[1], 100, 0xFFFF00);
        EXPECT_NE(p.image(), before);
        p.xorCircle(5100, 5000, 100, 0xFF00FF);
        // The circles go in the order they came, not in reverse, which restores the image only
        // because exclusive or does not depend on order.
        p.xorCircle(s[0], s[1], 100, 0xFFFF00);
        p.xorCircle(5100, 5000, 100, 0xFF00FF);
        EXPECT_EQ(p.image(), before) << s[0] << "," << s[1];
    }
}

TEST(PlanePicture, CurrentColourShowsAsItsComplementOnWhite) {
    PlanePicture p;
    p.resize(413, 413);
    p.setScale(10000, 10000);
    p.setBackColor(0xFFFFFF);
    p.clear();
    p.xorCircle(5000, 5000, 100, 0xFFFF00);
    const QPoint centre = p.toPixels(5000, 5000).toPoint();
    // The low byte of a colour is red: white 0xFFFFFF xor 0xFFFF00 leaves 0x0000FF, which is pure
    // red.
    EXPECT_EQ(QColor(p.image().pixel(centre)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(p.image().pixel(10, 10)), QColor(255, 255, 255));
}

TEST(PlanePicture, UserScaleMapsBothWays) {
    PlanePicture p;
    p.resize(400, 200);
    p.setScale(1000, 50);
    EXPECT_EQ(p.toPixels(500, 25), QPointF(200, 100));
    EXPECT_EQ(p.toScale(QPointF(100, 50)), QPointF(250, 12.5));
}

} // namespace quenlo::ui
