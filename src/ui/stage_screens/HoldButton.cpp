// The press-and-hold button.
#include "ui/stage_screens/HoldButton.h"

#include "platform/dialogs/Dialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>

#include <vector>

namespace quenlo::ui {

namespace {

// The buttons held at this moment; a box or dialog opening lets every one of them go.
std::vector<QPointer<HoldButton>> &heldButtons() {
    static std::vector<QPointer<HoldButton>> held;
    return held;
}

// Drops `button` from the held ones, and any held button already gone.
void forgetHeld(const HoldButton *button) {
    std::erase_if(heldButtons(),
                  [button](const QPointer<HoldButton> &b) { return !b || b == button; });
}

// The let-go a box or dialog opening causes, delivered to the button.
QEvent::Type letGoEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void letGoOnEveryOpening() {
    static const bool installed = [] {
        platform::Dialogs::whenOpening([] {
            const std::vector<QPointer<HoldButton>> held = heldButtons();
            // Delivered rather than called: the box may open in another window's handler,
            // and the stop the let-go starts runs as a handler of the button's own window.
            for (const QPointer<HoldButton> &b : held) {
                if (!b)
                    continue;
                QEvent letGo(letGoEvent());
                QCoreApplication::sendEvent(b, &letGo);
            }
        });
        return true;
    }();
    (void)installed;
}

} // namespace

HoldButton::HoldButton(QWidget *parent) : QPushButton(parent) {
    setAutoDefault(false);
    letGoOnEveryOpening();
}

HoldButton::~HoldButton() {
    forgetHeld(this);
}

void HoldButton::mousePressEvent(QMouseEvent *event) {
    event->accept();
    if (held_)
        return; // a second button while one is held: the first press still owns the move
    held_ = true;
    heldButton_ = event->button();
    heldButtons().push_back(this);
    // The window tells of its deactivation, hiding, closing and blocking by a modal window.
    watchedWindow_ = window();
    watchedWindow_->installEventFilter(this);
    setDown(true);
    QPointer<HoldButton> self(this);
    emit mouseDown(heldButton_);
    // The handler may have waited; its window then keeps the button alive until it returns.
    if (self && held_)
        setDown(true);
}

void HoldButton::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (held_)
        release(event->button());
}

// A quick second press arrives as a double click: it is a press all the same.
void HoldButton::mouseDoubleClickEvent(QMouseEvent *event) {
    mousePressEvent(event);
}

void HoldButton::letGo() {
    if (held_)
        release(heldButton_);
}

void HoldButton::release(Qt::MouseButton button) {
    held_ = false;
    forgetHeld(this);
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    watchedWindow_ = nullptr;
    setDown(false);
    emit mouseUp(button);
}

bool HoldButton::event(QEvent *event) {
    if (event->type() == letGoEvent()) {
        letGo();
        return true;
    }
    return QPushButton::event(event);
}

void HoldButton::focusOutEvent(QFocusEvent *event) {
    QPushButton::focusOutEvent(event);
    letGo();
}

void HoldButton::hideEvent(QHideEvent *event) {
    QPushButton::hideEvent(event);
    letGo();
}

// A disabled button never sees its release.
void HoldButton::changeEvent(QEvent *event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        letGo();
}

bool HoldButton::eventFilter(QObject *watched, QEvent *event) {
    if (watched == watchedWindow_) {
        switch (event->type()) {
        case QEvent::WindowDeactivate:
        case QEvent::WindowBlocked:
        case QEvent::Hide:
        case QEvent::Close:
            letGo();
            break;
        case QEvent::WindowStateChange:
            if (watchedWindow_->isMinimized())
                letGo();
            break;
        default:
            break;
        }
    }
    return QPushButton::eventFilter(watched, event);
}

} // namespace quenlo::ui
