// The device registration tab's rows and counters, drawn from the device list.
#include "MainFormFixture.h"

#include "model/DevListClass.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace quenlo::ui::testing {
namespace {

// One entry for registerDevices, which turns it into a numbered slot of the shared device list.
// For example {2, "DMM", 2, 12, 2} is drawn as "DMM", "GPIB", "Address12" and the communication
// error text.
struct Device {
    short kind;
    const char *name;
    short itf;
    short no;
    short state;
};

// Replaces the whole shared list. Slots are numbered from 1 in the order given, so the first entry
// lands in slot 1 and in tree row 0.
void registerDevices(std::initializer_list<Device> devices) {
    model::DevListClass &list = model::DeviceList();
    list.Class_Initialize();
    int n = 0;
    for (const Device &d : devices) {
        ++n;
        list.setEnable(n, true);
        list.setDev_kind(n, d.kind);
        list.setDev_Name(n, QString::fromUtf8(d.name));
        list.setDev_IF(n, d.itf);
        list.setDev_No(n, d.no);
        list.setDev_State(n, d.state);
        // The environment index simply follows the slot number, which keeps it different for every
        // entry whatever its kind.
        list.setDev_Env(n, short(n));
    }
}

// Reads the first four columns of a row. topLevelItem returns null past the last row, so i must
// name an existing row.
QStringList row(const QTreeWidget *list, int i) {
    QStringList texts;
    for (int c = 0; c < 4; ++c)
        texts << list->topLevelItem(i)->text(c);
    return texts;
}

TEST_F(MainFormTest, RowsShowInterfacePortAndStateInBothLanguages) {
    for (const bool japanese : {false, true}) {
        MainForm &f = start(japanese ? QStringList{QStringLiteral("/JP")} : QStringList{});
        // Instruments only: no controller objects are made for them.
        registerDevices({{2, "Meter", 1, 3, 1},
                         {2, "DMM", 2, 12, 2},
                         {3, "Shutter", 3, 1, 0},
                         {3, "Lamp", 0, -1, 1}});
        f.DspDevList();
        // Stops here on a wrong count, because row() below would dereference a missing item.
        ASSERT_EQ(f.ListView1Count(), 4);
        const QString ok = japanese ? QStringLiteral("接続中") : QStringLiteral("OK");
        const QString ng = japanese ? QStringLiteral("通信エラー") : QStringLiteral("NG");
        EXPECT_EQ(row(f.ListView1, 0), (QStringList{"Meter", "RS232C", "COM3", ok}));
        EXPECT_EQ(row(f.ListView1, 1), (QStringList{"DMM", "GPIB", "Address12", ng}));
        // State 0 reads "Disable" in both languages. The connected and error texts are the ones
        // that change with the language.
        EXPECT_EQ(row(f.ListView1, 2), (QStringList{"Shutter", "USB", "ID1", "Disable"}));
        // Interface 0 and port -1 have no name and both read "Unknown", yet the state column still
        // follows state 1.
        EXPECT_EQ(row(f.ListView1, 3), (QStringList{"Lamp", "Unknown", "Unknown", ok}));
        EXPECT_FALSE(f.ListView1->topLevelItem(0)->icon(0).isNull());
        // The list is reached through a global accessor and outlives the form, so it is emptied
        // before the next pass or test.
        model::DeviceList().Class_Initialize();
    }
}

TEST_F(MainFormTest, CountersCountKindsAndConnectedDevicesPerInterface) {
    MainForm &f = start();
    // A and C are in state 1, B in 0 and D in 2. Each kind therefore counts two devices but one
    // enabled, and D leaves the USB counter at 0 because the interface counters take connected
    // devices.
    registerDevices({{2, "A", 1, 1, 1}, {2, "B", 1, 2, 0}, {3, "C", 2, 4, 1}, {3, "D", 3, 1, 2}});
    f.DspDevCnt();
    const std::pair<QLineEdit *, const char *> expected[] = {
        {f.TextCntVell, "0"},          {f.TextCntEnableVell, "0"}, {f.TextCntKeisoku, "2"},
        {f.TextCntEnableKeisoku, "1"}, {f.TextCntSeigyo, "2"},     {f.TextCntEnableSeigyo, "1"},
        {f.TextCntRS232C, "1"},        {f.TextCntGPIB, "1"},       {f.TextCntUSB, "0"},
    };
    for (const auto &[box, text] : expected)
        EXPECT_EQ(box->text(), QString::fromLatin1(text)) << box->objectName().toStdString();
    model::DeviceList().Class_Initialize();
}

// Rows are added by kind number 1, 2 and 3 without any registered device, so the name column falls
// back to the kind's own text.
TEST_F(MainFormTest, AnAddedRowShowsTheKindUntilItIsSetUp) {
    for (const bool japanese : {false, true}) {
        MainForm &f = start(japanese ? QStringList{QStringLiteral("/JP")} : QStringList{});
        f.addListView1Row(1);
        f.addListView1Row(2);
        f.addListView1Row(3);
        EXPECT_EQ(row(f.ListView1, 0),
                  (japanese ? QStringList{"ｺﾝﾄﾛｰﾗ", "Unknown", "Unknown", "Disable"}
                            : QStringList{"Stage-Controller", "Unknown", "Unknown", "Disable"}));
        EXPECT_EQ(f.ListView1->topLevelItem(1)->text(0),
                  japanese ? QStringLiteral("計測器") : QStringLiteral("Measuring Instrument"));
        EXPECT_EQ(f.ListView1->topLevelItem(2)->text(0),
                  japanese ? QStringLiteral("制御器") : QStringLiteral("Control Device"));
        f.clearListView1();
        EXPECT_EQ(f.ListView1Count(), 0);
    }
}

} // namespace
} // namespace quenlo::ui::testing
