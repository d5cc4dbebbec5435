// Sign characters, status-reply fields and speed strings of the stage controllers.
#include "model/ReplyFields.h"

#include <limits>

namespace quenlo::model {

namespace {

// The field of `width` characters at 1-based `column`, or "0" when the reply is shorter than
// the layout: a cut-off reply must never pass for a status character or a position.
QString cutField(const QString &reply, int requiredLength, int column, int width) {
    if (reply.size() < requiredLength)
        return QStringLiteral("0");
    if (column > reply.size())
        return QString();
    return reply.mid(column - 1, width);
}

} // namespace

QString Get_SignStr(long long amount) {
    return amount < 0 ? QStringLiteral("-") : QStringLiteral("+");
}

QString Get_SignFlag(int flag) {
    return flag != 0 ? QStringLiteral("+") : QStringLiteral("-");
}

QString Get_SignStrDbl(double amount) {
    return amount < 0.0 ? QStringLiteral("-") : QStringLiteral("+");
}

int Get_StatusLen(int axisCount) {
    switch (axisCount) {
    case 1:
        return 16;
    case 2:
        return 27;
    case 3:
        return 38;
    case 4:
        return 49;
    default:
        return 0;
    }
}

QString Get_StatusPos(const QString &reply, int axisCount, int axis) {
    int column = 1;
    switch (axis) {
    case 2:
        column = 12;
        break;
    case 3:
        column = 23;
        break;
    case 4:
        column = 34;
        break;
    default:
        break;
    }
    return cutField(reply, Get_StatusLen(axisCount), column, 10);
}

QString Get_StatusChar(const QString &reply, int axisCount, int charNumber) {
    // Character 1 sits one column after the last position field, then every second column;
    // any number other than 1 and 2 reads character 3.
    const int first = (axisCount >= 2 && axisCount <= 4) ? 11 * axisCount + 1 : 12;
    const int offset = charNumber == 1 ? 0 : charNumber == 2 ? 2 : 4;
    return cutField(reply, Get_StatusLen(axisCount), first + offset, 1);
}

int Get_UbexLen(int axisCount) {
    return axisCount == 2 ? 13 : axisCount == 4 ? 22 : 0;
}

QString Get_UbexPos(const QString &reply, int axisCount, int axis) {
    return cutField(reply, Get_UbexLen(axisCount), axis == 2 ? 8 : 1, 6);
}

QString Get_UbexChar(const QString &reply, int axisCount, int fieldNumber) {
    int column;
    if (axisCount == 4)
        column = fieldNumber == 2 ? 17 : fieldNumber == 3 ? 19 : fieldNumber == 4 ? 21 : 15;
    else
        column = fieldNumber == 3 ? 10 : fieldNumber == 4 ? 12 : 8;
    return cutField(reply, Get_UbexLen(axisCount), column, fieldNumber == 4 ? 2 : 1);
}

int Get_TarnBLen(int axisCount) {
    return axisCount == 2 ? 32 : axisCount == 4 ? 56 : 0;
}

QString Get_TarnBPos(const QString &reply, int axisCount, int axis) {
    int column = 1;
    switch (axis) {
    case 2:
        column = 11;
        break;
    case 3:
        column = 21;
        break;
    case 4:
        column = 31;
        break;
    default:
        break;
    }
    return cutField(reply, Get_TarnBLen(axisCount), column, 9);
}

QString Get_TarnBChar(const QString &reply, int axisCount, int fieldNumber) {
    int column;
    if (axisCount == 4) {
        switch (fieldNumber) {
        case 2:
            column = 43;
            break;
        case 3:
            column = 45;
            break;
        case 4:
            column = 47;
            break;
        case 5:
            column = 49;
            break;
        case 6:
            column = 56;
            break;
        default:
            column = 41;
            break;
        }
    } else {
        // The two-axis reply has no fields 4 and 5: they read field 1's column.
        switch (fieldNumber) {
        case 2:
            column = 23;
            break;
        case 3:
            column = 25;
            break;
        case 6:
            column = 32;
            break;
        default:
            column = 21;
            break;
        }
    }
    return cutField(reply, Get_TarnBLen(axisCount), column, 1);
}

namespace {

// 1-based position of the first `letter` at or after `start`, 0 when absent.
int findFrom(const QString &text, QChar letter, int start) {
    if (start < 1 || start > text.size())
        return 0;
    return static_cast<int>(text.indexOf(letter, start - 1)) + 1;
}

// A whole 32-bit number, optionally signed, with nothing else around it.
std::optional<int> wholeNumber(const QString &text) {
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == text.size())
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > 2147483648LL)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

std::optional<int> ReadSpeedValue(const QString &speed, const QString &letter, int groupCount,
                                  int groupIndex) {
    int pS = 0, pF = 0, pR = 0, pEnd = 0;
    int start = 1;
    for (int g = 1; g <= groupIndex; ++g) {
        pS = findFrom(speed, u'S', start);
        pF = findFrom(speed, u'F', start);
        pR = findFrom(speed, u'R', start);
        pEnd = static_cast<int>(speed.size()) + 1;
        start = pR + 1;
        // A group followed by another ends where the next group's "S" begins.
        if (groupCount != groupIndex)
            pEnd = findFrom(speed, u'S', start);
    }
    if (pS == 0 || pF == 0 || pR == 0 || pEnd == 0)
        return std::nullopt;

    const QString which = letter.toUpper();
    int from, to;
    if (which == u"S") {
        from = pS;
        to = pF;
    } else if (which == u"F") {
        from = pF;
        to = pR;
    } else if (which == u"R") {
        from = pR;
        to = pEnd;
    } else {
        return std::nullopt;
    }
    if (to <= from) // letters out of order
        return std::nullopt;
    return wholeNumber(speed.mid(from, to - from - 1));
}

int Get_SpeedValue(const QString &speed, const QString &letter, int groupCount, int groupIndex) {
    return ReadSpeedValue(speed, letter, groupCount, groupIndex).value_or(0);
}

int Get_SpeedClass(int speed) {
    if (speed >= 1 && speed <= 125)
        return 1;
    if (speed >= 2000 && speed <= 8000)
        return 2;
    return 0;
}

} // namespace quenlo::model
