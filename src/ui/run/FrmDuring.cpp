// The progress window of the continuous run.
#include "ui/run/FrmDuring.h"

#include "measure/ExcelRunState.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/FormFont.h"
#include "platform/forms/WindowWait.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenlo::ui::run {

namespace {

// Keeps at most one progress window registered and links its buttons to the continuous run. Show()
// creates the window on first use and reuses it afterwards, while Unload() empties the slot and
// hands the window over for destruction. Button clicks go to the run as pause, resume and abort
// calls, and the ProgressView overrides work the other way, changing what the window displays. The
// slot is a QPointer, so it turns null by itself if the window is destroyed elsewhere.
QPointer<FrmDuring> &loaded() {
    static QPointer<FrmDuring> window;
    return window;
}

} // namespace

FrmDuring *FrmDuring::current() {
    return loaded();
}

FrmDuring *FrmDuring::Show() {
    // The load step runs in the constructor, so a window that is already loaded keeps its
    // captions, range and bar position.
    if (!loaded()) {
        loaded() = new FrmDuring;
    }
    FrmDuring *window = loaded();
    window->show();
    window->raise();
    return window;
}

void FrmDuring::Unload() {
    FrmDuring *window = loaded();
    if (!window)
        return;
    // Cleared before the destruction, which may be delayed: a Show() in between then builds a new
    // window instead of returning the one about to go.
    loaded() = nullptr;
    // A window whose pause is still on the stack goes once that pause has returned.
    platform::destroyWindow(window);
}

FrmDuring::FrmDuring() : QWidget(nullptr, Qt::Window) {
    // Closing merely hides the window, so showAgain() can bring the same object back.
    setAttribute(Qt::WA_DeleteOnClose, false);
    LblRow = new QLabel(this);
    LblRow->setObjectName(QStringLiteral("LblRow"));
    LblRow->setMinimumWidth(300);
    PBar1 = new QProgressBar(this);
    PBar1->setObjectName(QStringLiteral("PBar1"));
    PBar1->setTextVisible(false);
    CmdStop = new QPushButton(QStringLiteral("一時停止"), this);
    CmdStop->setObjectName(QStringLiteral("CmdStop"));
    CmdContinue = new QPushButton(QStringLiteral("再開"), this);
    CmdContinue->setObjectName(QStringLiteral("CmdContinue"));
    CmdExit = new QPushButton(QStringLiteral("中止"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    for (QPushButton *button : {CmdStop, CmdContinue, CmdExit}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(90);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdContinue);
    buttons->addWidget(CmdExit);
    buttons->addWidget(CmdStop);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LblRow);
    layout->addWidget(PBar1);
    layout->addLayout(buttons);

    connect(CmdStop, &QPushButton::clicked, this, [this] { CmdStop_Click(); });
    connect(CmdContinue, &QPushButton::clicked, this, [this] { CmdContinue_Click(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { CmdExit_Click(); });
    Form_Load();
}

FrmDuring::~FrmDuring() {
    // After a delayed destruction the slot may already hold a newer window, which must stay
    // registered.
    if (loaded() == this)
        loaded() = nullptr;
}

void FrmDuring::Form_Load() {
    const bool japanese = model::JapaneseMode();
    QFont font = LblRow->font();
    font.setPointSize(japanese ? 9 : 8);
    LblRow->setFont(font);
    if (japanese) {
        setWindowTitle(platform::Dialogs::appTitle() + QStringLiteral(" 計測中"));
    } else {
        setWindowTitle(platform::Dialogs::appTitle() + QLatin1Char(' ') + model::TextTable(130));
        CmdStop->setText(model::TextTable(576));
        CmdContinue->setText(model::TextTable(577));
        CmdExit->setText(model::TextTable(117));
    }
    // A negative total becomes 0. With a range of 0 to 0, QProgressBar shows a busy indicator
    // instead of a fraction.
    PBar1->setRange(0, int(std::max<long>(measure::RunState().InstRowTotal, 0)));
    PBar1->setValue(0);
    CmdContinue->hide();
    CmdExit->hide();
    if (japanese)
        platform::SetFormFont(this);
}

void FrmDuring::setRowText(const QString &text) {
    LblRow->setText(text);
}

void FrmDuring::setRowCount(long count) {
    // QProgressBar ignores a value above its maximum and would stay where it was. Capping fills
    // the bar instead: with a maximum of 20, a count of 23 gives 20.
    PBar1->setValue(int(std::min(count, long(PBar1->maximum()))));
}

void FrmDuring::setStopEnabled(bool enabled) {
    CmdStop->setEnabled(enabled);
}

// Calls must come in pairs, since true begins a wait on the window and false ends it.
void FrmDuring::showPause(bool paused) {
    // The pause processes events on this window's behalf: an unload meanwhile waits for it.
    if (paused) {
        platform::beginWait(this);
        CmdContinue->show();
        CmdExit->show();
        CmdStop->hide();
    } else {
        CmdContinue->hide();
        CmdExit->hide();
        CmdStop->show();
        // Comes last because an unload held back by the wait may go ahead now; the window's
        // members are not used after it.
        platform::endWait(this);
    }
}

void FrmDuring::showAgain() {
    show();
}

// close() sends an event that is not spontaneous, so closeEvent() lets it through and resumes a
// paused run.
void FrmDuring::closeForMessage() {
    close();
}

// The call stays on the stack for the whole pause, so the clicks on CmdContinue and CmdExit are
// handled while it is still waiting.
void FrmDuring::CmdStop_Click() {
    measure::PauseRun(this);
}

void FrmDuring::CmdContinue_Click() {
    measure::ResumeRun();
}

void FrmDuring::CmdExit_Click() {
    measure::AbortRun();
}

void FrmDuring::closeEvent(QCloseEvent *event) {
    // The window belongs to the run: only the run (or its error message) closes it.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    // A closed window is paused no longer: the run must not stay stuck under it.
    measure::ResumeRun();
    QWidget::closeEvent(event);
}

} // namespace quenlo::ui::run
