// The controller settings dialog: one stage controller's operation settings, a parameter
// grid page chosen by the controller type and the controller-wide controls around it. The
// caller sets the public values, shows the dialog modally and reads them back when Answer()
// is true.
#pragma once

#include "ui/controller_settings/ControllerProps.h"
#include "ui/controller_settings/GridPage.h"

#include <QDialog>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quenlo::ui::ctl {

class ParamGrid;

class DeviceControllerDialog : public QDialog, public ControllerProps {
    Q_OBJECT
public:
    explicit DeviceControllerDialog(QWidget *parent = nullptr);
    ~DeviceControllerDialog() override;

    // True only after OK has completed.
    bool Answer() const { return answer_; }
    // The grid page on show (1-8), 0 when the type has none.
    int CurrentPage() const { return currentPage_; }

    // The load sequence; runs by itself the first time the dialog is shown.
    void Form_Load();
    void OKButton_Click();
    void CancelButton_Click();

    // The page check's refusal: the cell becomes current and its editor opens again.
    void FocusErrorCell(int row, int col);

    // The graphic-screen settings dialog, opened by CmdGraphicSet for the entry EnvNum.
    using GraphicSettingsOpener = std::function<void(int envNum, QWidget *parent)>;
    static void setGraphicSettingsOpener(GraphicSettingsOpener opener);

    // --- For the pages ---------------------------------------------------------------
    // The grid (with its editors) of the design names, made the first time a page asks;
    // pages that share a grid get the same one.
    ParamGrid &PageGrid(const QString &gridName, const QString &comboName, const QString &textName);
    // Widens the dialog for a grid of four axes and moves the interval frame and the two
    // buttons into the room beside the frames.
    void WidenForFourAxes(int extraTw);

    // --- Controls (design names) -----------------------------------------------------
    QGroupBox *FrameAnsMode = nullptr;
    QComboBox *CmbAnsMode = nullptr;
    QGroupBox *FrameTrigger = nullptr;
    QComboBox *CmbTrigger = nullptr;
    QGroupBox *FrameIOSign = nullptr;
    QComboBox *CmbIOSign = nullptr;
    QGroupBox *FrameIOMode = nullptr;
    QComboBox *CmbIOMode = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLineEdit *TextStopTimeOut = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLineEdit *TextCmdTimeOut = nullptr;
    QGroupBox *FrameMSHosei = nullptr;
    QLineEdit *TxtMSHosei = nullptr;
    QGroupBox *FrameInterval = nullptr;
    QLineEdit *TextInterval = nullptr;
    QGroupBox *FrameHokan = nullptr;
    QComboBox *CmbHokan = nullptr;
    QGroupBox *FrameGraphic = nullptr;
    std::array<QRadioButton *, 2> OptAxisCtlType{};
    QPushButton *CmdGraphicSet = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void SelectPage();
    void SetCaptions();
    void SetAnsModeList();
    void SetTriggerIOList();
    void SetMSHosei();
    void SetHokanList();
    bool TextInterval_Validate();
    bool CheckGraphicAxes(const ControllerProps &values) const;
    ShellValues shellValues() const;
    void showTrap(const QString &routine, int number, const QString &description);

    bool answer_ = false;
    bool loaded_ = false;
    int currentPage_ = 0;
    int PrevAnsModeIndex = 0;
    std::unique_ptr<GridPage> page_;
    std::map<QString, ParamGrid *> grids_; // by grid name; children of the dialog
    ParamGrid *pageGrid_ = nullptr;        // the grid of the page on show
};

// The model name a type code shows in the caption ("" for a code without one).
QString ControllerModelName(int vellType);

} // namespace quenlo::ui::ctl
