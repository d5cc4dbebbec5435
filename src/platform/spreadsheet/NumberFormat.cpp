// Showing numbers by number format codes: a code's sections and tokens, then either the date and
// time parts or the number placeholders.
#include "NumberFormat.h"

#include "model/NumberText.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace quenlo::platform::spreadsheet {

namespace {

// Turns a number and a format code into the text a cell shows. formatNumber picks one section of
// the code by the value's sign, tokensOf breaks that section into tokens, and a single date token
// among them decides whether dateText or numberText lays out the value. Those three return nothing
// when they meet a part or value they cannot show, and formatNumber then falls back to the general
// number form. The sign is handled at the two ends: numberText works on the absolute value, and
// formatNumber adds the minus where the section does not stand for negatives by itself.
const QDate kEpoch(1899, 12, 30);
constexpr double kLastSerial = 2958466; // the day after 9999-12-31

struct Token {
    // Percent carries "%" as its text, while Point, Comma, General and Text leave it empty.
    // dateText adds two date parts of its own, "n" and "nn", for an "m" or "mm" that turns out to
    // mean minutes.
    enum Kind { Literal, Digit, Point, Comma, Percent, Exponent, General, Text, Date };
    Kind kind;
    QString text; // Literal: the text; Digit: 0 # ?; Exponent: E+ E-; Date: the part, as below
};
// Date parts: "yy" "yyyy" "m" "mm" "mmm" "mmmm" "mmmmm" "d" "dd" "ddd" "dddd" "h" "hh" "s" "ss"
// "[h]" "[m]" "[s]" "am/pm" "a/p", and ".0" ".00" ".000" for parts of a second.

// The sections of a code, split at ";" outside quoted text, brackets and escapes.
QStringList sectionsOf(const QString &code) {
    QStringList out;
    QString current;
    bool quoted = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // These three take the next character with them, so an escaped ";" does not split the
        // code. Both characters are kept because tokensOf interprets them later.
        if (!quoted && (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*'))) {
            current += c;
            if (i + 1 < code.size())
                current += code[++i];
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('['))
            bracket = true;
        else if (!quoted && c == QLatin1Char(']'))
            bracket = false;
        else if (!quoted && !bracket && c == QLatin1Char(';')) {
            out.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    // Appended even when empty, so the list holds at least one section and index 0 is valid for
    // every code. "0;" gives "0" and an empty section.
    out.append(current);
    return out;
}

// Counts how often the letter repeats from a position, in either case. The letter must be passed
// in lower case, since just the text is lowered for the comparison.
qsizetype runOf(const QString &s, qsizetype at, QChar letter) {
    qsizetype end = at;
    while (end < s.size() && s[end].toLower() == letter)
        ++end;
    return end - at;
}

// The tokens of one section; nothing when it holds a part this reader does not know.
std::optional<std::vector<Token>> tokensOf(const QString &s) {
    std::vector<Token> tokens;
    const auto literal = [&](const QString &text) { tokens.push_back({Token::Literal, text}); };
    const auto date = [&](const QString &part) { tokens.push_back({Token::Date, part}); };
    // The order of the tests matters: "general" has to come before the refusal of "g", "am/pm"
    // before the month letter, and "E+" before the refusal of "e". A step of two can carry i past
    // the end after a trailing escape, which the loop condition allows for.
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        const QChar l = c.toLower();
        if (c == QLatin1Char('"')) {
            const qsizetype end = s.indexOf(QLatin1Char('"'), i + 1);
            // A quote that is not closed runs to the end of the section.
            literal(s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1));
            i = end < 0 ? s.size() : end + 1;
        } else if (c == QLatin1Char('\\')) {
            literal(s.mid(i + 1, 1));
            i += 2;
        } else if (c == QLatin1Char('_')) {
            literal(QStringLiteral(" ")); // the width of the next character
            i += 2;
        } else if (c == QLatin1Char('*')) {
            i += 2; // a fill to the column's width
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = s.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                return std::nullopt;
            const QString raw = s.mid(i + 1, end - i - 1);
            const QString inside = raw.toLower();
            i = end + 1;
            if (inside.startsWith(QLatin1Char('$'))) { // a currency symbol and a locale
                // The symbol is cut from the raw text to keep its letter case. "[$€-407]" gives
                // "€", and "[$-409]", which names a locale alone, gives an empty literal.
                const qsizetype dash = raw.indexOf(QLatin1Char('-'));
                literal(raw.mid(1, (dash < 0 ? raw.size() : dash) - 1));
            } else if (!inside.isEmpty() && QStringLiteral("hms").contains(inside[0]) &&
                       inside.count(inside[0]) == inside.size()) {
                // A run of one letter shrinks to a single one, so "[hh]" and "[h]" show the same
                // unpadded count.
                date(QLatin1Char('[') + inside[0] + QLatin1Char(']'));
            } else if (inside.startsWith(QLatin1Char('<')) || inside.startsWith(QLatin1Char('>')) ||
                       inside.startsWith(QLatin1Char('='))) {
                return std::nullopt; // a condition
            }                        // a colour or another display setting: nothing to show
        } else if (s.mid(i, 7).compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) {
            tokens.push_back({Token::General, {}});
            i += 7;
        } else if (s.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            date(QStringLiteral("am/pm"));
            i += 5;
        } else if (s.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            date(QStringLiteral("a/p"));
            i += 3;
        } else if (l == QLatin1Char('y') || l == QLatin1Char('m') || l == QLatin1Char('d') ||
                   l == QLatin1Char('h') || l == QLatin1Char('s')) {
            const qsizetype n = runOf(s, i, l);
            // Longer runs are held to the longest form dateText knows, while i still skips the
            // whole run: "dddddd" becomes "dddd", and "yyy" becomes "yyyy".
            const qsizetype most = l == QLatin1Char('m') ? 5 : l == QLatin1Char('d') ? 4 : 2;
            if (l == QLatin1Char('y'))
                date(n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"));
            else
                date(QString(std::min(n, most), l));
            i += n;
        } else if (l == QLatin1Char('e') && i + 1 < s.size() &&
                   (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'))) {
            tokens.push_back({Token::Exponent, s.mid(i, 2).toUpper()});
            i += 2;
        } else if (l == QLatin1Char('g') || l == QLatin1Char('e') || l == QLatin1Char('b') ||
                   l == QLatin1Char('r')) {
            return std::nullopt; // an era or another calendar
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?')) {
            // In "ss.000" the point has already become the date part ".", and each zero joins it
            // until it reads ".000". A fourth zero becomes an ordinary digit token, which dateText
            // writes out as it stands.
            const bool afterSeconds = !tokens.empty() && tokens.back().kind == Token::Date &&
                                      tokens.back().text.startsWith(QLatin1Char('.'));
            if (afterSeconds && c == QLatin1Char('0') && tokens.back().text.size() < 4)
                tokens.back().text += c; // one more digit of the second
            else
                tokens.push_back({Token::Digit, QString(c)});
            ++i;
        } else if (c == QLatin1Char('.')) {
            const bool afterSeconds = !tokens.empty() && tokens.back().kind == Token::Date &&
                                      (tokens.back().text == QLatin1String("s") ||
                                       tokens.back().text == QLatin1String("ss") ||
                                       tokens.back().text == QLatin1String("[s]"));
            // Requiring a zero next ensures that a "." date part gets at least one digit;
            // otherwise the point is an ordinary one.
            if (afterSeconds && i + 1 < s.size() && s[i + 1] == QLatin1Char('0'))
                date(QStringLiteral("."));
            else
                tokens.push_back({Token::Point, {}});
            ++i;
        } else if (c == QLatin1Char(',')) {
            tokens.push_back({Token::Comma, {}});
            ++i;
        } else if (c == QLatin1Char('%')) {
            tokens.push_back({Token::Percent, QStringLiteral("%")});
            ++i;
        } else if (c == QLatin1Char('@')) {
            tokens.push_back({Token::Text, {}});
            ++i;
        } else {
            // Separators such as "/", ":" and spaces end up here and show as themselves.
            // numberText looks for the "/" again to recognise a fraction.
            literal(QString(c));
            ++i;
        }
    }
    return tokens;
}

// One date part is enough to make the whole section a date, so digit places beside it are not
// filled from the value.
bool isDateSection(const std::vector<Token> &tokens) {
    for (const Token &t : tokens)
        if (t.kind == Token::Date)
            return true;
    return false;
}

// Pads with zeros on the left; a number longer than the width is not cut.
QString padded(qint64 n, int width) {
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// A date or time; nothing when the value has no date (before the first day or after the last).
std::optional<QString> dateText(double value, std::vector<Token> tokens) {
    // Written as a negated range so that a NaN, which fails both comparisons, is turned away as
    // well.
    if (!(value >= 0 && value < kLastSerial))
        return std::nullopt;
    // "m" is the minute right after an hour or right before a second, the month otherwise.
    const auto isPart = [](const Token &t, std::initializer_list<const char *> parts) {
        if (t.kind != Token::Date)
            return false;
        for (const char *p : parts)
            if (t.text == QLatin1String(p))
                return true;
        return false;
    };
    // Holds the longest run of second digits in the code, which sets the rounding below. It and
    // twelveHours are gathered before any output, because "am/pm" usually follows the hour it
    // changes.
    int fraction = 0;
    bool twelveHours = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token &t = tokens[i];
        if (t.kind == Token::Date && t.text.startsWith(QLatin1Char('.')))
            fraction = std::max(fraction, int(t.text.size()) - 1);
        twelveHours = twelveHours || isPart(t, {"am/pm", "a/p"});
        if (!isPart(t, {"m", "mm"}))
            continue;
        bool minute = false;
        // Looks at the nearest date part on each side and skips literals. In "yyyy/mm/dd hh:mm"
        // the first "mm" stands between "yyyy" and "dd" and stays a month; the second follows "hh"
        // and becomes "nn".
        for (size_t j = i; j-- > 0;)
            if (tokens[j].kind == Token::Date) {
                minute = isPart(tokens[j], {"h", "hh", "[h]"});
                break;
            }
        for (size_t j = i + 1; !minute && j < tokens.size(); ++j)
            if (tokens[j].kind == Token::Date) {
                minute = isPart(tokens[j], {"s", "ss", "[s]"});
                break;
            }
        if (minute)
            t.text = t.text == QLatin1String("m") ? QStringLiteral("n") : QStringLiteral("nn");
    }
    // Rounded to what is shown: whole seconds unless parts of a second show.
    const qint64 unit = fraction >= 3 ? 1 : fraction == 2 ? 10 : fraction == 1 ? 100 : 1000;
    // Day and time are both taken from the rounded milliseconds, so a carry reaches the date. In
    // whole seconds 0.999999 is 86399914 ms, rounds to 86400000 and shows as midnight of the next
    // day.
    qint64 ms = std::llround(value * 86400000.0);
    ms = (ms + unit / 2) / unit * unit;
    const QDate day = kEpoch.addDays(ms / 86400000);
    // The clock parts use what is left of the day, while "[h]", "[m]" and "[s]" divide the full
    // count: for 1.5, "h" gives 12 and "[h]" gives 36.
    const qint64 ofDay = ms % 86400000;
    const qint64 hour = ofDay / 3600000, minute = ofDay / 60000 % 60, second = ofDay / 1000 % 60;
    const QLocale names = QLocale::c();
    QString out;
    for (const Token &t : tokens) {
        if (t.kind != Token::Date) {
            // Digit places, points, commas and percent signs show as written in a date; General,
            // Text and Exponent tokens show nothing.
            if (t.kind == Token::Literal)
                out += t.text;
            else if (t.kind == Token::Digit || t.kind == Token::Point || t.kind == Token::Comma ||
                     t.kind == Token::Percent)
                out += t.kind == Token::Digit   ? t.text
                       : t.kind == Token::Point ? QStringLiteral(".")
                       : t.kind == Token::Comma ? QStringLiteral(",")
                                                : QStringLiteral("%");
            continue;
        }
        const QString &p = t.text;
        // On the twelve-hour clock hours 0 and 12 both show as 12, and 13 shows as 1.
        const qint64 shownHour = twelveHours ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
        if (p == QLatin1String("yy"))
            out += padded(day.year() % 100, 2);
        else if (p == QLatin1String("yyyy"))
            out += padded(day.year(), 4);
        else if (p == QLatin1String("m"))
            out += QString::number(day.month());
        else if (p == QLatin1String("mm"))
            out += padded(day.month(), 2);
        else if (p == QLatin1String("mmm"))
            out += names.monthName(day.month(), QLocale::ShortFormat);
        else if (p == QLatin1String("mmmm"))
            out += names.monthName(day.month(), QLocale::LongFormat);
        else if (p == QLatin1String("mmmmm"))
            out += names.monthName(day.month(), QLocale::LongFormat).left(1);
        else if (p == QLatin1String("d"))
            out += QString::number(day.day());
        else if (p == QLatin1String("dd"))
            out += padded(day.day(), 2);
        else if (p == QLatin1String("ddd"))
            out += names.dayName(day.dayOfWeek(), QLocale::ShortFormat);
        else if (p == QLatin1String("dddd"))
            out += names.dayName(day.dayOfWeek(), QLocale::LongFormat);
        else if (p == QLatin1String("h"))
            out += QString::number(shownHour);
        else if (p == QLatin1String("hh"))
            out += padded(shownHour, 2);
        else if (p == QLatin1String("n"))
            out += QString::number(minute);
        else if (p == QLatin1String("nn"))
            out += padded(minute, 2);
        else if (p == QLatin1String("s"))
            out += QString::number(second);
        else if (p == QLatin1String("ss"))
            out += padded(second, 2);
        else if (p == QLatin1String("[h]"))
            out += QString::number(ms / 3600000);
        else if (p == QLatin1String("[m]"))
            out += QString::number(ms / 60000);
        else if (p == QLatin1String("[s]"))
            out += QString::number(ms / 1000);
        else if (p.startsWith(QLatin1Char('.')))
            out += QLatin1Char('.') + padded(ms % 1000, 3).left(p.size() - 1);
        else if (p == QLatin1String("am/pm"))
            out += hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        else if (p == QLatin1String("a/p"))
            out += hour < 12 ? QStringLiteral("A") : QStringLiteral("P");
    }
    return out;
}

// The digits of a non-negative value with `decimals` digits after the point, rounded half away
// from zero on the 15 significant digits a cell keeps (so 2.675 gives 2.68, as the sheet shows).
void fixedDigits(double value, int decimals, QString &whole, QString &fraction) {
    char buf[40];
    // One digit before the point and 14 after it make the 15 significant digits. Working on this
    // text and not on the double lets 2.675, stored slightly below that value, round as a true
    // half.
    const auto end =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14).ptr;
    const QString text = QString::fromLatin1(buf, end - buf); // "d.dddddddddddddde+XX"
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    QString digits = text.left(1) + text.mid(2, e - 2);
    qsizetype point = text.mid(e + 1).toInt() + 1; // digits before the point
    // Small values get leading zeros until one digit stands before the point: 0.05 has point -1,
    // takes two zeros and becomes "005...", read as 0.05.
    if (point <= 0) {
        digits.prepend(QString(1 - point, QLatin1Char('0')));
        point = 1;
    }
    const qsizetype keep = point + decimals;
    if (digits.size() > keep) {
        const bool up = digits[keep] >= QLatin1Char('5');
        digits.truncate(keep);
        if (up) {
            // The carry runs left over nines. For 9.99 with one decimal, "99" turns to "00", a "1"
            // goes in front and point moves to 2, giving "10" and "0".
            qsizetype i = keep - 1;
            while (i >= 0 && digits[i] == QLatin1Char('9'))
                digits[i--] = QLatin1Char('0');
            if (i >= 0) {
                digits[i] = QChar(digits[i].unicode() + 1);
            } else {
                digits.prepend(QLatin1Char('1'));
                ++point;
            }
        }
    } else {
        // Places beyond the 15 digits are filled with zeros, so fraction has exactly the requested
        // number of decimals.
        digits += QString(keep - digits.size(), QLatin1Char('0'));
    }
    whole = digits.left(point);
    fraction = digits.mid(point);
    // A value below one leaves whole empty. The caller's "0" places decide whether a zero shows:
    // 0.5 is ".5" under "#.0" and "0.5" under "0.0".
    while (!whole.isEmpty() && whole.front() == QLatin1Char('0'))
        whole.remove(0, 1);
}

// A number by placeholders; nothing when the section holds a part this does not show.
std::optional<QString> numberText(double value, const std::vector<Token> &tokens) {
    // The placeholders are sorted by where they stand: before the point, after it, or after the
    // exponent sign. Their counts and kinds drive the padding further down.
    QString intSlots, fracSlots, expSlots, expSign;
    bool point = false, grouping = false, general = false;
    int percent = 0, thousands = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        switch (t.kind) {
        case Token::Digit:
            (!expSign.isEmpty() ? expSlots : point ? fracSlots : intSlots) += t.text;
            break;
        case Token::Point:
            point = point || expSign.isEmpty();
            break;
        case Token::Comma: {
            // Between digit places it groups thousands; after the last one it divides by 1000.
            bool digitAfter = false;
            for (size_t j = i + 1; j < tokens.size(); ++j)
                if (tokens[j].kind == Token::Digit || tokens[j].kind == Token::Point ||
                    tokens[j].kind == Token::Exponent) {
                    // Just the next digit, point or exponent counts, so "#,##0" groups, while
                    // "0,," divides twice and shows 1234567 as "1". In "0,.0" the point comes
                    // next, so that comma divides too.
                    digitAfter = tokens[j].kind == Token::Digit;
                    break;
                }
            if (point || !expSign.isEmpty())
                break;
            if (digitAfter && !intSlots.isEmpty())
                grouping = true;
            else if (!digitAfter && !intSlots.isEmpty())
                ++thousands;
            break;
        }
        case Token::Percent:
            ++percent;
            break;
        case Token::Exponent:
            expSign = t.text.mid(1);
            break;
        case Token::General:
            general = true;
            break;
        case Token::Text:
            return std::nullopt;
        case Token::Literal:
            // "# ?/?" asks for a fraction, which sends the caller to the general form; a slash
            // before the first whole-number place is plain text.
            if (t.text == QLatin1String("/") && !intSlots.isEmpty())
                return std::nullopt; // a fraction
            break;
        case Token::Date:
            return std::nullopt;
        }
    }
    // Each "%" multiplies by 100, so 0.25 under "0%" is laid out as 25. The sign is dropped here
    // because formatNumber adds it.
    double v = std::fabs(value) * std::pow(100.0, percent) / std::pow(1000.0, thousands);
    // Stays empty when the section has neither General nor a digit place, so a section of quoted
    // text shows that text alone.
    QString body;
    if (general) {
        body = model::NumberToText(v);
    } else if (!intSlots.isEmpty() || !fracSlots.isEmpty()) {
        const int decimals = int(fracSlots.size());
        QString exponentText;
        if (!expSign.isEmpty()) {
            const int places = std::max<int>(1, int(intSlots.size()));
            const int fixed = std::max<int>(1, int(intSlots.count(QLatin1Char('0'))));
            // The logarithm of zero is minus infinity, so zero gets its power set by hand.
            int e = v == 0 ? 0 : int(std::floor(std::log10(v)));
            // With more places than fixed digits the exponent steps by the places (##0.0E+0).
            const auto align = [&](int x) {
                // Under "##0.0E+0" there are 3 places and 1 fixed digit: 12345 has power 4, which
                // steps down to 3, and shows as "12.3E+3". Under "0.00E+00" the power stays 4 and
                // it shows as "1.23E+04".
                return places > fixed ? int(std::floor(double(x) / places)) * places
                                      : x - fixed + 1;
            };
            e = align(e);
            QString w, f;
            fixedDigits(v / std::pow(10.0, e), decimals, w, f);
            if (w.size() > (places > fixed ? places : fixed)) { // rounding reached the next power
                // 99999 under "0.0E+00" first gives 9.9999, which rounds to "10.0". Taking the
                // next power divides it to 0.99999 and yields "1.0E+05".
                e = align(int(std::floor(std::log10(v))) + 1);
                fixedDigits(v / std::pow(10.0, e), decimals, w, f);
            }
            // The rounded mantissa replaces v, so the layout below treats it like any other number
            // and the exponent is attached at the end.
            v = (w + QLatin1Char('.') + f).toDouble();
            // A minus shows under both "E+" and "E-", a plus under "E+" alone. The exponent is
            // padded to its count of "0" places.
            exponentText = QStringLiteral("E") +
                           (e < 0                           ? QStringLiteral("-")
                            : expSign == QLatin1String("+") ? QStringLiteral("+")
                                                            : QString()) +
                           padded(std::abs(e), int(expSlots.count(QLatin1Char('0'))));
        }
        QString whole, fraction;
        fixedDigits(v, decimals, whole, fraction);
        // Zeros go in before the grouping so that they are grouped too: 7 under "0,000" becomes
        // "0007" and then "0,007".
        const int zeros = int(intSlots.count(QLatin1Char('0')));
        if (whole.size() < zeros)
            whole.prepend(QString(zeros - whole.size(), QLatin1Char('0')));
        if (grouping)
            for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
                whole.insert(at, QLatin1Char(','));
        const int spaces = int(intSlots.count(QLatin1Char('?')));
        if (whole.size() < zeros + spaces)
            whole.prepend(QString(zeros + spaces - whole.size(), QLatin1Char(' ')));
        // fraction and fracSlots have the same length here, so index i pairs a digit with its
        // place. Trailing zeros go until a nonzero digit or a "0" place stops the loop: 1.5 under
        // "0.0##" has "500" and keeps "5".
        for (qsizetype i = fraction.size(); i-- > 0 && fraction[i] == QLatin1Char('0');) {
            if (fracSlots[i] == QLatin1Char('#'))
                fraction.chop(1);
            else if (fracSlots[i] == QLatin1Char('?'))
                fraction[i] = QLatin1Char(' ');
            else
                break;
        }
        // The point stays even when its digits are all dropped, so 2 under "0.##" shows as "2.".
        body = whole + (point ? QStringLiteral(".") + fraction : QString()) + exponentText;
    }
    // Literal text keeps its place before or after the number.
    QString before, after;
    bool seenNumber = false;
    for (const Token &t : tokens) {
        // The percent sign is placed like literal text, so under "0%" it follows the number.
        if (t.kind == Token::Literal || t.kind == Token::Percent)
            (seenNumber ? after : before) += t.text;
        else
            seenNumber = seenNumber || t.kind == Token::Digit || t.kind == Token::General ||
                         t.kind == Token::Point;
    }
    return before + body + after;
}

} // namespace

QString formatNumber(double value, const QString &code) {
    // Worked out first because every fallback below returns it, as do an empty code and "General".
    const QString general = model::NumberToText(value);
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return general;
    const QStringList sections = sectionsOf(code);
    // Positive numbers (or all of them) take the first section, negative ones the second and
    // zero the third, when the code has them; a section of its own shows no minus sign.
    int which = 0;
    if (value < 0 && sections.size() >= 2)
        which = 1;
    else if (value == 0 && sections.size() >= 3)
        which = 2;
    const auto tokens = tokensOf(sections[which]);
    if (!tokens)
        return general;
    if (isDateSection(*tokens)) {
        const auto text = dateText(value, *tokens);
        // A negative value or one past the last day has no date to show and takes the general
        // form.
        return text ? *text : general;
    }
    const auto text = numberText(value, *tokens);
    if (!text)
        return general;
    // A negative number is still on the first section just when the code has no second one:
    // -1234.5 under "#,##0.00" gives "-1,234.50", while "0.00;(0.00)" gives "(1234.50)" without a
    // minus.
    const bool negative = value < 0 && which == 0;
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    // -0.001 under "0.00" has no digit from 1 to 9 left after rounding and shows "0.00", not
    // "-0.00".
    if (negative && !text->contains(nonZero))
        return *text; // shown as zero: no sign
    return negative ? QLatin1Char('-') + *text : *text;
}

} // namespace quenlo::platform::spreadsheet
