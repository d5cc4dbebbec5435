// The one service through which the program shows every message box and every file or
// colour dialog. Tests and outside drivers answer them through a responder instead.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace quenlo::platform {

enum class MsgIcon { None, Critical, Exclamation, Question, Information };
enum class MsgButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
// The values are the classic message-box results, so code that stores them keeps them.
enum class MsgResult { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

enum class DialogKind { Message, OpenFile, SaveFile, Color };

// One shown box or dialog, as the responder saw it. For file dialogs `text` holds the
// filter and `title` the caption; `answerText` holds the chosen path or colour ("" when
// cancelled).
struct ShownDialog {
    DialogKind kind = DialogKind::Message;
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::OK;
    MsgResult answer = MsgResult::OK;
    QString answerText;
};

class Dialogs {
public:
    // The title every message box carries unless a caller names another.
    static void setAppTitle(const QString &title);
    static QString appTitle();

    static MsgResult MsgBox(const QString &text, MsgIcon icon = MsgIcon::None,
                            MsgButtons buttons = MsgButtons::OK, const QString &title = {},
                            QWidget *parent = nullptr);

    // "" when the operator cancels.
    static QString GetOpenFileName(const QString &title, const QString &startPath,
                                   const QString &filter, QWidget *parent = nullptr);
    static QString GetSaveFileName(const QString &title, const QString &startPath,
                                   const QString &filter, QWidget *parent = nullptr);
    // nullopt when the operator cancels.
    static std::optional<QColor> GetColor(const QColor &initial, QWidget *parent = nullptr);

    // Runs `hook` before every box or dialog opens, whether shown or answered without
    // showing: a control that follows a held mouse button lets go, as the box takes the
    // mouse away from it.
    static void whenOpening(std::function<void()> hook);
};

// While one exists, no dialog is shown: each is recorded and answered from the queue.
// With an empty queue a message box gets its default button (the first one) and a
// file or colour dialog is cancelled.
class ScriptedResponder {
public:
    ScriptedResponder();
    ~ScriptedResponder();
    ScriptedResponder(const ScriptedResponder &) = delete;
    ScriptedResponder &operator=(const ScriptedResponder &) = delete;

    void queueAnswer(MsgResult answer);
    void queueFile(const QString &path); // "" answers "cancelled"
    void queueColor(const QColor &color);

    const std::vector<ShownDialog> &shown() const { return shown_; }
    std::vector<ShownDialog> messages() const; // message boxes only
    QStringList messageTexts() const;          // their texts, in the order shown
    void clear() { shown_.clear(); }

    // Called for each dialog; fills in the answer. Public for the service only.
    void respond(ShownDialog &dialog);

private:
    struct Answer {
        std::optional<MsgResult> result;
        std::optional<QString> text;
    };
    std::deque<Answer> answers_;
    std::vector<ShownDialog> shown_;
    ScriptedResponder *previous_ = nullptr;
};

// The default button of a button set, as a box shows it focused.
MsgResult defaultAnswer(MsgButtons buttons);

} // namespace quenlo::platform
