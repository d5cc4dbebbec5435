// The add-device dialog.
#include "ui/setup/DeviceAddDialog.h"

#include "model/TextTable.h"
#include "platform/forms/DialogKeys.h"
#include "platform/forms/FormFont.h"
#include "ui/setup/DeviceKindPicture.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quenlo::ui::setup {

// Lets the operator pick one of three device kinds and reports it as a number from 1 to 3, or -1
// for no choice. Construction builds the buttons with Japanese captions. Each exec runs Form_Load
// first, which clears the last choice and puts in the other language's captions where needed.
// Clicks then record the kind in setDevice_, which the caller reads once the window has closed.
DeviceAddDialog::DeviceAddDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DeviceAddDialog"));
    setWindowTitle(QStringLiteral("機器の追加"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *v = new QVBoxLayout(this);
    auto *options = new QHBoxLayout;
    const char *captions[3] = {"ｺﾝﾄﾛｰﾗ", "計測器", "制御器"};
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("DeviceOption(%1)").arg(i));
        // The caption literals hold Japanese text as UTF-8 bytes, so a Latin-1 conversion would
        // garble them.
        b->setText(QString::fromUtf8(captions[i]));
        // Buttons count from 0 and kinds from 1: button 2 shows the picture of kind 3.
        b->setIcon(DeviceKindPicture(i + 1));
        b->setIconSize(QSize(40, 40));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCheckable(true);
        b->setMinimumSize(96, 80);
        group->addButton(b, i);
        options->addWidget(b);
        DeviceOption[i] = b;
        // i is captured by value because the loop variable is gone by the time a click arrives.
        connect(b, &QToolButton::clicked, this, [this, i] { DeviceOption_Click(i); });
    }
    v->addLayout(options);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    v->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &DeviceAddDialog::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &DeviceAddDialog::CancelButton_Click);
    platform::setDialogButtons(this, nullptr, nullptr);
}

int DeviceAddDialog::exec() {
    Form_Load();
    return QDialog::exec();
}

void DeviceAddDialog::Form_Load() {
    // Cleared ahead of the language branch, since Japanese mode returns early.
    setDevice_ = -1;
    if (model::JapaneseMode()) {
        platform::SetFormFont(this);
        return;
    }
    setWindowTitle(model::TextTable(182));
    const model::TextId captions[3] = {183, 184, 185};
    for (int i = 0; i < 3; ++i) {
        QFont f = DeviceOption[i]->font();
        f.setPointSize(8);
        DeviceOption[i]->setFont(f);
        DeviceOption[i]->setText(model::TextTable(captions[i]));
    }
}

void DeviceAddDialog::DeviceOption_Click(int i) {
    // Keeps the button in step when this is called directly; setChecked does not emit clicked, so
    // the handler does not run again.
    DeviceOption[i]->setChecked(true);
    setDevice_ = static_cast<short>(i + 1);
}

// OK is accepted with no kind picked as well; setDevice_ is then still -1, so the caller has to
// look at Set_Device and not only at the result of exec.
void DeviceAddDialog::OKButton_Click() {
    accept();
}

void DeviceAddDialog::CancelButton_Click() {
    setDevice_ = -1;
    reject();
}

void DeviceAddDialog::closeEvent(QCloseEvent *event) {
    // Closing the window from its frame adds nothing, as Cancel.
    setDevice_ = -1;
    QDialog::closeEvent(event);
}

} // namespace quenlo::ui::setup
