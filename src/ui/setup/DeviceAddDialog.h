// The add-device dialog: the operator picks the kind of device to register. It only reports
// the choice; the main window creates the entries.
#pragma once

#include <QDialog>

#include <array>

class QPushButton;
class QToolButton;

namespace quenlo::ui::setup {

class DeviceAddDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeviceAddDialog(QWidget *parent = nullptr);

    // 1 stage controller, 2 measuring instrument, 3 control device; -1 when nothing was
    // chosen or the dialog was cancelled.
    short Set_Device() const { return setDevice_; }

    // Loads the window (captions by language) and shows it modally.
    int exec() override;
    void Form_Load();

    void DeviceOption_Click(int i);
    void OKButton_Click();
    void CancelButton_Click();

    // Graphical option buttons 0-2: a picture and a caption each.
    std::array<QToolButton *, 3> DeviceOption{};
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    short setDevice_ = -1;
};

} // namespace quenlo::ui::setup
