// The RS-232C settings dialog: rate, parity, data bits, stop bits and flow control of one
// serial port, edited in a working copy and written back on OK.
#pragma once

#include "comm/RS232CClass.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quenlo::ui {

class RS232CSettings : public QDialog {
    Q_OBJECT
public:
    // Loads the window: refills the working copies and shows the selected port.
    explicit RS232CSettings(QWidget *parent = nullptr);

    // The port to edit, 1-8; another value is ignored. Kept between showings.
    static short SelNo();
    static void setSelNo(int port);

    // Sets the port and shows the dialog modally; on OK the interface object and its serial
    // control already hold the result.
    static void ShowFor(int port, QWidget *parent = nullptr);

    // Interface objects to working copies, every port.
    static void GetRSobj();
    // The working copy of the selected port back to its interface object, unless its port is
    // open. Only that port: the others were not edited here, and a stored value the setters
    // would refuse must not be replaced behind the operator's back.
    static void SetRSobj();

    // The working copy of port 1-8 (lives until exit).
    static comm::RS232CClass &WorkingCopy(int port);
    // The working copy the detail dialog edits; set by Detail.
    static comm::RS232CClass *RSobj;

    void Detail_Click();
    void SetCmd_Click();

    static constexpr std::array<int, 11> kRates = {1200,  2400,  4800,  9600,   14400, 19200,
                                                   28800, 38400, 56000, 128000, 256000};

    QLineEdit *ComNameText = nullptr;
    std::array<QRadioButton *, 11> Spd{};
    // N, O, E, M, S
    std::array<QRadioButton *, 5> Prty{};
    // Data bits 4 to 8
    std::array<QRadioButton *, 5> Data{};
    // 1, 1.5, 2
    std::array<QRadioButton *, 3> Stp{};
    // None, Xon/Xoff, RTS/CTS, RTS/XonOff
    std::array<QRadioButton *, 4> Flw{};
    QPushButton *Detail = nullptr;
    QPushButton *SetCmd = nullptr;
    QPushButton *Cancel = nullptr;

private:
    void DspRSSetting();
};

} // namespace quenlo::ui
