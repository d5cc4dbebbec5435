// Lamp pictures drawn once: a grey, a green and a red light.
#include "ui/setup/StateLamp.h"

#include "platform/forms/VbColor.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>

namespace quenlo::ui::setup {

namespace {

// Paints three small lamps with captions, puts them as labels into one grid cell and switches
// between them by visibility. makeLampPictures creates them all hidden, showLamp makes one
// visible, and shownLamp reads the choice back from the labels, so no separate state has to be
// kept in step. The array index carries the meaning throughout and follows the order of kLooks.
QPixmap lampPixmap(uint32_t bgr, const QString &caption) {
    QPixmap pm(64, 28);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = platform::fromBgr(bgr);
    QRadialGradient g(QPointF(10, 10), 12);
    g.setColorAt(0, c.lighter(170));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.setPen(QPen(c.darker(160), 1));
    p.drawEllipse(QRectF(2, 2, 24, 24));
    p.setPen(platform::fromBgr(0x000000));
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(30, 0, 34, 28), Qt::AlignVCenter | Qt::AlignLeft, caption);
    return pm;
}

} // namespace

LampPictures makeLampPictures(QWidget *parent) {
    struct Look {
        uint32_t bgr;
        const char *caption;
    };
    // Colours are written blue, green, red from the high byte down, so 0x0000E0 is a red.
    static constexpr Look kLooks[3] = {{0x808080, "OFF"}, {0x00C000, "OK"}, {0x0000E0, "NG"}};
    // Installs itself as the parent's layout, so the parent must not have one already.
    auto *grid = new QGridLayout(parent);
    LampPictures pictures{};
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(parent);
        l->setObjectName(QStringLiteral("PictureState(%1)").arg(i));
        l->setPixmap(lampPixmap(kLooks[i].bgr, QLatin1String(kLooks[i].caption)));
        l->setAlignment(Qt::AlignCenter);
        // The place keeps a lamp's room while none shows, so that the window around it does
        // not grow when the first result lights.
        QSizePolicy policy = l->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        l->setSizePolicy(policy);
        l->hide();
        grid->addWidget(l, 0, 0);
        pictures[i] = l;
    }
    return pictures;
}

void showLamp(const LampPictures &pictures, int i) {
    for (int k = 0; k < 3; ++k)
        pictures[k]->setVisible(k == i);
}

int shownLamp(const LampPictures &pictures) {
    // Tests isHidden and not isVisible, because a label chosen in a window that is not yet on
    // screen is not visible but is no longer hidden.
    for (int k = 0; k < 3; ++k)
        if (!pictures[k]->isHidden())
            return k;
    return -1;
}

} // namespace quenlo::ui::setup
