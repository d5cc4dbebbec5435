// The checks and store of the MS grid: the magnescale types 10, 11, 60, 61, the VELL-E piezo
// types 12-14 and, through their own check, the QUOR piezo types 31-34. They read the grid's
// texts and the shell's controls; the checks name the cell to put the operator on.
#pragma once

#include "ui/controller_settings/GridPage.h"

namespace quenlo::ui::ctl {

class ControllerProps;

// Row 3 texts: the control method.
inline const QString kOpenLoop = QStringLiteral("Open");
inline const QString kClosedLoop = QStringLiteral("Close");

bool IsPulseUnitText(const QString &unit); // "パルス" or "Pulse"

// Hands the QUOR types to CheckInputQuor.
CheckOutcome CheckInputMS(const GridCells &cells, const ShellValues &shell, int vellType);
CheckOutcome CheckInputQuor(const GridCells &cells, const ShellValues &shell);

// Every axis column, used or not; raises the overflow error for a value that does not fit its
// property. The correction value is written only for the magnescale types.
void SetInputMS(const GridCells &cells, const ShellValues &shell, int vellType,
                ControllerProps &props);

} // namespace quenlo::ui::ctl
