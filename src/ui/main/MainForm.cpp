// The main window's start-up, shut-down, menus and the hooks the runs and file commands call.
#include "ui/main/MainForm.h"

#include "comm/ConnectTestClass.h"
#include "comm/OnUSB.h"
#include "comm/WZUSBLoader.h"
#include "files/FileCommands.h"
#include "measure/ExcelAutomation.h"
#include "measure/ProgramRun.h"
#include "measure/ProgramState.h"
#include "model/DevListClass.h"
#include "model/ExeProc.h"
#include "model/NumberText.h"
#include "model/Plan.h"
#include "model/RunSettings.h"
#include "model/RuntimeError.h"
#include "model/StartSwitches.h"
#include "model/SystemInfo.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/ColumnShares.h"
#include "platform/forms/FieldValidation.h"
#include "platform/forms/FormFont.h"
#include "platform/forms/VbColor.h"
#include "platform/serial/CommControl.h"
#include "platform/system/EndProgram.h"
#include "stage/StageObjects.h"
#include "ui/main/DeviceListTexts.h"
#include "ui/main/frmAbout.h"
#include "ui/main/frmSplash.h"
#include "ui/run/RunWindows.h"
#include "view/PlanCommands.h"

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
#include <QWindow>

#include <cmath>
#include <utility>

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

using model::jpOrEn;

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

MainForm::MainForm(QWidget *parent) : MainForm(Captions::Japanese, parent) {}

MainForm::MainForm(Captions captions, QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    buildMenus();
    buildTabs();
    // Before anything measures a caption: nothing is connected yet, so no handler runs.
    if (captions == Captions::English)
        putEnglishCaptions();
    for (auto &control : MSComm1_)
        control = std::make_shared<platform::CommControl>();
    connect(SSTab1, &QTabWidget::currentChanged, this, &MainForm::onCurrentTabChanged);
    connect(ComboFuncMain, &QComboBox::currentIndexChanged, this,
            [this] { ComboFuncMain_Click(); });
    connect(CommandEnd, &QPushButton::clicked, this, &MainForm::CommandEnd_Click);
    connect(Mnu_File_Load, &QAction::triggered, this,
            [this] { files::Mnu_File_Load_Click(*this); });
    connect(Mnu_File_Save, &QAction::triggered, this,
            [this] { files::Mnu_File_Save_Click(*this); });
    connect(Mnu_DeviceFile_Load, &QAction::triggered, this,
            [this] { files::Mnu_DeviceFile_Load_Click(*this); });
    connect(Mnu_DeviceFile_Save, &QAction::triggered, this,
            [this] { files::Mnu_DeviceFile_Save_Click(*this); });
    // The row clicked names the device the device commands act on.
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        selDevNo_ = short(ListView1->indexOfTopLevelItem(item) + 1);
    });
    connectDeviceTab();
    connect(ComboFunc, &QComboBox::activated, this, [this] { ComboFunc_Click(); });
    for (int i = 0; i < 3; ++i)
        connect(OptionForm[i], &QRadioButton::clicked, this, [this, i] { OptionForm_Click(i); });
    platform::FieldValidation::setValidate(TextCnt, [this] {
        bool cancel = false;
        TextCnt_Validate(cancel);
        return !cancel;
    });
    connectProgramTab();
    connectExcelTab();
    // The spreadsheet-instructed runs started from this window show their own windows.
    run::installRunWindows();
    resize(kDesignWidth, kDesignHeight);
}

MainForm::~MainForm() {
    if (view::mainView() == this)
        view::setMainView(nullptr);
    // A window that goes without the unload step (one of several built in one process) still
    // hands back the USB library it connected (the about box exists once it has tried), so
    // the next window starts from "not connected".
    if (about_ && usbConnected) {
        comm::WZ_DriverDisconnect();
        usbConnected = false;
    }
    if (about_)
        delete about_.data();
}

void MainForm::setSplashTickMs(int ms) {
    splashTickMs = ms;
}

void MainForm::Form_Load(const StartOptions &options) {
    // The command line. English captions come first, before anything else is set up.
    model::setJapaneseMode(options.japanese);
    model::setBSwitch(options.bSwitch);
    if (!JapaneseMode())
        SetEnglishCaption();

    // The application title, which every message box carries too.
    Dialogs::setAppTitle(QStringLiteral("QUENLO"));
    setWindowTitle(QStringLiteral("QUENLO"));
    view::setMainView(this);

    // Start in the idle layout: program-instructed measurement on the first tab.
    StartMes->hide();
    StopMes->hide();
    SSTab1->setCurrentIndex(0);
    Timer1->stop();
    LabelMsg->hide();
    if (ComboFuncMain->currentIndex() == 0)
        ComboFuncMain_Click();
    else
        ComboFuncMain->setCurrentIndex(0);

    // The about box and the USB library are loaded once the window and the splash have been
    // shown, before the command line's settings file is read: loading the library scans the
    // bus, and neither is seen before then.
    usbConnected = false;
    usbPending_ = true;

    // From here on an error ends the load step quietly; the window keeps what was done.
    try {
        // The device list's columns.
        centralWidget()->layout()->activate();
        setListView1Columns();
        // Fresh device objects and interface objects; imports test connections through
        // the connection tester.
        files::setConnectTest([](comm::CommObject &io, const QString &test, const QString &check,
                                 short mode, short wait) {
            comm::ConnectTestClass tester;
            tester.setCheck_Mode(mode);
            return tester.Connect_Test(&io, test, check, wait);
        });
        stage::ClearDeviceObjects();
        comm::InitCommObj();
        comm::InitRS232CControls(MSComm1_);
        // Program-instructed measurement.
        model::RunSet().KeisokuType = 0;
        ComboFuncMain->setCurrentIndex(0);
        // The execution procedure list, with no entry selected.
        setListViewUseColumns();
        HideUseInfo();
        FrameInfo[3]->show();
        // The result output as the settings hold it.
        model::RunSettings &run = model::RunSet();
        if (run.OutputFormat >= 0 && run.OutputFormat <= 2)
            OptionForm[run.OutputFormat]->setChecked(true);
        TextFile->setText(run.OutputFile);
        // Nothing selected; a new entry goes to the Measure position.
        selDevNo_ = 0;
        LastInterval = 0;
        LastExePosition = 2;
        DspUseList();
        // A measuring mode the combo can show.
        run.Mes_VellLink = false;
        if (run.Mes_Mode != 1 && run.Mes_Mode != 2)
            run.Mes_Mode = 1;
        ComboFunc->setCurrentIndex(run.Mes_Mode == 1 ? 0 : 2);
        // At least one cycle.
        if (run.Mes_Cnt < 1)
            run.Mes_Cnt = 1;
        DspMesCnt();
        // Idle: START ready, editing open.
        StopMes->setEnabled(false);
        StartMes->setEnabled(true);
        ManualRunOpen = false;
        SetEditEnable(true, true);
        // An empty Excel-instructed plan.
        view::ClearPlan();
        TxtInstFile->clear();
        // The environment settings' start-up values.
        run.Excel_Close = false;
        run.Excel_CloseMsg = true;
        run.Text_Separator = QStringLiteral(",");
        run.Text_SpaceNum = 15;
        run.ExcelDisplayMode = 0;
        run.Time_Write = false;
        run.Return_Org = true;
        run.Auto_Test = false;
        // Remembered file paths and the connection flags.
        files::InitRememberedFiles(QCoreApplication::applicationDirPath());
        measure::ProgState().TermEndOK = true;
        ProgConnectCheck = false;
        ExcelConnectCheck = false;
        // The Japanese font.
        if (JapaneseMode())
            platform::SetFormFont(this);
        // The window, then the splash over it.
        show();
        {
            frmSplash splash(this);
            splash.setTickMs(splashTickMs);
            splash.exec();
        }
        connectUsbLibrary();
        // The settings file the command line names.
        if (!options.settingsPath.isEmpty())
            LoadCommandLineSettings(options.settingsPath);
    } catch (const model::RuntimeError &) {
        // The rest of the start-up is skipped; the window is shown all the same.
        if (!isVisible())
            show();
        connectUsbLibrary();
    }
}

void MainForm::connectUsbLibrary() {
    if (!std::exchange(usbPending_, false))
        return;
    // The about box is loaded hidden; its note shows while USB is not connected.
    about_ = new frmAbout;
    about_->LabelUSB->hide();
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
    // Read, check the controllers (message 1112), the serial settings, the automatic
    // connection test and the refresh of this window; a run-time error in any of them is
    // reported as a load error naming the step.
    files::LoadSetupFile(path, *this, false);
    // Whatever came of it, the next settings-file dialog proposes the file the command line
    // named.
    files::Remembered().SetFileTitle = QFileInfo(path).fileName();
    files::Remembered().SetFilePath = path;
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
    platform::setColumnShares(ListViewUse, {3, 2, 1.5, 2, 1.5});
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
    if (now == 1 && !enterProgramTab())
        return;
    if (now == 2)
        enterExcelTab();
    if (SSTab1->currentIndex() == 2) {
        ReadyExcelMeasTab();
        activateWindow();
    }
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
    model::RunSet().KeisokuType = short(index);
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

void MainForm::setFrameInfoVisible(int i, bool visible) {
    if (i >= 0 && i < int(FrameInfo.size()))
        FrameInfo[i]->setVisible(visible);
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
            auto *item = new QTreeWidgetItem(ListViewUse);
            item->setIcon(0, DeviceKindIcon(kind));
            item->setText(0, model::DeviceList().Dev_Name(dev));
            const auto [ifText, portText] = InterfaceTexts(dev);
            item->setText(1, ifText);
            item->setText(2, portText);
            item->setText(3, jpOrEn(positions[k - 1], positionIds[k - 1]));
            item->setText(4, QString::number(pos.Exe_Wait(i)));
            if (k == 2)
                item->setForeground(0, platform::fromBgr(0xFF0000));
        }
    }
}

void MainForm::clearListViewUse() {
    ListViewUse->clear();
}

void MainForm::DspMesCnt() {
    const model::RunSettings &run = model::RunSet();
    if (run.Mes_Mode == 1) {
        TextCnt->setText(QString::number(run.Mes_Cnt));
        TextCnt->setEnabled(true);
    } else {
        TextCnt->setText(QStringLiteral("---"));
        TextCnt->setEnabled(false);
    }
}

void MainForm::ComboFunc_Click() {
    model::RunSettings &run = model::RunSet();
    const int index = ComboFunc->currentIndex();
    run.Mes_Mode = index == 2 ? 2 : 1;
    run.Mes_VellLink = index == 1;
    DspMesCnt();
}

void MainForm::setComboFuncIndex(int index) {
    {
        const QSignalBlocker quiet(ComboFunc);
        ComboFunc->setCurrentIndex(index);
    }
    ComboFunc_Click();
}

void MainForm::TextCnt_Validate(bool &Cancel) {
    model::RunSettings &run = model::RunSet();
    Cancel = false;
    if (run.Mes_Mode != 1) {
        run.Mes_Cnt = 1;
        return;
    }
    bool numeric = false;
    const double value = TextCnt->text().trimmed().toDouble(&numeric);
    if (numeric && value >= 1 && value <= 999) {
        run.Mes_Cnt = short(std::nearbyint(value)); // halves to the even neighbour
        return;
    }
    Dialogs::MsgBox(JapaneseMode() ? QStringLiteral("回数 = 1 ～ 999")
                                   : TextTable(156) + QStringLiteral(" = 1 -> 999"),
                    MsgIcon::Critical);
    TextCnt->setText(QString::number(run.Mes_Cnt));
    Cancel = true;
}

void MainForm::OptionForm_Click(int index) {
    model::RunSettings &run = model::RunSet();
    run.OutputFormat = short(index);
    if (index == 2 && !measure::CheckExcel()) {
        Dialogs::MsgBox(
            jpOrEn("Excelがインストールされていないため、Excelは選択できません。", 1049),
            MsgIcon::Critical);
        OptionForm[2]->setEnabled(false);
        OptionForm[1]->setChecked(true);
        OptionForm_Click(1);
        return;
    }
    CommandRefFile->setEnabled(index != 0);
    TextFile->setEnabled(false); // display only: the program fills it
    run.OutputFile.clear();
    TextFile->clear();
}

void MainForm::setOptionForm(int index) {
    if (index < 0 || index > 2)
        return;
    {
        const QSignalBlocker quiet(OptionForm[index]);
        OptionForm[index]->setChecked(true);
    }
    OptionForm_Click(index);
}

void MainForm::setComboFuncMainIndex(int index) {
    if (ComboFuncMain->currentIndex() == index)
        ComboFuncMain_Click();
    else
        ComboFuncMain->setCurrentIndex(index);
}

void MainForm::setTxtInstFile(const QString &path) {
    TxtInstFile->setText(path);
}

int MainForm::SSTab1Tab() const {
    return SSTab1->currentIndex();
}

void MainForm::setSSTab1Tab(int tab) {
    SSTab1->setCurrentIndex(tab);
}

void MainForm::setBusyPointer(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void MainForm::focusCommandEnd() {
    CommandEnd->setFocus();
}

void MainForm::setNextUseDefaults(short position, short wait) {
    LastExePosition = position;
    LastInterval = wait;
}

void MainForm::setConnectChecks(bool retest) {
    ProgConnectCheck = retest;
    ExcelConnectCheck = retest;
}

// --- view::MainView ---------------------------------------------------------------

void MainForm::setLabelMesCnt(const QString &caption) {
    LabelMesCnt->setText(caption);
}

void MainForm::setTextFile(const QString &path) {
    TextFile->setText(path);
}

void MainForm::hideMain() {
    geometryBeforeHide_ = saveGeometry();
    hide();
}

void MainForm::showMain() {
    // A window shown again is placed anew by the window manager unless it carries a position,
    // and Qt gives it one only when the program itself has moved the window; a window the
    // window manager placed, or the operator dragged, would land elsewhere. Telling it where
    // it is makes it come back exactly there; a maximized window is told where it goes when
    // set back to normal.
    if (!geometryBeforeHide_.isEmpty())
        restoreGeometry(geometryBeforeHide_);
    if (QWindow *handle = windowHandle(); handle && !isFullScreen())
        handle->setGeometry(isMaximized() ? normalGeometry() : geometry());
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

QString MainForm::SetFileTitle() const {
    return files::Remembered().SetFileTitle;
}

QString MainForm::SetFilePath() const {
    return files::Remembered().SetFilePath;
}

void MainForm::closeEvent(QCloseEvent *event) {
    // Result rows still only in an unsaved workbook are not thrown away without a question.
    if (!unloading_ && !measure::QueryExcelExit()) {
        event->ignore();
        return;
    }
    event->accept();
    Form_QueryUnload();
}

void MainForm::Form_QueryUnload() {
    if (unloading_)
        return;
    unloading_ = true;
    try {
        // The program ends at once, maybe in the middle of a move: a stage a run or a stage
        // screen drives must not run on to its target or a limit. The USB controllers are
        // told while the library is still connected.
        if (measure::ProgramRunActive() || measure::ExcelMeasActive || model::IsAnyStageFormOpen())
            stage::StopEveryController();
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
