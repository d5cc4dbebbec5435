// CP932 conversion through tables taken once from Qt's ICU-backed codec; ASCII and the single
// bytes are mapped here, where that codec's IBM forms differ from the system's.
#include "model/Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <vector>

namespace quenlo::model {

namespace {

constexpr const char *kCodePage = "CP932";
constexpr char16_t kNoCharacter = 0xFFFD;
// A byte that is no character of the code page (a lead byte without its second byte, or a
// byte pair that names nothing) is kept as a lone low surrogate U+DC80-U+DCFF, which no
// character of the code page decodes to, and is written back as that very byte.
constexpr char16_t kRawByteBase = 0xDC00;

char16_t rawByte(uchar b) {
    return char16_t(kRawByteBase + b);
}
bool isRawByte(char16_t u) {
    return u >= kRawByteBase + 0x80 && u <= kRawByteBase + 0xFF;
}

bool isLead(uchar b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isTrail(uchar b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// The bytes 0x80-0xFF that stand alone.
char16_t singleByteCharacter(uchar b) {
    if (b >= 0xA1 && b <= 0xDF)
        return char16_t(0xFF61 + (b - 0xA1));
    if (b == 0xA0)
        return 0xF8F0;
    if (b >= 0xFD)
        return char16_t(0xF8F1 + (b - 0xFD));
    return b; // 0x80
}

struct Tables {
    std::vector<char16_t> toUnicode;  // by (lead << 8 | trail)
    std::vector<quint16> fromUnicode; // by UTF-16 code unit: a byte, a byte pair, or 0 for none
};

Tables buildTables() {
    Tables t;
    t.toUnicode.assign(0x10000, kNoCharacter);
    t.fromUnicode.assign(0x10000, 0);
    for (int b = 0x80; b <= 0xFF; ++b)
        if (!isLead(uchar(b)))
            t.fromUnicode[singleByteCharacter(uchar(b))] = quint16(b);

    // Every double-byte code in one pass, each on a line of its own so that a code without a
    // character cannot take its neighbour with it.
    std::vector<quint16> codes;
    QByteArray all;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLead(uchar(lead)))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!isTrail(uchar(trail)))
                continue;
            codes.push_back(quint16(lead << 8 | trail));
            all += char(lead);
            all += char(trail);
            all += '\n';
        }
    }
    QStringDecoder decoder(kCodePage);
    const QString decoded = decoder.decode(all);
    const QStringList lines = decoded.split(QLatin1Char('\n'));
    if (!decoder.isValid() || lines.size() != qsizetype(codes.size()) + 1)
        return t;

    std::vector<char16_t> twice;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const QString &line = lines[qsizetype(i)];
        if (line.size() != 1 || line[0].unicode() == kNoCharacter || line[0].unicode() < 0x80)
            continue;
        const char16_t u = line[0].unicode();
        t.toUnicode[codes[i]] = u;
        if (t.fromUnicode[u] == 0)
            t.fromUnicode[u] = codes[i];
        else
            twice.push_back(u);
    }
    // A character with two codes is written in the form the code page prefers.
    for (char16_t u : twice) {
        QStringEncoder encoder(kCodePage);
        const QByteArray b = encoder.encode(QString(QChar(u)));
        if (!encoder.hasError() && b.size() == 2)
            t.fromUnicode[u] = quint16(uchar(b[0]) << 8 | uchar(b[1]));
    }
    return t;
}

const Tables &tables() {
    static const Tables t = buildTables();
    return t;
}

bool isAscii(const QString &text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool isAscii(const QByteArray &bytes) {
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

} // namespace

QByteArray toCp932(const QString &text) {
    if (isAscii(text))
        return text.toLatin1();
    const Tables &t = tables();
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            out += char(u);
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i; // one character beyond the code page, one "?"
            out += '?';
            continue;
        }
        if (isRawByte(u)) {
            out += char(u - kRawByteBase);
            continue;
        }
        const quint16 code = QChar::isSurrogate(u) ? 0 : t.fromUnicode[u];
        if (code == 0) {
            out += '?';
        } else if (code < 0x100) {
            out += char(code);
        } else {
            out += char(code >> 8);
            out += char(code & 0xFF);
        }
    }
    return out;
}

QString fromCp932(const QByteArray &bytes) {
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    const Tables &t = tables();
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        if (b < 0x80) {
            out += QChar(b);
        } else if (!isLead(b)) {
            out += QChar(singleByteCharacter(b));
        } else if (i + 1 < bytes.size() && isTrail(uchar(bytes[i + 1]))) {
            const uchar trail = uchar(bytes[i + 1]);
            const char16_t u = t.toUnicode[b << 8 | trail];
            if (u != kNoCharacter) {
                out += QChar(u);
            } else {
                out += QChar(rawByte(b));
                // A trail byte below 0x80 is a character of its own; a higher one is kept raw.
                out += trail < 0x80 ? QChar(trail) : QChar(rawByte(trail));
            }
            ++i;
        } else {
            out += QChar(rawByte(b));
        }
    }
    return out;
}

qsizetype cp932WholeLength(const QByteArray &bytes) {
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!isLead(uchar(bytes[i])))
            continue;
        if (i + 1 == n)
            return n - 1;
        if (isTrail(uchar(bytes[i + 1])))
            ++i;
    }
    return n;
}

} // namespace quenlo::model
