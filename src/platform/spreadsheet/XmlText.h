// Text helpers for the XML parts of a workbook: escaping, the "_xHHHH_" form of characters that
// XML cannot carry, cell references, and editing a part in place by character ranges.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <vector>

namespace quenlo::platform::spreadsheet {

// Appends text escaped for element content or a double-quoted attribute.
void appendEscaped(QString &out, QStringView text);
QString escaped(QStringView text);

// Cell text as the file stores it: control characters (other than tab and line feed) as
// "_xHHHH_", and a literal "_xHHHH_" protected as "_x005F_xHHHH_".
QString encodeCellText(const QString &text);
QString decodeCellText(const QString &text);

// "B12" -> row 12, column 2. False for anything else or outside the sheet's limits.
bool parseCellRef(QStringView ref, int &row, int &column);
QString cellRef(int row, int column);
QString columnLetters(int column);
int columnNumber(QStringView letters); // 0 when not letters

// A part's bytes as text (UTF-8, or UTF-16 with its byte-order mark) and back to UTF-8.
QString decodePart(const QByteArray &bytes);
QByteArray encodePart(const QString &text);

// One replacement of the characters [from, to) of a text.
struct Splice {
    qsizetype from = 0;
    qsizetype to = 0;
    QString text;
};
// Applies non-overlapping splices given in any order.
QString applySplices(const QString &text, std::vector<Splice> splices);

// A reader over a part's text that knows where each token began, so a caller can replace an
// element while keeping everything around it character for character.
class PartReader {
public:
    explicit PartReader(const QString &text) : text_(text), reader_(text) {}
    QXmlStreamReader::TokenType next();
    QXmlStreamReader &xml() { return reader_; }
    qsizetype tokenStart() const { return start_; }                  // where the last token began
    qsizetype tokenEnd() const { return reader_.characterOffset(); } // just after it
    QStringView name() const { return reader_.name(); }
    QString attribute(QStringView name) const;
    bool selfClosing() const { return selfClosing_; } // the last start tag was "<x/>"
    // The raw text of the element whose start tag was the last token, up to and including its
    // end tag; the reader is left on the end tag.
    QString rawElement();
    // Throws when the reader met malformed XML.
    void checkError(const QString &partName) const;

private:
    const QString &text_;
    QXmlStreamReader reader_;
    qsizetype start_ = 0;
    bool selfClosing_ = false; // the last start tag closed itself ("<x/>")
};

// A small, fast reader for the bulk of a part (a sheet's cell data): tags with their
// attributes, text with the predefined entities and character references, comments and
// processing instructions. Anything else (CDATA, document type declarations, other entities,
// broken markup) stops it with Fail, and the caller reads the part with PartReader instead.
class QuickScanner {
public:
    enum Token { StartTag, EndTag, Text, Fail, End };
    QuickScanner(const QString &text, qsizetype from) : text_(text), at_(from) {}

    Token next();
    QStringView localName() const { return localName_; }      // of a tag
    QStringView attributeText() const { return attributes_; } // raw, of a start tag
    bool selfClosing() const { return selfClosing_; }
    qsizetype tagStart() const { return tagStart_; }
    qsizetype tagEnd() const { return at_; }
    // The decoded text of the last Text token; false when it held an unknown entity.
    bool text(QString &out) const;
    // The text inside the element whose start tag was the last token, child elements'
    // text included; the scanner is left after its end tag. False on Fail.
    bool elementText(QString &out);
    // Passes over the element whose start tag was the last token. False on Fail.
    bool skipElement();

    // Calls f(qualifiedName, rawValue, localName) for each attribute of a start tag.
    template <typename F> static void forEachAttribute(QStringView attributes, F f);
    static bool decode(QStringView raw, QString &out);

private:
    const QString &text_;
    qsizetype at_;
    qsizetype tagStart_ = 0;
    QStringView localName_;
    QStringView attributes_;
    QStringView rawText_;
    bool selfClosing_ = false;
};

template <typename F> void QuickScanner::forEachAttribute(QStringView a, F f) {
    qsizetype i = 0;
    while (i < a.size()) {
        while (i < a.size() && a[i].isSpace())
            ++i;
        const qsizetype nameStart = i;
        while (i < a.size() && a[i] != QLatin1Char('=') && !a[i].isSpace())
            ++i;
        const QStringView name = a.mid(nameStart, i - nameStart);
        while (i < a.size() && (a[i].isSpace() || a[i] == QLatin1Char('=')))
            ++i;
        if (i >= a.size() || name.isEmpty())
            return;
        const QChar quote = a[i++];
        const qsizetype valueStart = i;
        while (i < a.size() && a[i] != quote)
            ++i;
        const qsizetype colon = name.indexOf(QLatin1Char(':'));
        f(name, a.mid(valueStart, i - valueStart), colon < 0 ? name : name.mid(colon + 1));
        ++i;
    }
}

} // namespace quenlo::platform::spreadsheet
