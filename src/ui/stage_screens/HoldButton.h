// A press-and-hold button: it reports the press and the release of any mouse button. The
// press handler runs directly inside the press, so a release that arrives while that handler
// waits (a move's wait keeps the event loop alive) is delivered at once, as a stop request.
#pragma once

#include <QPushButton>

namespace quenlo::ui {

class HoldButton : public QPushButton {
    Q_OBJECT
public:
    explicit HoldButton(QWidget *parent = nullptr);

    bool isHeld() const { return held_; }

signals:
    // Connect these directly (the default within one thread): a queued press could run after
    // its own release and then move to the end of travel.
    void mouseDown(Qt::MouseButton button);
    void mouseUp(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool held_ = false;
};

} // namespace quenlo::ui
