// Device-kind pictures, drawn rather than loaded: a stage on its cross of axes, a meter with
// its dial, a switch.
#include "ui/setup/DeviceKindPicture.h"

#include "platform/forms/VbColor.h"

#include <QPainter>
#include <QPixmap>

namespace quenlo::ui::setup {

QIcon DeviceKindPicture(int kind) {
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case 1:
        p.setPen(QPen(platform::fromBgr(0x804000), 3));
        p.drawLine(4, 20, 36, 20);
        p.drawLine(20, 4, 20, 36);
        p.setBrush(platform::fromBgr(0xE0C8A0));
        p.drawRect(12, 12, 16, 16);
        break;
    case 2:
        p.setPen(QPen(platform::fromBgr(0x008000), 3));
        p.setBrush(platform::fromBgr(0xD8F0D8));
        p.drawEllipse(4, 4, 32, 32);
        p.drawLine(20, 20, 30, 10);
        break;
    case 3:
        p.setPen(QPen(platform::fromBgr(0x0060C0), 3));
        p.setBrush(platform::fromBgr(0xC8E0F8));
        p.drawRoundedRect(4, 12, 32, 16, 8, 8);
        p.setBrush(platform::fromBgr(0x0060C0));
        p.drawEllipse(22, 12, 14, 16);
        break;
    default:
        break;
    }
    return QIcon(pm);
}

} // namespace quenlo::ui::setup
