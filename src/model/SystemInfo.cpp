// The system helpers on Linux.
#include "model/SystemInfo.h"

#include <QSysInfo>

namespace quenlo::model {

// Only the old Windows versions had names here, and only "95" lacked USB.
QString Get_OSName() {
    return QString();
}

QString ComputerName() {
    return QSysInfo::machineHostName();
}

} // namespace quenlo::model
