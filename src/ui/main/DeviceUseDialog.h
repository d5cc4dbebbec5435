// The dialog that picks one connected device, its position in the execution procedure and
// the wait after it, for a new entry of the program-instructed tab.
#pragma once

#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QLabel;

namespace quenlo::ui {

class DeviceUseDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeviceUseDialog(QWidget *parent = nullptr);

    bool Answer() const { return answer_; }
    short SelDevListNo() const { return selDevListNo_; }
    void setSelDevListNo(short n) { selDevListNo_ = n; }
    // Wait after the entry in 100 ms steps, 0-9999; other values are ignored.
    short Interval() const { return interval_; }
    void setInterval(int value);
    // 1 Prepare, 2 Measure, 3 After measure; other values are ignored.
    short ExePosition() const { return exePosition_; }
    void setExePosition(int value);

    // Loads the window afresh from the properties and shows it modally.
    void showModal();

    void OKButton_Click();
    void CancelButton_Click();
    void ListViewDevice_ItemClick(int row);
    // False (after the message) when the wait box holds no wait of 0-9999.
    bool TextInterval_Validate();

    QGroupBox *Frame4 = nullptr, *Frame2 = nullptr, *Frame1 = nullptr;
    QTreeWidget *ListViewDevice = nullptr;
    QComboBox *ComboExePos = nullptr;
    QLineEdit *TextInterval = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    void Form_Load();

    bool answer_ = false;
    short selDevListNo_ = 0;
    short interval_ = 0;
    short exePosition_ = 2;
    short selDevice_ = 0;
    std::array<short, 32> rowDevice_{};
};

} // namespace quenlo::ui
