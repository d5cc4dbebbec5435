// The operating-environment dialog and the menu command that opens it.
#include "ui/setup/EnvDialog.h"

#include "model/RunSettings.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/DialogKeys.h"
#include "platform/forms/FieldValidation.h"
#include "platform/forms/FormFont.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace quenlo::ui::setup {

using model::JapaneseMode;
using model::TextTable;
using platform::Dialogs;
using platform::MsgIcon;

namespace {

// Lets the operator change the run's environment settings on a working copy kept in one long-lived
// dialog. ShowEnvDialog copies the run settings into the dialog's properties, showModal loads the
// controls from them and runs the modal loop, and the properties are copied back only after OK.
// While the window is open, each toggle and each text check that passes updates its property at
// once, so the OK handler gathers nothing. After Cancel the dialog may still hold changed
// properties, but the run settings are untouched.
template <typename W> W *named(W *w, const QString &name) {
    w->setObjectName(name);
    return w;
}

// Builds the object name of one control in an array: OptionExcel with index 1 becomes
// OptionExcel(1).
QString element(const char *name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

} // namespace

// The controls are created without a parent and get one when their layout belongs to a widget, so
// a control left out of the layouts would have no owner. No radio button is checked here; the
// properties keep their initial values until they are set or the window is loaded.
EnvDialog::EnvDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EnvDialog"));
    setWindowTitle(QStringLiteral("動作環境"));
    auto *top = new QVBoxLayout(this);

    FrameAuto = named(new QGroupBox(QStringLiteral("自動通信ﾃｽﾄ")), QStringLiteral("FrameAuto"));
    CheckAutoTest =
        named(new QCheckBox(QStringLiteral("設定ﾌｧｲﾙ(wzsﾌｧｲﾙ)読込み時に自動的に通信ﾃｽﾄを実施。")),
              QStringLiteral("CheckAutoTest"));
    (new QVBoxLayout(FrameAuto))->addWidget(CheckAutoTest);
    top->addWidget(FrameAuto);

    FrameProg =
        named(new QGroupBox(QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ指示計測")), QStringLiteral("FrameProg"));
    CheckReturnOrigin = named(new QCheckBox(QStringLiteral("開始/終了時の原点復帰")),
                              QStringLiteral("CheckReturnOrigin"));
    CheckTimeWrt =
        named(new QCheckBox(QStringLiteral("経過時間の書込み")), QStringLiteral("CheckTimeWrt"));
    auto *prog = new QVBoxLayout(FrameProg);
    prog->addWidget(CheckReturnOrigin);
    prog->addWidget(CheckTimeWrt);
    top->addWidget(FrameProg);

    FrameText = named(new QGroupBox(QStringLiteral("Textﾌｧｲﾙ")), QStringLiteral("FrameText"));
    auto *text = new QHBoxLayout(FrameText);
    FrameSeparator =
        named(new QGroupBox(QStringLiteral("区切り文字")), QStringLiteral("FrameSeparator"));
    TextSeparator = named(new QLineEdit, QStringLiteral("TextSeparator"));
    // With one character at most, an empty field is the case left for TextSeparator_Validate to
    // refuse.
    TextSeparator->setMaxLength(1);
    TextSeparator->setAlignment(Qt::AlignCenter);
    (new QHBoxLayout(FrameSeparator))->addWidget(TextSeparator);
    FramePlace = named(new QGroupBox(QStringLiteral("桁合せ")), QStringLiteral("FramePlace"));
    TextSpace = named(new QLineEdit, QStringLiteral("TextSpace"));
    // Two characters cover 0 to 99, but entries such as -1 or .5 also fit and are left to
    // TextSpace_Validate.
    TextSpace->setMaxLength(2);
    TextSpace->setAlignment(Qt::AlignCenter);
    LabelUnit = named(new QLabel(QStringLiteral("文字")), QStringLiteral("LabelUnit"));
    auto *place = new QHBoxLayout(FramePlace);
    place->addWidget(TextSpace);
    place->addWidget(LabelUnit);
    text->addWidget(FrameSeparator);
    text->addWidget(FramePlace);
    top->addWidget(FrameText);

    FrameExcel = named(new QGroupBox(QStringLiteral("Excel")), QStringLiteral("FrameExcel"));
    auto *excel = new QVBoxLayout(FrameExcel);
    FrameDuring =
        named(new QGroupBox(QStringLiteral("測定中の動作")), QStringLiteral("FrameDuring"));
    auto *during = new QVBoxLayout(FrameDuring);
    // The position in this list is the stored mode: button i writes i to excelDisplayMode_.
    // Changing the order would change what the values in the run settings mean.
    const char *sizes[] = {"通常のｻｲｽﾞで実行し、現在位置に合わせｽｸﾛｰﾙする。",
                           "通常のｻｲｽﾞで実行し、ｽｸﾛｰﾙしない。",
                           "最小化して計測を実行し、計測終了後に元のｻｲｽﾞに戻す。"};
    auto *sizeGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        OptionExcelSize[i] =
            named(new QRadioButton(QString::fromUtf8(sizes[i])), element("OptionExcelSize", i));
        sizeGroup->addButton(OptionExcelSize[i], i);
        during->addWidget(OptionExcelSize[i]);
        // The button that goes off emits toggled too, with on false. Without the test its index
        // could overwrite that of the newly chosen button.
        connect(OptionExcelSize[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                excelDisplayMode_ = short(i);
        });
    }
    FrameAfter = named(new QGroupBox(QStringLiteral("測定後の動作")), QStringLiteral("FrameAfter"));
    auto *after = new QHBoxLayout(FrameAfter);
    auto *closeGroup = new QButtonGroup(this);
    OptionExcel[0] = named(new QRadioButton(QStringLiteral("測定終了時にExcelを閉じない。")),
                           element("OptionExcel", 0));
    OptionExcel[1] = named(new QRadioButton(QStringLiteral("測定終了時にExcelを閉じる。")),
                           element("OptionExcel", 1));
    auto *closeBox = new QVBoxLayout;
    for (int i = 0; i < 2; ++i) {
        closeGroup->addButton(OptionExcel[i], i);
        closeBox->addWidget(OptionExcel[i]);
        connect(OptionExcel[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptionExcel_Click(i);
        });
    }
    FrameMsg = named(new QGroupBox(QStringLiteral("確認ﾒｯｾｰｼﾞ")), QStringLiteral("FrameMsg"));
    CheckExcelMsg =
        named(new QCheckBox(QStringLiteral("ﾒｯｾｰｼﾞを表示する。")), QStringLiteral("CheckExcelMsg"));
    (new QVBoxLayout(FrameMsg))->addWidget(CheckExcelMsg);
    // closeBox has no widget of its own until now; this call makes its two radio buttons children
    // of FrameAfter.
    after->addLayout(closeBox);
    after->addWidget(FrameMsg);
    excel->addWidget(FrameDuring);
    excel->addWidget(FrameAfter);
    top->addWidget(FrameExcel);

    auto *buttons = new QHBoxLayout;
    CommandInit =
        named(new QPushButton(QStringLiteral("初期値に戻す")), QStringLiteral("CommandInit"));
    OKButton = named(new QPushButton(QStringLiteral("OK")), QStringLiteral("OKButton"));
    CancelButton = named(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ")), QStringLiteral("CancelButton"));
    buttons->addWidget(CommandInit);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    top->addLayout(buttons);

    // Neither Enter nor Esc presses a button here.
    platform::setDialogButtons(this, nullptr, nullptr);
    platform::FieldValidation::setValidate(TextSeparator,
                                           [this] { return TextSeparator_Validate(); });
    platform::FieldValidation::setValidate(TextSpace, [this] { return TextSpace_Validate(); });
    // toggled also reports changes made by setChecked, so loading and resetting pass through these
    // handlers as well. It stays silent when the state does not change.
    connect(CheckExcelMsg, &QCheckBox::toggled, this, [this](bool on) { exMsgClose_ = on; });
    connect(CheckTimeWrt, &QCheckBox::toggled, this, [this](bool on) { timeWrt_ = on; });
    connect(CheckReturnOrigin, &QCheckBox::toggled, this, [this](bool on) { returnOrigin_ = on; });
    connect(CheckAutoTest, &QCheckBox::toggled, this, [this](bool on) { autoTest_ = on; });
    connect(CommandInit, &QPushButton::clicked, this, &EnvDialog::CommandInit_Click);
    connect(OKButton, &QPushButton::clicked, this, &EnvDialog::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &EnvDialog::CancelButton_Click);
}

void EnvDialog::setSeparator(const QString &v) {
    // Empty text is ignored and the former separator stays. Of longer text just the first
    // character is taken, so ;; becomes a single ;.
    if (!v.isEmpty())
        separator_ = v.left(1);
}

void EnvDialog::setSpaceNum(int v) {
    // The range is tested on the int, before it is narrowed. Narrowed first, 65541 would turn into
    // 5 in a 16-bit short and pass.
    if (v >= 0 && v <= 99)
        spaceNum_ = short(v);
}

void EnvDialog::setExcelDisplayMode(int v) {
    // Form_Load uses this value as an index into the three OptionExcelSize buttons, so a value
    // outside 0 to 2 must not get in.
    if (v >= 0 && v <= 2)
        excelDisplayMode_ = short(v);
}

// Calling exec directly would show the controls as the last use left them, along with the old
// answer, so the window has to be opened through here.
void EnvDialog::showModal() {
    Form_Load();
    exec();
}

void EnvDialog::Form_Load() {
    // The dialog object is used again and again, so an earlier OK must be cleared. Closing by the
    // title bar then counts as no answer.
    answer_ = false;
    if (!JapaneseMode()) {
        setWindowTitle(TextTable(226));
        FrameAuto->setTitle(TextTable(221));
        CheckAutoTest->setText(TextTable(227));
        FrameProg->setTitle(TextTable(121));
        CheckReturnOrigin->setText(TextTable(229));
        CheckTimeWrt->setText(TextTable(228));
        FrameText->setTitle(TextTable(223));
        FrameSeparator->setTitle(TextTable(219));
        FramePlace->setTitle(TextTable(224));
        LabelUnit->setText(TextTable(225));
        FrameDuring->setTitle(TextTable(235));
        OptionExcelSize[0]->setText(TextTable(236));
        OptionExcelSize[1]->setText(TextTable(237));
        OptionExcelSize[2]->setText(TextTable(238));
        FrameAfter->setTitle(TextTable(232));
        OptionExcel[0]->setText(TextTable(234));
        OptionExcel[1]->setText(TextTable(233));
        FrameMsg->setTitle(TextTable(230));
        CheckExcelMsg->setText(TextTable(231));
        CommandInit->setText(TextTable(220));
        CancelButton->setText(TextTable(144));
        for (QCheckBox *box : {CheckAutoTest, CheckTimeWrt, CheckReturnOrigin}) {
            // font() returns a const reference, so the size is changed in a copy, which is then
            // set on the box. The other traits of the font stay.
            QFont small = box->font();
            small.setPointSize(8);
            box->setFont(small);
        }
    }
    // The controls' own change steps write the properties back; the values they show are
    // the properties, so loading changes nothing.
    const bool msgClose = exMsgClose_;
    // Normally runs OptionExcel_Click through toggled. If the button is still checked from the
    // last showing, no signal comes, so the next two lines set the enabled state themselves.
    OptionExcel[exClose_ ? 1 : 0]->setChecked(true);
    FrameMsg->setEnabled(exClose_);
    CheckExcelMsg->setEnabled(exClose_);
    // Set even when the box is disabled, since the message choice is kept apart from the closing
    // choice.
    CheckExcelMsg->setChecked(msgClose);
    TextSeparator->setText(separator_);
    TextSpace->setText(QString::number(spaceNum_));
    const bool timeWrt = timeWrt_, returnOrigin = returnOrigin_, autoTest = autoTest_;
    CheckTimeWrt->setChecked(timeWrt);
    CheckReturnOrigin->setChecked(returnOrigin);
    OptionExcelSize[excelDisplayMode_]->setChecked(true);
    CheckAutoTest->setChecked(autoTest);
    if (JapaneseMode())
        platform::SetFormFont(this);
}

void EnvDialog::OptionExcel_Click(int index) {
    // exMsgClose_ is left alone, so an operator who goes to button 0 and back to button 1 finds
    // the message choice unchanged.
    exClose_ = index == 1;
    FrameMsg->setEnabled(exClose_);
    CheckExcelMsg->setEnabled(exClose_);
}

bool EnvDialog::TextSeparator_Validate() {
    // On refusal separator_ keeps its last accepted value, while the field still shows what was
    // typed.
    const QString text = TextSeparator->text();
    if (text.size() == 1) {
        separator_ = text;
        return true;
    }
    Dialogs::MsgBox(JapaneseMode() ? QStringLiteral("区切り文字を１文字指定してください。")
                                   : TextTable(1027),
                    MsgIcon::Critical);
    return false;
}

bool EnvDialog::TextSpace_Validate() {
    bool numeric = false;
    // Blanks around the number are dropped. Empty text and text that is not a number leave numeric
    // false and are refused.
    const double value = TextSpace->text().trimmed().toDouble(&numeric);
    if (numeric && value >= 0 && value <= 99) {
        // In the default rounding mode a half goes to the even neighbour, so .5 is stored as 0,
        // while .6 gives 1. The range was tested before, so the result also lies within 0 to 99.
        spaceNum_ = short(std::nearbyint(value));
        return true;
    }
    Dialogs::MsgBox(JapaneseMode() ? QStringLiteral("ｽﾍﾟｰｽ = 0 - 99")
                                   : TextTable(224) + QStringLiteral(" = 0 - 99"),
                    MsgIcon::Critical);
    return false;
}

// Sets each control and its property side by side, because a control already at its default emits
// no toggled and the text fields have no change handler here. The values equal the members'
// initial ones in the class. The run settings follow only after OK, so Cancel still backs out of
// the reset.
void EnvDialog::CommandInit_Click() {
    OptionExcel[0]->setChecked(true);
    // Needed when button 0 was already checked; it also makes sure that the message frame is
    // disabled.
    OptionExcel_Click(0);
    CheckExcelMsg->setChecked(true);
    exMsgClose_ = true;
    TextSeparator->setText(QStringLiteral(","));
    separator_ = QStringLiteral(",");
    TextSpace->setText(QStringLiteral("15"));
    spaceNum_ = 15;
    CheckTimeWrt->setChecked(false);
    timeWrt_ = false;
    CheckReturnOrigin->setChecked(true);
    returnOrigin_ = true;
    OptionExcelSize[0]->setChecked(true);
    excelDisplayMode_ = 0;
    CheckAutoTest->setChecked(false);
    autoTest_ = false;
}

void EnvDialog::OKButton_Click() {
    answer_ = true;
    accept();
}

void EnvDialog::CancelButton_Click() {
    answer_ = false;
    reject();
}

EnvDialog &envDialog() {
    // The dialog has no parent, so no other window destroys it along with itself. If it is deleted
    // all the same, the QPointer turns null and the next call builds a new one with the initial
    // property values.
    static QPointer<EnvDialog> dialog;
    if (!dialog)
        dialog = new EnvDialog;
    return *dialog;
}

// The shared dialog is created without a parent, so the argument has no effect.
void ShowEnvDialog(QWidget *parent) {
    (void)parent;
    EnvDialog &d = envDialog();
    model::RunSettings &run = model::RunSet();
    // Separator, width and display mode have setters that ignore a value outside their rule. The
    // dialog then keeps what it held, and OK writes that back: on first use a Text_SpaceNum of 120
    // leaves 15 in the dialog.
    d.setEx_Close(run.Excel_Close);
    d.setEx_MsgClose(run.Excel_CloseMsg);
    d.setSeparator(run.Text_Separator);
    d.setSpaceNum(run.Text_SpaceNum);
    d.setTime_Wrt(run.Time_Write);
    d.setReturn_Origin(run.Return_Org);
    d.setExcelDisplayMode(run.ExcelDisplayMode);
    d.setAuto_Test(run.Auto_Test);
    d.showModal();
    // Cancel and the title-bar button both end here, before the first write to the run settings.
    // The values are thus taken over together or not at all.
    if (!d.Answer())
        return;
    run.Excel_Close = d.Ex_Close();
    run.Excel_CloseMsg = d.Ex_MsgClose();
    run.Text_Separator = d.Separator();
    run.Text_SpaceNum = d.SpaceNum();
    run.Time_Write = d.Time_Wrt();
    run.Return_Org = d.Return_Origin();
    run.ExcelDisplayMode = d.ExcelDisplayMode();
    run.Auto_Test = d.Auto_Test();
}

} // namespace quenlo::ui::setup
