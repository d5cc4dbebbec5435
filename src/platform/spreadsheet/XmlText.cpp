// Escaping, cell references, part decoding and in-place editing of workbook XML parts.
#include "XmlText.h"

#include "AutomationErrors.h"

#include <QStringDecoder>
#include <algorithm>

namespace quenlo::platform::spreadsheet {

namespace {

// Limits for the parsers below. The last column, 16384, is XFD: 24 * 676 + 6 * 26 + 4.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

bool isHexQuad(QStringView s) {
    if (s.size() != 4)
        return false;
    for (QChar c : s)
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return false;
    return true;
}

// Recognises the seven characters `_xHHHH_`, with a lower-case x and hex digits in either case.
// The length is tested first so that the indexing stays inside the text.
bool isEncodedAt(const QString &text, qsizetype i) {
    return i + 7 <= text.size() && text[i] == QLatin1Char('_') && text[i + 1] == QLatin1Char('x') &&
           text[i + 6] == QLatin1Char('_') && isHexQuad(QStringView(text).mid(i + 2, 4));
}

} // namespace

// Line breaks and tabs go out as character references because an XML reader turns raw ones inside
// an attribute value into spaces.
void appendEscaped(QString &out, QStringView text) {
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\n':
            out += QLatin1String("&#10;");
            break;
        case '\t':
            out += QLatin1String("&#9;");
            break;
        default:
            out += c;
        }
    }
}

QString escaped(QStringView text) {
    QString out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

// Writes characters XML cannot carry as `_xHHHH_`, so a carriage return becomes `_x000D_`; tab and
// line feed stay. Text that already looks like such a code gets its first underscore encoded:
// `_x0041_` becomes `_x005F_x0041_`, which decodeCellText() turns back into `_x0041_` rather than
// `A`. XML escaping is a separate step.
QString encodeCellText(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const ushort u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n') || u == 0xFFFE || u == 0xFFFF)
            out += QLatin1String("_x") +
                   QString::number(u, 16).rightJustified(4, QLatin1Char('0')).toUpper() +
                   QLatin1Char('_');
        else if (isEncodedAt(text, i))
            out += QLatin1String("_x005F_");
        else
            out += c;
    }
    return out;
}

QString decodeCellText(const QString &text) {
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (isEncodedAt(text, i)) {
            out += QChar(ushort(QStringView(text).mid(i + 2, 4).toUInt(nullptr, 16)));
            // Moves past the whole code, so a decoded underscore is never taken as the start of
            // another code.
            i += 7;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Reads a reference such as `AB12`: A gives 1, B gives 1 * 26 + 2 = 28, and the digits give row
// 12. A `$` between letters and digits is skipped, as in `A$5`. `row` and `column` are set only on
// success.
bool parseCellRef(QStringView ref, int &row, int &column) {
    qsizetype i = 0;
    int col = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        // Checking after each letter stops a long run of letters before `col` can overflow; the
        // row digits below are checked in the same way.
        if (col > kMaxColumn)
            return false;
        ++i;
    }
    while (i < ref.size() && ref[i] == QLatin1Char('$'))
        ++i;
    if (col == 0 || i == ref.size())
        return false;
    long long r = 0;
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit() || ref[i].unicode() >= 128)
            return false;
        r = r * 10 + (ref[i].unicode() - '0');
        if (r > kMaxRow)
            return false;
    }
    // Rows count from 1, so `A0` is refused.
    if (r < 1)
        return false;
    row = int(r);
    column = col;
    return true;
}

// Letters have no zero digit, hence the `column - 1`. For 28, 27 % 26 = 1 gives B and 27 / 26 = 1
// is left, which gives A in front: `AB`. For 26 the remainder 25 gives Z and nothing is left. Zero
// or less gives an empty string.
QString columnLetters(int column) {
    QString letters;
    while (column > 0) {
        const int rem = (column - 1) % 26;
        letters.prepend(QChar('A' + rem));
        column = (column - 1) / 26;
    }
    return letters;
}

// The inverse of columnLetters(). 0 stands for no valid column: empty text, a character other than
// an ASCII letter, or a number past the limit, such as `XFE`.
int columnNumber(QStringView letters) {
    int col = 0;
    for (QChar c : letters) {
        if (!c.isLetter() || c.unicode() >= 128)
            return 0;
        col = col * 26 + (c.toUpper().unicode() - 'A' + 1);
        if (col > kMaxColumn)
            return 0;
    }
    return col;
}

QString cellRef(int row, int column) {
    return columnLetters(column) + QString::number(row);
}

// Tells the encoding by the byte order mark and takes bytes without one as UTF-8. The mark is
// dropped, so positions in the text count from the first character of the markup.
QString decodePart(const QByteArray &bytes) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        QString text = decoder(bytes.mid(2));
        // Written back as UTF-8: the declaration must say so.
        const qsizetype end =
            text.startsWith(QLatin1String("<?xml")) ? text.indexOf(QLatin1String("?>")) : -1;
        if (end > 0)
            text.replace(
                0, end + 2,
                QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"));
        return text;
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

// Always UTF-8 without a byte order mark, which is why decodePart() rewrites the declaration of a
// UTF-16 part.
QByteArray encodePart(const QString &text) {
    return text.toUtf8();
}

// All positions refer to the original text, so callers need not adjust them for one another.
// Replaced ranges must not overlap, and two insertions at one place have no fixed order. In
// `abcdef`, inserting X at 2 and replacing 2 to 4 by Y gives `abXYef`.
QString applySplices(const QString &text, std::vector<Splice> splices) {
    std::sort(splices.begin(), splices.end(), [](const Splice &a, const Splice &b) {
        // An insertion goes before a replacement that starts at the same place.
        return a.from != b.from ? a.from < b.from : a.to < b.to;
    });
    QString out;
    out.reserve(text.size() + 1024);
    qsizetype at = 0;
    for (const Splice &s : splices) {
        out += QStringView(text).mid(at, s.from - at);
        out += s.text;
        at = s.to;
    }
    out += QStringView(text).mid(at);
    return out;
}

// Advances the reader and works out where the token starts in the text. In `<a><b/></a>` the start
// of b ends at offset 7 and begins at 3; its end, which the reader reports as a separate token, is
// empty and lies at 7; the end tag of a begins at 7 and ends at 11.
QXmlStreamReader::TokenType PartReader::next() {
    // Taken before reading on, since a token that is not a tag begins where the last one ended.
    const qsizetype previousEnd = reader_.characterOffset();
    const auto type = reader_.readNext();
    const qsizetype end = reader_.characterOffset();
    // The reader's offset is exact just after a tag, but after text it already counts the "<"
    // of the next tag. A tag cannot hold a "<", so a tag starts at the last "<" before its end.
    if (type == QXmlStreamReader::StartElement) {
        start_ = text_.lastIndexOf(QLatin1Char('<'), end - 1);
        selfClosing_ =
            end >= 2 && text_[end - 2] == QLatin1Char('/') && text_[end - 1] == QLatin1Char('>');
        // Returns with `selfClosing_` still set, because the next call needs it to place the
        // matching end.
        return type;
    }
    if (type == QXmlStreamReader::EndElement)
        start_ = selfClosing_
                     ? end
                     : text_.lastIndexOf(QLatin1Char('<'), end - 1); // "<x/>" ends at its end
    else
        start_ = previousEnd;
    selfClosing_ = false;
    return type;
}

// Compares local names, so a prefix is ignored and the first match wins. A missing attribute gives
// a null string.
QString PartReader::attribute(QStringView name) const {
    for (const QXmlStreamAttribute &a : reader_.attributes())
        if (a.name() == name)
            return a.value().toString();
    return {};
}

// Call it with the reader on a start tag; it leaves the reader on the matching end. The start is
// saved first because each next() moves `start_`. Damaged markup ends the loop early, and
// checkError() then reports it.
QString PartReader::rawElement() {
    const qsizetype from = start_;
    int depth = 1;
    while (depth > 0 && !reader_.atEnd()) {
        const auto t = next();
        if (t == QXmlStreamReader::StartElement)
            ++depth;
        else if (t == QXmlStreamReader::EndElement)
            --depth;
    }
    return text_.mid(from, tokenEnd() - from);
}

// A light scan without a check that tags match. Fail means markup it does not handle, and the
// caller must then turn to the general reader. Unlike PartReader, a self-closing tag yields a
// single StartTag and no EndTag, so callers have to look at `selfClosing_`. Names, attributes and
// text are views into `text_`, still undecoded.
QuickScanner::Token QuickScanner::next() {
    if (at_ >= text_.size())
        return End;
    if (text_[at_] != QLatin1Char('<')) {
        const qsizetype lt = text_.indexOf(QLatin1Char('<'), at_);
        const qsizetype end = lt < 0 ? text_.size() : lt;
        rawText_ = QStringView(text_).mid(at_, end - at_);
        at_ = end;
        return Text;
    }
    tagStart_ = at_;
    const QStringView rest = QStringView(text_).mid(at_);
    if (rest.startsWith(QLatin1String("<!--"))) {
        const qsizetype end = text_.indexOf(QLatin1String("-->"), at_ + 4);
        if (end < 0)
            return Fail;
        at_ = end + 3;
        // Goes on to the token after the comment. Text on both sides of a comment therefore
        // arrives as two Text tokens.
        return next();
    }
    if (rest.startsWith(QLatin1String("<?"))) {
        const qsizetype end = text_.indexOf(QLatin1String("?>"), at_ + 2);
        if (end < 0)
            return Fail;
        at_ = end + 2;
        return next();
    }
    if (rest.startsWith(QLatin1String("<!")))
        return Fail; // CDATA or a declaration: left to the general reader
    const bool endTag = rest.size() > 1 && rest[1] == QLatin1Char('/');
    qsizetype i = at_ + (endTag ? 2 : 1);
    const qsizetype nameStart = i;
    while (i < text_.size() && !text_[i].isSpace() && text_[i] != QLatin1Char('>') &&
           text_[i] != QLatin1Char('/'))
        ++i;
    const QStringView name = QStringView(text_).mid(nameStart, i - nameStart);
    if (name.isEmpty())
        return Fail;
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    // The prefix is dropped, so `x:c` and `c` read alike.
    localName_ = colon < 0 ? name : name.mid(colon + 1);
    const qsizetype attributesStart = i;
    QChar quote;
    for (; i < text_.size(); ++i) {
        const QChar c = text_[i];
        // Inside quotes a `>` belongs to the value and does not end the tag. The quote must be
        // closed by the same character that opened it.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('<')) {
            return Fail;
        } else if (c == QLatin1Char('>')) {
            break;
        }
    }
    if (i >= text_.size())
        return Fail;
    // For `<c r="A1"/>` the slash before the `>` sets the flag and is cut from the attributes,
    // leaving ` r="A1"`.
    selfClosing_ = !endTag && text_[i - 1] == QLatin1Char('/');
    attributes_ =
        QStringView(text_).mid(attributesStart, i - attributesStart - (selfClosing_ ? 1 : 0));
    // The position moves only once the tag is complete, so after a Fail in it the scanner still
    // stands at its `<`.
    at_ = i + 1;
    return endTag ? EndTag : StartTag;
}

// Appends to `out` and does not clear it. On false, `out` may already hold part of the text, so it
// should be thrown away.
bool QuickScanner::decode(QStringView raw, QString &out) {
    if (!raw.contains(QLatin1Char('&'))) {
        out += raw;
        return true;
    }
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != QLatin1Char('&')) {
            out += raw[i];
            continue;
        }
        const qsizetype semi = raw.indexOf(QLatin1Char(';'), i);
        if (semi < 0)
            return false;
        const QStringView entity = raw.mid(i + 1, semi - i - 1);
        if (entity == QLatin1String("lt"))
            out += QLatin1Char('<');
        else if (entity == QLatin1String("gt"))
            out += QLatin1Char('>');
        else if (entity == QLatin1String("amp"))
            out += QLatin1Char('&');
        else if (entity == QLatin1String("quot"))
            out += QLatin1Char('"');
        else if (entity == QLatin1String("apos"))
            out += QLatin1Char('\'');
        else if (entity.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint code = entity.size() > 1 && (entity[1] == QLatin1Char('x') ||
                                                    entity[1] == QLatin1Char('X'))
                                  ? entity.mid(2).toUInt(&ok, 16)
                                  : entity.mid(1).toUInt(&ok, 10);
            if (!ok || code == 0 || code > 0x10FFFF)
                return false;
            // Going through UCS-4 turns a code above 0xFFFF into the surrogate pair that a QString
            // needs.
            out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        } else {
            return false;
        }
        // Continues behind the semicolon, so decoded text is not decoded again: `&amp;lt;` gives
        // `&lt;`, not `<`.
        i = semi;
    }
    return true;
}

bool QuickScanner::text(QString &out) const {
    return decode(rawText_, out);
}

// Call it right after the StartTag. It appends the text at every depth:
// `<r><t>a</t></r><r><t>b</t></r>` inside the element gives `ab`. On success the scanner stands
// behind the matching end tag.
bool QuickScanner::elementText(QString &out) {
    if (selfClosing_)
        return true;
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case Text:
            if (!text(out))
                return false;
            break;
        case StartTag:
            // A self-closing child has no EndTag to bring the depth down again, so it must not
            // raise it.
            depth += selfClosing_ ? 0 : 1;
            break;
        case EndTag:
            --depth;
            break;
        case Fail:
        case End:
            return false;
        }
    }
    return true;
}

// Walks like elementText() but leaves text undecoded, so an unknown entity in a skipped element
// does no harm.
bool QuickScanner::skipElement() {
    if (selfClosing_)
        return true;
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case StartTag:
            depth += selfClosing_ ? 0 : 1;
            break;
        case EndTag:
            --depth;
            break;
        case Text:
            break;
        case Fail:
        case End:
            return false;
        }
    }
    return true;
}

// Reading loops stop at an error just as they do at the end of the part, so this has to be called
// after them to tell the two apart.
void PartReader::checkError(const QString &partName) const {
    if (reader_.hasError())
        throw objectDefinedError(QStringLiteral("The part %1 of the workbook is damaged: %2")
                                     .arg(partName, reader_.errorString()));
}

} // namespace quenlo::platform::spreadsheet
