// The step window of the spreadsheet-instructed run: the buttons that run the next, previous,
// first or current instruction row, return the axes to their start coordinates and send the
// mark, the row counter, and the close that ends the run.
#pragma once

#include "measure/MeasuringStep.h"
#include "measure/RunViews.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quenlo::ui::run {

class FrmMeasuringStep : public QWidget, public measure::StepModeView {
    Q_OBJECT
public:
    explicit FrmMeasuringStep(measure::MeasuringStep &step, QWidget *parent = nullptr);
    ~FrmMeasuringStep() override;

    // The load handler: captions, the values behind the window, the buttons' states.
    void Form_Load();
    void loadStep() override { Form_Load(); }
    void showStep() override { show(); }
    void closeStep() override { close(); }
    void bringForward() override;
    // The buttons' states for the row last run; the terminal may be closed again.
    void SetButton();

    // An action of the window or of the run around it: the buttons are off while it runs,
    // and a close asked for meanwhile waits for its end. endAction(true) puts the buttons
    // back; endAction(false) leaves them off.
    void beginAction() override;
    void endAction(bool restoreButtons) override;

    // While the speeds are set and the start coordinates read: every control off, the
    // counter saying so. endSetUp gives the controls back; the buttons follow at endAction.
    void showSetUp() override;
    void endSetUp() override;

    QGroupBox *Frame1 = nullptr;
    QPushButton *CmdTop = nullptr;
    QPushButton *CmdPrev = nullptr;
    QPushButton *CmdNext = nullptr;
    QPushButton *CmdNow = nullptr;
    QPushButton *CmdOrigin = nullptr;
    QPushButton *CmdExit = nullptr;
    QPushButton *CmdMark = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *TxtMark = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *CmbRead = nullptr;
    QLabel *LblCount = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void EnableButtons();
    void runAction(void (measure::MeasuringStep::*action)());
    void CmdMark_Click();
    void unload();
    QList<QWidget *> controls() const;
};

} // namespace quenlo::ui::run
