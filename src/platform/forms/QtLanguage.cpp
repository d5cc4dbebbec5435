// Qt's translations and locale for the program's language.
#include "platform/forms/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <array>

namespace quenlo::platform {

namespace {

// "qt" is the catalogue that pulls in qtbase and the modules it lists; the serial port's
// own catalogue (why a port would not open) is not among them.
constexpr std::array kCatalogues = {"qt", "qtserialport"};

std::array<QTranslator, kCatalogues.size()> &qtTranslators() {
    static std::array<QTranslator, kCatalogues.size()> translators;
    return translators;
}

} // namespace

bool SetQtLanguage(bool japanese) {
    auto &translators = qtTranslators();
    for (QTranslator &translator : translators)
        QCoreApplication::removeTranslator(&translator);
    // Qt's own dates, sizes and file types follow the default locale. The program's numbers
    // never do: what goes to a device or a file is written with "." whatever the locale.
    const QLocale japan(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese ? japan : QLocale::system());
    if (!japanese)
        return true;
    bool all = true;
    for (size_t i = 0; i < kCatalogues.size(); ++i) {
        const bool loaded =
            translators[i].load(japan, QLatin1String(kCatalogues[i]), QStringLiteral("_"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        all = loaded && QCoreApplication::installTranslator(&translators[i]) && all;
    }
    return all;
}

} // namespace quenlo::platform
