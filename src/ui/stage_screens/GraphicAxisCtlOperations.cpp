// What the graphic stage screen's controls do: the plane view (drawing, pan, centre, zoom,
// captions, position updates) and the operations (hold moves, jog, stop, origins, speed,
// click-to-move).
#include "ui/stage_screens/GraphicAxisCtlForm.h"

#include "model/ControllerTypes.h"
#include "model/GraphicAxisCtlClass.h"
#include "model/NumberText.h"
#include "platform/forms/WindowWait.h"
#include "ui/stage_screens/PlanePicture.h"
#include "ui/stage_screens/StageLock.h"
#include "ui/stage_screens/TextValue.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace quenlo::ui {

namespace {

// Ends an operation that took the busy flag: the flag is released on every way out.
class Operation {
public:
    // Construct this only after Lock_Operation has succeeded, since the destructor unlocks
    // unconditionally.
    Operation(GraphicAxisCtlForm &form, StageLock &lock) : lock_(lock), wait_(&form) {}
    // The unlock runs before wait_ is destroyed, so the flag is already free when the window's
    // wait ends.
    ~Operation() { lock_.Unlock(); }

private:
    StageLock &lock_;
    platform::WindowWait wait_;
};

} // namespace

// ---- Drawing ------------------------------------------------------------------------------

void GraphicAxisCtlForm::applyScales() {
    // The pictures keep their own copy of the ranges in user units, so this must follow a change
    // of the plane's ranges and precede the redraw.
    PctArea->setScale(plane_.AreaRange(0), plane_.AreaRange(1));
    PctAreaZ->setScale(plane_.zScaleWidth(), plane_.AreaRange(2));
}

// The size is a share of the picture's user-scale width, so a circle looks equally large at every
// zoom: 1% on the XY plane, 20% on the narrow Z bar. At a width of 200 the XY circle is given 2.
// As it is XORed, the same call repeated removes it.
void GraphicAxisCtlForm::Draw_PosCircle(PlanePicture *picture, double x, double y,
                                        uint32_t colour) {
    if (picture == PctArea)
        picture->xorCircle(x, y, 0.01 * picture->scaleWidth(), colour);
    else if (picture == PctAreaZ)
        picture->xorCircle(x, y, 0.2 * picture->scaleWidth(), colour);
}

void GraphicAxisCtlForm::drawCurrent(PlanePicture *picture) {
    if (picture == PctArea)
        Draw_PosCircle(PctArea, plane_.Conv_PosToPict(0, curPos_[0]),
                       plane_.Conv_PosToPict(1, curPos_[1]), kCurrentColour);
    else
        Draw_PosCircle(PctAreaZ, plane_.ZBarCentreX(), plane_.Conv_PosToPict(2, curPos_[2]),
                       kCurrentColour);
}

void GraphicAxisCtlForm::drawTargets(PlanePicture *picture) {
    if (picture == PctArea && targetXY_)
        Draw_PosCircle(PctArea, plane_.Conv_PosToPict(0, (*targetXY_)[0]),
                       plane_.Conv_PosToPict(1, (*targetXY_)[1]), kTargetColour);
    if (picture == PctAreaZ && targetZ_)
        Draw_PosCircle(PctAreaZ, plane_.ZBarCentreX(), plane_.Conv_PosToPict(2, *targetZ_),
                       kTargetColour);
}

// Clear, axis lines, grid, the current position, the target of a running click-to-move
// (which the clearing removed), the caption.
void GraphicAxisCtlForm::redraw(PlanePicture *picture) {
    const model::GraphicAxisCtlClass &g = model::GraphicAxisCtl();
    const uint32_t axisColour = static_cast<uint32_t>(g.GridJikuColor(envNum_));
    const uint32_t gridColour = static_cast<uint32_t>(g.GridColor(envNum_));
    picture->clear();
    if (picture == PctArea) {
        PctArea->verticalLine(plane_.Conv_PosToPict(0, 0), axisColour, 2);
        PctArea->horizontalLine(plane_.Conv_PosToPict(1, 0), axisColour, 2);
        if (g.Grid(envNum_)) {
            const double interval = g.GridInterval(envNum_);
            for (double v : plane_.gridLines(0, interval, PctArea->width()))
                PctArea->verticalLine(plane_.Conv_PosToPict(0, v), gridColour);
            for (double v : plane_.gridLines(1, interval, PctArea->height()))
                PctArea->horizontalLine(plane_.Conv_PosToPict(1, v), gridColour);
        }
    } else {
        PctAreaZ->horizontalLine(plane_.Conv_PosToPict(2, 0), axisColour, 2);
        if (g.Grid(envNum_))
            for (double v : plane_.gridLines(2, g.GridInterval(envNum_), PctAreaZ->height()))
                PctAreaZ->horizontalLine(plane_.Conv_PosToPict(2, v), gridColour);
    }
    // After the clearing, each circle is drawn exactly once. That keeps the XOR pairs intact: the
    // next positionChanged or the end of a move draws it again to erase it.
    drawCurrent(picture);
    drawTargets(picture);
    LblArea->setText(plane_.areaCaption());
}

// ---- View ---------------------------------------------------------------------------------

void GraphicAxisCtlForm::CmdArea_Click(GraphicPlane::Pan which) {
    if (loadFlag_ || errState_)
        return;
    plane_.pan(which);
    using P = GraphicPlane::Pan;
    // Only the picture whose axis was panned needs drawing again. No lock is taken, so the view
    // can also be changed while a move runs.
    redraw(which == P::ZUp || which == P::ZDown ? PctAreaZ : PctArea);
}

void GraphicAxisCtlForm::CmdAreaCenter_Click() {
    if (loadFlag_ || errState_)
        return;
    plane_.centre();
    redraw(PctArea);
    redraw(PctAreaZ);
}

void GraphicAxisCtlForm::OptZoom_Click(int index) {
    if (loadFlag_ || errState_ || index < 0 || index > 7)
        return;
    // The current position is passed along with the zoom step. applyScales has to come before the
    // redraws, or they would draw the new ranges in the old scale.
    plane_.zoom(index, curPos_);
    applyScales();
    redraw(PctArea);
    redraw(PctAreaZ);
}

void GraphicAxisCtlForm::PctArea_MouseMove(double x, double y) {
    if (loadFlag_ || errState_)
        return;
    // An unassigned axis shows its current position rather than the mouse's, since a click could
    // not move it there.
    const double wx = assigned(0) ? plane_.Conv_PictToPos(0, x) : curPos_[0];
    const double wy = assigned(1) ? plane_.Conv_PictToPos(1, y) : curPos_[1];
    LblCursor->setText(GraphicPlane::cursorCaption(wx, wy, curPos_[2]));
}

void GraphicAxisCtlForm::PctAreaZ_MouseMove(double y) {
    if (loadFlag_ || errState_)
        return;
    LblCursor->setText(
        GraphicPlane::cursorCaption(curPos_[0], curPos_[1], plane_.Conv_PictToPos(2, y)));
}

void GraphicAxisCtlForm::setTextCurrentPos(int index, const QString &text) {
    if (index < 0 || index > 2)
        return;
    // Unchanged text ends here, which spares the erase and redraw of the circle on repeated
    // position replies.
    if (TextCurrentPos[index]->text() == text)
        return;
    TextCurrentPos[index]->setText(text);
    positionChanged(index);
}

// The circle follows the stage: erased at the old place, drawn at the new one.
void GraphicAxisCtlForm::positionChanged(int index) {
    if (loadFlag_ || errState_)
        return;
    if (index == 2) {
        // The first draw must come before curPos_ changes: it erases the circle at the old place,
        // and with the new value it would leave the old circle standing.
        drawCurrent(PctAreaZ);
        curPos_[2] = TextValue(TextCurrentPos[2]->text());
        drawCurrent(PctAreaZ);
    } else {
        drawCurrent(PctArea);
        // X and Y share one circle, so both are read again whichever of them changed.
        curPos_[0] = TextValue(TextCurrentPos[0]->text());
        curPos_[1] = TextValue(TextCurrentPos[1]->text());
        drawCurrent(PctArea);
    }
}

// ---- Hold moves and jog -------------------------------------------------------------------

double GraphicAxisCtlForm::Get_ManualDistance(int a, int side) const {
    const double m = maxMoveTbl_.at(a);
    const bool d = model::GraphicAxisCtl().Dir(envNum_, a);
    // Side 0 is positive when Dir is set, side 1 when it is not; Get_AxisDir applies the same rule
    // to jogs.
    const bool positive = (side == 0) == d;
    if (!model::IsUbexType(vellType_))
        return positive ? m : -m;
    const double p = axisObj_[a] ? axisObj_[a]->CurrentPosition() : 0;
    // On UBEX the travel shrinks as the stage nears the limit on the side it is moving to. With m
    // = 100, a positive move from 30 gets 70, and from -20 the full 100. A negative move from -30
    // gets -70, and from 30 the full -100.
    if (positive)
        return p < 0 ? m : m - p;
    return p > 0 ? -m : -(m - std::abs(p));
}

bool GraphicAxisCtlForm::Get_AxisDir(int a, int side) const {
    const bool d = model::GraphicAxisCtl().Dir(envNum_, a);
    return side == 0 ? d : !d;
}

void GraphicAxisCtlForm::CmdMove_MouseDown(int a, int side) {
    if (!assigned(a) || !Lock_Operation())
        return;
    Operation op(*this, *lock_);
    // On UBEX the distance is counted from the position.
    if (model::IsUbexType(vellType_) && !positionsKnown()) {
        showFailure("相対移動エラー", 1019);
        return;
    }
    stage::AxisCtlClass &axis = *axisObj_[a];
    const double d = Get_ManualDistance(a, side);
    // A stop request left from an earlier operation must not end this move.
    axis.StopFlg = false;
    // The move is sent with the whole permitted distance; releasing the button is what normally
    // ends it sooner, through CmdMove_MouseUp.
    const bool ok = lock_->move(axis, [&] { return axis.Move(d, 0, 0, 0, false); });
    settle(ok);
    if (!ok)
        showFailure("相対移動エラー", 1019);
}

// Takes no operation lock, because the hold move it has to stop is still holding it.
void GraphicAxisCtlForm::CmdMove_MouseUp(int a) {
    if (assigned(a))
        lock_->RequestStop(*axisObj_[a]);
}

void GraphicAxisCtlForm::CmdJOG_Click(int a, int index) {
    if (!assigned(a) || !Lock_Operation())
        return;
    Operation op(*this, *lock_);
    // X and Y have four jog buttons, 0 and 1 for side 0, 2 and 3 for side 1. Z has two, one for
    // each side.
    const int side = a == 2 ? (index != 0 ? 1 : 0) : (index > 1 ? 1 : 0);
    stage::AxisCtlClass &axis = *axisObj_[a];
    const bool dir = Get_AxisDir(a, side);
    const bool ok = lock_->move(axis, [&] { return axis.JogDrive(dir); });
    settle(ok);
    if (!ok)
        showFailureText(QStringLiteral("JOGエラー"), QStringLiteral("JOG error."));
}

// ---- Stop ---------------------------------------------------------------------------------

// A move through the all-axis object (a clicked point) stops as well: its wait polls the
// all-axis object's own request. The stops of axes without a running wait follow once the
// running waits have ended (StageLock), so the moving axes stop first.
void GraphicAxisCtlForm::CmdStop_Click() {
    if (allAxisObj_ && lock_->isWaiting(*allAxisObj_))
        lock_->RequestStop(*allAxisObj_);
    // Covers X and Y only; Z has its own stop in CmdZStop_Click. Like the release of a hold
    // button, it works without the operation lock.
    for (int i = 0; i < 2; ++i)
        if (settingAxis(i) != 0 && assigned(i))
            lock_->RequestStop(*axisObj_[i]);
}

void GraphicAxisCtlForm::CmdZStop_Click() {
    // A move to a memory slot can carry Z together with X and Y in one all-axis command, so
    // stopping Z has to stop that command too.
    if (allAxisObj_ && lock_->isWaiting(*allAxisObj_))
        lock_->RequestStop(*allAxisObj_);
    if (assigned(2))
        lock_->RequestStop(*axisObj_[2]);
}

// ---- Origins and speed --------------------------------------------------------------------

// The display is zeroed before the controller is told; a refusal puts the previous position
// and window back.
void GraphicAxisCtlForm::CmdReset_Click(int i) {
    if (!assigned(i) || !Lock_Operation())
        return;
    Operation op(*this, *lock_);
    PlanePicture *picture = i == 2 ? PctAreaZ : PctArea;
    const double oldPos = curPos_[i];
    const double oldOffset = plane_.AreaOffset(i);
    // Shifting the window by the same amount as the position keeps the stage at the same spot in
    // the picture: offset 50 and position 30 become 20 and 0, still 20 apart.
    plane_.setAreaOffset(i, oldOffset - oldPos);
    curPos_[i] = 0;
    redraw(picture);
    stage::AxisCtlClass &axis = *axisObj_[i];
    if (!lock_->onAxis(axis, [&] { return axis.ResetPosition(); })) {
        plane_.setAreaOffset(i, oldOffset);
        curPos_[i] = oldPos;
        redraw(picture);
        showFailure("論理原点設定エラー", 1021);
    }
}

void GraphicAxisCtlForm::CmdROrg_Click(int i) {
    if (!assigned(i) || !Lock_Operation())
        return;
    Operation op(*this, *lock_);
    // The distance back to the logical origin is taken from the axis's position, so a doubtful one
    // is read again first.
    if (!positionsKnown()) {
        showFailure("相対移動エラー", 1019);
        return;
    }
    stage::AxisCtlClass &axis = *axisObj_[i];
    const double p = axis.CurrentPosition();
    const bool ok = lock_->move(axis, [&] { return axis.ReturnLogicalOrigin(p, 0, 0, 0); });
    settle(ok);
    if (!ok)
        showFailure("相対移動エラー", 1019);
}

void GraphicAxisCtlForm::CmdReturnOrg_Click(int i) {
    if (!assigned(i) || !Lock_Operation())
        return;
    Operation op(*this, *lock_);
    stage::AxisCtlClass &axis = *axisObj_[i];
    bool dir = false;
    // Unlike the logical origin return, this passes no position to the controller, so doubtful
    // positions need not be read beforehand.
    const bool ok = lock_->move(axis, [&] { return axis.ReturnOrigin(dir); });
    settle(ok);
    if (!ok)
        showFailure("機械原点復帰エラー", 1022);
}

void GraphicAxisCtlForm::CmbSpeed_Click() {
    if (!Lock_Operation())
        return;
    Operation op(*this, *lock_);
    for (int i = 0; i < 3; ++i) {
        if (!assigned(i))
            continue;
        if (!Set_AxisSpeed(CmbSpeed->currentIndex(), i)) {
            showFailure("速度設定エラー", 1015);
            // The first failure ends the loop. Axes handled before it keep the new speed, and
            // later ones are not tried.
            break;
        }
    }
}

// ---- Click-to-move ------------------------------------------------------------------------

bool GraphicAxisCtlForm::moveAll(const std::array<double, 4> &amount) {
    stage::AxisCtlClass &all = *allAxisObj_;
    all.StopFlg = false;
    return lock_->move(
        all, [&] { return all.MoveAllAxis(amount[0], amount[1], amount[2], amount[3], true); });
}

bool GraphicAxisCtlForm::moveOne(int i, double amount) {
    stage::AxisCtlClass &axis = *axisObj_[i];
    return lock_->move(axis, [&] { return axis.Move(amount, 0, 0, 0, true); });
}

void GraphicAxisCtlForm::PctArea_MouseUp(double x, double y) {
    if (!Lock_Operation())
        return;
    {
        Operation op(*this, *lock_);
        // Returns before a target is set, so there is no circle to erase on this path.
        if (!positionsKnown()) {
            showFailure("相対移動エラー", 1019);
            return;
        }
        const model::GraphicAxisCtlClass &g = model::GraphicAxisCtl();
        const bool snap = g.Snap(envNum_);
        const double interval = g.GridInterval(envNum_);
        std::array<double, 2> target{curPos_[0], curPos_[1]};
        std::array<bool, 2> moving{false, false};
        std::array<double, 2> delta{0, 0};
        std::array<double, 4> amount{0, 0, 0, 0};
        const std::array<double, 2> pict{x, y};
        for (int i = 0; i < 2; ++i) {
            if (!assigned(i))
                continue;
            double t = plane_.Conv_PictToPos(i, pict[i]);
            // Snapping comes before the delta is taken, so the stage ends on the grid even if it
            // starts off it: from 3 to a snapped target of 10 the delta is 7.
            if (snap)
                t = GraphicPlane::Snap_ToGrid(t, interval);
            target[i] = t;
            moving[i] = true;
            delta[i] = t - curPos_[i];
            const int n = axisObj_[i]->AxisNo();
            // Stored by controller axis number, so with X on axis 2 and Y on axis 1, amount holds
            // Y's delta first and X's second.
            if (n >= 1 && n <= 4)
                amount[n - 1] = delta[i];
        }
        targetXY_ = target;
        drawTargets(PctArea);
        bool ok = true;
        const auto failed = [&] {
            ok = false;
            showFailure("相対移動エラー", 1019);
        };
        if (!model::isGroupedType(vellType_)) {
            if (!moveAll(amount))
                failed();
        } else if (moving[0] && moving[1] && axisObj_[0]->GrpNo() == axisObj_[1]->GrpNo()) {
            if (!moveAll({amount[0], amount[1], 0, 0}))
                failed();
        } else {
            // One group at a time; a failure of X still lets Y run, a stop ends the whole move
            // (the gate of moveOne).
            for (int i = 0; i < 2; ++i)
                if (moving[i] && !moveOne(i, delta[i]))
                    failed();
        }
        settle(ok);
    }
    // The second drawing erases the target circle. If the view was redrawn during the move, redraw
    // put the circle back once, so this still removes it.
    drawTargets(PctArea);
    targetXY_.reset();
}

void GraphicAxisCtlForm::PctAreaZ_MouseUp(double y) {
    if (!assigned(2) || !Lock_Operation())
        return;
    {
        Operation op(*this, *lock_);
        if (!positionsKnown()) {
            showFailure("相対移動エラー", 1019);
            return;
        }
        const model::GraphicAxisCtlClass &g = model::GraphicAxisCtl();
        double t = plane_.Conv_PictToPos(2, y);
        if (g.Snap(envNum_))
            t = GraphicPlane::Snap_ToGrid(t, g.GridInterval(envNum_));
        targetZ_ = t;
        drawTargets(PctAreaZ);
        const bool ok = moveOne(2, t - curPos_[2]);
        settle(ok);
        if (!ok)
            showFailure("相対移動エラー", 1019);
    }
    drawTargets(PctAreaZ);
    targetZ_.reset();
}

// ---- Positions after a stop ---------------------------------------------------------------

// The axis objects show the positions of the status replies their waits read. After a stop or
// a failed wait the stage may have gone on where no reply saw it (a line held by the
// controller), so every assigned axis's position is read again; the positions stay in doubt
// until every read has succeeded.
bool GraphicAxisCtlForm::readPositions() {
    // A failed read does not end the loop: the other axes still get fresh values, while the failed
    // one keeps its old text.
    bool all = true;
    for (int i = 0; i < 3; ++i) {
        if (!assigned(i))
            continue;
        stage::AxisCtlClass &axis = *axisObj_[i];
        // Going through the text box also updates curPos_ and moves the circle, by way of
        // positionChanged.
        if (lock_->readPosition(axis))
            setTextCurrentPos(i, model::NumberToText(axis.CurrentPosition()));
        else
            all = false;
    }
    positionsStale_ = !all;
    return all;
}

// Whether a move may be computed from the positions shown: a doubtful position is read first.
bool GraphicAxisCtlForm::positionsKnown() {
    // Confirmed positions cost no exchange with the controller. If a read fails here, the flag
    // stays set and the next operation that asks tries again.
    return !positionsStale_ || readPositions();
}

// Every move ends here. A stopped move may still report success, so the stop is checked separately
// from ok.
void GraphicAxisCtlForm::settle(bool ok) {
    if (!ok || lock_->stopped())
        readPositions();
}

} // namespace quenlo::ui
