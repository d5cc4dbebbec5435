// Every window opened in English and in Japanese at the default font, each checked for texts
// that do not fit the room their widgets give them.
#include "TextFit.h"

#include "ExampleBench.h" // tools/screens: the example setup on the simulated bench
#include "comm/StdCommModule.h"
#include "measure/ExcelRunState.h"
#include "measure/MeasuringStep.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/EndProgram.h"
#include "ui/ModalScript.h"
#include "ui/controller_settings/ControllerEnvDialog.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/GraphicAxisCtlSettingsForm.h"
#include "ui/main/DeviceUseDialog.h"
#include "ui/main/FrmMeasList.h"
#include "ui/main/MainForm.h"
#include "ui/main/frmAbout.h"
#include "ui/main/frmSplash.h"
#include "ui/run/FrmDuring.h"
#include "ui/run/FrmMeasuringStep.h"
#include "ui/setup/CommTestDialog.h"
#include "ui/setup/DeviceAddDialog.h"
#include "ui/setup/DeviceSeigyoDialog.h"
#include "ui/setup/DeviceSetDialog.h"
#include "ui/setup/DiveceKeisokuDialog.h"
#include "ui/setup/EnvDialog.h"
#include "ui/setup/GPIBSettings.h"
#include "ui/setup/RS232CSettings.h"
#include "ui/setup/RSDetailSettings.h"
#include "ui/setup/TerminalForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace quenlo::ui::testing {
namespace {

// Shows `w`, lets its layouts settle and returns what it cuts.
QStringList shownCuts(QWidget *w) {
    w->show();
    QApplication::processEvents();
    return CutTexts(w);
}

class TextFit : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        MainForm::setSplashTickMs(1);
        platform::setProgramEnder([](int) {});
        QStringList args{bench_.setup};
        if (japanese())
            args.prepend(QStringLiteral("/JP"));
        // Built in the language it starts in, as the program builds it.
        form_ = std::make_unique<MainForm>(japanese() ? MainForm::Captions::Japanese
                                                      : MainForm::Captions::English);
        form_->Form_Load(ParseCommandLine(args, QDir::currentPath()));
    }
    void TearDown() override {
        form_.reset();
        for (int i = 1; i <= 8; ++i)
            comm::RSobj(i)->WZIOClose();
        model::setJapaneseMode(false);
        platform::setProgramEnder({});
    }

    bool japanese() const { return GetParam(); }

    // Records the cuts of one window under its name.
    void expectFits(const char *window, const QStringList &cuts) {
        EXPECT_TRUE(cuts.isEmpty()) << window << (japanese() ? " (Japanese)" : " (English)")
                                    << ":\n  " << cuts.join(QStringLiteral("\n  ")).toStdString();
    }

    screens::ExampleBench bench_;
    platform::ScriptedResponder responder_;
    std::unique_ptr<MainForm> form_;
};

TEST_P(TextFit, MainWindowAndItsBoxes) {
    MainForm &f = *form_;
    expectFits("main window", CutTexts(&f));
    f.ComboFuncMain->setCurrentIndex(1); // the spreadsheet-instructed tab's own fields
    f.SSTab1->setCurrentIndex(2);
    QApplication::processEvents();
    expectFits("main window, spreadsheet tab", CutTexts(&f));
    f.CmbMeasType->setCurrentIndex(1);
    f.CmbMeasType_Click();
    QApplication::processEvents();
    expectFits("main window, spreadsheet tab in step mode", CutTexts(&f));

    f.Mnu_Info_Ver_Click();
    expectFits("about box", shownCuts(f.AboutBox()));
    f.AboutBox()->hide();
    {
        frmSplash splash(&f);
        expectFits("splash", shownCuts(&splash));
    }
    {
        ModalScript<DeviceUseDialog> use([&](DeviceUseDialog &d) {
            expectFits("device use", CutTexts(&d));
            d.CancelButton->click();
        });
        f.SSTab1->setCurrentIndex(1);
        f.AddCommand->click();
        EXPECT_TRUE(use.ran());
    }
    {
        ModalScript<setup::EnvDialog> env([&](setup::EnvDialog &d) {
            expectFits("operating environment", CutTexts(&d));
            d.CancelButton->click();
        });
        f.Mnu_Env_Click();
        EXPECT_TRUE(env.ran());
    }
    {
        FrmMeasList picker(f.ExcelTab, f.ListMeasDev, &f);
        expectFits("instrument picker", shownCuts(&picker));
    }
}

TEST_P(TextFit, DeviceDialogs) {
    MainForm &f = *form_;
    {
        setup::DeviceAddDialog d(&f);
        d.Form_Load();
        expectFits("device add", shownCuts(&d));
    }
    for (const short device : {1, 3, 4}) {
        setup::DeviceSetDialog d(&f);
        d.setDev_Num(device);
        d.Form_Load();
        expectFits("device settings", shownCuts(&d));
    }
    {
        setup::CommTestDialog d(&f);
        d.setInterface(1);
        d.setCommNo(3);
        d.setWrt_Str(QStringLiteral("*IDN?"));
        d.setCheck_Mode(2);
        d.Form_Load();
        expectFits("communication test", shownCuts(&d));
    }
    {
        setup::DiveceKeisokuDialog d(&f);
        d.setInterval_Enable(true);
        d.Form_Load();
        expectFits("instrument operation settings", shownCuts(&d));
    }
    {
        setup::DeviceSeigyoDialog d(&f);
        d.setInterval_Enable(true);
        d.Form_Load();
        expectFits("control-device operation settings", shownCuts(&d));
    }
    for (int i = 1; i <= 8; ++i)
        comm::RSobj(i)->WZIOClose();
    {
        RS232CSettings::setSelNo(3);
        RS232CSettings rs;
        expectFits("RS-232C settings", shownCuts(&rs));
        RS232CSettings::RSobj = &RS232CSettings::WorkingCopy(3);
        RSDetailSettings detail;
        expectFits("RS-232C details", shownCuts(&detail));
        GPIBSettings::setSelNo(5);
        GPIBSettings gp;
        expectFits("GPIB settings", shownCuts(&gp));
        USBSettings::setSelNo(1);
        USBSettings usb;
        expectFits("USB settings", shownCuts(&usb));
    }
    TerminalForm *terminal = TerminalForm::Open(comm::RSobj(3));
    expectFits("terminal", shownCuts(terminal));
    terminal->close();
}

// Where the controls of the program tab sit in the window, and the window's size.
struct ProgramTabPlaces {
    QSize window;
    std::vector<QRect> controls;
    bool operator==(const ProgramTabPlaces &) const = default;
};

ProgramTabPlaces programTabPlaces(MainForm &f) {
    ProgramTabPlaces places{f.size(), {}};
    const QWidget *controls[] = {f.ListViewUse,  f.AddCommand,   f.CommandEnv,   f.DelCommand,
                                 f.ClearCommand, f.CommandStage, f.ComboFunc,    f.FrameInfo[0],
                                 f.FrameInfo[1], f.FrameInfo[2], f.FrameInfo[3], f.Frame2,
                                 f.Frame4};
    for (const QWidget *w : controls)
        places.controls.push_back(QRect(w->mapTo(&f, QPoint()), w->size()));
    return places;
}

void PrintTo(const ProgramTabPlaces &p, std::ostream *os) {
    *os << "window " << p.window.width() << "x" << p.window.height() << ";";
    for (const QRect &r : p.controls)
        *os << " " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ";";
}

// The information frames of the program tab with the longest texts each can show: the speed
// of the widest settings a controller page accepts, travels and pitches as wide as the mark
// of an axis not connected, a move-point count in the exponent form, the largest numbers the
// operation settings accept, commands and device names of thirty characters (half as many
// Japanese ones). Whichever row is chosen, every text fits and nothing on the tab moves; a
// speed only a settings file can hold shows whole in its box's tool tip.
TEST_P(TextFit, ProgramTabInformationFramesShowTheirLongestTextsInOnePlace) {
    MainForm &f = *form_;
    model::DevListClass &list = model::DeviceList();
    const auto name = [this](const char *english, const char *inJapanese) {
        return QString::fromUtf8(japanese() ? inJapanese : english);
    };
    // The example bench's XY stage, meter and shutter (devices 1, 3 and 4).
    list.setDev_Name(1,
                     name("Stage-Controller XY, Bench 12A", "ＸＹステージ用コントローラ１２号機"));
    list.setDev_Name(3,
                     name("Measuring Instrument No.12 (A)", "第１２号計測器（電圧・電流測定用）"));
    list.setDev_Name(4,
                     name("Control Device Shutter No.12-A", "第１２号制御器（シャッター開閉用）"));
    model::EnvControllerClass &e = model::EnvController();
    const int stage = list.Dev_Env(1);
    for (int a = 1; a <= 4; ++a) {
        e.setConnect(stage, a, a != 3);
        e.setMinSpeed(stage, a, 500000);
        e.setMaxSpeed(stage, a, 500000);
        e.setRateSpeed(stage, a, 1000);
        e.setDist(stage, a, -99999999.99999);
        e.setPitch(stage, a, -99999999.99999);
        e.setExePoint(stage, a, a == 4 ? 0 : 2147483646);
    }
    e.setIOsign(stage, 15);
    model::EnvKeisokuClass &m = model::EnvKeisoku();
    const int meter = list.Dev_Env(3);
    m.setWrt_Str(meter, QStringLiteral(":MEASURE:VOLTAGE:DC? 10,0.0001"));
    m.setData_Div(meter, 128);
    m.setEdit_Enable(meter, !japanese()); // "Yes" and "しない", the longer of each
    m.setEdit_Start(meter, 32767);
    m.setEdit_Length(meter, 32767);
    m.setRetry_Num(meter, 999);
    m.setRetry_Interval(meter, 999);
    m.setDummy_Num(meter, 999);
    model::EnvSeigyoClass &c = model::EnvSeigyo();
    const int shutter = list.Dev_Env(4);
    c.setWrt_Str(shutter, QStringLiteral(":SHUTTER:STATE OPEN;*OPC?;*WAI"));
    c.setRed_Str(shutter, QStringLiteral("SHUTTER OPEN, COMPLETE 1234567"));
    c.setWait_Time(shutter, 9999);

    f.SSTab1->setCurrentIndex(1);
    QApplication::processEvents();
    const ProgramTabPlaces nothingChosen = programTabPlaces(f);
    bool widestSpeedShown = false;
    for (int row = 1; row <= f.ListViewUse->topLevelItemCount(); ++row) {
        f.ListViewUse_ItemClick(row);
        QApplication::processEvents();
        const std::string which = "program tab, row " + std::to_string(row) + " (" +
                                  f.ListViewUse->topLevelItem(row - 1)->text(0).toStdString() + ")";
        widestSpeedShown |= f.TextSpeed[0]->isVisible() &&
                            f.TextSpeed[0]->text() == QStringLiteral("S500000F500000R1000");
        // The use list's name column has the width the list's design gives it; the frames
        // are what is looked at here.
        for (QGroupBox *frame : f.FrameInfo)
            if (frame->isVisible())
                expectFits(which.c_str(), CutTexts(frame));
        const ProgramTabPlaces places = programTabPlaces(f);
        EXPECT_EQ(places, nothingChosen) << which;
    }
    EXPECT_TRUE(widestSpeedShown);

    // A settings file can hold any 32-bit speed, wider than any a controller page accepts.
    // Room for it would widen the window: the box shows the start of the text, and its tool
    // tip the whole of it.
    int stageRow = 0;
    for (int row = 1; row <= f.ListViewUse->topLevelItemCount(); ++row)
        if (f.ListViewUse->topLevelItem(row - 1)->text(0) == list.Dev_Name(1))
            stageRow = row;
    ASSERT_NE(stageRow, 0);
    struct StoredSpeed {
        int min, max, rate;
        const char *text;
    };
    const StoredSpeed storedSpeeds[] = {
        {2147483647, 4000000, 200, "S2147483647F4000000R200"},
        {INT_MIN, INT_MIN, INT_MIN, "S-2147483648F-2147483648R-2147483648"},
    };
    QLineEdit *box = f.TextSpeed[1];
    for (const StoredSpeed &s : storedSpeeds) {
        SCOPED_TRACE(s.text);
        e.setMinSpeed(stage, 2, s.min);
        e.setMaxSpeed(stage, 2, s.max);
        e.setRateSpeed(stage, 2, s.rate);
        f.ListViewUse_ItemClick(stageRow);
        QApplication::processEvents();
        EXPECT_EQ(box->text(), QLatin1String(s.text));
        EXPECT_EQ(box->cursorPosition(), 0) << "the start of the text shows";
        EXPECT_EQ(box->toolTip(), QLatin1String(s.text));
        const QStringList cuts = CutTexts(f.FrameInfo[0]);
        ASSERT_EQ(cuts.size(), 1) << "only this box's text is wider than its room:\n  "
                                  << cuts.join(QStringLiteral("\n  ")).toStdString();
        EXPECT_TRUE(cuts[0].startsWith(box->objectName() + u' ')) << cuts[0].toStdString();
        EXPECT_EQ(programTabPlaces(f), nothingChosen);
        // The tool tip shows on the box, which the operator cannot type into.
        const QPoint inside = box->rect().center();
        QHelpEvent hover(QEvent::ToolTip, inside, box->mapToGlobal(inside));
        QApplication::sendEvent(box, &hover);
        EXPECT_EQ(QToolTip::text(), QLatin1String(s.text));
        QToolTip::hideText();
    }
    EXPECT_EQ(f.TextSpeed[2]->toolTip(), QString()) << "an axis not connected has no speed";
}

// The window keeps its size whichever tab, kind of measurement and step mode shows, as the
// operator's window manager placed it.
TEST_P(TextFit, MainWindowKeepsItsSizeOnEveryTab) {
    MainForm &f = *form_;
    struct View {
        const char *name;
        std::function<void()> show;
    };
    const View views[] = {
        {"device tab", [&] { f.SSTab1->setCurrentIndex(0); }},
        {"program tab", [&] { f.SSTab1->setCurrentIndex(1); }},
        {"program tab, controller chosen", [&] { f.ListViewUse_ItemClick(1); }},
        {"device tab, spreadsheet measurement",
         [&] {
             f.SSTab1->setCurrentIndex(0);
             f.ComboFuncMain->setCurrentIndex(1);
         }},
        {"spreadsheet tab", [&] { f.SSTab1->setCurrentIndex(2); }},
        {"spreadsheet tab in step mode",
         [&] {
             f.CmbMeasType->setCurrentIndex(1);
             f.CmbMeasType_Click();
         }},
        {"device tab again", [&] { f.SSTab1->setCurrentIndex(0); }},
    };
    QApplication::processEvents();
    const QSize first = f.size();
    for (const View &v : views) {
        v.show();
        QApplication::processEvents();
        EXPECT_EQ(f.size(), first) << v.name;
    }
}

// The controller settings dialog with the page of every controller family.
TEST_P(TextFit, ControllerSettings) {
    const short types[] = {6, 65, 15, 4, 1, 5, 10, 12, 52};
    for (const short type : types) {
        for (const bool c1 : {false, true}) {
            if (c1 && type != 5)
                continue;
            model::EnvController().Set_Data(1, type);
            model::EnvController().setAnsMode(1, c1);
            ctl::DeviceControllerDialog d;
            ctl::FillControllerDialog(d, 1, true, 10);
            const std::string name = "controller settings, type code " + std::to_string(type);
            expectFits(name.c_str(), shownCuts(&d));
        }
    }
    ctl::GraphicAxisCtlSettingsForm graphic;
    for (int j = 1; j <= 2; ++j) {
        graphic.setConnect(j, true);
        graphic.setAxisName(j, QStringLiteral("Axis%1").arg(j));
    }
    expectFits("graphic screen settings", shownCuts(&graphic));
}

TEST_P(TextFit, RunWindows) {
    {
        measure::MeasuringStep logic;
        run::FrmMeasuringStep step(logic);
        step.Form_Load();
        step.LblCount->setText(QStringLiteral("999/999") + model::jpOrEn(" 指示行", 1089));
        expectFits("step window", shownCuts(&step));
    }
    measure::RunState().InstRowTotal = 999;
    run::FrmDuring *during = run::FrmDuring::Show();
    during->setRowText(QStringLiteral("999/999") + model::jpOrEn(" 指示行", 1089));
    expectFits("progress window", shownCuts(during));
    run::FrmDuring::Unload();
    measure::RunState().InstRowTotal = 0;
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TextFit, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("Japanese") : std::string("English");
                         });

} // namespace
} // namespace quenlo::ui::testing
