// The main window's start-up in both languages, its defaults, the tab rule of START and
// STOP, the exit question, the closing step and the about command.
#include "MainFormFixture.h"

#include "comm/StdCommModule.h"
#include "files/FileCommands.h"
#include "measure/ProgramState.h"
#include "model/DevListClass.h"
#include "model/ExeProc.h"
#include "model/RunSettings.h"
#include "model/StartSwitches.h"
#include "model/TextTable.h"
#include "platform/forms/FormFont.h"
#include "support/When.h"
#include "ui/main/frmSplash.h"
#include "view/MainView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace quenlo::ui::testing {
namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

// The object is tried against each captioned Qt type in turn; push buttons, check boxes and radio
// buttons all answer through QAbstractButton. Anything else, a combo box or a line edit for
// example, gets "<no caption>", and so does a null pointer, because qobject_cast passes null
// through. The glyph test below recognises the marker by its leading '<', and the marker is plain
// ASCII, so it also passes the check for Japanese text in a window built in English. A new wording
// has to keep both properties.
QString captionOf(const QObject *o) {
    if (auto *a = qobject_cast<const QAction *>(o))
        return a->text();
    if (auto *m = qobject_cast<const QMenu *>(o))
        return m->title();
    if (auto *g = qobject_cast<const QGroupBox *>(o))
        return g->title();
    if (auto *b = qobject_cast<const QAbstractButton *>(o))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(o))
        return l->text();
    return QStringLiteral("<no caption>");
}

// One row of the caption table. The object field is the Qt object name given to findChild, so a
// member of a control array is written with its index inside the name, as in "OptionForm(0)". All
// three strings are UTF-8 and have to go through QString::fromUtf8 before they are compared.
struct Caption {
    const char *object;
    const char *japanese;
    const char *english;
};

// The window's captions as designed and as English mode replaces them.
const Caption kCaptions[] = {
    {"Mnu_File", "ファイル", "File"},
    {"Mnu_File_Load", "設定ファイルの読込", "Load Settings"},
    {"Mnu_File_Save", "設定ファイルの保存", "Save Settings As..."},
    {"Mnu_File_End", "終了", "Exit"},
    {"Mnu_Env", "動作環境", "Properties..."},
    {"Mnu_Info", "情報", "Information"},
    {"Mnu_Info_Ver", "バージョン", "About QUENLO"},
    {"Mnu_DeviceFile_Save", "装置ファイルの保存", "Save Device File As..."},
    {"Mnu_DeviceFile_Load", "装置ファイルの読込", "Load Device File"},
    {"CommandAdd", "追加", "Add"},
    {"CommandDel", "削除", "Delete"},
    {"CommandClear", "初期化", "Initialize"},
    {"CommandSet", "設定", "Setting"},
    {"CommandCtl", "操作", "Stage"},
    {"CommandTerm", "ﾀｰﾐﾅﾙ", "Terminal"},
    {"StartMes", "計測開始", "START"},
    {"StopMes", "計測停止", "STOP"},
    {"CommandEnd", "終了", "Exit"},
    {"LabelMesTitle", "計測数", "Counter"},
    {"LabelMsg", "計測中", "Measuring"},
    {"Frame13", "コントローラ", "Stage-Controller"},
    {"Frame14", "計測器", "Measuring Instrument"},
    {"Frame15", "制御器", "Control Device"},
    {"Label16", "登録数：", "Registant"},
    {"Label17", "登録数：", "Registant"},
    {"Label18", "登録数：", "Registant"},
    {"Label19", "使用可能数：", "Usable"},
    {"Label20", "使用可能数：", "Usable"},
    {"Label22", "使用可能数：", "Usable"},
    {"Label21", "接続数：", "Connecting"},
    {"Label23", "接続数：", "Connecting"},
    {"Label24", "接続数：", "Connecting"},
    {"FrameRS232C", "RS232C", "RS232C"},
    {"FrameGPIB", "GPIB", "GPIB"},
    {"FrameUSB", "USB", "USB"},
    {"Frame2", "結果の出力形式", "Output File"},
    {"OptionForm(0)", "出力しない", "None"},
    {"OptionForm(1)", "Text", "Text"},
    {"OptionForm(2)", "Excel", "Excel"},
    {"Frame4", "結果出力先", "Output Folder"},
    {"CommandRefFile", "参照", "Browse"},
    {"Label14", "回数：", "Count"},
    {"FrameInfo(0)", "ｺﾝﾄﾛｰﾗの情報", "Stage-Controller Information"},
    {"LabelCont1(0)", "1軸：", "Axis:1"},
    {"LabelCont1(1)", "2軸：", "Axis:2"},
    {"LabelCont1(2)", "3軸：", "Axis:3"},
    {"LabelCont1(3)", "4軸：", "Axis:4"},
    {"LabelSpd(0)", "速度", "Speed"},
    {"LabelSpd(3)", "速度", "Speed"},
    {"LabelMove(0)", "移動量", "Distance"},
    {"LabelMove(3)", "移動量", "Distance"},
    {"LabelPitch(0)", "ピッチ", "Pitch"},
    {"LabelPitch(3)", "ピッチ", "Pitch"},
    {"Label15", "移動ポイント：", "Point"},
    {"Label2(0)", "トリガ：", "Trigger:"},
    {"LabelIO(0)", "I／O：", "I/O:"},
    {"AddCommand", "追加", "Add"},
    {"DelCommand", "削除", "Delete"},
    {"ClearCommand", "初期化", "Initialize"},
    {"CommandEnv", "設定", "Setting"},
    {"CommandStage", "操作", "Stage"},
    {"Label8", "制御命令：", "Command:"},
    {"Label9", "確認命令：", "Answer:"},
    {"Label10", "待機時間：", "Wait:"},
    {"Label4", "測定命令：", "Command:"},
    {"Label1", "ﾃﾞｰﾀ分割数：", "Data Divide:"},
    {"Label11", "ﾃﾞｰﾀの編集：", "Data Edit:"},
    {"Label12", "開始位置：", "Start Position:"},
    {"Label13", "長さ：", "Length:"},
    {"Label5", "リトライ回数：", "Retry Communication:"},
    {"Label6", "リトライ間隔：", "Retry Interval:"},
    {"Label7", "ダミー回数：", "Dummy Communication:"},
    {"FrameInfo(3)", "情報", "Information"},
    {"Frame22", "指示ファイル", "Instruction File"},
    {"CmdInstFileRef", "参照", "Browse"},
    {"ChkMultiSheet", "座標指示ｼｰﾄすべてを処理する", "Process all instruction sheets."},
    {"ChkReturnStartPos", "計測終了後に計測開始座標に戻る",
     "Return to start position after measuring."},
    {"ChkDispErrMsg", "ｴﾗｰを表示する", "Display error."},
    {"ChkInstStartMsg", "ｼｰﾄ毎に確認ﾒｯｾｰｼﾞを表示する",
     "Display the confirmation message of each sheet."},
    {"Frame23", "Excel指示ファイル上の列と操作対象の対応表",
     "Correspondence table between columns in Excel and operation devices"},
    {"Frame24", "使用する計測器", "Measuring devices"},
    {"CmdAdd", "追加", "Add"},
    {"CmdDelete", "削除", "Delete"},
    {"CmdDefault", "すべて追加", "Add all"},
    {"Frame8", "結果の出力形式", "Output File"},
    {"Frame19", "結果出力先", "Output Folder"},
    {"OptSave(0)", "出力しない", "None"},
    {"OptSave(1)", "Text", "Text"},
    {"OptSave(2)", "Excel", "Excel"},
    {"CmdSaveFileRef", "参照", "Browse"},
    {"Label27", "備考", "Comment"},
    {"Frame20", "機器の動作設定", "Device settings"},
    {"CmdDevSet", "設定", "Setting"},
    {"FrameMarkDev", "ステップ制御", "Step measurement"},
    {"Label26", "制御文字列", "Control characters"},
    {"Label25", "ｺﾒﾝﾄ文字列", "Comment characters"},
    {"CmdExcelClear", "初期化", "Initialize"},
    {"LblClearStartPos", "（Rコマンドで計測開始座標を0に", "(Make start position 0 by R command."},
    {"OptClearStartPos(0)", "する", "Yes"},
    {"OptClearStartPos(1)", "しない)", "No)"},
};

QStringList items(const QComboBox *box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

QStringList headers(const QTreeWidget *list) {
    QStringList texts;
    for (int c = 0; c < list->columnCount(); ++c)
        texts << list->headerItem()->text(c);
    return texts;
}

// The window is started once per language, English first, and compared with the matching column of
// the table. The language mode is shared state outside the window, so the second pass also shows
// that /JP switches it on after an English run.
TEST_F(MainFormTest, CaptionsInBothLanguages) {
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "/JP" : "English");
        MainForm &f = start(japanese ? QStringList{QStringLiteral("/JP")} : QStringList{});
        for (const Caption &c : kCaptions) {
            const QObject *o = f.findChild<QObject *>(QString::fromUtf8(c.object));
            // A missing object ends the whole test here, the Japanese pass included, while a wrong
            // caption further down is reported and the loop goes on to the next row.
            ASSERT_NE(o, nullptr) << c.object;
            EXPECT_EQ(captionOf(o), QString::fromUtf8(japanese ? c.japanese : c.english))
                << c.object;
        }
        const QStringList tabs = {f.SSTab1->tabText(0), f.SSTab1->tabText(1), f.SSTab1->tabText(2)};
        EXPECT_EQ(tabs, (japanese ? QStringList{"機器の登録", "プログラム指示計測", "Excel指示計測"}
                                  : QStringList{"Device Register", "Program Instruction",
                                                "Excel Instruction"}));
        EXPECT_EQ(items(f.ComboFuncMain),
                  (japanese ? QStringList{"プログラム指示計測", "Excel指示計測"}
                            : QStringList{"Program Instruction", "Excel Instruction"}));
        EXPECT_EQ(items(f.ComboFunc),
                  (japanese ? QStringList{"自動計測", "自動計測-M", "手動計測"}
                            : QStringList{"Auto Measure", "Auto Measure-M", "Manual Measure"}));
        EXPECT_EQ(items(f.CmbMeasType),
                  (japanese ? QStringList{"通常計測", "ステップ計測"}
                            : QStringList{"Usual measurement", "Step measurement"}));
        EXPECT_EQ(headers(f.ListView1),
                  (japanese ? QStringList{"機器名称", "ｲﾝﾀｰﾌｪｲｽ", "接続先", "状態"}
                            : QStringList{"Device Name", "Interface", "Port", "Status"}));
        EXPECT_EQ(headers(f.ListViewUse),
                  (japanese ? QStringList{"機器名", "ｲﾝﾀｰﾌｪｲｽ", "接続先", "実行場所", "ｲﾝﾀｰﾊﾞﾙ"}
                            : QStringList{"Device Name", "Interface", "Port", "Run Position",
                                          "Interval"}));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("QUENLO"));
        EXPECT_EQ(model::JapaneseMode(), japanese);
        // Neither language offers a help entry.
        EXPECT_FALSE(f.Mnu_Info_Help->isVisible());
        EXPECT_FALSE(f.Mnu_Info_Tmp1->isVisible());
    }
}

// Every caption, list item, tab text and font size of the window, by object.
QStringList everyCaption(const MainForm &f) {
    // The result is one comparable list in the order of the object tree. A label gives a line such
    // as "Label5=Retry Communication: @8": name, caption, point size. Two windows therefore match
    // only if they also created their children in the same order.
    QStringList all;
    for (const QObject *o : f.findChildren<QObject *>()) {
        QString line = o->objectName() + u'=' + captionOf(o);
        if (auto *w = qobject_cast<const QWidget *>(o))
            line += QStringLiteral(" @%1").arg(w->font().pointSize());
        if (auto *c = qobject_cast<const QComboBox *>(o))
            line += u' ' + items(c).join(u'|');
        all << line;
    }
    // Tab titles belong to the tab widget and not to a captioned child object, so the loop above
    // does not pick them up.
    for (int i = 0; i < f.SSTab1->count(); ++i)
        all << f.SSTab1->tabText(i);
    return all;
}

// Two ways to an English window are compared: captions built in English from the start, and the
// default captions replaced during Form_Load.
TEST_F(MainFormTest, AWindowBuiltInEnglishLaysOutNoJapaneseAndLoadsAsARecaptionedOne) {
    // Built in English, nothing the window lays out before its load step is Japanese (the
    // information frames of a device keep their designed captions, hidden).
    {
        const MainForm built(MainForm::Captions::English);
        for (const QWidget *w : built.findChildren<QWidget *>()) {
            // This window is never shown, so isVisible() would be false for all its children.
            // isVisibleTo() asks instead whether a widget would appear if the window were shown,
            // which leaves out just the parts that are hidden on their own account.
            if (!w->isVisibleTo(&built))
                continue;
            const QString caption = captionOf(w);
            // Every UTF-16 unit has to lie below 0x80. An empty caption passes, and so does the
            // marker that captionOf returns for a widget without one.
            EXPECT_TRUE(std::all_of(caption.begin(), caption.end(),
                                    [](QChar c) { return c.unicode() < 0x80; }))
                << w->objectName().toStdString() << ": " << caption.toStdString();
        }
    }
    // After the English load step it is the window a Japanese-built one becomes.
    const QStringList englishBuilt = everyCaption(start());
    // The captions were copied into a list before this, so the first window can go. It is
    // destroyed before the next one is built, because view::mainView() stands for a single window.
    form_.reset();
    view::ClearPlan();
    MainForm recaptioned;
    // The empty argument list holds no language switch, so this load step runs in English on a
    // window whose captions were built with the constructor's default.
    recaptioned.Form_Load(ParseCommandLine({}, QStringLiteral("/work/here")));
    EXPECT_EQ(everyCaption(recaptioned), englishBuilt);
}


// A part shown before it is placed in the window opens as a window of its own: on a desktop
// it flashes up at start-up, and each costs a native window.
TEST_F(MainFormTest, BuildingTheWindowOpensNoOtherWindow) {
    // The filter notes every widget that receives a Show event while it is a top-level window. It
    // returns false so that each event still reaches its target and construction runs as usual. An
    // unnamed window adds an empty string, which still makes the list non-empty and fails the
    // test.
    struct WindowsShown : QObject {
        QStringList names;
        bool eventFilter(QObject *o, QEvent *e) override {
            auto *w = qobject_cast<QWidget *>(o);
            if (e->type() == QEvent::Show && w && w->isWindow())
                names << w->objectName();
            return false;
        }
    } shown;
    // Installed on the application object, the filter sees the events of all widgets, including
    // those created later inside the MainForm constructor. Installing it on one window would come
    // too late for its parts.
    qApp->installEventFilter(&shown);
    for (const auto captions : {MainForm::Captions::Japanese, MainForm::Captions::English})
        const MainForm built(captions);
    // The filter is taken out before the local object it points to goes out of scope, and before
    // the result is read.
    qApp->removeEventFilter(&shown);
    EXPECT_TRUE(shown.names.isEmpty()) << shown.names.join(u',').toStdString();
}
TEST_F(MainFormTest, EnglishModeShrinksTheLongLabels) {
    MainForm &f = start();
    const int designSize = f.Label4->font().pointSize();
    for (QLabel *l : {f.Label5, f.Label6, f.Label7, f.LabelMove[0], f.LabelMove[3]})
        EXPECT_EQ(l->font().pointSize(), 8) << l->objectName().toStdString();
    // Label4 is not among the shrunk labels and stands for the design size. If that size were 8
    // too, the loop above would pass without any label having been shrunk.
    EXPECT_NE(designSize, 8);
}

// Each captioned widget is checked with its own font: the font must contain every non-ASCII
// character of the caption, and its first family must be the Japanese one. The family is checked
// even where the caption is pure ASCII, such as "Excel".
TEST_F(MainFormTest, EveryJapaneseCharacterHasAGlyph) {
    MainForm &f = start({QStringLiteral("/jp")});
    int checked = 0;
    for (const QWidget *w : f.findChildren<QWidget *>()) {
        const QString text = captionOf(w);
        // Widgets without a caption carry the marker that starts with '<'. Those without an object
        // name are skipped as well, since a failure on them could not be traced to a control.
        if (text.startsWith(u'<') || w->objectName().isEmpty())
            continue;
        const QFontMetrics metrics(w->font());
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                continue;
            EXPECT_TRUE(metrics.inFont(c))
                << w->objectName().toStdString() << " U+" << std::hex << int(c.unicode());
            ++checked;
        }
        EXPECT_EQ(w->font().families().value(0), platform::japaneseFontFamily())
            << w->objectName().toStdString();
    }
    // Without this count the test would also pass if the Japanese captions were missing and the
    // loops had found nothing to check.
    EXPECT_GT(checked, 100);
}

// Four run settings are given values that differ from the defaults before the window starts. They
// are shared state, so the expectations further down (mode 1, count 1, no Auto_Test, a comma) hold
// only if the load step really writes them and does not rely on what a fresh program would
// contain.
TEST_F(MainFormTest, StartUpDefaults) {
    model::RunSet().Mes_Mode = 7;
    model::RunSet().Mes_Cnt = 0;
    model::RunSet().Auto_Test = true;
    model::RunSet().Text_Separator = QStringLiteral(";");
    MainForm &f = start();

    EXPECT_FALSE(model::BSwitch());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.SSTab1->currentIndex(), 0);
    EXPECT_FALSE(f.StartMes->isVisible());
    EXPECT_FALSE(f.StopMes->isVisible());
    EXPECT_FALSE(f.LabelMsg->isVisible());
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_TRUE(f.SSTab1->isTabVisible(0));
    EXPECT_TRUE(f.SSTab1->isTabVisible(1));
    EXPECT_FALSE(f.SSTab1->isTabVisible(2));
    EXPECT_EQ(f.ComboFuncMain->currentIndex(), 0);
    EXPECT_FALSE(f.StopMes->isEnabled());
    EXPECT_TRUE(f.StartMes->isEnabled());
    EXPECT_TRUE(f.OptionForm[0]->isChecked());
    EXPECT_FALSE(f.CommandRefFile->isEnabled()) << "no output: nothing to browse for";
    EXPECT_TRUE(f.TextFile->text().isEmpty());
    EXPECT_EQ(f.ComboFunc->currentIndex(), 0);
    EXPECT_EQ(f.TextCnt->text(), QStringLiteral("1"));
    // isHidden() reads the widget's own hidden flag, so the answer does not depend on which tab is
    // in front or on whether a parent is shown.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(f.FrameInfo[i]->isHidden()) << i;
    EXPECT_FALSE(f.FrameInfo[3]->isHidden());
    EXPECT_TRUE(f.Mnu_DeviceFile_Load->isEnabled());
    EXPECT_EQ(f.TextCntVell->text(), QStringLiteral("---"));

    const model::RunSettings &run = model::RunSet();
    EXPECT_EQ(run.Mes_Mode, 1);
    EXPECT_EQ(run.Mes_Cnt, 1);
    EXPECT_FALSE(run.Mes_VellLink);
    EXPECT_FALSE(run.Excel_Close);
    EXPECT_TRUE(run.Excel_CloseMsg);
    EXPECT_EQ(run.Text_Separator, QStringLiteral(","));
    EXPECT_EQ(run.Text_SpaceNum, 15);
    EXPECT_EQ(run.ExcelDisplayMode, 0);
    EXPECT_FALSE(run.Time_Write);
    EXPECT_TRUE(run.Return_Org);
    EXPECT_FALSE(run.Auto_Test);
    EXPECT_EQ(run.KeisokuType, 0);

    // Without a settings file on the command line, both remembered paths lie in the program's
    // folder. The settings file has a full name, while the device file is only the pattern
    // "*.wzv".
    const QString folder = QCoreApplication::applicationDirPath();
    const files::RememberedFiles &files = files::Remembered();
    EXPECT_EQ(files.SetFileTitle, QStringLiteral("QUENLO.wzs"));
    EXPECT_EQ(files.SetFilePath, folder + QStringLiteral("/QUENLO.wzs"));
    EXPECT_EQ(files.DevFileTitle, QStringLiteral("*.wzv"));
    EXPECT_EQ(files.DevFilePath, folder + QStringLiteral("/*.wzv"));
    EXPECT_TRUE(measure::ProgState().TermEndOK);
    EXPECT_EQ(f.SelDevNo(), 0);
    EXPECT_EQ(f.LastExePosition, 2);
    EXPECT_EQ(f.LastInterval, 0);
    EXPECT_FALSE(f.ProgConnectCheck);
    EXPECT_FALSE(f.ExcelConnectCheck);
    EXPECT_EQ(view::mainView(), &f);

    // The eight serial controls carry their ports' settings.
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(comm::CommControlTable(i), f.MSComm1()[i - 1]) << i;
    EXPECT_TRUE(responder_.messages().empty()) << "an empty command line asks nothing";
}

TEST_F(MainFormTest, ListColumnsShareTheWholeWidth) {
    MainForm &f = start();
    const auto total = [](const QTreeWidget *list) {
        int sum = 0;
        for (int c = 0; c < list->columnCount(); ++c)
            sum += list->columnWidth(c);
        return sum;
    };
    const int w1 = f.ListView1->viewport()->width();
    // Column widths are whole pixels, so the shares rarely add up exactly. At a viewport width of
    // 400, a third is 133, and the first column may be 132 to 134 while the sum may be off by 3.
    EXPECT_NEAR(total(f.ListView1), w1, 3);
    EXPECT_NEAR(f.ListView1->columnWidth(0), w1 / 3, 1);
    EXPECT_GT(w1, 100) << "widths come from the laid-out list, not an unshown one";
    // The use list lies on a tab that is first laid out when it is first shown.
    f.SSTab1->setCurrentIndex(1);
    // Layout happens in the event loop, which qWaitFor keeps running while it polls. The condition
    // asks for a width above 100 as well as the right sum, because a list that is not laid out yet
    // could have matching but meaningless widths.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const int w = f.ListViewUse->viewport()->width();
        return w > 100 && std::abs(total(f.ListViewUse) - w) <= 3;
    }));
    // Three tenths in whole numbers, multiplied before dividing: a viewport of 505 gives 1515 / 10
    // = 151, with one pixel of tolerance.
    EXPECT_NEAR(f.ListViewUse->columnWidth(0), 3 * f.ListViewUse->viewport()->width() / 10, 1);
}

TEST_F(MainFormTest, SwitchBFromTheCommandLine) {
    start({QStringLiteral("/b")});
    EXPECT_TRUE(model::BSwitch());
    EXPECT_FALSE(model::JapaneseMode());
}

// The cases run on one window, and each starts from the state the one before it left, so their
// order matters. Choice 0 of ComboFuncMain goes with tab 1 and shows START and STOP; choice 1 goes
// with tab 2 and shows START alone. The device tab shows neither button.
TEST_F(MainFormTest, StartAndStopFollowTheTabs) {
    struct Case {
        const char *what;
        int kind; // ComboFuncMain
        int from;
        int to;
        bool start;
        bool stop;
    };
    const Case cases[] = {
        {"device tab to program tab", 0, 0, 1, true, true},
        {"program tab back to device tab", 0, 1, 0, false, false},
        {"device tab to spreadsheet tab", 1, 0, 2, true, false},
        {"spreadsheet tab back to device tab", 1, 2, 0, false, false},
    };
    MainForm &f = start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The kind of measurement is set before the tabs are moved, because it decides which of
        // the tabs 1 and 2 is offered. The step to "from" then makes sure that the step to "to" is
        // a real change of tab.
        f.ComboFuncMain->setCurrentIndex(c.kind);
        f.SSTab1->setCurrentIndex(c.from);
        f.SSTab1->setCurrentIndex(c.to);
        EXPECT_EQ(f.StartMes->isVisibleTo(&f), c.start);
        EXPECT_EQ(f.StopMes->isVisibleTo(&f), c.stop);
        // Saving the device file is possible only while the device tab is in front.
        EXPECT_EQ(f.Mnu_DeviceFile_Save->isEnabled(), c.to == 0);
        EXPECT_EQ(model::RunSet().KeisokuType, c.kind);
    }
    f.ComboFuncMain->setCurrentIndex(0);
    EXPECT_TRUE(f.SSTab1->isTabVisible(1));
    EXPECT_FALSE(f.SSTab1->isTabVisible(2));
}

TEST_F(MainFormTest, ExitAsksAndCancelKeepsEverything) {
    MainForm &f = start();
    // The answer has to be waiting before the click: the question is asked inside the click
    // handler, which needs the answer in order to return.
    responder_.queueAnswer(MsgResult::Cancel);
    f.CommandEnd->click();
    ASSERT_EQ(responder_.messages().size(), 1u);
    // A copy, not a reference: the second question below adds to the same list, which may move its
    // elements.
    const platform::ShownDialog box = responder_.messages()[0];
    EXPECT_EQ(box.text, QStringLiteral("Exit OK?"));
    EXPECT_EQ(box.icon, MsgIcon::Exclamation);
    EXPECT_EQ(box.buttons, MsgButtons::OKCancel);
    EXPECT_EQ(box.title, QStringLiteral("QUENLO"));
    EXPECT_EQ(ends_, 0);
    EXPECT_TRUE(f.isVisible());

    responder_.queueAnswer(MsgResult::OK);
    // The menu entry is the second way out. A message count of 2 shows that it asks the question
    // as well, and after OK the program is ended once, with code 0.
    f.Mnu_File_End->trigger();
    EXPECT_EQ(responder_.messages().size(), 2u);
    EXPECT_EQ(ends_, 1);
    EXPECT_EQ(endCode_, 0);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(MainFormTest, ExitQuestionInJapanese) {
    MainForm &f = start({QStringLiteral("/JP")});
    responder_.queueAnswer(MsgResult::Cancel);
    f.CommandEnd_Click();
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text, QStringLiteral("終了しますか？"));
}

// The probe is set up before start(), because the splash is already gone when start() returns. The
// expected order is: window and splash visible, then the USB library connected, then the end of
// the load step.
TEST_F(MainFormTest, TheUsbLibraryIsConnectedOnceTheWindowAndSplashAreShown) {
    // Starts as true, the failing value, so the expectation below can only pass if the probe ran
    // and found the library not yet connected.
    bool connectedUnderTheSplash = true;
    quenlo::testing::When splashShown(
        [] {
            // With no modal window active the pointer is null; the cast passes that on, and the
            // condition is simply not met yet.
            auto *splash = qobject_cast<frmSplash *>(QApplication::activeModalWidget());
            return splash && splash->isVisible();
        },
        [&] { connectedUnderTheSplash = USB_Connected(); });
    start();
    ASSERT_TRUE(splashShown.done());
    EXPECT_FALSE(connectedUnderTheSplash) << "the window does not wait for the bus scan";
    EXPECT_TRUE(USB_Connected()) << "connected before the load step ends";
}

TEST_F(MainFormTest, TheCloseBoxEndsWithoutAQuestionAndDisconnectsUsb) {
    MainForm &f = start();
    // Checked first, because the last expectation would prove nothing if the library had never
    // been connected.
    ASSERT_TRUE(USB_Connected()) << "the simulated USB library is beside the test";
    // close() goes past the exit question that CommandEnd asks, yet it ends the program once and
    // releases the library in the same way as a confirmed exit.
    f.close();
    EXPECT_TRUE(responder_.messages().empty());
    EXPECT_EQ(ends_, 1);
    EXPECT_FALSE(USB_Connected());
}

TEST_F(MainFormTest, AWindowDestroyedWithoutUnloadingHandsBackUsb) {
    start();
    ASSERT_TRUE(USB_Connected()) << "the simulated USB library is beside the test";
    // The window is destroyed with no close step before it. The library must still be released
    // here, or it would stay connected with no window to own it.
    form_.reset();
    EXPECT_FALSE(USB_Connected());
    EXPECT_EQ(ends_, 0) << "only the unload step ends the program";
    // The next window connects again and its about box has no "not loaded" note.
    MainForm &f = start();
    EXPECT_TRUE(USB_Connected());
    EXPECT_FALSE(f.AboutBox()->LabelUSB->isVisibleTo(f.AboutBox()));
}

TEST_F(MainFormTest, AboutBoxIsLoadedHiddenAndShownFromTheMenu) {
    MainForm &f = start();
    ASSERT_NE(f.AboutBox(), nullptr);
    EXPECT_FALSE(f.AboutBox()->isVisible());
    f.Mnu_Info_Ver->trigger();
    // A QPointer turns null by itself when the box is deleted, which lets the test see the
    // unloading. A plain pointer would be left dangling.
    QPointer<frmAbout> about = f.AboutBox();
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->parentWidget(), nullptr) << "modeless, without an owner";
    EXPECT_FALSE(about->LabelUSB->isVisibleTo(about)) << "the library is connected";
    // Closed, it is unloaded; the menu loads it again.
    about->close();
    // The box is deleted through a deferred delete event. Sending those events by hand carries out
    // the deletion now, without a return to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
    f.Mnu_Info_Ver->trigger();
    ASSERT_NE(f.AboutBox(), nullptr);
    EXPECT_TRUE(f.AboutBox()->isVisible());
}

// The calls go through the MainView pointer, the way code that does not know MainForm reaches the
// window, and the results are read from the form's own widgets.
TEST_F(MainFormTest, RunHooksReachTheWindow) {
    MainForm &f = start();
    view::MainView *view = view::mainView();
    ASSERT_EQ(view, &f);
    view->setLabelMesCnt(QStringLiteral("12"));
    view->setTextFile(QStringLiteral("/tmp/WZdata.txt"));
    EXPECT_EQ(f.LabelMesCnt->text(), QStringLiteral("12"));
    EXPECT_EQ(f.TextFile->text(), QStringLiteral("/tmp/WZdata.txt"));
    view->hideMain();
    EXPECT_FALSE(f.isVisible());
    view->showMain();
    EXPECT_TRUE(f.isVisible());
}

TEST_F(MainFormTest, SettingsDialogsProposeTheFileOfTheCommandLine) {
    // The language switch is not taken for a file, and the blank in the name survives. The title
    // is the last part of the path, "setup one.wzs", while the path is kept whole.
    start({QStringLiteral("/JP"), QStringLiteral("/data/bench/setup one.wzs")});
    EXPECT_EQ(files::Remembered().SetFileTitle, QStringLiteral("setup one.wzs"));
    EXPECT_EQ(files::Remembered().SetFilePath, QStringLiteral("/data/bench/setup one.wzs"));
}

// The parser needs no window, so this is a plain TEST. Switches are compared as whole arguments
// and without regard to case: "/Jp" is the language switch, but "/JPX" and "/b.wzs" are absolute
// paths and are kept as they stand. A relative name is joined to the working folder, so
// "sub/setup.wzs" becomes "/work/here/sub/setup.wzs". With no file at all the path stays empty and
// does not become the folder.
TEST(CommandLine, Forms) {
    struct Case {
        const char *what;
        QStringList args;
        bool japanese;
        bool b;
        const char *path;
    };
    const Case cases[] = {
        {"empty", {}, false, false, ""},
        {"lower case switches", {"/jp", "/b"}, true, true, ""},
        {"mixed case", {"/Jp"}, true, false, ""},
        {"switch then file", {"/JP", "/data/setup.wzs"}, true, false, "/data/setup.wzs"},
        {"file then switch", {"/data/setup.wzs", "/JP"}, true, false, "/data/setup.wzs"},
        {"the last file counts", {"/a.wzs", "/b.wzs"}, false, false, "/b.wzs"},
        {"relative from the working folder",
         {"sub/setup.wzs"},
         false,
         false,
         "/work/here/sub/setup.wzs"},
        {"blanks in the name", {"my setup.wzs"}, false, false, "/work/here/my setup.wzs"},
        {"a switch inside a word is a file name", {"/JPX"}, false, false, "/JPX"},
    };
    for (const Case &c : cases) {
        const StartOptions o = ParseCommandLine(c.args, QStringLiteral("/work/here"));
        EXPECT_EQ(o.japanese, c.japanese) << c.what;
        EXPECT_EQ(o.bSwitch, c.b) << c.what;
        EXPECT_EQ(o.settingsPath, QString::fromUtf8(c.path)) << c.what;
    }
}

} // namespace
} // namespace quenlo::ui::testing

namespace quenlo::ui::testing {
namespace {

// The plan is filled out of order, with positions 3, 2, 1, 2, and the list must come out as 1, 2,
// 3. Four entries give three rows, since device 9 was never enabled. The wait value stays with its
// entry: the 7 entered first, at position 3, ends up in the last row.
TEST_F(MainFormTest, UseListShowsThePositionsInRunOrder) {
    MainForm &f = start();
    model::DevListClass &list = model::DeviceList();
    list.Class_Initialize();
    const char *names[] = {"Meter", "Shutter"};
    // Device numbers count from 1, the name array from 0. Device 1 becomes "Meter" with Dev_No 3
    // and is listed at COM3; device 2 becomes "Shutter" with Dev_No 4 and is listed at COM4.
    for (int n = 1; n <= 2; ++n) {
        list.setEnable(n, true);
        list.setDev_kind(n, short(n + 1));
        list.setDev_Name(n, QString::fromLatin1(names[n - 1]));
        list.setDev_IF(n, 1);
        list.setDev_No(n, short(n + 2));
    }
    // The plan is shared state and has to be empty here, because the loop below adds to whatever
    // count it finds.
    model::Del_ExeProc(0, 0);
    // After measure, Measure and Prepare each hold one entry; a free device number shows no row.
    const struct {
        int position;
        short dev;
        short wait;
    } entries[] = {{3, 2, 7}, {2, 1, 5}, {1, 2, 0}, {2, 9, 1}};
    for (const auto &e : entries) {
        model::ExePosition &p = model::ExeProc(e.position);
        // The count is raised before the slot is written, as the slots count from 1. Position 2 is
        // filled twice: device 1 goes into slot 1 and device 9 into slot 2.
        ++p.Exe_Cnt;
        p.Exe_Tbl(p.Exe_Cnt) = e.dev;
        p.Exe_Wait(p.Exe_Cnt) = e.wait;
    }
    f.DspUseList();
    ASSERT_EQ(f.ListViewUse->topLevelItemCount(), 3);
    const QStringList expected[] = {{"Shutter", "RS232C", "COM4", "Prepare", "0"},
                                    {"Meter", "RS232C", "COM3", "Measure", "5"},
                                    {"Shutter", "RS232C", "COM4", "After Mesasure", "7"}};
    for (int r = 0; r < 3; ++r) {
        QStringList texts;
        for (int c = 0; c < 5; ++c)
            texts << f.ListViewUse->topLevelItem(r)->text(c);
        EXPECT_EQ(texts, expected[r]) << r;
    }
    EXPECT_EQ(f.ListViewUse->topLevelItem(1)->foreground(0).color(), QColor(0, 0, 255))
        << "measuring entries are drawn in blue";
    // The device list and the plan outlive the window, so both are emptied again for the tests
    // that follow.
    model::Del_ExeProc(0, 0);
    list.Class_Initialize();
}

// Accepted counts run from 1 to 999. Fractions are rounded with halves going to the even number,
// so "2.5" gives 2 and "3.5" gives 4. A rejected text sets cancel, shows one message and leaves
// Mes_Cnt as it was.
TEST_F(MainFormTest, RepeatCountIsCheckedWhenItLosesTheFocus) {
    struct Case {
        const char *text;
        bool accepted;
        short count; // Mes_Cnt afterwards
    };
    const Case cases[] = {
        {"12", true, 12}, {"999", true, 999}, {"1", true, 1},    {"2.5", true, 2}, {"3.5", true, 4},
        {"0", false, 1},  {"1000", false, 1}, {"abc", false, 1}, {"", false, 1},
    };
    MainForm &f = start();
    for (const Case &c : cases) {
        // Count and message list are reset for every case. Otherwise the count accepted in the
        // case before would show up after a rejection, and the check for exactly one message would
        // add up over the cases.
        model::RunSet().Mes_Cnt = 1;
        responder_.clear();
        f.TextCnt->setText(QString::fromLatin1(c.text));
        bool cancel = false;
        f.TextCnt_Validate(cancel);
        EXPECT_EQ(cancel, !c.accepted) << c.text;
        EXPECT_EQ(model::RunSet().Mes_Cnt, c.count) << c.text;
        if (!c.accepted) {
            ASSERT_EQ(responder_.messages().size(), 1u) << c.text;
            EXPECT_EQ(responder_.messages()[0].text, QStringLiteral("Count = 1 -> 999"));
            EXPECT_EQ(responder_.messages()[0].icon, MsgIcon::Critical);
            EXPECT_EQ(f.TextCnt->text(), QStringLiteral("1")) << "the count is put back";
        }
    }
    // Manual measurement has no count to check.
    f.setComboFuncIndex(2);
    EXPECT_EQ(f.TextCnt->text(), QStringLiteral("---"));
    EXPECT_FALSE(f.TextCnt->isEnabled());
    // Starts as true so that the check itself has to write false. "---" is not a number and would
    // be rejected if the manual mode did not skip the test.
    bool cancel = true;
    f.TextCnt_Validate(cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(model::RunSet().Mes_Mode, 2);
    // Choices 0 and 1 both run in Mes_Mode 1 and are told apart by Mes_VellLink, which is false
    // after start-up with choice 0 and true here. Choice 2 is the one with Mes_Mode 2.
    f.setComboFuncIndex(1);
    EXPECT_EQ(model::RunSet().Mes_Mode, 1);
    EXPECT_TRUE(model::RunSet().Mes_VellLink);
}

TEST_F(MainFormTest, OutputFormatClearsTheFileAndEnablesBrowse) {
    MainForm &f = start();
    // A file left from an earlier choice: changing the output format must drop it, so that a path
    // picked for one format is not used for another.
    model::RunSet().OutputFile = QStringLiteral("/tmp/old.txt");
    f.setOptionForm(1);
    EXPECT_EQ(model::RunSet().OutputFormat, 1);
    EXPECT_TRUE(model::RunSet().OutputFile.isEmpty());
    EXPECT_TRUE(f.CommandRefFile->isEnabled());
    EXPECT_TRUE(f.OptionForm[1]->isChecked());
    f.setOptionForm(0);
    EXPECT_FALSE(f.CommandRefFile->isEnabled());
    EXPECT_EQ(model::RunSet().OutputFormat, 0);
}

} // namespace
} // namespace quenlo::ui::testing
