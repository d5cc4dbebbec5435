// The step window of the spreadsheet-instructed run, a view on MeasuringStep.
#include "ui/run/FrmMeasuringStep.h"

#include "measure/ExcelRunState.h"
#include "measure/ProgramState.h"
#include "model/Plan.h"
#include "model/TextTable.h"
#include "platform/forms/FieldValidation.h"
#include "platform/forms/FormFont.h"
#include "platform/forms/WindowWait.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenlo::ui::run {

namespace {

using measure::MeasuringStep;
using model::jpOrEn;

// Shows the step window and turns its controls into calls on MeasuringStep, which does the work
// and decides which buttons may be used. Each action is bracketed by beginAction() and
// endAction(), which mark the window as waiting, switch the buttons off and later restore them. A
// close can arrive while an action is still running; closeEvent() then aborts the row and puts off
// unload() until the wait is over. build() leaves the captions empty, so Form_Load() has to run
// before the window is of use.
QPushButton *button(const char *name) {
    auto *b = new QPushButton;
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

FrmMeasuringStep::FrmMeasuringStep(MeasuringStep &step, QWidget *parent)
    : QWidget(parent, Qt::Window), StepModeView(step) {
    setObjectName(QStringLiteral("FrmMeasuringStep"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    build();
    // The counter follows the step object through this signal; apart from the set-up message and
    // the clearing, nothing here writes to it.
    connect(&step, &MeasuringStep::countChanged, LblCount, &QLabel::setText);
}

FrmMeasuringStep::~FrmMeasuringStep() = default;

// Show without arguments: the modeless window comes forward.
void FrmMeasuringStep::bringForward() {
    // Three calls are needed: show() for a hidden window, raise() for one behind others, and
    // activateWindow() to ask for the keyboard focus.
    show();
    raise();
    activateWindow();
}

void FrmMeasuringStep::build() {
    Frame1 = new QGroupBox;
    CmdTop = button("CmdTop");
    CmdPrev = button("CmdPrev");
    CmdNext = button("CmdNext");
    CmdNow = button("CmdNow");
    LblCount = new QLabel;
    LblCount->setObjectName(QStringLiteral("LblCount"));
    LblCount->setAlignment(Qt::AlignCenter);
    LblCount->setFrameShape(QFrame::Panel);
    LblCount->setFrameShadow(QFrame::Sunken);
    LblCount->setMinimumHeight(24);
    auto *steps = new QGridLayout(Frame1);
    steps->addWidget(CmdTop, 0, 0);
    steps->addWidget(CmdPrev, 0, 1);
    steps->addWidget(CmdNext, 0, 2);
    steps->addWidget(CmdNow, 0, 3);
    steps->addWidget(LblCount, 1, 0, 1, 4);

    CmdOrigin = button("CmdOrigin");
    CmdExit = button("CmdExit");
    CmdMark = button("CmdMark");
    Label1 = new QLabel;
    TxtMark = new QLineEdit;
    TxtMark->setObjectName(QStringLiteral("TxtMark"));
    Label2 = new QLabel;
    Label2->setWordWrap(true);
    CmbRead = new QComboBox;
    CmbRead->setObjectName(QStringLiteral("CmbRead"));
    // Two empty entries reserve the rows, because setItemText() in Form_Load() has no effect on a
    // row that does not exist. Row 0 means receive after sending, row 1 do not receive.
    CmbRead->addItem(QString());
    CmbRead->addItem(QString());

    auto *mark = new QGridLayout;
    mark->addWidget(Label1, 0, 0);
    mark->addWidget(TxtMark, 0, 1);
    mark->addWidget(CmdMark, 0, 2);
    mark->addWidget(Label2, 1, 0);
    mark->addWidget(CmbRead, 1, 1);
    mark->setColumnStretch(1, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CmdOrigin);
    bottom->addStretch(1);
    bottom->addWidget(CmdExit);

    // The outer layout belongs to the window. Adding the inner layouts to it gives the widgets
    // created without a parent their owner.
    auto *all = new QVBoxLayout(this);
    all->addWidget(Frame1);
    all->addLayout(mark);
    all->addLayout(bottom);

    connect(CmdNext, &QPushButton::clicked, this,
            [this] { runAction(&MeasuringStep::CmdNext_Click); });
    connect(CmdPrev, &QPushButton::clicked, this,
            [this] { runAction(&MeasuringStep::CmdPrev_Click); });
    connect(CmdTop, &QPushButton::clicked, this,
            [this] { runAction(&MeasuringStep::CmdTop_Click); });
    connect(CmdNow, &QPushButton::clicked, this,
            [this] { runAction(&MeasuringStep::CmdNow_Click); });
    connect(CmdOrigin, &QPushButton::clicked, this,
            [this] { runAction(&MeasuringStep::CmdOrigin_Click); });
    connect(CmdMark, &QPushButton::clicked, this, [this] { CmdMark_Click(); });
    // Goes through closeEvent() like the title bar's close button, so both end the run the same
    // way.
    connect(CmdExit, &QPushButton::clicked, this, [this] { close(); });
    // activated reports the operator's choices only, so setting the index in Form_Load() does not
    // call back into the step.
    connect(CmbRead, &QComboBox::activated, this,
            [this](int index) { step().CmbRead_Click(index); });
    // The handler passes the typed text to the step and returns true whatever the text is, so no
    // entry is refused.
    platform::FieldValidation::setValidate(TxtMark, [this] {
        step().TxtMark_Validate(TxtMark->text());
        return true;
    });
}

void FrmMeasuringStep::Form_Load() {
    setWindowTitle(jpOrEn("Excel指示ｽﾃｯﾌﾟ計測", 513));
    CmdTop->setText(jpOrEn("|< 先頭へ(&F)", 516));
    CmdPrev->setText(jpOrEn("<< 前へ(&P)", 517));
    CmdNext->setText(jpOrEn("次へ(&N) >>", 518));
    CmdNow->setText(jpOrEn("現在行(&C)", 578));
    CmdOrigin->setText(jpOrEn("始点復帰(&R)", 520));
    CmdExit->setText(jpOrEn("戻る(&E)", 521));
    Frame1->setTitle(jpOrEn("ｽﾃｯﾌﾟ制御", 522));
    Label1->setText(jpOrEn("制御文字列", 514));
    CmdMark->setText(jpOrEn("送信(&M)", 519));
    Label2->setText(jpOrEn("送信後の受信", 523));
    CmbRead->setItemText(0, jpOrEn("受信する", 570));
    CmbRead->setItemText(1, jpOrEn("受信しない", 571));
    LblCount->clear();

    // If the step's own load fails, the mark fields are not filled and the buttons are not set
    // from the step's state.
    if (step().Form_Load()) {
        TxtMark->setText(model::Plan().MarkString);
        CmbRead->setCurrentIndex(model::Plan().MarkRead ? 0 : 1);
        SetButton();
    }
    if (model::JapaneseMode())
        platform::SetFormFont(this);
}

// The counterpart of EnableButtons(): it takes back the wait cursor, applies the step's decision
// button by button and sets TermEndOK again.
void FrmMeasuringStep::SetButton() {
    unsetCursor();
    const measure::StepButtons b = step().SetButton();
    CmdMark->setEnabled(b.Mark);
    CmdPrev->setEnabled(b.Prev);
    CmdTop->setEnabled(b.Top);
    CmdNext->setEnabled(b.Next);
    CmdNow->setEnabled(b.Now);
    CmdOrigin->setEnabled(b.Origin);
    CmdExit->setEnabled(b.Exit);
    measure::ProgState().TermEndOK = true;
}

// Switches the seven push buttons off for the length of an action; TxtMark and CmbRead are left
// alone. TermEndOK stays false until SetButton() runs.
void FrmMeasuringStep::EnableButtons() {
    setCursor(Qt::WaitCursor);
    for (QPushButton *b : {CmdExit, CmdMark, CmdNext, CmdOrigin, CmdPrev, CmdTop, CmdNow})
        b->setEnabled(false);
    measure::ProgState().TermEndOK = false;
}

void FrmMeasuringStep::beginAction() {
    platform::beginWait(this);
    EnableButtons();
}

void FrmMeasuringStep::endAction(bool restoreButtons) {
    // The outermost end runs a close asked for meanwhile, which ends the run.
    platform::endWait(this);
    // Actions can nest. With two begun, the first end returns here and leaves the buttons off, and
    // the second restores them. Nothing is restored either once the run has been unloaded by a
    // close that was waiting.
    if (platform::isWaiting(this) || step().unloaded())
        return;
    // Without the restore only the cursor returns to normal; the buttons stay off and TermEndOK
    // stays false.
    if (restoreButtons)
        SetButton();
    else
        unsetCursor();
}

// Common path for the actions that return nothing. The check comes first so that no new row starts
// on a window that is unloaded or about to be.
void FrmMeasuringStep::runAction(void (MeasuringStep::*action)()) {
    if (step().unloaded() || platform::isClosePending(this))
        return;
    beginAction();
    (step().*action)();
    endAction(true);
}

// Not sent through runAction() because the outcome decides whether the buttons come back.
void FrmMeasuringStep::CmdMark_Click() {
    if (step().unloaded() || platform::isClosePending(this))
        return;
    beginAction();
    const measure::MarkOutcome outcome = step().CmdMark_Click();
    // After a run-time error the buttons stay off: only closing the window is left.
    endAction(outcome != measure::MarkOutcome::Broken);
}

QList<QWidget *> FrmMeasuringStep::controls() const {
    return {Frame1,  CmdTop, CmdPrev, CmdNext, CmdNow,  CmdOrigin, CmdExit,
            CmdMark, Label1, TxtMark, Label2,  CmbRead, LblCount};
}

void FrmMeasuringStep::showSetUp() {
    for (QWidget *w : controls())
        w->setEnabled(false);
    // The counter label doubles as the message line; endSetUp() clears it again.
    LblCount->setText(jpOrEn("ｺﾝﾄﾛｰﾗ速度設定中", 1087));
    LblCount->setEnabled(true);
}

void FrmMeasuringStep::endSetUp() {
    LblCount->clear();
    // This also enables buttons the current row may not allow; SetButton(), called from
    // endAction(true), settles their final state.
    for (QWidget *w : controls())
        w->setEnabled(true);
}

void FrmMeasuringStep::closeEvent(QCloseEvent *event) {
    // The close is never refused. One asked for during an action ends the row under way
    // first and finishes the run once that action has returned.
    event->accept();
    // A further close after the run has ended has nothing left to finish.
    if (step().unloaded())
        return;
    if (platform::isWaiting(this))
        step().abortAction();
    // The window disappears at once, but unload() is held back while an action is on the stack,
    // since that action still uses the step and this window.
    hide();
    platform::closeWhenIdle(this, [this] { unload(); });
}

void FrmMeasuringStep::unload() {
    hide();
    // endAction() returns early for an unloaded step without touching the cursor, so the wait
    // cursor is removed here.
    unsetCursor();
    step().Form_QueryUnload();
}

} // namespace quenlo::ui::run
