// The press-and-hold button.
#include "ui/stage_screens/HoldButton.h"

#include <QMouseEvent>
#include <QPointer>

namespace quenlo::ui {

HoldButton::HoldButton(QWidget *parent) : QPushButton(parent) {
    setAutoDefault(false);
}

void HoldButton::mousePressEvent(QMouseEvent *event) {
    event->accept();
    if (held_)
        return; // a second button while one is held: the first press still owns the move
    held_ = true;
    setDown(true);
    QPointer<HoldButton> self(this);
    emit mouseDown(event->button());
    // The handler may have waited; its window then keeps the button alive until it returns.
    if (self && held_)
        setDown(true);
}

void HoldButton::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (!held_)
        return;
    held_ = false;
    setDown(false);
    emit mouseUp(event->button());
}

// A quick second press arrives as a double click: it is a press all the same.
void HoldButton::mouseDoubleClickEvent(QMouseEvent *event) {
    mousePressEvent(event);
}

} // namespace quenlo::ui
