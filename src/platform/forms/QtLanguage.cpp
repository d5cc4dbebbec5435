// Qt's translations for the program's language.
#include "platform/forms/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quenlo::platform {

namespace {

QTranslator &qtTranslator() {
    static QTranslator translator;
    return translator;
}

} // namespace

bool SetQtLanguage(bool japanese) {
    QTranslator &translator = qtTranslator();
    QCoreApplication::removeTranslator(&translator);
    if (!japanese)
        return true;
    // "qt" is the catalogue that pulls in qtbase and the modules installed beside it.
    if (!translator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qt"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

} // namespace quenlo::platform
