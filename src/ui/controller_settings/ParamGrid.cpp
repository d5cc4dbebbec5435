// The shared parameter-grid machinery of the controller settings dialog.
#include "ui/controller_settings/ParamGrid.h"

#include "model/TextTable.h"
#include "ui/controller_settings/GridPage.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>

namespace quenlo::ui::ctl {

QString UseText() {
    return model::JapaneseMode() ? QStringLiteral("使用する") : model::TextTable(564);
}

QString NotUseText() {
    return model::JapaneseMode() ? QStringLiteral("使用しない") : model::TextTable(565);
}

bool IsUseText(const QString &text) {
    return text == QStringLiteral("使用する") || text == model::TextTable(564);
}

bool IsNotUseText(const QString &text) {
    return text == QStringLiteral("使用しない") || text == model::TextTable(565);
}

namespace {

// The key code a key press carries as a typed character: its character, Enter 13,
// Backspace 8; 0 for keys that type nothing (arrows, function keys) and for Esc and Tab,
// which the grid and the window handle.
int keyAsciiOf(const QKeyEvent *key) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return 13;
    if (key->key() == Qt::Key_Backspace)
        return 8;
    // Only the first UTF-16 unit counts, so Shift gives the code of the character typed, not of
    // the key. 127, which Delete can carry, is dropped so that Delete keeps its usual work in the
    // text box.
    const QString t = key->text();
    if (t.isEmpty())
        return 0;
    const int code = t.at(0).unicode();
    if (code == 27 || code == 9 || code == 127)
        return 0;
    return code;
}

} // namespace

ParamGrid::ParamGrid(QWidget *form, const QString &gridName, const QString &comboName,
                     const QString &textName)
    : QObject(form), form_(form) {
    grid_ = new QTableWidget(form);
    grid_->setObjectName(gridName);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setWordWrap(false);
    grid_->setCornerButtonEnabled(false);
    grid_->setTabKeyNavigation(false); // Tab leaves the grid for the next control
    grid_->hide();
    grid_->installEventFilter(this);

    combo_ = new QComboBox(form);
    combo_->setObjectName(comboName);
    combo_->hide();
    combo_->installEventFilter(this);

    text_ = new QLineEdit(form);
    text_->setObjectName(textName);
    text_->setFrame(false);
    text_->hide();
    text_->installEventFilter(this);

    connect(grid_, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int previousRow, int previousCol) {
                onCurrentCellChanged(row, col, previousRow, previousCol);
            });
    // The press has already moved the current cell, and so closed the former editor, by the time
    // this signal comes. It also comes for a click on the cell that is current already, where
    // currentCellChanged stays silent.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int col) {
        // A click on a heading edits nothing.
        if (row > 0 && col >= 2)
            Click();
    });
    // The editors do not move with the cells, so scrolling would leave them over the wrong one.
    // Hiding them commits an open text box first.
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { HideEditors(); });
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { HideEditors(); });
    // The activated signal comes from the user's choice, not from setCurrentIndex, which is why
    // OpenCombo calls ComboClick itself.
    connect(combo_, &QComboBox::activated, this, [this](int) {
        if (!comboFilling_ && page_)
            page_->ComboClick();
    });
}

void ParamGrid::Reset(int leftTw, int topTw, int widthTw, int heightTw, int rows, int cols) {
    // This must precede clear(): an open text box still commits into its old cell, whose item
    // clear() deletes.
    HideEditors();
    grid_->clear();
    // clear() leaves spans in place, so those set by MergeColumnZero would otherwise merge cells
    // of the next layout.
    grid_->clearSpans();
    grid_->setRowCount(rows);
    grid_->setColumnCount(cols);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Every cell gets an item, since text(), setText() and the colour setters pass over
            // cells without one, and PlaceEditors needs one to find the cell's rectangle.
            auto *item = new QTableWidgetItem;
            const bool fixed = r == 0 || c < 2;
            item->setFlags(fixed ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            if (fixed)
                item->setBackground(form_->palette().color(QPalette::Button));
            grid_->setItem(r, c, item);
        }
    }
    setGeometryTw(leftTw, topTw, widthTw, heightTw);
    grid_->show();
}

void ParamGrid::setGeometryTw(int leftTw, int topTw, int widthTw, int heightTw) {
    grid_->setGeometry(twips(leftTw), twips(topTw), twips(widthTw), twips(heightTw));
}

void ParamGrid::setColumnWidthTw(int col, int widthTw) {
    grid_->setColumnWidth(col, twips(widthTw));
}

void ParamGrid::setRowHeightTw(int row, int heightTw) {
    grid_->setRowHeight(row, twips(heightTw));
}

void ParamGrid::MergeColumnZero() {
    int start = 0;
    // The loop runs one row past the end so that the last run is closed too. Texts A, A, B give a
    // span of 2 from row 0 when r = 2, then a run of 1 at r = 3, which needs no span.
    for (int r = 1; r <= rows(); ++r) {
        if (r == rows() || text(r, 0) != text(start, 0)) {
            if (r - start > 1)
                grid_->setSpan(start, 0, r - start, 1);
            start = r;
        }
    }
}

QString ParamGrid::text(int row, int col) const {
    const QTableWidgetItem *item = grid_->item(row, col);
    return item ? item->text() : QString();
}

void ParamGrid::setText(int row, int col, const QString &text) {
    if (QTableWidgetItem *item = grid_->item(row, col))
        item->setText(text);
}

void ParamGrid::setTextColor(int row, int col, const QColor &color) {
    if (QTableWidgetItem *item = grid_->item(row, col))
        item->setForeground(color.isValid() ? QBrush(color) : QBrush());
}

void ParamGrid::setBackColor(int row, int col, const QColor &color) {
    if (QTableWidgetItem *item = grid_->item(row, col))
        item->setBackground(color);
}

int ParamGrid::rows() const {
    return grid_->rowCount();
}

int ParamGrid::cols() const {
    return grid_->columnCount();
}

int ParamGrid::row() const {
    return grid_->currentRow();
}

int ParamGrid::col() const {
    return grid_->currentColumn();
}

void ParamGrid::setCurrent(int row, int col) {
    grid_->setCurrentCell(row, col);
}

void ParamGrid::onCurrentCellChanged(int row, int col, int previousRow, int previousCol) {
    // Headings never become the current cell, as in a grid with fixed rows and columns: the
    // current cell stays where it was.
    if ((row == 0 || (col >= 0 && col < 2)) && rows() > 1 && cols() > 2) {
        // setCurrentCell re-enters this method with a proper cell, and that inner call hides the
        // editors. Going left from (3, 2) to (3, 1) leads back to (3, 2); with no valid former
        // cell it goes to (1, 2), which the size test above guarantees to exist.
        const bool previousValid = previousRow >= 1 && previousCol >= 2;
        grid_->setCurrentCell(previousValid ? previousRow : 1, previousValid ? previousCol : 2);
        return;
    }
    HideEditors();
}

void ParamGrid::PlaceEditors() {
    // visualItemRect counts from the viewport, so adding the viewport's place in the grid and the
    // grid's place in the form gives the form coordinates the editors need.
    const QRect cell = grid_->visualItemRect(grid_->item(row(), col()))
                           .translated(grid_->viewport()->pos() + grid_->pos());
    combo_->move(cell.left(), cell.top());
    combo_->resize(cell.width() - twips(10), combo_->height());
    combo_->clear();
    text_->setGeometry(cell.left() + twips(30), cell.top() + twips(50), cell.width() - twips(40),
                       cell.height() - twips(70));
}

void ParamGrid::BeginEditWithText(const QString &text) {
    text_->setText(text);
    text_->setCursorPosition(0);
    text_->selectAll();
}

void ParamGrid::beginFromKey(int keyAscii, const QString &accepted) {
    const QChar key(keyAscii);
    // An accepted key replaces the old text: with digits accepted, '5' (53) leaves "5" and the
    // caret after it, while Enter (13), Backspace (8) or a letter leaves an empty box.
    if (keyAscii > 0 && accepted.contains(key)) {
        text_->setText(QString(key));
        text_->setCursorPosition(1);
    } else {
        text_->clear();
        text_->setCursorPosition(0);
    }
}

void ParamGrid::BeginEditUnsigned(int keyAscii) {
    beginFromKey(keyAscii, QStringLiteral("0123456789"));
}

void ParamGrid::BeginEditUnsignedDecimal(int keyAscii) {
    beginFromKey(keyAscii, QStringLiteral("0123456789."));
}

void ParamGrid::BeginEditSigned(int keyAscii) {
    beginFromKey(keyAscii, QStringLiteral("0123456789-"));
}

void ParamGrid::BeginEditSignedDecimal(int keyAscii) {
    beginFromKey(keyAscii, QStringLiteral("0123456789.-"));
}

void ParamGrid::BeginEditWithKey(int keyAscii) {
    text_->setText(keyAscii >= 32 ? QString(QChar(keyAscii)) : QString());
    text_->setCursorPosition(text_->text().size());
}

void ParamGrid::ShowTextBox() {
    // The cell is remembered here because a commit may come after the current cell has moved, as
    // when onCurrentCellChanged hides the editors.
    editRow_ = row();
    editCol_ = col();
    text_->show();
    text_->raise();
    text_->setFocus(Qt::OtherFocusReason);
}

void ParamGrid::OpenCombo(const QStringList &items, int selected) {
    comboFilling_ = true;
    combo_->clear();
    combo_->addItems(items);
    combo_->setCurrentIndex(selected);
    comboFilling_ = false;
    // setCurrentIndex does not emit activated, so a preselected entry is reported here. The combo
    // is shown only afterwards, so a ComboClick that hides it cannot keep it closed.
    if (selected >= 0 && page_)
        page_->ComboClick();
    combo_->show();
    combo_->raise();
    combo_->setFocus(Qt::OtherFocusReason);
}

void ParamGrid::HideEditors() {
    // A hidden box still holds the text of its last edit, and editRow_ still names that row, so
    // committing it again could overwrite a newer value.
    if (text_->isVisible())
        commitTextBox();
    text_->hide();
    combo_->hide();
}

void ParamGrid::EndComboChoice() {
    combo_->hide();
    grid_->setFocus(Qt::OtherFocusReason);
}

void ParamGrid::ColourUnusedAxes() {
    for (int c = 2; c < cols(); ++c) {
        // Only the "not used" text turns a column red; an empty or other connection cell counts as
        // used. The invalid colour takes an earlier red away.
        const QColor colour = IsNotUseText(text(1, c)) ? QColor(255, 0, 0) : QColor();
        for (int r = 1; r < rows(); ++r)
            setTextColor(r, c, colour);
    }
}

bool ParamGrid::editableCell() const {
    const int r = row();
    const int c = col();
    if (r < 1 || c < 2)
        return false;
    // Only the connection cell of an axis that is not used can be edited.
    return r == 1 || !IsNotUseText(text(1, c));
}

bool ParamGrid::Click() {
    if (!page_ || !editableCell())
        return false;
    // The code 13 makes a click start the edit as Enter does.
    page_->EditCell(13);
    return true;
}

bool ParamGrid::KeyPress(int keyAscii) {
    if (!page_ || !editableCell())
        return false;
    page_->EditCell(keyAscii);
    return true;
}

void ParamGrid::commitTextBox() {
    if (editRow_ < 0 || !page_)
        return;
    // The page may turn the entry into another text; its result, not the raw entry, goes into the
    // cell.
    const QString committed = page_->CommitText(editRow_, text_->text());
    setText(editRow_, editCol_, committed);
}

bool ParamGrid::eventFilter(QObject *watched, QEvent *event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = keyAsciiOf(static_cast<QKeyEvent *>(event));
        if (key == 0)
            return false;
        KeyPress(key);
        // The key is consumed even when the cell cannot be edited, so typed characters do not
        // reach the table's own keyboard search.
        return true;
    }
    if (watched == text_) {
        if (event->type() == QEvent::KeyPress) {
            const auto *ke = static_cast<QKeyEvent *>(event);
            const int key = keyAsciiOf(ke);
            if (key == 13) {
                // Enter ends the edit: the text goes into its cell as the focus returns.
                commitTextBox();
                text_->hide();
                grid_->setFocus(Qt::OtherFocusReason);
                return true;
            }
            // Backspace counts as 8 here and so must pass TextKeyAccepted too; arrows give 0 and
            // reach the text box unasked.
            if (key != 0 && page_ && !page_->TextKeyAccepted(key))
                return true;
            return false;
        }
        // A box hidden by Enter or HideEditors was committed before, so only a visible one still
        // has text to store.
        if (event->type() == QEvent::FocusOut && text_->isVisible()) {
            commitTextBox();
            text_->hide();
        }
        return false;
    }
    if (watched == combo_ && event->type() == QEvent::FocusOut) {
        // The drop-down list takes the focus while it is open; the edit is not over then.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            combo_->hide();
    }
    return false;
}

} // namespace quenlo::ui::ctl
