// The main window shell.
#include "ui/main/MainForm.h"

namespace quenlo::ui {

MainForm::MainForm(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Quenlo"));
    resize(800, 600);
}

} // namespace quenlo::ui
