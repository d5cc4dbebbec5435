// The per-axis stage screen: opening, load, display menu, busy guard, error state, closing.
#include "ui/stage_screens/AxisCtlForm.h"

#include "comm/CommObject.h"
#include "comm/StdCommModule.h"
#include "model/ControllerTypes.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/ExeProc.h"
#include "model/NumberText.h"
#include "model/ReplyFields.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/DialogKeys.h"
#include "platform/forms/FieldValidation.h"
#include "platform/forms/FormFont.h"
#include "platform/forms/WindowWait.h"
#include "ui/stage_screens/HoldButton.h"
#include "ui/stage_screens/MaxMoveTable.h"
#include "ui/stage_screens/StageLock.h"
#include "ui/stage_screens/StageSpeed.h"
#include "ui/stage_screens/TextValue.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace quenlo::ui {

namespace {

// Opens, loads and closes the hand-control window of one stage controller. Open claims the
// controller's stage flag; Form_Load then copies the controller's settings, builds one axis object
// per loaded panel on a shared communication object, checks the controller and fills the panels.
// Talk with the controller during the load runs through lock_, which is released on success and on
// failure alike. A failed step ends in enterErrorState, which disables the panels and the display
// menu but not the End button. Closing stores the move distances, stops waiting moves and gives
// the flag back.
constexpr int kBaseHeight = 3550; // one panel
// A panel is 2010 twips high, so this step leaves 60 between panels; buildPanel repeats the 2070
// as a literal. kHeightStep is 30 less, yet with four panels the last one ends at 3 * 2070 + 2010
// = 8220, still above the End button at 2160 + 3 * 2040 = 8280.
constexpr int kPanelStep = 2070;  // panel tops
constexpr int kHeightStep = 2040; // window height per further panel
constexpr int kEndTop = 2160;     // End button under one panel
constexpr int kRaiseStep = 950;   // the window moves up per further panel
constexpr int kNonClient = 690;   // caption, menu bar and borders within a window's height
constexpr int kClientWidth = 10140;

} // namespace

AxisCtlForm *AxisCtlForm::Open(int devListNo) {
    // The range test stands first, so the flag is not asked for a number outside 1-32.
    if (devListNo < 1 || devListNo > 32 || model::StageFormOpen(devListNo))
        return nullptr;
    // Only a stage controller with a controller environment has axes to show.
    const model::DevListClass &list = model::DeviceList();
    const int env = list.Dev_Env(devListNo);
    if (list.Dev_kind(devListNo) != 1 || list.Dev_Vell(devListNo) == 0 || env < 1 || env > 32)
        return nullptr;
    // Set before the load, so a second Open for this entry during the load returns null. From here
    // on the form must give the flag back, in closeEvent or at the latest in its destructor.
    model::StageFormOpen(devListNo) = true;
    auto *form = new AxisCtlForm;
    form->setListNum(devListNo);
    form->Form_Load();
    // A failed load returns before its own show, so the window with the error label is shown here.
    if (!form->isVisible())
        form->show();
    return form;
}

// Handlers capture the panel index, so one set of methods serves the four panels. The combo box,
// radio button and menu signals used here fire on user action, not when code calls setCurrentIndex
// or setChecked; filling a panel or ticking a menu entry in ShowAxis therefore runs no handler.
AxisCtlForm::AxisCtlForm(QWidget *parent) : QMainWindow(parent) {
    lock_ = new StageLock(this);
    buildControls();
    platform::setDialogButtons(this, nullptr, nullptr);

    for (int i = 0; i < 4; ++i) {
        Panel &p = panels[i];
        connect(p.ComboSpeed, &QComboBox::activated, this, [this, i] { ComboSpeed_Click(i); });
        connect(p.CommandStep, &QPushButton::clicked, this, [this, i] { CommandStep_Click(i); });
        connect(p.CommandVolt, &QPushButton::clicked, this, [this, i] { CommandVolt_Click(i); });
        connect(p.JOGpOption, &QRadioButton::clicked, this,
                [this, i] { JOGOption_Click(i, true); });
        connect(p.JOGnOption, &QRadioButton::clicked, this,
                [this, i] { JOGOption_Click(i, false); });
        connect(p.JOGButton, &QPushButton::clicked, this, [this, i] { JOGButton_Click(i); });
        connect(p.mFFButton, &HoldButton::mouseDown, this,
                [this, i] { mButton_MouseDown(i, true); });
        connect(p.mRRButton, &HoldButton::mouseDown, this,
                [this, i] { mButton_MouseDown(i, false); });
        connect(p.mFFButton, &HoldButton::mouseUp, this, [this, i] { mButton_MouseUp(i); });
        connect(p.mRRButton, &HoldButton::mouseUp, this, [this, i] { mButton_MouseUp(i); });
        connect(p.pFFButton, &QPushButton::clicked, this, [this, i] { pButton_Click(i, true); });
        connect(p.pRRButton, &QPushButton::clicked, this, [this, i] { pButton_Click(i, false); });
        connect(p.StopButton, &QPushButton::clicked, this, [this, i] { StopButton_Click(i); });
        connect(p.ZeroButton, &QPushButton::clicked, this, [this, i] { ZeroButton_Click(i); });
        connect(p.ResetButton, &QPushButton::clicked, this, [this, i] { ResetButton_Click(i); });
        connect(p.ReturnOriginButton, &QPushButton::clicked, this,
                [this, i] { ReturnOriginButton_Click(i); });
        connect(p.OptionOpen, &QRadioButton::clicked, this,
                [this, i] { TrackOption_Click(i, true); });
        connect(p.OptionClose, &QRadioButton::clicked, this,
                [this, i] { TrackOption_Click(i, false); });
        platform::FieldValidation::setValidate(p.TextPulse,
                                               [this, i] { return TextPulse_Validate(i); });
        platform::FieldValidation::setValidate(p.TextStep,
                                               [this, i] { return TextStep_Validate(i); });
        // A stop must never wait for a field's check (nor be swallowed by its refusal).
        platform::FieldValidation::setCausesValidation(p.StopButton, false);
    }
    connect(EndButton, &QPushButton::clicked, this, &QWidget::close);
    connect(Mnu_Dsp_All, &QAction::triggered, this, [this] { ShowAxis(0); });
    for (int k = 0; k < 4; ++k)
        connect(Mnu_Dsp_Ax[k], &QAction::triggered, this, [this, k] { ShowAxis(k + 1); });
    setWindowTwips(kBaseHeight, kEndTop);
}

// Gives the flag back when closeEvent left it set because a handler was still waiting.
AxisCtlForm::~AxisCtlForm() {
    clearStageFlag();
}

void AxisCtlForm::setListNum(int value) {
    if (value >= 1 && value <= 32)
        listNum_ = static_cast<short>(value);
}

bool AxisCtlForm::BusyFlag() const {
    return lock_->BusyFlag();
}

bool AxisCtlForm::Lock_Operation() {
    return lock_->Lock_Operation();
}

bool AxisCtlForm::isPiezo() const {
    return model::isPiezoType(vellType_);
}

void AxisCtlForm::Enable_ManualButton(bool enabled) {
    for (Panel &p : panels) {
        p.mFFButton->setEnabled(enabled);
        p.mRRButton->setEnabled(enabled);
    }
}

void AxisCtlForm::showFailure(const char *japanese, int englishId, const QString &tail) {
    const QString text = model::JapaneseMode() ? QString::fromUtf8(japanese) + tail
                                               : model::TextTableAt(englishId) + tail;
    platform::Dialogs::MsgBox(text, platform::MsgIcon::Critical, platform::MsgButtons::OK, {},
                              this);
}

QString AxisCtlForm::distanceCaption(int i) const {
    const QString caption =
        model::JapaneseMode() ? QStringLiteral("移動量") : model::TextTable(199);
    return caption + QLatin1Char('(') + model::EnvController().unit(envNum_, controllerAxis(i)) +
           QLatin1Char(')');
}

// Replaces the Japanese captions set by buildControls. It must run before the axis names and
// distance captions are filled in, because it writes general texts to the same axis menu entries
// and Frame4 titles.
void AxisCtlForm::setEnglishCaptions() {
    LabelErr->setText(model::TextTable(1024));
    EndButton->setText(model::TextTable(118));
    Mnu_Dsp->setTitle(model::TextTable(186));
    Mnu_Dsp_All->setText(model::TextTable(187));
    for (int k = 0; k < 4; ++k)
        Mnu_Dsp_Ax[k]->setText(model::TextTableAt(188 + k));
    for (int i = 0; i < 4; ++i) {
        Panel &p = panels[i];
        p.Frame2->setTitle(model::TextTable(192));
        p.Frame3->setTitle(model::TextTable(193));
        p.Frame6->setTitle(model::TextTable(197));
        p.Frame7->setTitle(model::TextTable(198));
        p.Frame5->setTitle(model::TextTable(196));
        p.Frame4->setTitle(model::TextTable(199));
        p.FrameStep->setTitle(model::TextTable(272));
        p.FrameVolt->setTitle(model::TextTable(273));
        p.LabelUnit->setText(model::EnvController().unit(envNum_, i + 1));
    }
}

// ---- Load ---------------------------------------------------------------------------------

void AxisCtlForm::Form_Load() {
    platform::WindowWait wait(this);
    errState_ = false;
    // Stays true when a later step fails, so closeEvent does not store distances from an
    // unfinished load.
    loadFlag_ = true;

    const model::DevListClass &list = model::DeviceList();
    envNum_ = list.Dev_Env(listNum_);
    devIF_ = list.Dev_IF(listNum_);
    devNo_ = list.Dev_No(listNum_);
    vellType_ = list.Dev_Vell(listNum_);
    // At least 1, because the ready check dereferences axisObj_[0]; at most 4, because the panels
    // and per-axis arrays have four places.
    axisNum_ = static_cast<short>(std::clamp<int>(model::EnvController().AxisNum(envNum_), 1, 4));
    lock_->setPiezo(isPiezo());

    try {
        io_ = comm::GetCommObj(devIF_, devNo_);
    } catch (const model::RuntimeError &) {
        io_.reset(); // a port number no table holds: the ready check below fails
    }
    if (io_) {
        io_->setIO_TmMsg(true);
        io_->setIO_Cancel_Msg(false);
    }

    if (!model::JapaneseMode())
        setEnglishCaptions();
    ShowAxis(1);
    for (int k = 1; k <= axisNum_; ++k)
        Mnu_Dsp_Ax[k - 1]->setText(model::EnvController().AxisName(envNum_, k));
    // Entries past the last axis are hidden, so the menu cannot ask for a panel without an axis
    // object.
    for (int k = 0; k < 4; ++k)
        Mnu_Dsp_Ax[k]->setVisible(k < axisNum_);

    // Grouped types number their axes afresh in each group: panels 0, 1, 2, 3 become group 1 axis
    // 1, group 1 axis 2, group 2 axis 1, group 2 axis 2. The environment settings are still looked
    // up by controllerAxis, which counts 1-4 straight through.
    const bool twoGroups = model::isGroupedType(vellType_);
    for (int i = 0; i < axisNum_; ++i) {
        auto axis = std::make_shared<stage::AxisCtlClass>();
        axis->Class_Initialize();
        axis->setTextCurrentPosIndex(i);
        if (twoGroups) {
            axis->setAxisNo(i < 2 ? i + 1 : i - 1);
            axis->setGrpNo(i < 2 ? 1 : 2);
        } else {
            axis->setAxisNo(i + 1);
        }
        axis->setIOobj(io_);
        axis->setFormObj(this);
        axis->setDevListNo(listNum_);
        axisObj_[i] = std::move(axis);
    }

    stage::AxisCtlClass &first = *axisObj_[0];
    if (!lock_->onAxis(first, [&] { return first.Check_Ready(); })) {
        showFailure("ｺﾝﾄﾛｰﾗは動作中のため操作できません。", 1017);
        enterErrorState();
        return;
    }
    if (!loadPanels())
        return;

    loadFlag_ = false;
    lock_->Unlock();
    Set_MaxMoveTbl();
    if (model::JapaneseMode())
        platform::SetFormFont(this);
    // Measures the speed texts, so it needs the boxes filled by loadPanels and the font set just
    // above.
    fitSpeedBoxes();
    show();
    // Read after show, when the window has its place; ShowAxis counts its moves from this point.
    formTop_ = y() * kTwipsPerPixel;
    formLeft_ = x() * kTwipsPerPixel;
}

// Fills the panels one by one from the environment, reads each axis's position and sends its
// starting speed or step setting. The first setting that fails shows a message, enters the error
// state and returns false, so the caller just returns and later panels stay unfilled.
bool AxisCtlForm::loadPanels() {
    const model::EnvControllerClass &env = model::EnvController();
    const bool ubex = model::IsUbexType(vellType_);
    for (int i = 0; i < axisNum_; ++i) {
        Panel &p = panels[i];
        stage::AxisCtlClass &axis = *axisObj_[i];
        const int n = controllerAxis(i);
        p.TextAxisName->setText(env.AxisName(envNum_, n));
        p.TextPulse->setText(model::NumberToText(env.DefaultPulse(envNum_, n)));
        p.TextCurrentPos->setText(lock_->onAxis(axis, [&] { return axis.GetPosition(); }));
        p.LabelUnit->setText(env.unit(envNum_, n));
        p.Frame4->setTitle(distanceCaption(i));

        if (!isPiezo()) {
            p.ComboSpeed->clear();
            p.ComboSpeed->addItems({env.Speed1(envNum_, n), env.Speed2(envNum_, n),
                                    env.Speed3(envNum_, n), env.Speed4(envNum_, n)});
            // Index 3 is the fourth speed, the level sent below by Set_AxisSpeed(3, i). Setting
            // the index sends nothing by itself, so the two numbers have to be changed together.
            p.ComboSpeed->setCurrentIndex(3);
            // With range 2, minimum 1000, maximum 10000 and rate 150, a range type shows
            // 2S1000F10000R150, a single-speed or UBEX type shows 1000, and the others show
            // S1000F10000R150.
            const QString s = QString::number(env.MinSpeed(envNum_, n));
            const QString f = QString::number(env.MaxSpeed(envNum_, n));
            const QString r = QString::number(env.RateSpeed(envNum_, n));
            if (model::hasRangeSpeeds(vellType_))
                p.TextSpeed->setText(QString::number(env.Range(envNum_, n)) + QLatin1Char('S') + s +
                                     QLatin1Char('F') + f + QLatin1Char('R') + r);
            else if (model::isSingleSpeedType(vellType_) || ubex)
                p.TextSpeed->setText(s);
            else
                p.TextSpeed->setText(QLatin1Char('S') + s + QLatin1Char('F') + f +
                                     QLatin1Char('R') + r);
            // One setting serves a whole UBEX controller; its axes have no jog.
            if (!ubex || i == 0) {
                Lock_Operation();
                // On success the lock is released below, on failure inside enterErrorState.
                if (!Set_AxisSpeed(3, i)) {
                    showFailure("速度設定エラー", 1015);
                    enterErrorState();
                    return false;
                }
                lock_->Unlock();
            }
            if (ubex)
                for (Panel &q : panels)
                    q.Frame8->setVisible(false);
            // Frame5 and FrameVolt cover the same spot, and so do Frame6 and FrameStep; each
            // branch must show one of a pair and hide the other.
            p.Frame5->setVisible(true);
            p.Frame6->setVisible(true);
            p.FrameOpenClose->setVisible(false);
            p.FrameVolt->setVisible(false);
            p.FrameStep->setVisible(false);
        } else {
            p.Frame5->setVisible(false);
            p.Frame6->setVisible(false);
            p.FrameOpenClose->setVisible(true);
            p.FrameVolt->setVisible(true);
            p.TextCurrentVolt->setText(QStringLiteral("0"));
            p.FrameStep->setVisible(true);
            stepNum_ = 10;
            p.TextStep->setText(QStringLiteral("10"));
            Lock_Operation();
            const bool ok = lock_->onAxis(axis, [&] {
                return axis.SetSpeed(stepNum_, 1, 1, 500, 5000, 200, 750, 7500, 200, 1000, 10000,
                                     200, 2);
            });
            if (!ok) {
                showFailure("ステップ数設定エラー", 1016);
                enterErrorState();
                return false;
            }
            lock_->Unlock();
            // A true LsLev leaves the TRACK/LOCK choice in view but disabled.
            const bool open = env.LsLev(envNum_, n);
            p.FrameOpenClose->setEnabled(!open);
            p.OptionOpen->setEnabled(!open);
            p.OptionClose->setEnabled(!open);
        }
        jogDir_[i] = true;
        // The loaded distance counts as the last accepted one, so a refused entry in the box at
        // closing falls back to it.
        pulseVal_[i] = TextValue(p.TextPulse->text());
    }
    return true;
}

// The menu has to go dead along with the panels, because ShowAxis enables each panel it places and
// would make the controls usable again.
void AxisCtlForm::enterErrorState() {
    errState_ = true;
    lock_->Unlock();
    LabelErr->setVisible(true);
    for (Panel &p : panels)
        p.FrameAxis->setEnabled(false);
    Mnu_Dsp->setEnabled(false);
    Mnu_Dsp->menuAction()->setEnabled(false);
}

// Returns false, with nothing sent, for a panel outside the loaded axes or without an axis object.
// The ui:: prefix below is needed: inside the class the bare name finds this member instead of the
// free function.
bool AxisCtlForm::Set_AxisSpeed(int level, int i) {
    if (i < 0 || i >= axisNum_ || !axisObj_[i])
        return false;
    stage::AxisCtlClass &axis = *axisObj_[i];
    return lock_->onAxis(axis, [&] {
        return ui::Set_AxisSpeed(axis, level, envNum_, vellType_, controllerAxis(i));
    });
}

// An axis for which MaxMoveValue gives nothing keeps its old entry, 0 at first.
void AxisCtlForm::Set_MaxMoveTbl() {
    for (int n = 1; n <= axisNum_; ++n)
        if (const std::optional<double> v = MaxMoveValue(vellType_, envNum_, n))
            maxMoveTbl_[n - 1] = *v;
}

// ---- Display menu -------------------------------------------------------------------------

void AxisCtlForm::setWindowTwips(int height, int endTop) {
    // Kept so that fitSpeedBoxes can repeat the layout at the same height once speedExtraPx_ has
    // grown.
    heightTwips_ = height;
    endTopTwips_ = endTop;
    // Division drops the remainder: a height of 3550 leaves 2860 twips for the client area, which
    // is 190 pixels.
    centralWidget()->setFixedSize(px(kClientWidth) + speedExtraPx_, px(height - kNonClient));
    EndButton->setGeometry(px(8580) + speedExtraPx_, px(endTop), px(1400), px(420));
    LabelErr->setGeometry(px(120), px(endTop), px(8340) + speedExtraPx_, px(420));
    adjustSize();
    setFixedSize(sizeHint());
}

// Hides and disables the four panels first, so none from the previous choice stays behind, then
// places the wanted ones. A k outside 1-4 shows the loaded axes together, or one panel while
// axisNum_ is still 0.
void AxisCtlForm::ShowAxis(int k) {
    for (Panel &p : panels) {
        p.FrameAxis->setVisible(false);
        p.FrameAxis->setEnabled(false);
    }
    const auto place = [this](int i, int top) {
        panelTopTwips_[i] = top;
        QGroupBox *f = panels[i].FrameAxis;
        f->move(f->x(), px(top));
        f->setVisible(true);
        f->setEnabled(true);
    };
    int top = formTop_;
    if (k >= 1 && k <= 4) {
        setWindowTwips(kBaseHeight, kEndTop);
        place(k - 1, 0);
        Mnu_Dsp_Ax[k - 1]->setChecked(true);
    } else {
        const int n = axisNum_ < 1 ? 1 : axisNum_;
        for (int i = 0; i < n; ++i)
            place(i, i * kPanelStep);
        // With four axes the height is 3550 + 3 * 2040 = 9670. The window then moves up by 3 * 950
        // = 2850 twips, or 190 pixels, so that more of it fits on the screen, but its top does not
        // go below 0.
        setWindowTwips(kBaseHeight + (n - 1) * kHeightStep, kEndTop + (n - 1) * kHeightStep);
        top = std::max(0, formTop_ - (n - 1) * kRaiseStep);
        Mnu_Dsp_All->setChecked(true);
    }
    // Before the window is first shown the platform places it.
    if (isVisible())
        move(px(formLeft_), px(top));
}

// ---- Position display ---------------------------------------------------------------------

void AxisCtlForm::setTextCurrentPos(int index, const QString &text) {
    if (index >= 0 && index < 4)
        panels[index].TextCurrentPos->setText(text);
}

// ---- Closing ------------------------------------------------------------------------------

// The distance of each axis is the last one its check accepted; a box that still holds an
// unchecked number the check would accept counts as accepted, one it would refuse does not.
void AxisCtlForm::storeDefaultPulse() {
    model::EnvControllerClass &env = model::EnvController();
    for (int i = 0; i < axisNum_; ++i) {
        // Closing by the window's own close button moves no focus, so a box may hold a number its
        // focus-loss check has not seen; the text is therefore judged again here.
        const std::optional<double> v = StepDistance(
            panels[i].TextPulse->text(), StepMoveLimit(vellType_, envNum_, controllerAxis(i)));
        if (v)
            pulseVal_[i] = *v;
        env.setDefaultPulse(envNum_, controllerAxis(i), pulseVal_[i]);
    }
}

// Acts once per form. After the close another screen may open for the same entry and set the flag
// again, and the later destruction of this form must not clear that one.
void AxisCtlForm::clearStageFlag() {
    if (flagCleared_ || listNum_ < 1)
        return;
    flagCleared_ = true;
    model::StageFormOpen(listNum_) = false;
}

void AxisCtlForm::closeEvent(QCloseEvent *event) {
    // After a failed load pulseVal_ can still hold zeros, which must not replace the stored
    // distances.
    if (!errState_ && !loadFlag_)
        storeDefaultPulse();
    // No screen is left to stop a running move or jog: it stops now.
    lock_->StopAllWaiting();
    // While a handler still talks to the controller, no new screen may open on its port.
    if (!platform::isWaiting(this))
        clearStageFlag();
    event->accept();
    platform::unloadWindow(this);
}

} // namespace quenlo::ui
