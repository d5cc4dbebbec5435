// Japanese fonts of a window.
#include "platform/forms/FormFont.h"

#include <QFont>
#include <QWidget>

namespace quenlo::platform {

QString japaneseFontFamily() {
    return QStringLiteral("Noto Sans CJK JP");
}

void SetFormFont(QWidget *window) {
    const auto apply = [](QWidget *w) {
        QFont f = w->font();
        f.setFamilies({japaneseFontFamily()});
        w->setFont(f);
    };
    apply(window);
    // Children that inherit their font follow the window; those with a font of their own
    // (a smaller label) keep their size and take the family, and so do the windows inside
    // (the menus), which inherit nothing.
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (child->testAttribute(Qt::WA_SetFont) || child->isWindow())
            apply(child);
    }
}

} // namespace quenlo::platform
