// The add-device dialog: the kind it reports for each way of leaving it, and its captions.
#include "ui/setup/DeviceAddDialog.h"
#include "SetupFixture.h"
#include "ui/ModalScript.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace quenlo::ui::testing {
namespace {

using setup::DeviceAddDialog;

// Runs the dialog through its real modal loop and compares the kind reported by Set_Device after
// OK, Cancel and the close box, then checks the captions in both languages. In the modal test a
// ModalScript is set up first and acts while exec() runs. The caption test shows nothing and calls
// Form_Load itself.
class DeviceAdd : public SetupTest {};

TEST_F(DeviceAdd, ReportsTheKindChosenOrMinusOne) {
    enum Leave { Ok, Cancel, CloseBox };
    struct Case {
        const char *what;
        // A zero-based index into DeviceOption, while the reported kind counts from 1: option 2
        // with OK gives 3, option 0 gives 1.
        int option; // -1: none clicked
        Leave leave;
        short expected;
    };
    const Case cases[] = {
        {"OK without a choice", -1, Ok, -1},
        {"a choice, then Cancel", 0, Cancel, -1},
        {"control device and OK", 2, Ok, 3},
        {"stage controller and OK", 0, Ok, 1},
        {"a choice, then the close box", 1, CloseBox, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DeviceAddDialog dialog;
        ModalScript<DeviceAddDialog> script([&](DeviceAddDialog &d) {
            EXPECT_EQ(d.Set_Device(), -1);
            for (QToolButton *b : d.DeviceOption)
                EXPECT_FALSE(b->isChecked()) << "none is selected when the dialog opens";
            if (c.option >= 0)
                QTest::mouseClick(d.DeviceOption[size_t(c.option)], Qt::LeftButton);
            if (c.leave == Ok)
                QTest::mouseClick(d.OKButton, Qt::LeftButton);
            else if (c.leave == Cancel)
                QTest::mouseClick(d.CancelButton, Qt::LeftButton);
            else
                d.close();
        });
        // exec() returns only once the script has left the dialog. The check of ran() matters
        // because the expectations inside the script would otherwise be skipped unnoticed.
        dialog.exec();
        EXPECT_TRUE(script.ran());
        EXPECT_EQ(dialog.Set_Device(), c.expected);
    }
}

TEST_F(DeviceAdd, CaptionsByLanguage) {
    struct Case {
        bool japanese;
        const char *title;
        const char *options[3];
    };
    const Case cases[] = {
        {true, "機器の追加", {"ｺﾝﾄﾛｰﾗ", "計測器", "制御器"}},
        {false, "Add Device", {"Stage...", "Measure..", "Control..."}},
    };
    for (const Case &c : cases) {
        // The language is set before the dialog is built and loaded, so the captions are chosen
        // for this case.
        model::setJapaneseMode(c.japanese);
        DeviceAddDialog d;
        d.Form_Load();
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.title));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d.DeviceOption[size_t(i)]->text(), QString::fromUtf8(c.options[i]));
        if (!c.japanese)
            EXPECT_EQ(d.DeviceOption[0]->font().pointSize(), 8);
        EXPECT_EQ(d.OKButton->text(), "OK");
        EXPECT_EQ(d.CancelButton->text(), "Cancel");
    }
}

} // namespace
} // namespace quenlo::ui::testing
