// The delimiter search of a read over the pieces it gathers: found wherever the pieces cut
// it, and never searching the same text twice.
#include "comm/GatheredReply.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace quenlo::comm {
namespace {

TEST(GatheredReply, FindsTheFirstDelimiterWhereverThePiecesCutIt) {
    struct Case {
        const char *what;
        QString delimiter;
        QStringList pieces;
        qsizetype length; // -1: none
    };
    const Case cases[] = {
        {"in one piece", "\r\n", {"OK\r\n"}, 4},
        {"cut between its two characters", "\r\n", {"OK\r", "\n"}, 4},
        {"cut after an empty piece", "\r\n", {"OK\r", "", "\n"}, 4},
        {"three characters over three pieces", "END", {"abE", "N", "Dxy"}, 5},
        {"the first of two", "\r\n", {"A\r", "\nB\r\n"}, 3},
        {"a near miss before the real one", "\r\n", {"A\r", "x\r", "\n"}, 5},
        {"LF CR is not CR LF", "\r\n", {"A\n", "\r"}, -1},
        {"none yet", "\r\n", {"12", "34"}, -1},
        {"an empty delimiter is never found", "", {"AB\r\n"}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GatheredReply reply(c.delimiter);
        for (const QString &p : c.pieces)
            reply.append(p);
        EXPECT_EQ(reply.delimitedLength(), c.length);
        EXPECT_EQ(reply.text(), c.pieces.join(QString()));
    }
}

TEST(GatheredReply, BytesJoinADoubleByteCharacterCutBetweenPieces) {
    GatheredReply reply(QStringLiteral("\r\n"));
    reply.appendCp932(QByteArray("A\x89"));
    EXPECT_EQ(reply.text(), "A") << "the lead byte waits";
    reply.appendCp932(QByteArray("\xb7\r\n"));
    EXPECT_EQ(reply.text(), QString::fromUtf8("A温\r\n"));
    EXPECT_EQ(reply.delimitedLength(), 4);
}

// 16 MB of garbage in the pieces a port delivers: every character is looked at about once,
// not once per turn.
TEST(GatheredReply, SearchCostGrowsWithTheLengthOnly) {
    const QString delimiter = QStringLiteral("\r\n");
    const QString piece(4096, QLatin1Char('\r')); // a CR on every turn, never followed by LF
    constexpr qsizetype kTotal = 16 * 1024 * 1024;
    GatheredReply reply(delimiter);
    for (qsizetype n = 0; n < kTotal; n += piece.size())
        reply.append(piece);
    EXPECT_EQ(reply.delimitedLength(), -1);
    const qsizetype turns = kTotal / piece.size();
    EXPECT_LE(reply.searched(), kTotal + turns * (delimiter.size() - 1));

    reply.append(QStringLiteral("\n"));
    EXPECT_EQ(reply.delimitedLength(), kTotal + 1);
}

} // namespace
} // namespace quenlo::comm
