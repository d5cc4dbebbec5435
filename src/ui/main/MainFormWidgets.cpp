// The controls of the main window as designed, with their Japanese captions; English mode
// replaces the captions when the window loads.
#include "ui/main/MainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace quenlo::ui {

namespace {

template <typename W> W *named(W *w, const QString &name) {
    w->setObjectName(name);
    return w;
}

QString element(const char *name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

QLabel *label(const QString &name, const QString &caption, QWidget *parent = nullptr) {
    return named(new QLabel(caption, parent), name);
}

QPushButton *button(const QString &name, const QString &caption) {
    return named(new QPushButton(caption), name);
}

// A file box of the spreadsheet tab: the browse buttons fill it, typing is discarded, and it
// keeps the button face of a box the operator cannot edit.
QLineEdit *fileBox(const QString &name) {
    auto *box = named(new QLineEdit, name);
    box->setReadOnly(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    box->setPalette(pal);
    return box;
}

// A counter box of the device tab: display only, "---" until first filled.
QLineEdit *counter(const QString &name) {
    auto *box = named(new QLineEdit(QStringLiteral("---")), name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(60);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// A display box that keeps room for the widest text it can show, measured at whatever font
// the window gives it, so that nothing it shows is cut and no layout around it moves when its
// text changes.
class WidestTextBox : public QLineEdit {
public:
    explicit WidestTextBox(QString widest) : widest_(std::move(widest)) {}

    QSize sizeHint() const override {
        ensurePolished();
        // The box keeps two pixels either side of its text, and the cursor's column after it.
        const QMargins margins = textMargins();
        const int cursor = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
        const int width = fontMetrics().horizontalAdvance(widest_) + 2 * 2 + 1 + cursor +
                          margins.left() + margins.right();
        QStyleOptionFrame opt;
        initStyleOption(&opt);
        const QSize plain = QLineEdit::sizeHint();
        const QSize needed =
            style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(width, 0), this);
        return {needed.width(), plain.height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QString widest_;
};

// An information frame of the program tab. Its title is the selected device's name, which
// must not widen the frame: the frames keep the room their contents need, one size for every
// device.
class InfoFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;
    QSize minimumSizeHint() const override { return QWidget::minimumSizeHint(); }
};

// A box the program fills and the operator cannot type into; with `widest`, it keeps room
// for that text.
QLineEdit *displayBox(const QString &name, const QString &widest = {}) {
    auto *box = named(widest.isEmpty() ? new QLineEdit : new WidestTextBox(widest), name);
    box->setReadOnly(true);
    box->setEnabled(false);
    return box;
}

// A page of the tab strip. A hidden page lays nothing out, so the room its inner layouts
// measured stays as it was when its font changes (the Japanese font is set after the window is
// built): it measures again at once, so that the window is as large as its largest page from
// the start and keeps its size whichever page shows.
class TabPage : public QWidget {
protected:
    void changeEvent(QEvent *event) override {
        QWidget::changeEvent(event);
        if (event->type() != QEvent::FontChange)
            return;
        for (QLayout *l : findChildren<QLayout *>())
            l->invalidate();
        for (QWidget *w : findChildren<QWidget *>())
            w->updateGeometry();
        updateGeometry();
    }
};

QTreeWidget *reportList(const QString &name) {
    auto *list = named(new QTreeWidget, name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(false);
    list->setColumnCount(0);
    return list;
}

} // namespace

void MainForm::buildMenus() {
    QMenuBar *bar = menuBar();
    Mnu_File = named(bar->addMenu(QStringLiteral("ファイル")), QStringLiteral("Mnu_File"));
    Mnu_File_Load = named(Mnu_File->addAction(QStringLiteral("設定ファイルの読込")),
                          QStringLiteral("Mnu_File_Load"));
    Mnu_File_Save = named(Mnu_File->addAction(QStringLiteral("設定ファイルの保存")),
                          QStringLiteral("Mnu_File_Save"));
    Mnu_File->addSeparator();
    Mnu_DeviceFile_Load = named(Mnu_File->addAction(QStringLiteral("装置ファイルの読込")),
                                QStringLiteral("Mnu_DeviceFile_Load"));
    Mnu_DeviceFile_Save = named(Mnu_File->addAction(QStringLiteral("装置ファイルの保存")),
                                QStringLiteral("Mnu_DeviceFile_Save"));
    Mnu_File->addSeparator();
    Mnu_File_End =
        named(Mnu_File->addAction(QStringLiteral("終了")), QStringLiteral("Mnu_File_End"));
    connect(Mnu_File_End, &QAction::triggered, this, &MainForm::Mnu_File_End_Click);

    Mnu_Env = named(bar->addAction(QStringLiteral("動作環境")), QStringLiteral("Mnu_Env"));

    Mnu_Info = named(bar->addMenu(QStringLiteral("情報")), QStringLiteral("Mnu_Info"));
    // The help entry and its separator exist in the design but are never shown.
    Mnu_Info_Help =
        named(Mnu_Info->addAction(QStringLiteral("ヘルプ")), QStringLiteral("Mnu_Info_Help"));
    Mnu_Info_Help->setVisible(false);
    Mnu_Info_Tmp1 = named(Mnu_Info->addSeparator(), QStringLiteral("Mnu_Info_Tmp1"));
    Mnu_Info_Tmp1->setVisible(false);
    Mnu_Info_Ver =
        named(Mnu_Info->addAction(QStringLiteral("バージョン")), QStringLiteral("Mnu_Info_Ver"));
    connect(Mnu_Info_Ver, &QAction::triggered, this, &MainForm::Mnu_Info_Ver_Click);
}

QWidget *MainForm::buildDeviceTab() {
    auto *tab = new TabPage;
    auto *grid = new QGridLayout(tab);

    ComboFuncMain = named(new QComboBox, QStringLiteral("ComboFuncMain"));
    ComboFuncMain->addItem(QStringLiteral("プログラム指示計測"));
    ComboFuncMain->addItem(QStringLiteral("Excel指示計測"));
    grid->addWidget(ComboFuncMain, 0, 0);

    ListView1 = reportList(QStringLiteral("ListView1"));
    ListView1->setMinimumWidth(420);
    grid->addWidget(ListView1, 1, 0, 3, 1);

    auto *buttons = new QVBoxLayout;
    CommandAdd = button(QStringLiteral("CommandAdd"), QStringLiteral("追加"));
    CommandDel = button(QStringLiteral("CommandDel"), QStringLiteral("削除"));
    CommandClear = button(QStringLiteral("CommandClear"), QStringLiteral("初期化"));
    CommandSet = button(QStringLiteral("CommandSet"), QStringLiteral("設定"));
    CommandCtl = button(QStringLiteral("CommandCtl"), QStringLiteral("操作"));
    CommandTerm = button(QStringLiteral("CommandTerm"), QStringLiteral("ﾀｰﾐﾅﾙ"));
    for (QPushButton *b :
         {CommandAdd, CommandDel, CommandClear, CommandSet, CommandCtl, CommandTerm})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 1, 3, 1);

    // Counters by kind: registered and usable.
    auto kindFrame = [](const QString &name, const QString &caption, QLabel *&regLabel,
                        const QString &regName, QLineEdit *&reg, const QString &regBox,
                        QLabel *&useLabel, const QString &useName, QLineEdit *&use,
                        const QString &useBox) {
        auto *frame = named(new QGroupBox(caption), name);
        auto *g = new QGridLayout(frame);
        regLabel = label(regName, QStringLiteral("登録数："));
        useLabel = label(useName, QStringLiteral("使用可能数："));
        reg = counter(regBox);
        use = counter(useBox);
        g->addWidget(regLabel, 0, 0);
        g->addWidget(reg, 0, 1);
        g->addWidget(useLabel, 1, 0);
        g->addWidget(use, 1, 1);
        return frame;
    };
    Frame13 = kindFrame(QStringLiteral("Frame13"), QStringLiteral("コントローラ"), Label16,
                        QStringLiteral("Label16"), TextCntVell, QStringLiteral("TextCntVell"),
                        Label19, QStringLiteral("Label19"), TextCntEnableVell,
                        QStringLiteral("TextCntEnableVell"));
    Frame14 = kindFrame(QStringLiteral("Frame14"), QStringLiteral("計測器"), Label17,
                        QStringLiteral("Label17"), TextCntKeisoku, QStringLiteral("TextCntKeisoku"),
                        Label20, QStringLiteral("Label20"), TextCntEnableKeisoku,
                        QStringLiteral("TextCntEnableKeisoku"));
    Frame15 = kindFrame(QStringLiteral("Frame15"), QStringLiteral("制御器"), Label18,
                        QStringLiteral("Label18"), TextCntSeigyo, QStringLiteral("TextCntSeigyo"),
                        Label22, QStringLiteral("Label22"), TextCntEnableSeigyo,
                        QStringLiteral("TextCntEnableSeigyo"));

    // Counters by interface: connected devices.
    auto ifFrame = [](const QString &name, const QString &caption, QLabel *&l,
                      const QString &labelName, QLineEdit *&box, const QString &boxName) {
        auto *frame = named(new QGroupBox(caption), name);
        auto *h = new QHBoxLayout(frame);
        l = label(labelName, QStringLiteral("接続数："));
        box = counter(boxName);
        h->addWidget(l);
        h->addWidget(box);
        return frame;
    };
    FrameRS232C =
        ifFrame(QStringLiteral("FrameRS232C"), QStringLiteral("RS232C"), Label21,
                QStringLiteral("Label21"), TextCntRS232C, QStringLiteral("TextCntRS232C"));
    FrameGPIB = ifFrame(QStringLiteral("FrameGPIB"), QStringLiteral("GPIB"), Label23,
                        QStringLiteral("Label23"), TextCntGPIB, QStringLiteral("TextCntGPIB"));
    FrameUSB = ifFrame(QStringLiteral("FrameUSB"), QStringLiteral("USB"), Label24,
                       QStringLiteral("Label24"), TextCntUSB, QStringLiteral("TextCntUSB"));

    auto *counters = new QGridLayout;
    counters->addWidget(Frame13, 0, 0);
    counters->addWidget(Frame14, 0, 1);
    counters->addWidget(Frame15, 0, 2);
    counters->addWidget(FrameRS232C, 1, 0);
    counters->addWidget(FrameGPIB, 1, 1);
    counters->addWidget(FrameUSB, 1, 2);
    grid->addLayout(counters, 4, 0, 1, 2);
    grid->setRowStretch(3, 1);
    return tab;
}

QWidget *MainForm::buildProgramTab() {
    auto *tab = new TabPage;
    auto *grid = new QGridLayout(tab);

    Frame5 = named(new QGroupBox(QStringLiteral("使用機器")), QStringLiteral("Frame5"));
    auto *useGrid = new QGridLayout(Frame5);
    ListViewUse = reportList(QStringLiteral("ListViewUse"));
    useGrid->addWidget(ListViewUse, 0, 0, 1, 5);
    AddCommand = button(QStringLiteral("AddCommand"), QStringLiteral("追加"));
    CommandEnv = button(QStringLiteral("CommandEnv"), QStringLiteral("設定"));
    DelCommand = button(QStringLiteral("DelCommand"), QStringLiteral("削除"));
    ClearCommand = button(QStringLiteral("ClearCommand"), QStringLiteral("初期化"));
    CommandStage = button(QStringLiteral("CommandStage"), QStringLiteral("操作"));
    int col = 0;
    for (QPushButton *b : {AddCommand, CommandEnv, DelCommand, ClearCommand, CommandStage})
        useGrid->addWidget(b, 1, col++);
    grid->addWidget(Frame5, 0, 0, 2, 1);

    auto *mode = new QHBoxLayout;
    ComboFunc = named(new QComboBox, QStringLiteral("ComboFunc"));
    ComboFunc->addItem(QStringLiteral("自動計測"));
    ComboFunc->addItem(QStringLiteral("自動計測-M"));
    ComboFunc->addItem(QStringLiteral("手動計測"));
    Label14 = label(QStringLiteral("Label14"), QStringLiteral("回数："));
    TextCnt = named(new QLineEdit, QStringLiteral("TextCnt"));
    TextCnt->setMaximumWidth(70);
    mode->addWidget(ComboFunc);
    mode->addWidget(Label14);
    mode->addWidget(TextCnt);
    mode->addStretch();
    grid->addLayout(mode, 0, 1);

    // The information frames share one place; one of them shows at a time, the empty one
    // until a device is chosen. The device frames show a device's name: their designed
    // captions (Japanese in both languages) are never laid out. The place keeps the size of
    // the largest frame whichever shows, so that choosing another device moves nothing on
    // the tab (a click aimed at a button lands on it).
    auto *infoStack = new QGridLayout;
    const char *infoCaptions[] = {"ｺﾝﾄﾛｰﾗの情報", "計測器の情報", "制御器の情報", "情報"};
    for (int i = 0; i < 4; ++i) {
        FrameInfo[i] =
            named(new InfoFrame(QString::fromUtf8(infoCaptions[i])), element("FrameInfo", i));
        QSizePolicy policy = FrameInfo[i]->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        FrameInfo[i]->setSizePolicy(policy);
        // Hidden before it has a parent: showing a parentless widget would open it as a
        // window of its own for a moment.
        if (i != 3)
            FrameInfo[i]->hide();
        infoStack->addWidget(FrameInfo[i], 0, 0);
    }
    // The widest texts the controller frame shows: the speed of the widest settings a
    // controller page accepts, and a travel or pitch as wide as the frame's mark of an axis
    // not connected, fifteen characters.
    const QString widestSpeed = QStringLiteral("S500000F500000R1000");
    const QString widestTravel = QStringLiteral("-99999999.99999");
    // The move points of an entry of the measuring position multiply over the axes and reach
    // the exponent form.
    const QString widestPoints = QStringLiteral("2.12676479325587E+37");
    {
        // Controller: a header row of column titles, one row per axis, then the move points
        // and the trigger and I/O lamps.
        auto *g = new QGridLayout(FrameInfo[0]);
        const char *axes[] = {"1軸：", "2軸：", "3軸：", "4軸："};
        for (int i = 0; i < 4; ++i) {
            LabelCont1[i] = label(element("LabelCont1", i), QString::fromUtf8(axes[i]));
            // One column title each shows; the others stay in the frame, hidden.
            LabelSpd[i] = label(element("LabelSpd", i), QStringLiteral("速度"), FrameInfo[0]);
            LabelMove[i] = label(element("LabelMove", i), QStringLiteral("移動量"), FrameInfo[0]);
            LabelPitch[i] = label(element("LabelPitch", i), QStringLiteral("ピッチ"), FrameInfo[0]);
            TextSpeed[i] = displayBox(element("TextSpeed", i), widestSpeed);
            TextMove[i] = displayBox(element("TextMove", i), widestTravel);
            TextPitch[i] = displayBox(element("TextPitch", i), widestTravel);
            g->addWidget(LabelCont1[i], i + 1, 0);
            g->addWidget(TextSpeed[i], i + 1, 1);
            g->addWidget(TextMove[i], i + 1, 2);
            g->addWidget(TextPitch[i], i + 1, 3);
            if (i > 0) {
                LabelSpd[i]->hide();
                LabelMove[i]->hide();
                LabelPitch[i]->hide();
            }
        }
        g->addWidget(LabelSpd[0], 0, 1);
        g->addWidget(LabelMove[0], 0, 2);
        g->addWidget(LabelPitch[0], 0, 3);
        Label15 = label(QStringLiteral("Label15"), QStringLiteral("移動ポイント："));
        TextMesNum = displayBox(QStringLiteral("TextMesNum"), widestPoints);
        g->addWidget(Label15, 5, 0);
        g->addWidget(TextMesNum, 5, 1);
        FrameTrgIO = named(new QWidget, QStringLiteral("FrameTrgIO"));
        auto *t = new QHBoxLayout(FrameTrgIO);
        t->setContentsMargins(0, 0, 0, 0);
        Label2 = label(element("Label2", 0), QStringLiteral("トリガ："));
        LabelIO = label(element("LabelIO", 0), QStringLiteral("I／O："));
        ShapeTrg = label(QStringLiteral("ShapeTrg"), QString());
        ShapeIO = label(QStringLiteral("ShapeIO"), QString());
        for (QLabel *lamp : {ShapeTrg, ShapeIO}) {
            lamp->setFixedSize(16, 16);
            lamp->setAutoFillBackground(true);
        }
        TextIO = displayBox(QStringLiteral("TextIO"));
        TextIO->setMaximumWidth(50);
        Label3 = label(QStringLiteral("Label3"), QStringLiteral("Bit"));
        t->addWidget(Label2);
        t->addWidget(ShapeTrg);
        t->addSpacing(12);
        t->addWidget(LabelIO);
        t->addWidget(ShapeIO);
        t->addWidget(TextIO);
        t->addWidget(Label3);
        t->addStretch();
        g->addWidget(FrameTrgIO, 6, 0, 1, 4);
        g->setRowStretch(7, 1);
    }
    {
        auto *g = new QGridLayout(FrameInfo[1]);
        Label4 = label(QStringLiteral("Label4"), QStringLiteral("測定命令："));
        Label1 = label(QStringLiteral("Label1"), QStringLiteral("ﾃﾞｰﾀ分割数："));
        Label11 = label(QStringLiteral("Label11"), QStringLiteral("ﾃﾞｰﾀの編集："));
        Label12 = label(QStringLiteral("Label12"), QStringLiteral("開始位置："));
        Label13 = label(QStringLiteral("Label13"), QStringLiteral("長さ："));
        Label5 = label(QStringLiteral("Label5"), QStringLiteral("リトライ回数："));
        Label6 = label(QStringLiteral("Label6"), QStringLiteral("リトライ間隔："));
        Label7 = label(QStringLiteral("Label7"), QStringLiteral("ダミー回数："));
        TextSokutei = displayBox(QStringLiteral("TextSokutei"));
        TextDataDiv = displayBox(QStringLiteral("TextDataDiv"));
        TextDataEdit = displayBox(QStringLiteral("TextDataEdit"));
        TextEditStart = displayBox(QStringLiteral("TextEditStart"));
        TextEditLength = displayBox(QStringLiteral("TextEditLength"));
        TextReTryNum = displayBox(QStringLiteral("TextReTryNum"));
        TextReTryS = displayBox(QStringLiteral("TextReTryS"));
        TextDummy = displayBox(QStringLiteral("TextDummy"));
        const std::pair<QLabel *, QLineEdit *> rows[] = {
            {Label4, TextSokutei},    {Label1, TextDataDiv},     {Label11, TextDataEdit},
            {Label12, TextEditStart}, {Label13, TextEditLength}, {Label5, TextReTryNum},
            {Label6, TextReTryS},     {Label7, TextDummy}};
        int row = 0;
        for (const auto &[l, box] : rows) {
            g->addWidget(l, row, 0);
            g->addWidget(box, row++, 1);
        }
        g->setRowStretch(row, 1);
    }
    {
        auto *g = new QGridLayout(FrameInfo[2]);
        Label8 = label(QStringLiteral("Label8"), QStringLiteral("制御命令："));
        Label9 = label(QStringLiteral("Label9"), QStringLiteral("確認命令："));
        Label10 = label(QStringLiteral("Label10"), QStringLiteral("待機時間："));
        TextSeigyo = displayBox(QStringLiteral("TextSeigyo"));
        TextKakunin = displayBox(QStringLiteral("TextKakunin"));
        TextTaiki = displayBox(QStringLiteral("TextTaiki"));
        g->addWidget(Label8, 0, 0);
        g->addWidget(TextSeigyo, 0, 1);
        g->addWidget(Label9, 1, 0);
        g->addWidget(TextKakunin, 1, 1);
        g->addWidget(Label10, 2, 0);
        g->addWidget(TextTaiki, 2, 1);
        g->setRowStretch(3, 1);
    }
    grid->addLayout(infoStack, 1, 1);

    auto *output = new QHBoxLayout;
    Frame2 = named(new QGroupBox(QStringLiteral("結果の出力形式")), QStringLiteral("Frame2"));
    auto *fmt = new QHBoxLayout(Frame2);
    const char *formats[] = {"出力しない", "Text", "Excel"};
    for (int i = 0; i < 3; ++i) {
        OptionForm[i] =
            named(new QRadioButton(QString::fromUtf8(formats[i])), element("OptionForm", i));
        fmt->addWidget(OptionForm[i]);
    }
    Frame4 = named(new QGroupBox(QStringLiteral("結果出力先")), QStringLiteral("Frame4"));
    auto *file = new QHBoxLayout(Frame4);
    TextFile = displayBox(QStringLiteral("TextFile"));
    CommandRefFile = button(QStringLiteral("CommandRefFile"), QStringLiteral("参照"));
    file->addWidget(TextFile, 1);
    file->addWidget(CommandRefFile);
    output->addWidget(Frame2);
    output->addWidget(Frame4, 1);
    grid->addLayout(output, 2, 0, 1, 2);
    // Height the window gives the tab goes to the list and the information place; the
    // output row keeps its own.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return tab;
}

QWidget *MainForm::buildExcelTab() {
    auto *tab = new TabPage;
    auto *grid = new QGridLayout(tab);

    Frame22 = named(new QGroupBox(QStringLiteral("指示ファイル")), QStringLiteral("Frame22"));
    {
        auto *g = new QGridLayout(Frame22);
        TxtInstFile = fileBox(QStringLiteral("TxtInstFile"));
        CmdInstFileRef = button(QStringLiteral("CmdInstFileRef"), QStringLiteral("参照"));
        ChkMultiSheet = named(new QCheckBox(QStringLiteral("座標指示ｼｰﾄすべてを処理する")),
                              QStringLiteral("ChkMultiSheet"));
        ChkReturnStartPos = named(new QCheckBox(QStringLiteral("計測終了後に計測開始座標に戻る")),
                                  QStringLiteral("ChkReturnStartPos"));
        LblClearStartPos = label(QStringLiteral("LblClearStartPos"),
                                 QStringLiteral("（Rコマンドで計測開始座標を0に"));
        OptClearStartPos[0] =
            named(new QRadioButton(QStringLiteral("する")), element("OptClearStartPos", 0));
        OptClearStartPos[1] =
            named(new QRadioButton(QStringLiteral("しない)")), element("OptClearStartPos", 1));
        ChkDispErrMsg =
            named(new QCheckBox(QStringLiteral("ｴﾗｰを表示する")), QStringLiteral("ChkDispErrMsg"));
        ChkInstStartMsg = named(new QCheckBox(QStringLiteral("ｼｰﾄ毎に確認ﾒｯｾｰｼﾞを表示する")),
                                QStringLiteral("ChkInstStartMsg"));
        g->addWidget(TxtInstFile, 0, 0, 1, 4);
        g->addWidget(CmdInstFileRef, 0, 4);
        g->addWidget(ChkMultiSheet, 1, 0);
        g->addWidget(ChkInstStartMsg, 1, 1, 1, 2);
        g->addWidget(ChkDispErrMsg, 1, 3, 1, 2);
        g->addWidget(ChkReturnStartPos, 2, 0);
        // The label and its two options read as one phrase: "(... by R command: Yes No)".
        auto *clear = new QHBoxLayout;
        clear->addWidget(LblClearStartPos);
        clear->addWidget(OptClearStartPos[0]);
        clear->addWidget(OptClearStartPos[1]);
        clear->addStretch();
        g->addLayout(clear, 2, 1, 1, 4);
    }
    grid->addWidget(Frame22, 0, 0, 1, 2);

    Frame23 = named(new QGroupBox(QStringLiteral("Excel指示ファイル上の列と操作対象の対応表")),
                    QStringLiteral("Frame23"));
    {
        auto *v = new QVBoxLayout(Frame23);
        FGridT = named(new QTableWidget, QStringLiteral("FGridT"));
        FGridT->horizontalHeader()->hide();
        FGridT->verticalHeader()->hide();
        FGridT->setEditTriggers(QAbstractItemView::NoEditTriggers);
        FGridT->setSelectionMode(QAbstractItemView::SingleSelection);
        FGridT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FGridT->setMinimumHeight(70);
        FGridT->setMaximumHeight(80);
        CmbFGridT = named(new QComboBox(FGridT->viewport()), QStringLiteral("CmbFGridT"));
        CmbFGridT->hide(); // the editor of one grid cell, shown over it when used
        v->addWidget(FGridT);
    }
    grid->addWidget(Frame23, 1, 0, 1, 2);

    Frame24 = named(new QGroupBox(QStringLiteral("使用する計測器")), QStringLiteral("Frame24"));
    {
        auto *g = new QGridLayout(Frame24);
        ListMeasDev = named(new QListWidget, QStringLiteral("ListMeasDev"));
        CmdAdd = button(QStringLiteral("CmdAdd"), QStringLiteral("追加"));
        CmdDelete = button(QStringLiteral("CmdDelete"), QStringLiteral("削除"));
        CmdDefault = button(QStringLiteral("CmdDefault"), QStringLiteral("すべて追加"));
        g->addWidget(ListMeasDev, 0, 0, 4, 1);
        g->addWidget(CmdAdd, 0, 1);
        g->addWidget(CmdDelete, 1, 1);
        g->addWidget(CmdDefault, 2, 1);
    }
    grid->addWidget(Frame24, 2, 0, 2, 1);

    Frame8 = named(new QGroupBox(QStringLiteral("結果の出力形式")), QStringLiteral("Frame8"));
    {
        auto *h = new QHBoxLayout(Frame8);
        const char *formats[] = {"出力しない", "Text", "Excel"};
        for (int i = 0; i < 3; ++i) {
            OptSave[i] =
                named(new QRadioButton(QString::fromUtf8(formats[i])), element("OptSave", i));
            h->addWidget(OptSave[i]);
        }
    }
    Frame19 = named(new QGroupBox(QStringLiteral("結果出力先")), QStringLiteral("Frame19"));
    {
        auto *h = new QHBoxLayout(Frame19);
        TxtSaveFile = fileBox(QStringLiteral("TxtSaveFile"));
        CmdSaveFileRef = button(QStringLiteral("CmdSaveFileRef"), QStringLiteral("参照"));
        h->addWidget(TxtSaveFile, 1);
        h->addWidget(CmdSaveFileRef);
    }
    auto *right = new QVBoxLayout;
    right->addWidget(Frame8);
    right->addWidget(Frame19);
    {
        auto *h = new QHBoxLayout;
        Label27 = label(QStringLiteral("Label27"), QStringLiteral("備考"));
        TxtComment = named(new QPlainTextEdit, QStringLiteral("TxtComment"));
        TxtComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        TxtComment->setMaximumHeight(52);
        h->addWidget(Label27, 0, Qt::AlignTop);
        h->addWidget(TxtComment, 1);
        right->addLayout(h);
    }
    Frame20 = named(new QGroupBox(QStringLiteral("機器の動作設定")), QStringLiteral("Frame20"));
    {
        auto *h = new QHBoxLayout(Frame20);
        CmbDevList = named(new QComboBox, QStringLiteral("CmbDevList"));
        CmdDevSet = button(QStringLiteral("CmdDevSet"), QStringLiteral("設定"));
        h->addWidget(CmbDevList, 1);
        h->addWidget(CmdDevSet);
    }
    right->addWidget(Frame20);
    grid->addLayout(right, 2, 1);

    auto *bottom = new QHBoxLayout;
    CmbMeasType = named(new QComboBox, QStringLiteral("CmbMeasType"));
    CmbMeasType->addItem(QStringLiteral("通常計測"));
    CmbMeasType->addItem(QStringLiteral("ステップ計測"));
    FrameMarkDev =
        named(new QGroupBox(QStringLiteral("ステップ制御")), QStringLiteral("FrameMarkDev"));
    {
        auto *g = new QGridLayout(FrameMarkDev);
        // The label shows the mark device; a click lays the list over it to choose another.
        LblMarkDev = label(QStringLiteral("LblMarkDev"), QString());
        LblMarkDev->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        LblMarkDev->setAutoFillBackground(true);
        {
            QPalette pal = LblMarkDev->palette();
            pal.setColor(QPalette::Window, pal.color(QPalette::Base));
            LblMarkDev->setPalette(pal);
        }
        LblMarkDev->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        CmbMarkDev = named(new QComboBox, QStringLiteral("CmbMarkDev"));
        CmbMarkDev->hide();
        LblMarkDev->setFixedHeight(CmbMarkDev->sizeHint().height());
        Label26 = label(QStringLiteral("Label26"), QStringLiteral("制御文字列"));
        TxtMark = named(new QLineEdit, QStringLiteral("TxtMark"));
        Label25 = label(QStringLiteral("Label25"), QStringLiteral("ｺﾒﾝﾄ文字列"));
        TxtNoMark = named(new QLineEdit, QStringLiteral("TxtNoMark"));
        g->addWidget(LblMarkDev, 0, 0, 1, 2);
        g->addWidget(CmbMarkDev, 0, 0, 1, 2);
        g->addWidget(Label26, 1, 0);
        g->addWidget(TxtMark, 1, 1);
        g->addWidget(Label25, 2, 0);
        g->addWidget(TxtNoMark, 2, 1);
    }
    CmdExcelClear = button(QStringLiteral("CmdExcelClear"), QStringLiteral("初期化"));
    auto *typeBox = new QVBoxLayout;
    typeBox->addWidget(CmbMeasType);
    typeBox->addWidget(CmdExcelClear);
    typeBox->addStretch();
    bottom->addLayout(typeBox);
    bottom->addWidget(FrameMarkDev, 1);
    grid->addLayout(bottom, 3, 1);
    return tab;
}

void MainForm::buildTabs() {
    auto *central = new QWidget;
    auto *v = new QVBoxLayout(central);

    SSTab1 = named(new QTabWidget, QStringLiteral("SSTab1"));
    // The first page added becomes the current one and would be laid out at once, and the tab
    // bar measured, before the load step has put the captions in the language the program
    // starts in: the pages are laid out with the window, and the captions of a hidden tab bar
    // are measured only when it is.
    const std::pair<QWidget *, QString> pages[] = {
        {buildDeviceTab(), QStringLiteral("機器の登録")},
        {buildProgramTab(), QStringLiteral("プログラム指示計測")},
        {buildExcelTab(), QStringLiteral("Excel指示計測")},
    };
    for (const auto &[page, caption] : pages) {
        page->layout()->setEnabled(false);
        SSTab1->addTab(page, QString());
        page->layout()->setEnabled(true);
    }
    for (int i = 0; i < SSTab1->count(); ++i)
        SSTab1->setTabText(i, pages[i].second);
    v->addWidget(SSTab1, 1);

    auto *run = new QHBoxLayout;
    StartMes = button(QStringLiteral("StartMes"), QStringLiteral("計測開始"));
    StopMes = button(QStringLiteral("StopMes"), QStringLiteral("計測停止"));
    // The device tab hides START and STOP; their room stays, so the window keeps its height
    // on every tab.
    for (QPushButton *b : {StartMes, StopMes}) {
        b->setMinimumSize(110, 36);
        QSizePolicy policy = b->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        b->setSizePolicy(policy);
    }
    LabelMsg = label(QStringLiteral("LabelMsg"), QStringLiteral("計測中"));
    {
        QPalette pal = LabelMsg->palette();
        pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
        LabelMsg->setPalette(pal);
        QFont bold = LabelMsg->font();
        bold.setBold(true);
        LabelMsg->setFont(bold);
    }
    LabelMesTitle = label(QStringLiteral("LabelMesTitle"), QStringLiteral("計測数"));
    LabelMesCnt = label(QStringLiteral("LabelMesCnt"), QStringLiteral("0"));
    LabelMesTitle->hide();
    LabelMesCnt->hide();
    CommandEnd = button(QStringLiteral("CommandEnd"), QStringLiteral("終了"));
    run->addWidget(StartMes);
    run->addWidget(StopMes);
    run->addWidget(LabelMsg);
    run->addWidget(LabelMesTitle);
    run->addWidget(LabelMesCnt);
    run->addStretch();
    run->addWidget(CommandEnd);
    v->addLayout(run);
    setCentralWidget(central);

    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
}

} // namespace quenlo::ui
