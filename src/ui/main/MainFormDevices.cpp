// The device registration tab's list and counters.
#include "comm/StdCommModule.h"
#include "model/DevListClass.h"
#include "model/TextTable.h"
#include "ui/main/DeviceListTexts.h"
#include "ui/main/MainForm.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace quenlo::ui {

namespace {

// Fills the device table and the counter boxes of the registration tab from the shared device
// list. DspDevList appends a row per device of kind 1 to 3 through addListView1Row, which writes
// placeholders, and DspDevListItem then replaces the interface, port and state texts. Rows are
// added to whatever is there, so clearListView1 has to run first when the table is redrawn.
// DspDevCnt reads the same list separately and touches only the counters.
QString kindName(int kind) {
    const bool jp = model::JapaneseMode();
    switch (kind) {
    case 1:
        return jp ? QStringLiteral("ｺﾝﾄﾛｰﾗ") : model::TextTable(123);
    case 2:
        return jp ? QStringLiteral("計測器") : model::TextTable(124);
    case 3:
        return jp ? QStringLiteral("制御器") : model::TextTable(125);
    default:
        return QString();
    }
}

} // namespace

// n counts from 1 and serves as both device number and row number: n = 3 reads device 3 and writes
// row 2. A missing row makes the call do nothing.
void MainForm::DspDevListItem(short n) {
    QTreeWidgetItem *item = ListView1->topLevelItem(n - 1);
    if (!item)
        return;
    const model::DevListClass &list = model::DeviceList();
    item->setText(0, list.Dev_Name(n));
    const auto [ifText, portText] = InterfaceTexts(n);
    item->setText(1, ifText);
    item->setText(2, portText);
    switch (list.Dev_State(n)) {
    case 1:
        item->setText(3, model::JapaneseMode() ? QStringLiteral("接続中") : model::TextTable(142));
        break;
    case 2:
        item->setText(3,
                      model::JapaneseMode() ? QStringLiteral("通信エラー") : model::TextTable(143));
        break;
    default:
        item->setText(3, QStringLiteral("Disable"));
        break;
    }
    // A device whose port would not open shows which device path was tried and why.
    const std::shared_ptr<comm::CommObject> io = comm::FindCommObj(list.Dev_IF(n), list.Dev_No(n));
    // Stays empty for a connected device or one without a communication object, so the loop below
    // also wipes a tooltip left from an earlier failure.
    const QString failure = io && list.Dev_State(n) != 1 ? io->IO_OpenFailure() : QString();
    for (int column = 0; column < item->columnCount(); ++column)
        item->setToolTip(column, failure);
}

void MainForm::DspDevList() {
    const model::DevListClass &list = model::DeviceList();
    for (int i = 1; i <= model::DevListClass::kCount; ++i) {
        // Entries are taken to be filled from 1 without gaps; the first disabled one ends the
        // list.
        if (!list.Enable(i))
            break;
        const int kind = list.Dev_kind(i);
        if (kind < 1 || kind > 3)
            continue;
        addListView1Row(short(kind));
        DspDevListItem(short(ListView1->topLevelItemCount()));
    }
    // The controllers' driver and axis objects.
    MainView::DspDevList();
}

void MainForm::DspDevCnt() {
    const model::DevListClass &list = model::DeviceList();
    // Index 0 stays unused so that kinds and interfaces 1 to 3 index directly.
    int registered[4] = {}, connected[4] = {}, byInterface[4] = {};
    for (int i = 1; i <= model::DevListClass::kCount; ++i) {
        if (!list.Enable(i))
            break;
        const int kind = list.Dev_kind(i);
        if (kind >= 1 && kind <= 3)
            ++registered[kind];
        if (list.Dev_State(i) == 1) {
            if (kind >= 1 && kind <= 3)
                ++connected[kind];
            // Interfaces are counted for connected devices only, whatever their kind.
            const int itf = list.Dev_IF(i);
            if (itf >= 1 && itf <= 3)
                ++byInterface[itf];
        }
    }
    TextCntVell->setText(QString::number(registered[1]));
    TextCntEnableVell->setText(QString::number(connected[1]));
    TextCntKeisoku->setText(QString::number(registered[2]));
    TextCntEnableKeisoku->setText(QString::number(connected[2]));
    TextCntSeigyo->setText(QString::number(registered[3]));
    TextCntEnableSeigyo->setText(QString::number(connected[3]));
    TextCntRS232C->setText(QString::number(byInterface[1]));
    TextCntGPIB->setText(QString::number(byInterface[2]));
    TextCntUSB->setText(QString::number(byInterface[3]));
}

int MainForm::ListView1Count() const {
    return ListView1->topLevelItemCount();
}

void MainForm::clearListView1() {
    ListView1->clear();
}

void MainForm::addListView1Row(short kind) {
    // Passing the tree as parent appends the row and gives the tree ownership of it.
    auto *item = new QTreeWidgetItem(ListView1);
    item->setIcon(0, DeviceKindIcon(kind));
    item->setText(0, kindName(kind));
    item->setText(1, QStringLiteral("Unknown"));
    item->setText(2, QStringLiteral("Unknown"));
    item->setText(3, QStringLiteral("Disable"));
}

} // namespace quenlo::ui
