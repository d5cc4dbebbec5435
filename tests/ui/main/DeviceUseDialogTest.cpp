// The device-use dialog: only connected devices are offered, the wait is checked, and
// Cancel or OK without a row chooses nothing.
#include "ui/main/DeviceUseDialog.h"

#include "model/DevListClass.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace quenlo::ui {
namespace {

// Runs a modal dialog from inside its own event loop. A 2 ms poll waits until the dialog is the
// active modal widget, runs the test's action once and rejects the dialog if it is still open, so
// that showModal returns and the test can read the answers. The fixture fills the shared device
// list with three devices before each test and resets it afterwards. The dialog object lives for a
// whole test, so a second run starts from what the first one left.
void withDialog(DeviceUseDialog &dialog, const std::function<void(DeviceUseDialog &)> &act) {
    bool acted = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (acted || QApplication::activeModalWidget() != &dialog)
            return;
        // The flag is set and the timer stopped before the action runs, because a message box
        // inside the action may spin another event loop, where a further tick would run the action
        // twice.
        acted = true;
        poll.stop();
        act(dialog);
        if (dialog.isVisible())
            dialog.reject();
    });
    poll.start(2);
    dialog.showModal();
    // Without this check a dialog that returned before the poll saw it would skip the action's
    // expectations unnoticed.
    ASSERT_TRUE(acted);
}

class DeviceUseDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        model::DevListClass &list = model::DeviceList();
        list.Class_Initialize();
        const char *names[] = {"Stage", "Meter", "Shutter"};
        for (int n = 1; n <= 3; ++n) {
            list.setEnable(n, true);
            list.setDev_kind(n, short(n));
            list.setDev_Name(n, QString::fromUtf8(names[n - 1]));
            list.setDev_IF(n, 1);
            list.setDev_No(n, short(n));
            // Device 2 stays unconnected, so the second offered row is device 3 and a mix-up of
            // row and device number shows.
            list.setDev_State(n, n == 2 ? 0 : 1);
        }
    }
    void TearDown() override { model::DeviceList().Class_Initialize(); }
    platform::ScriptedResponder responder_;
    DeviceUseDialog dialog_;
};

TEST_F(DeviceUseDialogTest, OffersConnectedDevicesAndReturnsTheClickedOne) {
    dialog_.setExePosition(3);
    dialog_.setInterval(12);
    withDialog(dialog_, [](DeviceUseDialog &d) {
        ASSERT_EQ(d.ListViewDevice->topLevelItemCount(), 2);
        EXPECT_EQ(d.ListViewDevice->topLevelItem(1)->text(0), "Shutter");
        EXPECT_EQ(d.ListViewDevice->topLevelItem(1)->text(2), "COM3");
        EXPECT_EQ(d.ComboExePos->currentIndex(), 2);
        EXPECT_EQ(d.TextInterval->text(), "12");
        // Rows count from 1 here: row 2 is top-level item 1, "Shutter", so the answer below has to
        // be 3.
        d.ListViewDevice_ItemClick(2);
        d.ComboExePos->setCurrentIndex(0);
        d.TextInterval->setText(QStringLiteral("5000"));
        d.OKButton->click();
    });
    EXPECT_TRUE(dialog_.Answer());
    EXPECT_EQ(dialog_.SelDevListNo(), 3);
    EXPECT_EQ(dialog_.ExePosition(), 1);
    EXPECT_EQ(dialog_.Interval(), 5000);

    // A click and Cancel, then OK without a click: nothing chosen either time.
    withDialog(dialog_, [](DeviceUseDialog &d) {
        // The previous run left 3 chosen, so the 0 below shows that Cancel drops an older choice
        // as well.
        d.ListViewDevice_ItemClick(1);
        d.CancelButton->click();
    });
    EXPECT_EQ(dialog_.SelDevListNo(), 0);
    withDialog(dialog_, [](DeviceUseDialog &d) { d.OKButton->click(); });
    EXPECT_EQ(dialog_.SelDevListNo(), 0);
    EXPECT_EQ(dialog_.ExePosition(), 1) << "the position of the last OK is offered again";
}

TEST_F(DeviceUseDialogTest, RefusesAWaitOutsideItsRange) {
    for (bool japanese : {true, false}) {
        model::setJapaneseMode(japanese);
        for (const char *text : {"-1", "10000", "abc"}) {
            SCOPED_TRACE(text);
            responder_.clear();
            withDialog(dialog_, [&](DeviceUseDialog &d) {
                d.ListViewDevice_ItemClick(1);
                d.TextInterval->setText(QString::fromUtf8(text));
                d.OKButton->click();
                // Checked inside the action, since withDialog rejects the open dialog straight
                // afterwards.
                EXPECT_TRUE(d.isVisible()) << "OK is refused";
                EXPECT_EQ(d.TextInterval->text(), QString::fromUtf8(text));
            });
            const auto shown = responder_.messages();
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown[0].text, japanese ? QStringLiteral("ｲﾝﾀｰﾊﾞﾙ = 0 - 9999")
                                              : QStringLiteral("Interval = 0 - 9999"));
            EXPECT_EQ(shown[0].icon, platform::MsgIcon::Critical);
            EXPECT_EQ(dialog_.SelDevListNo(), 0);
        }
    }
    model::setJapaneseMode(false);
}

TEST_F(DeviceUseDialogTest, SettersKeepTheirRanges) {
    dialog_.setInterval(9999);
    dialog_.setInterval(10000);
    dialog_.setExePosition(2);
    // Position 2 survives the 4, so a value out of range is dropped and not clamped to 3.
    dialog_.setExePosition(4);
    EXPECT_EQ(dialog_.Interval(), 9999);
    EXPECT_EQ(dialog_.ExePosition(), 2);
}

} // namespace
} // namespace quenlo::ui
