// The interactive communication test.
#include "ui/setup/CommTestDialog.h"

#include "comm/ConnectTestClass.h"
#include "comm/StdCommModule.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "platform/forms/DialogKeys.h"
#include "platform/forms/FormFont.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quenlo::ui::setup {

using model::TextTable;

namespace {

// Sends a test string to a port, judges the reply in one of four ways and shows the outcome on a
// lamp. exec() runs Form_Load() first, which copies the stored strings, mode and permitted modes
// into the controls. While the dialog is open, edits go straight back into the same members, and a
// test looks up the port object and runs it through ConnectTestClass. testResult_ holds -1 before
// a test, 0 after a disconnect, 1 for a pass and 2 for a failure. OK and Cancel differ in answer_
// and the dialog result; neither puts earlier values back.
template <typename W> W *named(W *w, const char *name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

CommTestDialog::CommTestDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CommTestDialog"));
    setWindowTitle(QStringLiteral("通信ﾃｽﾄ"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Frame2 = named(new QGroupBox(QStringLiteral("送信文字列"), this), "Frame2");
    TextWrt = named(new QLineEdit(Frame2), "TextWrt");
    (new QVBoxLayout(Frame2))->addWidget(TextWrt);

    Frame1 = named(new QGroupBox(QStringLiteral("確認内容"), this), "Frame1");
    auto *f1 = new QVBoxLayout(Frame1);
    const char *captions[4] = {"送信のみ（受信を確認しない）", "受信結果を数値として確認",
                               "受信結果を文字列として確認", "受信結果を指定文字列と比較"};
    auto *group = new QButtonGroup(this);
    // The index serves as button id, check mode and position in modeEnable_, so the order of the
    // captions must match the modes.
    for (int i = 0; i < 4; ++i) {
        OptionTest[i] = new QRadioButton(QString::fromUtf8(captions[i]), Frame1);
        OptionTest[i]->setObjectName(QStringLiteral("OptionTest(%1)").arg(i));
        group->addButton(OptionTest[i], i);
        f1->addWidget(OptionTest[i]);
        // clicked is not emitted by setChecked(), so choosing a button from code does not run the
        // handler.
        connect(OptionTest[i], &QRadioButton::clicked, this, [this, i] { OptionTest_Click(i); });
    }
    TextCheck = named(new QLineEdit(Frame1), "TextCheck");
    auto *checkRow = new QHBoxLayout;
    checkRow->addSpacing(24);
    checkRow->addWidget(TextCheck);
    f1->addLayout(checkRow);
    OptionTest[0]->setChecked(true);

    Frame3 = named(new QGroupBox(QStringLiteral("受信結果"), this), "Frame3");
    TextRed = named(new QLineEdit(Frame3), "TextRed");
    TextRed->setReadOnly(true);
    (new QVBoxLayout(Frame3))->addWidget(TextRed);

    Frame5 = named(new QGroupBox(QStringLiteral("テスト結果"), this), "Frame5");
    auto *lampHolder = new QWidget(Frame5);
    auto *f5 = new QVBoxLayout(Frame5);
    f5->addWidget(lampHolder);
    PictureState = makeLampPictures(lampHolder);

    TestButton = named(new QPushButton(QStringLiteral("テスト(接続)"), this), "TestButton");
    OffButton = named(new QPushButton(QStringLiteral("切断"), this), "OffButton");
    OKButton = named(new QPushButton(QStringLiteral("設定"), this), "OKButton");
    CancelButton = named(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this), "CancelButton");

    auto *grid = new QGridLayout(this);
    grid->addWidget(Frame2, 0, 0, 1, 2);
    grid->addWidget(Frame1, 1, 0, 1, 2);
    grid->addWidget(Frame3, 2, 0);
    grid->addWidget(Frame5, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(TestButton);
    buttons->addWidget(OffButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, 3, 0, 1, 2);
    TextWrt->setMinimumWidth(320);

    // The boxes hold the test string and the expected reply as typed; nothing is refused.
    // (Stored as they change: the operator cannot reach OK without leaving the box.)
    connect(TextWrt, &QLineEdit::textChanged, this, [this] { wrtStr_ = TextWrt->text(); });
    connect(TextCheck, &QLineEdit::textChanged, this, [this] { checkStr_ = TextCheck->text(); });
    connect(TestButton, &QPushButton::clicked, this, &CommTestDialog::TestButton_Click);
    connect(OffButton, &QPushButton::clicked, this, &CommTestDialog::OffButton_Click);
    connect(OKButton, &QPushButton::clicked, this, &CommTestDialog::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &CommTestDialog::CancelButton_Click);
    platform::setDialogButtons(this, nullptr, nullptr);
}

bool CommTestDialog::Mode_Enable(int i) const {
    // Checked before the cast, since a negative index would turn into a huge one as size_t.
    model::CheckSubscript(i, 0, 3);
    return modeEnable_[size_t(i)];
}

void CommTestDialog::setMode_Enable(int i, bool value) {
    model::CheckSubscript(i, 0, 3);
    modeEnable_[size_t(i)] = value;
}

// Loads on every call, so a dialog opened a second time starts without the previous reply and
// lamp.
int CommTestDialog::exec() {
    Form_Load();
    return QDialog::exec();
}

void CommTestDialog::Form_Load() {
    // Closing by the title bar changes nothing in answer_, so it counts as a cancel.
    answer_ = false;
    // The constructor has already set the Japanese captions; they are replaced in the other mode
    // only.
    if (!model::JapaneseMode()) {
        setWindowTitle(TextTable(240));
        Frame2->setTitle(TextTable(241));
        Frame1->setTitle(TextTable(242));
        const model::TextId modes[4] = {243, 244, 245, 246};
        for (int i = 0; i < 4; ++i)
            OptionTest[i]->setText(TextTable(modes[i]));
        Frame3->setTitle(TextTable(247));
        Frame5->setTitle(TextTable(248));
        TestButton->setText(TextTable(249));
        OffButton->setText(TextTable(250));
        OKButton->setText(TextTable(142));
        CancelButton->setText(TextTable(144));
    }
    // setText() emits textChanged when the text differs, so the handler stores the box's text in
    // wrtStr_ again.
    TextWrt->setText(wrtStr_);
    // A mode outside 0-3 shows send-only, and the test does what the window shows.
    if (checkMode_ < 0 || checkMode_ > 3)
        checkMode_ = 0;
    // With a stored mode of 7, checkMode_ has become 0 by now: the first button is checked and the
    // next test runs as send-only.
    const int shown = checkMode_;
    OptionTest[shown]->setChecked(true);
    // The expected reply matters for mode 3 alone, the comparison with a given string; in the
    // other modes the box keeps its text but cannot be edited.
    TextCheck->setEnabled(shown == 3);
    for (int i = 0; i < 4; ++i)
        OptionTest[i]->setEnabled(modeEnable_[size_t(i)]);
    TextCheck->setText(checkStr_);
    TextRed->clear();
    showLamp(PictureState, -1);
    // -1 stands for no test yet, as distinct from 0, which OffButton_Click() sets after a
    // disconnect.
    testResult_ = -1;
    if (model::JapaneseMode())
        platform::SetFormFont(this);
}

// Checks the button itself as well, so that a direct call leaves the window and checkMode_ in
// agreement.
void CommTestDialog::OptionTest_Click(int i) {
    OptionTest[i]->setChecked(true);
    checkMode_ = static_cast<short>(i);
    TextCheck->setEnabled(i == 3);
}

void CommTestDialog::TestButton_Click() {
    // A second press while a test waits for its reply would read the same port twice.
    if (testing_)
        return;
    // Must be reset at the end of the method, or later presses would be ignored.
    testing_ = true;
    // Takes away the lamps of the last pass or failure, so an old verdict is not on view while the
    // new test runs.
    PictureState[1]->hide();
    PictureState[2]->hide();
    // An interface outside 1-3 (or a port beyond its table) has no object: the test fails
    // without touching any port.
    const std::shared_ptr<comm::CommObject> io = comm::FindCommObj(interface_, commNo_);
    comm::ConnectTestClass tester;
    tester.setCheck_Mode(checkMode_);
    const bool passed =
        tester.Connect_Test(io.get(), TextWrt->text(), TextCheck->text(), readWait_);
    testResult_ = passed ? 1 : 2;
    // A port that would not open says which device was tried and why, on the NG lamp; a port
    // in the middle of another exchange says so.
    QString why;
    // Stays empty after a pass or when there is no port object, so setting the tooltip below also
    // removes the reason of an earlier failure.
    if (io && !passed)
        why = io->IO_Error() == comm::kPortBusy ? comm::PortBusyText() : io->IO_OpenFailure();
    PictureState[2]->setToolTip(why);
    showLamp(PictureState, testResult_);
    // The reply is shown after a failure as well, so the operator can compare it with what was
    // expected.
    TextRed->setText(tester.Read_Str());
    testing_ = false;
}

void CommTestDialog::OffButton_Click() {
    const std::shared_ptr<comm::CommObject> io = comm::FindCommObj(interface_, commNo_);
    // With no port object or a closed port, the lamp and testResult_ keep the last test's outcome.
    if (!io || !io->IO_Open_State())
        return;
    io->WZIOClose();
    io->setIO_Read_DoEvents(true);
    testResult_ = 0;
    showLamp(PictureState, 0);
}

void CommTestDialog::OKButton_Click() {
    // Set before accept(), so the answer is in place when exec() returns or a handler of the
    // dialog's finished signal runs.
    answer_ = true;
    accept();
}

// Does not disconnect the port and does not undo the strings or the mode changed meanwhile; the
// caller has to go by answer_ or the result of exec().
void CommTestDialog::CancelButton_Click() {
    answer_ = false;
    reject();
}

} // namespace quenlo::ui::setup
