// The terminal window.
#include "ui/setup/TerminalForm.h"

#include "comm/StdCommModule.h"
#include "measure/ProgramState.h"
#include "model/DevListClass.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/events/PumpEvents.h"
#include "platform/forms/FormFont.h"
#include "platform/forms/WidgetText.h"
#include "platform/forms/WindowWait.h"
#include "ui/setup/SetupTexts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quenlo::ui {

using setup::caption;

namespace {

// Runs a terminal window on one communication object: typed lines go out, replies are appended to
// a log. Open claims the port's busy flag, then Form_Load shows the window and opens the port;
// closing releases the flag. Return in the input line leads through SendText_Enter to MultiSend,
// which writes the line and calls MultiRecive to poll for the reply. Polling pumps events, so keys
// and even a close can arrive in the middle of an exchange; ownExchange_, waiting_ and closing_
// keep a second exchange out and end the loop.
void colour(QWidget *w, const QColor &background, const QColor &text = Qt::black) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Disabled, QPalette::Base, background);
    p.setColor(QPalette::Disabled, QPalette::Text, text);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void bold(QWidget *w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

// Gives a reference to the busy flag of the object's port, address or ID, so callers both read and
// set it through this. The casts rely on Interface() naming the object's real class.
bool &termBusyOf(const comm::CommObject &obj) {
    static bool none = false;
    switch (obj.Interface()) {
    case comm::kRS232C:
        return comm::RSTermBusy(static_cast<const comm::RS232CClass &>(obj).ComPort());
    case comm::kGPIB:
        return comm::GPTermBusy(static_cast<const comm::GPIBClass &>(obj).Address());
    case comm::kUSB:
        return comm::USBTermBusy(static_cast<const comm::USBClass &>(obj).ID());
    default:
        // Reset at each call, so an object of another interface is never found busy, even after
        // Open has set this shared flag.
        none = false;
        return none;
    }
}

// A per-axis stage screen is loaded: matched by its class name, exactly.
bool axisScreenLoaded() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        QString name = QString::fromLatin1(w->metaObject()->className());
        // Drops the namespaces: in "quenlo::ui::AxisCtlForm" the last "::" is at 10, so the name
        // starts at 12. Without a colon the position is -1 and mid returns the whole name.
        name = name.mid(name.lastIndexOf(QLatin1String("::")) + (name.contains(u':') ? 2 : 0));
        if (name == QLatin1String("AxisCtlForm"))
            return true;
    }
    return false;
}

// The main window's device-registration tab, disabled while a measurement runs.
bool registrationTabEnabled() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *tabs = w->findChild<QTabWidget *>(QStringLiteral("SSTab1")))
            return tabs->isTabEnabled(0);
    // With no such tab widget in any window, nothing counts as disabled.
    return true;
}

} // namespace

TerminalForm::TerminalForm(QWidget *parent) : QWidget(parent, Qt::Window) {
    // Qt does not delete the window on close; closeEvent hands it to unloadWindow instead.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("TerminalForm"));
    setWindowTitle(QStringLiteral("Terminal"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    Frame2 = new QGroupBox;
    Frame2->setObjectName(QStringLiteral("Frame2"));
    LabelIF = new QLabel(QStringLiteral("Interface:"));
    LabelID = new QLabel;
    TextIF = new QLineEdit;
    TextID = new QLineEdit;
    LabelIF->setObjectName(QStringLiteral("LabelIF"));
    LabelID->setObjectName(QStringLiteral("LabelID"));
    TextIF->setObjectName(QStringLiteral("TextIF"));
    TextID->setObjectName(QStringLiteral("TextID"));
    for (QWidget *w : {static_cast<QWidget *>(LabelIF), static_cast<QWidget *>(LabelID),
                       static_cast<QWidget *>(TextIF), static_cast<QWidget *>(TextID)})
        bold(w);
    // These two fields only display. Because they are disabled, colour also sets the disabled
    // palette entries, which keeps their background and text from turning grey.
    for (QLineEdit *t : {TextIF, TextID}) {
        t->setEnabled(false);
        t->setAlignment(Qt::AlignCenter);
    }
    colour(LabelIF, QColor(128, 128, 255), Qt::white);
    colour(TextIF, QColor(192, 192, 255));
    colour(LabelID, QColor(255, 128, 0), Qt::white);
    colour(TextID, QColor(255, 224, 192));
    auto *frameLayout = new QHBoxLayout(Frame2);
    frameLayout->addWidget(LabelIF);
    frameLayout->addWidget(TextIF);
    frameLayout->addWidget(LabelID);
    frameLayout->addWidget(TextID);

    SendText = new QLineEdit;
    SendText->setObjectName(QStringLiteral("SendText"));
    SendText->installEventFilter(this);
    ReceiveText = new QPlainTextEdit;
    ReceiveText->setObjectName(QStringLiteral("ReceiveText"));
    ReceiveText->setLineWrapMode(QPlainTextEdit::NoWrap);
    ReceiveText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ReceiveText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    colour(ReceiveText, QColor(224, 224, 224));
    Command1 = new QPushButton(QStringLiteral("End"));
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &TerminalForm::Command1_Click);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Command1);
    auto *root = new QVBoxLayout(this);
    root->addWidget(Frame2);
    root->addWidget(SendText);
    root->addWidget(ReceiveText, 1);
    root->addLayout(bottom);
    setTabOrder(SendText, ReceiveText);
    setTabOrder(ReceiveText, Command1);
    resize(480, 360);
}

TerminalForm::~TerminalForm() = default;

// Returns null for a missing object or a port that already has a terminal. A port that fails to
// open still gives a window, with a message shown by Form_Load.
TerminalForm *TerminalForm::Open(const std::shared_ptr<comm::CommObject> &obj) {
    if (!obj)
        return nullptr;
    bool &busy = termBusyOf(*obj);
    if (busy)
        return nullptr;
    auto *form = new TerminalForm;
    form->setTerm_IOobj(obj);
    // Set before Form_Load, which may show a message box; a second Open for the same port arriving
    // meanwhile is then refused.
    busy = true;
    form->Form_Load();
    return form;
}

TerminalForm *TerminalForm::OpenForDevice(int n) {
    // Device numbers count from 1 up to and including kCount.
    if (n < 1 || n > model::DevListClass::kCount)
        return nullptr;
    const model::DevListClass &list = model::DeviceList();
    return Open(comm::GetCommObj(list.Dev_IF(n), list.Dev_No(n)));
}

void TerminalForm::Form_Load() {
    if (obj_) {
        // closeEvent leaves the cancel flag set on the object, and the object can outlive the
        // window, so a new terminal has to clear it before using the port.
        obj_->setIO_TmMsg(false);
        obj_->setIO_Cancel_Msg(false);
    }
    closing_ = false;
    if (model::JapaneseMode())
        platform::SetFormFont(this);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // DspTermIF is true only for a known interface whose port is still closed, so a port already
    // open is used as it is. It is false without an object, which keeps the dereference after it
    // valid.
    if (DspTermIF() && !obj_->WZIOOpen())
        platform::Dialogs::MsgBox(caption("デバイスが使用できません。", 1066),
                                  platform::MsgIcon::Critical, platform::MsgButtons::OK, {}, this);
}

bool TerminalForm::DspTermIF() {
    if (!obj_)
        return false;
    switch (obj_->Interface()) {
    case comm::kRS232C:
        LabelID->setText(QStringLiteral("Port:"));
        TextIF->setText(QStringLiteral("RS232C"));
        TextID->setText(
            QStringLiteral("COM%1").arg(static_cast<const comm::RS232CClass &>(*obj_).ComPort()));
        break;
    case comm::kGPIB:
        LabelID->setText(QStringLiteral("Address:"));
        TextIF->setText(QStringLiteral("GPIB"));
        TextID->setText(QString::number(static_cast<const comm::GPIBClass &>(*obj_).Address()));
        break;
    case comm::kUSB:
        LabelID->setText(QStringLiteral("ID:"));
        TextIF->setText(QStringLiteral("USB"));
        TextID->setText(QString::number(static_cast<const comm::USBClass &>(*obj_).ID()));
        break;
    default:
        return false;
    }
    return !obj_->IO_Open_State();
}

// Handles both the main Return key and the keypad's Enter, and returns true so that the line edit
// does not process the key as well.
bool TerminalForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == SendText && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SendText_Enter();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TerminalForm::SendText_Enter() {
    // A line sent during a send or its wait would start a second exchange inside the first,
    // and its reply would be shown under the wrong line.
    if (!obj_ || ownExchange_ || closing_)
        return;
    // An open port sends the line, and MultiSend clears the field; a closed one brings the message
    // and the line is dropped.
    if (obj_->IO_Open_State()) {
        QString data = SendText->text();
        MultiSend(data);
        return;
    }
    const QString text =
        model::JapaneseMode()
            ? QStringLiteral("通信が接続されていません。\r\n接続を行って下さい。")
            : model::TextTable(1039) + QStringLiteral("\r\n") + model::TextTable(1067);
    platform::Dialogs::MsgBox(text, platform::MsgIcon::Exclamation, platform::MsgButtons::OK, {},
                              this);
    SendText->clear();
}

// Text is inserted at the cursor, which the user may have moved by clicking in the log, so it is
// first put at the end. The second move keeps the newest text in view.
void TerminalForm::appendLog(const QString &text) {
    ReceiveText->moveCursor(QTextCursor::End);
    ReceiveText->insertPlainText(platform::toWidgetText(text));
    ReceiveText->moveCursor(QTextCursor::End);
}

QString TerminalForm::LogText() const {
    return platform::fromWidgetText(ReceiveText->toPlainText());
}

// True means that the line was written, not that a reply came, as the result of MultiRecive is not
// passed on. A missing object, a port in use or a failed write gives false.
bool TerminalForm::MultiSend(QString &Data) {
    if (!obj_)
        return false;
    platform::WindowWait hold(this);
    const std::shared_ptr<comm::CommObject> obj = obj_; // outlives a close during the send
    // The line and its reply are one exchange of this window's: it ends with this send,
    // however the send ends.
    comm::Exchange exchange(*obj);
    if (!exchange) {
        platform::Dialogs::MsgBox(comm::PortBusyText(), platform::MsgIcon::Exclamation,
                                  platform::MsgButtons::OK, {}, this);
        return false;
    }
    // Makes the exchange reachable for stopOwnExchange. Being declared after the exchange, it is
    // destroyed first, so ownExchange_ never points to an exchange that has ended.
    const OwnExchange own(*this, exchange);
    try {
        // The line is logged before the write, so it stays in the log when the write fails.
        appendLog(Data + QStringLiteral("\r\n"));
        SendText->clear();
        obj->WZIOWrite(Data);
    } catch (const std::exception &) {
        platform::Dialogs::MsgBox(caption("通信エラーが発生しました。", 1068),
                                  platform::MsgIcon::Critical, platform::MsgButtons::OK, {}, this);
        return false;
    }
    // Called while this function's exchange is still held, so nothing else can get between the
    // line and its reply.
    MultiRecive();
    return true;
}

// Only a caught exception gives false; a wait already running, a missing object, a port in use or
// an ended wait without a reply all give true.
bool TerminalForm::MultiRecive() {
    if (waiting_)
        return true;
    platform::WindowWait hold(this);
    const std::shared_ptr<comm::CommObject> obj = obj_; // outlives a close during the wait
    if (!obj)
        return true;
    comm::Exchange exchange(*obj);
    if (!exchange)
        return true;
    const OwnExchange own(*this, exchange);
    waiting_ = true;
    bool result = true;
    try {
        QString reply;
        // Each turn lets events through before reading, so a close can set closing_ and end the
        // wait. An empty but successful read means keep waiting. The first part that is not empty
        // is taken as the whole reply, even if that read reported failure, because the text is
        // tested before ok.
        for (;;) {
            platform::pumpEvents(0);
            if (closing_)
                break;
            QString part;
            const bool ok = obj->WZIORead(part);
            if (!part.isEmpty()) {
                reply = part;
                break;
            }
            if (!ok)
                break;
        }
        if (!reply.isEmpty())
            appendLog(NormalizeReply(obj->Interface(), reply));
    } catch (const std::exception &) {
        platform::Dialogs::MsgBox(caption("通信エラーが発生しました。", 1068),
                                  platform::MsgIcon::Critical, platform::MsgButtons::OK, {}, this);
        result = false;
    }
    // Reached after every break and after the caught exception; if it stayed set, later calls
    // would return at once without reading.
    waiting_ = false;
    return result;
}

// Remembers the pointer that was set before and puts it back at the end. MultiRecive runs inside
// MultiSend, so when its exchange ends, the outer one of MultiSend is current again and can still
// be stopped.
TerminalForm::OwnExchange::OwnExchange(TerminalForm &form, comm::Exchange &exchange)
    : form_(form), outer_(std::exchange(form.ownExchange_, &exchange)) {}

TerminalForm::OwnExchange::~OwnExchange() {
    form_.ownExchange_ = outer_;
}

// Makes the logged reply end its line. USB text is cut at the first CR, so "1.5\r\n2" becomes
// "1.5\r\n". For the others a reply containing CR+LF stays whole, and "AB\rCD" becomes "AB\r\n".
QString TerminalForm::NormalizeReply(short interfaceKind, const QString &reply) {
    const QString crlf = QStringLiteral("\r\n");
    if (interfaceKind == comm::kUSB) {
        const qsizetype cr = reply.indexOf(u'\r');
        return (cr < 0 ? reply : reply.left(cr)) + crlf;
    }
    if (reply.contains(crlf))
        return reply;
    // A CR is preferred even when an LF stands before it: "A\nB\rC" is cut at 3 and keeps "A\nB".
    // The LF counts only when there is no CR.
    qsizetype cut = reply.indexOf(u'\r');
    if (cut < 0)
        cut = reply.indexOf(u'\n');
    return (cut < 0 ? reply : reply.left(cut)) + crlf;
}

// The button closes the window only if the program state permits it, no axis screen is loaded and
// the registration tab is enabled; otherwise the window stays and says why.
void TerminalForm::Command1_Click() {
    const bool allowed =
        measure::ProgState().TermEndOK && !axisScreenLoaded() && registrationTabEnabled();
    if (allowed) {
        close();
        return;
    }
    platform::Dialogs::MsgBox(
        caption("ステージ操作画面表示中または計測実行中はターミナルを終了できません。", 1065),
        platform::MsgIcon::Exclamation, platform::MsgButtons::OK, {}, this);
}

// Ends this window's own exchange, its held write or its read, and nothing else: while this
// window holds the port no other part of the program can write or read on it, and while it
// does not, a read on the port belongs to someone else and is left alone.
void TerminalForm::stopOwnExchange() {
    if (ownExchange_)
        ownExchange_->stop();
}

void TerminalForm::closeEvent(QCloseEvent *event) {
    event->accept();
    if (closing_)
        return;
    // Set before the exchange is stopped, so the read loop sees it on its next check, and a
    // further close event returns above without repeating the cleanup.
    closing_ = true;
    stopOwnExchange();
    if (obj_)
        obj_->setIO_Cancel_Msg(true);
    // Frees the port for the next Open; this needs obj_, so it comes before the window is
    // unloaded.
    ClearTermBusy();
    platform::unloadWindow(this);
}

void TerminalForm::ClearTermBusy() {
    if (obj_)
        termBusyOf(*obj_) = false;
}

} // namespace quenlo::ui
