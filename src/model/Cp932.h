// The system code page (CP932, Windows-31J) at every boundary: what goes on the wire to a
// device and what is stored in settings, device, position and result files.
#pragma once

#include <QByteArray>
#include <QString>

namespace quenlo::model {

// Text to CP932 bytes. A character the code page lacks becomes "?", as the system's own
// conversion does; ASCII passes through untouched.
QByteArray toCp932(const QString &text);

// CP932 bytes to text with a fresh decoder, so a lead byte cut off at the end of one piece
// can never change the first character of the next.
QString fromCp932(const QByteArray &bytes);

} // namespace quenlo::model
