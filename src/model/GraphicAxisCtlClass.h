// The graphic-screen settings of each controller, indexed by the controller's environment
// number; screen axes 0-2 are X, Y and Z.
#pragma once

#include <array>

namespace quenlo::model {

class GraphicAxisCtlClass {
public:
    static constexpr int kCount = 32;

    GraphicAxisCtlClass();

    // Getters raise the subscript error for Num outside 1-32 or a screen axis outside 0-2;
    // setters ignore either.
    bool Enable(int Num) const;
    void setEnable(int Num, bool value);
    bool AxisCtlType(int Num) const;
    void setAxisCtlType(int Num, bool value);
    short Axis(int Num, int ScreenAxis) const;
    void setAxis(int Num, int ScreenAxis, short value);
    double Area(int Num, int ScreenAxis) const;
    void setArea(int Num, int ScreenAxis, double value);
    bool Dir(int Num, int ScreenAxis) const;
    void setDir(int Num, int ScreenAxis, bool value);
    bool Grid(int Num) const;
    void setGrid(int Num, bool value);
    double GridInterval(int Num) const;
    void setGridInterval(int Num, double value);
    int GridColor(int Num) const;
    void setGridColor(int Num, int value);
    int GridJikuColor(int Num) const;
    void setGridJikuColor(int Num, int value);
    int AreaBackColor(int Num) const;
    void setAreaBackColor(int Num, int value);
    bool Snap(int Num) const;
    void setSnap(int Num, bool value);
    short MemoryNum(int Num) const;
    void setMemoryNum(int Num, short value);

    // Resets entry Num to the defaults; raises for Num outside 1-32.
    void Set_Data(int Num);
    // Resets all 32 entries.
    void Class_Initialize();

private:
    struct Record {
        bool Enable = false;
        bool AxisCtlType = false;
        std::array<short, 3> Axis{0, 0, 0};
        std::array<double, 3> Area{10000, 10000, 10000};
        bool Grid = false;
        std::array<bool, 3> Dir{true, true, true};
        double GridInterval = 1000;
        int GridColor = 16711680;     // blue, as a Windows colour value (0x00BBGGRR)
        int GridJikuColor = 0;        // black
        int AreaBackColor = 16777215; // white
        bool Snap = false;
        short MemoryNum = 10;
    };
    static void checkScreenAxis(int ScreenAxis);
    static bool validScreenAxis(int ScreenAxis) { return ScreenAxis >= 0 && ScreenAxis <= 2; }

    std::array<Record, kCount> records_;
};

// The single graphic-settings table, created on first use.
GraphicAxisCtlClass &GraphicAxisCtl();

} // namespace quenlo::model
