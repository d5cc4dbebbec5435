// The viewer window: workbooks as sub-windows, sheets as tabs, cells in grids that follow the
// program's writing, scrolling and window states.
#include "SpreadsheetWindow.h"

#include "NumberFormat.h"
#include "XmlText.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace quenlo::platform::spreadsheet {

namespace {
// The longest a change waits to be painted: a frame of a screen that shows 25 a second.
constexpr int kFrameMs = 40;
} // namespace

namespace {

// Numbers show whole, as a spreadsheet shows them: never wrapped or cut with an ellipsis (their
// column is widened instead); only text is cut where its cell ends.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        // The base class fills the option from the model first; done afterwards, it would
        // overwrite the settings below.
        QStyledItemDelegate::initStyleOption(option, index);
        option->features &= ~QStyleOptionViewItem::WrapText;
        if (index.data(SheetModel::kNumberRole).toBool())
            option->textElideMode = Qt::ElideNone;
    }
};

} // namespace

// ---- SheetModel ----

SheetModel::SheetModel(std::shared_ptr<Worksheet> sheet, QObject *parent)
    : QAbstractTableModel(parent), sheet_(std::move(sheet)) {
    rows_ = sheet_->lastRow() + kMargin;
    // At least columns A to Z are shown, and five spare ones past the data: a last column of 30
    // gives 35.
    columns_ = std::max(26, sheet_->lastColumn() + 5);
}

int SheetModel::rowCount(const QModelIndex &parent) const {
    // A table has no child rows, so a valid parent reports none.
    return parent.isValid() ? 0 : rows_;
}

int SheetModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant SheetModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    // The view counts from 0 and the sheet from 1; the calls to the sheet below use the sheet's
    // counting.
    const int row = index.row() + 1, column = index.column() + 1;
    if (role == Qt::DisplayRole) {
        return shownText(row, column);
    } else if (role == kNumberRole) {
        return sheet_->value(row, column).kind == CellValue::Kind::Number;
    } else if (role == Qt::TextAlignmentRole) {
        const auto kind = sheet_->value(row, column).kind;
        return int((kind == CellValue::Kind::Number ? Qt::AlignRight
                    : kind == CellValue::Kind::Boolean || kind == CellValue::Kind::Error
                        ? Qt::AlignHCenter
                        : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    } else if (role == Qt::BackgroundRole) {
        const Cell *cell = sheet_->cellAt(row, column);
        Workbook *book = cell ? sheet_->book() : nullptr;
        const QColor color = book ? book->styles().fillColor(cell->style) : QColor();
        // An empty variant makes the view paint its normal background; an invalid colour is not
        // passed on.
        return color.isValid() ? QVariant(color) : QVariant();
    }
    return {};
}

QString SheetModel::shownText(int row, int column) const {
    const CellValue value = sheet_->value(row, column);
    const Cell *cell = sheet_->cellAt(row, column);
    Workbook *book = sheet_->book();
    // Number formats apply to numbers in a stored cell whose workbook can be reached. Everything
    // else shows its plain text.
    if (value.kind != CellValue::Kind::Number || !cell || !book)
        return valueText(value);
    const QString code = book->styles().numberFormat(cell->style);
    // A date format that the style table names only by its number still shows a date.
    if (value.isDate && code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return valueText(value);
    return formatNumber(value.number, code);
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    return orientation == Qt::Horizontal ? columnLetters(section + 1)
                                         : QString::number(section + 1);
}

// Makes sure that many rows exist and tells whether any were added, which scrollGrid() uses to
// decide on a new layout.
bool SheetModel::ensureRows(int rows) {
    rows = std::min(rows, Worksheet::kMaxRows);
    if (rows <= rows_)
        return false;
    // Grows past the request by the margin, so that writing row after row does not insert rows
    // each time. The sheet's row limit caps the result.
    const int target = std::min(Worksheet::kMaxRows, rows + kMargin);
    // The last index is inclusive, hence the -1. The count has to change between the begin and end
    // calls so that attached views stay in step.
    beginInsertRows({}, rows_, target - 1);
    rows_ = target;
    endInsertRows();
    return true;
}

void SheetModel::cellChanged(int row, int column) {
    ensureRows(row);
    if (column > columns_ - 1) {
        const int target = std::min(Worksheet::kMaxColumns, column + 5);
        beginInsertColumns({}, columns_, target - 1);
        columns_ = target;
        endInsertColumns();
    }
    // Recorded with the model's zero-based positions and announced later by flushChanges(), so a
    // burst of writing does not repaint at each cell.
    changed_.emplace(row - 1, column - 1);
}

void SheetModel::flushChanges() {
    // One notice a cell: a notice for a range would repaint the whole visible grid.
    const auto changed = std::exchange(changed_, {});
    for (const auto &[row, column] : changed) {
        const QModelIndex at = index(row, column);
        emit dataChanged(at, at);
    }
}

// ---- WorkbookView ----

WorkbookView::WorkbookView(std::shared_ptr<Workbook> book, QWidget *parent)
    : QWidget(parent), book_(std::move(book)), tabs_(new QTabWidget(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    tabs_->setTabPosition(QTabWidget::South);
    tabs_->setDocumentMode(true);
    connect(tabs_, &QTabWidget::currentChanged, this, &WorkbookView::showTab);
    // Fires once per start; holdFrame() starts it again when the next change comes.
    frame_.setSingleShot(true);
    frame_.setInterval(kFrameMs);
    connect(&frame_, &QTimer::timeout, this, &WorkbookView::showFrame);
    // Registers for the notices of the workbook and its window. release() undoes both, since each
    // would otherwise keep a pointer to a deleted view.
    book_->setObserver(this);
    book_->window()->setView(this);
    sheetsChanged();
}

WorkbookView::~WorkbookView() {
    release();
}

// Runs for a removed workbook at removeBook() and again in the destructor, so it has to bear being
// called twice.
void WorkbookView::release() {
    if (!book_)
        return;
    // Clears the observer if it is still this view; another view that has registered since is left
    // in place.
    if (book_->observer() == this)
        book_->setObserver(nullptr);
    if (book_->isOpen())
        book_->window()->setView(nullptr);
}

QTableView *WorkbookView::currentGrid() const {
    return qobject_cast<QTableView *>(tabs_->currentWidget());
}

// Rebuilds the tabs after the set of sheets changes. Grids are made anew, while the models and
// measured number widths of sheets that remain are carried over.
void WorkbookView::sheetsChanged() {
    // Removing and adding tabs changes the current one. The flag keeps showTab() from taking that
    // for the operator's choice.
    syncing_ = true;
    std::map<Worksheet *, SheetModel *> kept;
    while (tabs_->count() > 0) {
        QWidget *page = tabs_->widget(0);
        tabs_->removeTab(0);
        // Taking a tab out does not delete its page, so that is done here, once control is back in
        // the event loop.
        page->deleteLater();
    }
    for (const auto &sheet : book_->sheets()) {
        if (sheet->chartSheet)
            continue;
        auto *grid = new QTableView;
        SheetModel *model =
            models_.count(sheet.get()) ? models_[sheet.get()] : new SheetModel(sheet, this);
        kept[sheet.get()] = model;
        grid->setModel(model);
        grid->setItemDelegate(new CellDelegate(grid));
        grid->setWordWrap(false);
        grid->verticalHeader()->setDefaultSectionSize(20);
        grid->horizontalHeader()->setDefaultSectionSize(64);
        // The full scan for the widest number in each column happens once per sheet; after that
        // cellChanged() keeps the widths current.
        if (!numberWidths_.count(sheet.get())) {
            auto &widths = numberWidths_[sheet.get()];
            sheet->forEachCell([&](int row, int column, const Cell &cell) {
                if (cell.kind == CellValue::Kind::Number)
                    widths[column] =
                        std::max(widths[column], numberWidth(grid, model->shownText(row, column)));
            });
        }
        applyWidths(sheet.get(), grid);
        tabs_->addTab(grid, sheet->Name());
    }
    // What is left in models_ but not in kept belongs to sheets that are gone. The widths go too,
    // as they are keyed by the sheet's address, which a later sheet could get.
    for (auto &[sheet, model] : models_)
        if (!kept.count(sheet)) {
            model->deleteLater();
            numberWidths_.erase(sheet);
        }
    models_ = kept;
    // Cleared before the next call, which sets and clears the same flag for itself.
    syncing_ = false;
    activeSheetChanged();
    titleChanged();
}

void WorkbookView::activeSheetChanged() {
    const auto active = book_->ActiveSheet();
    const int index = active ? active->Index() - 1 : 0;
    syncing_ = true;
    tabs_->setCurrentIndex(index);
    syncing_ = false;
    // The newly current grid is brought to the window's scroll position, in the next frame.
    applyScroll();
}

void WorkbookView::showTab(int index) {
    // Skips tab changes made by the view itself, and the index -1 that is reported when no tab is
    // left.
    if (syncing_ || index < 0 || !book_->isOpen())
        return;
    book_->Worksheets().Item(index + 1)->Activate(); // the operator chose another sheet
}

void WorkbookView::titleChanged() {
    // The call from the constructor does nothing, as there is no sub-window yet; addBook() calls
    // again once it has set one.
    if (sub_ && book_->isOpen())
        sub_->setWindowTitle(book_->Name() + (book_->Saved() ? QString() : QStringLiteral(" *")));
}

void WorkbookView::holdFrame() {
    // A running timer is not restarted, as that would put painting off for as long as writing goes
    // on. Changes at 0, 10 and 35 ms are painted together at about 40 ms.
    if (!frame_.isActive())
        frame_.start();
}

void WorkbookView::showFrame() {
    // Scrolling goes first, so rows it adds exist before the changes are announced. The flag is
    // cleared beforehand, so that a new request waits for the next frame.
    if (scrollPending_) {
        scrollPending_ = false;
        scrollGrid();
    }
    for (const auto &[sheet, model] : models_)
        model->flushChanges();
}

void WorkbookView::cellChanged(Worksheet *sheet, int row, int column) {
    const auto it = models_.find(sheet);
    // A sheet without a model, such as a chart sheet, has no grid to update.
    if (it == models_.end())
        return;
    holdFrame();
    // Must come before the width is set below: the cell may lie in a column the model has yet to
    // add.
    it->second->cellChanged(row, column);
    if (sheet->value(row, column).kind != CellValue::Kind::Number)
        return;
    QTableView *grid = gridOf(sheet);
    if (!grid)
        return;
    int &widest = numberWidths_[sheet][column];
    const int width = numberWidth(grid, it->second->shownText(row, column));
    // Columns widen for numbers but do not shrink again when a shorter one replaces the widest.
    if (width <= widest)
        return;
    widest = width;
    // A column that is wide enough already, by its stored width or by the operator's hand, is left
    // alone.
    if (grid->columnWidth(column - 1) < width)
        grid->setColumnWidth(column - 1, width);
}

// Finds the page by the sheet its model shows, so the result does not depend on the order of the
// tabs; nullptr when the sheet has no tab.
QTableView *WorkbookView::gridOf(const Worksheet *sheet) const {
    for (int i = 0; i < tabs_->count(); ++i) {
        auto *grid = qobject_cast<QTableView *>(tabs_->widget(i));
        auto *model = grid ? qobject_cast<SheetModel *>(grid->model()) : nullptr;
        if (model && model->sheet() == sheet)
            return grid;
    }
    return nullptr;
}

int WorkbookView::numberWidth(const QTableView *grid, const QString &text) {
    // Numbers are plain characters: adding up their widths spares laying out every number
    // written, and never comes out narrower than the laid-out text.
    if (textMargin_ < 0) {
        // Measured once, from the first grid that asks, and reused for the others; this counts on
        // the grids sharing one font and style.
        textMargin_ = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        const QFontMetricsF metrics(grid->font());
        for (size_t c = 0; c < asciiWidths_.size(); ++c)
            asciiWidths_[c] = metrics.horizontalAdvance(QChar(char16_t(c)));
    }
    // Sums the stored character widths. A sum of 41.3 with a margin of 3 gives 42 + 6 + 2 = 50
    // pixels.
    qreal width = 0;
    for (const QChar c : text) {
        if (c.unicode() >= asciiWidths_.size()) {
            // A character outside the table makes the whole text be measured, replacing the
            // partial sum.
            width = QFontMetricsF(grid->font()).horizontalAdvance(text);
            break;
        }
        width += asciiWidths_[c.unicode()];
    }
    // The item's text margins on both sides, and a pixel to spare.
    return int(std::ceil(width)) + 2 * textMargin_ + 2;
}

void WorkbookView::columnsChanged(Worksheet *sheet) {
    if (QTableView *grid = gridOf(sheet))
        applyWidths(sheet, grid);
}

void WorkbookView::applyWidths(Worksheet *sheet, QTableView *grid) {
    const int columns = grid->model()->columnCount();
    const auto &numbers = numberWidths_[sheet];
    for (int c = 1; c <= columns; ++c) {
        const double width = sheet->columnWidth(c);
        const auto number = numbers.find(c);
        // A negative width means that the sheet stores none. Without a number to fit either, the
        // column stays as it is.
        if (width < 0 && number == numbers.end())
            continue;
        // Widths are stored in characters and turned into pixels at 7 a character plus 5: 8.43
        // gives 64.01, rounded to 64.
        const int stored = width >= 0 ? int(std::lround(width * 7 + 5))
                                      : grid->horizontalHeader()->defaultSectionSize();
        // The wider of the two wins, so a stored width of 4 (33 pixels) still becomes 50 for a
        // number that needs 50.
        grid->setColumnWidth(c - 1, std::max(stored, number == numbers.end() ? 0 : number->second));
    }
}

void WorkbookView::applyState() {
    if (!sub_)
        return;
    // Inside the viewer the change goes through applySubWindowState(), which also restores the
    // active sub-window; a view elsewhere just takes the state.
    if (auto *viewer = qobject_cast<SpreadsheetWindow *>(window()))
        viewer->applySubWindowState(sub_, book_->window()->WindowState());
    else
        SpreadsheetWindow::showInState(sub_, book_->window()->WindowState());
}

void WorkbookView::applyScroll() {
    // Only notes the wish. Several scrolls within one frame end in a single move to the latest
    // position.
    scrollPending_ = true;
    holdFrame();
}

void WorkbookView::scrollGrid() {
    QTableView *grid = currentGrid();
    if (!grid || !book_->isOpen())
        return;
    const auto window = book_->window();
    auto *model = qobject_cast<SheetModel *>(grid->model());
    // The scroll range must know rows just added; laying out the grid on every scroll would
    // measure its row headers again for each row written.
    const bool added = model && model->ensureRows(window->ScrollRow() + visibleRows());
    // A scroll bar clamps values beyond its maximum, so the layout is renewed first when its range
    // is too short for the wanted row.
    if (added || grid->verticalScrollBar()->maximum() < window->ScrollRow() - 1)
        grid->doItemsLayout();
    // ScrollRow and ScrollColumn count from 1, the bars from 0.
    grid->verticalScrollBar()->setValue(window->ScrollRow() - 1);
    grid->horizontalScrollBar()->setValue(window->ScrollColumn() - 1);
}

int WorkbookView::visibleRows() const {
    QTableView *grid = currentGrid();
    if (!grid)
        return Window::kNominalRows;
    // At least 1, because it is the divisor below.
    const int rowHeight = std::max(1, grid->verticalHeader()->defaultSectionSize());
    const int height = grid->viewport()->height();
    // A grid not shown yet (or reduced to an icon) has no real size: count as a window would.
    if (!grid->isVisible() || height < rowHeight)
        return Window::kNominalRows;
    // Rounds up, so a partly visible row counts: 410 pixels with rows of 20 give 429 / 20 = 21.
    return (height + rowHeight - 1) / rowHeight;
}

int WorkbookView::visibleColumns() const {
    QTableView *grid = currentGrid();
    if (!grid)
        return Window::kNominalColumns;
    const int width = std::max(1, grid->horizontalHeader()->defaultSectionSize());
    if (!grid->isVisible() || grid->viewport()->width() < width)
        return Window::kNominalColumns;
    // Rounded up like the rows: 650 pixels with columns of 64 give 713 / 64 = 11.
    return (grid->viewport()->width() + width - 1) / width;
}

// ---- SpreadsheetWindow ----

SpreadsheetWindow::SpreadsheetWindow(SpreadsheetApp *app) : app_(app), area_(new QMdiArea(this)) {
    setWindowTitle(model::jpOrEn("ブック", "Workbooks"));
    // The program ends with its main window, whether or not workbooks are shown; closing
    // this window only hides the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setCentralWidget(area_);
    // Each sub-window shows its own workbook's window state: the area would otherwise restore a
    // maximized workbook whenever another one is activated (opened, or closed in front of it).
    area_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    resize(960, 640);
    QMenu *file = menuBar()->addMenu(model::jpOrEn("ファイル(&F)", "&File"));
    file->addAction(model::jpOrEn("上書き保存(&S)", "&Save"), QKeySequence::Save, this,
                    [this] { saveActive(false); });
    file->addAction(model::jpOrEn("名前を付けて保存(&A)...", "Save &As..."), QKeySequence::SaveAs,
                    this, [this] { saveActive(true); });
    file->addSeparator();
    file->addAction(model::jpOrEn("閉じる(&C)", "&Close"), QKeySequence::Close, this, [this] {
        if (QMdiSubWindow *sub = area_->activeSubWindow())
            sub->close();
    });
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        // Activations that the application itself caused arrive with syncing_ set and must not be
        // sent back to it. A null sub-window means that none is active now.
        if (syncing_ || !sub)
            return;
        for (const auto &[book, s] : subs_)
            if (s == sub && app_->isRunning())
                app_->activate(const_cast<Workbook *>(book));
    });
}

WorkbookView *SpreadsheetWindow::viewOf(const Workbook *book) const {
    const auto it = subs_.find(book);
    return it == subs_.end() ? nullptr : qobject_cast<WorkbookView *>(it->second->widget());
}

void SpreadsheetWindow::followApplication() {
    // The order matters: Visible() throws once the application has ended, so isRunning() is asked
    // first.
    if (!app_->isRunning() || !app_->Visible()) {
        hide();
        return;
    }
    switch (app_->WindowState()) {
    case xlMinimized:
        showMinimized();
        break;
    case xlMaximized:
        showMaximized();
        break;
    default:
        showNormal();
        break;
    }
}

void SpreadsheetWindow::addBook(const std::shared_ptr<Workbook> &book) {
    auto *view = new WorkbookView(book);
    QMdiSubWindow *sub = area_->addSubWindow(view);
    // Closing must not delete the sub-window, because removeBook() takes it out and schedules its
    // deletion.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // Lets eventFilter() see the close event before the sub-window does.
    sub->installEventFilter(this);
    // The File menu's Close closes the active workbook; the sub-window's own Close taking the
    // same keys would leave a maximized workbook's key ambiguous, and nothing would close.
    const QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
    for (QAction *action : sub->systemMenu()->actions())
        if (std::ranges::any_of(action->shortcuts(),
                                [&](const QKeySequence &k) { return closeKeys.contains(k); }))
            action->setShortcuts({});
    // The title and state calls below return at once while the view has no sub-window, so this
    // comes first.
    view->setSubWindow(sub);
    view->titleChanged();
    // Entered before applyState(), which leads to showActive() and its lookup in this map.
    subs_[book.get()] = sub;
    view->applyState();
}

void SpreadsheetWindow::removeBook(Workbook *book) {
    const auto it = subs_.find(book);
    if (it == subs_.end())
        return;
    QMdiSubWindow *sub = it->second;
    // Forgotten first, so that activations caused by hiding and removing it no longer find the
    // workbook here.
    subs_.erase(it);
    sub->removeEventFilter(this);
    if (auto *view = qobject_cast<WorkbookView *>(sub->widget()))
        view->release();
    sub->hide();
    area_->removeSubWindow(sub);
    sub->deleteLater(); // the caller may be running inside this sub-window's own handler
}

void SpreadsheetWindow::showInState(QWidget *widget, int state) {
    switch (state) {
    case xlMinimized:
        widget->showMinimized();
        break;
    case xlMaximized:
        widget->showMaximized();
        break;
    default:
        widget->showNormal();
        break;
    }
}

void SpreadsheetWindow::applySubWindowState(QMdiSubWindow *sub, int state) {
    // Reducing a sub-window to an icon makes the area activate another one of its own
    // choosing; the application has already chosen, so the area follows it instead.
    syncing_ = true;
    showInState(sub, state);
    syncing_ = false;
    // Puts the application's active workbook back in front after the area may have picked another.
    showActive();
}

void SpreadsheetWindow::showActive() {
    const auto book = app_->isRunning() ? app_->ActiveWorkbook() : nullptr;
    const auto it = book ? subs_.find(book.get()) : subs_.end();
    // Reached with no workbook open, or while the active one has no sub-window yet; the area is
    // then left as it is.
    if (it == subs_.end())
        return;
    syncing_ = true;
    area_->setActiveSubWindow(it->second);
    syncing_ = false;
}

bool SpreadsheetWindow::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::Close)
        return QMainWindow::eventFilter(watched, event);
    // The operator closes a workbook: ask as for any changed workbook.
    for (const auto &[book, sub] : subs_) {
        if (sub != watched)
            continue;
        // An owning reference keeps the workbook alive while it is asked about and closed, since
        // the map holds plain pointers.
        std::shared_ptr<Workbook> held;
        for (const auto &b : app_->books())
            if (b.get() == book)
                held = b;
        // A workbook the application no longer lists needs no question, and its window may close.
        bool closed = !held;
        // An error leaves closed at false, so the window stays open with its workbook after the
        // message.
        try {
            closed = closed || held->askAndClose();
        } catch (const model::RuntimeError &error) {
            Dialogs::MsgBox(error.Description(), MsgIcon::Critical);
        }
        // Ignoring the event and returning true keep it from the sub-window. Returning here also
        // matters because closing can erase the map entry being visited.
        if (!closed)
            event->ignore();
        return !closed;
    }
    return QMainWindow::eventFilter(watched, event);
}

void SpreadsheetWindow::closeEvent(QCloseEvent *event) {
    bool closed = false;
    try {
        // An application that has ended is not asked. Otherwise the window closes when the
        // operator agreed for each workbook; an error counts as a refusal.
        closed = !app_->isRunning() || app_->closeByOperator();
    } catch (const model::RuntimeError &error) {
        Dialogs::MsgBox(error.Description(), MsgIcon::Critical);
    }
    if (closed)
        event->accept();
    else
        event->ignore();
}

void SpreadsheetWindow::saveActive(bool choosePath) {
    const auto book = app_->isRunning() ? app_->ActiveWorkbook() : nullptr;
    if (!book)
        return;
    // Covers both ways of saving, so a failure is shown to the operator and does not leave the
    // menu handler.
    try {
        if (!choosePath) {
            book->Save();
            return;
        }
        // A workbook not saved before is offered under its name, such as Book1.xlsx; others start
        // from their present path.
        const QString start =
            book->path().isEmpty() ? book->Name() + QStringLiteral(".xlsx") : book->path();
        QString path = Dialogs::GetSaveFileName(
            model::jpOrEn("名前を付けて保存", "Save As"), start,
            model::jpOrEn("ブック (*.xlsx);;マクロ有効ブック (*.xlsm)",
                          "Workbook (*.xlsx);;Macro-enabled workbook (*.xlsm)"));
        // An empty path means that the dialog was cancelled, and nothing is written.
        if (path.isEmpty())
            return;
        // Any other ending gets .xlsx added, not replaced: "report" becomes "report.xlsx" and
        // "report.xls" becomes "report.xls.xlsx".
        if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) &&
            !path.endsWith(QLatin1String(".xlsm"), Qt::CaseInsensitive))
            path += QStringLiteral(".xlsx");
        book->SaveAs(path);
    } catch (const model::RuntimeError &error) {
        Dialogs::MsgBox(error.Description(), MsgIcon::Critical);
    }
}

} // namespace quenlo::platform::spreadsheet
