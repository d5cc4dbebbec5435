// Device texts and icons of the main window's lists.
#include "ui/main/DeviceListTexts.h"

#include "model/DevListClass.h"
#include "platform/forms/VbColor.h"

#include <QPainter>
#include <QPixmap>

namespace quenlo::ui {

// Turns a device's list number into the texts the window's lists show, and a device kind into a
// small painted icon. Both text functions read the shared device list afresh on each call and
// branch on the same interface code, 1 to 3, so a new interface needs a case in each.
std::pair<QString, QString> InterfaceTexts(int devListNo) {
    const model::DevListClass &list = model::DeviceList();
    const int no = list.Dev_No(devListNo);
    switch (list.Dev_IF(devListNo)) {
    case 1:
        return {QStringLiteral("RS232C"), QStringLiteral("COM%1").arg(no)};
    case 2:
        return {QStringLiteral("GPIB"), QStringLiteral("Address%1").arg(no)};
    case 3:
        return {QStringLiteral("USB"), QStringLiteral("ID%1").arg(no)};
    default:
        return {QStringLiteral("Unknown"), QStringLiteral("Unknown")};
    }
}

// The name and separator are joined before the branch, so an unknown interface code still returns
// them without a port.
QString MeasDevText(int devListNo) {
    const model::DevListClass &list = model::DeviceList();
    QString text = list.Dev_Name(devListNo) + QStringLiteral(" - ");
    const QString no = QString::number(list.Dev_No(devListNo));
    switch (list.Dev_IF(devListNo)) {
    case 1:
        return text + QStringLiteral("COM") + no;
    case 2:
        return text + QStringLiteral("GPIB@") + no;
    case 3:
        return text + QStringLiteral("USB@") + no;
    default:
        return text;
    }
}

QIcon DeviceKindIcon(int kind) {
    // Drawn, not loaded: a stage (cross of axes), an instrument (dial), a control device
    // (switch).
    QPixmap pm(16, 16);
    // A new pixmap's content is undefined, so it is cleared before anything is painted; a kind
    // outside 1 to 3 then yields a fully transparent icon.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case 1:
        p.setPen(QPen(platform::fromBgr(0x804000), 2));
        p.drawLine(2, 8, 14, 8);
        p.drawLine(8, 2, 8, 14);
        p.drawRect(5, 5, 6, 6);
        break;
    case 2:
        p.setPen(QPen(platform::fromBgr(0x008000), 2));
        p.drawEllipse(2, 2, 12, 12);
        p.drawLine(8, 8, 12, 4);
        break;
    case 3:
        p.setPen(QPen(platform::fromBgr(0x0060C0), 2));
        p.drawRoundedRect(2, 5, 12, 6, 3, 3);
        // Set after the rounded body is drawn, so that only the knob is filled and the body stays
        // an outline.
        p.setBrush(platform::fromBgr(0x0060C0));
        p.drawEllipse(9, 5, 5, 6);
        break;
    default:
        break;
    }
    return QIcon(pm);
}

} // namespace quenlo::ui
