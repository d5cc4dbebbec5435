// Workbook windows: state, visible cells and scrolling.
#include "Window.h"

#include "AutomationErrors.h"
#include "SpreadsheetApp.h"
#include "Workbook.h"

namespace quenlo::platform::spreadsheet {

// Keeps a workbook window's state and scroll positions, whether or not a view is attached. Calls
// that need the workbook go through checkedBook, which throws once the book is detached or closed.
// Changes are stored here first and an attached view is told afterwards, so it can read the new
// values back.
Workbook *Window::checkedBook() const {
    if (!book_ || !book_->isOpen())
        throw applicationGoneError();
    return book_;
}

QString Window::Caption() const {
    return checkedBook()->Name();
}

void Window::Activate() {
    checkedBook()->Activate();
}

int Window::WindowState() const {
    checkedBook();
    return state_;
}

void Window::setWindowState(int state) {
    checkedBook();
    if (state != xlMinimized && state != xlNormal && state != xlMaximized)
        throw objectDefinedError(QStringLiteral("Unable to set the WindowState property"));
    const int before = state_;
    // Stored before any activation below, so code reached through activateNextWindow or Activate
    // already reads the new state.
    state_ = state;
    SpreadsheetApp *app = book_->application();
    if (state == xlMinimized && app->ActiveWorkbook().get() == book_)
        app->activateNextWindow(book_);
    else if (before == xlMinimized && state != xlMinimized)
        book_->Activate();
    if (view_)
        view_->applyState();
}

const Worksheet *Window::activeSheet() const {
    return book_ && book_->isOpen() ? book_->ActiveSheet().get() : nullptr;
}

Window::Scroll Window::scroll() const {
    // Looked up with find so that reading adds no entry; a sheet never scrolled reports row 1,
    // column 1.
    const auto it = scrolls_.find(activeSheet());
    return it == scrolls_.end() ? Scroll{} : it->second;
}

VisibleCells Window::VisibleRange() const {
    checkedBook();
    VisibleCells cells;
    const Scroll at = scroll();
    cells.Row = at.row;
    cells.Column = at.column;
    cells.RowsCount = view_ ? std::max(1, view_->visibleRows()) : kNominalRows;
    cells.ColumnsCount = view_ ? std::max(1, view_->visibleColumns()) : kNominalColumns;
    return cells;
}

void Window::SmallScroll(int Down, int Up, int ToRight, int ToLeft) {
    checkedBook();
    Scroll &at = scrolls_[activeSheet()];
    // Computed in 64 bits so that extreme arguments cannot overflow before the clamp. From row 5,
    // Up = 10 gives -5, which becomes 1.
    const long long row = (long long)at.row + Down - Up;
    const long long column = (long long)at.column + ToRight - ToLeft;
    at.row = int(std::clamp<long long>(row, 1, Worksheet::kMaxRows));
    at.column = int(std::clamp<long long>(column, 1, Worksheet::kMaxColumns));
    if (view_)
        view_->applyScroll();
}

} // namespace quenlo::platform::spreadsheet
