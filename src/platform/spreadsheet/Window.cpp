// Workbook windows: state, visible cells and scrolling.
#include "Window.h"

#include "AutomationErrors.h"
#include "Workbook.h"

namespace quenlo::platform::spreadsheet {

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
    state_ = state;
    if (view_)
        view_->applyState();
}

VisibleCells Window::VisibleRange() const {
    checkedBook();
    VisibleCells cells;
    cells.Row = scrollRow_;
    cells.Column = scrollColumn_;
    cells.RowsCount = view_ ? std::max(1, view_->visibleRows()) : kNominalRows;
    cells.ColumnsCount = view_ ? std::max(1, view_->visibleColumns()) : kNominalColumns;
    return cells;
}

void Window::SmallScroll(int Down, int Up, int ToRight, int ToLeft) {
    checkedBook();
    const long long row = (long long)scrollRow_ + Down - Up;
    const long long column = (long long)scrollColumn_ + ToRight - ToLeft;
    scrollRow_ = int(std::clamp<long long>(row, 1, Worksheet::kMaxRows));
    scrollColumn_ = int(std::clamp<long long>(column, 1, Worksheet::kMaxColumns));
    if (view_)
        view_->applyScroll();
}

} // namespace quenlo::platform::spreadsheet
