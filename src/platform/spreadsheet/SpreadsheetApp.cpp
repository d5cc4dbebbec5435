// The application object: running instances, the workbooks collection, activation, the
// questions on quitting, and the viewer that a visible application shows.
#include "SpreadsheetApp.h"

#include "AutomationErrors.h"
#include "SpreadsheetWindow.h"
#include "model/TextTable.h"

#include <QApplication>
#include <QFileInfo>

namespace quenlo::platform::spreadsheet {

namespace {

// Every running application, in the order they were started; the first is the one that
// attaching finds.
std::vector<std::weak_ptr<SpreadsheetApp>> &runningApps() {
    // Weak references let an invisible application end with its last outside reference; the list
    // itself does not keep it alive.
    static std::vector<std::weak_ptr<SpreadsheetApp>> apps;
    return apps;
}

// Visible applications stay alive without the program's reference, as an application under
// the operator's control does.
std::vector<std::shared_ptr<SpreadsheetApp>> &keptApps() {
    static std::vector<std::shared_ptr<SpreadsheetApp>> apps;
    return apps;
}

// Adds or drops the application's own strong reference. Repeating a call with the same value
// changes nothing, so setVisible() can call it each time.
void keep(const std::shared_ptr<SpreadsheetApp> &app, bool on) {
    auto &kept = keptApps();
    const auto it = std::find(kept.begin(), kept.end(), app);
    if (on && it == kept.end())
        kept.push_back(app);
    if (!on && it != kept.end()) {
        // Let go later: the caller may be the application's own viewer, inside its handler.
        std::shared_ptr<SpreadsheetApp> last = *it;
        // The local copy keeps the application alive while the list lets go. The queued call holds
        // another copy and releases it from the event loop, after the present handler has
        // returned.
        kept.erase(it);
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [last]() mutable { last.reset(); },
                Qt::QueuedConnection);
    }
}

} // namespace

// ---- WorkbookCollection ----

int WorkbookCollection::Count() const {
    app_->checkRunning();
    return int(app_->books_.size());
}

std::shared_ptr<Workbook> WorkbookCollection::Item(int index) const {
    app_->checkRunning();
    // Positions count from 1, so index 1 is books_[0].
    if (index < 1 || index > int(app_->books_.size()))
        throw model::RuntimeError::SubscriptOutOfRange();
    return app_->books_[size_t(index - 1)];
}

std::shared_ptr<Workbook> WorkbookCollection::Item(const QString &name) const {
    app_->checkRunning();
    for (const auto &book : app_->books_)
        if (book->Name().compare(name, Qt::CaseInsensitive) == 0)
            return book;
    throw model::RuntimeError::SubscriptOutOfRange();
}

std::shared_ptr<Workbook> WorkbookCollection::Add() {
    app_->checkRunning();
    // The counter is raised before use and not lowered on closing: after Book1 is closed, the next
    // new workbook is Book2.
    auto book = Workbook::createNew(app_, QStringLiteral("Book%1").arg(++app_->bookCounter_));
    app_->addBook(book);
    return book;
}

std::shared_ptr<Workbook> WorkbookCollection::Open(const QString &filename) {
    app_->checkRunning();
    const QFileInfo info(filename);
    for (const auto &book : app_->books_) {
        // A workbook without a path has no file to compare. The same file is matched before the
        // name check, which would otherwise refuse it.
        if (!book->path().isEmpty() && QFileInfo(book->path()) == info) {
            book->Activate();
            return book;
        }
        if (book->Name().compare(info.fileName(), Qt::CaseInsensitive) == 0)
            throw model::RuntimeError(1004,
                                      model::jpOrEn("'%1' という名前のブックは既に開かれています。",
                                                    "A workbook named '%1' is open already.")
                                          .arg(info.fileName()));
    }
    // A failure to open throws before addBook(), which leaves the collection and the active
    // workbook as they were.
    auto book = Workbook::open(app_, filename);
    app_->addBook(book);
    return book;
}

// ---- SpreadsheetApp ----

std::shared_ptr<SpreadsheetApp> SpreadsheetApp::GetObject() {
    auto &apps = runningApps();
    // Entries that are gone or have quit are erased on the way to the first running one; those
    // behind it stay until a later call.
    for (auto it = apps.begin(); it != apps.end();) {
        auto app = it->lock();
        if (app && app->running_)
            return app;
        it = apps.erase(it);
    }
    return nullptr;
}

std::shared_ptr<SpreadsheetApp> SpreadsheetApp::CreateObject() {
    // The constructor is private, so std::make_shared cannot be used. Handing the object to a
    // shared_ptr at once is also what makes shared_from_this() work later.
    std::shared_ptr<SpreadsheetApp> app(new SpreadsheetApp);
    runningApps().push_back(app);
    return app;
}

bool SpreadsheetApp::QueryExit() {
    // Walks copies of both lists, because closing a workbook removes it from the application's
    // list during the loop.
    for (const auto &weak : std::vector<std::weak_ptr<SpreadsheetApp>>(runningApps())) {
        const auto app = weak.lock();
        if (!app || !app->running_)
            continue;
        // Saved workbooks are passed over without a question. The first refusal ends the whole
        // round, and later workbooks are not asked about.
        for (const auto &book : std::vector<std::shared_ptr<Workbook>>(app->books_))
            if (!book->Saved() && !book->askAndClose())
                return false;
    }
    return true;
}

SpreadsheetApp::~SpreadsheetApp() {
    for (const auto &book : books_)
        book->orphan(); // a workbook the program still holds now reports the application gone
    // Widgets can only go while the GUI still exists; at the very end the process takes them.
    if (viewer_ && QApplication::instance())
        delete viewer_;
}

void SpreadsheetApp::checkRunning() const {
    if (!running_)
        throw applicationGoneError();
}

bool SpreadsheetApp::Visible() const {
    checkRunning();
    return visible_;
}

void SpreadsheetApp::setVisible(bool visible) {
    checkRunning();
    // Must be set before followApplication(), which reads it back to decide between showing and
    // hiding.
    visible_ = visible;
    // The viewer is created on the first showing; hiding an application that was not shown before
    // creates none.
    if (visible)
        ensureViewer();
    if (viewer_)
        viewer_->followApplication();
    keep(shared_from_this(), visible);
}

int SpreadsheetApp::WindowState() const {
    checkRunning();
    return state_;
}

void SpreadsheetApp::setWindowState(int state) {
    checkRunning();
    if (state != xlMinimized && state != xlNormal && state != xlMaximized)
        throw objectDefinedError(QStringLiteral("Unable to set the WindowState property"));
    // Stored even while the application is invisible; the viewer takes it up when it is next
    // shown.
    state_ = state;
    if (viewer_)
        viewer_->followApplication();
}

bool SpreadsheetApp::DisplayAlerts() const {
    checkRunning();
    return alerts_;
}

void SpreadsheetApp::setDisplayAlerts(bool on) {
    checkRunning();
    alerts_ = on;
}

std::shared_ptr<Workbook> SpreadsheetApp::ActiveWorkbook() const {
    checkRunning();
    // active_ is a plain pointer, so the owning pointer is looked up in the list. With no active
    // workbook nothing matches.
    for (const auto &book : books_)
        if (book.get() == active_)
            return book;
    return nullptr;
}

std::shared_ptr<Window> SpreadsheetApp::ActiveWindow() const {
    const auto book = ActiveWorkbook();
    return book ? book->window() : nullptr;
}

std::shared_ptr<Window> SpreadsheetApp::Windows(const QString &caption) const {
    checkRunning();
    for (const auto &book : books_)
        if (book->Name().compare(caption, Qt::CaseInsensitive) == 0)
            return book->window();
    throw model::RuntimeError::SubscriptOutOfRange();
}

std::optional<Range> SpreadsheetApp::Selection() const {
    const auto book = ActiveWorkbook();
    if (!book)
        return std::nullopt;
    const auto sheet = book->ActiveSheet();
    return sheet->Cells(sheet->selectedRow(), sheet->selectedColumn());
}

bool SpreadsheetApp::Quit() {
    checkRunning();
    // Iterates over a copy, since each workbook that closes leaves books_. A refusal returns
    // before running_ changes.
    for (const auto &book : std::vector<std::shared_ptr<Workbook>>(books_)) {
        if (!alerts_)
            book->discard();
        else if (!book->askAndClose())
            return false; // the operator kept the application
    }
    // Cleared before the viewer is told, because followApplication() hides the window for an
    // application that no longer runs.
    running_ = false;
    visible_ = false;
    if (viewer_)
        viewer_->followApplication();
    keep(shared_from_this(), false);
    return true;
}

bool SpreadsheetApp::closeByOperator() {
    // Unlike Quit(), this does not consult alerts_, and running_ stays true, so GetObject() can
    // still find the application while something holds it.
    for (const auto &book : std::vector<std::shared_ptr<Workbook>>(books_))
        if (!book->askAndClose())
            return false;
    visible_ = false;
    keep(shared_from_this(), false);
    return true;
}

void SpreadsheetApp::addBook(const std::shared_ptr<Workbook> &book) {
    books_.push_back(book);
    // The viewer needs the sub-window before activate(), whose showActive() looks it up and does
    // nothing without one.
    if (viewer_)
        viewer_->addBook(book);
    activate(book.get());
}

void SpreadsheetApp::activate(Workbook *book) {
    active_ = book;
    // Moves the workbook to the front without a duplicate: activating C in A, B, C gives C, A, B.
    recent_.erase(std::remove(recent_.begin(), recent_.end(), book), recent_.end());
    recent_.insert(recent_.begin(), book);
    if (viewer_)
        viewer_->showActive();
}

void SpreadsheetApp::bookClosed(Workbook *book) {
    const auto it = std::find_if(books_.begin(), books_.end(),
                                 [book](const auto &b) { return b.get() == book; });
    // A repeated notice for the same workbook ends here.
    if (it == books_.end())
        return;
    const auto keepAlive = *it; // the book may be the caller
    books_.erase(it);
    recent_.erase(std::remove(recent_.begin(), recent_.end(), book), recent_.end());
    if (viewer_)
        viewer_->removeBook(book);
    // The workbook opened last among those left takes over; closing an inactive workbook leaves
    // the activation alone.
    if (active_ == book)
        active_ = books_.empty() ? nullptr : books_.back().get();
    if (viewer_)
        viewer_->showActive();
}

void SpreadsheetApp::activateNextWindow(Workbook *book) {
    for (Workbook *next : recent_)
        if (next != book && next->window()->WindowState() != xlMinimized) {
            // Has to return straight after this call, because activate() reorders the list that
            // the loop is walking.
            activate(next);
            return;
        }
}

void SpreadsheetApp::ensureViewer() {
    if (viewer_)
        return;
    viewer_ = new SpreadsheetWindow(this);
    // Workbooks opened while there was no viewer are added now, before showActive() looks for the
    // active one.
    for (const auto &book : books_)
        viewer_->addBook(book);
    viewer_->showActive();
}

} // namespace quenlo::platform::spreadsheet
