// The graphic stage screen: opening, controls, load, error state and closing.
#include "ui/stage_screens/GraphicAxisCtlForm.h"

#include "comm/CommObject.h"
#include "comm/StdCommModule.h"
#include "model/ControllerTypes.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/ExeProc.h"
#include "model/GraphicAxisCtlClass.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/DialogKeys.h"
#include "platform/forms/FormFont.h"
#include "platform/forms/WindowWait.h"
#include "ui/stage_screens/HoldButton.h"
#include "ui/stage_screens/MaxMoveTable.h"
#include "ui/stage_screens/PlanePicture.h"
#include "ui/stage_screens/StageIcons.h"
#include "ui/stage_screens/StageLock.h"
#include "ui/stage_screens/StageSpeed.h"
#include "ui/stage_screens/TextValue.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

namespace quenlo::ui {

namespace {

// The pointer turns null by itself when the window is destroyed. Until then it may point to a form
// that is closed but not yet deleted, so its users also test isVisible().
QPointer<GraphicAxisCtlForm> g_instance;

// Picture geometry in pixels: the square XY plane and the Z bar beside it.
constexpr int kX0 = 40;
constexpr int kY0 = 40;
// Integer division drops any fraction of a pixel. The Z bar takes the same height, and the edge
// buttons, right column and client size are all derived from this value, so a change here moves
// the whole layout.
constexpr int kSide = 6200 / GraphicAxisCtlForm::kTwipsPerPixel;
constexpr int kZWidth = 375 / GraphicAxisCtlForm::kTwipsPerPixel;
constexpr int kZX = kX0 + kSide + 44;
constexpr int kRight = kZX + kZWidth + 70;
// The group boxes of the right column start at kRight and are 280 wide, which leaves 10 pixels to
// the window edge.
constexpr int kClientW = kRight + 290;
constexpr int kClientH = kY0 + kSide + 170;

// Hands the widget back in its own type, so creation, placement and storing in a member fit in one
// expression. The coordinates are relative to the widget's parent.
template <typename W> W *place(W *w, int x, int y, int width, int height) {
    w->setGeometry(x, y, width, height);
    return w;
}

// The Qt parent owns the button and deletes it; the plain pointers kept by the form must not be
// deleted.
QPushButton *button(QWidget *parent, const QString &text, int x, int y, int w, int h) {
    return place(new QPushButton(text, parent), x, y, w, h);
}

QToolButton *arrow(QWidget *parent, Qt::ArrowType type, int x, int y, int w, int h) {
    auto *b = place(new QToolButton(parent), x, y, w, h);
    b->setArrowType(type);
    return b;
}

// X buttons carry the hold pictures; Y and Z ones point up and down.
HoldButton *hold(QWidget *parent, bool plus, int x, int y, int w, int h, bool vertical = false) {
    auto *b = place(new HoldButton(parent), x, y, w, h);
    if (vertical)
        b->setText(plus ? QStringLiteral("▲▲") : QStringLiteral("▼▼"));
    else
        b->setIcon(stageIcon(plus ? StageIcon::HoldPlus : StageIcon::HoldMinus));
    b->setToolTip(QStringLiteral("Move"));
    return b;
}

} // namespace

// Gives null for a hidden form too, so callers never get a screen that is closed but still
// finishing an operation.
GraphicAxisCtlForm *GraphicAxisCtlForm::instance() {
    return g_instance && g_instance->isVisible() ? g_instance.data() : nullptr;
}

// Returns a form only when this call created it. Null means the number was refused or a form still
// exists; if that form is visible, it has been brought to the front. A form whose load failed is
// returned as well, in its error state.
GraphicAxisCtlForm *GraphicAxisCtlForm::Open(int devListNo) {
    if (g_instance) {
        // One screen at a time; a closed one that still finishes an operation holds the port.
        if (g_instance->isVisible()) {
            g_instance->raise();
            g_instance->activateWindow();
        }
        return nullptr;
    }
    // The range is tested first: the short-circuit keeps StageFormOpen from being asked for a
    // number outside 1 to 32.
    if (devListNo < 1 || devListNo > 32 || model::StageFormOpen(devListNo))
        return nullptr;
    const model::DevListClass &list = model::DeviceList();
    const int env = list.Dev_Env(devListNo);
    if (list.Dev_kind(devListNo) != 1 || list.Dev_Vell(devListNo) == 0 || env < 1 || env > 32)
        return nullptr;
    // The flag and g_instance are set before the load talks to the controller, so another Open
    // reached during the load is turned away. The flag is given back by clearStageFlag, from the
    // close or from the destructor.
    model::StageFormOpen(devListNo) = true;
    auto *form = new GraphicAxisCtlForm;
    g_instance = form;
    // Must come before Form_Load, which finds the device, its port and its settings through
    // listNum_. clearStageFlag also needs the number to give the flag back.
    form->setListNum(devListNo);
    form->Form_Load();
    // Form_Load shows the window itself only at the end of a complete load. After a failed one the
    // window is shown here, so that the user sees the error label and can leave with Exit.
    if (!form->isVisible())
        form->show();
    return form;
}

// Only builds the window; the controller is first addressed in Form_Load. The lock is created
// before the controls are connected because BusyFlag, Lock_Operation and closeEvent use it without
// a null test.
GraphicAxisCtlForm::GraphicAxisCtlForm(QWidget *parent) : QMainWindow(parent) {
    lock_ = new StageLock(this);
    buildControls();
    connectControls();
    platform::setDialogButtons(this, nullptr, nullptr);
}

// Gives the flag back for a form that was closed while an operation was still waiting. If the
// close has already done so, flagCleared_ makes this call do nothing.
GraphicAxisCtlForm::~GraphicAxisCtlForm() {
    clearStageFlag();
}

void GraphicAxisCtlForm::buildControls() {
    setWindowTitle(QStringLiteral("Graphic Axis Control"));
    auto *central = new QWidget(this);
    central->setFixedSize(kClientW, kClientH);
    setCentralWidget(central);

    mnuFile = menuBar()->addMenu(QStringLiteral("File"));
    mnuFileLoad = mnuFile->addAction(QStringLiteral("Load Position File"));
    mnuFileSave = mnuFile->addAction(QStringLiteral("Save Position File"));

    // Every control that acts on an axis is a descendant of this frame, so enterErrorState can
    // switch them all off by disabling it. The lowest 42 pixels of the window stay outside it for
    // Exit and the error label.
    FrameAxis = place(new QWidget(central), 0, 0, kClientW, kClientH - 42);
    QWidget *f = FrameAxis;

    PctArea = place(new PlanePicture(f), kX0, kY0, kSide, kSide);
    PctArea->setObjectName(QStringLiteral("PctArea"));
    PctAreaZ = place(new PlanePicture(f), kZX, kY0, kZWidth, kSide);
    PctAreaZ->setObjectName(QStringLiteral("PctAreaZ"));

    // The edge buttons have to fit the 40 pixel margin around the plane: starting at 3 and 34
    // wide, they end at 37. farX and farY start the opposite strips, 3 pixels beyond the plane.
    const int corner = 34;
    const int farX = kX0 + kSide + 3;
    const int farY = kY0 + kSide + 3;
    CmdStop[0] = button(f, QStringLiteral("Stop"), 3, 3, corner, corner);
    CmdStop[1] = button(f, QStringLiteral("Stop"), farX, 3, corner, corner);
    CmdStop[2] = button(f, QStringLiteral("Stop"), 3, farY, corner, corner);
    CmdStop[3] = button(f, QStringLiteral("Stop"), farX, farY, corner, corner);

    // The hold button and the arrow of an edge sit on either side of this middle: one runs from
    // mid - 46 to mid - 4, the other from mid + 4 to mid + 46.
    const int mid = kSide / 2;
    const QString jog = QStringLiteral("JOG");
    // Top and bottom edges: Y; indices 0, 1 on the top (positive) edge.
    CmdYJOG[0] = button(f, jog, kX0 + 10, 6, 70, 28);
    CmdYJOG[1] = button(f, jog, kX0 + kSide - 80, 6, 70, 28);
    // In the move arrays index 0 is the plus button and index 1 the minus button. connectControls
    // passes that index on as the side, so the order must not change.
    CmdYMove[0] = hold(f, true, kX0 + mid - 46, 6, 42, 28, true);
    CmdAreaUp = arrow(f, Qt::UpArrow, kX0 + mid + 4, 6, 42, 28);
    CmdYJOG[2] = button(f, jog, kX0 + 10, farY + 3, 70, 28);
    CmdYJOG[3] = button(f, jog, kX0 + kSide - 80, farY + 3, 70, 28);
    CmdYMove[1] = hold(f, false, kX0 + mid - 46, farY + 3, 42, 28, true);
    CmdAreaDown = arrow(f, Qt::DownArrow, kX0 + mid + 4, farY + 3, 42, 28);
    // Right and left edges: X; indices 0, 1 on the right (positive) edge.
    CmdXJOG[0] = button(f, jog, farX, kY0 + 10, corner, 70);
    CmdXJOG[1] = button(f, jog, farX, kY0 + kSide - 80, corner, 70);
    CmdXMove[0] = hold(f, true, farX, kY0 + mid - 46, corner, 42);
    CmdAreaRight = arrow(f, Qt::RightArrow, farX, kY0 + mid + 4, corner, 42);
    CmdXJOG[2] = button(f, jog, 3, kY0 + 10, corner, 70);
    CmdXJOG[3] = button(f, jog, 3, kY0 + kSide - 80, corner, 70);
    CmdXMove[1] = hold(f, false, 3, kY0 + mid - 46, corner, 42);
    CmdAreaLeft = arrow(f, Qt::LeftArrow, 3, kY0 + mid + 4, corner, 42);
    // Beside the Z bar.
    const int zr = kZX + kZWidth + 4;
    CmdZStop[0] = button(f, QStringLiteral("Stop"), kZX - 6, 3, corner + 4, corner);
    CmdZStop[1] = button(f, QStringLiteral("Stop"), kZX - 6, farY, corner + 4, corner);
    CmdZJOG[0] = button(f, jog, zr, kY0, 56, 30);
    CmdZMove[0] = hold(f, true, zr, kY0 + 34, 56, 30, true);
    CmdAreaZUp = arrow(f, Qt::UpArrow, zr, kY0 + 68, 56, 30);
    CmdAreaZDown = arrow(f, Qt::DownArrow, zr, kY0 + kSide - 98, 56, 30);
    CmdZMove[1] = hold(f, false, zr, kY0 + kSide - 64, 56, 30, true);
    CmdZJOG[1] = button(f, jog, zr, kY0 + kSide - 30, 56, 30);

    FrameAreaDisp = place(new QWidget(f), 3, farY + 36, kRight - 10, 40);
    LblArea = place(new QLabel(QStringLiteral("Area   (0 , 0 , 0) - (0 , 0 , 0)"), FrameAreaDisp),
                    0, 0, kRight - 10, 20);
    LblCursor = place(new QLabel(QStringLiteral("Cursor (0 , 0 , 0)"), FrameAreaDisp), 0, 20,
                      kRight - 10, 20);

    Frame1 = place(new QGroupBox(QStringLiteral("Zoom"), f), kRight, 3, 220, 112);
    static const char *const zoom[] = {"* 1", "* 2", "* 4", "* 8", "* 16", "* 32", "* 64", "* 128"};
    // Two columns of four: k / 4 picks the column and k % 4 the row. For k = 5, "* 32", this gives
    // x = 110 and y = 42. The handler receives k, not the factor, so the order of the texts must
    // match what it expects.
    for (int k = 0; k < 8; ++k)
        OptZoom[k] = place(new QRadioButton(QLatin1String(zoom[k]), Frame1), 10 + (k / 4) * 100,
                           20 + (k % 4) * 22, 95, 22);
    OptZoom[0]->setChecked(true);
    CmdAreaCenter = button(f, QStringLiteral("C"), kRight + 228, 12, 50, 50);

    Frame2 = place(new QGroupBox(QStringLiteral("Stage"), f), kRight, 120, 280, 300);
    static const char *const ctl[] = {"X-Position", "Y-Position", "Z-Position"};
    // A pitch of 82 with a height of 76 leaves 6 pixels between the boxes. The third one ends at
    // 20 + 164 + 76 = 260, just above the speed list at 268.
    for (int i = 0; i < 3; ++i) {
        FrameCtl[i] = place(new QGroupBox(QLatin1String(ctl[i]), Frame2), 8, 20 + i * 82, 264, 76);
        TextCurrentPos[i] = place(new QLineEdit(QStringLiteral("0"), FrameCtl[i]), 8, 20, 248, 22);
        TextCurrentPos[i]->setReadOnly(true);
        TextCurrentPos[i]->setAlignment(Qt::AlignRight);
        CmdReset[i] = button(FrameCtl[i], QStringLiteral("Reset"), 8, 46, 62, 24);
        CmdROrg[i] = button(FrameCtl[i], QStringLiteral("LogicalOrigin"), 74, 46, 110, 24);
        CmdReturnOrg[i] = button(FrameCtl[i], QStringLiteral("Origin"), 188, 46, 68, 24);
    }
    CmbSpeed = place(new QComboBox(Frame2), 8, 268, 264, 24);

    Frame3 = place(new QGroupBox(QStringLiteral("Position"), f), kRight, 424, 280, 150);
    FGrid1 = place(new QTableWidget(Frame3), 8, 16, px(1785), px(1815));
    FGrid1->horizontalHeader()->setVisible(false);
    // The label column is the row header, so it never scrolls away and the slot beside it is
    // always the grid's left column. Column 0 of the table stays in place, hidden, so the slot
    // columns keep their numbers. The labels take the width one slot column leaves: the grid
    // then shows exactly one slot, and scrolled to the end, the last slot whole.
    QHeaderView *labels = FGrid1->verticalHeader();
    // What remains after both frame borders and one slot column goes to the labels. px(400) is the
    // lower limit: below it the slot column would be cut rather than the labels.
    labels->setFixedWidth(std::max(px(400), FGrid1->width() - 2 * FGrid1->frameWidth() - px(1310)));
    labels->setSectionResizeMode(QHeaderView::Fixed);
    labels->setSectionsClickable(false);
    labels->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Scrolling by whole columns keeps the grid from resting with a slot cut at the label column.
    FGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    CmdMem = button(Frame3, QStringLiteral("Mem"), 140, 24, 70, 28);
    CmdMove = button(Frame3, QStringLiteral("Move"), 140, 58, 70, 28);
    TxtInput = new QLineEdit(Frame3);
    TxtInput->setVisible(false);

    // A child of the central widget and not of FrameAxis, so it still works when the error state
    // disables that frame.
    CmdExit = button(central, QStringLiteral("Exit"), kClientW - 110, kClientH - 36, 100, 30);
    // Holds the Japanese text from the start; Form_Load replaces it in the other language mode
    // before any step that can fail.
    LabelErr =
        place(new QLabel(QStringLiteral("エラー発生のため操作できません。処理を終了してください。"),
                         central),
              6, kClientH - 36, kClientW - 130, 30);
    LabelErr->setStyleSheet(QStringLiteral("color: red"));
    LabelErr->setVisible(false);
    adjustSize();
    // The controls have fixed pixel positions and no layout, so the window must not be resized.
    setFixedSize(sizeHint());
}

void GraphicAxisCtlForm::connectControls() {
    connect(CmdExit, &QPushButton::clicked, this, &QWidget::close);
    // The array copies the button pointers, so buildControls must have run before this.
    const std::array<std::array<HoldButton *, 2>, 3> moves{CmdXMove, CmdYMove, CmdZMove};
    for (int a = 0; a < 3; ++a)
        for (int side = 0; side < 2; ++side) {
            connect(moves[a][side], &HoldButton::mouseDown, this,
                    [this, a, side] { CmdMove_MouseDown(a, side); });
            // The release passes only the axis: a stop is the same for both directions.
            connect(moves[a][side], &HoldButton::mouseUp, this, [this, a] { CmdMove_MouseUp(a); });
        }
    for (int k = 0; k < 4; ++k) {
        connect(CmdXJOG[k], &QPushButton::clicked, this, [this, k] { CmdJOG_Click(0, k); });
        connect(CmdYJOG[k], &QPushButton::clicked, this, [this, k] { CmdJOG_Click(1, k); });
        // The four corner buttons do the same thing, so their index is dropped. The Z bar has its
        // own stop handler.
        connect(CmdStop[k], &QPushButton::clicked, this, [this] { CmdStop_Click(); });
    }
    for (int k = 0; k < 2; ++k) {
        connect(CmdZJOG[k], &QPushButton::clicked, this, [this, k] { CmdJOG_Click(2, k); });
        connect(CmdZStop[k], &QPushButton::clicked, this, [this] { CmdZStop_Click(); });
    }
    for (int i = 0; i < 3; ++i) {
        connect(CmdReset[i], &QPushButton::clicked, this, [this, i] { CmdReset_Click(i); });
        connect(CmdROrg[i], &QPushButton::clicked, this, [this, i] { CmdROrg_Click(i); });
        connect(CmdReturnOrg[i], &QPushButton::clicked, this, [this, i] { CmdReturnOrg_Click(i); });
    }
    // activated comes only from a choice by the user, so filling the list and setting its index in
    // loadAxes does not send a speed.
    connect(CmbSpeed, &QComboBox::activated, this, [this] { CmbSpeed_Click(); });
    connect(PctArea, &PlanePicture::mouseReleased, this,
            [this](double x, double y) { PctArea_MouseUp(x, y); });
    // The Z bar has one axis only, so the horizontal position of the mouse is ignored.
    connect(PctAreaZ, &PlanePicture::mouseReleased, this,
            [this](double, double y) { PctAreaZ_MouseUp(y); });
    connect(PctArea, &PlanePicture::mouseMoved, this,
            [this](double x, double y) { PctArea_MouseMove(x, y); });
    connect(PctAreaZ, &PlanePicture::mouseMoved, this,
            [this](double, double y) { PctAreaZ_MouseMove(y); });
    using P = GraphicPlane::Pan;
    connect(CmdAreaLeft, &QToolButton::clicked, this, [this] { CmdArea_Click(P::Left); });
    connect(CmdAreaRight, &QToolButton::clicked, this, [this] { CmdArea_Click(P::Right); });
    connect(CmdAreaUp, &QToolButton::clicked, this, [this] { CmdArea_Click(P::Up); });
    connect(CmdAreaDown, &QToolButton::clicked, this, [this] { CmdArea_Click(P::Down); });
    connect(CmdAreaZUp, &QToolButton::clicked, this, [this] { CmdArea_Click(P::ZUp); });
    connect(CmdAreaZDown, &QToolButton::clicked, this, [this] { CmdArea_Click(P::ZDown); });
    connect(CmdAreaCenter, &QPushButton::clicked, this, [this] { CmdAreaCenter_Click(); });
    // clicked is raised just for the button the user presses; toggled would also report the one
    // that goes off.
    for (int k = 0; k < 8; ++k)
        connect(OptZoom[k], &QRadioButton::clicked, this, [this, k] { OptZoom_Click(k); });
    connectMemory();
}

// A number outside 1 to 32 is ignored without a message and the old value stays.
void GraphicAxisCtlForm::setListNum(int value) {
    if (value >= 1 && value <= 32)
        listNum_ = static_cast<short>(value);
}

bool GraphicAxisCtlForm::BusyFlag() const {
    return lock_->BusyFlag();
}

// True means that the caller now holds the busy flag and has to release it with lock_->Unlock().
// After false it must neither start anything nor unlock, since another operation may hold the
// flag. loadAxes asks lock_ directly, because loadFlag_ is still set at that time and this method
// would refuse.
bool GraphicAxisCtlForm::Lock_Operation() {
    // Nothing runs before a complete load, nor in the error state.
    if (loadFlag_ || errState_)
        return false;
    return lock_->Lock_Operation();
}

// The Japanese text is given as a UTF-8 literal, the English one as a number in the text table.
// showFailureText then picks one of them by the language mode.
void GraphicAxisCtlForm::showFailure(const char *japanese, int englishId) {
    showFailureText(QString::fromUtf8(japanese), model::TextTableAt(englishId));
}

void GraphicAxisCtlForm::showFailureText(const QString &japanese, const QString &english) {
    platform::Dialogs::MsgBox(model::JapaneseMode() ? japanese : english,
                              platform::MsgIcon::Critical, platform::MsgButtons::OK, {}, this);
}

// Gives the controller axis set for screen axis i, where 0, 1 and 2 are X, Y and Z; 0 means none.
// On grouped controllers this is not the AxisNo of the axis object, which counts within its group.
short GraphicAxisCtlForm::settingAxis(int i) const {
    return model::GraphicAxisCtl().Axis(envNum_, i);
}

// False before loadAxes has created the objects, and for settings outside 1 to 4, whose objects
// carry axis number 0. Callers rely on it before they dereference axisObj_[i].
bool GraphicAxisCtlForm::assigned(int i) const {
    return i >= 0 && i < 3 && axisObj_[i] && axisObj_[i]->AxisNo() != 0;
}

QString GraphicAxisCtlForm::unitOf(int i) const {
    // Without an axis there is no unit setting to look up, so the text for pulses stands in.
    if (!assigned(i))
        return QStringLiteral("パルス");
    return model::EnvController().unit(envNum_, axisObj_[i]->AxisNo());
}

// ---- Load ---------------------------------------------------------------------------------

void GraphicAxisCtlForm::Form_Load() {
    platform::WindowWait wait(this);
    errState_ = false;
    // Stays set until the axes and the view are ready, so Lock_Operation refuses every handler
    // until then. A failed load returns with it still set.
    loadFlag_ = true;
    if (!model::JapaneseMode())
        LabelErr->setText(model::TextTable(1024));

    const model::DevListClass &list = model::DeviceList();
    const model::GraphicAxisCtlClass &g = model::GraphicAxisCtl();
    envNum_ = list.Dev_Env(listNum_);
    // Tested before the port is fetched, so a screen without axes never addresses the controller.
    if (settingAxis(0) == 0 && settingAxis(1) == 0 && settingAxis(2) == 0) {
        showFailure("操作軸が指定されていないため操作できません。", 1115);
        enterErrorState();
        return;
    }
    vellType_ = list.Dev_Vell(listNum_);
    lock_->setPiezo(model::isPiezoType(vellType_));
    try {
        io_ = comm::GetCommObj(list.Dev_IF(listNum_), list.Dev_No(listNum_));
    } catch (const model::RuntimeError &) {
        io_.reset(); // a port number no table holds: the ready check below fails
    }
    if (io_) {
        io_->setIO_TmMsg(true);
        io_->setIO_Cancel_Msg(false);
    }
    // loadAxes sets this to 1 or 2 only when both axes of a group are on the screen; otherwise it
    // stays 0.
    ubexGroup_ = 0;
    // loadAxes has already shown its message and entered the error state, so there is nothing more
    // to report.
    if (!loadAxes())
        return;

    // These steps depend on loadAxes: the view takes its units from the axis objects and its start
    // position from the texts written there.
    Set_MaxMoveTbl();
    disableUnassigned();
    setupView();
    loadFlag_ = false;
    Init_MemoryGrid();
    if (model::JapaneseMode())
        platform::SetFormFont(this);
    (void)g;
    show();
}

// Works in four passes: one object per screen axis, the object for all axes, the ready check, then
// positions and start speeds. Each failure shows its message, enters the error state and returns
// false.
bool GraphicAxisCtlForm::loadAxes() {
    const bool grouped = model::isGroupedType(vellType_);
    // Counts the screen's axes per group; groups are numbered 1 and 2, so entry 0 is not used.
    std::array<int, 3> inGroup{0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        auto axis = std::make_shared<stage::AxisCtlClass>();
        axis->Class_Initialize();
        const int a = settingAxis(i);
        if (a < 1 || a > 4) {
            // An unset axis still gets an object, with number 0. After this loop axisObj_ holds no
            // null, and the passes below can dereference it and test the number.
            axis->setAxisNo(0);
            axisObj_[i] = std::move(axis);
            continue;
        }
        axis->setTextCurrentPosIndex(i);
        if (grouped) {
            // Settings 1 and 2 are axes 1 and 2 of group 1; settings 3 and 4 are axes 1 and 2 of
            // group 2. Setting 4, for example, becomes group 2, axis 2.
            const int grp = a <= 2 ? 1 : 2;
            axis->setAxisNo(a <= 2 ? a : a - 2);
            axis->setGrpNo(grp);
            ++inGroup[grp];
        } else {
            axis->setAxisNo(a);
        }
        axis->setIOobj(io_);
        axis->setFormObj(this);
        axis->setDevListNo(listNum_);
        axisObj_[i] = std::move(axis);
    }

    allAxisObj_ = std::make_shared<stage::AxisCtlClass>();
    allAxisObj_->Class_Initialize();
    allAxisObj_->setTextCurrentPosIndex(0);
    allAxisObj_->setAxisNo(1);
    allAxisObj_->setIOobj(io_);
    allAxisObj_->setFormObj(this);
    allAxisObj_->setDevListNo(listNum_);
    allAxisObj_->setAxisNo(0);
    // A group is chosen only if two screen axes belong to it. Settings 1, 2, 3 count 2 and 1, so
    // group 1 is taken; settings 1, 3, 4 give group 2; settings 1 and 3 alone give none. With
    // three screen axes both groups cannot reach 2.
    if (inGroup[1] == 2) {
        allAxisObj_->setGrpNo(1);
        ubexGroup_ = 1;
    } else if (inGroup[2] == 2) {
        allAxisObj_->setGrpNo(2);
        ubexGroup_ = 2;
    }
    for (int i = 0; i < 3; ++i) {
        const stage::AxisCtlClass &axis = *axisObj_[i];
        if (axis.AxisNo() == 0)
            continue;
        // The table is indexed by the axis number of the settings, so the split into groups is
        // undone here: axis 2 of group 2 goes to 2 + 2 = 4. Axes of a group other than the chosen
        // one are left out.
        if (!grouped)
            allAxisObj_->SetAllAxisTbl(axis.AxisNo(), axisObj_[i]);
        else if (axis.GrpNo() == allAxisObj_->GrpNo())
            allAxisObj_->SetAllAxisTbl(axis.AxisNo() + (axis.GrpNo() == 2 ? 2 : 0), axisObj_[i]);
    }

    // Only the first assigned axis is asked, hence the break. The check precedes the reading of
    // positions and the setting of speeds, so a controller that is not ready gets neither request.
    for (int i = 0; i < 3; ++i) {
        if (!assigned(i))
            continue;
        stage::AxisCtlClass &first = *axisObj_[i];
        if (!lock_->onAxis(first, [&] { return first.Check_Ready(); })) {
            showFailure("ｺﾝﾄﾛｰﾗは動作中のため操作できません。", 1017);
            enterErrorState();
            return false;
        }
        break;
    }

    static const char *const ctl[] = {"X-Position", "Y-Position", "Z-Position"};
    const model::EnvControllerClass &env = model::EnvController();
    for (int i = 0; i < 3; ++i) {
        if (!assigned(i))
            continue;
        stage::AxisCtlClass &axis = *axisObj_[i];
        // This text is more than display: setupView converts it back to a number for the start
        // position of the plane.
        TextCurrentPos[i]->setText(lock_->onAxis(axis, [&] { return axis.GetPosition(); }));
        FrameCtl[i]->setTitle(QLatin1String(ctl[i]) + QLatin1Char('(') + unitOf(i) +
                              QLatin1Char(')'));
        // Piezo controllers get no speed level here: the list is disabled and the rest of the pass
        // is skipped.
        if (model::isPiezoType(vellType_)) {
            CmbSpeed->setEnabled(false);
            continue;
        }
        const int n = axis.AxisNo();
        CmbSpeed->clear();
        CmbSpeed->addItems({env.Speed1(envNum_, n), env.Speed2(envNum_, n), env.Speed3(envNum_, n),
                            env.Speed4(envNum_, n)});
        // Index 3 is the fourth speed, the same level that Set_AxisSpeed(3, i) sends below, so the
        // list and the controller start out equal. Change both together.
        CmbSpeed->setCurrentIndex(3);
        if (model::IsUbexType(vellType_) && i != 0)
            continue;
        // The guard is free here: nothing else runs before a complete load.
        if (!lock_->Lock_Operation()) {
            showFailure("ｺﾝﾄﾛｰﾗは動作中のため操作できません。", 1017);
            enterErrorState();
            return false;
        }
        const bool ok = Set_AxisSpeed(3, i);
        // Released before the result is looked at, so the flag does not stay taken on either path.
        lock_->Unlock();
        if (!ok) {
            showFailure("速度設定エラー", 1015);
            enterErrorState();
            return false;
        }
    }
    lock_->Unlock();
    return true;
}

// First switches each control by whether its axis is set, then takes away what the controller type
// does not offer. The type blocks only disable, so they must stay after the first part, which
// would switch their buttons on again.
void GraphicAxisCtlForm::disableUnassigned() {
    const bool x = settingAxis(0) != 0;
    const bool y = settingAxis(1) != 0;
    const bool z = settingAxis(2) != 0;
    for (int i = 0; i < 3; ++i) {
        const bool on = settingAxis(i) != 0;
        for (QWidget *w : std::initializer_list<QWidget *>{
                 FrameCtl[i], TextCurrentPos[i], CmdReset[i], CmdROrg[i], CmdReturnOrg[i]})
            w->setEnabled(on);
    }
    for (QPushButton *b : CmdXJOG)
        b->setEnabled(x);
    for (QPushButton *b : CmdYJOG)
        b->setEnabled(y);
    for (QPushButton *b : CmdZJOG)
        b->setEnabled(z);
    for (HoldButton *b : CmdXMove)
        b->setEnabled(x);
    for (HoldButton *b : CmdYMove)
        b->setEnabled(y);
    for (HoldButton *b : CmdZMove)
        b->setEnabled(z);
    CmdAreaLeft->setEnabled(x);
    CmdAreaRight->setEnabled(x);
    CmdAreaUp->setEnabled(y);
    CmdAreaDown->setEnabled(y);
    for (QPushButton *b : CmdZStop)
        b->setEnabled(z);
    PctAreaZ->setEnabled(z);
    CmdAreaZUp->setEnabled(z);
    CmdAreaZDown->setEnabled(z);
    // The corner stops serve the plane as a whole, so one of X and Y is enough to keep them
    // usable.
    for (QPushButton *b : CmdStop)
        b->setEnabled(x || y);
    if (model::IsUbexType(vellType_)) {
        for (QPushButton *b : CmdXJOG)
            b->setEnabled(false);
        for (QPushButton *b : CmdYJOG)
            b->setEnabled(false);
        for (QPushButton *b : CmdZJOG)
            b->setEnabled(false);
    }
    if (model::isPiezoType(vellType_))
        for (const auto &moves : {CmdXMove, CmdYMove, CmdZMove})
            for (HoldButton *b : moves)
                b->setEnabled(false);
}

void GraphicAxisCtlForm::setupView() {
    const model::GraphicAxisCtlClass &g = model::GraphicAxisCtl();
    for (int i = 0; i < 3; ++i)
        plane_.setAxis(i, {g.Area(envNum_, i), g.Dir(envNum_, i), unitOf(i), assigned(i)});
    // An unassigned axis still has the "0" its text box was created with.
    for (int i = 0; i < 3; ++i)
        curPos_[i] = TextValue(TextCurrentPos[i]->text());
    // The axes must be set in plane_ before this call, and applyScales and the drawing follow it.
    plane_.load(curPos_);
    applyScales();
    const uint32_t back = static_cast<uint32_t>(g.AreaBackColor(envNum_));
    const bool xy = settingAxis(0) != 0 || settingAxis(1) != 0;
    PctArea->setEnabled(xy);
    // Grey replaces the background colour of the settings when the picture has no axis behind it.
    PctArea->setBackColor(xy ? back : 0xC0C0C0);
    PctAreaZ->setBackColor(settingAxis(2) != 0 ? back : 0xC0C0C0);
    redraw(PctArea);
    redraw(PctAreaZ);
}

// Reached from failed loads. It frees the busy flag in case the failing step still held it, and
// from then on Lock_Operation refuses everything, so closing the window is what remains.
void GraphicAxisCtlForm::enterErrorState() {
    errState_ = true;
    lock_->Unlock();
    LabelErr->setVisible(true);
    FrameAreaDisp->setVisible(false);
    FrameAxis->setEnabled(false);
}

// level is the index in the speed list, counted from 0. An unassigned axis gives false, which
// callers report like a refusal by the controller. The caller takes the busy flag first, as
// loadAxes does.
bool GraphicAxisCtlForm::Set_AxisSpeed(int level, int i) {
    if (!assigned(i))
        return false;
    stage::AxisCtlClass &axis = *axisObj_[i];
    // The ui:: qualifier is needed: inside this method the plain name finds the member itself, not
    // the free function that does the work.
    return lock_->onAxis(
        axis, [&] { return ui::Set_AxisSpeed(axis, level, envNum_, vellType_, axis.AxisNo()); });
}

void GraphicAxisCtlForm::Set_MaxMoveTbl() {
    for (int k = 0; k < 3; ++k) {
        const int n = settingAxis(k);
        if (n < 1 || n > 4)
            continue;
        // An axis without a setting or without a known limit keeps the entry it had.
        if (const std::optional<double> v = MaxMoveValue(vellType_, envNum_, n))
            maxMoveTbl_[k] = *v;
    }
}

// The slots' operations and the position file belong to the position memory; the grid is
// laid out here for the controller's number of slots.
void GraphicAxisCtlForm::Init_MemoryGrid() {
    // A negative slot count is treated as 0. The grid then has only its hidden column and no
    // current cell.
    const int n = std::max<int>(0, model::GraphicAxisCtl().MemoryNum(envNum_));
    FGrid1->clear();
    FGrid1->setRowCount(4);
    // One column more than there are slots, so that a column's number is its slot number: 20 slots
    // give columns 0 to 20.
    FGrid1->setColumnCount(n + 1);
    FGrid1->setColumnWidth(0, px(400));
    for (int c = 1; c <= n; ++c)
        FGrid1->setColumnWidth(c, px(1310));
    for (int r = 0; r < 4; ++r)
        FGrid1->setRowHeight(r, px(340));
    static const char *const rows[] = {"No.", "X", "Y", "Z"};
    const auto fixed = [](const QString &text) {
        auto *item = new QTableWidgetItem(text);
        // Enabled alone leaves out the selectable and editable flags, so these cells can be
        // neither selected nor typed into.
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(QColor(0xC0, 0xC0, 0xC0));
        return item;
    };
    FGrid1->setColumnHidden(0, true);
    for (int r = 0; r < 4; ++r)
        FGrid1->setVerticalHeaderItem(r, fixed(QLatin1String(rows[r])));
    // The top row shows the slot and the total: the third of 20 slots reads "3/20".
    for (int c = 1; c <= n; ++c)
        FGrid1->setItem(0, c, fixed(QString::number(c) + QLatin1Char('/') + QString::number(n)));
    // Row 0 holds the slot numbers, so the cursor starts on the X row of the first slot.
    if (n > 0)
        FGrid1->setCurrentCell(1, 1);
}

// ---- Closing ------------------------------------------------------------------------------

void GraphicAxisCtlForm::clearStageFlag() {
    // Gives the flag back once only. After that another screen may have taken it for the same
    // device, and a late call from this form's destructor must not clear it.
    if (flagCleared_ || listNum_ < 1)
        return;
    flagCleared_ = true;
    model::StageFormOpen(listNum_) = false;
}

void GraphicAxisCtlForm::closeEvent(QCloseEvent *event) {
    // No screen is left to stop a running move: it stops now.
    lock_->StopAllWaiting();
    // While a handler still talks to the controller, no new screen may open on its port.
    if (!platform::isWaiting(this))
        clearStageFlag();
    // The close is accepted even while a handler is waiting. In that case the flag stays set here
    // and the destructor gives it back.
    event->accept();
    platform::unloadWindow(this);
}

} // namespace quenlo::ui
