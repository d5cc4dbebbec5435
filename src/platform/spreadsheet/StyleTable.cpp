// Reading the styles part of a workbook and appending the cell formats the program adds.
#include "StyleTable.h"

#include "XmlText.h"
#include "model/RuntimeError.h"

#include <QRegularExpression>
#include <iterator>

namespace quenlo::platform::spreadsheet {

namespace {

// Pairs a format id with its code. The table is read both ways: numberFormat and builtinFormatCode
// go from id to code, and withNumberFormat goes from code to id by exact text, so two rows must
// not share a code.
struct BuiltinFormat {
    int id;
    const char *code;
};
// The built-in number formats every workbook knows without storing them.
const BuiltinFormat kBuiltinFormats[] = {
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?"
         "?/?"
         "?"},
    {14, "m/d/yyyy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yyyy h:mm"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mmss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
};

// Built-in ids that show dates or times, including the East Asian date formats.
bool isBuiltinDateId(int id) {
    // Ids 27 to 36 and 50 to 58 have no row in kBuiltinFormats. For id 30 without a stored code,
    // isDate therefore answers true while numberFormat falls back to General.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// The order in which the file format wants the lists inside the root element. save uses it to
// place a list the part does not have yet; a name moved here would put new lists where a strict
// reader rejects them.
const char *const kListOrder[] = {"numFmts",      "fonts",   "fills",      "borders",
                                  "cellStyleXfs", "cellXfs", "cellStyles", "dxfs",
                                  "tableStyles",  "colors",  "extLst"};

// The indexed colours of the file format. Entries 8 to 63 are the application's 56-colour
// palette: its ColorIndex n is stored as indexed n + 7 (ColorIndex 40, tan, is indexed 47).
constexpr QRgb kIndexedColors[] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};
constexpr int kColorIndexOffset = 7;

// An index outside the 64 entries gives an invalid QColor, which stands for "no colour known". The
// table needs no alpha byte because QColor::fromRgb ignores it and makes the colour opaque.
QColor paletteColor(int indexed) {
    if (indexed < 0 || indexed >= int(std::size(kIndexedColors)))
        return {};
    return QColor::fromRgb(kIndexedColors[indexed]);
}

// Returns the start tag with its count attribute set to the given number, whether or not it had
// one.
QString withCount(QString startTag, int count) {
    // The leading whitespace keeps longer attribute names that end in "count" from matching, and
    // the back reference accepts either quote sign as long as both are the same.
    static const QRegularExpression re(QStringLiteral(R"re((\scount\s*=\s*)(["'])[^"']*\2)re"));
    const QString value = QString::number(count);
    const auto m = re.match(startTag);
    if (m.hasMatch())
        return startTag.replace(m.capturedStart(), m.capturedLength(),
                                m.captured(1) + QLatin1Char('"') + value + QLatin1Char('"'));
    // Without a count the attribute goes right after the element name. The search starts at 1 to
    // pass the opening bracket, so a fills tag with no attributes and a count of 3 gets count="3"
    // straight after "fills".
    qsizetype nameEnd = 1;
    while (nameEnd < startTag.size() && !startTag[nameEnd].isSpace() &&
           startTag[nameEnd] != QLatin1Char('>') && startTag[nameEnd] != QLatin1Char('/'))
        ++nameEnd;
    return startTag.insert(nameEnd, QStringLiteral(" count=\"%1\"").arg(value));
}

} // namespace

// The smallest part a new workbook needs. Spreadsheet applications reserve fill ids 0 and 1 for
// none and gray125, so both must stay first. Loaded from here, the table has one cell format, two
// fills and one border: the first added fill gets id 2 and the first added border id 1.
QString StyleTable::defaultPart() {
    return QStringLiteral(
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        "\n"
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<fonts count="1"><font><sz val="11"/><color rgb="FF000000"/><name val="Calibri"/><family val="2"/></font></fonts>)"
        R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
        R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
        R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
        R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
        R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
        R"(<dxfs count="0"/><tableStyles count="0"/></styleSheet>)");
}

// Reads the part in one pass, tracking element depth: 1 is the root, 2 a list, 3 an entry of a
// list. Entries are appended and nothing is cleared first, so it expects an empty table. The
// position of an entry in its list is its id, which is why fills and cell formats are stored in
// reading order.
void StyleTable::load(const QString &part) {
    PartReader r(part);
    QString list; // the list element the reader is in
    int depth = 0;
    while (!r.xml().atEnd()) {
        const auto t = r.next();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = r.name();
            if (depth == 1) {
                // The prefix is kept with its colon, so "x" becomes "x:" and an unprefixed root
                // gives an empty string. Added elements can then put it in front of their names
                // without a further check.
                prefix_ = r.xml().prefix().isEmpty()
                              ? QString()
                              : r.xml().prefix().toString() + QLatin1Char(':');
            } else if (depth == 2) {
                list = name.toString();
            } else if (depth == 3 && list == QLatin1String("numFmts") &&
                       name == QLatin1String("numFmt")) {
                // A stored code may reuse a built-in id; the lookups ask this map before the
                // built-in table.
                numFmts_[r.attribute(u"numFmtId").toInt()] = r.attribute(u"formatCode");
            } else if (depth == 3 && list == QLatin1String("fills") &&
                       name == QLatin1String("fill")) {
                // The raw element is taken whole, including its end tag, so the loop will not see
                // that end and the depth is lowered here by hand.
                const QString raw = r.rawElement();
                --depth;
                QColor color;
                // Only a solid fill has one colour to show. Other patterns, and solid fills whose
                // foreground is given in another way than rgb or indexed, such as a theme colour,
                // leave the colour invalid.
                if (raw.contains(QLatin1String("\"solid\""))) {
                    static const QRegularExpression fg(QStringLiteral(
                        R"re(fgColor\s[^>]*?(rgb|indexed)\s*=\s*"([0-9A-Fa-f]+)")re"));
                    const auto m = fg.match(raw);
                    if (m.hasMatch() && m.captured(1) == QLatin1String("rgb"))
                        color = QColor::fromRgb(m.captured(2).toUInt(nullptr, 16) | 0xFF000000u);
                    else if (m.hasMatch())
                        color = paletteColor(m.captured(2).toInt());
                }
                // An entry is added even when no colour was found. Skipping it would shift the ids
                // of the fills after it.
                fillColors_.push_back(color);
            } else if (depth == 3 && list == QLatin1String("borders") &&
                       name == QLatin1String("border")) {
                // Borders are just counted: their content is not needed, but the count gives the
                // id of the next added border.
                ++loadedBorders_;
            } else if (depth == 3 && list == QLatin1String("cellXfs") &&
                       name == QLatin1String("xf")) {
                // The attributes are kept with their qualified names, along with namespace
                // declarations made on the element itself, so a derived copy can be written back
                // with everything this program does not interpret.
                Xf xf;
                for (const auto &a : r.xml().attributes())
                    xf.attributes.append({a.qualifiedName().toString(), a.value().toString()});
                for (const auto &a : r.xml().namespaceDeclarations())
                    xf.attributes.append({a.prefix().isEmpty()
                                              ? QStringLiteral("xmlns")
                                              : QStringLiteral("xmlns:") + a.prefix().toString(),
                                          a.namespaceUri().toString()});
                // These three ids repeat what the attribute list holds, parsed for quick lookups.
                // derive must keep both in step. A missing attribute counts as 0.
                xf.numFmtId = r.attribute(u"numFmtId").toInt();
                xf.fillId = r.attribute(u"fillId").toInt();
                xf.borderId = r.attribute(u"borderId").toInt();
                // Child elements, such as alignment or protection, are kept as the exact text
                // between the start and end tags. The inner loop counts nesting to find the
                // matching end, and consumes it, hence the lowered depth afterwards.
                const qsizetype innerStart = r.tokenEnd();
                int inner = 1;
                while (inner > 0 && !r.xml().atEnd()) {
                    const auto u = r.next();
                    if (u == QXmlStreamReader::StartElement)
                        ++inner;
                    else if (u == QXmlStreamReader::EndElement && --inner == 0)
                        xf.inner = part.mid(innerStart, r.tokenStart() - innerStart);
                }
                --depth;
                xfs_.push_back(xf);
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (--depth == 1)
                list.clear();
        }
    }
    r.checkError(QStringLiteral("styles"));
    // Entry 0 must exist after loading, because derive falls back to it for an index out of range.
    if (xfs_.empty())
        xfs_.push_back(Xf{}); // a workbook without formats still has the default one
}

// Looks for the code among the stored formats first, then among the built-in ones. An unknown
// format index or id gives General.
QString StyleTable::numberFormat(int xf) const {
    if (xf < 0 || xf >= int(xfs_.size()))
        return QStringLiteral("General");
    const int id = xfs_[xf].numFmtId;
    const auto it = numFmts_.find(id);
    if (it != numFmts_.end())
        return it->second;
    for (const auto &b : kBuiltinFormats)
        if (b.id == id)
            return QString::fromLatin1(b.code);
    return QStringLiteral("General");
}

// Asks in the same order as numberFormat: a code stored for the id decides alone, and the built-in
// id ranges count only when there is none.
bool StyleTable::isDate(int xf) const {
    if (xf < 0 || xf >= int(xfs_.size()))
        return false;
    const int id = xfs_[xf].numFmtId;
    const auto it = numFmts_.find(id);
    if (it != numFmts_.end())
        return isDateFormatCode(it->second);
    return isBuiltinDateId(id);
}

// An invalid colour means there is nothing to paint: the format or fill is unknown, or the fill
// has no solid colour that load could read.
QColor StyleTable::fillColor(int xf) const {
    if (xf < 0 || xf >= int(xfs_.size()))
        return {};
    const int fill = xfs_[xf].fillId;
    return fill >= 0 && fill < int(fillColors_.size()) ? fillColors_[fill] : QColor();
}

// Unlike numberFormat, an unknown id gives a null string here, so the caller can tell it from
// General.
QString StyleTable::builtinFormatCode(int id) {
    for (const auto &b : kBuiltinFormats)
        if (b.id == id)
            return QString::fromLatin1(b.code);
    return {};
}

bool StyleTable::isBuiltinDateFormat(int id) {
    return isBuiltinDateId(id);
}

// Scans the code for the first y, m, d, h or s that counts. For example, "0.00" followed by a
// quoted " days" is no date because the quoted letters are skipped, while "d-mmm" is one at its
// first letter.
bool StyleTable::isDateFormatCode(const QString &code) {
    // Only the first section (positive numbers) decides; quoted text, escaped characters and
    // bracketed parts other than elapsed time do not count.
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        // A backslash shows the next character as it is, an underscore leaves its width blank and
        // an asterisk repeats it. That character is no date letter, so it is skipped too.
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char(';'))
            return false;
        if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                return false;
            // Elapsed time is one of h, m or s repeated and nothing else: "[hh]" has two h in two
            // characters and matches, while "[Magenta]" has one m in seven and does not. Other
            // brackets, such as colours and locales, are jumped over.
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            if (!inside.isEmpty() &&
                (inside[0] == QLatin1Char('h') || inside[0] == QLatin1Char('m') ||
                 inside[0] == QLatin1Char('s')) &&
                inside.count(inside[0]) == inside.size())
                return true;
            i = end;
            continue;
        }
        const QChar l = c.toLower();
        if (l == QLatin1Char('y') || l == QLatin1Char('m') || l == QLatin1Char('d') ||
            l == QLatin1Char('h') || l == QLatin1Char('s'))
            return true;
    }
    return false;
}

// Returns the id of an added fill, reusing it when the same XML was added before. The new id is
// the size of fillColors_ before the append, so loaded and added fills share one numbering.
int StyleTable::addFill(const QString &xml, const QColor &color) {
    const auto it = fillByXml_.find(xml);
    if (it != fillByXml_.end())
        return it->second;
    const int id = int(fillColors_.size());
    fillColors_.push_back(color);
    newFills_.push_back(xml);
    fillByXml_[xml] = id;
    return id;
}

// Returns the index of a format that equals xf except for one attribute. Formats are shared by
// cells, so the original is copied rather than changed. Calls can be chained: a border derived
// from a filled format keeps the fill.
int StyleTable::derive(int xf, const QString &attribute, int value, const QString &applyFlag) {
    if (xf < 0 || xf >= int(xfs_.size()))
        xf = 0;
    // The same request gives the same index, so formatting thousands of cells alike adds one
    // format. With three formats loaded, the first request yields 3 and each repeat yields 3
    // again.
    const auto key = std::make_tuple(xf, attribute, value);
    const auto found = derived_.find(key);
    if (found != derived_.end())
        return found->second;
    Xf copy = xfs_[xf];
    bool set = false, flagged = false;
    for (auto &a : copy.attributes) {
        // The apply flag is set along with the id, since it tells an application to use the
        // format's own value instead of that of its cell style.
        if (a.first == attribute) {
            a.second = QString::number(value);
            set = true;
        } else if (a.first == applyFlag) {
            a.second = QStringLiteral("1");
            flagged = true;
        }
    }
    if (!set)
        copy.attributes.append({attribute, QString::number(value)});
    if (!flagged)
        copy.attributes.append({applyFlag, QStringLiteral("1")});
    // Brings the parsed ids in line with the attributes. The last branch takes any other name for
    // borderId, so a new kind of attribute needs a branch of its own.
    if (attribute == QLatin1String("numFmtId"))
        copy.numFmtId = value;
    else if (attribute == QLatin1String("fillId"))
        copy.fillId = value;
    else
        copy.borderId = value;
    const int id = int(xfs_.size());
    // The copy goes into both lists: xfs_ answers lookups and fixes the index, newXfs_ holds what
    // the next save must write.
    xfs_.push_back(copy);
    newXfs_.push_back(copy);
    derived_[key] = id;
    return id;
}

// Takes the application's ColorIndex, counted from 1. ColorIndex 40 is written as indexed 47 and
// looked up at the same place in the table, FFCC99, so the file and the viewer agree.
int StyleTable::withFillColorIndex(int xf, int colorIndex) {
    const QString p = prefix_;
    const QString xml =
        QStringLiteral("<%1fill><%1patternFill patternType=\"solid\"><%1fgColor "
                       "indexed=\"%2\"/><%1bgColor indexed=\"64\"/></%1patternFill></%1fill>")
            .arg(p)
            .arg(colorIndex + kColorIndexOffset);
    return derive(xf, QStringLiteral("fillId"),
                  addFill(xml, paletteColor(colorIndex + kColorIndexOffset)),
                  QStringLiteral("applyFill"));
}

int StyleTable::withBoxBorder(int xf, QRgb color) {
    // The alpha of the given colour is dropped and written as FF. Padding to six digits keeps
    // leading zeros: 0x0080FF becomes FF0080FF.
    const QString argb =
        QStringLiteral("FF%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
    QString xml = QStringLiteral("<%1border>").arg(prefix_);
    for (const char *side : {"left", "right", "top", "bottom"})
        xml += QStringLiteral("<%1%2 style=\"thin\"><%1color rgb=\"%3\"/></%1%2>")
                   .arg(prefix_, QLatin1String(side), argb);
    xml += QStringLiteral("<%1diagonal/></%1border>").arg(prefix_);
    int id;
    const auto it = borderByXml_.find(xml);
    if (it != borderByXml_.end()) {
        id = it->second;
    } else {
        // Added borders are numbered after the loaded ones: with one loaded and two waiting to be
        // saved, the next gets id 3.
        id = loadedBorders_ + int(newBorders_.size());
        newBorders_.push_back(xml);
        borderByXml_[xml] = id;
    }
    return derive(xf, QStringLiteral("borderId"), id, QStringLiteral("applyBorder"));
}

// Reuses an id with exactly this code, stored or built-in, before making a new one. "0.00" gives
// built-in id 2 unless the workbook stores that code itself.
int StyleTable::withNumberFormat(int xf, const QString &code) {
    int id = -1;
    for (const auto &[fid, fcode] : numFmts_)
        if (fcode == code)
            id = fid;
    if (id < 0)
        for (const auto &b : kBuiltinFormats)
            if (code == QLatin1String(b.code))
                id = b.id;
    if (id < 0) {
        // Custom formats start at 164, as ids below are left to built-in ones. Going past the
        // highest stored id avoids a clash: with 164 and 170 stored, the new id is 171.
        id = 164;
        for (const auto &entry : numFmts_)
            id = std::max(id, entry.first + 1);
        numFmts_[id] = code;
        newNumFmts_.push_back({id, code});
    }
    return derive(xf, QStringLiteral("numFmtId"), id, QStringLiteral("applyNumberFormat"));
}

// Call it after save, once the returned part has replaced the old one; the next save writes only
// what is added later. Borders move into the loaded count so that numbering goes on, while the
// other lists already include their additions. The lookup maps stay, so earlier ids are still
// reused.
void StyleTable::markSaved() {
    loadedBorders_ += int(newBorders_.size());
    newFills_.clear();
    newBorders_.clear();
    newNumFmts_.clear();
    newXfs_.clear();
}

// Inserts the additions into the text of the part and leaves the rest as it was. The part must be
// the one the table's ids refer to, since new entries get their ids purely from their position at
// the end of a list. The pending lists are not cleared here; markSaved does that.
QString StyleTable::save(const QString &part) const {
    if (!changed())
        return part;
    QString numFmtXml, xfXml;
    // The code is filled in last because it may contain percent signs, which a later arg call
    // could take for a placeholder.
    for (const auto &[id, code] : newNumFmts_)
        numFmtXml += QStringLiteral("<%1numFmt numFmtId=\"%2\" formatCode=\"%3\"/>")
                         .arg(prefix_)
                         .arg(id)
                         .arg(escaped(code));
    for (const Xf &xf : newXfs_) {
        xfXml += QLatin1Char('<') + prefix_ + QLatin1String("xf");
        // Attribute values were unescaped by the reader and must be escaped again. The inner text
        // was cut from the part as it stood, so it is written unchanged.
        for (const auto &a : xf.attributes)
            xfXml += QLatin1Char(' ') + a.first + QLatin1String("=\"") + escaped(a.second) +
                     QLatin1Char('"');
        xfXml += xf.inner.isEmpty() ? QStringLiteral("/>")
                                    : QLatin1Char('>') + xf.inner + QStringLiteral("</") + prefix_ +
                                          QLatin1String("xf>");
    }
    struct Addition {
        QString list;
        QString items;
        int count;
    };
    // The counts are totals, loaded plus added, as the count attribute describes the whole list.
    // The rows follow the order of kListOrder, so missing lists that land at the same offset are
    // queued in file order.
    const Addition additions[] = {
        {QStringLiteral("numFmts"), numFmtXml, int(numFmts_.size())},
        {QStringLiteral("fills"),
         newFills_.empty() ? QString()
                           : QStringList(newFills_.begin(), newFills_.end()).join(QString()),
         int(fillColors_.size())},
        {QStringLiteral("borders"),
         QStringList(newBorders_.begin(), newBorders_.end()).join(QString()),
         loadedBorders_ + int(newBorders_.size())},
        {QStringLiteral("cellXfs"), xfXml, int(xfs_.size())},
    };

    // Where each list element of the part starts and ends.
    struct Found {
        // Offsets into the part's text; -1 means not found.
        qsizetype start = -1, startTagEnd = -1, endTagStart = -1, end = -1;
        bool selfClosing = false;
    };
    std::map<QString, Found> found;
    qsizetype rootEndTag = -1;
    PartReader r(part);
    int depth = 0;
    QString current;
    while (!r.xml().atEnd()) {
        const auto t = r.next();
        if (t == QXmlStreamReader::StartElement) {
            if (++depth == 2) {
                current = r.name().toString();
                Found &f = found[current];
                f.start = r.tokenStart();
                f.startTagEnd = r.tokenEnd();
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (depth == 2) {
                Found &f = found[current];
                f.endTagStart = r.tokenStart();
                f.end = r.tokenEnd();
                f.selfClosing = f.endTagStart == f.startTagEnd;
            } else if (depth == 1) {
                rootEndTag = r.tokenStart();
            }
            --depth;
        }
    }
    r.checkError(QStringLiteral("styles"));

    // All offsets refer to the unchanged part, so the edits are collected and applied together.
    // Applying one at once would shift the offsets of those after it.
    std::vector<Splice> splices;
    for (const Addition &a : additions) {
        if (a.items.isEmpty())
            continue;
        const auto it = found.find(a.list);
        if (it != found.end() && it->second.start >= 0) {
            const Found &f = it->second;
            QString startTag = part.mid(f.start, f.startTagEnd - f.start);
            if (f.selfClosing) {
                startTag.chop(2);
                splices.push_back({f.start, f.end,
                                   withCount(startTag + QLatin1Char('>'), a.count) + a.items +
                                       QStringLiteral("</") + prefix_ + a.list + QLatin1Char('>')});
            } else {
                // A list with content gets two edits: its start tag with the new count, and the
                // new items just before its end tag. Appending at the end keeps the ids of the
                // existing entries.
                splices.push_back({f.start, f.startTagEnd, withCount(startTag, a.count)});
                splices.push_back({f.endTagStart, f.endTagStart, a.items});
            }
            continue;
        }
        // A missing list goes before the first list that follows it in the part's order.
        qsizetype at = rootEndTag;
        // Set once the loop has passed the missing list's own name, so that only lists belonging
        // after it are considered. With numFmts missing and fonts present, the new list goes in
        // front of fonts; if nothing that follows exists, it goes before the root's end tag.
        bool after = false;
        for (const char *name : kListOrder) {
            if (a.list == QLatin1String(name)) {
                after = true;
                continue;
            }
            const auto next = found.find(QString::fromLatin1(name));
            if (after && next != found.end() && next->second.start >= 0) {
                at = next->second.start;
                break;
            }
        }
        splices.push_back({at, at,
                           QStringLiteral("<%1%2 count=\"%3\">").arg(prefix_, a.list).arg(a.count) +
                               a.items + QStringLiteral("</%1%2>").arg(prefix_, a.list)});
    }
    return applySplices(part, splices);
}

} // namespace quenlo::platform::spreadsheet
