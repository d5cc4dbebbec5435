// Field checks that run when a field loses the focus: one mechanism for every window. A
// refused field keeps the focus; each control says whether moving to it checks the field.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace quenlo::platform {

class FieldValidation : public QObject {
    Q_OBJECT
public:
    // The check of `field`. It shows its own message when it refuses and returns false; the
    // focus then stays in the field. An empty function removes the check.
    static void setValidate(QWidget *field, std::function<bool()> validate);

    // Whether moving the focus to (or clicking) `control` checks the field that loses the
    // focus. Every control does unless told otherwise (a Cancel button usually is).
    static void setCausesValidation(QWidget *control, bool causes);
    static bool causesValidation(const QWidget *control);

    // Runs the check of the focused field of `control`'s window as if the focus moved to
    // `control`: for buttons pressed through a key. True when nothing refused.
    static bool validateFor(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FieldValidation();
    static FieldValidation &instance();
    bool runFor(QWidget *field, QWidget *target);
    void onFocusChanged(QWidget *old, QWidget *now);

    bool running_ = false;   // a check (and its message box) is under way
    bool restoring_ = false; // the focus is being put back into a refused field
    QPointer<QWidget> acceptedForPress_;
    QPointer<QWidget> refusedTarget_;
};

} // namespace quenlo::platform
