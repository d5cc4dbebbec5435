// Loading the shared libraries the program binds at run time (the USB transport, the GPIB
// driver) the same way everywhere.
#pragma once

#include <QString>

namespace quenlo::platform {

// dlopen()s `name`: a bare file name is looked for beside the program first, then where the
// system's loader looks; a path is opened as it stands. Returns nullptr and puts the
// loader's reason into `error` when nothing could be opened.
void *openSharedLibrary(const QString &name, QString *error = nullptr);

} // namespace quenlo::platform
