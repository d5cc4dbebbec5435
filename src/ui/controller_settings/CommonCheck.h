// The check of the dialog's boxes outside the grid: the two time-outs and, for the
// magnescale controllers, the correction value.
#pragma once

#include "ui/controller_settings/Validators.h"

namespace quenlo::ui::ctl {

enum class CommonBox { None, StopTimeOut, CmdTimeOut, MSHosei };

struct CommonOutcome {
    bool ok = true;
    CommonBox box = CommonBox::None; // the box to select and focus on a refusal
    Message message;
};

// True for the types whose correction value is examined (10, 11, 60, 61).
bool HasMagnescale(int vellType);

CommonOutcome CheckInputAll(const QString &stopTimeOut, const QString &cmdTimeOut,
                            const QString &msHosei, int vellType);

} // namespace quenlo::ui::ctl
