// What the controls of a panel of the per-axis stage screen do: speed levels, moves, jog,
// stop, origins, the piezo step count, voltage and tracking mode, and the input checks.
#include "ui/stage_screens/AxisCtlForm.h"

#include "model/ControllerTypes.h"
#include "model/EnvControllerClass.h"
#include "model/NumberText.h"
#include "model/ReplyFields.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/WindowWait.h"
#include "ui/stage_screens/MaxMoveTable.h"
#include "ui/stage_screens/StageLock.h"
#include "ui/stage_screens/StageSpeed.h"
#include "ui/stage_screens/TextValue.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>

namespace quenlo::ui {

namespace {

// Ends an operation that took the busy flag: the flag is released on every way out.
class Operation {
public:
    Operation(AxisCtlForm &form, StageLock &lock, bool manualButtons)
        : form_(form), lock_(lock), manual_(manualButtons), wait_(&form) {
        if (manual_)
            form_.Enable_ManualButton(false);
    }
    ~Operation() {
        lock_.Unlock();
        if (manual_)
            form_.Enable_ManualButton(true);
    }

private:
    AxisCtlForm &form_;
    StageLock &lock_;
    bool manual_;
    platform::WindowWait wait_;
};

} // namespace

// ---- Speed ------------------------------------------------------------------------------

void AxisCtlForm::ComboSpeed_Click(int i) {
    if (loadFlag_ || i < 0 || i >= axisNum_)
        return;
    if (SharesOneSpeed(vellType_, model::EnvController().AnsMode(envNum_))) {
        const int level = panels[i].ComboSpeed->currentIndex();
        for (int k = 0; k < axisNum_; ++k) {
            if (panels[k].ComboSpeed->currentIndex() == level)
                continue;
            panels[k].ComboSpeed->setCurrentIndex(level);
            ComboSpeed_Click(k); // the change counts as a choice on that panel
        }
    }
    if (!Lock_Operation())
        return;
    Operation op(*this, *lock_, false);
    if (!Set_AxisSpeed(panels[i].ComboSpeed->currentIndex(), i))
        showFailure("速度設定エラー", 1015);
}

// ---- Piezo step count, voltage, tracking mode ---------------------------------------------

void AxisCtlForm::CommandStep_Click(int i) {
    if (!isPiezo() || i < 0 || i >= axisNum_ || !Lock_Operation())
        return;
    Operation op(*this, *lock_, false);
    stage::AxisCtlClass &axis = *axisObj_[i];
    const bool ok = lock_->onAxis(axis, [&] {
        return axis.SetSpeed(stepNum_, 1, 1, 500, 5000, 200, 750, 7500, 200, 1000, 10000, 200, 2);
    });
    if (!ok)
        showFailure("ステップ数設定エラー", 1016);
}

void AxisCtlForm::CommandVolt_Click(int i) {
    if (!isPiezo() || i < 0 || i >= axisNum_ || !Lock_Operation())
        return;
    Operation op(*this, *lock_, false);
    stage::AxisCtlClass &axis = *axisObj_[i];
    panels[i].TextCurrentVolt->setText(lock_->onAxis(axis, [&] { return axis.GetVolt(); }));
}

void AxisCtlForm::TrackOption_Click(int i, bool track) {
    if (!isPiezo() || i < 0 || i >= axisNum_ || !Lock_Operation())
        return;
    Operation op(*this, *lock_, false);
    stage::AxisCtlClass &axis = *axisObj_[i];
    if (!lock_->onAxis(axis, [&] { return axis.KTrackMode(track); }))
        showFailure("モード変更エラー", 1020);
}

// ---- Jog and moves ----------------------------------------------------------------------

void AxisCtlForm::JOGOption_Click(int i, bool plus) {
    if (i >= 0 && i < 4)
        jogDir_[i] = plus;
}

void AxisCtlForm::JOGButton_Click(int i) {
    if (i < 0 || i >= axisNum_ || !Lock_Operation())
        return;
    Operation op(*this, *lock_, true);
    stage::AxisCtlClass &axis = *axisObj_[i];
    const bool ok = lock_->move(axis, [&] { return axis.JogDrive(jogDir_[i]); });
    settle(i, ok);
    if (!ok)
        showFailure("JOGエラー", 1018);
}

// One relative move toward the end of travel; the release of the button stops it. On UBEX
// controllers the move ends at the maximum travel counted from the logical origin.
void AxisCtlForm::mButton_MouseDown(int i, bool plus) {
    if (i < 0 || i >= axisNum_ || !Lock_Operation())
        return;
    Operation op(*this, *lock_, false);
    stage::AxisCtlClass &axis = *axisObj_[i];
    const double m = maxMoveTbl_[i];
    double d = m;
    if (model::IsUbexType(vellType_)) {
        if (!positionKnown(i)) {
            showFailure("相対移動エラー", 1019);
            return;
        }
        const double p = axis.CurrentPosition();
        if (plus)
            d = p >= 0 ? m - p : m;
        else
            d = p <= 0 ? m - std::abs(p) : m;
    }
    axis.StopFlg = false;
    const bool ok = lock_->move(axis, [&] { return axis.Move(plus ? d : -d, 0, 0, 0, false); });
    settle(i, ok);
    if (!ok)
        showFailure("相対移動エラー", 1019);
}

void AxisCtlForm::mButton_MouseUp(int i) {
    if (i >= 0 && i < axisNum_ && axisObj_[i])
        lock_->RequestStop(*axisObj_[i]);
}

// A move by the panel's distance, at the speeds of the controller settings. A stop asked
// for while the speed is being set ends the operation there: the move is not started.
void AxisCtlForm::pButton_Click(int i, bool plus) {
    if (i < 0 || i >= axisNum_ || !Lock_Operation())
        return;
    Operation op(*this, *lock_, true);
    stage::AxisCtlClass &axis = *axisObj_[i];
    const model::EnvControllerClass &env = model::EnvController();
    const int n = controllerAxis(i);
    const bool speedSet = isPiezo() || lock_->onAxis(axis, [&] {
        const bool ans = env.AnsMode(envNum_);
        if (model::isRangeSpeedType(vellType_, ans))
            return axis.SetSpeed(env.MinSpeed(envNum_, 1), env.MaxSpeed(envNum_, 1),
                                 env.RateSpeed(envNum_, 1), env.MinSpeed(envNum_, 2),
                                 env.MaxSpeed(envNum_, 2), env.RateSpeed(envNum_, 2), 750, 7500,
                                 200, 1000, 10000, 200, env.Range(envNum_, n));
        if (model::isSingleSpeedType(vellType_))
            return axis.SetSpeed(env.MinSpeed(envNum_, 1), env.MinSpeed(envNum_, 2),
                                 env.RateSpeed(envNum_, 1), 500, 5000, 200, 750, 7500, 200, 1000,
                                 10000, 200, env.Range(envNum_, n));
        return axis.SetSpeed(env.MinSpeed(envNum_, n), env.MaxSpeed(envNum_, n),
                             env.RateSpeed(envNum_, n), 500, 5000, 200, 750, 7500, 200, 1000, 10000,
                             200, 2);
    });
    if (!speedSet) {
        settle(i, false);
        showFailure("速度設定エラー", 1015);
        return;
    }
    const double d = plus ? pulseVal_[i] : -pulseVal_[i];
    const bool ok = lock_->move(axis, [&] { return axis.Move(d, 0, 0, 0, true); });
    settle(i, ok);
    if (!ok)
        showFailure("相対移動エラー", 1019);
}

// ---- Stop and origins -------------------------------------------------------------------

// The request goes to the wait that runs on the axis, which stops the stage; the operation
// that waits keeps the busy flag until it has returned.
void AxisCtlForm::StopButton_Click(int i) {
    if (i >= 0 && i < axisNum_ && axisObj_[i])
        lock_->RequestStop(*axisObj_[i]);
}

void AxisCtlForm::ZeroButton_Click(int i) {
    if (i < 0 || i >= axisNum_ || !Lock_Operation())
        return;
    Operation op(*this, *lock_, true);
    if (!positionKnown(i)) {
        showFailure("相対移動エラー", 1019);
        return;
    }
    stage::AxisCtlClass &axis = *axisObj_[i];
    const double p = axis.CurrentPosition();
    const bool ok = lock_->move(axis, [&] { return axis.ReturnLogicalOrigin(p, 0, 0, 0); });
    settle(i, ok);
    if (!ok)
        showFailure("相対移動エラー", 1019);
}

void AxisCtlForm::ResetButton_Click(int i) {
    if (i < 0 || i >= axisNum_ || !Lock_Operation())
        return;
    Operation op(*this, *lock_, false);
    stage::AxisCtlClass &axis = *axisObj_[i];
    if (!lock_->onAxis(axis, [&] { return axis.ResetPosition(); }))
        showFailure("論理原点設定エラー", 1021);
}

void AxisCtlForm::ReturnOriginButton_Click(int i) {
    if (i < 0 || i >= axisNum_ || !Lock_Operation())
        return;
    Operation op(*this, *lock_, true);
    stage::AxisCtlClass &axis = *axisObj_[i];
    bool dir = false;
    const bool ok = lock_->move(axis, [&] { return axis.ReturnOrigin(dir); });
    settle(i, ok);
    if (!ok)
        showFailure("機械原点復帰エラー", 1022);
}

// ---- Positions after a stop ---------------------------------------------------------------

// The axis object shows the positions of the status replies its waits read. After a stop or a
// failed wait the stage may have gone on where no reply saw it (a line held by the
// controller), so the position is read again; it stays in doubt until a read has succeeded.
bool AxisCtlForm::readPosition(int i) {
    stage::AxisCtlClass &axis = *axisObj_[i];
    const bool read = lock_->readPosition(axis);
    if (read)
        panels[i].TextCurrentPos->setText(model::NumberToText(axis.CurrentPosition()));
    positionStale_[i] = !read;
    return read;
}

// Whether a move may be computed from the position shown: a doubtful position is read first.
bool AxisCtlForm::positionKnown(int i) {
    return !positionStale_[i] || readPosition(i);
}

void AxisCtlForm::settle(int i, bool ok) {
    if (!ok || lock_->stopped())
        readPosition(i);
}

// ---- Input checks -----------------------------------------------------------------------

bool AxisCtlForm::TextPulse_Validate(int i) {
    if (i < 0 || i >= 4)
        return true;
    const double limit = StepMoveLimit(vellType_, envNum_, controllerAxis(i));
    const std::optional<double> v = StepDistance(panels[i].TextPulse->text(), limit);
    if (!v) {
        platform::Dialogs::MsgBox(StepDistanceRefusal(limit), platform::MsgIcon::Critical,
                                  platform::MsgButtons::OK, {}, this);
        return false;
    }
    pulseVal_[i] = *v;
    return true;
}

bool AxisCtlForm::TextStep_Validate(int i) {
    if (i < 0 || i >= 4)
        return true;
    const QString text = panels[i].TextStep->text();
    const std::optional<double> v = TextNumber(text);
    const double value = TextValue(text);
    if (!v || value < 1 || value > 12000) {
        if (model::JapaneseMode())
            showFailure("入力エラー。", 1023, QStringLiteral("1～12000"));
        else
            showFailure("入力エラー。", 1023, QStringLiteral(" 1 -> 12000"));
        return false;
    }
    stepNum_ = static_cast<int>(RoundHalfEven(*v));
    return true;
}

} // namespace quenlo::ui
