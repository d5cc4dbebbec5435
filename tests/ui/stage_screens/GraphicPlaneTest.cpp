// The plane maths of the graphic stage screen: conversions, rounding by unit, snap, pan,
// centre, zoom, grid lines and captions.
#include "ui/stage_screens/GraphicPlane.h"

#include <gtest/gtest.h>

namespace quenlo::ui {

namespace {

// Checks the plane maths without a screen: rounding and snapping straight from tables, the rest on
// planes whose three axes share one area, direction and unit. A window is an offset, its lowest
// position, plus a range; a picture coordinate is the distance from one end of it, and axis and
// direction decide which end. Load or zoom has to come first, because they place the window that
// the conversions, pan, centre and grid lines then work from.
const QString kPulse = QStringLiteral("パルス");
const QString kMm = QStringLiteral("mm");

GraphicPlane plane(double area, bool dir, const QString &unit, bool assigned = true) {
    GraphicPlane p;
    for (int i = 0; i < 3; ++i)
        p.setAxis(i, {area, dir, unit, assigned});
    return p;
}

} // namespace

TEST(GraphicPlane, RoundByUnit) {
    struct Case {
        double value;
        const char *unit;
        double expected;
    };
    const Case cases[] = {
        {19.5, "パルス", 20},         {-250.6, "パルス", -251},   {-19.5, "Pulse", -20},
        {12.3456789, "mm", 12.34568}, {78.125, "mm", 78.125},     {0.000005, "mm", 0.00001},
        {-0.000005, "μｍ", -0.00001}, {19.53125, "mm", 19.53125}, {2.5, "Pulse", 3},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(GraphicPlane::Round_ByUnit(c.value, QString::fromUtf8(c.unit)), c.expected)
            << c.value << " " << c.unit;
}

// The nearest multiple of the interval wins: 0.26 / 0.5 = 0.52 rounds to 1 and gives 0.5, while
// -0.24 / 0.5 = -0.48 gives 0. An interval of 0 yields 0 instead of dividing by it.
TEST(GraphicPlane, SnapToGridTiesGoAwayFromZero) {
    struct Case {
        double value, interval, expected;
    };
    const Case cases[] = {{1499, 1000, 1000},   {1500, 1000, 2000}, {-1499, 1000, -1000},
                          {-1500, 1000, -2000}, {123, 0, 0},        {0.26, 0.5, 0.5},
                          {-0.24, 0.5, 0}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(GraphicPlane::Snap_ToGrid(c.value, c.interval), c.expected)
            << c.value << " / " << c.interval;
}

TEST(GraphicPlane, LoadCentresOnThePositionAndCaptionsTheWindow) {
    GraphicPlane p = plane(10000, true, kPulse);
    p.load({0, 0, 0});
    for (int i = 0; i < 3; ++i) {
        // The window starts half an area below the position, 0 - 10000 / 2 = -5000, and a step is
        // a quarter of the area.
        EXPECT_EQ(p.AreaOffset(i), -5000);
        EXPECT_EQ(p.AreaStep(i), 2500);
    }
    EXPECT_EQ(p.areaCaption(),
              QStringLiteral("Area   (-5000 , -5000 , -5000) - (5000 , 5000 , 5000)"));
    // The axis lines cross in the middle of the picture.
    EXPECT_EQ(p.Conv_PosToPict(0, 0), 5000);
    EXPECT_EQ(p.Conv_PosToPict(1, 0), 5000);
    EXPECT_EQ(p.zScaleWidth(), 500);
    EXPECT_EQ(p.ZBarCentreX(), 250);
}

TEST(GraphicPlane, ConversionsByDirection) {
    struct Case {
        int axis;
        bool dir;
        double pos;
        double pict;
    };
    // Window 1000 wide from offset -500 on every axis.
    const Case cases[] = {
        {0, true, 200, 700},  {0, false, 200, 300}, {1, true, 200, 300},
        {1, false, 200, 700}, {2, true, -400, 900}, {2, false, -400, 100},
    };
    // Position 200 lies 200 - (-500) = 700 above the low end. X with dir true shows that as 700
    // and with dir false as 1000 - 700 = 300. Y and Z are the other way round, since picture
    // coordinates grow downwards.
    for (const Case &c : cases) {
        GraphicPlane p = plane(1000, c.dir, kPulse);
        p.load({0, 0, 0});
        EXPECT_DOUBLE_EQ(p.Conv_PosToPict(c.axis, c.pos), c.pict) << c.axis << c.dir;
        EXPECT_DOUBLE_EQ(p.Conv_PictToPos(c.axis, c.pict), c.pos) << c.axis << c.dir;
    }
}

TEST(GraphicPlane, CursorRoundsByUnitOnlyForAssignedAxes) {
    GraphicPlane p = plane(1000, true, kPulse);
    p.load({0, 0, 0});
    // Unrounded, X is 250.4 - 500 = -249.6 and Y, counted from the top, is 500 - 750.6 = -250.6.
    const double x = p.Conv_PictToPos(0, 250.4);
    const double y = p.Conv_PictToPos(1, 750.6);
    EXPECT_EQ(x, -250);
    EXPECT_EQ(y, -251);
    EXPECT_EQ(GraphicPlane::cursorCaption(x, y, 0), QStringLiteral("Cursor (-250 , -251 , 0)"));
    GraphicPlane unassigned = plane(1000, true, kPulse, false);
    unassigned.load({0, 0, 0});
    EXPECT_DOUBLE_EQ(unassigned.Conv_PictToPos(0, 250.4), 250.4 - 500);
}

TEST(GraphicPlane, ZoomRoundsRangeStepAndOffsetByUnit) {
    GraphicPlane pulses = plane(10000, true, kPulse);
    pulses.load({0, 0, 0});
    pulses.zoom(7, {0, 0, 0});
    // Level 7 halves the area seven times: 10000 / 128 = 78.125, which pulses round to 78. A
    // quarter of that becomes 20 and half of it 39.
    EXPECT_EQ(pulses.AreaRange(0), 78);
    EXPECT_EQ(pulses.AreaStep(0), 20);
    EXPECT_EQ(pulses.AreaOffset(0), -39);

    GraphicPlane mm = plane(10000, true, kMm);
    // No load comes before this zoom, so the window rests on the area and the positions passed in.
    // Y starts at 2 - 39.0625 = -37.0625 with its decimals kept.
    mm.zoom(7, {1, 2, 3});
    EXPECT_DOUBLE_EQ(mm.AreaRange(1), 78.125);
    EXPECT_DOUBLE_EQ(mm.AreaStep(1), 19.53125);
    EXPECT_DOUBLE_EQ(mm.AreaOffset(1), 2 - 39.0625);

    // An axis without a controller axis counts in pulses.
    GraphicPlane none = plane(10000, true, kMm, false);
    none.zoom(7, {0, 0, 0});
    EXPECT_EQ(none.AreaRange(2), 78);
}

TEST(GraphicPlane, PanFollowsTheButtonSideAndCentrePutsTheOriginInTheMiddle) {
    using P = GraphicPlane::Pan;
    struct Case {
        P pan;
        bool dir;
        int axis;
        double change;
    };
    const Case cases[] = {
        {P::Left, true, 0, -2500}, {P::Right, true, 0, 2500},  {P::Right, false, 0, -2500},
        {P::Up, true, 1, 2500},    {P::Down, true, 1, -2500},  {P::Up, false, 1, -2500},
        {P::ZUp, true, 2, 2500},   {P::ZDown, false, 2, 2500},
    };
    for (const Case &c : cases) {
        GraphicPlane p = plane(10000, c.dir, kPulse);
        p.load({3000, 3000, 3000});
        // Loading at 3000 puts the offset at -2000, so a pan that jumped to a fixed place instead
        // of moving by one step would show up here.
        const double before = p.AreaOffset(c.axis);
        p.pan(c.pan);
        EXPECT_EQ(p.AreaOffset(c.axis) - before, c.change);
    }
    GraphicPlane p = plane(10000, true, kPulse);
    p.load({3000, 3000, 3000});
    p.centre();
    EXPECT_EQ(p.Conv_PosToPict(0, 0), 5000);
    EXPECT_EQ(p.AreaOffset(2), -5000);
}

TEST(GraphicPlane, GridLinesOnlyInsideTheWindowAndNeverDenserThanPixels) {
    GraphicPlane p = plane(10000, true, kPulse);
    p.load({0, 0, 0});
    // Zero is left out of the expected lines, while both ends of the window, -5000 and 5000, are
    // in.
    const std::vector<double> lines = p.gridLines(0, 1000, 413);
    const std::vector<double> expected{-5000, -4000, -3000, -2000, -1000,
                                       1000,  2000,  3000,  4000,  5000};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(p.gridLines(0, 0, 413).empty());
    EXPECT_TRUE(p.gridLines(0, -1000, 413).empty());
    // Ten million lines would fit the range at this interval; the result is held to one per pixel
    // plus one, 413 + 1.
    EXPECT_LE(p.gridLines(0, 0.001, 413).size(), 414u);

    // The extreme settings a file may hold end at once.
    GraphicPlane wide = plane(99999999, true, kMm);
    // Near 1e300 neighbouring doubles lie much further apart than the whole window, so a loop that
    // kept adding 1.0 would never advance, and 1e300 / 1e-300 overflows to infinity. The line
    // count has to be bounded before any such loop starts.
    wide.load({1e300, -1e300, 0});
    for (double interval : {1e-300, 5e-324, 1e300, 1.0})
        for (int i = 0; i < 3; ++i)
            EXPECT_LE(wide.gridLines(i, interval, 413).size(), 414u);
}

} // namespace quenlo::ui
