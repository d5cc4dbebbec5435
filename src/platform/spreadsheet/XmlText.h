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

} // namespace quenlo::platform::spreadsheet
