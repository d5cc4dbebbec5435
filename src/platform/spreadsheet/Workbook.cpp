// Workbooks: loading the parts of an .xlsx/.xlsm file, the worksheets collection, closing with
// the questions the operator expects, and saving that rewrites only what changed.
#include "Workbook.h"

#include "AutomationErrors.h"
#include "SpreadsheetApp.h"
#include "XmlText.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <optional>

namespace quenlo::platform::spreadsheet {

namespace {

// Reads a workbook file into worksheets, shared strings and styles, and writes it back by editing
// the stored part texts. loadPackage follows the relationships to the workbook part, loads styles
// and strings, and then the sheets that refer to them. Edits only set flags such as
// sheetsChanged_, dirty_ and calculateOnLoad_. writeFile turns those flags into changes on a
// SaveDraft, and commitSave copies the draft into the members and resets the flags once the file
// is written. After discard or orphan, calls that go through checkOpen throw.
const QString kRelNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kWorksheetType = kRelNs + QStringLiteral("/worksheet");
const QString kStylesType = kRelNs + QStringLiteral("/styles");
const QString kStringsType = kRelNs + QStringLiteral("/sharedStrings");
const QString kWorksheetContent =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
const QString kStylesContent =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
const QString kBookContent =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
const QString kMacroBookContent =
    QStringLiteral("application/vnd.ms-excel.sheet.macroEnabled.main+xml");
const QString kStringsContent =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");

struct Relationship {
    QString id;
    QString type;
    QString part; // resolved part name
};

// A part at the top of the package has no slash and yields an empty folder. The helpers below test
// for that case so that they never build a name with a leading slash.
QString folderOf(const QString &part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// The relationships of a part sit in a _rels folder beside it: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels", and a top-level "workbook.xml" gives "_rels/workbook.xml.rels".
QString relsPartFor(const QString &part) {
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") +
           file + QStringLiteral(".rels");
}

// Turns a relationship target into a part name without a leading slash, the form the package is
// asked for. A target that starts with a slash counts from the package root; others count from the
// folder, and cleanPath folds the dots, so "../custom/a.xml" seen from "xl" becomes
// "custom/a.xml".
QString resolveTarget(const QString &folder, const QString &target) {
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QDir::cleanPath(folder.isEmpty() ? target : folder + QLatin1Char('/') + target);
}

// The reverse of resolveTarget. From "xl", the part "xl/worksheets/sheet2.xml" becomes
// "worksheets/sheet2.xml"; a part outside the folder gets a leading slash, which resolveTarget
// reads as the package root.
QString relativeTarget(const QString &folder, const QString &part) {
    if (!folder.isEmpty() && part.startsWith(folder + QLatin1Char('/')))
        return part.mid(folder.size() + 1);
    return QLatin1Char('/') + part;
}

std::vector<Relationship> readRelationships(const QString &text, const QString &folder) {
    std::vector<Relationship> rels;
    PartReader r(text);
    while (!r.xml().atEnd()) {
        if (r.next() != QXmlStreamReader::StartElement || r.name() != QLatin1String("Relationship"))
            continue;
        // An external target is an address outside the package, not a part name, so resolving it
        // against the folder would make no sense.
        if (r.attribute(u"TargetMode").compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
            continue;
        rels.push_back({r.attribute(u"Id"), r.attribute(u"Type"),
                        resolveTarget(folder, r.attribute(u"Target"))});
    }
    r.checkError(QStringLiteral("relationships"));
    return rels;
}

// Inserts text just before the end tag of the part's root element.
QString appendToRoot(const QString &part, const QString &text) {
    // In a well-formed part the last closing tag is the root's own, so text put in front of it
    // becomes the root's last child. A part without a closing tag is refused.
    const qsizetype at = part.lastIndexOf(QLatin1String("</"));
    if (at < 0)
        throw objectDefinedError(QStringLiteral("A part of the workbook is damaged."));
    QString out = part;
    return out.insert(at, text);
}

const char *const kTemplateTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(</Types>)";
const char *const kTemplateRootRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";
// The styles part already holds rId1 here, so the first sheet of a new workbook is given rId2 by
// addRelationship.
const char *const kTemplateBookRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";
// The empty sheet list must be present: writeSheetList replaces that element and throws when it
// finds none. The r prefix declared on the root is the one it then uses for the sheets'
// relationship ids.
const char *const kTemplateBook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<bookViews><workbookView activeTab="0"/></bookViews><sheets/></workbook>)";

} // namespace

// ---- WorksheetCollection ----

int WorksheetCollection::Count() const {
    book_->checkOpen();
    int count = 0;
    for (const auto &s : book_->sheets_)
        count += s->chartSheet ? 0 : 1;
    return count;
}

// Indexes start at 1 and count worksheets only. With the sheets Data, a chart and Summary, Item(2)
// returns Summary. Zero, a negative index or one past the last worksheet never matches and ends in
// the exception.
std::shared_ptr<Worksheet> WorksheetCollection::Item(int index) const {
    book_->checkOpen();
    int at = 0;
    for (const auto &s : book_->sheets_)
        if (!s->chartSheet && ++at == index)
            return s;
    throw model::RuntimeError::SubscriptOutOfRange();
}

std::shared_ptr<Worksheet> WorksheetCollection::Item(const QString &name) const {
    book_->checkOpen();
    for (const auto &s : book_->sheets_)
        if (!s->chartSheet && s->Name().compare(name, Qt::CaseInsensitive) == 0)
            return s;
    throw model::RuntimeError::SubscriptOutOfRange();
}

std::shared_ptr<Worksheet> WorksheetCollection::Add(const std::shared_ptr<Worksheet> &before,
                                                    const std::shared_ptr<Worksheet> &after,
                                                    int Count) const {
    Workbook *book = book_;
    book->checkOpen();
    if (Count < 1 || (before && after) || (before && before->Parent() != book) ||
        (after && after->Parent() != book))
        throw objectDefinedError(QStringLiteral("Add method of Sheets class failed"));
    // A place in sheets_, chart sheets included, unlike the index that Item takes. Without before
    // or after, the new sheets go in front of the active one.
    size_t at;
    if (before)
        at = size_t(std::find(book->sheets_.begin(), book->sheets_.end(), before) -
                    book->sheets_.begin());
    else if (after)
        at = size_t(std::find(book->sheets_.begin(), book->sheets_.end(), after) -
                    book->sheets_.begin()) +
             1;
    else
        at = size_t(book->activeSheet_);
    std::shared_ptr<Worksheet> added;
    for (int i = 0; i < Count; ++i) {
        // The name is chosen inside the loop, after the previous sheet was inserted, so
        // newSheetName sees that one and does not give its name twice.
        added = std::make_shared<Worksheet>(book, book->newSheetName());
        added->sheetAttributes = {{QStringLiteral("name"), added->Name()}};
        book->sheets_.insert(book->sheets_.begin() + qsizetype(at + i), added);
    }
    // The last sheet added becomes the active one. With A and B, B active and Count = 2, at is 1,
    // the order becomes A, new, new, B, and the active index is 2.
    book->activeSheet_ = int(at) + Count - 1;
    book->sheetsChanged_ = true;
    book->contentChanged();
    if (book->observer_) {
        book->observer_->sheetsChanged();
        book->observer_->activeSheetChanged();
    }
    return added;
}

// ---- Workbook ----

Workbook::Workbook(SpreadsheetApp *app, const QString &name)
    : app_(app), name_(name), window_(std::make_shared<Window>(this)) {}

// Sheets and the window are held by shared pointers, so callers may keep them longer than the
// workbook. Detaching ends their tie to it first; the window, for one, then throws instead of
// following a dangling pointer.
Workbook::~Workbook() {
    for (auto &s : sheets_)
        s->detach();
    window_->detach();
}

std::shared_ptr<Workbook> Workbook::createNew(SpreadsheetApp *app, const QString &name) {
    std::shared_ptr<Workbook> book(new Workbook(app, name));
    book->styles_.load(StyleTable::defaultPart());
    auto sheet = std::make_shared<Worksheet>(book.get(), QStringLiteral("Sheet1"));
    sheet->sheetAttributes = {{QStringLiteral("name"), sheet->Name()}};
    book->sheets_.push_back(sheet);
    // Makes the first writeFile write the sheet list, which is empty in the template. The sheet
    // has no part name yet, so writeSheets creates its part then.
    book->sheetsChanged_ = true;
    return book;
}

std::shared_ptr<Workbook> Workbook::open(SpreadsheetApp *app, const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile())
        throw objectDefinedError(QStringLiteral("'%1' could not be found.").arg(path));
    std::shared_ptr<Workbook> book(new Workbook(app, info.fileName()));
    book->path_ = info.absoluteFilePath();
    // The content decides the reader, whatever the file's name claims.
    QFile file(book->path_);
    // A file that cannot be opened leaves magic empty, which does not match the signature, so it
    // goes on to loadPackage.
    const QByteArray magic = file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
    file.close();
    if (magic == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        book->loadLegacy(book->path_);
    else
        book->loadPackage(book->path_);
    // A workbook made up of chart sheets alone is refused too, since the worksheets collection
    // would be empty.
    if (book->sheets_.empty() || std::all_of(book->sheets_.begin(), book->sheets_.end(),
                                             [](const auto &s) { return s->chartSheet; }))
        throw objectDefinedError(QStringLiteral("'%1' holds no worksheet.").arg(path));
    return book;
}

void Workbook::loadPackage(const QString &path) {
    package_ = XlsxPackage::read(path);
    // Only the end of each relationship type is compared, here and below, so the same kind of part
    // is found whatever namespace its type is written in.
    for (const Relationship &rel :
         readRelationships(decodePart(package_.part(QStringLiteral("_rels/.rels"))), {}))
        if (rel.type.endsWith(QLatin1String("/officeDocument")))
            workbookPart_ = rel.part;
    if (workbookPart_.isEmpty() || !package_.contains(workbookPart_))
        throw objectDefinedError(QStringLiteral("'%1' is not a workbook.").arg(path));
    const QString folder = folderOf(workbookPart_);
    const auto rels =
        readRelationships(decodePart(package_.part(relsPartFor(workbookPart_))), folder);
    for (const Relationship &rel : rels) {
        if (rel.type.endsWith(QLatin1String("/styles")))
            stylesPart_ = rel.part;
        else if (rel.type.endsWith(QLatin1String("/sharedStrings")))
            stringsPart_ = rel.part;
    }
    // Without a styles part the default one is loaded. writeStringsAndStyles starts from the same
    // default when it has to create the part, so the format indexes given out in between still
    // fit.
    styles_.load(stylesPart_.isEmpty() ? StyleTable::defaultPart()
                                       : decodePart(package_.part(stylesPart_)));
    if (!stringsPart_.isEmpty())
        strings_.load(decodePart(package_.part(stringsPart_)));

    const QString text = decodePart(package_.part(workbookPart_));
    PartReader r(text);
    while (!r.xml().atEnd()) {
        if (r.next() != QXmlStreamReader::StartElement)
            continue;
        if (r.name() == QLatin1String("workbookView")) {
            // A missing or unreadable activeTab converts to 0 and a negative one is raised to 0.
            // The upper bound can be checked only after all sheets are read, further down.
            loadedActiveTab_ = std::max(0, r.attribute(u"activeTab").toInt());
        } else if (r.name() == QLatin1String("definedName")) {
            const QString local = r.attribute(u"localSheetId");
            const QString name = r.attribute(u"name");
            // A local sheet of -1 marks a name that belongs to the whole workbook; sheetsOfName
            // and commitSave test for it by sign.
            definedNames_.push_back(
                {name, local.isEmpty() ? -1 : local.toInt(), r.xml().readElementText()});
        } else if (r.name() == QLatin1String("sheet")) {
            auto sheet = std::make_shared<Worksheet>(this, r.attribute(u"name"));
            // The XML reader reports namespace declarations apart from the attributes. They are
            // kept with the entry because writeSheetList writes it out again from this list, and a
            // prefix declared on the entry itself would otherwise be left undefined.
            for (const auto &ns : r.xml().namespaceDeclarations())
                sheet->sheetAttributes.append(
                    {ns.prefix().isEmpty() ? QStringLiteral("xmlns")
                                           : QStringLiteral("xmlns:") + ns.prefix().toString(),
                     ns.namespaceUri().toString()});
            for (const auto &a : r.xml().attributes()) {
                sheet->sheetAttributes.append({a.qualifiedName().toString(), a.value().toString()});
                // The relationship id is recognised by its local name and namespace, since a file
                // may bind any prefix to that namespace.
                if (a.name() == QLatin1String("id") &&
                    a.namespaceUri().contains(QLatin1String("relationships")))
                    sheet->relationId = a.value().toString();
            }
            const auto rel = std::find_if(rels.begin(), rels.end(), [&](const Relationship &x) {
                return x.id == sheet->relationId;
            });
            // A sheet without a matching relationship keeps an empty part name, but it is also
            // flagged as a chart sheet below. That flag keeps writeSheets from taking it for a new
            // worksheet and giving it an empty part.
            if (rel != rels.end())
                sheet->partName = rel->part;
            // Chart and dialog sheets are kept as they are but are not among the worksheets.
            sheet->chartSheet = rel == rels.end() ||
                                !rel->type.endsWith(QLatin1String("/worksheet")) ||
                                !package_.contains(sheet->partName);
            // Counts every entry of the list, chart sheets included, because the localSheetId of
            // defined names and activeTab count the same way. Saving uses it to find where each
            // sheet has moved.
            sheet->loadedPosition = int(sheets_.size());
            sheets_.push_back(sheet);
        }
    }
    r.checkError(QStringLiteral("workbook"));
    // The sheets are loaded last because they are handed the shared strings and the styles, which
    // must be complete by then.
    for (auto &sheet : sheets_)
        if (!sheet->chartSheet)
            sheet->load(decodePart(package_.part(sheet->partName)), strings_, styles_);
    // A tab number past the end falls back to the first sheet, and the loop then steps right over
    // chart sheets: with a chart followed by Data and activeTab 0, the active index becomes 1.
    // loadedActiveTab_ keeps the stored number for saving.
    activeSheet_ = loadedActiveTab_ < int(sheets_.size()) ? loadedActiveTab_ : 0;
    while (activeSheet_ < int(sheets_.size()) - 1 && sheets_[activeSheet_]->chartSheet)
        ++activeSheet_;
}

void Workbook::checkOpen() const {
    if (!open_)
        throw applicationGoneError();
}

QString Workbook::Name() const {
    checkOpen();
    return name_;
}

QString Workbook::FullName() const {
    checkOpen();
    return path_.isEmpty() ? name_ : path_;
}

void Workbook::Activate() {
    checkOpen();
    app_->activate(this);
}

std::shared_ptr<Worksheet> Workbook::ActiveSheet() const {
    checkOpen();
    return sheets_.empty() ? nullptr : sheets_[activeSheet_];
}

// Positions start at 1 and count chart sheets; 0 means the sheet is not in this workbook.
// activateSheet subtracts 1 and so sees -1 for a stranger.
int Workbook::sheetPosition(const Worksheet *sheet) const {
    for (size_t i = 0; i < sheets_.size(); ++i)
        if (sheets_[i].get() == sheet)
            return int(i) + 1;
    return 0;
}

void Workbook::activateSheet(Worksheet *sheet) {
    checkOpen();
    const int at = sheetPosition(sheet) - 1;
    if (at < 0)
        return;
    // The workbook is brought forward even when the sheet is already its active one; only the
    // sheet notification is skipped in that case.
    app_->activate(this);
    if (at == activeSheet_)
        return;
    activeSheet_ = at; // showing another sheet changes no content
    if (observer_)
        observer_->activeSheetChanged();
}

// Compares without regard to case and includes chart sheets, which share the names with
// worksheets. Passing the sheet itself as except lets it change only the case of its own name.
bool Workbook::nameTaken(const QString &name, const Worksheet *except) const {
    for (const auto &s : sheets_)
        if (s.get() != except && s->Name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Starts one past the number of sheets and counts up to the first free name. With three sheets,
// one of them called "sheet4", the result is "Sheet5". The list is finite, so the loop ends.
QString Workbook::newSheetName() const {
    for (int n = int(sheets_.size()) + 1;; ++n) {
        const QString name = QStringLiteral("Sheet%1").arg(n);
        if (!nameTaken(name, nullptr))
            return name;
    }
}

void Workbook::sheetListChanged() {
    sheetsChanged_ = true;
    contentChanged();
    if (observer_)
        observer_->sheetsChanged();
}

void Workbook::valueWritten() {
    // A sheet's formula results go when the sheet had values written, or when its formulas
    // read a sheet whose values or results changed, or cells they do not name. Sheet by sheet
    // until nothing more changes; a sheet whose results went has none left to lose.
    std::map<Worksheet *, std::optional<QStringList>> reads; // nothing: may read anything
    for (const auto &sheet : sheets_) {
        if (sheet->chartSheet)
            continue;
        // sheets collects the sheet names the formulas read, and each defined name they use adds
        // its own through sheetsOfName. One name that cannot be resolved makes the whole sheet
        // unknown, and the loop stops there.
        QStringList sheets, names;
        bool known = sheet->sheetsReadByFormulas(sheets, names);
        for (qsizetype i = 0; known && i < names.size(); ++i)
            known = sheetsOfName(names[i], sheet.get(), sheets, 0);
        // An empty list and no list differ: a sheet with an empty list goes stale only through
        // values written on itself, while one with no list counts as stale on any write.
        reads[sheet.get()] = known ? std::optional<QStringList>(sheets) : std::nullopt;
    }
    const auto changed = [&](const QString &name) {
        for (const auto &sheet : sheets_)
            if (!sheet->chartSheet && sheet->Name().compare(name, Qt::CaseInsensitive) == 0)
                return sheet->valuesWritten() || sheet->formulaResultsDropped();
        return true; // a sheet that is not there: its cells are anyone's guess
    };
    // The map is ordered by pointer, not by dependency, so one pass may not be enough. If C reads
    // B and B reads A, a write to A drops B's results, and C may have been looked at before that;
    // the next pass catches it. The loop ends after a pass that drops nothing.
    for (bool more = true; more;) {
        more = false;
        for (auto &[sheet, names] : reads) {
            if (sheet->formulaResultsDropped())
                continue;
            bool stale = sheet->valuesWritten() || !names;
            for (qsizetype i = 0; !stale && i < names->size(); ++i)
                stale = changed(names->at(i));
            if (!stale)
                continue;
            // Stays set until commitSave, so that the next save asks for a recalculation when the
            // file is opened.
            if (sheet->dropFormulaResults())
                calculateOnLoad_ = true;
            more = true;
        }
    }
}

// Adds to sheets the names of those that the defined name leads to, for one sheet that uses it.
// False means the answer is not known, and valueWritten then treats the user as reading anything.
bool Workbook::sheetsOfName(const QString &name, const Worksheet *user, QStringList &sheets,
                            int depth) const {
    // The sheet's own definition comes before the workbook's. A name defined by names goes
    // only so deep; past that, or undefined, it may read anything.
    const DefinedName *found = nullptr;
    // The order of the definitions does not matter: a workbook-wide one is taken only while
    // nothing is found, and one local to the user's sheet replaces it even when it comes later.
    for (const DefinedName &d : definedNames_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0 &&
            (d.localSheet == user->loadedPosition || (d.localSheet < 0 && !found)))
            found = &d;
    // The depth limit also ends names that refer to each other in a circle, which give up with
    // false at depth 9.
    if (!found || depth > 8)
        return false;
    QStringList names;
    if (!formulaReferences(found->formula, sheets, names))
        return false;
    sheets.append(user->Name()); // a reference without a sheet is to the sheet that uses it
    for (const QString &inner : names)
        if (!sheetsOfName(inner, user, sheets, depth + 1))
            return false;
    return true;
}

void Workbook::contentChanged() {
    // Only the change from clean to dirty is reported, so a run of cell writes updates the title
    // once. commitSave clears dirty_ and arms this again.
    if (dirty_)
        return;
    dirty_ = true;
    if (observer_)
        observer_->titleChanged();
}

bool Workbook::Close() {
    checkOpen();
    if (dirty_ && app_->DisplayAlerts())
        return askAndClose();
    discard(); // with alerts off nothing is asked: unsaved changes go
    return true;
}

// False means the workbook is still open because saving was wanted and Save returned false, as
// when its dialog is cancelled. An exception from Save also leaves it open, since discard comes
// after it.
bool Workbook::Close(bool SaveChanges) {
    checkOpen();
    if (SaveChanges && dirty_ && !Save())
        return false;
    discard();
    return true;
}

// Returns true when the workbook has closed and false when it stays open, either through Cancel or
// because Yes led to a save that was called off. Answering No goes straight to discard.
bool Workbook::askAndClose() {
    checkOpen();
    if (dirty_) {
        const MsgResult answer =
            Dialogs::MsgBox(model::jpOrEn("'%1' への変更を保存しますか?",
                                          "Do you want to save the changes you made to '%1'?")
                                .arg(name_),
                            MsgIcon::Exclamation, MsgButtons::YesNoCancel);
        if (answer == MsgResult::Cancel)
            return false;
        if (answer == MsgResult::Yes && !Save())
            return false;
    }
    discard();
    return true;
}

void Workbook::discard() {
    if (!open_)
        return;
    // Cleared before the application is told, so a call back into discard returns at once and
    // checkOpen already refuses further work.
    open_ = false;
    app_->bookClosed(this);
    for (auto &s : sheets_)
        s->detach();
    window_->detach();
    observer_ = nullptr;
}

// Closes as discard does, but without calling bookClosed on the application.
void Workbook::orphan() {
    open_ = false;
    for (auto &s : sheets_)
        s->detach();
    window_->detach();
    observer_ = nullptr;
}

bool Workbook::Save() {
    checkOpen();
    // Nothing is ever written under an .xls name: that form is only read.
    if (path_.isEmpty() || legacy_ ||
        QFileInfo(path_).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return saveWithDialog();
    writeFile(path_);
    return true;
}

bool Workbook::saveWithDialog() {
    // The proposed name drops the old suffix and takes .xlsx, so "report.xls" is offered as
    // "report.xlsx". A workbook without a path is offered in the home folder under its current
    // name.
    QString start = path_.isEmpty() ? QDir::homePath() + QLatin1Char('/') + name_
                                    : QFileInfo(path_).absolutePath() + QLatin1Char('/') +
                                          QFileInfo(path_).completeBaseName();
    if (!start.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        start += QStringLiteral(".xlsx");
    QString path = Dialogs::GetSaveFileName(
        QStringLiteral("Save As"), start,
        QStringLiteral("Workbook (*.xlsx);;Macro-enabled workbook (*.xlsm)"));
    if (path.isEmpty())
        return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Any other suffix is kept as part of the name: "totals.csv" becomes "totals.csv.xlsx". This
    // also keeps a typed .xls name from being refused by SaveAs.
    if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("xlsm"))
        path += QStringLiteral(".xlsx");
    SaveAs(path);
    return true;
}

void Workbook::SaveAs(const QString &path) {
    checkOpen();
    const QFileInfo info(path);
    if (info.suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        throw objectDefinedError(
            QStringLiteral("'%1': workbooks are saved as .xlsx, not in the old .xls form.")
                .arg(path));
    // Open workbooks must differ in file name, not just in path: "Report.xlsx" is refused while
    // "report.xlsx" from another folder is open.
    for (const auto &other : app_->books())
        if (other.get() != this && other->name_.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            throw objectDefinedError(
                QStringLiteral("A workbook named '%1' is open already.").arg(info.fileName()));
    // Written before path_ and name_ change, so a write that throws leaves the workbook under its
    // old name.
    writeFile(info.absoluteFilePath());
    path_ = info.absoluteFilePath();
    name_ = info.fileName();
    legacy_ = false;
    for (auto &s : sheets_)
        s->setLegacy(false);
    if (observer_)
        observer_->titleChanged();
}

// A save in the making: the container as it will be written, and the relationships and
// content types that the new parts add.
struct Workbook::SaveDraft {
    // One worksheet that gets its first part in this save. The data waits here, not in the
    // Worksheet, until commitSave, so a failed save does not leave the sheet pointing to a part
    // that was never stored.
    struct NewSheet {
        Worksheet *sheet;
        QString part, id;
        QList<QPair<QString, QString>> attributes; // its entry in the sheet list
    };
    XlsxPackage out;
    QString bookPart, stylesPart, stringsPart;
    QString folder;   // of the workbook part
    QString relsPart; // the workbook part's relationships
    QString rels, types;
    // Entries to append, gathered by addRelationship and kept apart from rels and types until
    // writeRelationsAndTypes joins them in one step.
    QString newRels, newTypes;
    bool relsChanged = false, typesChanged = false;
    QSet<QString> relIds;
    std::vector<NewSheet> added;
    // The sum of sharedStringCells over all worksheets, unchanged ones included, which the string
    // table is given when it is saved.
    int stringCells = 0;
    int shownTab = 0;

    QString inFolder(const QString &name) const {
        return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + name;
    }
};

void Workbook::writeFile(const QString &path) {
    // Everything goes into a copy first: only a save that reached the disk changes the
    // workbook's own record of what the file holds.
    SaveDraft draft = startDraft();
    // The order matters: writeSheets fills the list of added sheets that writeSheetList needs and
    // the string count for writeStringsAndStyles. Both edits of the workbook part read it back
    // from the draft, so the second builds on the first. Relationships and types come last, once
    // every new part is known.
    writeSheets(draft);
    writeStringsAndStyles(draft);
    if (sheetsChanged_ || !draft.added.empty())
        writeSheetList(draft);
    if (calculateOnLoad_)
        writeCalculateOnLoad(draft);
    writeRelationsAndTypes(draft, path);
    draft.out.write(path);
    commitSave(draft);
}

Workbook::SaveDraft Workbook::startDraft() const {
    SaveDraft draft;
    draft.out = package_;
    draft.bookPart = workbookPart_;
    draft.stylesPart = stylesPart_;
    draft.stringsPart = stringsPart_;
    // Starts as the loaded tab so that commitSave keeps it when the sheet list is not rewritten;
    // writeSheetList sets it anew.
    draft.shownTab = loadedActiveTab_;
    // With no workbook part to build on, the draft starts from the templates. Its sheets have no
    // parts yet and are added by writeSheets like any other new sheet.
    if (draft.bookPart.isEmpty()) {
        draft.out = XlsxPackage();
        draft.out.setPart(QStringLiteral("[Content_Types].xml"), kTemplateTypes);
        draft.out.setPart(QStringLiteral("_rels/.rels"), kTemplateRootRels);
        draft.out.setPart(QStringLiteral("xl/workbook.xml"), kTemplateBook);
        draft.out.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"), kTemplateBookRels);
        draft.out.setPart(QStringLiteral("xl/styles.xml"), encodePart(StyleTable::defaultPart()));
        draft.bookPart = QStringLiteral("xl/workbook.xml");
        draft.stylesPart = QStringLiteral("xl/styles.xml");
    }
    draft.folder = folderOf(draft.bookPart);
    draft.relsPart = relsPartFor(draft.bookPart);
    draft.rels = decodePart(draft.out.part(draft.relsPart));
    draft.types = decodePart(draft.out.part(QStringLiteral("[Content_Types].xml")));
    for (const Relationship &rel : readRelationships(draft.rels, draft.folder))
        draft.relIds.insert(rel.id);
    return draft;
}

QString Workbook::addRelationship(SaveDraft &draft, const QString &type, const QString &part,
                                  const QString &content) {
    // Takes the first number not in relIds: with rId1 and rId2 listed, the result is rId3. It is
    // recorded at once so that the next part added in the same save gets another.
    int n = 1;
    while (draft.relIds.contains(QStringLiteral("rId%1").arg(n)))
        ++n;
    const QString id = QStringLiteral("rId%1").arg(n);
    draft.relIds.insert(id);
    draft.newRels += QStringLiteral(R"(<Relationship Id="%1" Type="%2" Target="%3"/>)")
                         .arg(id, type, escaped(relativeTarget(draft.folder, part)));
    draft.newTypes += QStringLiteral(R"(<Override PartName="/%1" ContentType="%2"/>)")
                          .arg(escaped(part), content);
    return id;
}

void Workbook::writeSheets(SaveDraft &draft) const {
    // New sheets get a part, changed ones are rewritten, the rest stay as stored.
    for (const auto &sheet : sheets_) {
        if (sheet->chartSheet)
            continue;
        draft.stringCells += sheet->sharedStringCells();
        // A sheet also counts as new when its part name is not in the package being written, as
        // there is no stored text to edit.
        if (sheet->partName.isEmpty() || !draft.out.contains(sheet->partName)) {
            // Fills the first gap in the numbering: if sheet1.xml and sheet3.xml exist, the new
            // part is sheet2.xml.
            int n = 1;
            QString part;
            do
                part = draft.inFolder(QStringLiteral("worksheets/sheet%1.xml").arg(n++));
            while (draft.out.contains(part) ||
                   std::any_of(draft.added.begin(), draft.added.end(),
                               [&](const SaveDraft::NewSheet &a) { return a.part == part; }));
            const QString id = addRelationship(draft, kWorksheetType, part, kWorksheetContent);
            draft.out.setPart(part, encodePart(sheet->save(Worksheet::newPart())));
            // The attributes stay empty here. writeSheetList fills them in, and it is sure to run
            // because the added list is no longer empty.
            draft.added.push_back({sheet.get(), part, id, {}});
        } else if (sheet->changed()) {
            draft.out.setPart(sheet->partName,
                              encodePart(sheet->save(decodePart(draft.out.part(sheet->partName)))));
        }
    }
}

void Workbook::writeStringsAndStyles(SaveDraft &draft) const {
    // The second condition covers a table that holds strings while the workbook has no part for
    // them, even if the table does not report a change. An existing part is edited from its stored
    // text; a new one starts from nothing.
    if (strings_.changed() || (draft.stringsPart.isEmpty() && strings_.size() > 0)) {
        if (draft.stringsPart.isEmpty()) {
            draft.stringsPart = draft.inFolder(QStringLiteral("sharedStrings.xml"));
            addRelationship(draft, kStringsType, draft.stringsPart, kStringsContent);
            draft.out.setPart(draft.stringsPart,
                              encodePart(strings_.save(QString(), draft.stringCells)));
        } else {
            draft.out.setPart(draft.stringsPart, encodePart(strings_.save(
                                                     decodePart(draft.out.part(draft.stringsPart)),
                                                     draft.stringCells)));
        }
    }
    if (styles_.changed()) {
        if (draft.stylesPart.isEmpty()) {
            draft.stylesPart = draft.inFolder(QStringLiteral("styles.xml"));
            addRelationship(draft, kStylesType, draft.stylesPart, kStylesContent);
            draft.out.setPart(draft.stylesPart,
                              encodePart(styles_.save(StyleTable::defaultPart())));
        } else {
            draft.out.setPart(draft.stylesPart, encodePart(styles_.save(
                                                    decodePart(draft.out.part(draft.stylesPart)))));
        }
    }
}

void Workbook::writeSheetList(SaveDraft &draft) const {
    // The workbook part: its sheet list, the sheet-local names and the shown tab follow the
    // sheets to their new places.
    const QString text = decodePart(draft.out.part(draft.bookPart));
    PartReader r(text);
    qsizetype sheetsStart = -1, sheetsEnd = -1, namesStart = -1, namesEnd = -1;
    QString prefix, relPrefix;
    std::vector<std::pair<qsizetype, qsizetype>> activeTabs; // attribute value ranges
    int depth = 0;
    while (!r.xml().atEnd()) {
        const auto t = r.next();
        if (t == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (depth == 1) {
            if (!r.xml().prefix().isEmpty())
                prefix = r.xml().prefix().toString() + QLatin1Char(':');
            for (const auto &ns : r.xml().namespaceDeclarations())
                if (ns.namespaceUri().toString().endsWith(QLatin1String("relationships")) &&
                    !ns.prefix().isEmpty())
                    relPrefix = ns.prefix().toString();
        } else if (depth == 2 && (r.name() == QLatin1String("sheets") ||
                                  r.name() == QLatin1String("definedNames"))) {
            const bool isSheets = r.name() == QLatin1String("sheets");
            (isSheets ? sheetsStart : namesStart) = r.tokenStart();
            // Reads on past the end tag of the element, so the loop never sees that tag and the
            // depth is lowered by hand. tokenEnd then marks the end of the whole element, which is
            // the range to replace.
            r.rawElement();
            --depth;
            (isSheets ? sheetsEnd : namesEnd) = r.tokenEnd();
        } else if (r.name() == QLatin1String("workbookView")) {
            static const QRegularExpression tab(QStringLiteral(R"re(\sactiveTab\s*=\s*"(\d*)")re"));
            const QString tag = text.mid(r.tokenStart(), r.tokenEnd() - r.tokenStart());
            const auto m = tab.match(tag);
            if (m.hasMatch())
                activeTabs.push_back(
                    {r.tokenStart() + m.capturedStart(1), r.tokenStart() + m.capturedEnd(1)});
        }
    }
    r.checkError(QStringLiteral("workbook"));
    if (sheetsStart < 0)
        throw objectDefinedError(QStringLiteral("The workbook part has no sheet list."));
    // With A, B and C loaded at 0, 1 and 2 and a new sheet put before B, this maps 0 to 0, 1 to 2
    // and 2 to 3. A name local to sheet 1 is then written with localSheetId 2.
    std::map<int, int> moved; // loaded position -> position now
    draft.shownTab = activeSheet_;
    for (size_t i = 0; i < sheets_.size(); ++i) {
        if (sheets_[i]->loadedPosition >= 0)
            moved[sheets_[i]->loadedPosition] = int(i);
        // The stored tab follows its sheet: if it was 1 and a sheet was put in front, 2 is
        // written. Merely showing another sheet is not recorded. A workbook without a stored part
        // writes its active sheet instead.
        if (!workbookPart_.isEmpty() && sheets_[i]->loadedPosition == loadedActiveTab_)
            draft.shownTab = int(i);
    }
    // New ids start above the highest in use, not in a gap: with 1 and 5 present, the next is 6.
    int nextSheetId = 1;
    for (const auto &sheet : sheets_)
        for (const auto &a : sheet->sheetAttributes)
            if (a.first == QLatin1String("sheetId"))
                nextSheetId = std::max(nextSheetId, a.second.toInt() + 1);
    for (SaveDraft::NewSheet &a : draft.added) {
        a.attributes = a.sheet->sheetAttributes;
        a.attributes.append({QStringLiteral("sheetId"), QString::number(nextSheetId++)});
        // When the root binds no prefix to the relationships namespace, each new entry declares r
        // for itself, as its id attribute would otherwise have an undefined prefix.
        if (relPrefix.isEmpty())
            a.attributes.append({QStringLiteral("xmlns:r"), kRelNs});
        a.attributes.append(
            {(relPrefix.isEmpty() ? QStringLiteral("r") : relPrefix) + QStringLiteral(":id"),
             a.id});
    }
    QString list = QLatin1Char('<') + prefix + QLatin1String("sheets>");
    for (const auto &sheet : sheets_) {
        // A new sheet is written from the draft's attributes, which include its sheet id and
        // relationship id; the Worksheet's own list gets these only in commitSave.
        const auto fresh =
            std::find_if(draft.added.begin(), draft.added.end(),
                         [&](const SaveDraft::NewSheet &a) { return a.sheet == sheet.get(); });
        list += QLatin1Char('<') + prefix + QLatin1String("sheet");
        for (const auto &a :
             fresh != draft.added.end() ? fresh->attributes : sheet->sheetAttributes)
            list += QLatin1Char(' ') + a.first + QLatin1String("=\"") + escaped(a.second) +
                    QLatin1Char('"');
        list += QLatin1String("/>");
    }
    list += QLatin1String("</") + prefix + QLatin1String("sheets>");
    std::vector<Splice> splices{{sheetsStart, sheetsEnd, list}};
    if (namesStart >= 0) {
        static const QRegularExpression local(
            QStringLiteral(R"re((\slocalSheetId\s*=\s*")(\d+)")re"));
        QString names = text.mid(namesStart, namesEnd - namesStart);
        QString shifted;
        qsizetype at = 0;
        for (auto it = local.globalMatch(names); it.hasNext();) {
            const auto m = it.next();
            const auto to = moved.find(m.captured(2).toInt());
            shifted += QStringView(names).mid(at, m.capturedStart(2) - at);
            // An index for which no sheet has that loaded position is written back unchanged.
            shifted += to == moved.end() ? m.captured(2) : QString::number(to->second);
            at = m.capturedEnd(2);
        }
        shifted += QStringView(names).mid(at);
        splices.push_back({namesStart, namesEnd, shifted});
    }
    for (const auto &[from, to] : activeTabs)
        splices.push_back({from, to, QString::number(draft.shownTab)});
    draft.out.setPart(draft.bookPart, encodePart(applySplices(text, splices)));
}

void Workbook::writeCalculateOnLoad(SaveDraft &draft) const {
    // Formulas whose results went are calculated by whoever opens the file next; the other
    // calculation settings stay as they were.
    const QString text = decodePart(draft.out.part(draft.bookPart));
    PartReader r(text);
    qsizetype calcStart = -1, calcEnd = -1, insertAt = -1;
    QString prefix;
    int depth = 0;
    while (!r.xml().atEnd()) {
        const auto t = r.next();
        if (t == QXmlStreamReader::EndElement) {
            // Reached at the root's end tag. With no calculation settings and none of the elements
            // that must follow them, the new element goes in as the last child.
            if (depth-- == 1 && insertAt < 0)
                insertAt = r.tokenStart();
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        if (++depth == 1 && !r.xml().prefix().isEmpty())
            prefix = r.xml().prefix().toString() + QLatin1Char(':');
        if (depth != 2)
            continue;
        // The elements that follow the calculation settings in a workbook part.
        static const char *const kAfterCalcPr[] = {
            "oleSize",        "customWorkbookViews", "pivotCaches",
            "smartTagPr",     "smartTagTypes",       "webPublishing",
            "fileRecoveryPr", "webPublishObjects",   "extLst"};
        const QStringView name = r.name();
        if (name == QLatin1String("calcPr")) {
            calcStart = r.tokenStart();
            calcEnd = r.tokenEnd();
        }
        // Only the first of these elements sets the place, because the schema fixes the order of
        // the children and the settings must precede all of them.
        for (const char *after : kAfterCalcPr)
            if (name == QLatin1String(after) && insertAt < 0)
                insertAt = r.tokenStart();
    }
    r.checkError(QStringLiteral("workbook"));
    std::vector<Splice> splices;
    if (calcStart >= 0) {
        static const QRegularExpression fullCalc(
            QStringLiteral(R"re(\sfullCalcOnLoad\s*=\s*("[^"]*"|'[^']*'))re"));
        QString tag = text.mid(calcStart, calcEnd - calcStart);
        // An existing attribute is removed first, since the same attribute twice would make the
        // XML malformed. A tag with calcId="5" and fullCalcOnLoad="0" ends up with
        // fullCalcOnLoad="1" followed by calcId="5". The 6 added below is the length of the
        // element name.
        tag.remove(fullCalc);
        const qsizetype nameEnd = tag.indexOf(QLatin1String("calcPr")) + 6;
        tag.insert(nameEnd, QLatin1String(" fullCalcOnLoad=\"1\""));
        splices.push_back({calcStart, calcEnd, tag});
    } else if (insertAt >= 0) {
        splices.push_back(
            {insertAt, insertAt, QStringLiteral("<%1calcPr fullCalcOnLoad=\"1\"/>").arg(prefix)});
    }
    draft.out.setPart(draft.bookPart, encodePart(applySplices(text, splices)));
}

// Removes each related part of one kind together with its relationship and its content type
// override. The relationships are read into a list before the loop, so editing draft.rels inside
// it does not disturb the iteration.
void Workbook::dropRelated(SaveDraft &draft, QLatin1String typeSuffix) {
    for (const Relationship &rel : readRelationships(draft.rels, draft.folder)) {
        if (!rel.type.endsWith(typeSuffix))
            continue;
        draft.out.removePart(rel.part);
        // The id is matched up to its closing quote, so dropping rId1 leaves rId10 alone. It is
        // escaped because it comes from the file and could hold characters with a meaning in the
        // pattern.
        draft.rels.remove(
            QRegularExpression(QStringLiteral(R"re(<(\w+:)?Relationship\b[^>]*\bId="%1"[^>]*/>)re")
                                   .arg(QRegularExpression::escape(rel.id))));
        draft.types.remove(QRegularExpression(
            QStringLiteral(R"re(<(\w+:)?Override\b[^>]*\bPartName="/%1"[^>]*/>)re")
                .arg(QRegularExpression::escape(rel.part)),
            QRegularExpression::CaseInsensitiveOption));
        draft.relsChanged = draft.typesChanged = true;
    }
}

void Workbook::writeRelationsAndTypes(SaveDraft &draft, const QString &path) const {
    draft.relsChanged = draft.relsChanged || !draft.newRels.isEmpty();
    draft.typesChanged = draft.typesChanged || !draft.newTypes.isEmpty();
    // The calculation chain lists every formula cell; one that lists a cell without a formula
    // makes the file look damaged, so it goes and is rebuilt when the workbook is next opened.
    if (formulaRemoved_)
        dropRelated(draft, QLatin1String("/calcChain"));
    // The file name says whether the workbook may hold macros, and the workbook part's type
    // must agree with it, or the file will not open: an .xlsx loses its macros.
    const bool macros =
        QFileInfo(path).suffix().compare(QLatin1String("xlsm"), Qt::CaseInsensitive) == 0;
    if (!macros)
        dropRelated(draft, QLatin1String("/vbaProject"));
    // Matched only after the dropRelated calls, because the offsets used for the replacement below
    // must fit draft.types as those calls left it.
    const auto mainOverride =
        QRegularExpression(QStringLiteral(R"re(<(\w+:)?Override\b[^>]*\bPartName="/%1"[^>]*/>)re")
                               .arg(QRegularExpression::escape(draft.bookPart)),
                           QRegularExpression::CaseInsensitiveOption)
            .match(draft.types);
    if (mainOverride.hasMatch()) {
        static const QRegularExpression contentType(
            QStringLiteral(R"re(\bContentType="([^"]*)")re"));
        const auto m = contentType.match(mainOverride.captured(0));
        const QString wanted = macros ? kMacroBookContent : kBookContent;
        if (m.hasMatch() && m.captured(1) != wanted) {
            // The inner match was made on the override tag alone, so its offset is added to where
            // that tag starts in the full text.
            draft.types.replace(mainOverride.capturedStart() + m.capturedStart(1),
                                m.capturedLength(1), wanted);
            draft.typesChanged = true;
        }
    }
    if (draft.relsChanged)
        draft.out.setPart(draft.relsPart,
                          encodePart(draft.newRels.isEmpty()
                                         ? draft.rels
                                         : appendToRoot(draft.rels, draft.newRels)));
    if (draft.typesChanged)
        draft.out.setPart(QStringLiteral("[Content_Types].xml"),
                          encodePart(draft.newTypes.isEmpty()
                                         ? draft.types
                                         : appendToRoot(draft.types, draft.newTypes)));
}

// Makes the draft the new record of the stored file, against which the next save compares. The
// local names must be moved before loadedPosition is renumbered, since they are matched through
// the old positions.
void Workbook::commitSave(const SaveDraft &draft) {
    // The file now holds all of it.
    package_ = draft.out;
    workbookPart_ = draft.bookPart;
    stylesPart_ = draft.stylesPart;
    stringsPart_ = draft.stringsPart;
    for (const SaveDraft::NewSheet &a : draft.added) {
        a.sheet->partName = a.part;
        a.sheet->relationId = a.id;
        a.sheet->sheetAttributes = a.attributes;
    }
    // Sheet-local names moved with their sheets in the file.
    for (DefinedName &d : definedNames_)
        for (size_t i = 0; i < sheets_.size(); ++i)
            if (d.localSheet >= 0 && sheets_[i]->loadedPosition == d.localSheet) {
                d.localSheet = int(i);
                // Without this, a name could be moved twice. If the sheets from 0 and 1 now stand
                // at 1 and 2, a name local to 0 becomes 1, and going on would match it with the
                // sheet loaded at 1 and make it 2.
                break;
            }
    for (size_t i = 0; i < sheets_.size(); ++i) {
        sheets_[i]->loadedPosition = int(i);
        sheets_[i]->clearChanged();
    }
    loadedActiveTab_ = draft.shownTab;
    strings_.markSaved();
    styles_.markSaved();
    sheetsChanged_ = false;
    formulaRemoved_ = false;
    calculateOnLoad_ = false;
    dirty_ = false;
    if (observer_)
        observer_->titleChanged();
}

} // namespace quenlo::platform::spreadsheet
