// Opening the controller settings dialog for one entry of the controller environment table:
// the controller part of editing a device's environment.
#pragma once

class QWidget;

namespace quenlo::ui::ctl {

class DeviceControllerDialog;

// Shows the settings dialog of controller environment entry `envNum` (the device's
// Dev_Env) modally, filled from that entry. When the operator confirms, every value goes
// back into the entry and each axis's number of move points is recomputed; true is returned.
// With `withInterval` the dialog also shows and edits `interval` (the wait of an execution-
// procedure entry, in 100 ms), which then holds the confirmed value; without it `interval`
// is neither read nor written. Cancel changes nothing.
bool ShowControllerEnvDialog(int envNum, bool withInterval, short &interval,
                             QWidget *parent = nullptr);

// The two halves of it: a dialog filled from entry `envNum` (with `interval` only when
// `withInterval`), and a confirmed dialog's values stored into the entry.
void FillControllerDialog(DeviceControllerDialog &dialog, int envNum, bool withInterval,
                          short interval);
void StoreControllerDialog(const DeviceControllerDialog &dialog, int envNum);

} // namespace quenlo::ui::ctl
