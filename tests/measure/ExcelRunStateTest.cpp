// The measuring-column grammar of a spreadsheet-instructed run.
#include "measure/ExcelRunState.h"
#include "model/Plan.h"

#include <gtest/gtest.h>

using namespace quenlo::measure;

namespace {

// Checks how CheckMeasStr upper-cases a measuring cell and cuts it into # and W tokens in a fixed
// array. An empty cell, or one of waits alone, gets one # token per plan tool appended, so the
// tests set the tool count in the global plan. The table covers the grammar, and the second test
// covers the limit of 65 tokens.
struct GrammarCase {
    const char *cell;
    short tools;
    bool ok;
    QStringList tokens;
};

QString repeated(const QString &piece, int times) {
    QString s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

QStringList tokenList(const QString &piece, int times) {
    QStringList l;
    for (int i = 0; i < times; ++i)
        l << piece;
    return l;
}

} // namespace

TEST(CheckMeasStr, GrammarTable) {
    // Waits run from 1 to 3600, so W0 and W3601 fail, and W00005 fails despite its value of 5. A
    // foreign first character makes the cell valid but empty ("x#1"), whereas the same character
    // after a token is a fault ("#1x").
    const std::vector<GrammarCase> cases = {
        {"", 3, true, {"#1", "#2", "#3"}},
        {"", 0, true, {}},
        {"w5", 2, true, {"W5", "#1", "#2"}},
        {"#2W3", 3, true, {"#2", "W3"}},
        {"W3#2W1", 3, true, {"W3", "#2", "W1"}},
        {"#12", 1, true, {"#12"}}, // tool range is the row's business
        {"#0", 1, true, {"#0"}},
        {"W3600", 1, true, {"W3600", "#1"}},
        {"W1", 0, true, {"W1"}},
        {"-", 3, true, {}},
        {"x#1", 3, true, {}},
        {"W", 2, false, {}},
        {"#", 2, false, {}},
        {"W#1", 2, false, {}},
        {"#1W5X", 2, false, {"#1"}}, // tokens closed before the fault stay
        {"W0", 2, false, {}},
        {"W3601", 2, false, {}},
        {"W00005", 2, false, {}},
        {"#1 #2", 2, false, {}},
        {"#1,#2", 2, false, {}},
        {"W1.5", 2, false, {}},
        {"#1-", 2, false, {}},
        {"#1x", 2, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell);
        quenlo::model::Plan().MTsCount = c.tools;
        QString text = QString::fromLatin1(c.cell);
        MeasTokens tokens;
        // Old content shows whether unused slots are really emptied.
        tokens.fill(QStringLiteral("stale"));
        EXPECT_EQ(CheckMeasStr(text, tokens), c.ok);
        // The caller's text is changed in place, even when the cell is refused.
        EXPECT_EQ(text, QString::fromLatin1(c.cell).toUpper());
        // For a refused cell without listed tokens, the array's content is left unchecked.
        if (c.ok || !c.tokens.isEmpty()) {
            for (int k = 0; k < kMeasTokens; ++k)
                EXPECT_EQ(tokens[k], k < c.tokens.size() ? c.tokens[k] : QString()) << k;
        }
    }
}

TEST(CheckMeasStr, SixtyFiveTokensFillTheArray) {
    quenlo::model::Plan().MTsCount = 2;
    MeasTokens tokens;

    // 65 given tokens with a tool among them: exactly full.
    QString full = repeated("#1", 65);
    EXPECT_TRUE(CheckMeasStr(full, tokens));
    EXPECT_EQ(tokens[64], "#1");

    QString over = repeated("#1", 66);
    EXPECT_FALSE(CheckMeasStr(over, tokens));

    // 64 waits leave room for one implicit tool only.
    QString waits = repeated("W1", 64);
    EXPECT_FALSE(CheckMeasStr(waits, tokens));
    quenlo::model::Plan().MTsCount = 1;
    // 64 waits and one tool make 65, so #1 takes the last slot, index 64.
    EXPECT_TRUE(CheckMeasStr(waits, tokens));
    EXPECT_EQ(QStringList(tokens.begin(), tokens.begin() + 64), tokenList("W1", 64));
    EXPECT_EQ(tokens[64], "#1");
    quenlo::model::Plan().MTsCount = 0;
}
