// The graphic stage screen's position memory: storing the current position into a slot,
// editing slot cells, moving to a slot, and the position file.
#include "ui/stage_screens/GraphicAxisCtlForm.h"

#include "model/ControllerTypes.h"
#include "model/GraphicAxisCtlClass.h"
#include "model/NumberText.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/WindowWait.h"
#include "ui/stage_screens/PlanePicture.h"
#include "ui/stage_screens/StageLock.h"
#include "ui/stage_screens/TextValue.h"

#include <QAction>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

namespace quenlo::ui {

namespace {
QString cellText(const QTableWidget *grid, int row, int column) {
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

// An existing item is reused. A new one passes to the grid, which owns and deletes it.
void setCellText(QTableWidget *grid, int row, int column, const QString &text) {
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// The reference to the static lets setPictAreaPauseMs assign to the same value that
// Enable_PictArea reads.
int &pictAreaPauseMs() {
    static int ms = 1000;
    return ms;
}

// A comma would split the cell into two fields of the position file.
bool refused(QChar c) {
    return c == u',';
}
} // namespace

void GraphicAxisCtlForm::connectMemory() {
    // Cells are edited only through the editor, which refuses the comma.
    FGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid1->installEventFilter(this);
    TxtInput->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^,]*")), TxtInput));
    TxtInput->installEventFilter(this);
    connect(CmdMem, &QPushButton::clicked, this, [this] { CmdMem_Click(); });
    connect(CmdMove, &QPushButton::clicked, this, [this] { CmdMove_Click(); });
    connect(mnuFileSave, &QAction::triggered, this, [this] { mnuFileSave_Click(); });
    connect(mnuFileLoad, &QAction::triggered, this, [this] { mnuFileLoad_Click(); });
    // Slots are the columns from 1 up, with X, Y and Z in rows 1 to 3. Clicks in row 0 or column 0
    // open nothing.
    connect(FGrid1, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column >= 1 && row >= 1 && row <= 3)
            Start_CellEdit(13);
    });
    // A click on another cell changes the current cell before cellClicked is raised, so the editor
    // hides here and then opens on the new cell.
    connect(FGrid1, &QTableWidget::currentCellChanged, this, [this] { hideEditor(); });
    // The editor lies at a fixed pixel position over its cell, so after a scroll it would cover a
    // different one.
    connect(FGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { hideEditor(); });
    // Storing comes first because hideEditor forgets which cell the text belongs to. Focus then
    // returns to the grid so that typing reaches eventFilter again.
    connect(TxtInput, &QLineEdit::returnPressed, this, [this] {
        storeEdit();
        hideEditor();
        FGrid1->setFocus();
    });
}

bool GraphicAxisCtlForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == FGrid1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Start_CellEdit(13);
            return true;
        }
        // A printable character opens the editor and becomes its first text. Arrow keys, Tab and
        // Escape give no printable text and go on to the grid. A comma is consumed here too,
        // although Start_CellEdit opens nothing for it.
        const QString text = key->text();
        if (text.size() == 1 && text.at(0).isPrint()) {
            Start_CellEdit(text.at(0).unicode());
            return true;
        }
    }
    if (watched == TxtInput && event->type() == QEvent::FocusOut && TxtInput->isVisible()) {
        // The editor validates on leaving, then hides.
        storeEdit();
        hideEditor();
    }
    return QMainWindow::eventFilter(watched, event);
}

// columnAt gives 0 while the grid is not scrolled and -1 where no column lies; both become slot 1.
// With column 4 at the left edge the result is 4. Callers still compare it with columnCount, since
// a grid without slots also gives 1.
int GraphicAxisCtlForm::SlotInView() const {
    return std::max(1, FGrid1->columnAt(0));
}

void GraphicAxisCtlForm::Start_CellEdit(int keyCode) {
    const int row = FGrid1->currentRow();
    const int column = FGrid1->currentColumn();
    if (row < 1 || row > 3 || column < 1)
        return;
    // setText does not consult the validator, so a typed comma has to be turned away before it
    // becomes the first character.
    if (keyCode != 13 && refused(QChar(keyCode)))
        return;
    const QRect cell = FGrid1->visualRect(FGrid1->model()->index(row, column));
    const QPoint origin = FGrid1->viewport()->mapTo(Frame3, cell.topLeft());
    // With 15 twips to a pixel the editor sits 2 px right of and 3 px below the cell's corner, 2
    // px narrower and 4 px lower in height. A 100 x 20 cell gets a 98 x 16 editor; a 14 px high
    // cell gets the minimum of 12 rather than 10.
    TxtInput->setGeometry(origin.x() + px(30), origin.y() + px(50), cell.width() - px(40),
                          std::max(cell.height() - px(70), 12));
    editRow_ = row;
    editColumn_ = column;
    if (keyCode == 13) {
        TxtInput->setText(cellText(FGrid1, row, column));
        TxtInput->selectAll();
    } else {
        TxtInput->setText(QString(QChar(keyCode)));
        TxtInput->setCursorPosition(1);
    }
    TxtInput->setVisible(true);
    TxtInput->raise();
    TxtInput->setFocus();
}

// Does nothing while no cell is being edited, or when the grid has since shrunk below the edited
// column.
void GraphicAxisCtlForm::storeEdit() {
    if (editRow_ < 1 || editColumn_ < 1 || editColumn_ >= FGrid1->columnCount())
        return;
    QString text = TxtInput->text();
    text.remove(u','); // pasted text passes no validator on every path
    setCellText(FGrid1, editRow_, editColumn_, text);
}

void GraphicAxisCtlForm::hideEditor() {
    // Cleared before the editor is hidden, so a focus-out caused by the hiding finds no cell and
    // storeEdit writes nothing.
    editRow_ = editColumn_ = -1;
    TxtInput->setVisible(false);
}

// Slot c goes to index c - 1. Empty slots are kept as empty strings, so the positions of later
// slots do not shift.
std::vector<files::PositionSlot> GraphicAxisCtlForm::MemorySlots() const {
    std::vector<files::PositionSlot> memory;
    for (int c = 1; c < FGrid1->columnCount(); ++c)
        memory.push_back({cellText(FGrid1, 1, c), cellText(FGrid1, 2, c), cellText(FGrid1, 3, c)});
    return memory;
}

void GraphicAxisCtlForm::setSlots(const std::vector<files::PositionSlot> &memory) {
    Init_MemoryGrid();
    // Entry 0 fills column 1. Entries beyond the grid's last column are dropped, so the grid needs
    // one column more than there are slots.
    for (size_t i = 0; i < memory.size() && int(i) + 1 < FGrid1->columnCount(); ++i) {
        const int c = int(i) + 1;
        setCellText(FGrid1, 1, c, memory[i].x);
        setCellText(FGrid1, 2, c, memory[i].y);
        setCellText(FGrid1, 3, c, memory[i].z);
    }
}

void GraphicAxisCtlForm::CmdMem_Click() {
    const int c = SlotInView();
    if (c >= FGrid1->columnCount())
        return;
    for (int i = 0; i < 3; ++i)
        setCellText(FGrid1, i + 1, c, model::NumberToText(curPos_[i]));
}

void GraphicAxisCtlForm::CmdMove_Click() {
    const int c = SlotInView();
    if (c >= FGrid1->columnCount())
        return;
    const files::PositionSlot slot{cellText(FGrid1, 1, c), cellText(FGrid1, 2, c),
                                   cellText(FGrid1, 3, c)};
    // The empty test comes first, so an empty slot never takes the operation lock.
    if (slot.empty() || !Lock_Operation())
        return;
    {
        platform::WindowWait wait(this);
        if (positionsKnown())
            moveToSlot({TextValue(slot.x), TextValue(slot.y), TextValue(slot.z)});
        else
            showFailure("相対移動エラー", 1019);
        lock_->Unlock();
    }
}

// The controller is given relative distances: from 10, 20, 5 to a slot of 12, 20, 0 the deltas are
// 2, 0, -5. curPos_ must therefore be confirmed beforehand, which CmdMove_Click does through
// positionsKnown.
void GraphicAxisCtlForm::moveToSlot(const std::array<double, 3> &target) {
    std::array<double, 3> delta{};
    for (int i = 0; i < 3; ++i)
        delta[i] = target[i] - curPos_[i];
    // An axis that is not assigned cannot move, so its target coordinate stays at the current
    // position.
    targetXY_ = std::array<double, 2>{assigned(0) ? target[0] : curPos_[0],
                                      assigned(1) ? target[1] : curPos_[1]};
    if (assigned(2))
        targetZ_ = target[2];
    drawTargets(PctArea);
    drawTargets(PctAreaZ);
    bool ok = true;
    const auto failed = [&] {
        ok = false;
        showFailure("相対移動エラー", 1019);
    };
    // 0 stands for an unassigned axis. The loops below rely on it to avoid using an empty axisObj_
    // entry.
    const auto axisNo = [this](int i) { return assigned(i) ? int(axisObj_[i]->AxisNo()) : 0; };
    if (!model::isGroupedType(vellType_)) {
        std::array<double, 4> amount{0, 0, 0, 0};
        // Amounts are ordered by controller axis number, not by screen axis: if the screen's X is
        // controller axis 3, its delta goes to amount[2].
        for (int i = 0; i < 3; ++i)
            if (const int n = axisNo(i); n >= 1 && n <= 4)
                amount[n - 1] = delta[i];
        if (!moveAll(amount))
            failed();
    } else {
        // Indexed by group, then by axis within the group, both counted from 1 on the controller.
        // With ubexGroup_ 1, X and Y as axes 1 and 2 of group 1 and Z in group 2, X and Y go out
        // together in moveAll and Z follows through moveOne.
        std::array<std::array<double, 2>, 2> group{};
        for (int i = 0; i < 3; ++i) {
            const int n = axisNo(i);
            const int g = assigned(i) ? axisObj_[i]->GrpNo() : 0;
            if (n >= 1 && n <= 2 && g >= 1 && g <= 2)
                group[g - 1][n - 1] = delta[i];
        }
        if (ubexGroup_ == 1 || ubexGroup_ == 2) {
            const auto &common = group[ubexGroup_ - 1];
            if (!moveAll({common[0], common[1], 0, 0}))
                failed();
        }
        // The axes outside the common group one at a time; a stop ends the whole move (the
        // gate of moveOne).
        for (int i = 0; i < 3; ++i) {
            const int n = axisNo(i);
            if (n == 0 || axisObj_[i]->GrpNo() == ubexGroup_)
                continue;
            const int g = axisObj_[i]->GrpNo();
            const double amount =
                (g >= 1 && g <= 2 && n >= 1 && n <= 2) ? group[g - 1][n - 1] : delta[i];
            if (!moveOne(i, amount))
                failed();
        }
    }
    settle(ok);
    // Drawing the circles a second time erases them, because they are drawn by XOR. This has to
    // happen before the targets are reset, since drawTargets skips an unset target.
    drawTargets(PctArea);
    drawTargets(PctAreaZ);
    targetXY_.reset();
    targetZ_.reset();
}

void GraphicAxisCtlForm::Enable_PictArea(bool flag) {
    if (!flag) {
        PctArea->setEnabled(false);
        PctAreaZ->setEnabled(false);
        return;
    }
    // A double click that closed the file dialog must not reach the pictures as a move.
    QEventLoop wait;
    QTimer::singleShot(pictAreaPauseMs(), &wait, &QEventLoop::quit);
    wait.exec();
    // A picture comes back only if it has an axis to move; the XY picture needs just one of its
    // two.
    PctArea->setEnabled(assigned(0) || assigned(1));
    PctAreaZ->setEnabled(assigned(2));
}

void GraphicAxisCtlForm::setPictAreaPauseMs(int ms) {
    pictAreaPauseMs() = ms;
}

void GraphicAxisCtlForm::mnuFileSave_Click() {
    // The dialog and the pause after it run event loops: a close meanwhile must wait for
    // the handler to return.
    platform::WindowWait wait(this);
    Enable_PictArea(false);
    const QString path = platform::Dialogs::GetSaveFileName(
        QStringLiteral("Save Position File"), QStringLiteral("WZPFile"),
        QStringLiteral("Position File(*.wzp) | *.wzp"), this);
    if (!path.isEmpty()) {
        try {
            files::WritePositionFile(path, model::GraphicAxisCtl().MemoryNum(envNum_),
                                     MemorySlots());
        } catch (const model::RuntimeError &e) {
            platform::Dialogs::MsgBox(files::PositionWriteErrorText(e),
                                      platform::MsgIcon::Critical);
        }
    }
    // Reached after a cancelled dialog and after a reported write error as well, so the pictures
    // do not stay disabled.
    Enable_PictArea(true);
}

void GraphicAxisCtlForm::mnuFileLoad_Click() {
    platform::WindowWait wait(this);
    Enable_PictArea(false);
    const QString path =
        platform::Dialogs::GetOpenFileName(QStringLiteral("Load Position File"), QString(),
                                           QStringLiteral("Position File(*.wzp) | *.wzp"), this);
    if (!path.isEmpty()) {
        // The whole file is read before anything changes, so a failed read keeps the count
        // and the slots as they were.
        try {
            const std::vector<files::PositionSlot> memory = files::ReadPositionFile(path);
            // Set before setSlots, which rebuilds the grid through Init_MemoryGrid and then fills
            // only the columns it finds.
            model::GraphicAxisCtl().setMemoryNum(envNum_, static_cast<short>(memory.size()));
            setSlots(memory);
        } catch (const model::RuntimeError &e) {
            platform::Dialogs::MsgBox(files::PositionReadErrorText(e), platform::MsgIcon::Critical);
        }
    }
    Enable_PictArea(true);
}

} // namespace quenlo::ui
