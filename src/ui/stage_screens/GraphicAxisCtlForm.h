// The graphic stage screen: up to three axes of one stage controller shown as an XY plane and
// a Z bar, moved by clicking a point, by press-and-hold and jog buttons, with pan and zoom.
#pragma once

#include "files/PositionFile.h"
#include "stage/AxisCtlClass.h"
#include "ui/stage_screens/GraphicPlane.h"

#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace quenlo::comm {
class CommObject;
}

namespace quenlo::ui {

class HoldButton;
class PlanePicture;
class StageLock;

class GraphicAxisCtlForm : public QMainWindow, public stage::StagePositionForm {
    Q_OBJECT
public:
    // Opens the screen for device-list entry devListNo, a connected stage controller whose
    // screen kind (AxisCtlType of its controller environment) is the graphic one; the Stage
    // button of the device registration calls it in place of AxisCtlForm::Open then. Sets the
    // controller's stage-window flag, loads and shows the screen and returns it. There is one
    // screen at a time: while it is open for a controller, opening it again (for any
    // controller) raises the open screen and returns nullptr, and while a closed screen still
    // finishes an operation nothing opens. Also nullptr while the flag is already set or for an
    // entry outside 1-32. The screen deletes itself after it closes.
    static GraphicAxisCtlForm *Open(int devListNo);
    // The screen that is open, if any.
    static GraphicAxisCtlForm *instance();

    explicit GraphicAxisCtlForm(QWidget *parent = nullptr);
    ~GraphicAxisCtlForm() override;

    short ListNum() const { return listNum_; }
    void setListNum(int value); // 1-32, else ignored

    void Form_Load();
    bool Lock_Operation();
    bool Set_AxisSpeed(int level, int i);
    void Set_MaxMoveTbl();
    void Init_MemoryGrid();

    // Position memory: the slot in view is the grid's leftmost slot column in view.
    int SlotInView() const;
    void CmdMem_Click();
    void CmdMove_Click();
    // Opens the cell editor on the current cell: 13 with the cell's text, else the character.
    void Start_CellEdit(int keyCode);
    void mnuFileSave_Click();
    void mnuFileLoad_Click();
    void Enable_PictArea(bool flag);
    // The pause before the pictures take clicks again after a file dialog, 1000 ms unless a
    // test shortens it.
    static void setPictAreaPauseMs(int ms);
    std::vector<files::PositionSlot> MemorySlots() const;

    // Operations, as the controls raise them.
    void CmdMove_MouseDown(int axis, int side);
    void CmdMove_MouseUp(int axis);
    void CmdJOG_Click(int axis, int index);
    void CmdStop_Click();
    void CmdZStop_Click();
    void CmdReset_Click(int i);
    void CmdROrg_Click(int i);
    void CmdReturnOrg_Click(int i);
    void CmbSpeed_Click();
    // Mouse positions in the pictures' user scales.
    void PctArea_MouseUp(double x, double y);
    void PctAreaZ_MouseUp(double y);
    void PctArea_MouseMove(double x, double y);
    void PctAreaZ_MouseMove(double y);

    // View.
    void CmdArea_Click(GraphicPlane::Pan which);
    void CmdAreaCenter_Click();
    void OptZoom_Click(int index);
    void Draw_PosCircle(PlanePicture *picture, double x, double y, uint32_t colour);
    void redraw(PlanePicture *picture);

    void setTextCurrentPos(int index, const QString &text) override;

    double Get_ManualDistance(int axis, int side) const;
    bool Get_AxisDir(int axis, int side) const;

    // State, for the opener and for tests.
    bool ErrState() const { return errState_; }
    bool LoadFlag() const { return loadFlag_; }
    bool BusyFlag() const;
    short EnvNum() const { return envNum_; }
    short VellType() const { return vellType_; }
    short UbexGroup() const { return ubexGroup_; }
    double CurPos(int i) const { return curPos_.at(i); }
    double MaxMoveTbl(int i) const { return maxMoveTbl_.at(i); }
    const GraphicPlane &plane() const { return plane_; }
    stage::AxisCtlClass *AxisObj(int i) const { return axisObj_.at(i).get(); }
    stage::AxisCtlClass *AllAxisObj() const { return allAxisObj_.get(); }

    static constexpr int kTwipsPerPixel = 15;
    static int px(int twips) { return twips / kTwipsPerPixel; }
    static constexpr uint32_t kTargetColour = 0xFF00FF;
    static constexpr uint32_t kCurrentColour = 0xFFFF00;

    QPushButton *CmdExit = nullptr;
    QWidget *FrameAxis = nullptr;
    QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr;
    std::array<QRadioButton *, 8> OptZoom{};
    QPushButton *CmdAreaCenter = nullptr;
    QToolButton *CmdAreaLeft = nullptr, *CmdAreaRight = nullptr, *CmdAreaUp = nullptr,
                *CmdAreaDown = nullptr, *CmdAreaZUp = nullptr, *CmdAreaZDown = nullptr;
    std::array<QGroupBox *, 3> FrameCtl{};
    std::array<QLineEdit *, 3> TextCurrentPos{};
    std::array<QPushButton *, 3> CmdReset{}, CmdROrg{}, CmdReturnOrg{};
    QComboBox *CmbSpeed = nullptr;
    std::array<QPushButton *, 4> CmdXJOG{}, CmdYJOG{};
    std::array<QPushButton *, 2> CmdZJOG{};
    std::array<HoldButton *, 2> CmdXMove{}, CmdYMove{}, CmdZMove{};
    std::array<QPushButton *, 4> CmdStop{};
    std::array<QPushButton *, 2> CmdZStop{};
    PlanePicture *PctArea = nullptr;
    PlanePicture *PctAreaZ = nullptr;
    QWidget *FrameAreaDisp = nullptr;
    QLabel *LblArea = nullptr, *LblCursor = nullptr;
    QTableWidget *FGrid1 = nullptr;
    QPushButton *CmdMem = nullptr, *CmdMove = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuFileLoad = nullptr, *mnuFileSave = nullptr;
    QLineEdit *TxtInput = nullptr;
    QLabel *LabelErr = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void connectMemory();
    void storeEdit();
    void hideEditor();
    void setSlots(const std::vector<files::PositionSlot> &memory);
    bool loadAxes();
    void enterErrorState();
    void showFailure(const char *japanese, int englishId);
    void showFailureText(const QString &japanese, const QString &english);
    void disableUnassigned();
    void setupView();
    void applyScales();
    void drawCurrent(PlanePicture *picture);
    QString unitOf(int i) const;
    bool assigned(int i) const;
    short settingAxis(int i) const;
    bool moveAll(const std::array<double, 4> &amount);
    bool moveOne(int i, double amount);
    void moveToSlot(const std::array<double, 3> &target);
    bool readPositions();
    bool positionsKnown();
    void settle(bool ok);
    void clearStageFlag();

    short listNum_ = 0;
    short envNum_ = 0;
    short vellType_ = 0;
    short ubexGroup_ = 0;
    std::shared_ptr<comm::CommObject> io_;
    std::array<std::shared_ptr<stage::AxisCtlClass>, 4> axisObj_{};
    std::shared_ptr<stage::AxisCtlClass> allAxisObj_;
    std::array<double, 3> maxMoveTbl_{};
    std::array<double, 3> curPos_{};
    GraphicPlane plane_;
    bool loadFlag_ = false;
    bool errState_ = false;
    bool flagCleared_ = false;
    // A stop or a failed wait left positions that a read of the controller has not yet
    // confirmed.
    bool positionsStale_ = false;
    // Target circles on the pictures, by world position, while a click-to-move runs.
    std::optional<std::array<double, 2>> targetXY_;
    std::optional<double> targetZ_;
    void drawTargets(PlanePicture *picture);
    void positionChanged(int index);
    StageLock *lock_ = nullptr;
    // The cell the editor was opened on; its text goes there even when another cell has
    // become current meanwhile.
    int editRow_ = -1, editColumn_ = -1;
};

} // namespace quenlo::ui
