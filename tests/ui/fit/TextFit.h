// Finds the texts a window cuts: every caption, label, button, option, combo item in its closed
// box, tab, list header and grid cell whose text is wider (or taller) than the room its
// widget gives it at the widget's own font.
#pragma once

#include <QStringList>

class QWidget;

namespace quenlo::ui::testing {

// One line per cut text, naming the widget, the text and the room it needs and has. The pages
// of every tab widget in the window are looked at in turn.
QStringList CutTexts(QWidget *window);

} // namespace quenlo::ui::testing
