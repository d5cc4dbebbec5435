// The bridge between the device tables and the operation-settings dialogs.
#include "ui/setup/ShowDevEnvDialog.h"

#include "model/DevListClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/ExeProc.h"
#include "ui/controller_settings/ControllerEnvDialog.h"
#include "ui/setup/DeviceSeigyoDialog.h"
#include "ui/setup/DiveceKeisokuDialog.h"

namespace quenlo::ui::setup {

namespace {

// Lets the operator edit one device's environment entry in the dialog that fits the device's kind.
// ShowDevEnvDialog looks up the kind and the entry number, finds the wait of the procedure line if
// asked, and hands both on. The two local functions copy the entry into a dialog, run it, and copy
// the fields back only after a confirmed answer. The wait travels as a pointer, so a confirmed
// change lands directly in the procedure line; a null pointer means there is no wait to edit.
void showKeisoku(short env, bool withInterval, short *interval, QWidget *parent) {
    model::EnvKeisokuClass &t = model::EnvKeisoku();
    DiveceKeisokuDialog d(parent);
    d.setInterval_Enable(withInterval);
    d.setWrt_Str(t.Wrt_Str(env));
    d.setData_Div(t.Data_Div(env));
    d.setEdit_Enable(t.Edit_Enable(env));
    d.setEdit_Start(t.Edit_Start(env));
    d.setEdit_Length(t.Edit_Length(env));
    d.setRetry_Num(t.Retry_Num(env));
    d.setRetry_Interval(t.Retry_Interval(env));
    d.setDummy_Num(t.Dummy_Num(env));
    d.setSepChar(t.Sep_Str(env));
    d.setReadWait(t.Read_Wait(env));
    if (interval)
        d.setInterval(*interval);
    d.exec();
    if (!d.Answer())
        return;
    t.setWrt_Str(env, d.Wrt_Str());
    t.setData_Div(env, d.Data_Div());
    t.setEdit_Enable(env, d.Edit_Enable());
    t.setEdit_Start(env, d.Edit_Start());
    t.setEdit_Length(env, d.Edit_Length());
    t.setRetry_Num(env, d.Retry_Num());
    t.setRetry_Interval(env, d.Retry_Interval());
    t.setDummy_Num(env, d.Dummy_Num());
    t.setSep_Str(env, d.SepChar());
    t.setRead_Wait(env, d.ReadWait());
    if (interval)
        *interval = d.Interval();
}

// Follows the same steps as showKeisoku on the other table; a field added here needs both its copy
// in and its copy back.
void showSeigyo(short env, bool withInterval, short *interval, QWidget *parent) {
    model::EnvSeigyoClass &t = model::EnvSeigyo();
    DeviceSeigyoDialog d(parent);
    d.setInterval_Enable(withInterval);
    d.setWrt_Str(t.Wrt_Str(env));
    d.setRed_Str(t.Red_Str(env));
    d.setWait_Time(t.Wait_Time(env));
    if (interval)
        d.setInterval(*interval);
    d.exec();
    // The dialog's own Answer decides, not the result of exec. Without it the table and the wait
    // keep their old values.
    if (!d.Answer())
        return;
    t.setWrt_Str(env, d.Wrt_Str());
    t.setRed_Str(env, d.Red_Str());
    t.setWait_Time(env, d.Wait_Time());
    if (interval)
        *interval = d.Interval();
}

} // namespace

// A kind outside 1 to 3 returns before the environment number or the procedure line is looked up.
void ShowDevEnvDialog(short n, bool withInterval, short k, short i, QWidget *parent) {
    const model::DevListClass &list = model::DeviceList();
    const short kind = list.Dev_kind(n);
    if (kind < 1 || kind > 3)
        return;
    const short env = list.Dev_Env(n);
    // The wait of the procedure line is reached only with the flag.
    short *interval = withInterval ? &model::ExeProc(k).Exe_Wait(i) : nullptr;
    switch (kind) {
    case 1: {
        // Both branches of the conditional are short variables, so the argument is the wait itself
        // when there is one; this local fills the place when there is none.
        short unused = 0;
        ctl::ShowControllerEnvDialog(env, withInterval, interval ? *interval : unused, parent);
        break;
    }
    case 2:
        showKeisoku(env, withInterval, interval, parent);
        break;
    case 3:
        showSeigyo(env, withInterval, interval, parent);
        break;
    }
}

} // namespace quenlo::ui::setup
