// The operation settings of one measuring instrument: its measuring command, how the reply is
// cut and split, retries and dummy reads, the wait before reading and, for a line of the
// execution procedure, the interval after it. The dialog knows nothing of the tables; its
// caller fills and reads the properties.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quenlo::ui::setup {

class DiveceKeisokuDialog : public QDialog {
    Q_OBJECT
public:
    explicit DiveceKeisokuDialog(QWidget *parent = nullptr);

    // Properties: stored as given, tested only when the operator edits their field.
    QString Wrt_Str() const { return wrtStr_; }
    void setWrt_Str(const QString &v) { wrtStr_ = v; }
    short Data_Div() const { return dataDiv_; }
    void setData_Div(short v) { dataDiv_ = v; }
    bool Edit_Enable() const { return editEnable_; }
    void setEdit_Enable(bool v) { editEnable_ = v; }
    short Edit_Start() const { return editStart_; }
    void setEdit_Start(short v) { editStart_ = v; }
    short Edit_Length() const { return editLength_; }
    void setEdit_Length(short v) { editLength_ = v; }
    short Retry_Num() const { return retryNum_; }
    void setRetry_Num(short v) { retryNum_ = v; }
    short Retry_Interval() const { return retryInterval_; }
    void setRetry_Interval(short v) { retryInterval_ = v; }
    short Dummy_Num() const { return dummyNum_; }
    void setDummy_Num(short v) { dummyNum_ = v; }
    bool Interval_Enable() const { return intervalEnable_; }
    void setInterval_Enable(bool v) { intervalEnable_ = v; }
    short Interval() const { return interval_; }
    void setInterval(short v) { interval_ = v; }
    QString SepChar() const { return sepChar_; }
    void setSepChar(const QString &v) { sepChar_ = v; }
    short ReadWait() const { return readWait_; }
    void setReadWait(short v) { readWait_ = v; }
    bool Answer() const { return answer_; }

    // Loads the fields from the properties and shows the dialog modally.
    int exec() override;
    void Form_Load();

    void OptionEnable_Click();
    void OptionDisable_Click();
    void OKButton_Click();
    void CancelButton_Click();

    QGroupBox *Frame5 = nullptr;
    QLineEdit *TextKeisoku = nullptr;
    QGroupBox *Frame4 = nullptr;
    QRadioButton *OptionDisable = nullptr;
    QRadioButton *OptionEnable = nullptr;
    QGroupBox *FrameEdit = nullptr;
    QLabel *Label7 = nullptr;
    QLineEdit *TextStart = nullptr;
    QLabel *Label8 = nullptr;
    QLineEdit *TextLength = nullptr;
    QGroupBox *Frame6 = nullptr;
    QLabel *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr;
    QLineEdit *TextReTry = nullptr, *TextReTryS = nullptr, *TextDummy = nullptr;
    QLabel *Label1 = nullptr, *Label3 = nullptr, *Label2 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLineEdit *TextDiv = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLineEdit *TextSep = nullptr;
    QGroupBox *Frame3 = nullptr;
    QLineEdit *TextWait = nullptr;
    QLabel *Label10 = nullptr;
    QGroupBox *FrameInterval = nullptr;
    QLineEdit *TextInterval = nullptr;
    QLabel *Label9 = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    void setEnglishCaption();

    QString wrtStr_;
    short dataDiv_ = 0;
    bool editEnable_ = false;
    short editStart_ = 0;
    short editLength_ = 0;
    short retryNum_ = 0;
    short retryInterval_ = 0;
    short dummyNum_ = 0;
    bool intervalEnable_ = false;
    short interval_ = 0;
    QString sepChar_;
    short readWait_ = 0;
    bool answer_ = false;
};

} // namespace quenlo::ui::setup
