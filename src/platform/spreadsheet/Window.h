// The window of a workbook (Excel's Window): its state, the rows it shows and its scrolling.
// The viewer shows it when the application is visible; without the viewer it keeps the same
// state and a nominal size, so the program behaves alike whether or not it is watched.
#pragma once

#include <QString>
#include <map>

namespace quenlo::platform::spreadsheet {

class Workbook;
class Worksheet;

// Window states, with the values the program stores.
constexpr int xlMinimized = -4140;
constexpr int xlNormal = -4143;
constexpr int xlMaximized = -4137;

// The cells a window shows (Excel's VisibleRange): its top-left cell and size.
struct VisibleCells {
    int Row = 1;
    int Column = 1;
    int RowsCount = 1;
    int ColumnsCount = 1;
};

// What the viewer does for a window it shows.
class WindowView {
public:
    virtual ~WindowView() = default;
    virtual void applyState() = 0;
    virtual void applyScroll() = 0;
    virtual int visibleRows() const = 0; // rows shown, a partly shown one included
    virtual int visibleColumns() const = 0;
};

class Window {
public:
    // Rows and columns a window shows while no viewer shows it.
    static constexpr int kNominalRows = 30;
    static constexpr int kNominalColumns = 12;

    explicit Window(Workbook *book) : book_(book) {}

    QString Caption() const;
    void Activate();
    int WindowState() const;
    // xlMinimized, xlNormal or xlMaximized; anything else is refused (1004). As in any
    // window holding several documents, the active workbook's window reduced to an icon hands
    // the activation to the next workbook window that is not an icon, and a window brought
    // back from an icon becomes the active one.
    void setWindowState(int state);
    VisibleCells VisibleRange() const;
    // Scrolls the active sheet by rows and columns; never before row or column 1. Each sheet
    // keeps its own position, so a sheet shown again is where it was left.
    void SmallScroll(int Down = 0, int Up = 0, int ToRight = 0, int ToLeft = 0);
    int ScrollRow() const { return scroll().row; }
    int ScrollColumn() const { return scroll().column; }

    void setView(WindowView *view) { view_ = view; }
    void detach() {
        book_ = nullptr;
        view_ = nullptr;
    }

private:
    struct Scroll {
        int row = 1;
        int column = 1;
    };
    Workbook *checkedBook() const;
    const Worksheet *activeSheet() const; // nullptr once the workbook closed
    Scroll scroll() const;

    Workbook *book_;
    WindowView *view_ = nullptr;
    int state_ = xlMaximized;
    std::map<const Worksheet *, Scroll> scrolls_;
};

} // namespace quenlo::platform::spreadsheet
