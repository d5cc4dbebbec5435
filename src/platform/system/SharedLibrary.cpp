// Run-time loading of shared libraries beside the program.
#include "platform/system/SharedLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace quenlo::platform {

void *openSharedLibrary(const QString &name, QString *error) {
    // The program's own folder first, so the libraries installed with it win over any of the
    // same name elsewhere on the system.
    if (!name.contains(QLatin1Char('/')) && QCoreApplication::instance() != nullptr) {
        const QString local = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        if (QFileInfo::exists(local)) {
            if (void *h = dlopen(QFile::encodeName(local).constData(), RTLD_NOW | RTLD_LOCAL))
                return h;
        }
    }
    void *h = dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr && error != nullptr)
        *error = QString::fromLocal8Bit(dlerror());
    return h;
}

} // namespace quenlo::platform
