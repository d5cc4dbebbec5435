// The RS-232C detail settings dialog: the serial parameters the RS-232C settings dialog does
// not show, edited straight in its working copy of the selected port.
#pragma once

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quenlo::comm {
class RS232CClass;
}

namespace quenlo::ui {

class RSDetailSettings : public QDialog {
    Q_OBJECT
public:
    // Shows RS232CSettings::RSobj; without one the dialog shows and edits nothing.
    explicit RSDetailSettings(QWidget *parent = nullptr);

    // Enable, Disable pairs: DTR, RTS, EOF, NullDiscard, then Text, Binary of InputMode.
    std::array<std::array<QRadioButton *, 2>, 5> Pairs{};
    QLineEdit *RS_D_InBufferSize = nullptr;
    QLineEdit *RS_D_OutBufferSize = nullptr;
    QLineEdit *RS_D_InputLen = nullptr;
    QLineEdit *RS_D_RThreshold = nullptr;
    QLineEdit *RS_D_SThreshold = nullptr;
    QLineEdit *RS_D_PartyReplace = nullptr;
    QLineEdit *TimeOut = nullptr;
    QComboBox *Delimiter = nullptr;
    QPushButton *SetCmd = nullptr;
    QPushButton *Cancel = nullptr;

private:
    void DspDetailSetting();
    comm::RS232CClass *obj_;
};

// The delimiter list's entries "CR+LF", "CR", "LF", "None" and their texts.
int delimiterIndex(const QString &delimiter);
QString delimiterOf(int index);

} // namespace quenlo::ui
