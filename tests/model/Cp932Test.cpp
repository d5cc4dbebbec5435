// The CP932 codec: texts both ways, "?" for what the code page lacks, and bytes from a file
// that come back unchanged.
#include "model/Cp932.h"

#include <gtest/gtest.h>

using namespace quenlo::model;

namespace {

// Checks the conversion between QString and CP932 bytes in both directions, with most expected
// bytes given as hex digits. The two directions treat failure differently: a character without a
// code is lost and becomes "?", while a byte that cannot be decoded is carried in the text as the
// lone surrogate 0xDC00 plus its value and written back as that byte. The last test covers cutting
// a byte string before decoding, so that a character split between two pieces is not taken for a
// broken byte.
QByteArray hex(const char *digits) {
    return QByteArray::fromHex(digits);
}

TEST(Cp932, TextsBothWays) {
    struct Case {
        QString text;
        QByteArray bytes;
        const char *why;
    };
    // Each row must hold in both directions, so only codes in their preferred form fit here.
    // Lengths differ between the sides: four half-width katakana take four bytes, three full-width
    // ones take six.
    const Case cases[] = {
        {QStringLiteral("Q:\r\n"), QByteArrayLiteral("Q:\r\n"), "ASCII unchanged"},
        {QString::fromUtf16(u"通信タイムアウト。"), hex("92CA904D835E834383808341834583678142"),
         "Japanese text"},
        {QString::fromUtf16(u"ﾊﾟﾙｽ"), hex("CADFD9BD"), "half-width katakana, one byte each"},
        {QString::fromUtf16(u"μｍ"), hex("83CA828D"), "the micron unit"},
        {QString::fromUtf16(u"パルス"), hex("8370838B8358"), "full-width katakana"},
        {QString::fromUtf16(u"1軸(Group1)"), hex("318EB2") + "(Group1)", "mixed"},
        {QStringLiteral("C:\\data\\~1"), QByteArrayLiteral("C:\\data\\~1"),
         "backslash and tilde are ASCII"},
    };
    for (const Case &c : cases) {
        // Compared as hex text so that a failure prints readable digits.
        EXPECT_EQ(toCp932(c.text).toHex().toStdString(), c.bytes.toHex().toStdString()) << c.why;
        EXPECT_EQ(fromCp932(c.bytes), c.text) << c.why;
    }
}

TEST(Cp932, WhatTheCodePageLacksBecomesAQuestionMark) {
    struct Case {
        QString text;
        QByteArray bytes;
        const char *why;
    };
    // What is replaced is a character, not a UTF-16 unit: the emoji is two units and gives one
    // "?", and the lone surrogate gives one without taking the "x" after it.
    const Case cases[] = {
        {QString::fromUtf16(u"5€"), "5?", "euro sign"},
        {QString::fromUtf16(u"a😀b"), "a?b", "a character beyond the BMP is one \"?\""},
        {QString::fromUtf16(u"µm"), "?m", "the micro sign is not the Greek mu"},
        {QString::fromUtf16(u"\u00A5"), "?", "the yen sign has no code: 0x5C is the backslash"},
        {QString(QChar(0xD800)) + QStringLiteral("x"), "?x", "a lone surrogate"},
    };
    // Checked in one direction only, since "?" reads back as a plain question mark and the
    // original character is gone.
    for (const Case &c : cases)
        EXPECT_EQ(toCp932(c.text), c.bytes) << c.why;
}

// Bytes read from a stored file and written back must come out as they went in.
TEST(Cp932, FileBytesComeBackUnchanged) {
    struct Case {
        QByteArray bytes;
        // A single UTF-16 unit, so a row can describe only bytes that decode to exactly one.
        char16_t character;
        const char *why;
    };
    const Case cases[] = {
        {hex("5C"), 0x005C, "backslash, not the yen sign"},
        {hex("7E"), 0x007E, "tilde, not the overline"},
        {hex("815F"), 0xFF3C, "fullwidth backslash"},
        {hex("8160"), 0xFF5E, "fullwidth tilde, not the wave dash"},
        {hex("8161"), 0x2225, "parallel to"},
        {hex("817C"), 0xFF0D, "fullwidth hyphen-minus"},
        {hex("1A"), 0x001A, "control bytes stay themselves"},
        {hex("1C"), 0x001C, "control bytes stay themselves"},
        {hex("7F"), 0x007F, "control bytes stay themselves"},
        {hex("B1"), 0xFF71, "half-width katakana"},
        {hex("80"), 0x0080, "single byte without a character"},
        {hex("A0"), 0xF8F0, "single byte without a character"},
        {hex("FF"), 0xF8F3, "single byte without a character"},
        {hex("F040"), 0xE000, "user-defined area"},
        {hex("FA40"), 0x2170, "IBM extension"},
    };
    for (const Case &c : cases) {
        const QString text = fromCp932(c.bytes);
        // Guards text[0] below. A failure ends the whole test, so the sweep over the double-byte
        // area does not run either.
        ASSERT_EQ(text.size(), 1) << c.why;
        EXPECT_EQ(text[0].unicode(), c.character) << c.why;
        EXPECT_EQ(toCp932(text).toHex().toStdString(), c.bytes.toHex().toStdString()) << c.why;
        // Next to a double-byte character, where a codec works outside its ASCII shortcut.
        const QByteArray mixed = hex("82A0") + c.bytes;
        // With B1, for example, 82 A0 B1 has to be read as one pair and one single byte.
        EXPECT_EQ(toCp932(fromCp932(mixed)).toHex().toStdString(), mixed.toHex().toStdString())
            << c.why;
    }

    // Every byte string of the double-byte area that names a character, in one piece.
    QByteArray all;
    // The lead range also spans the half-width katakana, which are single bytes; a pair such as B1
    // 40 decodes to two characters and is dropped by the size check below.
    for (int lead = 0x81; lead <= 0xFC; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const QByteArray pair = QByteArray(1, char(lead)) + char(trail);
            const QString one = fromCp932(pair);
            // The last condition drops codes that are not the preferred form: 87 90 decodes to one
            // character but is written as 81 E0, so it could not come back unchanged.
            if (one.size() == 1 && one[0].unicode() != 0xFFFD && toCp932(one) == pair)
                all += pair;
        }
    // Counts bytes, two per code, so more than 7000 codes are required. Without this, a codec that
    // failed every pair would leave the string empty and the next check would pass on nothing.
    EXPECT_GT(all.size(), 2 * 7000) << "the whole JIS X 0208 set and the extensions";
    // In one piece the pairs have no separators, so a single misread pair would shift the ones
    // after it.
    EXPECT_EQ(toCp932(fromCp932(all)), all);
}

// The exception to bytes coming back unchanged: where two codes name one character, the text
// cannot tell which was read, and writing picks one of them.
TEST(Cp932, CodesNamedTwiceAreWrittenInTheirPreferredForm) {
    EXPECT_EQ(fromCp932(hex("8790")), fromCp932(hex("81E0")));
    EXPECT_EQ(toCp932(fromCp932(hex("8790"))), hex("81E0"));
    EXPECT_EQ(toCp932(fromCp932(hex("EEEF"))), hex("FA40"));
}

TEST(Cp932, BrokenBytesAreKeptWithoutTakingTheirNeighbour) {
    // What a damaged file or a raw byte in a command string holds: read, it neither stands
    // for "?" nor swallows the next character, and written, it is the same bytes again.
    const auto raw = [](int b) { return QString(QChar(char16_t(0xDC00 + b))); };
    struct Case {
        QByteArray bytes;
        // Holds one unit for each kept byte: 0x81 becomes 0xDC81.
        QString text;
        const char *why;
    };
    // In 85 40 4F 4B only 85 is kept, and 40 is read afresh as "@", giving four characters. In EB
    // 9F 0D, 9F is tried as a lead byte in its turn, finds 0D, which cannot follow it, and is kept
    // too.
    const Case cases[] = {
        {hex("81"), raw(0x81), "a lead byte at the end"},
        {hex("8120"), raw(0x81) + u' ', "a lead byte before a space"},
        {hex("85404F4B"), raw(0x85) + QStringLiteral("@OK"), "a code without a character"},
        {hex("EB9F0D"), raw(0xEB) + raw(0x9F) + u'\r', "a code without a character, high trail"},
        {hex("4D4F5682A0FC"), QStringLiteral("MOV") + QChar(0x3042) + raw(0xFC),
         "a lead byte cut off after a character"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fromCp932(c.bytes), c.text) << c.why;
        EXPECT_EQ(toCp932(c.text).toHex().toStdString(), c.bytes.toHex().toStdString()) << c.why;
    }
    // A surrogate that is no kept byte, and a character beyond the code page, are still "?".
    EXPECT_EQ(toCp932(QString(QChar(char16_t(0xDC41)))), QByteArray("?"));
    EXPECT_EQ(toCp932(QString::fromUcs4(U"\U0001F600")), QByteArray("?"));
}

TEST(Cp932, WholeLengthHoldsBackOnlyACutOffLeadByte) {
    struct Case {
        QByteArray bytes;
        // The number of bytes from the start that can be decoded now; in these rows at most one
        // byte is left over.
        qsizetype whole;
        const char *why;
    };
    // The last byte alone does not decide: 81 ends both 81 81 and 81 81 81, but it completes a
    // pair in the first and opens one in the second, so the answer depends on pairing from the
    // start. In 81 20 nothing is held back, because more input could not complete the 81.
    const Case cases[] = {
        {"", 0, "nothing"},
        {"OK\r\n", 4, "ASCII"},
        {hex("4F82"), 1, "a lead byte at the end waits for its second byte"},
        {hex("82A0"), 2, "a whole character"},
        {hex("82A082"), 2, "a whole character, then a lead byte"},
        {hex("8181"), 2, "0x81 as the second byte of 0x8181"},
        {hex("818181"), 2, "then a lead byte of its own"},
        {hex("B182"), 1, "after a half-width katakana"},
        {hex("8120"), 2, "a lead byte before a byte that cannot follow it stands alone"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cp932WholeLength(c.bytes), c.whole) << c.why;
}

} // namespace
