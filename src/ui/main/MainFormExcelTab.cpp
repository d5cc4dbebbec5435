// The spreadsheet-instructed tab of the main window: its rebuild from the plan and the device
// list, the instruction file and its column grid, the instrument list, the mark device, the
// run type, the result output and the other options, all written into the plan at once.
#include "ui/main/MainForm.h"

#include "measure/InstructionBook.h"
#include "measure/ResultWorkbook.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/Plan.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/WidgetText.h"
#include "stage/AxisCtlClass.h"
#include "stage/StageObjects.h"
#include "ui/main/DeviceListTexts.h"
#include "ui/main/FrmMeasList.h"
#include "ui/setup/ShowDevEnvDialog.h"
#include "view/PlanCommands.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>

namespace quenlo::ui {

using model::JapaneseMode;
using model::TextTable;
using platform::Dialogs;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// The grid's columns are 1000 twips wide and its rows 320 high, at 15 twips a pixel.
constexpr int kColumnWidth = 67;
// 1000 / 15 is 66.7 and 320 / 15 is 21.3, each rounded to the nearest pixel.
constexpr int kRowHeight = 21;

using model::jpOrEn;

// This word is item 0 of both overlay lists and also what an unassigned mark device shows. Cells
// and label are matched to the lists by text, so they all have to take it from here.
QString noneText() {
    return jpOrEn("なし", 151);
}

// The word is also stored in the plan as the workbook name, not just displayed.
QString newBookText() {
    return JapaneseMode() ? QStringLiteral("新規ﾌﾞｯｸ") : QStringLiteral("New book");
}

// Either language's new-book word stands for a new workbook; the box shows the window's own.
QString shownWorkbookName(const QString &name) {
    return measure::IsNewBookName(name) ? newBookText() : name;
}

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

// The folder part of a path, with its closing separator; "" for a bare name.
QString folderOf(const QString &path) {
    const int slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole string.
QString nameOf(const QString &path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// Kind 0 accepts a device of any kind. State 1 is the connected state.
bool connectedOfKind(short n, short kind) {
    const model::DevListClass &list = model::DeviceList();
    return list.Enable(n) && list.Dev_State(n) == 1 && (kind == 0 || list.Dev_kind(n) == kind);
}

// FGridT and its drop-down as the instruction-workbook reader fills them: row 0 the titles,
// row 1 the devices, column 0 the row titles, all three fixed and drawn as headings.
class TabGrid : public measure::InstGrid {
public:
    // Holds borrowed pointers and a reference to the tables, owning none of them; it is made on
    // the stack for a single piece of work.
    TabGrid(QTableWidget *grid, QComboBox *combo, const ExcelTabTables &tables)
        : grid_(grid), combo_(combo), tables_(tables) {}

    void clear() override {
        combo_->hide();
        grid_->clear();
        grid_->setRowCount(0);
        grid_->setColumnCount(0);
    }
    // Clearing deletes the old cells, and setItem hands each new one to the table, so nothing here
    // has to be freed. Each of the two rows gets a cell in every column, which is what setText and
    // FGridT_Click look up later.
    void layout(int columns) override {
        grid_->clear();
        grid_->setRowCount(2);
        grid_->setColumnCount(columns);
        const QBrush heading = grid_->palette().button();
        for (int r = 0; r < 2; ++r) {
            grid_->setRowHeight(r, kRowHeight);
            for (int c = 0; c < columns; ++c) {
                auto *cell = new QTableWidgetItem;
                if (r == 0 || c == 0) {
                    // Heading cells are enabled but not selectable, so they look normal yet cannot
                    // be picked.
                    cell->setFlags(Qt::ItemIsEnabled);
                    cell->setBackground(heading);
                } else {
                    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                }
                grid_->setItem(r, c, cell);
            }
        }
        for (int c = 0; c < columns; ++c)
            grid_->setColumnWidth(c, kColumnWidth);
    }
    void setText(int row, int column, const QString &text) override {
        if (QTableWidgetItem *cell = grid_->item(row, column))
            cell->setText(text);
        // The row titles are longer than a column in English.
        if (column == 0) {
            // The width is fitted to the contents first and then padded: a fitted 90 becomes 98,
            // while a fitted 40 gives 48 and is raised to 67.
            grid_->resizeColumnToContents(0);
            grid_->setColumnWidth(0, std::max(grid_->columnWidth(0) + 8, kColumnWidth));
        }
    }
    void select(int row, int column) override { grid_->setCurrentCell(row, column); }
    // Counts the candidates only; the "none" entry of the drop-down is not included.
    int itemCount() const override { return tables_.AxisCand_Cnt; }
    // j counts from 1. Candidate 1 is table entry 0 but drop-down item 1, because item 0 is the
    // "none" entry; that is why item() subtracts one and itemText() does not.
    model::PlanColumn item(int j) const override { return tables_.AxisCand_Tbl[size_t(j - 1)]; }
    QString itemText(int j) const override { return combo_->itemText(j); }

private:
    QTableWidget *grid_;
    QComboBox *combo_;
    const ExcelTabTables &tables_;
};

} // namespace

// Meant to run once per window, since a second call would connect each handler twice. The
// drop-downs use activated and the save options use clicked, which fire for the user and not for
// setCurrentIndex or setChecked. Code that sets those widgets therefore calls the handler itself.
void MainForm::connectExcelTab() {
    connect(CmdInstFileRef, &QPushButton::clicked, this, &MainForm::CmdInstFileRef_Click);
    connect(FGridT, &QTableWidget::cellClicked, this, &MainForm::FGridT_Click);
    connect(CmbFGridT, &QComboBox::activated, this, &MainForm::CmbFGridT_Click);
    connect(CmdAdd, &QPushButton::clicked, this, &MainForm::CmdAdd_Click);
    connect(CmdDefault, &QPushButton::clicked, this, &MainForm::CmdDefault_Click);
    connect(CmdDelete, &QPushButton::clicked, this, &MainForm::CmdDelete_Click);
    // Clicking the row that is already current changes no row, so itemClicked is connected as
    // well.
    connect(ListMeasDev, &QListWidget::currentRowChanged, this, [this] { ListMeasDev_Click(); });
    connect(ListMeasDev, &QListWidget::itemClicked, this, [this] { ListMeasDev_Click(); });
    connect(CmbMarkDev, &QComboBox::activated, this, &MainForm::CmbMarkDev_Click);
    connect(CmbMeasType, &QComboBox::activated, this, [this] { CmbMeasType_Click(); });
    for (int i = 0; i < 3; ++i)
        connect(OptSave[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptSave_Click(i); });
    connect(CmdSaveFileRef, &QPushButton::clicked, this, &MainForm::CmdSaveFileRef_Click);
    connect(CmdDevSet, &QPushButton::clicked, this, &MainForm::CmdDevSet_Click);
    connect(CmdExcelClear, &QPushButton::clicked, this, &MainForm::CmdExcelClear_Click);

    // A box that is not cleared stores True, whether ticked or grayed.
    connect(ChkMultiSheet, &QCheckBox::stateChanged, this,
            [](int state) { model::Plan().MultiSheet = state != Qt::Unchecked; });
    // Besides storing the flag, this box governs whether the start-position label and its two
    // options can be used.
    connect(ChkReturnStartPos, &QCheckBox::stateChanged, this, [this](int state) {
        const bool on = state != Qt::Unchecked;
        model::Plan().ReturnToStartPosition = on;
        LblClearStartPos->setEnabled(on);
        for (QRadioButton *o : OptClearStartPos)
            o->setEnabled(on);
    });
    connect(ChkDispErrMsg, &QCheckBox::stateChanged, this,
            [](int state) { model::PlanDispErrFlg() = state != Qt::Unchecked; });
    connect(ChkInstStartMsg, &QCheckBox::stateChanged, this,
            [](int state) { model::PlanInstStartMsgFlg() = state != Qt::Unchecked; });
    // Switching the pair toggles both buttons; only the one turned on writes, so the flag is
    // stored once.
    connect(OptClearStartPos[0], &QRadioButton::toggled, this, [](bool on) {
        if (on)
            model::Plan().ClearStartPosFlg = true;
    });
    connect(OptClearStartPos[1], &QRadioButton::toggled, this, [](bool on) {
        if (on)
            model::Plan().ClearStartPosFlg = false;
    });
    // Comment and mark strings go into the plan at each edit, so there is no separate step that
    // collects them.
    connect(TxtComment, &QPlainTextEdit::textChanged, this, [this] {
        model::Plan().Comment = platform::fromWidgetText(TxtComment->toPlainText());
    });
    connect(TxtMark, &QLineEdit::textChanged, this,
            [](const QString &text) { model::Plan().MarkString = text; });
    connect(TxtNoMark, &QLineEdit::textChanged, this,
            [](const QString &text) { model::Plan().NoMarkString = text; });

    // A label has no clicked signal, so its mouse press is caught in eventFilter. The two lists
    // are watched there for loss of focus.
    LblMarkDev->installEventFilter(this);
    CmbFGridT->installEventFilter(this);
    CmbMarkDev->installEventFilter(this);
}

bool MainForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == LblMarkDev && event->type() == QEvent::MouseButtonPress) {
        LblMarkDev_Click();
        // The press is used up here and does not travel on to the label.
        return true;
    }
    // The overlay lists go away when the focus leaves them, but not for their own pop-up.
    if ((watched == CmbFGridT || watched == CmbMarkDev) && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        // Hiding the list makes no choice; the plan keeps the value it had.
        static_cast<QWidget *>(watched)->hide();
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Entering and rebuilding the tab ------------------------------------------------------

void MainForm::enterExcelTab() {
    // The device file entries are switched off on entering this tab.
    Mnu_DeviceFile_Save->setEnabled(false);
    Mnu_DeviceFile_Load->setEnabled(false);
    // ExcelConnectCheck asks for one check. If CheckPlanDevState returns true the question is
    // dropped; otherwise the user may clear the plan or keep it as it is.
    if (ExcelConnectCheck && model::CheckPlanDevState())
        ExcelConnectCheck = false;
    if (ExcelConnectCheck) {
        const MsgResult answer = Dialogs::MsgBox(
            jpOrEn("通信接続していない機器があります。", 1045) + QStringLiteral("\r\n") +
                jpOrEn("Excel指示計測の設定を初期化しますか？", 1048),
            MsgIcon::Exclamation, MsgButtons::YesNo);
        if (answer == MsgResult::Yes)
            view::ClearPlan();
    }
    // Reset whatever the answer was, so the question does not return until something sets the flag
    // again.
    ExcelConnectCheck = false;
}

// Wraps rebuildExcelTab with the busy pointer and error report. The pointer is restored before the
// message box opens, so the user does not answer it under a busy pointer. After an error the tab
// stays as far as the rebuild got.
void MainForm::ReadyExcelMeasTab() {
    setBusyPointer(true);
    try {
        rebuildExcelTab();
        setBusyPointer(false);
    } catch (const model::RuntimeError &e) {
        setBusyPointer(false);
        Dialogs::MsgBox(jpOrEn("Excel指示計測タブの表示でエラーが発生しました。", 1062) +
                            QStringLiteral("\r\n\r\n(ReadyExcelMeasTab ") +
                            QString::number(e.Number()) + u' ' + e.Description() + u')',
                        MsgIcon::Critical);
    }
}

void MainForm::rebuildExcelTab() {
    // The order matters: candidate tables and drop-downs are filled first because the grid reader
    // uses them, and the run type comes last because its handler may still change the save option.
    // The rebuild also writes to the plan, through the handlers it sets off.
    model::PlanRecord &plan = model::Plan();
    const model::DevListClass &list = model::DeviceList();
    const model::EnvControllerClass &env = model::EnvController();
    ExcelTabTables &t = ExcelTab;

    // Devices whose operation settings the tab can open.
    t.SetDev_Tbl.fill(0);
    CmbDevList->clear();
    int count = 0;
    // All 32 numbers are tested, so a gap or an unconnected device does not end the search. Table
    // entry and drop-down row share the same index, which CmdDevSet_Click relies on.
    for (short n = 1; n <= 32; ++n) {
        if (!connectedOfKind(n, 0))
            continue;
        t.SetDev_Tbl[size_t(count++)] = n;
        CmbDevList->addItem(list.Dev_Name(n));
    }
    CmdDevSet->setEnabled(count > 0);
    if (count > 0)
        CmbDevList->setCurrentIndex(0);

    // Mark-device candidates: the connected control devices.
    t.MarkCand_Tbl.fill(model::PlanTool{});
    CmbMarkDev->clear();
    CmbMarkDev->addItem(noneText());
    count = 0;
    for (short n = 1; n <= 32; ++n) {
        if (!connectedOfKind(n, 3))
            continue;
        // The count is raised before use, so entry 0 stays empty to match the "none" item: with
        // devices 5 and 9 connected, they become entries 1 and 2 in both table and list.
        t.MarkCand_Tbl[size_t(++count)] = {n, list.Dev_Env(n)};
        CmbMarkDev->addItem(list.Dev_Name(n));
    }

    // Column candidates: the connected axes of each controller, then the control devices.
    t.AxisCand_Tbl.fill(model::PlanColumn{});
    // This table starts at 0 while its drop-down starts with "none". If controller 1 has axes 1
    // and 2 connected and device 4 is a control device, entries 0 to 2 hold axis 1, axis 2 and
    // device 4, shown as items 1 to 3.
    count = 0;
    for (short n = 1; n <= 32; ++n) {
        if (!connectedOfKind(n, 1))
            continue;
        const short e = list.Dev_Env(n);
        for (short a = 1; a <= 4; ++a)
            if (env.Connect(e, a))
                t.AxisCand_Tbl[size_t(count++)] = {n, e, a};
    }
    for (short n = 1; n <= 32; ++n)
        if (connectedOfKind(n, 3))
            t.AxisCand_Tbl[size_t(count++)] = {n, list.Dev_Env(n), -1};
    t.AxisCand_Cnt = short(count);
    CmbFGridT->clear();
    CmbFGridT->addItem(noneText());
    for (int j = 0; j < count; ++j) {
        const model::PlanColumn &c = t.AxisCand_Tbl[size_t(j)];
        CmbFGridT->addItem(c.AxisIx == -1 ? list.Dev_Name(c.DevIx)
                                          : env.AxisName(c.EnvIx, c.AxisIx));
    }

    // The grid is read again only for another instruction workbook.
    TabGrid grid(FGridT, CmbFGridT, t);
    if (!plan.InstructionFileName.isEmpty()) {
        // The text box still holds the name from the previous rebuild or file choice, so it serves
        // as the record of what the grid shows. It must not be updated before this comparison.
        if (plan.InstructionFileName != TxtInstFile->text())
            measure::ReadyFGridT(grid);
    } else {
        // Without a workbook no column can be assigned; the grid shrinks to the heading column and
        // one empty column, and FGridT_Click ignores it while AxesCount is 0.
        plan.AxesCount = 0;
        grid.clear();
        grid.layout(2);
    }

    // The mark-device frame belongs to step runs; the instruction workbook's name.
    FrameMarkDev->setVisible(plan.Type == 2);
    TxtInstFile->setText(plan.InstructionFileName);

    // The boxes store back what they are set from.
    ChkMultiSheet->setChecked(plan.MultiSheet);
    ChkReturnStartPos->setChecked(plan.ReturnToStartPosition);
    ChkDispErrMsg->setChecked(model::PlanDispErrFlg());
    ChkInstStartMsg->setChecked(model::PlanInstStartMsgFlg());
    // Set directly because the box signals only when its state changes; if it already matched the
    // plan, its handler did not run.
    LblClearStartPos->setEnabled(plan.ReturnToStartPosition);
    for (QRadioButton *o : OptClearStartPos)
        o->setEnabled(plan.ReturnToStartPosition);

    // Where results are saved, the comment and the start-position clearing.
    chooseOptSave(!plan.ExcelFileName.isEmpty() ? 2 : !plan.CsvFileName.isEmpty() ? 1 : 0);
    {
        const QString shown = platform::toWidgetText(plan.Comment);
        // Setting the text again would reset the cursor and undo history, so an unchanged comment
        // is left alone.
        if (TxtComment->toPlainText() != shown)
            TxtComment->setPlainText(shown);
    }
    OptClearStartPos[plan.ClearStartPosFlg ? 0 : 1]->setChecked(true);

    // The mark device and its strings.
    LblMarkDev->setText(plan.MarkDevice == -1 ? noneText() : list.Dev_Name(plan.MarkDevice));
    CmbMarkDev->hide();
    TxtMark->setText(plan.MarkString);
    TxtNoMark->setText(plan.NoMarkString);

    // The plan's instruments, connected or not.
    ListMeasDev->clear();
    t.MeasList_Cnt = 0;
    // The stored count is limited to the size of the plan's tool array before it is used as an
    // index.
    const int tools = std::clamp<int>(plan.MTsCount, 0, model::PlanRecord::kTools);
    for (int i = 0; i < tools; ++i) {
        const short dev = plan.MT[size_t(i)].DevIx;
        t.MeasList_Tbl[size_t(i)] = dev;
        // The " #" number is the row's position from 1, not the device number. renumberMeasList
        // finds it again by that separator.
        ListMeasDev->addItem(MeasDevText(dev) + QStringLiteral(" #") + QString::number(i + 1));
        t.MeasList_Cnt = short(i + 1);
    }
    CmdDelete->setEnabled(ListMeasDev->count() > 0);
    if (ListMeasDev->count() > 0)
        ListMeasDev->setCurrentRow(0);

    // The connected instruments, marked when the list holds them.
    t.MeasDev_Tbl.fill(MeasDevEntry{});
    count = 0;
    for (short n = 1; n <= 32; ++n)
        if (connectedOfKind(n, 2))
            t.MeasDev_Tbl[size_t(count++)] = {n, false};
    t.MeasDev_Cnt = short(count);
    for (int k = 0; k < count; ++k) {
        MeasDevEntry &e = t.MeasDev_Tbl[size_t(k)];
        // Only the first MeasList_Cnt entries are searched, since entries beyond the count may be
        // left from an earlier, longer list.
        e.Used = std::find(t.MeasList_Tbl.begin(), t.MeasList_Tbl.begin() + t.MeasList_Cnt,
                           e.DevIx) != t.MeasList_Tbl.begin() + t.MeasList_Cnt;
    }

    // The folder the instruction-file dialog opens in.
    if (!folderOf(plan.InstructionFileName).isEmpty()) {
        // This holds a bare folder here but a full path after CmdInstFileRef_Click. Both work,
        // because the dialog takes folderOf() of it; the closing slash has to stay, or the last
        // folder would be cut off as a file name.
        InstFilePath = folderOf(plan.InstructionFileName);
        InstFileTitle = nameOf(plan.InstructionFileName);
    } else {
        InstFilePath = programFolder() + u'/';
        InstFileTitle.clear();
    }

    // The measurement type, which shows and hides the parts of the tab that depend on it.
    CmbMeasType->setCurrentIndex(plan.Type == 2 ? 1 : 0);
    // Setting the index does not raise activated, hence the direct call. It also writes the type
    // back, so a plan type other than 2 becomes 1.
    CmbMeasType_Click();
}

// A short-lived TabGrid does the work, so the overlay list is hidden together with the emptied
// grid.
void MainForm::clearFGridT() {
    TabGrid(FGridT, CmbFGridT, ExcelTab).clear();
}

// A changed text also reaches the plan, through the box's textChanged handler.
void MainForm::setTxtMark(const QString &text) {
    TxtMark->setText(text);
}

// --- Instruction file and its columns ---------------------------------------------------------

void MainForm::CmdInstFileRef_Click() {
    const QString filter =
        JapaneseMode()
            ? QStringLiteral("Excel指示ファイル (*.xlsx *.xlsm *.xls);;すべてのファイル (*)")
            : QStringLiteral("Excel instruction file (*.xlsx *.xlsm *.xls);;All files (*)");
    const QString path =
        Dialogs::GetOpenFileName(jpOrEn("Excel指示ファイルの選択", 1057),
                                 folderOf(InstFilePath) + InstFileTitle, filter, this);
    // Until the checks below are passed nothing has been stored, so cancelling leaves the plan and
    // the grid untouched.
    if (path.isEmpty())
        return;
    // The binary workbook form has no reader here; the plan keeps its workbook.
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsb"), Qt::CaseInsensitive) == 0) {
        Dialogs::MsgBox(
            JapaneseMode()
                ? path + QStringLiteral("\r\nバイナリ形式(.xlsb)のブックは読み込めません。\r\n"
                                        ".xlsx形式で保存してから選択し直してください。")
                : path + QStringLiteral("\r\nA binary workbook (.xlsb) cannot be read.\r\n"
                                        "Save it as .xlsx and choose that file."),
            MsgIcon::Critical);
        return;
    }
    model::PlanRecord &plan = model::Plan();
    InstFilePath = path;
    InstFileTitle = nameOf(path);
    plan.InstructionFileName = path;
    // Also tells the next rebuild that this workbook is already in the grid, so it is not read a
    // second time.
    TxtInstFile->setText(path);
    // The assignments belong to the old workbook's columns and are dropped before the new one is
    // read.
    plan.AxesCount = 0;
    plan.Axis.fill(model::PlanColumn{});
    setBusyPointer(true);
    TabGrid grid(FGridT, CmbFGridT, ExcelTab);
    measure::ReadyFGridT(grid);
    setBusyPointer(false);
    activateWindow();
}

void MainForm::FGridT_Click(int row, int column) {
    const model::PlanRecord &plan = model::Plan();
    // Only the device row under a title opens the list. Row 0, column 0 and columns beyond the
    // plan's AxesCount are ignored.
    if (row < 1 || column < 1 || plan.AxesCount == 0 || column > plan.AxesCount)
        return;
    QTableWidgetItem *cell = FGridT->item(row, column);
    if (!cell)
        return;
    FGridT->setCurrentCell(row, column);
    // Remembered for CmbFGridT_Click, which gets only the list index and not the column.
    fGridColumn_ = column;
    const QRect r = FGridT->visualItemRect(cell);
    // The list covers the cell, but is kept at least 20 wide and as tall as its own size hint.
    CmbFGridT->setGeometry(r.left(), r.top(), std::max(r.width() - 1, 20),
                           std::max(r.height(), CmbFGridT->sizeHint().height()));
    // Two controllers may both name an axis "X": the column's own device is found first, so
    // opening the list never moves the column to another controller.
    int k = -1;
    const model::PlanColumn &now = plan.Axis[size_t(column - 1)];
    if (now.DevIx != -1)
        for (int j = 0; j < ExcelTab.AxisCand_Cnt && k < 0; ++j)
            if (ExcelTab.AxisCand_Tbl[size_t(j)] == now &&
                CmbFGridT->itemText(j + 1) == cell->text())
                k = j + 1;
    // Falls back to the text alone when the column has no device or its device is not among the
    // candidates.
    if (k < 0)
        k = CmbFGridT->findText(cell->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The cell's text is no longer on offer, so the cell turns to "none", and the call below
    // clears the column in the plan too.
    if (k < 0) {
        cell->setText(CmbFGridT->itemText(0));
        k = 0;
    }
    CmbFGridT->setCurrentIndex(k);
    // This handler stores the choice and hides the list, so it has to run before show().
    CmbFGridT_Click(k);
    CmbFGridT->show();
    CmbFGridT->raise();
    CmbFGridT->setFocus();
}

void MainForm::CmbFGridT_Click(int index) {
    const int c = fGridColumn_;
    if (c < 1 || c > model::PlanRecord::kColumns || index < 0)
        return;
    // Item 0 empties the column; item 3 takes candidate 2, as the table has no entry for "none".
    model::Plan().Axis[size_t(c - 1)] =
        index == 0 ? model::PlanColumn{} : ExcelTab.AxisCand_Tbl[size_t(index - 1)];
    if (QTableWidgetItem *cell = FGridT->item(1, c))
        cell->setText(CmbFGridT->itemText(index));
    CmbFGridT->hide();
}

// --- Measuring instruments ----------------------------------------------------------------------

void MainForm::SetPlanMT() {
    // Copies the instrument list into the plan. Device numbers come from MeasList_Tbl, not from
    // the row texts, so table and list must already agree row by row. Rows beyond the plan's tool
    // array are not stored.
    model::PlanRecord &plan = model::Plan();
    const int rows = std::min(ListMeasDev->count(), model::PlanRecord::kTools);
    plan.MTsCount = short(rows);
    for (int i = 0; i < rows; ++i) {
        const short dev = ExcelTab.MeasList_Tbl[size_t(i)];
        // A device number outside 1 to 32 gets environment -1 and is not looked up in the device
        // list.
        plan.MT[size_t(i)] = {dev,
                              dev >= 1 && dev <= 32 ? model::DeviceList().Dev_Env(dev) : short(-1)};
    }
}

// Cuts at the last " #", so a name that contains the separator survives: "A #2 #3" moved to the
// second row becomes "A #2 #2".
void MainForm::renumberMeasList() {
    for (int i = 0; i < ListMeasDev->count(); ++i) {
        QListWidgetItem *row = ListMeasDev->item(i);
        const QString text = row->text();
        row->setText(text.left(text.lastIndexOf(QStringLiteral(" #"))) + QStringLiteral(" #") +
                     QString::number(i + 1));
    }
}

void MainForm::CmdAdd_Click() {
    {
        // The picker works on the shared tables and the list itself. Its result is not examined:
        // the steps below bring selection, plan and numbers into line whether or not something was
        // added.
        FrmMeasList picker(ExcelTab, ListMeasDev, this);
        picker.exec();
    }
    ListMeasDev->setCurrentRow(ListMeasDev->count() - 1);
    SetPlanMT();
    renumberMeasList();
}

// Replaces the list with the connected instruments in device order, as the last rebuild found
// them. Rows are numbered while they are added, so no renumbering is needed.
void MainForm::CmdDefault_Click() {
    ExcelTabTables &t = ExcelTab;
    ListMeasDev->clear();
    t.MeasList_Cnt = 0;
    for (int k = 0; k < t.MeasDev_Cnt && t.MeasList_Cnt < ExcelTabTables::kDevices; ++k) {
        MeasDevEntry &e = t.MeasDev_Tbl[size_t(k)];
        t.MeasList_Tbl[size_t(t.MeasList_Cnt++)] = e.DevIx;
        e.Used = true;
        ListMeasDev->addItem(MeasDevText(e.DevIx) + QStringLiteral(" #") +
                             QString::number(t.MeasList_Cnt));
    }
    if (ListMeasDev->count() > 0)
        ListMeasDev->setCurrentRow(0);
    SetPlanMT();
    if (ListMeasDev->count() == 0)
        CmdDelete->setEnabled(false);
}

void MainForm::CmdDelete_Click() {
    ExcelTabTables &t = ExcelTab;
    const int s = ListMeasDev->currentRow();
    // No selection gives row -1; a row beyond the table's count is refused as well.
    if (s < 0 || s >= t.MeasList_Cnt)
        return;
    const short dev = t.MeasList_Tbl[size_t(s)];
    for (MeasDevEntry &e : t.MeasDev_Tbl)
        if (e.DevIx == dev)
            e.Used = false;
    // Closes the gap while the count still includes the removed entry: with 3, 7, 9 and row 1
    // chosen, 9 moves down and the count then drops to 2.
    std::copy(t.MeasList_Tbl.begin() + s + 1, t.MeasList_Tbl.begin() + t.MeasList_Cnt,
              t.MeasList_Tbl.begin() + s);
    --t.MeasList_Cnt;
    // takeItem hands the row over to the caller, so it has to be deleted here.
    delete ListMeasDev->takeItem(s);
    // The selection stays at the same position, or moves to the new last row if the last one was
    // removed.
    if (ListMeasDev->count() > 0)
        ListMeasDev->setCurrentRow(std::min(s, ListMeasDev->count() - 1));
    else
        CmdDelete->setEnabled(false);
    // The plan is written after table and list have both lost the entry, since SetPlanMT takes the
    // count from one and the devices from the other.
    SetPlanMT();
    renumberMeasList();
}

void MainForm::ListMeasDev_Click() {
    // Row changes reach this handler too, so an empty list must not turn the button on.
    if (ListMeasDev->count() > 0)
        CmdDelete->setEnabled(true);
}

// --- Mark device and run type -------------------------------------------------------------------

void MainForm::LblMarkDev_Click() {
    // The list is laid exactly over the label, so it appears to open in its place.
    CmbMarkDev->setGeometry(LblMarkDev->geometry());
    int k = CmbMarkDev->findText(LblMarkDev->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A stored device that is not among the connected ones is not in the list; the label then
    // turns to "none" and the call below stores that in the plan.
    if (k < 0) {
        LblMarkDev->setText(CmbMarkDev->itemText(0));
        k = 0;
    }
    CmbMarkDev->setCurrentIndex(k);
    // Stores the entry and hides the list, which is why the list is shown only afterwards.
    CmbMarkDev_Click(k);
    CmbMarkDev->show();
    CmbMarkDev->raise();
    CmbMarkDev->setFocus();
}

void MainForm::CmbMarkDev_Click(int index) {
    if (index < 0 || index > ExcelTabTables::kDevices)
        return;
    // The index is used unshifted here, unlike for the grid columns, because MarkCand_Tbl keeps
    // entry 0 for "none".
    model::Plan().MarkDevice = index == 0 ? short(-1) : ExcelTab.MarkCand_Tbl[size_t(index)].DevIx;
    LblMarkDev->setText(CmbMarkDev->itemText(index));
    CmbMarkDev->hide();
}

// Index 1 is a step run, type 2; anything else is stored as type 1. Called by the user's choice
// and at the end of each rebuild, so it must give the same result when repeated.
void MainForm::CmbMeasType_Click() {
    const bool step = CmbMeasType->currentIndex() == 1;
    model::Plan().Type = step ? 2 : 1;
    FrameMarkDev->setVisible(step);
    for (QWidget *w : std::initializer_list<QWidget *>{
             ChkMultiSheet, ChkReturnStartPos, ChkDispErrMsg, ChkInstStartMsg, LblClearStartPos,
             OptClearStartPos[0], OptClearStartPos[1]})
        w->setVisible(!step);
    // A step run writes no text file.
    OptSave[1]->setEnabled(!step);
    // A chosen text file gives way to option 0, which also removes its name from the plan.
    if (step && OptSave[1]->isChecked())
        chooseOptSave(0);
}

// --- Result output ------------------------------------------------------------------------------

void MainForm::chooseOptSave(int index) {
    // setChecked does not raise clicked, so the handler that updates the plan is called directly.
    OptSave[size_t(index)]->setChecked(true);
    OptSave_Click(index);
}

// The plan has no separate field for the choice here: the name that is filled tells the rebuild
// which option to check. Each case therefore clears the name it does not use, and option 0 clears
// both.
void MainForm::OptSave_Click(int index) {
    model::PlanRecord &plan = model::Plan();
    switch (index) {
    case 0:
        CmdSaveFileRef->setEnabled(false);
        TxtSaveFile->clear();
        plan.CsvFileName.clear();
        plan.ExcelFileName.clear();
        break;
    case 1:
        CmdSaveFileRef->setEnabled(true);
        // An existing name is kept; the default in the program's folder is used only when there is
        // none, so that the choice is still recognised later.
        if (plan.CsvFileName.isEmpty())
            plan.CsvFileName = QDir(programFolder()).filePath(QStringLiteral("WZdata.txt"));
        TxtSaveFile->setText(plan.CsvFileName);
        plan.ExcelFileName.clear();
        break;
    case 2:
        CmdSaveFileRef->setEnabled(true);
        // The new-book word fills the name for the same reason: an empty one would read as no
        // workbook chosen.
        if (plan.ExcelFileName.isEmpty())
            plan.ExcelFileName = newBookText();
        TxtSaveFile->setText(shownWorkbookName(plan.ExcelFileName));
        plan.CsvFileName.clear();
        break;
    default:
        break;
    }
}

void MainForm::CmdSaveFileRef_Click() {
    model::PlanRecord &plan = model::Plan();
    if (OptSave[1]->isChecked()) {
        const QString path = Dialogs::GetSaveFileName(
            jpOrEn("ﾃｷｽﾄﾌｧｲﾙの選択", 1055), plan.CsvFileName, QStringLiteral("Text (*.txt)"), this);
        if (path.isEmpty())
            return;
        // Stored only after the dialog returned a path; a cancelled dialog keeps the earlier name.
        plan.CsvFileName = path;
        TxtSaveFile->setText(path);
        return;
    }
    // Results go into an existing workbook, or a new one under the new-book word; only the
    // forms the program can write are offered.
    const QString start = folderOf(plan.ExcelFileName).isEmpty()
                              ? QDir(programFolder()).filePath(plan.ExcelFileName)
                              : plan.ExcelFileName;
    const QString filter = JapaneseMode() ? QStringLiteral("Excelブック (*.xlsx *.xlsm)")
                                          : QStringLiteral("Excel book (*.xlsx *.xlsm)");
    const QString path =
        Dialogs::GetOpenFileName(jpOrEn("Excelブックの選択", 1056), start, filter, this);
    if (path.isEmpty())
        return;
    // Picking a file such as "New book.xlsx" in an English window stores just the word, which
    // stands for a new workbook; other files keep their full path.
    plan.ExcelFileName = nameOf(path).contains(newBookText()) ? newBookText() : path;
    TxtSaveFile->setText(shownWorkbookName(plan.ExcelFileName));
}

// --- Device settings and clear ------------------------------------------------------------------

void MainForm::CmdDevSet_Click() {
    const int row = CmbDevList->currentIndex();
    if (row < 0 || row >= ExcelTabTables::kDevices)
        return;
    // The row leads to the device number through the table filled with the list; 0 marks an unused
    // entry and is refused below.
    const short n = ExcelTab.SetDev_Tbl[size_t(row)];
    if (n < 1)
        return;
    setup::ShowDevEnvDialog(n, false, 0, 0, this);
    const model::DevListClass &list = model::DeviceList();
    // Only controllers have axis objects to update. The slots run from 0 to 3, unlike the axis
    // numbers 1 to 4 of the column candidates, and a slot without an object is skipped.
    if (list.Dev_kind(n) == 1) {
        const int env = list.Dev_Env(n);
        for (int slot = 0; slot < 4; ++slot)
            if (const auto &axis = stage::AxisCtlObj(env, slot))
                axis->setDevListNo(n);
    }
}

void MainForm::CmdExcelClear_Click() {
    if (Dialogs::MsgBox(jpOrEn("初期化しますか？", 1002), MsgIcon::Exclamation,
                        MsgButtons::OKCancel) != MsgResult::OK)
        return;
    // The plan is cleared first, because the rebuild draws the tab from it.
    view::ClearPlan();
    ReadyExcelMeasTab();
}

} // namespace quenlo::ui
