// Reading the shared string table and appending to it.
#include "SharedStrings.h"

#include "XmlText.h"

#include <QRegularExpression>

namespace quenlo::platform::spreadsheet {

// Keeps a workbook's shared texts in item order and writes new ones back without disturbing the
// stored part. Loading fills two parallel lists, one of texts and one of flags for items with runs
// or phonetic guides, then sets a boundary between stored and new items. Adding looks a text up in
// a hash of plain items and appends it past the boundary when it is missing. Saving turns the
// items past the boundary into XML and splices them in before the root's end tag, so the existing
// items keep their bytes and indices.
void SharedStrings::load(const QString &part) {
    PartReader r(part);
    QString current;
    bool inItem = false, formatted = false;
    int phonetic = 0; // depth inside a phonetic guide, whose text is not part of the cell's
    while (!r.xml().atEnd()) {
        const auto t = r.next();
        if (t == QXmlStreamReader::StartElement) {
            const QStringView name = r.name();
            if (name == QLatin1String("si")) {
                inItem = true;
                formatted = false;
                current.clear();
            } else if (name == QLatin1String("rPh") || name == QLatin1String("r")) {
                formatted = true;
                phonetic += name == QLatin1String("rPh") ? 1 : 0;
            } else if (name == QLatin1String("t") && inItem && phonetic == 0) {
                // Reading the text also consumes the end tag of the element, so the loop sees no
                // separate end for it. Several runs in one item are joined here.
                current += r.xml().readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (t == QXmlStreamReader::EndElement) {
            const QStringView name = r.name();
            if (name == QLatin1String("rPh")) {
                --phonetic;
            } else if (name == QLatin1String("si")) {
                items_.push_back(decodeCellText(current));
                formatted_.push_back(formatted);
                inItem = false;
            }
        }
    }
    r.checkError(QStringLiteral("sharedStrings"));
    // Marks the boundary: items from this index on count as new, both for changed() and for
    // save().
    loaded_ = items_.size();
}

QString SharedStrings::at(int index) const {
    return index >= 0 && index < int(items_.size()) ? items_[index] : QString();
}

int SharedStrings::add(const QString &text) {
    // The hash is filled from the last item to the first because inserting an equal key replaces
    // its value. With "A", "B", "A" as plain items, "A" is stored as 2 and then overwritten with
    // 0.
    if (index_.isEmpty() && !items_.empty())
        for (int i = int(items_.size()) - 1; i >= 0; --i)
            if (!formatted_[size_t(i)])
                index_.insert(items_[i], i); // the first of equal texts wins
    const auto it = index_.constFind(text);
    if (it != index_.cend())
        return *it;
    const int at = int(items_.size());
    items_.push_back(text);
    formatted_.push_back(false);
    index_.insert(text, at);
    return at;
}

QString SharedStrings::save(const QString &part, int referenceCount) const {
    QString items;
    // Starts at the boundary, so stored items are not written a second time.
    for (size_t i = loaded_; i < items_.size(); ++i) {
        const QString text = encodeCellText(items_[i]);
        // XML readers may drop blanks at the ends of a text unless the element asks for them to be
        // preserved.
        const bool keepBlanks =
            !text.isEmpty() &&
            (text.front().isSpace() || text.back().isSpace() || text.contains(QLatin1Char('\n')));
        items += keepBlanks ? QStringLiteral("<si><t xml:space=\"preserve\">")
                            : QStringLiteral("<si><t>");
        appendEscaped(items, text);
        items += QLatin1String("</t></si>");
    }
    const QString counts =
        QStringLiteral(" count=\"%1\" uniqueCount=\"%2\"").arg(referenceCount).arg(items_.size());
    if (part.isEmpty())
        return QStringLiteral(
                   R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                   "\n<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"") +
               counts + QLatin1Char('>') + items + QStringLiteral("</sst>");
    if (!changed())
        return part;
    // Append inside the root element and bring its counts up to date.
    PartReader r(part);
    qsizetype rootStart = -1, rootTagEnd = -1, rootEndTag = -1, rootEnd = -1;
    QString prefix;
    QList<QPair<QString, QString>> attributes;
    int depth = 0;
    // The depth counter singles out the root: its start raises the depth to 1, and its end is the
    // one met while the depth is still 1.
    while (!r.xml().atEnd()) {
        const auto t = r.next();
        if (t == QXmlStreamReader::StartElement && ++depth == 1) {
            rootStart = r.tokenStart();
            rootTagEnd = r.tokenEnd();
            if (!r.xml().prefix().isEmpty())
                prefix = r.xml().prefix().toString() + QLatin1Char(':');
        } else if (t == QXmlStreamReader::EndElement && depth-- == 1) {
            rootEndTag = r.tokenStart();
            rootEnd = r.tokenEnd();
        }
    }
    r.checkError(QStringLiteral("sharedStrings"));
    // A part that binds the namespace to a prefix needs the same prefix on the new tags. The
    // replacement relies on the texts being escaped already, so that "<" occurs in tags alone.
    if (!prefix.isEmpty())
        items.replace(QLatin1String("<si>"), QLatin1Char('<') + prefix + QLatin1String("si>"))
            .replace(QLatin1String("</si>"), QLatin1String("</") + prefix + QLatin1String("si>"))
            .replace(QLatin1String("<t>"), QLatin1Char('<') + prefix + QLatin1String("t>"))
            .replace(QLatin1String("<t xml"), QLatin1Char('<') + prefix + QLatin1String("t xml"))
            .replace(QLatin1String("</t>"), QLatin1String("</") + prefix + QLatin1String("t>"));
    QString startTag = part.mid(rootStart, rootTagEnd - rootStart);
    const bool selfClosing = rootEndTag == rootTagEnd;
    if (selfClosing)
        startTag.chop(2), startTag += QLatin1Char('>');
    static const QRegularExpression countRe(
        QStringLiteral(R"(\s(count|uniqueCount)\s*=\s*(["'])[^"']*\2)"));
    // The old counts go first, since an attribute given twice makes the XML malformed.
    startTag.remove(countRe);
    startTag.insert(startTag.size() - 1, counts);
    std::vector<Splice> splices;
    if (selfClosing) {
        splices.push_back(
            {rootStart, rootEnd,
             startTag + items + QStringLiteral("</") + prefix + QLatin1String("sst>")});
    } else {
        // Both positions refer to the part as it was read. The second splice has zero length, so
        // it inserts the items and replaces nothing.
        splices.push_back({rootStart, rootTagEnd, startTag});
        splices.push_back({rootEndTag, rootEndTag, items});
    }
    return applySplices(part, splices);
}

} // namespace quenlo::platform::spreadsheet
