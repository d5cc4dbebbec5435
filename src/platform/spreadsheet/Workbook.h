// A workbook held in memory: loaded from an .xlsx/.xlsm file (or read from a legacy .xls) or
// made new, with its worksheets, and saved back keeping every part it did not change.
#pragma once

#include "SharedStrings.h"
#include "StyleTable.h"
#include "Worksheet.h"
#include "XlsxPackage.h"

#include <QString>
#include <memory>
#include <vector>

namespace quenlo::platform::spreadsheet {

class SpreadsheetApp;
class Window;

// What the viewer hears of a workbook.
class WorkbookObserver {
public:
    virtual ~WorkbookObserver() = default;
    virtual void cellChanged(Worksheet *sheet, int row, int column) = 0;
    virtual void columnsChanged(Worksheet *sheet) = 0;
    virtual void sheetsChanged() = 0;
    virtual void activeSheetChanged() = 0;
    virtual void titleChanged() = 0;
};

class Workbook;

// The `Worksheets` collection of a workbook.
class WorksheetCollection {
public:
    explicit WorksheetCollection(Workbook *book) : book_(book) {}
    int Count() const;
    // By position from 1, or by name in any letter case; throws the subscript error (9).
    std::shared_ptr<Worksheet> Item(int index) const;
    std::shared_ptr<Worksheet> Item(const QString &name) const;
    std::shared_ptr<Worksheet> operator()(int index) const { return Item(index); }
    // Adds Count sheets before `before` or after `after` (one of them, or neither: before the
    // active sheet); returns the last one added, which becomes the active sheet.
    std::shared_ptr<Worksheet> Add(const std::shared_ptr<Worksheet> &before,
                                   const std::shared_ptr<Worksheet> &after = nullptr,
                                   int Count = 1) const;

private:
    Workbook *book_;
};

class Workbook : public std::enable_shared_from_this<Workbook> {
public:
    // A new workbook with one sheet "Sheet1", never saved.
    static std::shared_ptr<Workbook> createNew(SpreadsheetApp *app, const QString &name);
    // Throws model::RuntimeError (1004) when the file cannot be read.
    static std::shared_ptr<Workbook> open(SpreadsheetApp *app, const QString &path);
    ~Workbook();

    QString Name() const;
    QString FullName() const; // the file's path, or the name of a never-saved workbook
    void Activate();
    WorksheetCollection Worksheets() { return WorksheetCollection(this); }
    std::shared_ptr<Worksheet> ActiveSheet() const;
    bool Saved() const { return !dirty_; }

    // Without a choice: a changed workbook asks "save changes?" (Yes/No/Cancel) unless the
    // application's DisplayAlerts is off, in which case the changes are discarded. With
    // SaveChanges true a changed workbook is saved first (never-saved: Save As dialog); false
    // discards. Returns false when the workbook stays open (Cancel, or the save failed).
    bool Close();
    bool Close(bool SaveChanges);
    // Saves to its file; a never-saved or legacy workbook asks for a file name. Returns false
    // when the operator cancelled. Throws model::RuntimeError when writing fails.
    bool Save();
    // Throws model::RuntimeError when the path cannot be written or names a legacy .xls file.
    void SaveAs(const QString &path);

    std::shared_ptr<Window> window() const { return window_; }
    SpreadsheetApp *application() const { return app_; }
    bool isOpen() const { return open_; }
    bool isLegacy() const { return legacy_; }
    // Texts go to the shared string table, unless a loaded file has none: then they are
    // written into their cells, so the file gains no new part.
    bool usesSharedStrings() const { return !stringsPart_.isEmpty() || workbookPart_.isEmpty(); }
    QString path() const { return path_; }

    // For the worksheets and the viewer.
    StyleTable &styles() { return styles_; }
    SharedStrings &strings() { return strings_; }
    const std::vector<std::shared_ptr<Worksheet>> &sheets() const { return sheets_; }
    int sheetPosition(const Worksheet *sheet) const; // from 1, 0 when not found
    void activateSheet(Worksheet *sheet);
    bool nameTaken(const QString &name, const Worksheet *except) const;
    void contentChanged();
    void sheetListChanged(); // a sheet was renamed
    void formulaRemoved() { formulaRemoved_ = true; }
    // A value was written into a sheet that had none written yet: the stored results of the
    // formulas that may depend on it go, and the saved file asks to be calculated on opening.
    void valueWritten();
    void setObserver(WorkbookObserver *observer) { observer_ = observer; }
    WorkbookObserver *observer() const { return observer_; }
    // Closes without any question; the viewer and the application call it.
    void discard();
    // The application ended under it: closed, without telling the application.
    void orphan();
    // Asks "save changes?" for a changed workbook and acts on the answer; false on Cancel.
    bool askAndClose();

private:
    friend class WorksheetCollection;
    Workbook(SpreadsheetApp *app, const QString &name);
    void checkOpen() const;
    void loadPackage(const QString &path);
    void loadLegacy(const QString &path);
    // Saving, step by step: each step adds its parts to the draft, and only a draft that
    // reached the disk becomes the workbook's record of its file.
    struct SaveDraft;
    void writeFile(const QString &path);
    SaveDraft startDraft() const;
    static QString addRelationship(SaveDraft &draft, const QString &type, const QString &part,
                                   const QString &content);
    void writeSheets(SaveDraft &draft) const;
    void writeStringsAndStyles(SaveDraft &draft) const;
    void writeSheetList(SaveDraft &draft) const;
    void writeCalculateOnLoad(SaveDraft &draft) const;
    static void dropRelated(SaveDraft &draft, QLatin1String typeSuffix);
    void writeRelationsAndTypes(SaveDraft &draft, const QString &path) const;
    void commitSave(const SaveDraft &draft);
    bool saveWithDialog();
    QString newSheetName() const;

    SpreadsheetApp *app_;
    QString name_;
    QString path_;
    bool legacy_ = false;
    bool dirty_ = false;
    bool open_ = true;
    bool sheetsChanged_ = false;
    bool formulaRemoved_ = false;
    bool calculateOnLoad_ = false; // the next save asks for a full calculation on opening
    struct DefinedName {
        QString name;
        int localSheet; // the loaded position of the sheet it belongs to, -1 for the workbook
        QString formula;
    };
    std::vector<DefinedName> definedNames_;
    bool sheetsOfName(const QString &name, const Worksheet *user, QStringList &sheets,
                      int depth) const;
    XlsxPackage package_;
    QString workbookPart_;
    QString stylesPart_;
    QString stringsPart_;
    std::vector<std::shared_ptr<Worksheet>> sheets_; // every sheet entry, in workbook order
    int activeSheet_ = 0;                            // index in sheets_
    int loadedActiveTab_ = 0;
    StyleTable styles_;
    SharedStrings strings_;
    std::shared_ptr<Window> window_;
    WorkbookObserver *observer_ = nullptr;
};

} // namespace quenlo::platform::spreadsheet
