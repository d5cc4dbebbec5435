// A window of the per-axis stage screen's class name: the terminal finds stage screens by it.
#pragma once

#include <QWidget>

class AxisCtlForm : public QWidget {
    Q_OBJECT
};
