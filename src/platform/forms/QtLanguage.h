// Qt's own texts (file dialogs, standard buttons, edit menus) in the program's language.
#pragma once

namespace quenlo::platform {

// With `japanese`, installs Qt's Japanese translations (the base's and the serial port's) from
// the system's Qt translations folder and makes Japanese Qt's default locale; without, removes
// them and goes back to the desktop's locale, so that Qt speaks English. False when a Japanese
// file is missing: those of Qt's texts then stay English and the program's own texts are
// unaffected.
bool SetQtLanguage(bool japanese);

} // namespace quenlo::platform
