// The view of the graphic stage screen as plain numbers: world positions to picture
// coordinates and back, pan, centre, zoom, grid lines, snap and the caption texts.
#pragma once

#include <QString>

#include <array>
#include <vector>

namespace quenlo::ui {

class GraphicPlane {
public:
    enum Axis { X = 0, Y = 1, Z = 2 };
    enum class Pan { Left, Right, Up, Down, ZUp, ZDown };

    // The settings of one screen axis: displayed range, direction flag, the axis's unit and
    // whether a controller axis is assigned (only an assigned axis rounds by its unit).
    struct AxisSetup {
        double area = 10000;
        bool dir = true;
        QString unit;
        bool assigned = false;
    };

    void setAxis(int i, const AxisSetup &setup);
    const AxisSetup &axis(int i) const { return axes_.at(i); }

    // The first view of an opening: ranges straight from the settings, steps a quarter of
    // them, windows centred on the current position.
    void load(const std::array<double, 3> &position);

    double AreaRange(int i) const { return range_.at(i); }
    double AreaStep(int i) const { return step_.at(i); }
    double AreaOffset(int i) const { return offset_.at(i); }
    void setAreaOffset(int i, double value) { offset_.at(i) = value; }

    // The user scale of the Z bar: width and the centre where its circles sit.
    double zScaleWidth() const { return 0.05 * range_[Z]; }
    double ZBarCentreX() const { return zScaleWidth() / 2; }

    double Conv_PosToPict(int i, double pos) const;
    // Rounded by the axis's unit when a controller axis is assigned.
    double Conv_PictToPos(int i, double pict) const;

    // Moves the window of one screen axis by its step towards the button's side.
    void pan(Pan which);
    // The world origin in the middle of every window.
    void centre();
    // Factor 2^index; the windows centre on the current position.
    void zoom(int index, const std::array<double, 3> &position);

    // The world coordinates of the grid lines of screen axis i inside its window: every
    // nonzero multiple of the interval, none for an interval of 0 or less, and never more
    // than one line per pixel of a picture `pixels` wide along that axis.
    std::vector<double> gridLines(int i, double interval, int pixels) const;

    QString areaCaption() const;
    static QString cursorCaption(double x, double y, double z);

    static bool isPulseUnit(const QString &unit);
    static double Round_ByUnit(double value, const QString &unit);
    static double Snap_ToGrid(double value, double interval);

private:
    bool grows(int i) const; // the picture coordinate grows with the world coordinate
    QString roundingUnit(int i) const;

    std::array<AxisSetup, 3> axes_{};
    std::array<double, 3> range_{10000, 10000, 10000};
    std::array<double, 3> step_{2500, 2500, 2500};
    std::array<double, 3> offset_{-5000, -5000, -5000};
};

} // namespace quenlo::ui
