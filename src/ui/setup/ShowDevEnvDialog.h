// Editing one device's operation settings: the dialog of its kind, filled from its
// environment entry and stored back when the operator confirms, with the wait of one line of
// the execution procedure when asked for.
#pragma once

class QWidget;

namespace quenlo::ui::setup {

// Device-list entry n. With withInterval the dialog also edits Exe_Wait of entry i of
// execution position k (both must name an existing line); without it k and i are not looked
// at. A device of no known kind shows nothing.
void ShowDevEnvDialog(short n, bool withInterval, short k, short i, QWidget *parent = nullptr);

} // namespace quenlo::ui::setup
