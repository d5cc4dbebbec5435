// The main window. For now the shell that the program entry shows; its tabs, menus and
// start-up steps come with the main-window work.
#pragma once

#include <QMainWindow>

namespace quenlo::ui {

class MainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit MainForm(QWidget *parent = nullptr);
};

} // namespace quenlo::ui
