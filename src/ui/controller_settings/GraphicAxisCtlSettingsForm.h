// The graphic-screen settings dialog of one stage controller: screen axes, directions,
// display ranges, grid, colours and the number of position-memory slots.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

// Declares a dialog that works as a carrier of values: the caller sets its properties, runs
// exec(), and reads the same properties back if Answer() is true. The settings live in two forms,
// private arrays behind checked accessors and plain public fields, and the widget pointers are
// public beside them. Accessors taking i address three screen axes from 0, while those taking j
// address controller axes from 1.
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quenlo::ui::ctl {

class GraphicAxisCtlSettingsForm : public QDialog {
    Q_OBJECT
public:
    explicit GraphicAxisCtlSettingsForm(QWidget *parent = nullptr);

    // Properties: set before exec(), read afterwards. Indices outside 0-2 (screen axes) or
    // 1-4 (controller axes) raise the subscript error.
    bool Answer() const { return answer_; }
    short Axis(int i) const;
    void setAxis(int i, short value);
    double Area(int i) const;
    void setArea(int i, double value);
    bool Dir(int i) const;
    void setDir(int i, bool value);
    bool Connect(int j) const;
    void setConnect(int j, bool value);
    QString AxisName(int j) const;
    void setAxisName(int j, const QString &value);
    QString unit(int j) const;
    void setUnit(int j, const QString &value);

    // These fields are written and read directly by the caller, with no range check on the way in.
    // One left unset keeps the default given here.
    bool Grid = false;
    double GridInterval = 0;
    bool Snap = false;
    short MemoryNum = 0;
    uint32_t GridColor = 0, GridJikuColor = 0, AreaBackColor = 0;

    void Form_Load();
    bool Check_Input();
    void CmdOK_Click();
    void CmdCancel_Click();
    void chooseColour(QPushButton *button, uint32_t &property);

    std::array<QComboBox *, 3> CmbAxis{};
    std::array<QLineEdit *, 3> TxtArea{};
    std::array<QLabel *, 3> LblUnit{};
    std::array<QComboBox *, 2> CmbDirX{}, CmbDirY{}, CmbDirZ{};
    std::array<QRadioButton *, 2> OptGrid{}, OptSnap{};
    QLineEdit *TxtGrid = nullptr, *TxtMemoryNum = nullptr;
    QGroupBox *Frame5 = nullptr;
    QPushButton *CmdGridColor = nullptr, *CmdGridJikuColor = nullptr, *CmdAreaBackColor = nullptr;
    QPushButton *CmdOK = nullptr, *CmdCancel = nullptr;

protected:
    // Qt calls this while exec() shows the dialog, so properties the caller set beforehand are
    // already in place.
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void CmbAxis_Click(int i);
    void OptGrid_Click(int n);
    bool fieldCheck(QLineEdit *box, bool ok, const QString &japanese, const QString &english);

    // Starts false, so the dialog reads as not confirmed until something sets it.
    bool answer_ = false;
    bool loaded_ = false;
    std::array<short, 3> axis_{};
    std::array<double, 3> area_{};
    std::array<bool, 3> dir_{};
    // Five slots let controller axes 1-4 index the array directly; slot 0 belongs to no axis.
    std::array<bool, 5> connect_{};
    std::array<QString, 5> axisName_{}, unit_{};
    std::array<short, 5> AxisNoTbl{};
};

} // namespace quenlo::ui::ctl
