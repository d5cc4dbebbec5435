// The about box.
#include "ui/main/frmAbout.h"

#include "model/ProgramVersion.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/FormFont.h"
#include "platform/forms/VbColor.h"
#include "platform/forms/WidgetText.h"
#include "ui/main/MainForm.h"
#include "ui/main/frmSplash.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>

namespace quenlo::ui {

namespace {

// The parent owns the label through Qt's object tree, so callers keep the returned pointer without
// deleting it. The geometry is in the parent's coordinates, and the name must be Latin-1.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QRect geometry) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    return l;
}

} // namespace

// The text ends in a line break in both languages, and the constructor's top alignment allows for
// it.
QString frmAbout::DescriptionText() {
    return model::jpOrEn("光学・機械系の試験台で自動計測を行います。",
                         "Automated measurement on optical and mechanical test benches.") +
           QStringLiteral("\r\n");
}

// Builds all the widgets first, then fills in the texts that depend on language, version and USB
// state. These are read once here, so a later change does not show in an open box.
frmAbout::frmAbout(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    // Closing destroys the dialog, so it must be created with new, and a pointer to it must not be
    // used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Information"));
    // Child positions are absolute and rely on this size: the rules (16 + 388) and the OK label
    // (316 + 88) both end at 404, leaving 16 pixels on the right.
    setFixedSize(420, 260);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, platform::fromBgr(0xF5EFE6)); // pale blue-grey
    setPalette(pal);

    picIcon = makeLabel(this, "picIcon", QString(), QRect(16, 16, 48, 48));
    picIcon->setPixmap(QuenloLogo(48));

    QFont big = font();
    big.setPointSize(18);
    big.setBold(true);
    // Siblings stack in creation order, so the grey copy must come first: the coloured one, 2
    // pixels up and left, then covers it and leaves a drop shadow.
    lblTitle[1] = makeLabel(this, "lblTitle(1)", QString(), QRect(82, 16, 300, 34));
    lblTitle[0] = makeLabel(this, "lblTitle(0)", QString(), QRect(80, 14, 300, 34));
    for (int i = 0; i < 2; ++i) {
        lblTitle[i]->setFont(big);
        QPalette p = lblTitle[i]->palette();
        p.setColor(QPalette::WindowText, platform::fromBgr(i == 0 ? 0x804000 : 0xC0C0C0));
        lblTitle[i]->setPalette(p);
    }
    lblVersion = makeLabel(this, "lblVersion", QString(), QRect(82, 52, 300, 20));
    lblDescription = makeLabel(this, "lblDescription", QString(), QRect(82, 76, 320, 40));
    lblDescription->setWordWrap(true);
    // From the top: centred, the text's closing line break in the taller Japanese font would
    // push its first line up over the version.
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Line1[0] = new QFrame(this);
    Line1[0]->setObjectName(QStringLiteral("Line1(0)"));
    Line1[0]->setFrameShape(QFrame::HLine);
    Line1[0]->setFrameShadow(QFrame::Sunken);
    Line1[0]->setGeometry(16, 122, 388, 4);
    Label2 = makeLabel(this, "Label2", QStringLiteral("for Windows 95/98/Me/NT/2000/XP/Vista"),
                       QRect(82, 132, 320, 20));
    Label4 =
        makeLabel(this, "Label4", QStringLiteral("Japanese version "), QRect(82, 154, 320, 20));
    Label3 = makeLabel(this, "Label3", QStringLiteral("https://quenlo.example/"),
                       QRect(82, 176, 320, 20));
    Line1[1] = new QFrame(this);
    Line1[1]->setObjectName(QStringLiteral("Line1(1)"));
    Line1[1]->setFrameShape(QFrame::HLine);
    Line1[1]->setFrameShadow(QFrame::Sunken);
    Line1[1]->setGeometry(16, 202, 388, 4);
    LabelUSB = makeLabel(this, "LabelUSB", QStringLiteral("USB Driver is not loaded."),
                         QRect(16, 218, 260, 24));
    LabelUSB->setStyleSheet(QStringLiteral("color: #c00000;"));
    // The OK label is the close button: a raised edge of two borders around it.
    Label1 = makeLabel(this, "Label1", QStringLiteral("OK"), QRect(316, 214, 88, 30));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Label1->setLineWidth(2);
    // QLabel has no clicked signal, so its mouse events are routed to eventFilter.
    Label1->installEventFilter(this);

    // Load step.
    lblDescription->setText(platform::toWidgetText(DescriptionText()));
    lblVersion->setText(QStringLiteral("Ver.") + model::VersionNumberText());
    if (!model::JapaneseMode())
        Label4->setText(QStringLiteral("English version "));
    LabelUSB->setVisible(!USB_Connected());
    // Both copies need the same text, or the shadow would not match the title.
    lblTitle[0]->setText(platform::Dialogs::appTitle());
    lblTitle[1]->setText(platform::Dialogs::appTitle());
    if (model::JapaneseMode())
        platform::SetFormFont(this);
}

// Closes on the release of any mouse button over the OK label. Deletion on close is deferred to
// the event loop, so returning true afterwards still runs on a live object.
bool frmAbout::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quenlo::ui
