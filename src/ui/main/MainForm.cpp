// The main window's start-up, shut-down, menus and the hooks the runs and file commands call.
#include "ui/main/MainForm.h"

#include "comm/OnUSB.h"
#include "comm/WZUSBLoader.h"
#include "measure/ExcelAutomation.h"
#include "measure/ProgramState.h"
#include "measure/RunSettings.h"
#include "model/DevListClass.h"
#include "model/ExeProc.h"
#include "model/RuntimeError.h"
#include "model/StartSwitches.h"
#include "model/SystemInfo.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/ColumnShares.h"
#include "platform/forms/FormFont.h"
#include "platform/serial/CommControl.h"
#include "platform/system/EndProgram.h"
#include "stage/StageObjects.h"
#include "ui/main/frmAbout.h"
#include "ui/main/frmSplash.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace quenlo::ui {

using model::JapaneseMode;
using model::TextTable;
using platform::Dialogs;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

bool usbConnected = false;
int splashTickMs = frmSplash::kDefaultTickMs;

// The design's size of the window, so the list columns are laid out from real widths
// before the window is first shown.
constexpr int kDesignWidth = 900;
constexpr int kDesignHeight = 620;

QString jpOrEn(const char *japanese, model::TextId id) {
    return JapaneseMode() ? QString::fromUtf8(japanese) : TextTable(id);
}

} // namespace

StartOptions ParseCommandLine(const QStringList &arguments, const QString &workingFolder) {
    StartOptions options;
    QString path;
    for (const QString &arg : arguments) {
        const QString upper = arg.toUpper();
        if (upper == QStringLiteral("/JP"))
            options.japanese = true;
        else if (upper == QStringLiteral("/B"))
            options.bSwitch = true;
        else
            path = arg;
    }
    if (!path.isEmpty())
        options.settingsPath = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path));
    return options;
}

bool USB_Connected() {
    return usbConnected;
}

MainForm::MainForm(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    buildMenus();
    buildTabs();
    for (auto &control : MSComm1)
        control = std::make_shared<platform::CommControl>();
    connect(SSTab1, &QTabWidget::currentChanged, this, &MainForm::onCurrentTabChanged);
    connect(ComboFuncMain, &QComboBox::currentIndexChanged, this,
            [this] { ComboFuncMain_Click(); });
    connect(CommandEnd, &QPushButton::clicked, this, &MainForm::CommandEnd_Click);
    connect(Timer1, &QTimer::timeout, this,
            [this] { LabelMsg->setVisible(!LabelMsg->isVisible()); });
    resize(kDesignWidth, kDesignHeight);
}

MainForm::~MainForm() {
    if (measure::mainView() == this)
        measure::setMainView(nullptr);
    if (about_)
        delete about_.data();
}

void MainForm::setSplashTickMs(int ms) {
    splashTickMs = ms;
}

void MainForm::Form_Load(const StartOptions &options) {
    // 1. The command line. English captions come first, before anything else is set up.
    model::setJapaneseMode(options.japanese);
    model::setBSwitch(options.bSwitch);
    if (!JapaneseMode())
        SetEnglishCaption();

    // 2. The application title, which every message box carries too.
    Dialogs::setAppTitle(QStringLiteral("QUENLO"));
    setWindowTitle(QStringLiteral("QUENLO"));
    measure::setMainView(this);

    // 3.
    StartMes->hide();
    StopMes->hide();
    SSTab1->setCurrentIndex(0);
    Timer1->stop();
    LabelMsg->hide();
    if (ComboFuncMain->currentIndex() == 0)
        ComboFuncMain_Click();
    else
        ComboFuncMain->setCurrentIndex(0);

    // 4-5. The about box is loaded hidden; its note shows while USB is not connected.
    usbConnected = false;
    about_ = new frmAbout;
    about_->LabelUSB->hide();
    connectUsbLibrary();

    // 6-26: an error ends the load step quietly; the window keeps what was done.
    try {
        // 7.
        centralWidget()->layout()->activate();
        setListView1Columns();
        // 8.
        stage::ClearDeviceObjects();
        comm::InitCommObj();
        comm::InitRS232CControls(MSComm1);
        // 9.
        measure::RunSet().KeisokuType = 0;
        ComboFuncMain->setCurrentIndex(0);
        // 10-11.
        setListViewUseColumns();
        HideUseInfo();
        FrameInfo[3]->show();
        // 12.
        measure::RunSettings &run = measure::RunSet();
        if (run.OutputFormat >= 0 && run.OutputFormat <= 2)
            OptionForm[run.OutputFormat]->setChecked(true);
        TextFile->setText(run.OutputFile);
        // 13.
        SelDevNo = 0;
        LastInterval = 0;
        LastExePosition = 2;
        DspUseList();
        // 14.
        run.Mes_VellLink = false;
        if (run.Mes_Mode != 1 && run.Mes_Mode != 2)
            run.Mes_Mode = 1;
        ComboFunc->setCurrentIndex(run.Mes_Mode == 1 ? 0 : 2);
        // 15.
        if (run.Mes_Cnt < 1)
            run.Mes_Cnt = 1;
        DspMesCnt();
        // 16-17.
        StopMes->setEnabled(false);
        StartMes->setEnabled(true);
        ManualRunOpen = false;
        SetEditEnable(true, true);
        // 18. The spreadsheet-instructed plan belongs to the engine; it starts empty.
        TxtInstFile->clear();
        // 19.
        run.Excel_Close = false;
        run.Excel_CloseMsg = true;
        run.Text_Separator = QStringLiteral(",");
        run.Text_SpaceNum = 15;
        run.ExcelDisplayMode = 0;
        run.Time_Write = false;
        run.Return_Org = true;
        run.Auto_Test = false;
        // 20-22.
        measure::ResetProgramState(QCoreApplication::applicationDirPath());
        ProgConnectCheck = false;
        ExcelConnectCheck = false;
        // 23.
        if (JapaneseMode())
            platform::SetFormFont(this);
        // 24-25.
        show();
        {
            frmSplash splash(this);
            splash.setTickMs(splashTickMs);
            splash.exec();
        }
        // 26.
        if (!options.settingsPath.isEmpty())
            LoadCommandLineSettings(options.settingsPath);
    } catch (const model::RuntimeError &) {
        // The rest of the start-up is skipped; the window is shown all the same.
        if (!isVisible())
            show();
    }
}

void MainForm::connectUsbLibrary() {
    if (model::Get_OSName() == QStringLiteral("95")) {
        about_->LabelUSB->show();
        return;
    }
    // A library that cannot be loaded leaves the program without USB; nothing else fails.
    if (!comm::WZUSBLoaded()) {
        about_->LabelUSB->show();
        usbConnected = false;
        return;
    }
    comm::WZ_DriverConnect(this, &comm::OnUSBEvent);
    usbConnected = true;
}

void MainForm::LoadCommandLineSettings(const QString &path) {
    try {
        // COMMAND-LINE LOAD: the settings-file reader with its check of the controllers, the
        // serial settings, the automatic connection test and the refresh of this window.
        // It is called here once the settings files provide it:
        //     files::LoadSetupFile(path, *this, false);
    } catch (const model::RuntimeError &e) {
        // A setup half read and half shown is not left without a word.
        Dialogs::MsgBox(
            jpOrEn("設定ファイルの読み込みでエラーが発生しました。", 1061) +
                QStringLiteral("\r\n\r\n(Form_Load %1 %2)").arg(e.Number()).arg(e.Description()),
            MsgIcon::Critical);
    }
    // The next settings-file dialog proposes the file the command line named.
    measure::ProgState().DefSetFileName = QFileInfo(path).fileName();
    measure::ProgState().DefSetFilePath = path;
}

void MainForm::setListView1Columns() {
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels({jpOrEn("機器名称", 131), jpOrEn("ｲﾝﾀｰﾌｪｲｽ", 132),
                                jpOrEn("接続先", 133), jpOrEn("状態", 134)});
    for (int c = 0; c < 4; ++c)
        ListView1->headerItem()->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    platform::setColumnShares(ListView1, {3, 2, 2, 2}); // a third, then two ninths each
}

void MainForm::setListViewUseColumns() {
    ListViewUse->setColumnCount(5);
    ListViewUse->setHeaderLabels({jpOrEn("機器名", 131), jpOrEn("ｲﾝﾀｰﾌｪｲｽ", 132),
                                  jpOrEn("接続先", 133), jpOrEn("実行場所", 135),
                                  jpOrEn("ｲﾝﾀｰﾊﾞﾙ", 136)});
    platform::setColumnShares(ListViewUse, {3, 2, 2, 1.5, 1.5});
}

// --- Tabs ----------------------------------------------------------------------------

void MainForm::onCurrentTabChanged(int now) {
    const int previous = currentTab_;
    currentTab_ = now;
    SSTab1_Click(previous);
}

void MainForm::SSTab1_Click(int previousTab) {
    const int now = SSTab1->currentIndex();
    if (previousTab == 0) {
        StartMes->setVisible(true);
        StopMes->setVisible(now == 1);
    } else {
        StartMes->setVisible(false);
        StopMes->setVisible(false);
    }
    const bool deviceTab = now == 0;
    Mnu_DeviceFile_Save->setEnabled(deviceTab);
    Mnu_DeviceFile_Load->setEnabled(deviceTab);
}

void MainForm::ComboFuncMain_Click() {
    const int index = ComboFuncMain->currentIndex();
    if (index < 0)
        return;
    if (index == 0) {
        SSTab1->setTabVisible(0, true);
        SSTab1->setTabVisible(1, true);
        SSTab1->setTabVisible(2, false);
    } else if (measure::CheckExcel()) {
        SSTab1->setTabVisible(0, true);
        SSTab1->setTabVisible(1, false);
        SSTab1->setTabVisible(2, true);
    } else {
        Dialogs::MsgBox(
            jpOrEn("Excelがインストールされていないため、Excel指示計測は実行できません。", 1036),
            MsgIcon::Critical);
        {
            const QSignalBlocker quiet(ComboFuncMain);
            ComboFuncMain->removeItem(1);
            ComboFuncMain->setCurrentIndex(-1);
        }
        ComboFuncMain->setCurrentIndex(0);
        return;
    }
    measure::RunSet().KeisokuType = short(index);
}

void MainForm::SetEditEnable(bool editable, bool stageButton) {
    SSTab1->setTabEnabled(0, editable);
    for (QPushButton *b : {AddCommand, DelCommand, ClearCommand, CommandEnv})
        b->setEnabled(editable);
    CommandStage->setEnabled(stageButton);
    CommandRefFile->setEnabled(editable);
    ComboFunc->setEnabled(editable);
    TextCnt->setEnabled(editable);
    for (QRadioButton *o : OptionForm)
        o->setEnabled(editable);
    Mnu_Env->setVisible(editable);
    Mnu_File->menuAction()->setVisible(editable);
    if (OptionForm[0]->isChecked())
        CommandRefFile->setEnabled(false);
}

void MainForm::HideUseInfo() {
    for (QGroupBox *f : FrameInfo)
        f->hide();
}

void MainForm::DspUseList() {
    const char *positions[] = {"開始", "計測", "終了"};
    const model::TextId positionIds[] = {179, 181, 180};
    for (int k = 1; k <= 3; ++k) {
        const model::ExePosition &pos = model::ExeProc(k);
        for (int i = 1; i <= pos.Exe_Cnt; ++i) {
            const int dev = pos.Exe_Tbl(i);
            if (dev < 1 || dev > 32)
                continue;
            const int kind = model::DeviceList().Dev_kind(dev);
            if (kind < 1 || kind > 3)
                continue;
            QString ifText, portText;
            const int no = model::DeviceList().Dev_No(dev);
            switch (model::DeviceList().Dev_IF(dev)) {
            case 1:
                ifText = QStringLiteral("RS232C");
                portText = QStringLiteral("COM%1").arg(no);
                break;
            case 2:
                ifText = QStringLiteral("GPIB");
                portText = QStringLiteral("Address%1").arg(no);
                break;
            case 3:
                ifText = QStringLiteral("USB");
                portText = QStringLiteral("ID%1").arg(no);
                break;
            default:
                ifText = portText = QStringLiteral("Unknown");
                break;
            }
            auto *item = new QTreeWidgetItem(ListViewUse);
            item->setText(0, model::DeviceList().Dev_Name(dev));
            item->setText(1, ifText);
            item->setText(2, portText);
            item->setText(3, jpOrEn(positions[k - 1], positionIds[k - 1]));
            item->setText(4, QString::number(pos.Exe_Wait(i)));
            if (k == 2)
                item->setForeground(0, QColor(0, 0, 255));
        }
    }
}

void MainForm::DspMesCnt() {
    const measure::RunSettings &run = measure::RunSet();
    if (run.Mes_Mode == 1) {
        TextCnt->setText(QString::number(run.Mes_Cnt));
        TextCnt->setEnabled(true);
    } else {
        TextCnt->setText(QStringLiteral("---"));
        TextCnt->setEnabled(false);
    }
}

// --- measure::MainView ---------------------------------------------------------------

void MainForm::setLabelMesCnt(const QString &caption) {
    LabelMesCnt->setText(caption);
}

void MainForm::setTextFile(const QString &path) {
    TextFile->setText(path);
}

void MainForm::hideMain() {
    hide();
}

void MainForm::showMain() {
    show();
    raise();
    activateWindow();
}

// --- Menus, exit and closing --------------------------------------------------------------

void MainForm::CommandEnd_Click() {
    const MsgResult answer =
        Dialogs::MsgBox(jpOrEn("終了しますか？", 1003), MsgIcon::Exclamation, MsgButtons::OKCancel);
    if (answer == MsgResult::Cancel)
        return;
    close();
}

void MainForm::Mnu_File_End_Click() {
    CommandEnd_Click();
}

void MainForm::Mnu_Info_Ver_Click() {
    if (!about_)
        about_ = new frmAbout;
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void MainForm::closeEvent(QCloseEvent *event) {
    event->accept();
    Form_QueryUnload();
}

void MainForm::Form_QueryUnload() {
    if (unloading_)
        return;
    unloading_ = true;
    try {
        if (model::Get_OSName() != QStringLiteral("95") && usbConnected) {
            comm::WZ_DriverDisconnect();
            usbConnected = false;
        }
    } catch (...) {
        // Nothing stops the program from ending.
    }
    platform::endProgram(0);
}

} // namespace quenlo::ui
