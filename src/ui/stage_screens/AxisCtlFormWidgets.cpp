// The controls of the per-axis stage screen as designed, with their Japanese captions;
// geometry in twips, converted to pixels at 15 twips a pixel.
#include "ui/stage_screens/AxisCtlForm.h"

#include "ui/stage_screens/HoldButton.h"
#include "ui/stage_screens/StageIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace quenlo::ui {

namespace {

// Creates the window's controls and later widens them for long speed texts. The constructor calls
// buildControls, which sets up the display menu, the four panels, the End button and the error
// label; the small helpers turn twips into pixels and name each panel control with its index.
// buildPanel makes the frames for both ordinary and piezo controllers, and loadPanels then chooses
// which of them show. fitSpeedBoxes runs near the end of a successful load, when the speed boxes
// are filled and the font is set.
QString element(const char *name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// Positions count from the parent's corner, so the widget must already have its parent. Twips
// become whole pixels here: 345 give 23. The name carries the panel index, as in StopButton(2),
// which tells the same control apart between panels.
template <typename W> W *place(W *w, const char *name, int i, int x, int y, int width, int height) {
    w->setObjectName(element(name, i));
    w->setGeometry(AxisCtlForm::px(x), AxisCtlForm::px(y), AxisCtlForm::px(width),
                   AxisCtlForm::px(height));
    return w;
}

QGroupBox *frame(QWidget *parent, const char *name, int i, const QString &caption, int x, int y,
                 int w, int h) {
    return place(new QGroupBox(caption, parent), name, i, x, y, w, h);
}

QLineEdit *box(QWidget *parent, const char *name, int i, const QString &text, int x, int y, int w,
               int h, bool readOnly) {
    auto *e = place(new QLineEdit(text, parent), name, i, x, y, w, h);
    e->setReadOnly(readOnly);
    // Without focus a display-only box is skipped by Tab and by clicks.
    if (readOnly)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// A template, so that a HoldButton comes back as a HoldButton and the form can connect its press
// and release signals.
template <typename B>
B *pictureButton(B *b, const char *name, int i, StageIcon icon, int x, int y, int w, int h) {
    place(b, name, i, x, y, w, h);
    b->setIcon(stageIcon(icon));
    b->setIconSize(QSize(20, 20));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The panel's top is provisional, since ShowAxis moves the panel when it shows it. Qt's default
// Tab order follows the order of creation, so moving a block here also moves its Tab stops.
void AxisCtlForm::buildPanel(int i) {
    Panel &p = panels[i];
    QWidget *central = centralWidget();
    p.FrameAxis = frame(central, "FrameAxis", i, QString(), 60, i * 2070, 9990, 2010);
    QGroupBox *f = p.FrameAxis;

    p.Frame2 = frame(f, "Frame2", i, QStringLiteral("軸名"), 90, 90, 1800, 660);
    p.TextAxisName = box(p.Frame2, "TextAxisName", i, QString(), 90, 270, 1620, 330, true);

    p.Frame3 = frame(f, "Frame3", i, QStringLiteral("現在位置"), 1980, 90, 2700, 660);
    p.TextCurrentPos =
        box(p.Frame3, "TextCurrentPos", i, QStringLiteral("0"), 90, 270, 1800, 330, true);
    p.TextCurrentPos->setAlignment(Qt::AlignRight);
    p.LabelUnit =
        place(new QLabel(QStringLiteral("ﾊﾟﾙｽ"), p.Frame3), "LabelUnit", i, 1950, 300, 720, 300);

    p.ResetButton =
        pictureButton(new QPushButton(f), "ResetButton", i, StageIcon::Reset, 4800, 180, 570, 510);
    p.ZeroButton =
        pictureButton(new QPushButton(f), "ZeroButton", i, StageIcon::Zero, 5430, 180, 570, 510);
    p.StopButton =
        pictureButton(new QPushButton(f), "StopButton", i, StageIcon::Stop, 6060, 180, 570, 510);
    p.ReturnOriginButton = pictureButton(new QPushButton(f), "ReturnOriginButton", i,
                                         StageIcon::Origin, 6690, 180, 570, 510);

    // For piezo types, hidden until loadPanels shows it. OptionOpen carries the caption TRACK and
    // reports true to TrackOption_Click, OptionClose carries LOCK and reports false; neither
    // starts checked.
    p.FrameOpenClose = frame(f, "FrameOpenClose", i, QStringLiteral("FULLCL"), 7380, 90, 2520, 660);
    p.OptionOpen = place(new QRadioButton(QStringLiteral("TRACK"), p.FrameOpenClose), "OptionOpen",
                         i, 120, 300, 1140, 300);
    p.OptionClose = place(new QRadioButton(QStringLiteral("LOCK"), p.FrameOpenClose), "OptionClose",
                          i, 1320, 300, 1140, 300);
    p.FrameOpenClose->setVisible(false);

    p.Frame6 = frame(f, "Frame6", i, QStringLiteral("ﾏﾆｭｱﾙ移動"), 90, 810, 2400, 1110);
    p.ComboSpeed = place(new QComboBox(p.Frame6), "ComboSpeed", i, 90, 270, 2220, 345);
    p.mRRButton = pictureButton(new HoldButton(p.Frame6), "mRRButton", i, StageIcon::HoldMinus, 90,
                                660, 1080, 390);
    p.mFFButton = pictureButton(new HoldButton(p.Frame6), "mFFButton", i, StageIcon::HoldPlus, 1230,
                                660, 1080, 390);

    p.FrameStep = frame(f, "FrameStep", i, QStringLiteral("ｽﾃｯﾌﾟ数"), 90, 810, 2400, 1110);
    p.TextStep = box(p.FrameStep, "TextStep", i, QString(), 90, 360, 1380, 330, false);
    p.TextStep->setAlignment(Qt::AlignRight);
    p.CommandStep = pictureButton(new QPushButton(p.FrameStep), "CommandStep", i, StageIcon::Send,
                                  1560, 300, 720, 450);
    // Hidden at first because it has the same rectangle as Frame6.
    p.FrameStep->setVisible(false);

    p.Frame7 = frame(f, "Frame7", i, QStringLiteral("指定量移動"), 2580, 810, 3360, 1110);
    p.Frame4 = frame(p.Frame7, "Frame4", i, QStringLiteral("移動量"), 90, 270, 1950, 750);
    // The 1000 stands until loadPanels writes the axis's stored distance.
    p.TextPulse = box(p.Frame4, "TextPulse", i, QStringLiteral("1000"), 90, 300, 1770, 330, false);
    p.TextPulse->setAlignment(Qt::AlignRight);
    p.pRRButton = pictureButton(new QPushButton(p.Frame7), "pRRButton", i, StageIcon::StepMinus,
                                2130, 390, 570, 510);
    p.pFFButton = pictureButton(new QPushButton(p.Frame7), "pFFButton", i, StageIcon::StepPlus,
                                2730, 390, 570, 510);

    p.Frame5 = frame(f, "Frame5", i, QStringLiteral("速度"), 6030, 810, 2010, 1110);
    p.TextSpeed = box(p.Frame5, "TextSpeed", i, QStringLiteral("-"), 90, 360, 1830, 330, true);

    p.FrameVolt = frame(f, "FrameVolt", i, QStringLiteral("印加電圧"), 6030, 810, 2010, 1110);
    p.TextCurrentVolt = box(p.FrameVolt, "TextCurrentVolt", i, QString(), 90, 360, 1290, 330, true);
    p.TextCurrentVolt->setAlignment(Qt::AlignRight);
    p.CommandVolt = pictureButton(new QPushButton(p.FrameVolt), "CommandVolt", i, StageIcon::Read,
                                  1440, 300, 480, 450);
    p.FrameVolt->setVisible(false);

    p.Frame8 = frame(f, "Frame8", i, QStringLiteral("JOG"), 8130, 810, 1770, 1110);
    // Qt keeps radio buttons exclusive within one parent, so this pair does not disturb the
    // TRACK/LOCK pair. Plus starts checked to agree with jogDir_, which starts true.
    p.JOGpOption =
        place(new QRadioButton(QStringLiteral("+"), p.Frame8), "JOGpOption", i, 120, 300, 600, 300);
    p.JOGnOption =
        place(new QRadioButton(QStringLiteral("-"), p.Frame8), "JOGnOption", i, 120, 660, 600, 300);
    p.JOGpOption->setChecked(true);
    p.JOGButton = pictureButton(new QPushButton(p.Frame8), "JOGButton", i, StageIcon::Jog, 720, 330,
                                960, 630);
}

// Range-form speed texts such as "2S1000F10000R150S1000F10000R150" are wider than the designed
// speed box. The manual-move frames then grow to the widest text at the form's font, and what
// lies right of them moves along with the window's right edge; ordinary speed texts keep the
// designed arrangement.
void AxisCtlForm::fitSpeedBoxes() {
    int extra = 0;
    for (int i = 0; i < axisNum_; ++i) {
        QComboBox *combo = panels[i].ComboSpeed;
        // On a piezo controller loadPanels adds no speed entries, so there is nothing to measure.
        if (combo->count() == 0)
            continue;
        // Asks the style how much width is left for the text beside the arrow and border, as that
        // differs between styles. initFrom fills just the general widget state, so the frame and
        // sub-controls are set by hand.
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.frame = combo->hasFrame();
        opt.subControls = QStyle::SC_All;
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                           QStyle::SC_ComboBoxEditField, combo);
        int widest = 0;
        // Measures each entry, not just the chosen one, so a later choice fits too. A widest text
        // of 180 pixels in a field of 120 asks for 180 + 2 - 120 = 62 more.
        for (int k = 0; k < combo->count(); ++k)
            widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(k)));
        // The text is drawn one pixel in from each side of the field.
        extra = std::max(extra, widest + 2 - field.width());
    }
    // At the first call speedExtraPx_ is 0, so texts that fit change nothing.
    if (extra <= speedExtraPx_)
        return;
    const int dx = extra - speedExtraPx_;
    speedExtraPx_ = extra;
    const auto widen = [](QWidget *w, int by) { w->resize(w->width() + by, w->height()); };
    const auto shift = [](QWidget *w, int by) { w->move(w->x() + by, w->y()); };
    for (Panel &p : panels) {
        widen(p.FrameAxis, dx);
        widen(p.Frame6, dx);
        widen(p.ComboSpeed, dx);
        // The two hold buttons share the growth: with dx 63 the left one gains 31, the right one
        // moves by 31 and gains 32, and its right edge moves by the full 63.
        widen(p.mRRButton, dx / 2);
        shift(p.mFFButton, dx / 2);
        widen(p.mFFButton, dx - dx / 2);
        // FrameVolt moves too because it shares its place with Frame5.
        for (QGroupBox *w : {p.Frame7, p.Frame5, p.FrameVolt, p.Frame8})
            shift(w, dx);
    }
    // speedExtraPx_ already holds the new growth, so the same height and End position now give a
    // wider window.
    setWindowTwips(heightTwips_, endTopTwips_);
}

// The central widget must be set before buildPanel runs, which takes it as the panels' parent.
// Through these parents Qt deletes the controls together with the window.
void AxisCtlForm::buildControls() {
    setObjectName(QStringLiteral("AxisCtlForm"));
    setWindowTitle(QStringLiteral("AxisControl"));
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("client"));
    setCentralWidget(central);

    Mnu_Dsp = menuBar()->addMenu(QStringLiteral("表示"));
    Mnu_Dsp->setObjectName(QStringLiteral("Mnu_Dsp"));
    // Exclusive, so when ShowAxis checks one entry the previous one loses its mark.
    dspGroup_ = new QActionGroup(this);
    dspGroup_->setExclusive(true);
    Mnu_Dsp_All = Mnu_Dsp->addAction(QStringLiteral("すべて表示"));
    Mnu_Dsp_All->setObjectName(QStringLiteral("Mnu_Dsp_All"));
    Mnu_Dsp_All->setCheckable(true);
    dspGroup_->addAction(Mnu_Dsp_All);
    for (int k = 0; k < 4; ++k) {
        // The numbered captions hold until the load puts in the axis names; index k belongs to
        // ShowAxis(k + 1).
        QAction *a = Mnu_Dsp->addAction(QStringLiteral("%1軸").arg(k + 1));
        a->setObjectName(QStringLiteral("Mnu_Dsp_Ax%1").arg(k + 1));
        a->setCheckable(true);
        dspGroup_->addAction(a);
        Mnu_Dsp_Ax[k] = a;
    }

    for (int i = 0; i < 4; ++i)
        buildPanel(i);

    // The End button and the error label get no geometry here; setWindowTwips places both, first
    // from the constructor and again at each change of height.
    EndButton = new QPushButton(QStringLiteral("終了"), central);
    EndButton->setObjectName(QStringLiteral("EndButton"));
    EndButton->setAutoDefault(false);
    LabelErr = new QLabel(
        QStringLiteral("エラー発生のため操作できません。処理を終了してください。"), central);
    LabelErr->setObjectName(QStringLiteral("LabelErr"));
    LabelErr->setStyleSheet(QStringLiteral("color: #c00000;"));
    LabelErr->setVisible(false);
}

} // namespace quenlo::ui
