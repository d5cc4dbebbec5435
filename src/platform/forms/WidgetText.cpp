// CR LF conversion for widgets.
#include "platform/forms/WidgetText.h"

namespace quenlo::platform {

// Both directions pass through bare "\n", so mixed line ends come out uniform.
QString toWidgetText(const QString &stored) {
    QString text = stored;
    // Pairs go first, or each CR LF would become two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString fromWidgetText(const QString &shown) {
    QString text = toWidgetText(shown);
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

} // namespace quenlo::platform
