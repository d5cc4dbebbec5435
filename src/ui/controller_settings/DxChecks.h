// The checks and stores of the DX grid: page 4 (types 6, 7, 9, 24 and, through their own
// check, the TARN-B types 62-67) and page 7 (KESH-K1). They read the grid's texts and the
// shell's controls; the checks name the cell to put the operator on.
#pragma once

#include "ui/controller_settings/GridPage.h"

namespace quenlo::ui::ctl {

class ControllerProps;

// Row 4 texts: a real (length or angle) unit of the standard variant.
bool IsRealUnit(const QString &unit);

CheckOutcome CheckInputDX(const GridCells &cells, const ShellValues &shell);
CheckOutcome CheckInputZeph(const GridCells &cells, const ShellValues &shell, int vellType);
CheckOutcome CheckInputKesh(const GridCells &cells);

// Raise the overflow error for a value that does not fit its property; what was written
// before stays written.
void SetInputDX(const GridCells &cells, const ShellValues &shell, ControllerProps &props);
void SetInputKesh(const GridCells &cells, const ShellValues &shell, ControllerProps &props);

} // namespace quenlo::ui::ctl
