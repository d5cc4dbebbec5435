// Carrying the entered values of the TARN/VELL-C1 across its two protocols: the C1 grid
// (per-axis speed strings) and the Rilo grid of the DWEL-J5 protocol (range speed strings
// shared by both axes, and a range row).
#pragma once

#include "ui/controller_settings/GridCells.h"

#include <QString>

namespace quenlo::ui::ctl {

// The range speed string of two plain speed strings: a range digit decided by `a` alone
// ("2" when its start and maximum speeds are 50-10000 and its acceleration 0-5000), then
// `a`, then `b`. Without the S…F…R form `a` and `b` are joined without a digit.
QString ToRangeSpeedString(const QString &a, const QString &b);

// The cell texts of the other page's grid, from the old page's cells (axis columns 2-3).
GridCells C1CellsFromJ5(const GridCells &rilo);
GridCells J5CellsFromC1(const GridCells &c1);

} // namespace quenlo::ui::ctl
