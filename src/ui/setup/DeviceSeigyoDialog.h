// The operation settings of one control device: its command, the reply expected after it,
// the wait used by spreadsheet-instructed runs and, for a line of the execution procedure,
// the interval after it. The caller fills and reads the properties.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quenlo::ui::setup {

class DeviceSeigyoDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeviceSeigyoDialog(QWidget *parent = nullptr);

    QString Wrt_Str() const { return wrtStr_; }
    void setWrt_Str(const QString &v) { wrtStr_ = v; }
    QString Red_Str() const { return redStr_; }
    void setRed_Str(const QString &v) { redStr_ = v; }
    short Wait_Time() const { return waitTime_; }
    void setWait_Time(short v) { waitTime_ = v; }
    bool Interval_Enable() const { return intervalEnable_; }
    void setInterval_Enable(bool v) { intervalEnable_ = v; }
    short Interval() const { return interval_; }
    void setInterval(short v) { interval_ = v; }
    bool Answer() const { return answer_; }

    // Loads the fields from the properties and shows the dialog modally.
    int exec() override;
    void Form_Load();

    void OKButton_Click();
    void CancelButton_Click();

    QGroupBox *Frame5 = nullptr;
    QLineEdit *TextSeigyo = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLineEdit *TextRead = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLineEdit *TextWaitTime = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *FrameInterval = nullptr;
    QLineEdit *TextInterval = nullptr;
    QLabel *Label9 = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    QString wrtStr_;
    QString redStr_;
    short waitTime_ = 0;
    bool intervalEnable_ = false;
    short interval_ = 0;
    bool answer_ = false;
};

} // namespace quenlo::ui::setup
