// 1-based text helpers and the field splitter.
#include "model/TextHelpers.h"

#include "model/RuntimeError.h"

namespace quenlo::model {

namespace {

RuntimeError invalidArgument() {
    return RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
}

} // namespace

QString vbMid(const QString &s, int start, int length) {
    if (start < 1)
        throw invalidArgument();
    if (start > s.size())
        return QString();
    // Columns are 1-based and QString positions 0-based, hence the minus one: start 2, length 3 of
    // "ABCDE" gives "BCD".
    return length < 0 ? s.mid(start - 1) : s.mid(start - 1, length);
}

QString vbLeft(const QString &s, int length) {
    if (length < 0)
        throw invalidArgument();
    return s.left(length);
}

QString vbRight(const QString &s, int length) {
    if (length < 0)
        throw invalidArgument();
    return s.right(length);
}

int vbInStr(int start, const QString &s, const QString &find) {
    if (start < 1)
        throw invalidArgument();
    // Tested before the empty-find rules, so an empty text gives 0 even when find is empty too.
    if (s.isEmpty())
        return 0;
    // Just past the end only an empty find matches: start 4 in "ABC" gives 4, start 5 gives 0.
    if (start > s.size())
        return find.isEmpty() && start == s.size() + 1 ? start : 0;
    if (find.isEmpty())
        return start;
    const qsizetype at = s.indexOf(find, start - 1, Qt::CaseSensitive);
    return at < 0 ? 0 : static_cast<int>(at) + 1;
}

int vbInStr(const QString &s, const QString &find) {
    return vbInStr(1, s, find);
}

// Walks from separator to separator without building a list. For field 2 of "A,B,C", the first
// pass finds position 1 and moves start to 2; the second finds position 3 and returns the one
// character between, "B".
QString Get_Field(const QString &t, int n, const QString &s) {
    if (n < 1 || t.isEmpty())
        return QString();
    // An empty separator separates nothing: the whole reading is one field.
    if (s.isEmpty())
        return t;
    qsizetype start = 0;
    for (int i = 1; i <= n; ++i) {
        const qsizetype p = t.indexOf(s, start, Qt::CaseSensitive);
        if (p < 0) {
            if (i == 1)
                return t;
            // The last field has no separator after it, so it runs to the end of the text; a
            // higher n falls through to the empty result.
            if (i == n)
                return t.mid(start);
            return QString();
        }
        if (i == n)
            return t.mid(start, p - start);
        // The next field starts after the whole separator, however long it is.
        start = p + s.size();
    }
    return QString();
}

} // namespace quenlo::model
