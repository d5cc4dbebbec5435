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

// A measuring instrument as the spreadsheet-instructed tab and its picker list it:
// "DMM - GPIB@5", "Meter - COM3", "Probe - USB@1"; the name alone and " - " for an unknown
// interface.
QString MeasDevText(int devListNo);

// The icon of kind 1 (stage controller), 2 (measuring instrument) or 3 (control device).
QIcon DeviceKindIcon(int kind);

} // namespace quenlo::ui
