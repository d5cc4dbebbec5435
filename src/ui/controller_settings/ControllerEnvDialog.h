// Opening the controller settings dialog for one entry of the controller environment table:
// the controller part of editing a device's environment.
#pragma once

class QWidget;

namespace quenlo::ui::ctl {

// Shows the settings dialog of controller environment entry `envNum` (the device's
// Dev_Env) modally, filled from that entry. When the operator confirms, every value goes
// back into the entry and each axis's number of move points is recomputed; true is returned.
// With `withInterval` the dialog also shows and edits `interval` (the wait of an execution-
// procedure entry, in 100 ms), which then holds the confirmed value; without it `interval`
// is neither read nor written. Cancel changes nothing.
bool ShowControllerEnvDialog(int envNum, bool withInterval, short &interval,
                             QWidget *parent = nullptr);

} // namespace quenlo::ui::ctl
