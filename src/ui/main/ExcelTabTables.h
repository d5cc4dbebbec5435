// The working tables of the spreadsheet-instructed tab: which connected devices each of its
// lists offers, rebuilt with the tab and shared with the measuring-instrument picker.
#pragma once

#include "model/Plan.h"

#include <array>

namespace quenlo::ui {

struct MeasDevEntry {
    short DevIx = -1;
    bool Used = false; // the instrument is in the tab's measuring-instrument list
};

struct ExcelTabTables {
    static constexpr int kDevices = 32;
    static constexpr int kAxisCand = 257;

    // Devices of the device-settings list; row k is entry k, 0 = empty.
    std::array<short, kDevices> SetDev_Tbl{};
    // Mark-device candidates; row k (k >= 1) of the mark list is entry k, entry 0 stays empty.
    std::array<model::PlanTool, kDevices + 1> MarkCand_Tbl{};
    // Column-assignment candidates; row k (k >= 1) of the grid's list is entry k - 1.
    std::array<model::PlanColumn, kAxisCand> AxisCand_Tbl{};
    short AxisCand_Cnt = 0;
    // Connected measuring instruments.
    std::array<MeasDevEntry, kDevices> MeasDev_Tbl{};
    short MeasDev_Cnt = 0;
    // Device of each row of the measuring-instrument list.
    std::array<short, kDevices> MeasList_Tbl{};
    short MeasList_Cnt = 0;
};

} // namespace quenlo::ui
