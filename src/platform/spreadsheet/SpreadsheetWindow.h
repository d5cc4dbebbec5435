// The viewer of a visible spreadsheet application: one main window with one sub-window per
// workbook, each with sheet tabs and a grid, so the operator watches result rows arrive.
#pragma once

#include "SpreadsheetApp.h"

#include <QAbstractTableModel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <utility>

class QMdiArea;
class QTabWidget;
class QTableView;

namespace quenlo::platform::spreadsheet {

// The cells of one worksheet for a grid. It shows the used rows and a margin below them (and
// below the scrolled-to rows), growing as rows arrive.
class SheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SheetModel(std::shared_ptr<Worksheet> sheet, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Tells whether a cell holds a number, for the grid's drawing.
    static constexpr int kNumberRole = Qt::UserRole + 1;

    Worksheet *sheet() const { return sheet_.get(); }
    // The text the cell shows: a number in its cell's number format.
    QString shownText(int row, int column) const;
    // A written cell is only noted; the grid hears of it at the next frame, so rows written
    // faster than a screen shows them cost one repaint of what changed.
    void cellChanged(int row, int column);
    // Tells the grid of the cells written since the last frame.
    void flushChanges();
    // Shows at least this many rows; true when it added rows for that.
    bool ensureRows(int rows);

private:
    static constexpr int kMargin = 100;
    std::shared_ptr<Worksheet> sheet_;
    std::set<std::pair<int, int>> changed_; // row, column (from 0) written since the last frame
    int rows_ = 0;
    int columns_ = 0;
};

// One workbook's sub-window content: the sheet tabs and their grids.
class WorkbookView : public QWidget, public WorkbookObserver, public WindowView {
    Q_OBJECT
public:
    WorkbookView(std::shared_ptr<Workbook> book, QWidget *parent = nullptr);
    ~WorkbookView() override;

    Workbook *book() const { return book_.get(); }
    QTabWidget *tabs() const { return tabs_; }
    QTableView *currentGrid() const;
    void setSubWindow(QMdiSubWindow *sub) { sub_ = sub; }
    void release(); // the workbook closed

    void cellChanged(Worksheet *sheet, int row, int column) override;
    void columnsChanged(Worksheet *sheet) override;
    void sheetsChanged() override;
    void activeSheetChanged() override;
    void titleChanged() override;

    void applyState() override;
    void applyScroll() override;
    int visibleRows() const override;
    int visibleColumns() const override;

private:
    void showTab(int index);
    // A column is as wide as stored, or as its widest number needs.
    void applyWidths(Worksheet *sheet, QTableView *grid);
    QTableView *gridOf(const Worksheet *sheet) const;
    int numberWidth(const QTableView *grid, const QString &text);
    // Rows may arrive far faster than a screen shows them: written cells and the scroll reach
    // the grids at most once a frame, however many came in between.
    void holdFrame();
    void showFrame();
    void scrollGrid();

    std::shared_ptr<Workbook> book_;
    QTimer frame_;
    QTabWidget *tabs_;
    QPointer<QMdiSubWindow> sub_;
    std::map<Worksheet *, SheetModel *> models_;
    std::map<Worksheet *, std::map<int, int>> numberWidths_; // widest number per column, pixels
    std::array<qreal, 128> asciiWidths_{};
    int textMargin_ = -1; // not measured yet
    bool syncing_ = false;
    bool scrollPending_ = false;
};

class SpreadsheetWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit SpreadsheetWindow(SpreadsheetApp *app);

    // Shows, hides and sets the window state as the application says.
    void followApplication();
    void addBook(const std::shared_ptr<Workbook> &book);
    void removeBook(Workbook *book);
    void showActive();
    // Shows a workbook's sub-window in a window state, keeping the application's choice of
    // the active workbook.
    void applySubWindowState(QMdiSubWindow *sub, int state);
    static void showInState(QWidget *widget, int state);

    QMdiArea *area() const { return area_; }
    WorkbookView *viewOf(const Workbook *book) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void saveActive(bool choosePath);

    SpreadsheetApp *app_;
    QMdiArea *area_;
    std::map<const Workbook *, QMdiSubWindow *> subs_;
    bool syncing_ = false;
};

} // namespace quenlo::platform::spreadsheet
