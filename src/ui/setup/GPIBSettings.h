// The GPIB and USB settings dialogs: the settings of one GPIB address or USB position,
// edited in working copies and written back on OK.
#pragma once

#include "comm/GPIBClass.h"
#include "comm/USBClass.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quenlo::ui {

class GPIBSettings : public QDialog {
    Q_OBJECT
public:
    explicit GPIBSettings(QWidget *parent = nullptr);

    // The address to edit, 0-30; another value is ignored. Kept between showings.
    static short SelNo();
    static void setSelNo(int address);
    // Sets the address and shows the dialog modally.
    static void ShowFor(int address, QWidget *parent = nullptr);

    // Interface objects to working copies, every address.
    static void GetGPobj();
    // The selected address's working copy back to its object, unless its port is open.
    static void SetGPobj();
    static comm::GPIBClass &WorkingCopy(int address);

    // The time-out list caption of NI-488.2 code 0-17.
    static QString TimeOutCaption(int code);

    void SetCmd_Click();

    QLineEdit *AdText = nullptr;
    QComboBox *AdList0 = nullptr;
    QComboBox *AdList2 = nullptr;
    QRadioButton *OpEOIY = nullptr;
    QRadioButton *OpEOIN = nullptr;
    QLineEdit *EOS = nullptr;
    QComboBox *DlmList = nullptr;
    QComboBox *TimList = nullptr;
    QPushButton *SetCmd = nullptr;
    QPushButton *Cancel = nullptr;

private:
    void DspGPSetting();
};

class USBSettings : public QDialog {
    Q_OBJECT
public:
    explicit USBSettings(QWidget *parent = nullptr);

    // The position to edit, 1-8; another value is ignored.
    static short SelNo();
    static void setSelNo(int position);
    static void ShowFor(int position, QWidget *parent = nullptr);

    static void GetUSBobj();
    static void SetUSBobj();
    static comm::USBClass &WorkingCopy(int position);

    void SetCmd_Click();

    QLineEdit *IDText = nullptr;
    QLineEdit *TimOut = nullptr;
    QComboBox *DlmList = nullptr;
    QPushButton *SetCmd = nullptr;
    QPushButton *Cancel = nullptr;
};

} // namespace quenlo::ui
