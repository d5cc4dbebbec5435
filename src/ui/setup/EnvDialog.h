// The operating-environment dialog: the Excel window during and after a run, the result
// text file's separator and field width, the elapsed-time column, the origin return and the
// automatic communication test after a settings load.
#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QLabel;

namespace quenlo::ui::setup {

class EnvDialog : public QDialog {
    Q_OBJECT
public:
    explicit EnvDialog(QWidget *parent = nullptr);

    // The properties; setters with a rule ignore a value outside it.
    bool Answer() const { return answer_; }
    bool Ex_Close() const { return exClose_; }
    void setEx_Close(bool v) { exClose_ = v; }
    bool Ex_MsgClose() const { return exMsgClose_; }
    void setEx_MsgClose(bool v) { exMsgClose_ = v; }
    QString Separator() const { return separator_; }
    void setSeparator(const QString &v);
    short SpaceNum() const { return spaceNum_; }
    void setSpaceNum(int v);
    bool Time_Wrt() const { return timeWrt_; }
    void setTime_Wrt(bool v) { timeWrt_ = v; }
    bool Return_Origin() const { return returnOrigin_; }
    void setReturn_Origin(bool v) { returnOrigin_ = v; }
    short ExcelDisplayMode() const { return excelDisplayMode_; }
    void setExcelDisplayMode(int v);
    bool Auto_Test() const { return autoTest_; }
    void setAuto_Test(bool v) { autoTest_ = v; }

    // Loads the window from the properties and shows it modally.
    void showModal();

    void CommandInit_Click();
    void OKButton_Click();
    void CancelButton_Click();
    bool TextSeparator_Validate();
    bool TextSpace_Validate();

    QGroupBox *FrameAuto = nullptr, *FrameProg = nullptr, *FrameText = nullptr,
              *FrameSeparator = nullptr, *FramePlace = nullptr, *FrameExcel = nullptr,
              *FrameDuring = nullptr, *FrameAfter = nullptr, *FrameMsg = nullptr;
    QCheckBox *CheckAutoTest = nullptr, *CheckReturnOrigin = nullptr, *CheckTimeWrt = nullptr,
              *CheckExcelMsg = nullptr;
    QLineEdit *TextSeparator = nullptr, *TextSpace = nullptr;
    QLabel *LabelUnit = nullptr;
    std::array<QRadioButton *, 3> OptionExcelSize{};
    std::array<QRadioButton *, 2> OptionExcel{};
    QPushButton *CommandInit = nullptr, *OKButton = nullptr, *CancelButton = nullptr;

private:
    void Form_Load();
    void OptionExcel_Click(int index);

    bool answer_ = false;
    bool exClose_ = false;
    bool exMsgClose_ = true;
    QString separator_ = QStringLiteral(",");
    short spaceNum_ = 15;
    bool timeWrt_ = false;
    bool returnOrigin_ = true;
    short excelDisplayMode_ = 0;
    bool autoTest_ = false;
};

// The one dialog of the program, created on first use.
EnvDialog &envDialog();

// The Properties menu: the settings into the dialog, the dialog, and on OK back again.
void ShowEnvDialog(QWidget *parent);

} // namespace quenlo::ui::setup
