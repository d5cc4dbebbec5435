// The splash shown once over the main window at start-up: product, version, systems, a
// copyright warning, the maker and the user. It closes itself on the 11th tick of its
// timer, on a character key, or on a click on the frame, the logo or the product name.
#pragma once

#include <QDialog>

#include <array>

class QFrame;
class QLabel;
class QTimer;

namespace quenlo::ui {

class frmSplash : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDefaultTickMs = 500;

    explicit frmSplash(QWidget *parent = nullptr);

    // The length of one tick; the splash closes on the 11th.
    void setTickMs(int ms);
    int ticks() const { return ticks_; }
    // One tick of the close timer; the 11th closes the splash.
    void Timer1_Timer();

    QFrame *Frame1 = nullptr;
    QLabel *imgLogo = nullptr;
    std::array<QLabel *, 2> lblProductName{};
    QLabel *lblVersion = nullptr;
    QLabel *lblPlatform = nullptr;
    QLabel *lblWarning = nullptr;
    QLabel *LblWarning2 = nullptr;
    QLabel *lblCopyright = nullptr;
    QLabel *lblCompany = nullptr;
    QLabel *lblLicenseTo = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    short ticks_ = 0;
};

// The picture of the splash and the about box, drawn rather than loaded from a file.
QPixmap QuenloLogo(int size);

} // namespace quenlo::ui
