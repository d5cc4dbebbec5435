// Filling the controller settings dialog from the environment table and storing it back.
#include "ui/controller_settings/ControllerEnvDialog.h"

#include "model/EnvControllerClass.h"
#include "model/Units.h"
#include "ui/controller_settings/DeviceControllerDialog.h"

namespace quenlo::ui::ctl {

// Moves one controller environment entry into the settings dialog and back.
// ShowControllerEnvDialog fills the dialog, runs it modally and asks Answer() afterwards; only a
// confirmed dialog reaches StoreControllerDialog. Both copy directions use the 1-based axis
// numbers 1 to kAxes, so a new per-axis setting needs a line in each loop, otherwise it is either
// not shown or lost on OK. Flags are bool in the table and -1 or 0 in the dialog, and are
// converted on each crossing.
void FillControllerDialog(DeviceControllerDialog &dialog, int envNum, bool withInterval,
                          short interval) {
    const model::EnvControllerClass &env = model::EnvController();
    dialog.Interval_Enable = vbBool(withInterval);
    for (int a = 1; a <= ControllerProps::kAxes; ++a) {
        // The flag has to arrive as exactly -1: the dialog compares flags with kTrue, so a plain 1
        // would be taken for false there.
        dialog.setConnect(a, vbBool(env.Connect(envNum, a)));
        dialog.setAxisName(a, env.AxisName(envNum, a));
        dialog.setMinSpeed(a, env.MinSpeed(envNum, a));
        dialog.setMaxSpeed(a, env.MaxSpeed(envNum, a));
        dialog.setRateSpeed(a, env.RateSpeed(envNum, a));
        dialog.setRange(a, env.Range(envNum, a));
        dialog.setPulseRate(a, env.PulseRate(envNum, a));
        dialog.setUnit(a, env.unit(envNum, a));
        dialog.setSpeed(a, 1, env.Speed1(envNum, a));
        dialog.setSpeed(a, 2, env.Speed2(envNum, a));
        dialog.setSpeed(a, 3, env.Speed3(envNum, a));
        dialog.setSpeed(a, 4, env.Speed4(envNum, a));
        dialog.setRevDiv(a, env.RevDiv(envNum, a));
        dialog.setResolution(a, env.Resolution(envNum, a));
        dialog.setLsLev(a, vbBool(env.LsLev(envNum, a)));
        dialog.setRevOrigin(a, vbBool(env.RevOrigin(envNum, a)));
        dialog.setPitch(a, env.Pitch(envNum, a));
        dialog.setDist(a, env.Dist(envNum, a));
        dialog.setTurn(a, env.Turn(envNum, a));
        dialog.setSetPos(a, vbBool(env.SetPos(envNum, a)));
        dialog.setSync(a, vbBool(env.Sync(envNum, a)));
    }
    dialog.StopTimeOut = env.StopTimeOut(envNum);
    dialog.CmdTimeOut = env.CmdTimeOut(envNum);
    dialog.MSHosei = env.Hosei(envNum);
    dialog.AnsMode = vbBool(env.AnsMode(envNum));
    dialog.Trigger = vbBool(env.Trigger(envNum));
    dialog.IOsign = env.IOsign(envNum);
    dialog.IOmode = vbBool(env.IOmode(envNum));
    dialog.Hokan = vbBool(env.Hokan(envNum));
    // The type code goes one way only: it selects the grid page and the available controls when
    // the dialog loads, and StoreControllerDialog does not write it back.
    dialog.VellType = env.ControllerType(envNum);
    if (withInterval)
        dialog.Interval = interval;
    // The dialog needs the entry number itself, because it looks up and writes the graphic-screen
    // settings of the same entry.
    dialog.EnvNum = static_cast<short>(envNum);
}

void StoreControllerDialog(const DeviceControllerDialog &dialog, int envNum) {
    model::EnvControllerClass &env = model::EnvController();
    for (int a = 1; a <= ControllerProps::kAxes; ++a) {
        // Any nonzero flag counts as true on the way back, whereas the dialog itself tests for
        // exactly -1.
        env.setConnect(envNum, a, dialog.Connect(a) != 0);
        env.setAxisName(envNum, a, dialog.AxisName(a));
        env.setMinSpeed(envNum, a, dialog.MinSpeed(a));
        env.setMaxSpeed(envNum, a, dialog.MaxSpeed(a));
        env.setRateSpeed(envNum, a, dialog.RateSpeed(a));
        env.setRange(envNum, a, dialog.Range(a));
        env.setPulseRate(envNum, a, dialog.PulseRate(a));
        env.setUnit(envNum, a, dialog.unit(a));
        env.setSpeed1(envNum, a, dialog.Speed(a, 1));
        env.setSpeed2(envNum, a, dialog.Speed(a, 2));
        env.setSpeed3(envNum, a, dialog.Speed(a, 3));
        env.setSpeed4(envNum, a, dialog.Speed(a, 4));
        env.setRevDiv(envNum, a, dialog.RevDiv(a));
        env.setResolution(envNum, a, dialog.Resolution(a));
        env.setLsLev(envNum, a, dialog.LsLev(a) != 0);
        env.setRevOrigin(envNum, a, dialog.RevOrigin(a) != 0);
        env.setPitch(envNum, a, dialog.Pitch(a));
        env.setDist(envNum, a, dialog.Dist(a));
        env.setTurn(envNum, a, dialog.Turn(a));
        env.setSetPos(envNum, a, dialog.SetPos(a) != 0);
        env.setSync(envNum, a, dialog.Sync(a) != 0);
        // The run steps through Dist / Pitch points; keep that count with the new values.
        const double pitch = env.Pitch(envNum, a);
        // Pitch and distance are read back from the table after their setters ran, so the count
        // matches what was stored. A pitch of 0 gives 0 points and never reaches the division.
        env.setExePoint(envNum, a,
                        pitch != 0 ? model::ExePointCount(env.Dist(envNum, a), pitch) : 0);
    }
    env.setStopTimeOut(envNum, dialog.StopTimeOut);
    env.setCmdTimeOut(envNum, dialog.CmdTimeOut);
    env.setHosei(envNum, dialog.MSHosei);
    env.setAnsMode(envNum, dialog.AnsMode != 0);
    env.setTrigger(envNum, dialog.Trigger != 0);
    env.setIOsign(envNum, dialog.IOsign);
    env.setIOmode(envNum, dialog.IOmode != 0);
    env.setHokan(envNum, dialog.Hokan != 0);
}

bool ShowControllerEnvDialog(int envNum, bool withInterval, short &interval, QWidget *parent) {
    DeviceControllerDialog dialog(parent);
    // Filling must come before exec(): the dialog copies its values into the controls once, on its
    // first show.
    FillControllerDialog(dialog, envNum, withInterval, interval);
    dialog.exec();
    if (!dialog.Answer())
        return false;
    StoreControllerDialog(dialog, envNum);
    if (withInterval)
        interval = dialog.Interval;
    return true;
}

} // namespace quenlo::ui::ctl
