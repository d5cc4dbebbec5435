// Default and cancel buttons of a window.
#include "platform/forms/DialogKeys.h"

#include "platform/forms/FieldValidation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace quenlo::platform {

namespace {

// Turns Enter and Esc into button clicks through an event filter that the window owns. A key press
// that the focused control ignores travels up to the window, where the filter picks a button.
// press() then drops the request if that button is gone, hidden or disabled, or if the focused
// field's check refuses.
class DialogKeyFilter : public QObject {
public:
    DialogKeyFilter(QWidget *window, QAbstractButton *ok, QAbstractButton *cancel)
        : QObject(window), window_(window), ok_(ok), cancel_(cancel) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != window_ || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shift and the keypad flag are let through, so Shift+Enter and keypad Enter count; Ctrl,
        // Alt or Meta leaves the key to the window.
        if (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
            if (focused && focused->window() == window_)
                press(focused);
            else
                press(ok_);
            // Consumed even when press() did nothing, so the window's own Enter handling does not
            // run.
            return true;
        }
        case Qt::Key_Escape:
            press(cancel_);
            return true;
        default:
            return false;
        }
    }

private:
    static void press(QAbstractButton *button) {
        if (!button || !button->isVisible() || !button->isEnabled())
            return;
        // A key moves no focus, so the check must be asked for here, before the click.
        if (!FieldValidation::validateFor(button))
            return;
        button->click();
    }

    QPointer<QWidget> window_;
    QPointer<QAbstractButton> ok_;
    QPointer<QAbstractButton> cancel_;
};

} // namespace

void setDialogButtons(QWidget *window, QAbstractButton *defaultButton,
                      QAbstractButton *cancelButton) {
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // The one the design names still looks like the default.
    if (auto *ok = qobject_cast<QPushButton *>(defaultButton))
        ok->setDefault(true);
    window->installEventFilter(new DialogKeyFilter(window, defaultButton, cancelButton));
}

} // namespace quenlo::platform
