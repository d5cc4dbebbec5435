// The Japanese face of a window: every font of the window switches to a family that holds
// the Japanese characters, in the sizes of the design.
#pragma once

#include <QString>

class QWidget;

namespace quenlo::platform {

// The family the Japanese windows use (installed with the program's fonts).
QString japaneseFontFamily();

// Gives `window` and every control in it that carries a font of its own the Japanese family;
// sizes and styles stay. Controls without a font are simply skipped.
void SetFormFont(QWidget *window);

} // namespace quenlo::platform
