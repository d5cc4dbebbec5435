// Line ends at the widget boundary: texts hold CR LF in the model and in files, widgets
// show "\n".
#pragma once

#include <QString>

namespace quenlo::platform {

// CR LF (and a lone CR) as "\n", for a widget to show.
QString toWidgetText(const QString &stored);

// A widget's "\n" line ends as CR LF, for the model; CR LF already there stays single.
QString fromWidgetText(const QString &shown);

} // namespace quenlo::platform
