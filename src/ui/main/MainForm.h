// The main window: its controls on the three tabs, the start-up and shut-down of the program,
// the language, the splash and about boxes, and what the runs and file commands may do to it.
#pragma once

#include "comm/StdCommModule.h"
#include "ui/main/ExcelTabTables.h"
#include "ui/main/frmAbout.h"
#include "view/MainView.h"

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace quenlo::ui {

// What the command line asks for. "/JP" and "/B" are whole arguments in any letter case;
// the last other argument names the settings file, a relative one from the working folder.
struct StartOptions {
    bool japanese = false;
    bool bSwitch = false;
    QString settingsPath; // empty: nothing is loaded
};
StartOptions ParseCommandLine(const QStringList &arguments, const QString &workingFolder);

// True once the start-up has connected the USB library; read by the closing step and the
// about box.
bool USB_Connected();

class MainForm : public QMainWindow, public view::MainView {
    Q_OBJECT
public:
    // The language of the captions the window is built with. A window built with English
    // captions measures and shows no Japanese text on its way to the screen (nor loads a
    // Japanese font); its load step must then be given an English start-up.
    enum class Captions { Japanese, English };
    explicit MainForm(QWidget *parent = nullptr);
    explicit MainForm(Captions captions, QWidget *parent = nullptr);
    ~MainForm() override;

    // The whole start-up: language, USB library, interface objects, lists, defaults, the
    // window and the splash, then the settings file the command line names.
    void Form_Load(const StartOptions &options);

    // --- view::MainView ----------------------------------------------------------
    void setLabelMesCnt(const QString &caption) override;
    void setTextFile(const QString &path) override;
    void hideMain() override;
    void showMain() override;
    void DspDevList() override;
    void DspDevListItem(short n) override;
    void DspDevCnt() override;
    void DspUseList() override;
    void DspMesCnt() override;
    void HideUseInfo() override;
    void setFrameInfoVisible(int i, bool visible) override;
    void TextCnt_Validate(bool &Cancel) override;
    void setComboFuncIndex(int index) override;
    void setComboFuncMainIndex(int index) override;
    void setOptionForm(int index) override;
    void setTxtInstFile(const QString &path) override;
    void ReadyExcelMeasTab() override;
    void clearFGridT() override;
    void setTxtMark(const QString &text) override;
    int SSTab1Tab() const override;
    void setSSTab1Tab(int tab) override;
    void setBusyPointer(bool busy) override;
    void focusCommandEnd() override;
    short SelDevNo() const override { return selDevNo_; }
    void setSelDevNo(short n) override { selDevNo_ = n; }
    int ListView1Count() const override;
    void clearListView1() override;
    void addListView1Row(short kind) override;
    void clearListViewUse() override;
    void setNextUseDefaults(short position, short wait) override;
    void setConnectChecks(bool retest) override;
    comm::CommControlArray MSComm1() const override { return MSComm1_; }
    QString SetFileTitle() const override;
    QString SetFilePath() const override;

    // --- Menus and buttons ----------------------------------------------------------
    void CommandEnd_Click();
    void Mnu_File_End_Click();
    void Mnu_Info_Ver_Click();

    // --- Device registration tab -------------------------------------------------------
    void CommandAdd_Click();
    void CommandDel_Click();
    void CommandClear_Click();
    void CommandSet_Click();
    void CommandCtl_Click();
    void CommandTerm_Click();
    void ListView1_ItemClick(QTreeWidgetItem *Item);
    void ListView1_DblClick();

    // The about box while it is loaded (shown or hidden), else null.
    frmAbout *AboutBox() const { return about_; }

    // The splash of the start-up takes ticks of this many milliseconds (tests shorten it).
    static void setSplashTickMs(int ms);

    // --- Shared with the tabs --------------------------------------------------------
    void SSTab1_Click(int previousTab);
    void ComboFuncMain_Click();
    void ComboFunc_Click();
    void OptionForm_Click(int index);
    void SetEditEnable(bool editable, bool stageButton);

    // --- Program-instructed tab and run control (MainFormProgramTab.cpp) -------------
    void AddCommand_Click();
    void DelCommand_Click();
    void ClearCommand_Click();
    void CommandEnv_Click();
    void CommandStage_Click();
    void CommandRefFile_Click();
    void ListViewUse_ItemClick(int row);
    void DspUseInfo();
    bool CheckDelUse(int row);
    void StartMes_Click();
    void StopMes_Click();
    void Timer1_Timer();
    bool CheckMovePitch();
    void Mnu_Env_Click();
    short SelUseRow = 0;
    bool BlinkPhase = false;

    // --- Spreadsheet-instructed tab (MainFormExcelTab.cpp) ---------------------------
    void CmdInstFileRef_Click();
    // A click on cell (row, column) of FGridT.
    void FGridT_Click(int row, int column);
    void CmbFGridT_Click(int index);
    void CmdAdd_Click();
    void CmdDefault_Click();
    void CmdDelete_Click();
    void ListMeasDev_Click();
    void LblMarkDev_Click();
    void CmbMarkDev_Click(int index);
    void CmbMeasType_Click();
    void OptSave_Click(int index);
    void CmdSaveFileRef_Click();
    void CmdDevSet_Click();
    void CmdExcelClear_Click();
    void SetPlanMT();
    // The tab's working tables, shared with the measuring-instrument picker.
    ExcelTabTables ExcelTab;
    // Where the instruction-file dialog opens and the name it proposes.
    QString InstFilePath;
    QString InstFileTitle;

    // Form-level values the start-up sets.
    short LastInterval = 0;
    short LastExePosition = 2;
    bool ManualRunOpen = false;
    bool ProgConnectCheck = false;
    bool ExcelConnectCheck = false;

    // --- Controls (object names as the design names them) ---------------------------
    QMenu *Mnu_File = nullptr;
    QAction *Mnu_File_Load = nullptr;
    QAction *Mnu_File_Save = nullptr;
    QAction *Mnu_DeviceFile_Load = nullptr;
    QAction *Mnu_DeviceFile_Save = nullptr;
    QAction *Mnu_File_End = nullptr;
    QAction *Mnu_Env = nullptr;
    QMenu *Mnu_Info = nullptr;
    QAction *Mnu_Info_Help = nullptr;
    QAction *Mnu_Info_Tmp1 = nullptr;
    QAction *Mnu_Info_Ver = nullptr;

    QTabWidget *SSTab1 = nullptr;
    QPushButton *StartMes = nullptr;
    QPushButton *StopMes = nullptr;
    QPushButton *CommandEnd = nullptr;
    QLabel *LabelMesTitle = nullptr;
    QLabel *LabelMesCnt = nullptr;
    QLabel *LabelMsg = nullptr;
    QTimer *Timer1 = nullptr;

    // Tab 0: device registration.
    QComboBox *ComboFuncMain = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QPushButton *CommandAdd = nullptr;
    QPushButton *CommandDel = nullptr;
    QPushButton *CommandClear = nullptr;
    QPushButton *CommandSet = nullptr;
    QPushButton *CommandCtl = nullptr;
    QPushButton *CommandTerm = nullptr;
    QGroupBox *Frame13 = nullptr, *Frame14 = nullptr, *Frame15 = nullptr;
    QGroupBox *FrameRS232C = nullptr, *FrameGPIB = nullptr, *FrameUSB = nullptr;
    QLabel *Label16 = nullptr, *Label17 = nullptr, *Label18 = nullptr;
    QLabel *Label19 = nullptr, *Label20 = nullptr, *Label22 = nullptr;
    QLabel *Label21 = nullptr, *Label23 = nullptr, *Label24 = nullptr;
    QLineEdit *TextCntVell = nullptr, *TextCntKeisoku = nullptr, *TextCntSeigyo = nullptr;
    QLineEdit *TextCntEnableVell = nullptr, *TextCntEnableKeisoku = nullptr,
              *TextCntEnableSeigyo = nullptr;
    QLineEdit *TextCntRS232C = nullptr, *TextCntGPIB = nullptr, *TextCntUSB = nullptr;

    // Tab 1: program-instructed measurement.
    QGroupBox *Frame5 = nullptr;
    QTreeWidget *ListViewUse = nullptr;
    QPushButton *AddCommand = nullptr;
    QPushButton *CommandEnv = nullptr;
    QPushButton *DelCommand = nullptr;
    QPushButton *ClearCommand = nullptr;
    QPushButton *CommandStage = nullptr;
    QComboBox *ComboFunc = nullptr;
    QLabel *Label14 = nullptr;
    QLineEdit *TextCnt = nullptr;
    std::array<QGroupBox *, 4> FrameInfo{};
    std::array<QLabel *, 4> LabelCont1{};
    std::array<QLabel *, 4> LabelSpd{};
    std::array<QLabel *, 4> LabelMove{};
    std::array<QLabel *, 4> LabelPitch{};
    QLabel *Label15 = nullptr;
    QLabel *Label2 = nullptr;  // element 0 of its array
    QLabel *LabelIO = nullptr; // element 0 of its array
    QLabel *Label4 = nullptr, *Label1 = nullptr, *Label11 = nullptr, *Label12 = nullptr,
           *Label13 = nullptr, *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr;
    QLabel *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr;
    std::array<QLineEdit *, 4> TextSpeed{}, TextMove{}, TextPitch{};
    QLineEdit *TextMesNum = nullptr;
    QWidget *FrameTrgIO = nullptr;
    QLabel *ShapeTrg = nullptr, *ShapeIO = nullptr, *Label3 = nullptr;
    QLineEdit *TextIO = nullptr;
    QLineEdit *TextSokutei = nullptr, *TextDataDiv = nullptr, *TextDataEdit = nullptr,
              *TextEditStart = nullptr, *TextEditLength = nullptr, *TextReTryNum = nullptr,
              *TextReTryS = nullptr, *TextDummy = nullptr;
    QLineEdit *TextSeigyo = nullptr, *TextKakunin = nullptr, *TextTaiki = nullptr;
    QGroupBox *Frame2 = nullptr;
    std::array<QRadioButton *, 3> OptionForm{};
    QGroupBox *Frame4 = nullptr;
    QLineEdit *TextFile = nullptr;
    QPushButton *CommandRefFile = nullptr;

    // Tab 2: spreadsheet-instructed measurement.
    QGroupBox *Frame22 = nullptr;
    QLineEdit *TxtInstFile = nullptr;
    QPushButton *CmdInstFileRef = nullptr;
    QCheckBox *ChkMultiSheet = nullptr;
    QCheckBox *ChkReturnStartPos = nullptr;
    QCheckBox *ChkDispErrMsg = nullptr;
    QCheckBox *ChkInstStartMsg = nullptr;
    QLabel *LblClearStartPos = nullptr;
    std::array<QRadioButton *, 2> OptClearStartPos{};
    QGroupBox *Frame23 = nullptr;
    QTableWidget *FGridT = nullptr;
    QComboBox *CmbFGridT = nullptr;
    QGroupBox *Frame24 = nullptr;
    QListWidget *ListMeasDev = nullptr;
    QPushButton *CmdAdd = nullptr;
    QPushButton *CmdDelete = nullptr;
    QPushButton *CmdDefault = nullptr;
    QGroupBox *Frame8 = nullptr;
    std::array<QRadioButton *, 3> OptSave{};
    QGroupBox *Frame19 = nullptr;
    QLineEdit *TxtSaveFile = nullptr;
    QPushButton *CmdSaveFileRef = nullptr;
    QLabel *Label27 = nullptr;
    QPlainTextEdit *TxtComment = nullptr;
    QGroupBox *Frame20 = nullptr;
    QComboBox *CmbDevList = nullptr;
    QPushButton *CmdDevSet = nullptr;
    QGroupBox *FrameMarkDev = nullptr;
    QLabel *LblMarkDev = nullptr;
    QComboBox *CmbMarkDev = nullptr;
    QLabel *Label26 = nullptr;
    QLineEdit *TxtMark = nullptr;
    QLabel *Label25 = nullptr;
    QLineEdit *TxtNoMark = nullptr;
    QComboBox *CmbMeasType = nullptr;
    QPushButton *CmdExcelClear = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The place and size the window had when a run hid it.
    QByteArray geometryBeforeHide_;

    void buildMenus();
    void buildTabs();
    QWidget *buildDeviceTab();
    QWidget *buildProgramTab();
    QWidget *buildExcelTab();
    void SetEnglishCaption();
    // The texts of SetEnglishCaption without its turns of the tabs, for the window built
    // in English; and its three parts.
    void putEnglishCaptions();
    void setEnglishMenusAndButtons();
    void setEnglishTabTexts();
    void setEnglishPageCaptions();
    void setListView1Columns();
    void setListViewUseColumns();
    // Loads the USB library and connects to its events, once after each load step.
    void connectUsbLibrary();
    void Form_QueryUnload();
    // The settings file named on the command line: read, checked, applied and shown.
    void LoadCommandLineSettings(const QString &path);
    void onCurrentTabChanged(int now);
    void connectProgramTab();
    // Step 2 of entering the program tab; false when a refused clear ends the tab switch.
    bool enterProgramTab();
    void refreshUseList();
    void startProgramMeasurement();
    void connectExcelTab();
    // Steps 2 (a)-(c) of entering the spreadsheet-instructed tab.
    void enterExcelTab();
    // The rebuild's steps, whose run-time errors ReadyExcelMeasTab reports.
    void rebuildExcelTab();
    // Chooses OptSave(index) as a click would.
    void chooseOptSave(int index);
    // Row numbers " #n" of ListMeasDev from 1 again.
    void renumberMeasList();
    // The grid column whose device CmbFGridT edits.
    int fGridColumn_ = 0;
    // The end of a run in the window: idle again, or between manual cycles.
    void endRunDisplay(bool ok);
    bool runStopRequested_ = false;
    // The device tab's buttons and list events.
    void connectDeviceTab();
    // True when the execution procedure or the spreadsheet plan refers to device n.
    static bool IsDeviceInUse(short n);
    // Where the stage screen and the terminal of device n open, once their checks passed.
    void openStageScreen(short n);
    void openTerminal(short n);

    // The eight serial-port controls; element i-1 serves port i.
    comm::CommControlArray MSComm1_;
    short selDevNo_ = 0;
    int currentTab_ = 0;
    bool unloading_ = false;
    bool usbPending_ = false; // the load step has yet to connect the USB library
    QPointer<frmAbout> about_;
};

} // namespace quenlo::ui
