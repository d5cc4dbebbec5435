// Qt's own texts (file dialogs, standard buttons, edit menus) in the program's language.
#pragma once

namespace quenlo::platform {

// With `japanese`, installs Qt's Japanese translations from the system's Qt translations
// folder; without, removes them so that Qt speaks English. False when the Japanese files are
// missing: Qt's texts then stay English and the program's own texts are unaffected.
bool SetQtLanguage(bool japanese);

} // namespace quenlo::platform
