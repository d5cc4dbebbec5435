// Message boxes and common dialogs, with the scripted answers used by tests and by
// QUENLO_DIALOG_ANSWERS / QUENLO_DIALOG_LOG.
#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMessageBox>
#include <QTextStream>

namespace quenlo::platform {

namespace {

// Takes each message box, file dialog and colour dialog along one path: a ShownDialog is filled
// in, offered to answerWithoutShowing, put on screen through Qt only if that declines, then logged
// and its answer returned. A ScriptedResponder has first call on the answer, then the lines of the
// answers file, then the operator. The title, the current responder, the outside answers and the
// opening hooks are function-local statics, created on first use and shared by the whole process
// without a lock, so calls belong on the GUI thread.
QString &titleStore() {
    static QString title = QStringLiteral("Quenlo");
    return title;
}

// Top of a stack of responders linked through previous_, null when there is none. It is returned
// by reference so that the constructor and destructor of ScriptedResponder can replace it.
ScriptedResponder *&currentResponder() {
    static ScriptedResponder *responder = nullptr;
    return responder;
}

const char *iconName(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Critical:
        return "critical";
    case MsgIcon::Exclamation:
        return "exclamation";
    case MsgIcon::Question:
        return "question";
    case MsgIcon::Information:
        return "information";
    case MsgIcon::None:
        break;
    }
    return "none";
}

const char *buttonsName(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::OK:
        return "OK";
    case MsgButtons::OKCancel:
        return "OKCancel";
    case MsgButtons::AbortRetryIgnore:
        return "AbortRetryIgnore";
    case MsgButtons::YesNoCancel:
        return "YesNoCancel";
    case MsgButtons::YesNo:
        return "YesNo";
    case MsgButtons::RetryCancel:
        return "RetryCancel";
    }
    return "OK";
}

const char *kindName(DialogKind kind) {
    switch (kind) {
    case DialogKind::Message:
        return "message";
    case DialogKind::OpenFile:
        return "open";
    case DialogKind::SaveFile:
        return "save";
    case DialogKind::Color:
        return "color";
    }
    return "message";
}

// These words go into the log and are also what parseResult matches against, so changing one
// changes both the log and the accepted answers file.
QString resultName(MsgResult r) {
    switch (r) {
    case MsgResult::OK:
        return QStringLiteral("OK");
    case MsgResult::Cancel:
        return QStringLiteral("Cancel");
    case MsgResult::Abort:
        return QStringLiteral("Abort");
    case MsgResult::Retry:
        return QStringLiteral("Retry");
    case MsgResult::Ignore:
        return QStringLiteral("Ignore");
    case MsgResult::Yes:
        return QStringLiteral("Yes");
    case MsgResult::No:
        return QStringLiteral("No");
    }
    return QStringLiteral("OK");
}

// Compares with each result name, ignoring case: "yes" gives Yes, while "file:a.txt" matches
// nothing and gives nullopt.
std::optional<MsgResult> parseResult(const QString &word) {
    for (MsgResult r : {MsgResult::OK, MsgResult::Cancel, MsgResult::Abort, MsgResult::Retry,
                        MsgResult::Ignore, MsgResult::Yes, MsgResult::No})
        if (word.compare(resultName(r), Qt::CaseInsensitive) == 0)
            return r;
    return std::nullopt;
}

// Has to list the same buttons as toQt puts on the box for each set; otherwise an outside answer
// could name a button the box lacks, or be refused for one it has.
bool hasButton(MsgButtons buttons, MsgResult r) {
    using R = MsgResult;
    switch (buttons) {
    case MsgButtons::OK:
        return r == R::OK;
    case MsgButtons::OKCancel:
        return r == R::OK || r == R::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return r == R::Abort || r == R::Retry || r == R::Ignore;
    case MsgButtons::YesNoCancel:
        return r == R::Yes || r == R::No || r == R::Cancel;
    case MsgButtons::YesNo:
        return r == R::Yes || r == R::No;
    case MsgButtons::RetryCancel:
        return r == R::Retry || r == R::Cancel;
    }
    return false;
}

// Answers given from outside the process: one per line, consumed in order.
// "OK", "Cancel", "Yes", "No", "Abort", "Retry", "Ignore", "file:PATH", "color:#rrggbb".
class EnvironmentAnswers {
public:
    // Runs once, at the first dialog that no responder answers, and reads the whole file then.
    // Later changes to the variable or the file have no effect.
    EnvironmentAnswers() {
        const QString path = qEnvironmentVariable("QUENLO_DIALOG_ANSWERS");
        if (path.isEmpty())
            return;
        // Set before the file is opened: even when it cannot be read, no dialog is shown, message
        // boxes get their default button and the others count as cancelled.
        active_ = true;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&f);
            while (!in.atEnd()) {
                const QString line = in.readLine().trimmed();
                // Blank lines are dropped, so an empty line cannot be used to stand for a
                // cancelled dialog or to skip one.
                if (!line.isEmpty())
                    lines_.push_back(line);
            }
        }
    }
    bool active() const { return active_; }
    // Running out of lines does not clear active_, so the dialogs after the last line are still
    // answered without showing.
    std::optional<QString> next() {
        if (lines_.empty())
            return std::nullopt;
        QString line = lines_.front();
        lines_.pop_front();
        return line;
    }

private:
    bool active_ = false;
    std::deque<QString> lines_;
};

EnvironmentAnswers &environmentAnswers() {
    static EnvironmentAnswers answers;
    return answers;
}

// Appends one compact JSON object per line. The variable is read at each call, unlike the one for
// the answers, so logging can start or stop during a run.
void logDialog(const ShownDialog &d) {
    const QString path = qEnvironmentVariable("QUENLO_DIALOG_LOG");
    if (path.isEmpty())
        return;
    QJsonObject o;
    o["kind"] = kindName(d.kind);
    o["title"] = d.title;
    o["text"] = d.text;
    if (d.kind == DialogKind::Message) {
        o["icon"] = iconName(d.icon);
        o["buttons"] = buttonsName(d.buttons);
        o["answer"] = resultName(d.answer);
    } else {
        o["answer"] = d.answerText;
    }
    QFile f(path);
    // A log that cannot be opened loses the entry but leaves the dialog's answer as it was.
    if (f.open(QIODevice::Append)) {
        f.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
        f.write("\n");
    }
}

// Hooks run in the order they were added and are not removed, so whatever a hook captures must
// stay valid for as long as dialogs can open.
std::vector<std::function<void()>> &openingHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// Fills in the answer without showing anything when a responder or outside answers are
// active. Returns false when the real dialog has to be shown.
bool answerWithoutShowing(ShownDialog &d) {
    // A hook must not call whenOpening itself: adding to the vector while this loop walks it can
    // move its elements.
    for (const std::function<void()> &hook : openingHooks())
        hook();
    // Checked before the outside answers, so no line of the file is used up while a responder
    // exists.
    if (ScriptedResponder *r = currentResponder()) {
        r->respond(d);
        return true;
    }
    EnvironmentAnswers &env = environmentAnswers();
    if (!env.active())
        return false;
    // Each dialog takes one line, even one that does not fit it: "Yes" met by a file dialog is
    // gone, and answerText stays empty, which means cancelled.
    const std::optional<QString> line = env.next();
    if (d.kind == DialogKind::Message) {
        // A box can only be answered with one of its own buttons: the caller acts on the
        // result as the box's, so any other answer gives the default button.
        const std::optional<MsgResult> r = line ? parseResult(*line) : std::nullopt;
        // For example, "Cancel" for a YesNo box is parsed but is not among its buttons, so the
        // answer becomes Yes.
        d.answer = r && hasButton(d.buttons, *r) ? *r : defaultAnswer(d.buttons);
    } else if (line && line->startsWith("file:") &&
               (d.kind == DialogKind::OpenFile || d.kind == DialogKind::SaveFile)) {
        d.answerText = line->mid(5);
    } else if (line && line->startsWith("color:") && d.kind == DialogKind::Color) {
        d.answerText = line->mid(6);
    }
    return true;
}

QMessageBox::StandardButtons toQt(MsgButtons b) {
    switch (b) {
    case MsgButtons::OK:
        return QMessageBox::Ok;
    case MsgButtons::OKCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton toQt(MsgResult r) {
    switch (r) {
    case MsgResult::OK:
        return QMessageBox::Ok;
    case MsgResult::Cancel:
        return QMessageBox::Cancel;
    case MsgResult::Abort:
        return QMessageBox::Abort;
    case MsgResult::Retry:
        return QMessageBox::Retry;
    case MsgResult::Ignore:
        return QMessageBox::Ignore;
    case MsgResult::Yes:
        return QMessageBox::Yes;
    case MsgResult::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// The button set matters only when the id is none of the seven known buttons.
MsgResult fromQt(int button, MsgButtons buttons) {
    switch (button) {
    case QMessageBox::Ok:
        return MsgResult::OK;
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    case QMessageBox::Abort:
        return MsgResult::Abort;
    case QMessageBox::Retry:
        return MsgResult::Retry;
    case QMessageBox::Ignore:
        return MsgResult::Ignore;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    default:
        break;
    }
    // Closed with the window's close button: what Escape would give.
    switch (buttons) {
    case MsgButtons::OK:
        return MsgResult::OK;
    case MsgButtons::YesNo:
        return MsgResult::No;
    case MsgButtons::AbortRetryIgnore:
        return MsgResult::Abort;
    // The sets left here, OKCancel, YesNoCancel and RetryCancel, all have a Cancel button.
    default:
        return MsgResult::Cancel;
    }
}

// Qt's file list writes dates and sizes in the desktop's locale, not the default one, and
// names a folder by a text its Japanese catalogue has only in the dialog's own context: the
// list speaks the program's language instead.
class FileListInProgramLanguage : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        // Other roles, such as icons and alignment, and any source other than a QFileSystemModel
        // pass through unchanged.
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        // The index belongs to this proxy, and the file system model can only be asked about its
        // own indexes, hence the mapping.
        const QModelIndex at = mapToSource(index);
        // The columns are those of QFileSystemModel: 1 is the size, 2 the type and 3 the
        // modification date. A folder's size and a file's type keep the source model's text.
        switch (index.column()) {
        case 1:
            if (!files->isDir(at))
                return QLocale().formattedDataSize(files->size(at));
            break;
        case 2:
            if (files->isDir(at))
                return QFileDialog::tr("Folder");
            break;
        case 3:
            return QLocale().toString(files->lastModified(at), QLocale::ShortFormat);
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

QString fileDialog(DialogKind kind, const QString &title, const QString &startPath,
                   const QString &filter, QWidget *parent) {
    ShownDialog d;
    d.kind = kind;
    d.title = title;
    d.text = filter;
    if (!answerWithoutShowing(d)) {
        QFileDialog dialog(parent, title, startPath, filter);
        // The dialog is the proxy's parent, so the proxy is deleted with it at the end of this
        // block.
        dialog.setProxyModel(new FileListInProgramLanguage(&dialog));
        // Opening demands a file that exists; saving leaves the file mode alone, so a new name can
        // be typed.
        if (kind == DialogKind::OpenFile)
            dialog.setFileMode(QFileDialog::ExistingFile);
        else
            dialog.setAcceptMode(QFileDialog::AcceptSave);
        // value(0) gives an empty string for an empty list, the same result as cancelling.
        if (dialog.exec() == QDialog::Accepted)
            d.answerText = dialog.selectedFiles().value(0);
    }
    logDialog(d);
    return d.answerText;
}

} // namespace

// The first button of each set. The real box, the responder and the outside answers all take their
// default from here, so an unattended run answers as pressing Enter on a freshly opened box would.
MsgResult defaultAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::OK:
    case MsgButtons::OKCancel:
        return MsgResult::OK;
    case MsgButtons::AbortRetryIgnore:
        return MsgResult::Abort;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNo:
        return MsgResult::Yes;
    case MsgButtons::RetryCancel:
        return MsgResult::Retry;
    }
    return MsgResult::OK;
}

void Dialogs::whenOpening(std::function<void()> hook) {
    openingHooks().push_back(std::move(hook));
}

void Dialogs::setAppTitle(const QString &title) {
    titleStore() = title;
}
QString Dialogs::appTitle() {
    return titleStore();
}

MsgResult Dialogs::MsgBox(const QString &text, MsgIcon icon, MsgButtons buttons,
                          const QString &title, QWidget *parent) {
    ShownDialog d;
    d.kind = DialogKind::Message;
    d.title = title.isEmpty() ? appTitle() : title;
    d.text = text;
    d.icon = icon;
    d.buttons = buttons;
    // On true, d.answer is already filled in and no widget has been created, so scripted runs skip
    // straight to the log.
    if (!answerWithoutShowing(d)) {
        QMessageBox box(parent);
        box.setWindowTitle(d.title);
        box.setText(text);
        switch (icon) {
        case MsgIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::None:
            break;
        }
        box.setStandardButtons(toQt(buttons));
        // Must follow setStandardButtons, because Qt looks the default button up among those
        // already on the box.
        box.setDefaultButton(toQt(defaultAnswer(buttons)));
        // exec runs a nested event loop, so timers and other events are still handled while the
        // box waits.
        d.answer = fromQt(box.exec(), buttons);
    }
    logDialog(d);
    return d.answer;
}

QString Dialogs::GetOpenFileName(const QString &title, const QString &startPath,
                                 const QString &filter, QWidget *parent) {
    return fileDialog(DialogKind::OpenFile, title, startPath, filter, parent);
}

QString Dialogs::GetSaveFileName(const QString &title, const QString &startPath,
                                 const QString &filter, QWidget *parent) {
    return fileDialog(DialogKind::SaveFile, title, startPath, filter, parent);
}

// All three sources of an answer deliver the colour as text, which is parsed once at the end.
// name() gives "#rrggbb", so an alpha value is not carried through.
std::optional<QColor> Dialogs::GetColor(const QColor &initial, QWidget *parent) {
    ShownDialog d;
    d.kind = DialogKind::Color;
    d.title = appTitle();
    d.text = initial.name();
    if (!answerWithoutShowing(d)) {
        QColor c = QColorDialog::getColor(initial, parent);
        // getColor returns an invalid colour when the operator cancels; it becomes the empty text
        // that stands for cancelled.
        d.answerText = c.isValid() ? c.name() : QString();
    }
    logDialog(d);
    if (d.answerText.isEmpty())
        return std::nullopt;
    QColor c(d.answerText);
    // Text that names no colour counts as cancelled for the caller, though the log written above
    // keeps the text as it was given.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

// Saves the responder active until now and takes its place, so an inner scope can answer its own
// dialogs with its own queue.
ScriptedResponder::ScriptedResponder() : previous_(currentResponder()) {
    currentResponder() = this;
}

// Puts back the one saved at construction, whatever is current now, so nested responders must be
// destroyed in reverse order of creation.
ScriptedResponder::~ScriptedResponder() {
    currentResponder() = previous_;
}

// Sets only the result and leaves the text unset; queueFile and queueColor do the opposite. This
// is how respond tells whether an entry suits a dialog.
void ScriptedResponder::queueAnswer(MsgResult answer) {
    answers_.push_back({answer, {}});
}
void ScriptedResponder::queueFile(const QString &path) {
    answers_.push_back({{}, path});
}
void ScriptedResponder::queueColor(const QColor &color) {
    answers_.push_back({{}, color.name()});
}

// Returns copies, which stay valid after clear() or further dialogs, unlike the reference that
// shown() gives.
std::vector<ShownDialog> ScriptedResponder::messages() const {
    std::vector<ShownDialog> out;
    for (const ShownDialog &d : shown_)
        if (d.kind == DialogKind::Message)
            out.push_back(d);
    return out;
}

QStringList ScriptedResponder::messageTexts() const {
    QStringList out;
    for (const ShownDialog &d : messages())
        out << d.text;
    return out;
}

// Takes one entry per dialog whether or not it suits: a queued Yes that meets a file dialog is
// used up and the dialog is cancelled. A queued result is passed on without the hasButton test, so
// queue one of the box's own buttons.
void ScriptedResponder::respond(ShownDialog &d) {
    std::optional<Answer> a;
    if (!answers_.empty()) {
        a = answers_.front();
        answers_.pop_front();
    }
    if (d.kind == DialogKind::Message)
        d.answer = (a && a->result) ? *a->result : defaultAnswer(d.buttons);
    else
        d.answerText = (a && a->text) ? *a->text : QString();
    // Recorded after the answer is filled in, so shown() and messages() include what each dialog
    // was answered.
    shown_.push_back(d);
}

} // namespace quenlo::platform
