// The hand-over between the controller settings dialog and the graphic-screen settings
// dialog: the settings of one controller entry in, the confirmed values back.
#pragma once

class QWidget;

namespace quenlo::ui::ctl {

// Opens the graphic-screen settings dialog for controller entry envNum (1-32) modally over
// parent, the controller settings dialog whose page on show supplies the axes in use, their
// names and units. Writes the results into the graphic settings only when it ends with OK.
void OpenGraphicSettings(int envNum, QWidget *parent);

} // namespace quenlo::ui::ctl
