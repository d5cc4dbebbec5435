// What the main window's two device lists show for a device: the interface and port texts
// and the icon of its kind.
#pragma once

#include <QIcon>
#include <QString>

#include <utility>

namespace quenlo::ui {

// "RS232C" and "COM3", "GPIB" and "Address5", "USB" and "ID1"; "Unknown" twice for a
// device without a known interface.
std::pair<QString, QString> InterfaceTexts(int devListNo);

// The icon of kind 1 (stage controller), 2 (measuring instrument) or 3 (control device).
QIcon DeviceKindIcon(int kind);

} // namespace quenlo::ui
