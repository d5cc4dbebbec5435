// The per-axis stage screen: one panel per axis of one stage controller, to move, jog, stop
// and home the axes by hand and watch their positions.
#pragma once

#include "stage/AxisCtlClass.h"

#include <QMainWindow>

#include <array>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace quenlo::comm {
class CommObject;
}

namespace quenlo::ui {

class HoldButton;
class StageLock;

class AxisCtlForm : public QMainWindow, public stage::StagePositionForm {
    Q_OBJECT
public:
    // Opens the screen for device-list entry devListNo, a connected stage controller whose
    // screen kind is the per-axis one: sets the controller's stage-window flag, loads and shows
    // a new screen, and returns it. Does nothing (nullptr) while the flag is already set or for
    // an entry outside 1-32. The screen deletes itself after it closes.
    static AxisCtlForm *Open(int devListNo);

    explicit AxisCtlForm(QWidget *parent = nullptr);
    ~AxisCtlForm() override;

    short ListNum() const { return listNum_; }
    void setListNum(int value); // 1-32, else ignored

    // Reads the controller's settings, prepares the axis objects, checks the controller and
    // applies the fourth speed level, then shows the window. A failed step leaves the window
    // in its error state.
    void Form_Load();

    bool Lock_Operation();
    void Enable_ManualButton(bool enabled);
    // Level 0-3 of panel i's axis, through panel i's axis object.
    bool Set_AxisSpeed(int level, int i);
    void Set_MaxMoveTbl();

    // Display menu: 0 all panels, 1-4 one axis.
    void ShowAxis(int k);

    // The panel operations, as the controls raise them (i = panel 0-3).
    void ComboSpeed_Click(int i);
    void CommandStep_Click(int i);
    void CommandVolt_Click(int i);
    void JOGOption_Click(int i, bool plus);
    void JOGButton_Click(int i);
    void mButton_MouseDown(int i, bool plus);
    void mButton_MouseUp(int i);
    void pButton_Click(int i, bool plus);
    void StopButton_Click(int i);
    void ZeroButton_Click(int i);
    void ResetButton_Click(int i);
    void ReturnOriginButton_Click(int i);
    void TrackOption_Click(int i, bool track);
    // Focus-loss checks: false (after the message) keeps the focus in the box.
    bool TextPulse_Validate(int i);
    bool TextStep_Validate(int i);

    void setTextCurrentPos(int index, const QString &text) override;

    // State, for the opener and for tests.
    bool ErrState() const { return errState_; }
    bool LoadFlag() const { return loadFlag_; }
    bool BusyFlag() const;
    short EnvNum() const { return envNum_; }
    short AxisNum() const { return axisNum_; }
    short VellType() const { return vellType_; }
    double PulseVal(int i) const { return pulseVal_.at(i); }
    bool JogDir(int i) const { return jogDir_.at(i); }
    int StepNum() const { return stepNum_; }
    double MaxMoveTbl(int i) const { return maxMoveTbl_.at(i); }
    stage::AxisCtlClass *AxisObj(int i) const { return axisObj_.at(i).get(); }
    // Window height and the End button's top in twips, as the display menu set them.
    int HeightTwips() const { return heightTwips_; }
    int EndButtonTopTwips() const { return endTopTwips_; }
    int PanelTopTwips(int i) const { return panelTopTwips_.at(i); }
    int FormTopTwips() const { return formTop_; }

    static constexpr int kTwipsPerPixel = 15;
    static int px(int twips) { return twips / kTwipsPerPixel; }

    struct Panel {
        QGroupBox *FrameAxis = nullptr;
        QGroupBox *Frame2 = nullptr, *Frame3 = nullptr, *Frame4 = nullptr, *Frame5 = nullptr,
                  *Frame6 = nullptr, *Frame7 = nullptr, *Frame8 = nullptr;
        QGroupBox *FrameOpenClose = nullptr, *FrameVolt = nullptr, *FrameStep = nullptr;
        QLineEdit *TextAxisName = nullptr, *TextCurrentPos = nullptr, *TextPulse = nullptr,
                  *TextSpeed = nullptr, *TextCurrentVolt = nullptr, *TextStep = nullptr;
        QLabel *LabelUnit = nullptr;
        QPushButton *ResetButton = nullptr, *ZeroButton = nullptr, *StopButton = nullptr,
                    *ReturnOriginButton = nullptr;
        QComboBox *ComboSpeed = nullptr;
        HoldButton *mFFButton = nullptr, *mRRButton = nullptr;
        QPushButton *pFFButton = nullptr, *pRRButton = nullptr;
        QRadioButton *JOGpOption = nullptr, *JOGnOption = nullptr;
        QPushButton *JOGButton = nullptr;
        QRadioButton *OptionOpen = nullptr, *OptionClose = nullptr;
        QPushButton *CommandVolt = nullptr, *CommandStep = nullptr;
    };
    std::array<Panel, 4> panels;
    QPushButton *EndButton = nullptr;
    QLabel *LabelErr = nullptr;
    QMenu *Mnu_Dsp = nullptr;
    QAction *Mnu_Dsp_All = nullptr;
    std::array<QAction *, 4> Mnu_Dsp_Ax{};

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildPanel(int i);
    void setEnglishCaptions();
    bool loadPanels();
    void enterErrorState();
    void showFailure(const char *japanese, int englishId, const QString &tail = {});
    QString distanceCaption(int i) const;
    void setWindowTwips(int height, int endTop);
    void fitSpeedBoxes();
    void storeDefaultPulse();
    void clearStageFlag();
    int controllerAxis(int i) const { return i + 1; }
    bool readPosition(int i);
    bool positionKnown(int i);
    void settle(int i, bool ok);
    bool isPiezo() const;

    short listNum_ = 0;
    short envNum_ = 0;
    short devIF_ = 0;
    short devNo_ = 0;
    short axisNum_ = 0;
    short vellType_ = 0;
    std::shared_ptr<comm::CommObject> io_;
    std::array<std::shared_ptr<stage::AxisCtlClass>, 4> axisObj_{};
    std::array<double, 4> pulseVal_{};
    std::array<bool, 4> jogDir_{true, true, true, true};
    std::array<double, 4> maxMoveTbl_{};
    // A stop or a failed wait left an axis's position unconfirmed by a read of the controller.
    std::array<bool, 4> positionStale_{};
    bool loadFlag_ = false;
    bool errState_ = false;
    int stepNum_ = 10;
    int formTop_ = 0;
    int formLeft_ = 0;
    bool flagCleared_ = false;
    int heightTwips_ = 3550;
    int endTopTwips_ = 2160;
    int speedExtraPx_ = 0; // what the manual-move frames grew by for their speed texts
    std::array<int, 4> panelTopTwips_{};
    StageLock *lock_ = nullptr;
    QActionGroup *dspGroup_ = nullptr;
};

} // namespace quenlo::ui
