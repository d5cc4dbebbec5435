// The measuring-instrument picker: which instruments it offers, what Add appends to the
// tab's tables and list, and its refusal once the tab's list is full.
#include "ui/main/FrmMeasList.h"

#include "model/DevListClass.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quenlo::ui::testing {
namespace {

using platform::MsgIcon;

// Each test builds a picker over the fixture's own tables and tab list, so whatever Add changes
// can be read from them right after the call. The Used flag of a MeasDev_Tbl entry decides whether
// the picker offers that instrument. Add appends the device number to MeasList_Tbl, raises
// MeasList_Cnt, sets Used and puts the row's text into the tab list, and these have to stay in
// step. The device list and the language are shared by the whole process and are therefore reset
// before and after each test.
void registerInstrument(int n, const QString &name, short interfaceKind, short no) {
    model::DevListClass &list = model::DeviceList();
    list.setEnable(n, true);
    list.setDev_kind(n, 2);
    list.setDev_Name(n, name);
    list.setDev_IF(n, interfaceKind);
    list.setDev_No(n, no);
    list.setDev_Env(n, short(n));
    list.setDev_State(n, 1);
}

QStringList rows(const QListWidget *list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

class FrmMeasListTest : public ::testing::Test {
protected:
    void SetUp() override {
        model::DeviceList().Class_Initialize();
        model::setJapaneseMode(false);
        // The four instruments differ in interface kind: 1 is shown as COM, 2 as GPIB and 3 as
        // USB, while kind 0 leaves the port text empty, as in "Odd - ".
        registerInstrument(1, QStringLiteral("DMM"), 1, 3);
        registerInstrument(2, QStringLiteral("Meter"), 2, 5);
        registerInstrument(3, QStringLiteral("Probe"), 3, 1);
        registerInstrument(4, QStringLiteral("Odd"), 0, 7);
        for (short n = 1; n <= 4; ++n)
            tables.MeasDev_Tbl[size_t(n - 1)] = {n, false};
        tables.MeasDev_Cnt = 4;
    }
    void TearDown() override {
        model::DeviceList().Class_Initialize();
        model::setJapaneseMode(false);
    }

    // The pickers are locals of the tests, so these members outlive the pickers that work on them.
    ExcelTabTables tables;
    QListWidget tabList;
    platform::ScriptedResponder responder;
};

TEST_F(FrmMeasListTest, OffersTheUnusedInstrumentsWithTheirPorts) {
    // Slot 1 is device 2, "Meter"; the other three keep their order.
    tables.MeasDev_Tbl[1].Used = true;
    FrmMeasList picker(tables, &tabList);
    EXPECT_EQ(rows(picker.ListName), (QStringList{"DMM - COM3", "Probe - USB@1", "Odd - "}));
    EXPECT_EQ(picker.windowTitle(), model::TextTable(524));
    EXPECT_EQ(picker.Label1->text(), model::TextTable(525));
    EXPECT_EQ(picker.CmdAdd->text(), model::TextTable(110));
}

TEST_F(FrmMeasListTest, JapaneseCaptions) {
    model::setJapaneseMode(true);
    FrmMeasList picker(tables, &tabList);
    EXPECT_EQ(picker.windowTitle(), "計測器一覧");
    EXPECT_EQ(picker.Label1->text(), "機器名称 - 接続先");
    EXPECT_EQ(picker.CmdCancel->text(), "取消");
}

TEST_F(FrmMeasListTest, AddAppendsTheChosenRowOnlyWhenOneIsChosen) {
    // The state after an earlier Add of "Meter": number, count, flag and list text agree.
    tables.MeasList_Tbl[0] = 2;
    tables.MeasList_Cnt = 1;
    tables.MeasDev_Tbl[1].Used = true;
    tabList.addItem(QStringLiteral("Meter - GPIB@5 #1"));

    FrmMeasList picker(tables, &tabList);
    picker.CmdAdd_Click(); // nothing chosen
    EXPECT_EQ(tables.MeasList_Cnt, 1);
    EXPECT_EQ(tabList.count(), 1);

    // With "Meter" left out, row 1 is device 3 in slot 2, so taking the row for a slot would add
    // the wrong instrument.
    picker.ListName->setCurrentRow(1); // Probe
    picker.CmdAdd_Click();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(tables.MeasList_Cnt, 2);
    EXPECT_EQ(tables.MeasList_Tbl[1], 3);
    EXPECT_TRUE(tables.MeasDev_Tbl[2].Used);
    EXPECT_FALSE(tables.MeasDev_Tbl[0].Used);
    EXPECT_EQ(rows(&tabList), (QStringList{"Meter - GPIB@5 #1", "Probe - USB@1"}));
    EXPECT_TRUE(responder.messages().empty());

    // Offered no more until the tab deletes it.
    FrmMeasList again(tables, &tabList);
    EXPECT_EQ(rows(again.ListName), (QStringList{"DMM - COM3", "Odd - "}));
}

TEST_F(FrmMeasListTest, NeitherEnterNorADoubleClickAdds) {
    FrmMeasList picker(tables, &tabList);
    picker.show();
    picker.ListName->setCurrentRow(0);
    const QRect row = picker.ListName->visualItemRect(picker.ListName->item(0));
    // The click goes to the viewport, which is the widget that receives mouse events in an item
    // view.
    QTest::mouseDClick(picker.ListName->viewport(), Qt::LeftButton, {}, row.center());
    QTest::keyClick(picker.ListName, Qt::Key_Return);
    EXPECT_EQ(tables.MeasList_Cnt, 0);
    EXPECT_EQ(tabList.count(), 0);
    EXPECT_TRUE(picker.isVisible());
}

TEST_F(FrmMeasListTest, CancelChangesNothing) {
    FrmMeasList picker(tables, &tabList);
    picker.ListName->setCurrentRow(0);
    picker.CmdCancel_Click();
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_EQ(tables.MeasList_Cnt, 0);
    EXPECT_EQ(tabList.count(), 0);
    EXPECT_FALSE(tables.MeasDev_Tbl[0].Used);
}

TEST_F(FrmMeasListTest, AFullListRefusesAddWithoutWritingPastIt) {
    // A plan loaded with one instrument repeated 32 times fills the list.
    tables.MeasList_Tbl.fill(1);
    // The count equals the table's size, so the next free slot would lie past the end of the
    // array.
    tables.MeasList_Cnt = ExcelTabTables::kDevices;
    tables.MeasDev_Tbl[0].Used = true;
    const ExcelTabTables before = tables;

    FrmMeasList picker(tables, &tabList);
    // Device 1 is used, so row 0 is device 2, whose flag in slot 1 must stay false.
    picker.ListName->setCurrentRow(0);
    picker.CmdAdd_Click();

    EXPECT_EQ(tables.MeasList_Cnt, ExcelTabTables::kDevices);
    EXPECT_EQ(tables.MeasList_Tbl, before.MeasList_Tbl);
    EXPECT_FALSE(tables.MeasDev_Tbl[1].Used);
    // The tab list started empty in spite of the count, so 0 means that the refused Add appended
    // no text.
    EXPECT_EQ(tabList.count(), 0);
    const std::vector<platform::ShownDialog> shown = responder.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "No more measuring instruments can be added.");
    EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
}

} // namespace
} // namespace quenlo::ui::testing
