// The terminal window: lines typed by hand go to one device through its interface object, and
// the reply that follows each is appended to a log.
#pragma once

#include "comm/CommObject.h"

#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quenlo::ui {

class TerminalForm : public QWidget {
    Q_OBJECT
public:
    explicit TerminalForm(QWidget *parent = nullptr);
    ~TerminalForm() override;

    // Opens a terminal on `obj`: sets the port's terminal flag, loads and shows the window.
    // Null when the port already has a terminal (the caller says so) or obj is null.
    static TerminalForm *Open(const std::shared_ptr<comm::CommObject> &obj);
    // The same for the interface object of device-list entry n (1-32); null also when the
    // entry has no interface object.
    static TerminalForm *OpenForDevice(int n);

    std::shared_ptr<comm::CommObject> Term_IOobj() const { return obj_; }
    void setTerm_IOobj(std::shared_ptr<comm::CommObject> obj) { obj_ = std::move(obj); }

    // Resets the object's flags, shows the window and its interface, and opens the port when
    // it is closed.
    void Form_Load();

    // Echoes Data, sends it and waits for one reply. False on a communication error, and when
    // the port is in another exchange: nothing is echoed or sent then, and a box says so.
    bool MultiSend(QString &Data);
    // Waits for one reply and appends it to the log.
    bool MultiRecive();

    // A reply with the line end the log shows: for USB cut at the first CR; for RS-232C and
    // GPIB kept when it holds CR LF, else cut at the first CR (or LF); CR LF appended.
    static QString NormalizeReply(short interfaceKind, const QString &reply);

    // The log as stored, with CR LF line ends.
    QString LogText() const;
    // True while the window waits for a reply.
    bool Waiting() const { return waiting_; }

    void Command1_Click();

    QGroupBox *Frame2 = nullptr;
    QLabel *LabelIF = nullptr;
    QLineEdit *TextIF = nullptr;
    QLabel *LabelID = nullptr;
    QLineEdit *TextID = nullptr;
    QLineEdit *SendText = nullptr;
    QPlainTextEdit *ReceiveText = nullptr;
    QPushButton *Command1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool DspTermIF();
    void SendText_Enter();
    void appendLog(const QString &text);
    void stopOwnExchange();
    void ClearTermBusy();

    // Marks the window's send or reply wait, which holds the port, for its length: the close
    // stops that exchange.
    class OwnExchange {
    public:
        OwnExchange(TerminalForm &form, comm::Exchange &exchange);
        ~OwnExchange();
        OwnExchange(const OwnExchange &) = delete;
        OwnExchange &operator=(const OwnExchange &) = delete;

    private:
        TerminalForm &form_;
        comm::Exchange *outer_;
    };

    std::shared_ptr<comm::CommObject> obj_;
    bool closing_ = false;
    bool waiting_ = false;
    // The exchange of this window's send or reply wait, while it holds the port.
    comm::Exchange *ownExchange_ = nullptr;
};

} // namespace quenlo::ui
