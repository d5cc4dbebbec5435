// Focus-loss checks of fields.
#include "platform/forms/FieldValidation.h"

#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace quenlo::platform {

namespace {

constexpr char kCausesValidation[] = "quenloCausesValidation";

QHash<const QWidget *, std::function<bool()>> &checks() {
    static QHash<const QWidget *, std::function<bool()>> table;
    return table;
}

bool hasCheck(const QWidget *w) {
    return w && checks().contains(w);
}

} // namespace

FieldValidation::FieldValidation() {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &FieldValidation::onFocusChanged);
}

FieldValidation &FieldValidation::instance() {
    static FieldValidation *self = new FieldValidation; // lives as long as the application
    return *self;
}

void FieldValidation::setValidate(QWidget *field, std::function<bool()> validate) {
    instance();
    if (!validate) {
        checks().remove(field);
        return;
    }
    if (!checks().contains(field))
        QObject::connect(field, &QObject::destroyed, [field] { checks().remove(field); });
    checks().insert(field, std::move(validate));
}

void FieldValidation::setCausesValidation(QWidget *control, bool causes) {
    control->setProperty(kCausesValidation, causes);
}

bool FieldValidation::causesValidation(const QWidget *control) {
    // The nearest widget that says so decides, so a click on a part of a compound control
    // counts as a click on the control.
    for (const QWidget *w = control; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant v = w->property(kCausesValidation);
        if (v.isValid())
            return v.toBool();
    }
    return true;
}

bool FieldValidation::validateFor(QWidget *control) {
    QWidget *field = QApplication::focusWidget();
    if (!hasCheck(field) || field == control)
        return true;
    return instance().runFor(field, control);
}

bool FieldValidation::runFor(QWidget *field, QWidget *target) {
    if (running_ || restoring_ || !target || !hasCheck(field))
        return true;
    if (target == field || field->isAncestorOf(target))
        return true;
    // Moving to another window (the check's own message box among them) checks nothing.
    if (target->window() != field->window() || !causesValidation(target))
        return true;
    running_ = true;
    const bool ok = checks().value(field)();
    running_ = false;
    if (!ok && field) {
        restoring_ = true;
        field->setFocus(Qt::OtherFocusReason);
        restoring_ = false;
    }
    return ok;
}

void FieldValidation::onFocusChanged(QWidget *old, QWidget *now) {
    if (old && old == acceptedForPress_) {
        // The press that moved the focus has already been checked.
        acceptedForPress_.clear();
        return;
    }
    if (old && now && !runFor(old, now)) {
        // A click gives the focus before the press itself arrives: that press must not act
        // (nor ask again). Only the press of this same event is meant.
        refusedTarget_ = now;
        QTimer::singleShot(0, this, [this] { refusedTarget_.clear(); });
    }
}

bool FieldValidation::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease) {
        acceptedForPress_.clear();
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    if (target && refusedTarget_ &&
        (target == refusedTarget_ || refusedTarget_->isAncestorOf(target))) {
        refusedTarget_.clear();
        return true;
    }
    QWidget *field = QApplication::focusWidget();
    if (!target || !hasCheck(field) || running_ || restoring_)
        return false;
    if (target == field || field->isAncestorOf(target) || target->window() != field->window() ||
        !causesValidation(target))
        return false;
    // Checked before the press reaches the control: a refused check swallows the press, so
    // the button under the mouse does not act.
    if (!runFor(field, target))
        return true;
    acceptedForPress_ = field;
    return false;
}

} // namespace quenlo::platform
