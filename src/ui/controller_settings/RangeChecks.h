// The checks and stores of the range-speed grids: the Dwel grid (page 1), the Rilo grid
// (page 2, and page 6 for the TARN/VELL-C1 in its DWEL-J5 protocol) and the C1 grid (page 3).
// They read the grid's texts and the shell's controls; the checks name the cell to put the
// operator on.
#pragma once

#include "ui/controller_settings/GridPage.h"

namespace quenlo::ui::ctl {

class ControllerProps;

CheckOutcome CheckInputDwel(const GridCells &cells, const ShellValues &shell);
CheckOutcome CheckInputRilo(const GridCells &cells, const ShellValues &shell);
CheckOutcome CheckInputJ5(const GridCells &cells, const ShellValues &shell);
CheckOutcome CheckInputC1(const GridCells &cells, const ShellValues &shell);

// A value that does not fit its property raises the overflow error; what was written before
// stays written.
void SetInputDwel(const GridCells &cells, const ShellValues &shell, ControllerProps &props);
// `page` 6 also stores the protocol choice.
void SetInputRilo(const GridCells &cells, const ShellValues &shell, int page,
                  ControllerProps &props);
void SetInputC1(const GridCells &cells, const ShellValues &shell, ControllerProps &props);

} // namespace quenlo::ui::ctl
