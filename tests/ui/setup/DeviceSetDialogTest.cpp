// The device-settings dialog: the model list, the interfaces each kind and model offers, the
// port lists, what loading selects, the model change, and what OK stores and creates.
#include "ui/setup/DeviceSetDialog.h"
#include "SetupFixture.h"
#include "comm/USBClass.h"
#include "simbench/SimInstrument.h"
#include "stage/AxisCtlClass.h"
#include "stage/DriverTable.h"
#include "ui/ModalScript.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace quenlo::ui::testing {
namespace {

using setup::DeviceSetDialog;
using setup::shownLamp;

// Exercises the device-settings dialog against the global device list, controller environments,
// communication ports and driver objects. A test adds a device, loads a dialog for its number,
// changes widgets or calls handlers, and then reads back what the dialog or OK left in those
// globals. Choices stay in the dialog until OK, except the controller environment, which loading
// or a model change can already rewrite. Because the state is global, tests that loop over cases
// reset the device list after each one.
class DeviceSet : public SetupTest {
protected:
    // A dialog loaded for device n, not shown modally: the tests call its handlers.
    std::unique_ptr<DeviceSetDialog> loaded(short n, bool setEnable = false) {
        auto d = std::make_unique<DeviceSetDialog>();
        // The device number and the in-use flag have to be set before Form_Load, which fills the
        // widgets from them.
        d->setDev_Num(n);
        d->setSetEnable(setEnable);
        // A fatal ASSERT cannot be used here, as it needs a function returning void. A failed load
        // is reported and the test goes on.
        EXPECT_TRUE(d->Form_Load());
        d->show();
        return d;
    }
    static QStringList items(const QComboBox *box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
};

TEST_F(DeviceSet, ModelListHas24RowsOr30WithTheBSwitch) {
    const char *models[] = {
        "RILO-G52",      "RILO-G53",     "TARN/RILO-G62", "TARN/VELL-C1",   "TARN/VELL-D2",
        "TARN/VELL-D2X", "VELL-D4",      "VELL-D4X",      "TARN/VELL-D4MS", "VELL-D4XMS",
        "VELL-E1",       "VELL-E2",      "VELL-E3",       "KESH-K1",        "UBEX-M2P",
        "UBEX-M2Q",      "UBEX-M4P",     "UBEX-M4Q",      "QUOR-F1",        "QUOR-F2",
        "QUOR-F3",       "QUOR-F0",      "TARN-A2",       "TARN-A4",        "TARN-B2(0.01)",
        "TARN-B2(0.05)", "TARN-B2(0.1)", "TARN-B4(0.01)", "TARN-B4(0.05)",  "TARN-B4(0.1)"};
    // Codes run parallel to the names above and do not follow the row order: row 6, VELL-D4, has
    // code 24 and row 12, VELL-E3, has code 12. The six rows added by /B come last, with codes 62
    // to 67, so the first 24 rows are the same with and without the switch.
    const short codes[] = {1,  2,  3,  5,  6,  7,  24, 9,  10, 11, 13, 14, 12, 15, 50,
                           51, 52, 53, 31, 32, 33, 34, 60, 61, 62, 63, 64, 65, 66, 67};
    for (bool b : {false, true}) {
        SCOPED_TRACE(b ? "with /B" : "without /B");
        // Set before loading, since the model list is filled from the switch while the dialog
        // loads.
        model::setBSwitch(b);
        const short n = addController(6, 1, 1);
        auto d = loaded(n);
        const int rows = b ? 30 : 24;
        // Fatal, so that a list of the wrong length is not compared row by row.
        ASSERT_EQ(d->ComboDev->count(), rows);
        for (int r = 0; r < rows; ++r) {
            EXPECT_EQ(d->ComboDev->itemText(r), QLatin1String(models[r])) << r;
            EXPECT_EQ(d->codeOfRow(r), codes[r]) << r;
        }
        // Resets the device list so that the next pass does not see this controller.
        model::DeviceList().Class_Initialize();
    }
}

TEST_F(DeviceSet, InterfacesOfferedByKindAndModel) {
    struct Case {
        short kind;
        short code;
        bool gpib, usb;
    };
    // Serial is offered in each case, even for the unknown code 99, so only GPIB and USB have
    // columns. Code 4 has no row in the model list and still offers GPIB. Kinds 2 and 3 have no
    // model; their code 0 is a filler and the kind alone decides.
    const Case cases[] = {
        {1, 1, false, false},  {1, 3, false, false}, {1, 15, false, false}, {1, 5, true, false},
        {1, 50, true, false},  {1, 52, true, false}, {1, 4, true, false},   {1, 34, false, true},
        {1, 6, true, true},    {1, 24, true, true},  {1, 51, true, true},   {1, 61, true, true},
        {1, 99, false, false}, {2, 0, true, false},  {3, 0, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " code " << c.code);
        const short n = c.kind == 1 ? addController(c.code, 1, 1) : addDevice(c.kind);
        auto d = loaded(n);
        EXPECT_TRUE(d->IFOption[0]->isEnabled());
        EXPECT_EQ(d->IFOption[1]->isEnabled(), c.gpib);
        EXPECT_EQ(d->IFOption[2]->isEnabled(), c.usb);
        model::DeviceList().Class_Initialize();
    }
}

TEST_F(DeviceSet, LoadSelectsTheStoredPortOrTheFirstEntry) {
    struct Case {
        const char *what;
        short iface, no;
        // Index into IFOption, one less than the interface number: 1 gives 0, 2 gives 1, 3 gives
        // 2. The unset interface 0 also selects option 0, serial.
        int option;
        const char *entry;
        short curNo;
    };
    // A stored port that the list does not hold falls back to the first entry. Zero is the
    // delicate value: it is a real GPIB address and must stay selected, but there is no serial
    // port 0, so that case ends at COM1. Address 40 lies beyond the last entry, 30, and ends at
    // Address0.
    const Case cases[] = {
        {"just added: no interface, no port", 0, -1, 0, "COM1", 1},
        {"serial port 5", 1, 5, 0, "COM5", 5},
        {"GPIB without a port", 2, -1, 1, "Address0", 0},
        {"GPIB address 0", 2, 0, 1, "Address0", 0},
        {"GPIB address 30", 2, 30, 1, "Address30", 30},
        {"GPIB address from a file beyond the list", 2, 40, 1, "Address0", 0},
        {"USB position 8", 3, 8, 2, "ID8", 8},
        {"serial port 0 from a file", 1, 0, 0, "COM1", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const short n = addDevice(2);
        // Written straight into the list, so values that the dialog's own choices could not
        // produce reach the load as well.
        model::DeviceList().setDev_IF(n, c.iface);
        model::DeviceList().setDev_No(n, c.no);
        auto d = loaded(n);
        EXPECT_TRUE(d->IFOption[size_t(c.option)]->isChecked());
        EXPECT_EQ(d->ComboComm->currentText(), QLatin1String(c.entry));
        EXPECT_EQ(d->CurNo(), c.curNo);
        EXPECT_EQ(shownLamp(d->PictureState), 0) << "a closed port shows the OFF lamp";
        model::DeviceList().Class_Initialize();
    }
}

TEST_F(DeviceSet, InterfaceChoiceRefillsThePortList) {
    // Starts on serial port 3, so that the return to serial further down can show which port is
    // selected then.
    const short n = addController(6, 1, 3);
    auto d = loaded(n);
    QStringList addresses;
    for (int a = 0; a <= 30; ++a)
        addresses << QStringLiteral("Address%1").arg(a);
    QTest::mouseClick(d->IFOption[1], Qt::LeftButton);
    EXPECT_EQ(items(d->ComboComm), addresses);
    EXPECT_EQ(d->ComboComm->currentIndex(), 0);
    EXPECT_EQ(d->CurIF(), 2);
    // CurNo is the port number and not the row. The first GPIB entry gives 0, while the first
    // serial and USB entries give 1.
    EXPECT_EQ(d->CurNo(), 0);
    QTest::mouseClick(d->IFOption[2], Qt::LeftButton);
    EXPECT_EQ(items(d->ComboComm),
              QStringList({"ID1", "ID2", "ID3", "ID4", "ID5", "ID6", "ID7", "ID8"}));
    EXPECT_EQ(d->CurNo(), 1);
    QTest::mouseClick(d->IFOption[0], Qt::LeftButton);
    // Coming back to serial selects the first port, not the stored port 3: changing the interface
    // refills the list without looking at the device's entry.
    EXPECT_EQ(d->ComboComm->currentText(), "COM1");
    EXPECT_EQ(d->CurIF(), 1);
    EXPECT_EQ(d->CurNo(), 1);
    // Row 6 is COM7, as serial numbers start at 1.
    d->ComboComm->setCurrentIndex(6);
    EXPECT_EQ(d->CurNo(), 7);
}

TEST_F(DeviceSet, ControllerNotSetUpStartsAsVellD2WithItsDefaultsEvenWhenCancelled) {
    const short n = addDevice(1);
    const short env = model::DeviceList().Dev_Env(n);
    // A marker: if the name is gone afterwards, the environment was overwritten with the model's
    // defaults.
    model::EnvController().setAxisName(env, 1, QStringLiteral("before"));
    DeviceSetDialog dialog;
    dialog.setDev_Num(n);
    ModalScript<DeviceSetDialog> script([](DeviceSetDialog &d) {
        EXPECT_EQ(d.ComboDev->currentText(), "TARN/VELL-D2");
        EXPECT_EQ(d.CurType(), 6);
        EXPECT_TRUE(d.IFOption[1]->isEnabled());
        EXPECT_TRUE(d.IFOption[2]->isEnabled());
        QTest::mouseClick(d.CancelButton, Qt::LeftButton);
    });
    dialog.exec();
    ASSERT_TRUE(script.ran());
    EXPECT_FALSE(dialog.Answer());
    // The environment is already written while the dialog loads, so Cancel does not take it back.
    // The device list still holds model 0, and the two disagree until OK is used.
    EXPECT_EQ(model::EnvController().ControllerType(env), 6);
    EXPECT_TRUE(model::EnvController().Enable(env));
    EXPECT_NE(model::EnvController().AxisName(env, 1), "before");
    EXPECT_EQ(model::DeviceList().Dev_Vell(n), 0) << "the device list changes only on OK";
}

TEST_F(DeviceSet, ModelChangeResetsTheEnvironmentOnlyWhenTheModelChanges) {
    const short n = addController(6, 1, 1);
    const short env = model::DeviceList().Dev_Env(n);
    auto d = loaded(n);
    auto mark = [&] { model::EnvController().setAxisName(env, 1, QStringLiteral("marked")); };
    // The axis name serves as a probe: a reset replaces it, so any other text means the defaults
    // were loaded again.
    auto wasReset = [&] { return model::EnvController().AxisName(env, 1) != "marked"; };
    mark();
    d->ComboDev->setCurrentIndex(4); // the model already chosen
    EXPECT_FALSE(wasReset());
    d->ComboDev->setCurrentIndex(6); // VELL-D4
    EXPECT_TRUE(wasReset());
    EXPECT_EQ(model::EnvController().ControllerType(env), 24);
    mark();
    // The change is judged against the model last chosen in the dialog. The device list still
    // holds code 6 here, as OK was not used, so a comparison with the stored code would take this
    // step for no change and leave the settings of code 24 in place.
    d->ComboDev->setCurrentIndex(4); // back to TARN/VELL-D2
    EXPECT_TRUE(wasReset());
    EXPECT_EQ(model::EnvController().ControllerType(env), 6);
}

TEST_F(DeviceSet, ModelWithoutUsbKeepsUsbSelected) {
    const short n = addController(6, 3, 2);
    auto d = loaded(n);
    // The new model disables the USB option but does not move the selection, so OK stores
    // interface 3 together with code 50. Code that reads the device list cannot assume that the
    // interface is one the model offers.
    d->ComboDev->setCurrentIndex(14); // UBEX-M2P: GPIB only
    EXPECT_FALSE(d->IFOption[2]->isEnabled());
    EXPECT_TRUE(d->IFOption[2]->isChecked());
    d->OKButton_Click();
    EXPECT_EQ(model::DeviceList().Dev_IF(n), 3);
    EXPECT_EQ(model::DeviceList().Dev_Vell(n), 50);
}

TEST_F(DeviceSet, CodeWithoutRowShowsNoModelAndOkKeepsIt) {
    struct Case {
        const char *what;
        short code;
        bool driver;
    };
    // Having a row and having a driver are separate matters. Codes 4 and 62 are missing from the
    // list shown here but still get their objects on OK, while 99 has neither.
    const Case cases[] = {
        {"DWEL-H5 has no row but a driver", 4, true},
        {"TARN-B2 without /B", 62, true},
        {"an unknown code from a file", 99, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const short n = addController(6, 1, 1);
        const short env = model::DeviceList().Dev_Env(n);
        // Objects for code 6 are created first, so that a null driver after OK proves the old
        // objects were removed and not merely never made.
        stage::CreateControllerObj(n); // the objects it had
        model::DeviceList().setDev_Vell(n, c.code);
        auto d = loaded(n);
        // Index -1 means that no row is selected. OK must then keep the stored code instead of
        // deriving one from the row.
        EXPECT_EQ(d->ComboDev->currentIndex(), -1);
        d->OKButton_Click();
        EXPECT_EQ(model::DeviceList().Dev_Vell(n), c.code);
        const auto driver = stage::CtlObj().driver(env);
        EXPECT_EQ(driver != nullptr, c.driver);
        if (driver)
            EXPECT_EQ(driver->VellType(), c.code);
        // Driver and axis objects go together: either each slot is filled or each is empty.
        for (int s = 0; s < stage::kAxisSlots; ++s)
            EXPECT_EQ(stage::AxisCtlObj(env, s) != nullptr, c.driver) << s;
        model::DeviceList().Class_Initialize();
        // The driver and axis objects are held outside the device list and need their own
        // clearing, or the next case could find those of this one.
        stage::ClearDeviceObjects();
    }
}

TEST_F(DeviceSet, OkStoresTheChoicesAndRecreatesDriverAndSixAxisObjects) {
    const short n = addController(6, 1, 1);
    const short env = model::DeviceList().Dev_Env(n);
    auto d = loaded(n);
    d->ComboDev->setCurrentIndex(17); // UBEX-M4Q, code 53
    QTest::mouseClick(d->IFOption[2], Qt::LeftButton);
    d->ComboComm->setCurrentIndex(1); // ID2
    d->TextController->setText(QStringLiteral("XY stage"));
    d->OKButton_Click();
    EXPECT_TRUE(d->Answer());
    const model::DevListClass &list = model::DeviceList();
    EXPECT_EQ(list.Dev_IF(n), 3);
    EXPECT_EQ(list.Dev_No(n), 2);
    EXPECT_EQ(list.Dev_Vell(n), 53);
    EXPECT_EQ(list.Dev_Name(n), "XY stage");
    // The chosen port has not been opened, so the stored state is 0.
    EXPECT_EQ(list.Dev_State(n), 0);
    ASSERT_TRUE(stage::CtlObj().driver(env));
    EXPECT_EQ(stage::CtlObj().driver(env)->VellType(), 53);
    // Expected axis and group number by slot. Slots 0 to 3 run through axes 1 and 2 of group 1,
    // then of group 2; slots 4 and 5 have axis number 0, one for each group.
    const std::pair<short, short> axisAndGroup[6] = {{1, 1}, {2, 1}, {1, 2},
                                                     {2, 2}, {0, 1}, {0, 2}};
    for (int s = 0; s < 6; ++s) {
        const auto &axis = stage::AxisCtlObj(env, s);
        ASSERT_TRUE(axis) << s;
        EXPECT_EQ(axis->AxisNo(), axisAndGroup[s].first) << s;
        EXPECT_EQ(axis->GrpNo(), axisAndGroup[s].second) << s;
        // Compares addresses: the axes must use the very object that FindCommObj gives for
        // interface 3, port 2, so that they share one connection.
        EXPECT_EQ(axis->IOobj().get(), comm::FindCommObj(3, 2).get()) << s;
        EXPECT_EQ(axis->DevListNo(), n) << s;
    }
}

TEST_F(DeviceSet, AnswerModeOfTheC1ChoosesItsProtocolOnOk) {
    for (bool ansMode : {true, false}) {
        const short n = addController(5, 1, 1);
        const short env = model::DeviceList().Dev_Env(n);
        // The flag belongs to the environment and is set before OK, which reads it when choosing
        // the driver: with it a code 5 controller gets driver type 5, without it type 40.
        model::EnvController().setAnsMode(env, ansMode);
        auto d = loaded(n);
        d->OKButton_Click();
        EXPECT_EQ(stage::CtlObj().driver(env)->VellType(), ansMode ? 5 : 40);
        model::DeviceList().Class_Initialize();
    }
}

TEST_F(DeviceSet, StateOnOkFollowsThePortAndSharersOfThePortAreNotTouched) {
    simbench::SimInstrument device;
    device.attachAsComPort(3);
    // The port is opened before the dialog exists, so the lamp and the stored state have to come
    // from the port itself and not from anything the dialog did.
    ASSERT_TRUE(comm::RSobj(3)->WZIOOpen());
    const short n = addDevice(2);
    auto d = loaded(n);
    d->ComboComm->setCurrentIndex(2); // COM3
    EXPECT_EQ(shownLamp(d->PictureState), 1);
    d->OKButton_Click();
    EXPECT_EQ(model::DeviceList().Dev_State(n), 1);
    EXPECT_EQ(model::DeviceList().Dev_No(n), 3);

    // A second dialog for the same device starts from the stored COM3. Choosing the closed COM4
    // turns the lamp off at once, but the stored state follows only on OK.
    auto again = loaded(n);
    again->ComboComm->setCurrentIndex(3); // COM4, closed
    EXPECT_EQ(shownLamp(again->PictureState), 0);
    again->OKButton_Click();
    EXPECT_EQ(model::DeviceList().Dev_State(n), 0);
    // The port object is reached by number and not owned by this test, so it is closed and
    // detached here to leave COM3 as it was for later tests.
    comm::RSobj(3)->WZIOClose();
    simbench::PtyDevice::detachComPort(3);
}

TEST_F(DeviceSet, UbexOnGpibWarnsOfALongTimeOut) {
    const QString warning = QStringLiteral("Set TimeOut of GPIB settings to 0.03 or less when you "
                                           "use UBEX-M2P or UBEX-M4P with GPIB.");
    struct Case {
        short code;
        short iface;
        short timeOut;
        bool warns;
    };
    // Three conditions must meet for the warning: code 50 or 52, interface 2, and a time-out code
    // above 8. The pair 9 and 8 marks the limit, codes 51 and 53 show that the model counts, and
    // the last case shows that a serial connection does not warn.
    const Case cases[] = {
        {50, 2, 9, true},   {52, 2, 11, true},  {50, 2, 8, false},
        {51, 2, 11, false}, {53, 2, 11, false}, {52, 1, 11, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.code << " on " << c.iface << " time-out code " << c.timeOut);
        // The responder collects messages over the whole test, so it is emptied before each case
        // to make the count below belong to one OK.
        responder_.clear();
        // The time-out belongs to the port at address 5, not to the device, and therefore has to
        // be set apart from addController.
        comm::GPobj(5)->setTimeOut(c.timeOut);
        const short n = addController(c.code, c.iface, 5);
        auto d = loaded(n);
        d->OKButton_Click();
        if (c.warns) {
            ASSERT_EQ(responder_.messages().size(), 1u);
            EXPECT_EQ(responder_.messages()[0].text, warning);
            EXPECT_EQ(responder_.messages()[0].icon, platform::MsgIcon::Exclamation);
            EXPECT_EQ(responder_.messages()[0].title, "QUENLO");
        } else {
            EXPECT_TRUE(responder_.messages().empty());
        }
        // The warning only informs: OK stores the settings whether or not it was shown.
        EXPECT_EQ(model::DeviceList().Dev_Vell(n), c.code) << "the settings stay";
        model::DeviceList().Class_Initialize();
    }
    model::setJapaneseMode(true);
    responder_.clear();
    // No time-out is set here. Address 5 still has code 11 from the last case above, and this
    // warning depends on it, so reordering the table can break this part.
    const short n = addController(52, 2, 5);
    loaded(n)->OKButton_Click();
    EXPECT_EQ(shownTexts(),
              QStringList(QStringLiteral("UBEX-M2P、UBEX-M4PをGPIBで使用する場合は、通信設定の"
                                         "TimeOutを0.03以下に設定してください。")));
}

TEST_F(DeviceSet, InUseDeviceKeepsItsIdentityButOkStillRebuilds) {
    const short n = addController(24, 1, 2);
    const short env = model::DeviceList().Dev_Env(n);
    // The second argument marks the device as in use, which locks the interface, port, model and
    // name but leaves the buttons working.
    auto d = loaded(n, true);
    EXPECT_FALSE(d->Frame3->isEnabled());
    EXPECT_FALSE(d->ComboComm->isEnabled());
    EXPECT_FALSE(d->ComboDev->isEnabled());
    EXPECT_FALSE(d->TextController->isEnabled());
    for (QPushButton *b :
         {d->CommandComm, d->CommandSet, d->CommandTest, d->OKButton, d->CancelButton})
        EXPECT_TRUE(b->isEnabled());
    d->OKButton_Click();
    EXPECT_TRUE(stage::CtlObj().driver(env));
    // Slot 5 is the last of the six axis slots.
    EXPECT_TRUE(stage::AxisCtlObj(env, 5));
}

TEST_F(DeviceSet, UnknownKindIsRefusedAndNeverShown) {
    for (bool japanese : {false, true}) {
        model::setJapaneseMode(japanese);
        responder_.clear();
        const short n = addDevice(0);
        DeviceSetDialog d;
        d.setDev_Num(n);
        // No script is needed, because exec() must return by itself for an unknown kind. If the
        // dialog were shown after all, this call would wait for an operator and the test would
        // hang.
        EXPECT_EQ(d.exec(), QDialog::Rejected);
        EXPECT_FALSE(d.Answer());
        EXPECT_FALSE(d.isVisible());
        // Fatal, since the lines below index the first message.
        ASSERT_EQ(responder_.messages().size(), 1u);
        EXPECT_EQ(responder_.messages()[0].text, japanese ? QStringLiteral("機器が不明です。")
                                                          : QStringLiteral("Device is unknown."));
        EXPECT_EQ(responder_.messages()[0].icon, platform::MsgIcon::Critical);
        model::DeviceList().Class_Initialize();
    }
}

TEST_F(DeviceSet, CaptionsByLanguageAndKind) {
    struct Case {
        bool japanese;
        short kind;
        QStringList texts; // title, Frame2 .. Frame6, Comm, Set, Test, OK, Cancel
    };
    // Only the caption of Frame2 depends on the kind: it reads Type for a controller, which picks
    // a model from a list, and Name for other devices.
    const Case cases[] = {
        {false,
         1,
         {"Device Settings", "Type", "Interface", "Port", "Status", "Name", "Communication",
          "Properties", "Test", "OK", "Cancel"}},
        {false,
         2,
         {"Device Settings", "Name", "Interface", "Port", "Status", "Name", "Communication",
          "Properties", "Test", "OK", "Cancel"}},
        {true,
         1,
         {"機器の設定", "機種", "ｲﾝﾀｰﾌｪｲｽ", "接続先", "通信状態", "名称", "通信設定", "動作設定",
          "通信テスト", "OK", "ｷｬﾝｾﾙ"}},
    };
    for (const Case &c : cases) {
        model::setJapaneseMode(c.japanese);
        const short n = c.kind == 1 ? addController(6, 1, 1) : addDevice(c.kind);
        auto d = loaded(n);
        EXPECT_EQ(
            QStringList({d->windowTitle(), d->Frame2->title(), d->Frame3->title(),
                         d->Frame4->title(), d->Frame5->title(), d->Frame6->title(),
                         d->CommandComm->text(), d->CommandSet->text(), d->CommandTest->text(),
                         d->OKButton->text(), d->CancelButton->text()}),
            c.texts);
        // ComboDev and TextDev take turns: a controller shows the first, other kinds the second.
        // isHidden tells whether the widget itself was hidden, regardless of its parents.
        EXPECT_EQ(d->ComboDev->isHidden(), c.kind != 1);
        EXPECT_EQ(d->TextDev->isHidden(), c.kind == 1);
        model::DeviceList().Class_Initialize();
    }
}

} // namespace
} // namespace quenlo::ui::testing
