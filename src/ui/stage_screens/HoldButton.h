// A press-and-hold button: it reports the press and the release of any mouse button. The
// press handler runs directly inside the press, so a release that arrives while that handler
// waits (a move's wait keeps the event loop alive) is delivered at once, as a stop request.
// A held button that loses the mouse any other way (focus taken, its window deactivated,
// hidden, minimized, closed or blocked by a modal window, a message box or dialog opening,
// the button disabled) reports the release all the same: a move must never outlive the hand
// on it.
#pragma once

#include <QPushButton>

namespace quenlo::ui {

class HoldButton : public QPushButton {
    Q_OBJECT
public:
    explicit HoldButton(QWidget *parent = nullptr);
    ~HoldButton() override;

    bool isHeld() const { return held_; }
    // The release while the button is held, whatever took the mouse away; nothing otherwise.
    void letGo();

signals:
    // Connect these directly (the default within one thread): a queued press could run after
    // its own release and then move to the end of travel.
    void mouseDown(Qt::MouseButton button);
    void mouseUp(Qt::MouseButton button);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void release(Qt::MouseButton button);

    bool held_ = false;
    Qt::MouseButton heldButton_ = Qt::NoButton;
    QWidget *watchedWindow_ = nullptr;
};

} // namespace quenlo::ui
