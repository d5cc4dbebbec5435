// Editing a device's operation settings through its dialog: what goes in from the tables,
// what comes back on OK, the interval of a procedure line, and Cancel.
#include "ui/setup/ShowDevEnvDialog.h"
#include "SetupFixture.h"
#include "ui/ModalScript.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/setup/DeviceSeigyoDialog.h"
#include "ui/setup/DiveceKeisokuDialog.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace quenlo::ui::testing {
namespace {

using setup::DeviceSeigyoDialog;
using setup::DiveceKeisokuDialog;
using setup::ShowDevEnvDialog;

// Sets up a measuring device, a control device and a procedure line that waits 15, opens
// ShowDevEnvDialog on them and compares the tables afterwards. The call returns only when its
// dialog is closed, so each test that expects a dialog creates a ModalScript first; its function
// runs inside the call, reads and edits the widgets, and ends by dismissing the dialog.
// script.ran() is asserted after the call, because expectations inside a script that did not run
// would pass unnoticed.
class DevEnv : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        model::Del_ExeProc(0, 0);
        meter_ = addDevice(2);
        shutter_ = addDevice(3);
        model::ExePosition &measure = model::ExeProc(2);
        // A procedure line refers to its device by the number addDevice returned; lines count from
        // 1, so Exe_Cnt = 1 covers just this one.
        measure.Exe_Tbl(1) = meter_;
        measure.Exe_Wait(1) = 15;
        measure.Exe_Cnt = 1;
        const short k = model::DeviceList().Dev_Env(meter_);
        model::EnvKeisokuClass &t = model::EnvKeisoku();
        t.setWrt_Str(k, QStringLiteral("READ?"));
        t.setData_Div(k, 3);
        t.setEdit_Enable(k, true);
        t.setEdit_Start(k, 2);
        t.setEdit_Length(k, 6);
        t.setRetry_Num(k, 1);
        t.setRetry_Interval(k, 4);
        t.setDummy_Num(k, 2);
        t.setSep_Str(k, QStringLiteral(";"));
        t.setRead_Wait(k, 1);
        const short s = model::DeviceList().Dev_Env(shutter_);
        model::EnvSeigyo().setWrt_Str(s, QStringLiteral("OPEN"));
        model::EnvSeigyo().setRed_Str(s, QStringLiteral("DONE"));
        model::EnvSeigyo().setWait_Time(s, 30);
    }
    // Procedure lines are shared state like the device tables, so they are dropped here before the
    // base class does its part.
    void TearDown() override {
        model::Del_ExeProc(0, 0);
        SetupTest::TearDown();
    }
    short meter_ = 0, shutter_ = 0;
};

// OK has to write to two places: command, dummy count and edit switch go to the device's
// environment row, the interval to the procedure line, where 15 becomes 40. The separator and the
// division count are not edited and must come back as they were.
TEST_F(DevEnv, InstrumentWithTheIntervalOfItsLine) {
    ModalScript<DiveceKeisokuDialog> script([](DiveceKeisokuDialog &d) {
        EXPECT_TRUE(d.FrameInterval->isVisible());
        EXPECT_EQ(d.TextKeisoku->text(), "READ?");
        EXPECT_EQ(d.TextDiv->text(), "3");
        EXPECT_TRUE(d.OptionEnable->isChecked());
        EXPECT_EQ(d.TextStart->text(), "2");
        EXPECT_EQ(d.TextLength->text(), "6");
        EXPECT_EQ(d.TextReTry->text(), "1");
        EXPECT_EQ(d.TextReTryS->text(), "4");
        EXPECT_EQ(d.TextDummy->text(), "2");
        EXPECT_EQ(d.TextSep->text(), ";");
        EXPECT_EQ(d.TextWait->text(), "1");
        EXPECT_EQ(d.TextInterval->text(), "15");
        // setText alone moves no focus, so each box gets the focus before its text; otherwise it
        // could not lose it at the next step.
        d.TextKeisoku->setFocus();
        d.TextKeisoku->setText(QStringLiteral("MEAS?"));
        d.TextDummy->setFocus(); // leaving the command stores it
        d.TextDummy->setText(QStringLiteral("5"));
        d.TextInterval->setFocus();
        d.TextInterval->setText(QStringLiteral("40"));
        QTest::mouseClick(d.OptionDisable, Qt::LeftButton);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
    });
    ShowDevEnvDialog(meter_, true, 2, 1);
    ASSERT_TRUE(script.ran());
    const short k = model::DeviceList().Dev_Env(meter_);
    EXPECT_EQ(model::EnvKeisoku().Wrt_Str(k), "MEAS?");
    EXPECT_EQ(model::EnvKeisoku().Dummy_Num(k), 5);
    EXPECT_FALSE(model::EnvKeisoku().Edit_Enable(k));
    EXPECT_EQ(model::EnvKeisoku().Sep_Str(k), ";");
    EXPECT_EQ(model::EnvKeisoku().Data_Div(k), 3);
    EXPECT_EQ(model::ExeProc(2).Exe_Wait(1), 40);
}

// Only the reply and the wait time are edited, so the command must still be OPEN after OK. The
// false flag hides the interval frame, and the zeros name no line.
TEST_F(DevEnv, ControlDeviceWithoutTheInterval) {
    ModalScript<DeviceSeigyoDialog> script([](DeviceSeigyoDialog &d) {
        EXPECT_FALSE(d.FrameInterval->isVisible());
        EXPECT_EQ(d.TextSeigyo->text(), "OPEN");
        EXPECT_EQ(d.TextRead->text(), "DONE");
        EXPECT_EQ(d.TextWaitTime->text(), "30");
        d.TextRead->setFocus();
        d.TextRead->setText(QStringLiteral("OK"));
        d.TextWaitTime->setFocus();
        d.TextWaitTime->setText(QStringLiteral("7"));
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
    });
    ShowDevEnvDialog(shutter_, false, 0, 0);
    ASSERT_TRUE(script.ran());
    const short s = model::DeviceList().Dev_Env(shutter_);
    EXPECT_EQ(model::EnvSeigyo().Wrt_Str(s), "OPEN");
    EXPECT_EQ(model::EnvSeigyo().Red_Str(s), "OK");
    EXPECT_EQ(model::EnvSeigyo().Wait_Time(s), 7);
    EXPECT_EQ(model::ExeProc(2).Exe_Wait(1), 15) << "without the flag the line is not touched";
}

// The command box loses the focus before the dialog is dismissed, so its leaving code has already
// run on CLOSE. Finding OPEN in the table afterwards shows that such an edit does not survive
// either way out.
TEST_F(DevEnv, CancelAndTheCloseBoxStoreNothing) {
    // The second round starts from the table the first one left, so it too expects OPEN.
    for (bool closeBox : {false, true}) {
        ModalScript<DeviceSeigyoDialog> script([closeBox](DeviceSeigyoDialog &d) {
            d.TextSeigyo->setFocus();
            d.TextSeigyo->setText(QStringLiteral("CLOSE"));
            d.TextRead->setFocus();
            if (closeBox)
                d.close();
            else
                QTest::mouseClick(d.CancelButton, Qt::LeftButton);
        });
        ShowDevEnvDialog(shutter_, false, 0, 0);
        ASSERT_TRUE(script.ran());
        EXPECT_EQ(model::EnvSeigyo().Wrt_Str(model::DeviceList().Dev_Env(shutter_)), "OPEN");
    }
}

TEST_F(DevEnv, ControllerOpensItsSettingsDialogWithTheLineInterval) {
    const short xy = addController(24, 1, 1);
    const short env = model::DeviceList().Dev_Env(xy);
    // A reference into the table, not a copy, so the check after the dialog reads whatever the
    // dialog left there.
    model::ExePosition &prepare = model::ExeProc(1);
    prepare.Exe_Tbl(1) = xy;
    prepare.Exe_Wait(1) = 8;
    prepare.Exe_Cnt = 1;
    model::EnvController().setAxisName(env, 1, QStringLiteral("X"));
    ModalScript<ctl::DeviceControllerDialog> script([](ctl::DeviceControllerDialog &d) {
        EXPECT_TRUE(d.FrameInterval->isVisible());
        QTest::mouseClick(d.CancelButton, Qt::LeftButton);
    });
    ShowDevEnvDialog(xy, true, 1, 1);
    ASSERT_TRUE(script.ran());
    EXPECT_EQ(model::EnvController().AxisName(env, 1), "X");
    EXPECT_EQ(prepare.Exe_Wait(1), 8) << "Cancel changes nothing";
}

// There is no ModalScript here, since no dialog comes up for it to run in. The device's
// environment row is 0, because addDevice allots rows only for kinds 1 to 3.
TEST_F(DevEnv, NoKindShowsNothing) {
    const short none = addDevice(0);
    ShowDevEnvDialog(none, false, 0, 0); // returns at once: no dialog to wait for
    EXPECT_TRUE(responder_.shown().empty());
}

} // namespace
} // namespace quenlo::ui::testing
