// The device-settings dialog: a registered device's name, its model (stage controllers), its
// interface and port and the state of that port, with the doors to its communication
// settings, its operation settings and the communication test. OK stores the choices and
// gives a controller a new driver and new axis objects.
#pragma once

#include "ui/setup/StateLamp.h"

#include <QDialog>

#include <array>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quenlo::ui::setup {

class DeviceSetDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeviceSetDialog(QWidget *parent = nullptr);

    // Set by the caller before showing: the device-list entry edited, and whether the device
    // is used by the measurement settings (its interface, port, model and name then stay).
    short Dev_Num() const { return devNum_; }
    void setDev_Num(short value) { devNum_ = value; }
    bool SetEnable() const { return setEnable_; }
    void setSetEnable(bool value) { setEnable_ = value; }

    // True only after OK.
    bool Answer() const { return answer_; }

    // The choices so far: interface 1-3, port number, controller type code.
    short CurIF() const { return curIF_; }
    short CurNo() const { return curNo_; }
    short CurType() const { return curType_; }

    // Loads the window and shows it modally. A device of unknown kind is refused at load
    // (message 1025) and the window never shows.
    int exec() override;
    // The load step; false when it refused the device and closed.
    bool Form_Load();

    // The type code of model-list row `row` as the list is built now; 0 for none.
    short codeOfRow(int row) const;

    // Handlers, as the controls raise them.
    void IFOption_Click(int i);
    void ComboComm_Click();
    void ComboDev_Click();
    void CommandComm_Click();
    void CommandSet_Click();
    void CommandTest_Click();
    void OKButton_Click();
    void CancelButton_Click();

    // Controls (object names as the design names them).
    QGroupBox *Frame2 = nullptr; // model list (controller) or name box (other kinds)
    QComboBox *ComboDev = nullptr;
    QLineEdit *TextDev = nullptr;
    QGroupBox *Frame6 = nullptr; // name of a controller
    QLineEdit *TextController = nullptr;
    QGroupBox *Frame3 = nullptr; // interface
    std::array<QRadioButton *, 3> IFOption{};
    QGroupBox *Frame4 = nullptr; // port
    QComboBox *ComboComm = nullptr;
    QGroupBox *Frame5 = nullptr; // status
    LampPictures PictureState{};
    QPushButton *CommandComm = nullptr;
    QPushButton *CommandSet = nullptr;
    QPushButton *CommandTest = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    void SetEnglishCaption(short kind);
    void SetCommList(short IF);
    void SetIFEnable(short kind, short code);
    static bool Get_IOOpenState(short IF, short No);
    // The entry of port number `no` in the list of interface `IF`; -1 when it has none.
    static int portEntry(short IF, short no);
    void fillModelList();
    void selectInterfaceOption(short IF);

    short devNum_ = 0;
    bool setEnable_ = false;
    bool answer_ = false;
    short curIF_ = 1;
    short curNo_ = 1;
    short curType_ = 0;
    short lastType_ = 0;
    bool usbBarred_ = false;
    std::vector<short> rowCodes_; // type code of each model-list row
};

} // namespace quenlo::ui::setup
