// The interactive communication test: the operator edits a device's test string, check mode
// and expected reply, runs the test as often as wanted, sees the reply and the result lamp,
// can close the port again, and confirms or cancels.
#pragma once

#include "ui/setup/StateLamp.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quenlo::ui::setup {

class CommTestDialog : public QDialog {
    Q_OBJECT
public:
    explicit CommTestDialog(QWidget *parent = nullptr);

    // The port: interface 1 RS-232C, 2 GPIB, 3 USB and its number.
    short Interface() const { return interface_; }
    void setInterface(short value) { interface_ = value; }
    short CommNo() const { return commNo_; }
    void setCommNo(short value) { commNo_ = value; }
    // The test settings, edited by the operator.
    QString Wrt_Str() const { return wrtStr_; }
    void setWrt_Str(const QString &value) { wrtStr_ = value; }
    short Check_Mode() const { return checkMode_; }
    void setCheck_Mode(short value) { checkMode_ = value; }
    QString Check_Str() const { return checkStr_; }
    void setCheck_Str(const QString &value) { checkStr_ = value; }
    // Seconds to wait before the reply is read.
    short Read_Wait() const { return readWait_; }
    void setRead_Wait(short value) { readWait_ = value; }
    // Whether check mode i (0-3) may be chosen; another index raises the subscript error.
    bool Mode_Enable(int i) const;
    void setMode_Enable(int i, bool value);

    bool Answer() const { return answer_; }
    // -1 before any test, 1 passed, 2 failed, 0 after Disconnect closed the port.
    short TestResult() const { return testResult_; }
    void setTestResult(short value) { testResult_ = value; }

    // Loads the window from the properties and shows it modally.
    int exec() override;
    void Form_Load();

    void OptionTest_Click(int i);
    void TestButton_Click();
    void OffButton_Click();
    void OKButton_Click();
    void CancelButton_Click();

    QGroupBox *Frame2 = nullptr;
    QLineEdit *TextWrt = nullptr;
    QGroupBox *Frame1 = nullptr;
    std::array<QRadioButton *, 4> OptionTest{};
    QLineEdit *TextCheck = nullptr;
    QGroupBox *Frame3 = nullptr;
    QLineEdit *TextRed = nullptr;
    QGroupBox *Frame5 = nullptr;
    LampPictures PictureState{};
    QPushButton *TestButton = nullptr;
    QPushButton *OffButton = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    short interface_ = 0;
    short commNo_ = 0;
    QString wrtStr_;
    short checkMode_ = 0;
    QString checkStr_;
    short readWait_ = 0;
    std::array<bool, 4> modeEnable_{};
    bool answer_ = false;
    short testResult_ = -1;
    bool testing_ = false;
};

} // namespace quenlo::ui::setup
