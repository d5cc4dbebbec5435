// The device-use dialog of the program-instructed tab.
#include "ui/main/DeviceUseDialog.h"

#include "model/DevListClass.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/ColumnShares.h"
#include "platform/forms/DialogKeys.h"
#include "platform/forms/FieldValidation.h"
#include "platform/forms/FormFont.h"
#include "ui/main/DeviceListTexts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace quenlo::ui {

using model::JapaneseMode;
using model::TextTable;
using platform::Dialogs;
using platform::MsgIcon;

// Lets the operator pick a connected device, an execution position and a wait, and hands them back
// through the accessors. The constructor builds the widgets once with Japanese captions; each
// showModal call then runs Form_Load, which resets the answer and selection, fills the controls
// from the stored position and wait, and lists the devices anew. A click on a row only notes the
// device in selDevice_. The results are written when OK passes the wait check, so a caller sets
// the position and wait before showModal and reads Answer after it.
DeviceUseDialog::DeviceUseDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DeviceUseDialog"));
    setWindowTitle(QStringLiteral("機器の追加"));
    auto *top = new QVBoxLayout(this);

    Frame4 = new QGroupBox(QStringLiteral("使用可能機器"));
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto *listBox = new QVBoxLayout(Frame4);
    ListViewDevice = new QTreeWidget;
    ListViewDevice->setObjectName(QStringLiteral("ListViewDevice"));
    ListViewDevice->setRootIsDecorated(false);
    ListViewDevice->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListViewDevice->header()->setStretchLastSection(false);
    listBox->addWidget(ListViewDevice);
    top->addWidget(Frame4, 1);

    auto *row = new QHBoxLayout;
    Frame2 = new QGroupBox(QStringLiteral("実行場所"));
    Frame2->setObjectName(QStringLiteral("Frame2"));
    ComboExePos = new QComboBox;
    ComboExePos->setObjectName(QStringLiteral("ComboExePos"));
    ComboExePos->addItems(
        {QStringLiteral("開始時"), QStringLiteral("計測時"), QStringLiteral("終了時")});
    (new QHBoxLayout(Frame2))->addWidget(ComboExePos);
    Frame1 = new QGroupBox(QStringLiteral("ｲﾝﾀｰﾊﾞﾙ"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *wait = new QHBoxLayout(Frame1);
    TextInterval = new QLineEdit;
    TextInterval->setObjectName(QStringLiteral("TextInterval"));
    TextInterval->setAlignment(Qt::AlignRight);
    Label1 = new QLabel(QStringLiteral("* 100ms"));
    Label1->setObjectName(QStringLiteral("Label1"));
    wait->addWidget(TextInterval);
    wait->addWidget(Label1);
    row->addWidget(Frame2);
    row->addWidget(Frame1);
    top->addLayout(row);

    auto *buttons = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("OK"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    top->addLayout(buttons);
    resize(480, 360);

    platform::setDialogButtons(this, nullptr, nullptr);
    // The box has its own check, and OKButton_Click runs the same function again, so both apply
    // one range and one message.
    platform::FieldValidation::setValidate(TextInterval,
                                           [this] { return TextInterval_Validate(); });
    connect(OKButton, &QPushButton::clicked, this, &DeviceUseDialog::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &DeviceUseDialog::CancelButton_Click);
    connect(ListViewDevice, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // indexOfTopLevelItem counts from 0 while ListViewDevice_ItemClick takes rows from 1,
        // hence the added 1.
        ListViewDevice_ItemClick(ListViewDevice->indexOfTopLevelItem(item) + 1);
    });
}

void DeviceUseDialog::setInterval(int value) {
    // The range also keeps the cast to short lossless; a value outside it leaves the previous wait
    // in place.
    if (value >= 0 && value <= 9999)
        interval_ = short(value);
}

void DeviceUseDialog::setExePosition(int value) {
    // Form_Load uses the position less 1 as a combo index, so only 1 to 3 may be stored.
    if (value >= 1 && value <= 3)
        exePosition_ = short(value);
}

void DeviceUseDialog::showModal() {
    Form_Load();
    exec();
}

void DeviceUseDialog::Form_Load() {
    // Cleared before the dialog opens, so that leaving it by any way other than an accepted OK,
    // such as closing the window, reads as no answer.
    answer_ = false;
    if (!JapaneseMode()) {
        setWindowTitle(TextTable(182));
        Frame4->setTitle(TextTable(270));
        Frame2->setTitle(TextTable(135));
        Frame1->setTitle(TextTable(271));
        CancelButton->setText(TextTable(144));
        ComboExePos->clear();
        // The order must stay start, measure, end, because the combo index plus 1 is the position;
        // the text numbers therefore do not run in sequence.
        ComboExePos->addItems({TextTable(179), TextTable(181), TextTable(180)});
    }
    // The selection of an earlier showing is dropped together with its row table, since the rows
    // may stand for other devices this time.
    selDevListNo_ = 0;
    selDevice_ = 0;
    rowDevice_.fill(0);
    // Must follow the refill above, which loses the current entry. Position 2 selects index 1.
    ComboExePos->setCurrentIndex(exePosition_ - 1);
    TextInterval->setText(QString::number(interval_));

    ListViewDevice->clear();
    ListViewDevice->setColumnCount(3);
    ListViewDevice->setHeaderLabels(
        JapaneseMode() ? QStringList{QStringLiteral("機器名称"), QStringLiteral("ｲﾝﾀｰﾌｪｲｽ"),
                                     QStringLiteral("接続先")}
                       : QStringList{TextTable(131), TextTable(132), TextTable(133)});
    platform::setColumnShares(ListViewDevice, {2, 1, 1});
    const model::DevListClass &list = model::DeviceList();
    int row = 0;
    for (int n = 1; n <= 32; ++n) {
        // Skipped devices make row and device numbers differ, which is why rowDevice_ is kept.
        // With devices 1, 4 and 7 in state 1 it starts 1, 4, 7, and a click on the third row gives
        // device 7. The loop bound of 32 equals the table's size, so row cannot run past it.
        if (list.Dev_State(n) != 1)
            continue;
        auto *item = new QTreeWidgetItem(ListViewDevice);
        item->setIcon(0, DeviceKindIcon(list.Dev_kind(n)));
        item->setText(0, list.Dev_Name(n));
        const auto [ifText, portText] = InterfaceTexts(n);
        item->setText(1, ifText);
        item->setText(2, portText);
        rowDevice_[row++] = short(n);
    }
    if (JapaneseMode())
        platform::SetFormFont(this);
}

void DeviceUseDialog::ListViewDevice_ItemClick(int row) {
    // Row 0, which a lookup that finds no item would give, is ignored and the earlier choice
    // stays.
    if (row >= 1 && row <= int(rowDevice_.size()))
        selDevice_ = rowDevice_[row - 1];
}

bool DeviceUseDialog::TextInterval_Validate() {
    bool numeric = false;
    const double value = TextInterval->text().trimmed().toDouble(&numeric);
    // Empty or non-numeric text fails the conversion and is refused. Fractions pass here and are
    // rounded when OK stores them.
    if (numeric && value >= 0 && value <= 9999)
        return true;
    Dialogs::MsgBox(JapaneseMode() ? QStringLiteral("ｲﾝﾀｰﾊﾞﾙ = 0 - 9999")
                                   : TextTable(271) + QStringLiteral(" = 0 - 9999"),
                    MsgIcon::Critical);
    return false;
}

void DeviceUseDialog::OKButton_Click() {
    // A press that did not move the focus (a key, a test) checks the box all the same.
    if (!TextInterval_Validate())
        return;
    // Reached only with a valid wait. No row needs to have been clicked: the answer is then true
    // with device number 0.
    answer_ = true;
    selDevListNo_ = selDevice_;
    // Under the default rounding mode halves go to the even neighbour, so 2.5 is stored as 2 and
    // 3.5 as 4. The check above has limited the value to 9999, which fits a short.
    interval_ = short(std::nearbyint(TextInterval->text().trimmed().toDouble()));
    exePosition_ = short(ComboExePos->currentIndex() + 1);
    accept();
}

// The stored wait and position are not touched, so the next showing starts from the same values.
void DeviceUseDialog::CancelButton_Click() {
    answer_ = false;
    selDevListNo_ = 0;
    reject();
}

} // namespace quenlo::ui
