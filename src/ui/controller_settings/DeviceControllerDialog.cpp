// The controller settings dialog's shell: caption, controller-wide controls, the page chosen
// by the type code, the load sequence, OK and Cancel.
#include "ui/controller_settings/DeviceControllerDialog.h"

#include "model/ControllerTypes.h"
#include "model/GraphicAxisCtlClass.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/DialogKeys.h"
#include "platform/forms/FieldValidation.h"
#include "platform/forms/FormFont.h"
#include "ui/controller_settings/C1Page.h"
#include "ui/controller_settings/CommonCheck.h"
#include "ui/controller_settings/DwelPage.h"
#include "ui/controller_settings/DxPage.h"
#include "ui/controller_settings/MsPage.h"
#include "ui/controller_settings/NumberRules.h"
#include "ui/controller_settings/ParamGrid.h"
#include "ui/controller_settings/ProtocolSwitch.h"
#include "ui/controller_settings/RiloPage.h"
#include "ui/controller_settings/UbexPage.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace quenlo::ui::ctl {

using model::JapaneseMode;
using model::TextTable;
using platform::Dialogs;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

// The dialog's design size, for grids of up to two axis columns (twips).
constexpr int kDesignWidthTw = 5820;
// The narrow layout is the taller one because the interval frame and the buttons sit below the
// other frames. The wide layout moves them to the right and needs less height.
constexpr int kDesignHeightTw = 8400;
constexpr int kWideHeightTw = 7860;

// One opener serves all dialogs of the process. As a function-local static it is constructed on
// first use, and it stays empty until setGraphicSettingsOpener is called.
DeviceControllerDialog::GraphicSettingsOpener &graphicOpener() {
    static DeviceControllerDialog::GraphicSettingsOpener opener;
    return opener;
}

// The page of each grid; a page number without a built page shows no grid.
std::unique_ptr<GridPage> makePage(int page, DeviceControllerDialog &dialog) {
    switch (page) {
    case 1:
        return std::make_unique<DwelPage>(dialog);
    // Pages 2 and 6 share one class, as do 4 and 7, so the number is passed on to let the page
    // tell which of its two forms it is.
    case 2:
    case 6:
        return std::make_unique<RiloPage>(dialog, page);
    case 3:
        return std::make_unique<C1Page>(dialog);
    case 4:
    case 7:
        return std::make_unique<DxPage>(dialog, page);
    case 5:
        return std::make_unique<MsPage>(dialog);
    case 8:
        return std::make_unique<UbexPage>(dialog);
    default:
        return nullptr;
    }
}

// The English text is an ordinary argument, so its table lookup runs in Japanese mode too.
QString inLanguage(const char *japanese, const QString &english) {
    return JapaneseMode() ? QString::fromUtf8(japanese) : english;
}

void placeTw(QWidget *w, int left, int top, int width, int height) {
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

QGroupBox *frame(QWidget *parent, const char *name, const char *caption, int left, int top,
                 int width) {
    auto *box = new QGroupBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    placeTw(box, left, top, width, 720);
    return box;
}

QComboBox *frameCombo(QGroupBox *box, const char *name, int widthTw) {
    auto *combo = new QComboBox(box);
    combo->setObjectName(QString::fromLatin1(name));
    placeTw(combo, 90, 260, widthTw, 360);
    return combo;
}

// The unit label starts 30 twips right of the box: a box 800 wide ends at 890 and its label begins
// at 920. A null unitLabel leaves the label out.
QLineEdit *frameText(QGroupBox *box, const char *name, int widthTw, int maxLength,
                     const char *unitLabel) {
    auto *text = new QLineEdit(box);
    text->setObjectName(QString::fromLatin1(name));
    text->setMaxLength(maxLength);
    placeTw(text, 90, 270, widthTw, 330);
    if (unitLabel) {
        auto *label = new QLabel(QString::fromUtf8(unitLabel), box);
        placeTw(label, 120 + widthTw, 300, 900, 270);
    }
    return text;
}

// The grid page of a type code, 0 for a code that has none.
int pageOf(int vellType, bool ansMode) {
    using enum model::Dialect;
    const model::ControllerType *t = model::findControllerType(vellType);
    if (!t)
        return 0;
    switch (t->dialect) {
    case Basic:
        // The two-protocol models are sorted out first because their page depends on the answer
        // mode, not on the type code alone: 3 when ansMode is true, otherwise 6. CmbAnsMode_Click
        // uses the same pair, so the two places must change together.
        if (model::hasTwoProtocols(vellType))
            return ansMode ? 3 : 6;
        return model::isSingleSpeedType(vellType) ? 1 : 2;
    case Full:
        return model::isCorrectionType(vellType) ? 5 : 4;
    case Piezo:
        return 5;
    case TarnB:
        return 4;
    case Kesh:
        return 7;
    case GroupPrefixed:
        return 8;
    }
    // Reached only by a dialect without a case above; it then shows no grid, like an unknown type
    // code.
    return 0;
}

// The models that answer in a MAIN or a SUB protocol.
bool hasMainSubProtocols(const model::ControllerType &t) {
    return t.dialect == model::Dialect::Full || t.dialect == model::Dialect::Piezo;
}

// Entry numbers of the graphic-screen table start at 1, so a dialog whose EnvNum was never set (0)
// skips every access to that table.
bool validEnv(int envNum) {
    return envNum >= 1 && envNum <= model::GraphicAxisCtlClass::kCount;
}

} // namespace

QString ControllerModelName(int vellType) {
    const model::ControllerType *t = model::findControllerType(vellType);
    return t ? QString::fromLatin1(t->modelText) : QString();
}

// Only the controls are built here. The values are assigned by the caller afterwards and read in
// Form_Load, on the first show.
DeviceControllerDialog::DeviceControllerDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DeviceControllerDialog"));
    buildControls();
}

// page_ is a member and is destroyed before the base class deletes the child widgets, so a grid
// still attached would be left pointing at a dead page.
DeviceControllerDialog::~DeviceControllerDialog() {
    // The editors may still lose their focus while the window goes: the page is gone first.
    for (auto &[name, grid] : grids_)
        grid->setPage(nullptr);
}

void DeviceControllerDialog::setGraphicSettingsOpener(GraphicSettingsOpener opener) {
    graphicOpener() = std::move(opener);
}

void DeviceControllerDialog::buildControls() {
    setWindowTitle(QStringLiteral("ステージコントローラの動作設定"));
    // The design's small dialog font: the grid's labels and the frames fit their twips.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setFixedSize(twips(kDesignWidthTw), twips(kDesignHeightTw));

    FrameAnsMode = frame(this, "FrameAnsMode", "通信ﾌﾟﾛﾄｺﾙ", 45, 5220, 1700);
    CmbAnsMode = frameCombo(FrameAnsMode, "CmbAnsMode", 1500);
    FrameTrigger = frame(this, "FrameTrigger", "ﾄﾘｶﾞ出力", 1800, 5220, 1500);
    CmbTrigger = frameCombo(FrameTrigger, "CmbTrigger", 1300);
    // The item order carries meaning: loading selects item 0 for a true flag, and shellValues
    // reports item 0 as true. The same holds for the IO mode and simultaneous-move lists, so a
    // translation may replace the texts but not their order.
    CmbTrigger->addItems({QStringLiteral("出力する"), QStringLiteral("出力しない")});
    FrameIOSign = frame(this, "FrameIOSign", "IO出力", 3355, 5220, 1100);
    CmbIOSign = frameCombo(FrameIOSign, "CmbIOSign", 920);
    FrameIOMode = frame(this, "FrameIOMode", "IO出力値", 4510, 5220, 1220);
    CmbIOMode = frameCombo(FrameIOMode, "CmbIOMode", 1040);
    CmbIOMode->addItems({QStringLiteral("固定"), QStringLiteral("増加")});

    Frame1 = frame(this, "Frame1", "停止確認ﾀｲﾑｱｳﾄ", 45, 6000, 1400);
    TextStopTimeOut = frameText(Frame1, "TextStopTimeOut", 800, 5, "s");
    Frame2 = frame(this, "Frame2", "ｺﾏﾝﾄﾞ確認ﾀｲﾑｱｳﾄ", 1500, 6000, 1400);
    TextCmdTimeOut = frameText(Frame2, "TextCmdTimeOut", 800, 5, "s");
    FrameMSHosei = frame(this, "FrameMSHosei", "ﾏｸﾞﾈｽｹｰﾙ補正値", 2955, 6000, 1300);
    TxtMSHosei = frameText(FrameMSHosei, "TxtMSHosei", 1000, 6, nullptr);
    FrameHokan = frame(this, "FrameHokan", "複数軸同時移動", 4310, 6000, 1420);
    CmbHokan = frameCombo(FrameHokan, "CmbHokan", 1240);
    CmbHokan->addItems({QStringLiteral("する"), QStringLiteral("しない")});

    FrameGraphic = frame(this, "FrameGraphic", "操作画面タイプ", 45, 6780, 5685);
    OptAxisCtlType[0] = new QRadioButton(QStringLiteral("通常"), FrameGraphic);
    OptAxisCtlType[0]->setObjectName(QStringLiteral("OptAxisCtlType0"));
    placeTw(OptAxisCtlType[0], 120, 300, 1200, 300);
    OptAxisCtlType[1] = new QRadioButton(QStringLiteral("グラフィック"), FrameGraphic);
    OptAxisCtlType[1]->setObjectName(QStringLiteral("OptAxisCtlType1"));
    placeTw(OptAxisCtlType[1], 1400, 300, 1700, 300);
    CmdGraphicSet = new QPushButton(QStringLiteral("グラフィック設定"), FrameGraphic);
    CmdGraphicSet->setObjectName(QStringLiteral("CmdGraphicSet"));
    placeTw(CmdGraphicSet, 3500, 240, 2000, 390);

    FrameInterval = frame(this, "FrameInterval", "ｲﾝﾀｰﾊﾞﾙ", 45, 7560, 2000);
    TextInterval = frameText(FrameInterval, "TextInterval", 700, 4, "* 100ms");

    OKButton = new QPushButton(QStringLiteral("設定"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    placeTw(OKButton, 3000, 7700, 1300, 420);
    CancelButton = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    placeTw(CancelButton, 4335, 7700, 1300, 420);

    // These three boxes are filtered key by key in eventFilter. The interval box is instead judged
    // as a whole by TextInterval_Validate.
    for (QLineEdit *box : {TextStopTimeOut, TextCmdTimeOut, TxtMSHosei})
        box->installEventFilter(this);
    platform::FieldValidation::setValidate(TextInterval,
                                           [this] { return TextInterval_Validate(); });
    // Cancel leaves whatever the boxes hold: it never asks for a correction first.
    platform::FieldValidation::setCausesValidation(CancelButton, false);
    // The design names neither a default nor a cancel button: Enter and Esc do nothing here.
    platform::setDialogButtons(this, nullptr, nullptr);

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    // This signal also fires when code changes the index, so SetAnsModeList has to keep its own
    // changes from looking like a switch of protocol.
    connect(CmbAnsMode, &QComboBox::currentIndexChanged, this, [this] { CmbAnsMode_Click(); });
    connect(CmdGraphicSet, &QPushButton::clicked, this, [this] {
        // The opener may be empty, and calling an empty std::function would throw; the button then
        // does nothing.
        if (graphicOpener())
            graphicOpener()(EnvNum, this);
    });
}

// Returns the grid of that name, creating it on the first request. The map slot is taken by
// reference, so the new pointer is kept for later calls. The combo and text names count only at
// creation; pages asking for the same grid name share one grid.
ParamGrid &DeviceControllerDialog::PageGrid(const QString &gridName, const QString &comboName,
                                            const QString &textName) {
    ParamGrid *&grid = grids_[gridName];
    if (!grid)
        grid = new ParamGrid(this, gridName, comboName, textName);
    return *grid;
}

// Makes room for more axis columns by widening the window and moving the bottom row to the right
// edge. The interval frame goes to 5800, just past the graphic frame's end at 5730 (45 + 5685).
// Cancel follows OK at 1335 twips, which leaves a gap of 35 beside the 1300 wide button.
void DeviceControllerDialog::WidenForFourAxes(int extraTw) {
    setFixedSize(twips(kDesignWidthTw + extraTw), twips(kWideHeightTw));
    const int interval = 5800;
    FrameInterval->move(twips(interval), FrameAnsMode->y());
    OKButton->move(FrameInterval->x(), FrameGraphic->y() + twips(120));
    CancelButton->move(OKButton->x() + twips(1335), OKButton->y());
}

// Replaces the grid page, with null meaning no grid. Afterwards page_ and pageGrid_ are either
// both set or both null, which the other methods rely on when they test only one of them.
void DeviceControllerDialog::installPage(std::unique_ptr<GridPage> page) {
    if (pageGrid_) {
        // The editors are closed while the old page is still attached, and the grid is detached
        // before the assignment below destroys that page.
        pageGrid_->HideEditors();
        pageGrid_->setPage(nullptr);
    }
    page_ = std::move(page);
    pageGrid_ = nullptr;
    if (!page_)
        return;
    pageGrid_ = &page_->Grid();
    // The page is attached before InitGrid runs, so anything the grid asks of its page during
    // set-up reaches the new one.
    pageGrid_->setPage(page_.get());
    page_->InitGrid();
    // Only the page's own grid is seen.
    for (auto &[name, grid] : grids_)
        grid->grid()->setVisible(grid == pageGrid_);
}

void DeviceControllerDialog::CmbAnsMode_Click() {
    // Other controllers' "MAIN"/"SUB" choice takes effect only on OK.
    if (!model::hasTwoProtocols(VellType) || !page_)
        return;
    const int index = CmbAnsMode->currentIndex();
    // An index of -1 means an emptied list. An index equal to the previous one means the matching
    // page is already installed, as when SetAnsModeList makes its first selection.
    if (index < 0 || index == PrevAnsModeIndex)
        return;
    pageGrid_->HideEditors(); // an open edit belongs to the old page's values
    // The cells are copied out before installPage sets up the new page; the copy is the source for
    // the conversion below.
    const GridCells old = GridCells::fromTable(*pageGrid_->grid());
    const int oldPage = currentPage_;
    currentPage_ = index == 0 ? 3 : 6;
    installPage(makePage(currentPage_, *this));
    // The casts rely on makePage: page 3 is a C1Page and page 6 a RiloPage. As the index has
    // changed, leaving page 6 means arriving at 3. For example, going from index 1 to 0 turns the
    // J5 cells into C1 cells.
    if (oldPage == 6)
        static_cast<C1Page &>(*page_).ShowConverted(C1CellsFromJ5(old));
    else
        static_cast<RiloPage &>(*page_).ShowConverted(J5CellsFromC1(old));
    PrevAnsModeIndex = index;
}

void DeviceControllerDialog::showEvent(QShowEvent *event) {
    // Loading happens once per dialog object, so hiding and showing it again keeps what the
    // operator has typed.
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

// Copies the public values into the controls. SelectPage must come first because installPage uses
// its page number, and the page must exist with its grid loaded before the lists around it are
// set.
void DeviceControllerDialog::Form_Load() {
    loaded_ = true;
    // Stays false when the window is closed by its title bar, which does not go through
    // CancelButton_Click.
    answer_ = false;
    SelectPage();
    SetCaptions();
    installPage(makePage(currentPage_, *this));
    if (page_)
        page_->LoadGrid();
    SetAnsModeList();
    SetTriggerIOList();
    SetMSHosei();
    SetHokanList();
    TextStopTimeOut->setText(QString::number(StopTimeOut));
    TextCmdTimeOut->setText(QString::number(CmdTimeOut));
    // The box is filled even when its frame is hidden, because OK reads it in either case; an
    // interval that was not shown thus keeps its value.
    TextInterval->setText(QString::number(Interval));
    FrameInterval->setVisible(Interval_Enable == kTrue);
    const bool graphic = validEnv(EnvNum) && model::GraphicAxisCtl().AxisCtlType(EnvNum);
    OptAxisCtlType[graphic ? 1 : 0]->setChecked(true);
    if (JapaneseMode())
        platform::SetFormFont(this);
}

void DeviceControllerDialog::SelectPage() {
    // The answer mode must be exactly -1 to select page 3; SetAnsModeList makes the same test, so
    // list and page agree from the start.
    currentPage_ = pageOf(VellType, AnsMode == kTrue);
}

void DeviceControllerDialog::SetCaptions() {
    const QString model = ControllerModelName(VellType);
    const QString base = model.isEmpty() ? windowTitle() : model;
    setWindowTitle(JapaneseMode() ? base + QStringLiteral("の動作設定")
                                  : base + " " + TextTable(538));
    // buildControls has already set the Japanese texts, so only the other language has to replace
    // them.
    if (JapaneseMode())
        return;
    FrameAnsMode->setTitle(TextTable(536));
    FrameTrigger->setTitle(TextTable(526));
    CmbTrigger->setItemText(0, TextTable(527));
    CmbTrigger->setItemText(1, TextTable(528));
    FrameIOSign->setTitle(TextTable(529));
    FrameIOMode->setTitle(TextTable(531));
    CmbIOMode->setItemText(0, TextTable(532));
    CmbIOMode->setItemText(1, TextTable(533));
    Frame1->setTitle(TextTable(534));
    Frame2->setTitle(TextTable(535));
    FrameMSHosei->setTitle(TextTable(537));
    FrameInterval->setTitle(TextTable(136));
    OKButton->setText(TextTable(142));
    CancelButton->setText(TextTable(144));
    FrameGraphic->setTitle(TextTable(597));
    OptAxisCtlType[0]->setText(TextTable(598));
    OptAxisCtlType[1]->setText(TextTable(599));
    CmdGraphicSet->setText(TextTable(600));
}

void DeviceControllerDialog::SetAnsModeList() {
    const model::ControllerType *t = model::findControllerType(VellType);
    if (!t)
        return; // a code of no model leaves the list as it is
    if (model::hasTwoProtocols(VellType)) {
        {
            // Filling the list is no choice of the operator's.
            const QSignalBlocker quiet(CmbAnsMode);
            // Adding items to an empty combo box selects the first one. Unblocked, that signal
            // would reach CmbAnsMode_Click as index 0 and could exchange the page before
            // PrevAnsModeIndex is set.
            CmbAnsMode->clear();
            CmbAnsMode->addItems({QStringLiteral("Vell-C1"), QStringLiteral("DWEL-J5")});
        }
        FrameAnsMode->setEnabled(true);
        CmbAnsMode->setEnabled(true);
        // The previous index is recorded before the selection is made. With AnsMode 0 both become
        // 1, so the signal of setCurrentIndex finds no difference and page 6 stays without a
        // conversion.
        PrevAnsModeIndex = AnsMode == kTrue ? 0 : 1;
        CmbAnsMode->setCurrentIndex(PrevAnsModeIndex);
    } else if (hasMainSubProtocols(*t)) {
        CmbAnsMode->clear();
        CmbAnsMode->addItems({QStringLiteral("MAIN"), QStringLiteral("SUB")});
        FrameAnsMode->setEnabled(true);
        CmbAnsMode->setEnabled(true);
        CmbAnsMode->setCurrentIndex(AnsMode == kTrue ? 0 : 1);
    } else {
        // An empty list has index -1, so shellValues reports ansModeFirst as false for these
        // models.
        CmbAnsMode->clear();
        FrameAnsMode->setEnabled(false);
        CmbAnsMode->setEnabled(false);
    }
}

void DeviceControllerDialog::SetTriggerIOList() {
    CmbIOSign->clear();
    // The item's position is the IO number itself: 0 stands for none and 1-15 follow, so index and
    // value need no conversion.
    CmbIOSign->addItem(inLanguage("0(しない)", TextTable(530)));
    for (int i = 1; i <= 15; ++i)
        CmbIOSign->addItem(QString::number(i));

    // The VELL-D family has a trigger output and I/O outputs; KESH and TARN-B the I/O only.
    const model::ControllerType *t = model::findControllerType(VellType);
    // An unknown type code is treated as Basic, which disables the trigger and the IO controls.
    const model::Dialect dialect = t ? t->dialect : model::Dialect::Basic;
    const bool trigger = dialect == model::Dialect::Full;
    const bool io = trigger || dialect == model::Dialect::Kesh || dialect == model::Dialect::TarnB;
    FrameTrigger->setEnabled(trigger);
    CmbTrigger->setEnabled(trigger);
    for (QWidget *w : {static_cast<QWidget *>(FrameIOSign), static_cast<QWidget *>(CmbIOSign),
                       static_cast<QWidget *>(FrameIOMode), static_cast<QWidget *>(CmbIOMode)})
        w->setEnabled(io);
    // A disabled control is left at -1, so on OK its flag reads as false and not as the first
    // item.
    CmbTrigger->setCurrentIndex(trigger ? (Trigger == kTrue ? 0 : 1) : -1);
    // An IO number outside 0-15 selects nothing rather than a wrong item.
    CmbIOSign->setCurrentIndex(io && IOsign >= 0 && IOsign <= 15 ? IOsign : -1);
    CmbIOMode->setCurrentIndex(io ? (IOmode == kTrue ? 0 : 1) : -1);
}

void DeviceControllerDialog::SetMSHosei() {
    // The text is set for every model, and only the frame's visibility depends on the type. OK
    // passes this text to the checks even when it is hidden.
    TxtMSHosei->setText(MessageNumber(MSHosei));
    FrameMSHosei->setVisible(HasMagnescale(VellType));
}

void DeviceControllerDialog::SetHokanList() {
    if (!JapaneseMode()) {
        FrameHokan->setTitle(QStringLiteral("Move simultaneously"));
        CmbHokan->clear();
        CmbHokan->addItems({QStringLiteral("Enable"), QStringLiteral("Disable")});
    }
    // A single-axis model has nothing to move together.
    const model::ControllerType *t = model::findControllerType(VellType);
    // Only a known model with one axis is locked; an unknown code keeps the choice open. The
    // locked list stands at -1, so OK stores the simultaneous move as false.
    const bool fixed = t && t->axisNum == 1;
    FrameHokan->setEnabled(!fixed);
    CmbHokan->setEnabled(!fixed);
    CmbHokan->setCurrentIndex(fixed ? -1 : (Hokan == kTrue ? 0 : 1));
}

// Returning true swallows the key, so a rejected character never reaches the box. Events other
// than key presses go to the base class.
bool DeviceControllerDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // The key filters of the time-out and correction boxes judge typed characters only;
    // Backspace passes, keys that type nothing (arrows, Delete) and Tab are not theirs.
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->text().isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab ||
        key->key() == Qt::Key_Backtab)
        return false;
    const QChar c = key->text().at(0);
    // A digit passes in all three boxes and a point only in the correction box. A minus sign is
    // swallowed everywhere, as is Enter, which carries a text of its own.
    const bool allowed = (c >= u'0' && c <= u'9') || (watched == TxtMSHosei && c == u'.');
    return !allowed;
}

bool DeviceControllerDialog::TextInterval_Validate() {
    const QString text = TextInterval->text();
    // The numeric test comes first, so ValueOfText sees only text that passed it. Both limits are
    // included: 0 and 9999 pass, -1 does not.
    const bool ok = IsNumericText(text) && ValueOfText(text) >= 0 && ValueOfText(text) <= 9999;
    if (!ok)
        Dialogs::MsgBox(inLanguage("ｲﾝﾀｰﾊﾞﾙ = 0 - 9999", TextTable(271) + " = 0 - 9999"),
                        MsgIcon::Critical, MsgButtons::OK, {}, this);
    return ok;
}

// Takes a snapshot of the controls outside the grid for the page's check and store. The boxes are
// handed over as raw text, and a list with nothing selected gives false, or -1 for the IO number.
ShellValues DeviceControllerDialog::shellValues() const {
    ShellValues v;
    v.triggerFirst = CmbTrigger->currentIndex() == 0;
    v.ioSignIndex = CmbIOSign->currentIndex();
    v.ioModeFirst = CmbIOMode->currentIndex() == 0;
    v.ansModeFirst = CmbAnsMode->currentIndex() == 0;
    v.stopTimeOut = TextStopTimeOut->text();
    v.cmdTimeOut = TextCmdTimeOut->text();
    v.msHosei = TxtMSHosei->text();
    v.hokanFirst = CmbHokan->currentIndex() == 0;
    return v;
}

// Reports a runtime error raised during OK. The heading holds the window title and the routine's
// name, and the second line the error number and description.
void DeviceControllerDialog::showTrap(const QString &routine, int number,
                                      const QString &description) {
    Dialogs::MsgBox("[" + windowTitle() + " " + routine + "]\r\n" + QString::number(number) + " " +
                        description,
                    MsgIcon::Critical, MsgButtons::OK, {}, this);
}

// Brings the operator back to the refused cell. The cell is made current and the grid focused
// before the page is asked to open its editor, so the edit starts in the right place.
void DeviceControllerDialog::FocusErrorCell(int row, int col) {
    if (!pageGrid_ || !page_)
        return;
    pageGrid_->setCurrent(row, col);
    pageGrid_->grid()->setFocus(Qt::OtherFocusReason);
    page_->EditCellOnFailure();
}

// Works in stages: page check, common boxes, store into a copy, graphic conflict, commit. Each
// failure shows a message and returns with the dialog still open, so the operator can correct the
// entry and press OK again.
void DeviceControllerDialog::OKButton_Click() {
    if (!page_)
        return; // a type without a built page: nothing to check or store
    const ShellValues shell = shellValues();
    // The check and the store both work on this one copy of the cells, so what is stored is
    // exactly what was checked.
    const GridCells cells = GridCells::fromTable(*pageGrid_->grid());

    // 1. The page check.
    CheckOutcome checked;
    try {
        checked = page_->Check(cells, shell);
    } catch (const model::RuntimeError &e) {
        showTrap(page_->CheckName(), e.Number(), e.Description());
        return;
    }
    if (!checked.ok) {
        Dialogs::MsgBox(checked.message.text(), MsgIcon::Exclamation, MsgButtons::OK, {}, this);
        // A row of 0 or less means that the refusal names no cell; the focus is then left alone.
        if (checked.row > 0)
            FocusErrorCell(checked.row, checked.col);
        return;
    }

    // 2. The boxes outside the grid.
    CommonOutcome common;
    try {
        common = CheckInputAll(shell.stopTimeOut, shell.cmdTimeOut, shell.msHosei, VellType);
    } catch (const model::RuntimeError &e) {
        showTrap(QStringLiteral("CheckInputAll"), e.Number(), e.Description());
        return;
    }
    if (!common.ok) {
        Dialogs::MsgBox(common.message.text(), MsgIcon::Exclamation, MsgButtons::OK, {}, this);
        // The box is found from the check's result, and any value other than the two time-outs
        // leads to the correction box. Its whole text is selected so that typing replaces it.
        QLineEdit *box = common.box == CommonBox::StopTimeOut  ? TextStopTimeOut
                         : common.box == CommonBox::CmdTimeOut ? TextCmdTimeOut
                                                               : TxtMSHosei;
        box->setSelection(0, int(box->text().size()));
        box->setFocus(Qt::OtherFocusReason);
        return;
    }

    // 3. The page's store, into a working copy: nothing the caller sees changes until every
    // step below has passed.
    ControllerProps work = *this;
    try {
        page_->Store(cells, shell, work);
    } catch (const model::RuntimeError &e) {
        showTrap(page_->StoreName(), e.Number(), e.Description());
        return;
    }

    // 4. Interval, simultaneous move and the screen type, then the conflict with the
    // graphic-screen settings, checked before anything is written: a refused OK leaves the
    // graphic-screen settings and the dialog's values as they were.
    work.Interval = RoundToInt16(ValueOfText(TextInterval->text()));
    work.Hokan = vbBool(CmbHokan->currentIndex() == 0);
    // The copy is examined, not the dialog's own values, because the connect flags just entered
    // exist only there so far.
    if (!CheckGraphicAxes(work)) {
        Dialogs::MsgBox(
            inLanguage("「使用しない」と指定した軸が、グラフィック設定で操作軸に指定されてい"
                       "ます。確認してください。",
                       QStringLiteral("The axis specified 'not use' is specified as the "
                                      "operation axis by graphic axis control settings. "
                                      "Please check.")),
            MsgIcon::Critical, MsgButtons::OK, {}, this);
        return;
    }
    // From here on nothing is refused. Only the value part is assigned; the window and its
    // controls are not touched.
    static_cast<ControllerProps &>(*this) = work;
    if (validEnv(EnvNum)) {
        const bool graphic = OptAxisCtlType[1]->isChecked();
        // The screen type goes straight into the graphic-screen table here, since it is not among
        // the values that StoreControllerDialog writes. Type and enable flag both follow the same
        // radio button.
        model::GraphicAxisCtl().setAxisCtlType(EnvNum, graphic);
        model::GraphicAxisCtl().setEnable(EnvNum, graphic);
    }
    // The answer is set before done() ends the modal loop, because the caller asks Answer() as
    // soon as exec() returns.
    answer_ = true;
    done(QDialog::Accepted);
}

// Returns false when one of the three screen axes is mapped to a controller axis that is not in
// use. If screen axis 1 names controller axis 3 and Connect(3) is 0, OK is refused. An entry
// number outside the table has no mapping to check and passes.
bool DeviceControllerDialog::CheckGraphicAxes(const ControllerProps &values) const {
    if (!validEnv(EnvNum))
        return true;
    for (int screenAxis = 0; screenAxis <= 2; ++screenAxis) {
        const int axis = model::GraphicAxisCtl().Axis(EnvNum, screenAxis);
        // Only a controller axis 1-4 can conflict; other values name no axis.
        if (axis >= 1 && axis <= kAxes && values.Connect(axis) != kTrue)
            return false;
    }
    return true;
}

// Nothing has to be restored: edits live in the controls and reach the dialog's values only
// through a completed OK.
void DeviceControllerDialog::CancelButton_Click() {
    answer_ = false;
    done(QDialog::Rejected);
}

} // namespace quenlo::ui::ctl
