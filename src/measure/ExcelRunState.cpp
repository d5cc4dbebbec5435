// The shared run state of a spreadsheet-instructed run and the measuring-column grammar.
#include "measure/ExcelRunState.h"

#include "model/Plan.h"

namespace quenlo::measure {

// Holds the one record the run's routines share and turns a measuring-column text into an ordered
// token list. CheckMeasStr depends on the plan as well as on the text, because the plan's tool
// count fills in the tools a text leaves unnamed.
ExcelRunState &RunState() {
    static ExcelRunState state;
    return state;
}

bool CheckMeasStr(QString &Text, MeasTokens &Tokens) {
    Text = Text.toUpper();
    for (auto &t : Tokens)
        t.clear();

    // A text that starts with anything else is a row that measures nothing.
    if (!Text.isEmpty() && Text[0] != u'W' && Text[0] != u'#')
        return true;

    int used = 0;
    bool toolNamed = false;
    // A bare W or # without a digit fails here, and so does a 66th token.
    auto close = [&](const QString &token) {
        if (token.size() < 2 || used >= kMeasTokens)
            return false;
        if (token[0] == u'#')
            toolNamed = true;
        Tokens[used++] = token;
        return true;
    };

    QString current;
    for (const QChar c : Text) {
        if (c == u'W' || c == u'#') {
            if (!current.isEmpty() && !close(current))
                return false;
            current = c;
        } else if (c >= u'0' && c <= u'9') {
            if (current.isEmpty())
                return false;
            current += c;
        } else {
            return false;
        }
    }
    if (!current.isEmpty() && !close(current))
        return false;

    if (!toolNamed) {
        // With two tools in the plan, W5 becomes W5, #1, #2, and an empty text becomes #1, #2.
        for (int t = 1; t <= model::Plan().MTsCount; ++t) {
            if (used >= kMeasTokens)
                return false;
            Tokens[used++] = QStringLiteral("#%1").arg(t);
        }
    }

    for (int k = 0; k < used; ++k) {
        const QString &token = Tokens[k];
        if (token[0] != u'W')
            continue;
        // Leading zeros count towards the length: W0005 passes as 5 seconds, W00005 does not.
        if (token.size() > 5)
            return false;
        const int seconds = token.mid(1).toInt();
        if (seconds < 1 || seconds > 3600)
            return false;
    }
    return true;
}

} // namespace quenlo::measure
