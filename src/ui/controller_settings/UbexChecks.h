// The check and store of the Ubex grid (types 50-53): speeds are indices 0-31 of the
// controller's speed table, one set for the whole controller.
#pragma once

#include "ui/controller_settings/GridPage.h"

namespace quenlo::ui::ctl {

class ControllerProps;

CheckOutcome CheckInputUbex(const GridCells &cells, const ShellValues &shell);

// Every axis column, used or not. Raises the type-mismatch error when a travel per pulse is
// not a number and the overflow error for a value that does not fit its property; what was
// written before stays written.
void SetInputUbex(const GridCells &cells, const ShellValues &shell, ControllerProps &props);

} // namespace quenlo::ui::ctl
