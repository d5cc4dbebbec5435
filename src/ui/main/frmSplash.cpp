// The start-up splash.
#include "ui/main/frmSplash.h"

#include "model/ProgramVersion.h"
#include "model/SystemInfo.h"
#include "model/TextTable.h"
#include "platform/forms/FormFont.h"
#include "platform/forms/VbColor.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace quenlo::ui {

// Draws the logo and runs the start-up splash from construction to closing. The constructor places
// the widgets at fixed coordinates, fills in the texts that depend on language, computer and
// version, and then starts a repeating timer. The tick count, a key that carries text, or a mouse
// press on certain children seen by the event filter can end it. These paths call accept(), which
// QDialog passes on to done(), so done() stops the timer whichever one was taken.
QPixmap QuenloLogo(int size) {
    QPixmap pm(size, size);
    // A new pixmap holds undefined pixels; clearing it first lets the parent show through outside
    // the disc.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(platform::fromBgr(0x804000)); // dark teal
    p.setPen(Qt::NoPen);
    // Every measure is a fraction of size, so the picture scales: at 96 the disc starts at 4.8 and
    // is 86.4 wide, and the white pen below is 7.68 thick.
    p.drawEllipse(QRectF(size * 0.05, size * 0.05, size * 0.9, size * 0.9));
    p.setPen(QPen(Qt::white, size * 0.08));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(size * 0.25, size * 0.25, size * 0.5, size * 0.5));
    // The stroke starts inside the ring and its end point lies about 0.42 of size from the centre,
    // within the disc's radius of 0.45.
    p.drawLine(QPointF(size * 0.55, size * 0.55), QPointF(size * 0.8, size * 0.8));
    return pm;
}

namespace {

// The parent owns the label, so the caller must not delete it; geometry is in the parent's
// coordinates.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QRect geometry) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    return l;
}

} // namespace

frmSplash::frmSplash(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setFixedSize(520, 300);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameStyle(QFrame::Box | QFrame::Raised);
    Frame1->setLineWidth(2);
    // Leaves a margin of 6 on every side: 6 + 508 + 6 = 520 and 6 + 288 + 6 = 300. A change of the
    // fixed size has to be matched here.
    Frame1->setGeometry(6, 6, 508, 288);
    Frame1->setAutoFillBackground(true);

    imgLogo = makeLabel(Frame1, "imgLogo", QString(), QRect(24, 30, 96, 96));
    imgLogo->setPixmap(QuenloLogo(96));

    // The product name twice, slightly apart and in two colours: a shadow.
    QFont big = font();
    big.setPointSize(30);
    big.setBold(true);
    // The shadow is created first because later siblings are stacked on top. Index 0 then covers
    // it, 3 pixels further left and up; in the other order the grey copy would hide part of the
    // coloured one.
    lblProductName[1] =
        makeLabel(Frame1, "lblProductName(1)", QStringLiteral("QUENLO"), QRect(150, 32, 330, 56));
    lblProductName[0] =
        makeLabel(Frame1, "lblProductName(0)", QStringLiteral("QUENLO"), QRect(147, 29, 330, 56));
    for (int i = 0; i < 2; ++i) {
        lblProductName[i]->setFont(big);
        QPalette pal = lblProductName[i]->palette();
        pal.setColor(QPalette::WindowText, platform::fromBgr(i == 0 ? 0x804000 : 0xC0C0C0));
        lblProductName[i]->setPalette(pal);
    }

    lblVersion = makeLabel(Frame1, "lblVersion", QString(), QRect(150, 92, 330, 20));
    lblPlatform =
        makeLabel(Frame1, "lblPlatform", QStringLiteral("for Windows 95/98/Me/2000/XP/Vista"),
                  QRect(150, 114, 330, 20));
    lblLicenseTo = makeLabel(Frame1, "lblLicenseTo", QString(), QRect(24, 150, 460, 20));
    lblWarning = makeLabel(Frame1, "lblWarning",
                           QStringLiteral("このプログラムは著作権法により保護されています。"),
                           QRect(24, 182, 460, 20));
    LblWarning2 = makeLabel(Frame1, "LblWarning2", QString(), QRect(24, 202, 460, 20));
    lblCopyright =
        makeLabel(Frame1, "lblCopyright", QStringLiteral("Copyright (C) Quenlo Instruments"),
                  QRect(24, 236, 460, 20));
    lblCompany = makeLabel(Frame1, "lblCompany",
                           QStringLiteral("Quenlo Instruments, Measurement Systems Division"),
                           QRect(24, 256, 460, 20));
    for (QLabel *l : {lblWarning, LblWarning2})
        l->setWordWrap(true);

    // Mouse presses go to the child under the cursor, so the dialog has to watch its children. The
    // casts give the list a single element type, since Frame1 is a QFrame and the others are
    // labels.
    for (QObject *o :
         {static_cast<QObject *>(Frame1), static_cast<QObject *>(imgLogo),
          static_cast<QObject *>(lblProductName[0]), static_cast<QObject *>(lblProductName[1]),
          static_cast<QObject *>(lblVersion), static_cast<QObject *>(lblPlatform),
          static_cast<QObject *>(lblLicenseTo), static_cast<QObject *>(lblWarning),
          static_cast<QObject *>(LblWarning2), static_cast<QObject *>(lblCopyright),
          static_cast<QObject *>(lblCompany)})
        o->installEventFilter(this);

    // Load step.
    const QString name = model::ComputerName();
    // In Japanese mode the warning set above stays and LblWarning2 remains empty; otherwise both
    // lines come from the text table.
    if (model::JapaneseMode()) {
        lblLicenseTo->setText(QStringLiteral("使用ユーザ：") + name);
    } else {
        lblLicenseTo->setText(QStringLiteral("USER: ") + name);
        lblWarning->setText(model::TextTable(260));
        LblWarning2->setText(model::TextTable(261));
    }
    lblVersion->setText(QStringLiteral("Version: ") + model::VersionNumberText());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    ticks_ = 0;
    // At 500 ms a tick, the 11th tick comes after about 5.5 seconds of a running event loop.
    Timer1->start(kDefaultTickMs);

    if (model::JapaneseMode())
        platform::SetFormFont(this);
}

void frmSplash::setTickMs(int ms) {
    // Restarts the running interval but keeps ticks_: after 4 ticks, a change to 100 ms leaves 7
    // more ticks, about 700 ms.
    Timer1->start(ms);
}

void frmSplash::Timer1_Timer() {
    ++ticks_;
    if (ticks_ > 10)
        accept();
}

void frmSplash::keyPressEvent(QKeyEvent *event) {
    // Any key that types a character (Enter, Esc and Backspace among them) ends the splash.
    if (!event->text().isEmpty()) {
        // Esc is taken here too, so it ends with Accepted, whereas QDialog's own handling would
        // reject.
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Lets events other than presses through to the child; a press is consumed whether or not it
// closes the splash.
bool frmSplash::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    if (watched == lblProductName[0] || watched == lblProductName[1]) {
        Timer1->stop();
        accept();
    } else if (watched == Frame1 || watched == imgLogo) {
        accept();
    }
    // Clicks on the other labels do nothing, and do not reach the frame behind them.
    return true;
}

// accept() and reject() both arrive here. Closing only hides the dialog, so a timer left running
// would go on calling accept() on the hidden object.
void frmSplash::done(int result) {
    Timer1->stop();
    QDialog::done(result);
}

} // namespace quenlo::ui
