// The measuring-instrument picker of the spreadsheet-instructed tab.
#include "ui/main/FrmMeasList.h"

#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/DialogKeys.h"
#include "platform/forms/FormFont.h"
#include "ui/main/DeviceListTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenlo::ui {

using model::JapaneseMode;
using model::TextTable;

// Offers the connected instruments that are not yet marked as used and moves the chosen one into
// the tab's list. Form_Load runs once, from the constructor, and records in rowMap_ which
// instrument entry each row stands for; CmdAdd_Click goes back through that map to update the
// shared tables and the tab's list widget together. The dialog holds a reference to the tables and
// a plain pointer to the widget, so both must outlive it. Because the rows are not reloaded, each
// pick needs a newly built dialog.
FrmMeasList::FrmMeasList(ExcelTabTables &tables, QListWidget *listMeasDev, QWidget *parent)
    : QDialog(parent), tables_(tables), listMeasDev_(listMeasDev) {
    setObjectName(QStringLiteral("FrmMeasList"));
    setWindowTitle(QStringLiteral("計測器一覧"));
    auto *top = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("機器名称 - 接続先"));
    Label1->setObjectName(QStringLiteral("Label1"));
    ListName = new QListWidget;
    ListName->setObjectName(QStringLiteral("ListName"));
    top->addWidget(Label1);
    top->addWidget(ListName, 1);
    auto *buttons = new QHBoxLayout;
    CmdAdd = new QPushButton(QStringLiteral("追加"));
    CmdAdd->setObjectName(QStringLiteral("CmdAdd"));
    CmdCancel = new QPushButton(QStringLiteral("取消"));
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    buttons->addStretch();
    buttons->addWidget(CmdAdd);
    buttons->addWidget(CmdCancel);
    top->addLayout(buttons);
    resize(320, 260);
    // Neither Enter nor a double click adds: only the button does.
    platform::setDialogButtons(this, nullptr, nullptr);
    connect(CmdAdd, &QPushButton::clicked, this, &FrmMeasList::CmdAdd_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &FrmMeasList::CmdCancel_Click);
    Form_Load();
}

void FrmMeasList::Form_Load() {
    if (!JapaneseMode()) {
        setWindowTitle(TextTable(524));
        Label1->setText(TextTable(525));
        CmdAdd->setText(TextTable(110));
        CmdCancel->setText(TextTable(144));
    } else {
        platform::SetFormFont(this);
    }
    rowMap_.fill(0);
    int row = 0;
    // The second bound keeps the index inside the table whatever the count says.
    for (int k = 0; k < tables_.MeasDev_Cnt && k < ExcelTabTables::kDevices; ++k) {
        const MeasDevEntry &e = tables_.MeasDev_Tbl[size_t(k)];
        if (e.Used)
            continue;
        ListName->addItem(MeasDevText(e.DevIx));
        // Rows and entries drift apart once a used entry is skipped: with four entries and entry 1
        // in use, rows 0, 1 and 2 map to entries 0, 2 and 3.
        rowMap_[size_t(row++)] = short(k);
    }
}

void FrmMeasList::CmdAdd_Click() {
    const int row = ListName->currentRow();
    // A list widget can have a current row that is not selected, so both are checked; without a
    // choice the dialog stays open.
    if (row < 0 || ListName->selectedItems().isEmpty())
        return;
    // The tab's list holds one entry per instrument table row; a plan loaded with repeated
    // instruments may already fill it.
    if (tables_.MeasList_Cnt >= ExcelTabTables::kDevices) {
        platform::Dialogs::MsgBox(
            JapaneseMode() ? QStringLiteral("計測器はこれ以上追加できません。")
                           : QStringLiteral("No more measuring instruments can be added."),
            platform::MsgIcon::Critical, platform::MsgButtons::OK, {}, this);
        return;
    }
    // A reference, not a copy, so that setting Used below reaches the shared table and the next
    // picker leaves this instrument out.
    MeasDevEntry &e = tables_.MeasDev_Tbl[size_t(rowMap_[size_t(row)])];
    // The count before the increment is the first free slot. With 31 entries the device goes to
    // index 31, the count becomes 32, and the next Add is refused by the check above.
    tables_.MeasList_Tbl[size_t(tables_.MeasList_Cnt)] = e.DevIx;
    e.Used = true;
    ++tables_.MeasList_Cnt;
    // Appended at the end like the table entry, so that a row of the tab's list keeps matching the
    // same index in MeasList_Tbl.
    listMeasDev_->addItem(ListName->item(row)->text());
    accept();
}

void FrmMeasList::CmdCancel_Click() {
    // Nothing has been written to the shared tables before Add, so there is nothing to undo.
    reject();
}

} // namespace quenlo::ui
