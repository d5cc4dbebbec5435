// The spreadsheet application object that the measurement engine drives as it would drive
// Excel through automation: workbooks held in memory and saved as real .xlsx files, and a
// viewer window of its own while it is visible.
#pragma once

#include "Window.h"
#include "Workbook.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace quenlo::platform::spreadsheet {

class SpreadsheetApp;
class SpreadsheetWindow;

// The `Workbooks` collection of the application, in the order the workbooks were opened.
class WorkbookCollection {
public:
    explicit WorkbookCollection(SpreadsheetApp *app) : app_(app) {}
    int Count() const;
    // By position from 1, or by name in any letter case; throws the subscript error (9).
    std::shared_ptr<Workbook> Item(int index) const;
    std::shared_ptr<Workbook> Item(const QString &name) const;
    std::shared_ptr<Workbook> operator()(int index) const { return Item(index); }
    std::shared_ptr<Workbook> operator()(const QString &name) const { return Item(name); }
    // A new workbook ("Book1", "Book2" ...), made active.
    std::shared_ptr<Workbook> Add();
    // Opens the file (.xlsx, .xlsm, legacy .xls) and makes it active. A file that is open
    // already is activated. Throws model::RuntimeError (1004) when it cannot be opened or
    // another open workbook has the same name.
    std::shared_ptr<Workbook> Open(const QString &filename);

private:
    SpreadsheetApp *app_;
};

class SpreadsheetApp : public std::enable_shared_from_this<SpreadsheetApp> {
public:
    // The running application, as attaching to it finds it; nullptr when none runs.
    static std::shared_ptr<SpreadsheetApp> GetObject();
    // Starts a new application: invisible, without workbooks, alerts on.
    static std::shared_ptr<SpreadsheetApp> CreateObject();
    // For the program's exit: asks about every changed workbook of every running application
    // (save, discard or cancel). False when the operator cancelled the exit.
    static bool QueryExit();

    ~SpreadsheetApp();
    SpreadsheetApp(const SpreadsheetApp &) = delete;
    SpreadsheetApp &operator=(const SpreadsheetApp &) = delete;

    // A visible application shows its viewer and keeps running when the program lets go of
    // it, as an application under the operator's control does. An invisible one ends, with
    // its workbooks unsaved, when its last reference goes.
    bool Visible() const;
    void setVisible(bool visible);
    int WindowState() const;
    // xlMinimized, xlNormal or xlMaximized; anything else is refused (1004).
    void setWindowState(int state);
    bool DisplayAlerts() const;
    void setDisplayAlerts(bool on);

    WorkbookCollection Workbooks() { return WorkbookCollection(this); }
    std::shared_ptr<Workbook> ActiveWorkbook() const; // nullptr when none is open
    std::shared_ptr<Window> ActiveWindow() const;     // nullptr when none is open
    // The window whose caption is the given workbook name; throws the subscript error (9).
    std::shared_ptr<Window> Windows(const QString &caption) const;
    // The selected cell of the active sheet; nullopt when no workbook is open.
    std::optional<Range> Selection() const;
    // Closes every workbook (asking about changed ones unless alerts are off) and ends the
    // application. False when the operator cancelled; the application then keeps running.
    bool Quit();

    // For the layer and its viewer.
    bool isRunning() const { return running_; }
    const std::vector<std::shared_ptr<Workbook>> &books() const { return books_; }
    void activate(Workbook *book);
    // The most recently active other workbook whose window is not an icon becomes active;
    // without one the activation stays where it is.
    void activateNextWindow(Workbook *book);
    void bookClosed(Workbook *book);
    SpreadsheetWindow *viewer() const { return viewer_; }
    // The operator closed the viewer: like Quit with every question asked, but the
    // application stays, hidden. False when the operator cancelled.
    bool closeByOperator();

private:
    friend class WorkbookCollection;
    SpreadsheetApp() = default;
    void checkRunning() const;
    void addBook(const std::shared_ptr<Workbook> &book);
    void ensureViewer();

    std::vector<std::shared_ptr<Workbook>> books_;
    Workbook *active_ = nullptr;
    std::vector<Workbook *> recent_; // the open workbooks, the most recently active first
    bool running_ = true;
    bool visible_ = false;
    bool alerts_ = true;
    int state_ = xlNormal;
    int bookCounter_ = 0;
    SpreadsheetWindow *viewer_ = nullptr;
};

} // namespace quenlo::platform::spreadsheet
