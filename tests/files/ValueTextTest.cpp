// Value forms of the stored files: the exact texts written and what each text reads back as.
#include "files/ValueText.h"
#include "model/RuntimeError.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>

namespace quenlo::files {
namespace {

// Pins down the texts that numbers, truth values and delimiters take in the stored files, and what
// the readers make of such texts. The writers are compared by their whole text; the number and
// truth value readers either return a value or raise a RuntimeError with a number, while the
// delimiter reader answers true or false and fills its argument. One test sends values through
// both directions. The locale test changes settings of the whole process and has to put them back
// before it ends.
TEST(ValueText, NumbersAreWrittenInTheGeneralForm) {
    struct Case {
        const char *what;
        QString text;
        const char *expected;
    };
    // The limits show in pairs: 0.0001 stays plain while 0.00001 becomes 1E-05. A real keeps 15
    // digits, so 0.1 + 0.2, which is 0.30000000000000004 in binary, is written as 0.3. A single
    // keeps 7, so 1e7, which needs eight digits, goes to the exponent form.
    const Case cases[] = {
        {"whole real", RealText(100), "100"},
        {"small real", RealText(0.002), "0.002"},
        {"exponent below 1E-04", RealText(0.00001), "1E-05"},
        {"1E-04 stays plain", RealText(0.0001), "0.0001"},
        {"large real", RealText(1.5e16), "1.5E+16"},
        {"15 digits", RealText(1.0 / 3), "0.333333333333333"},
        {"negative real", RealText(-2.5), "-2.5"},
        {"sum counted in decimal", RealText(0.1 + 0.2), "0.3"},
        {"single keeps 7 digits", SingleText(0.01f), "0.01"},
        {"single third", SingleText(1.0f / 3), "0.3333333"},
        {"single in exponent form", SingleText(1e7f), "1E+07"},
        {"negative integer", IntText(-1), "-1"},
        {"colour value", IntText(16711680), "16711680"},
        {"True", BoolText(true), "True"},
        {"False", BoolText(false), "False"},
        {"CR LF", DelimiterText("\r\n"), "CRLF"},
        {"CR", DelimiterText("\r"), "CR"},
        {"LF", DelimiterText("\n"), "LF"},
        {"no delimiter", DelimiterText(""), ""},
        {"other delimiter as its characters", DelimiterText(";"), ";"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.text, QString::fromUtf8(c.expected)) << c.what;
}

TEST(ValueText, NumbersUseThePointWhateverTheLocale) {
    // The returned pointer may refer to storage that the next setlocale call overwrites, so the
    // name is copied into a string before the locale changes.
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    // A failed setlocale leaves the locale as it was, so skipping here needs no restoring.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale on this machine";
    // The C library and Qt each have a default locale of their own; both are set to German so that
    // a conversion through either would show a comma.
    QLocale::setDefault(QLocale(QLocale::German));
    // These are EXPECTs because a failed ASSERT would return at once and leave the German locale
    // to the tests that follow.
    EXPECT_EQ(RealText(0.5), "0.5");
    EXPECT_EQ(SingleText(2.25f), "2.25");
    EXPECT_DOUBLE_EQ(ReadReal("0.5"), 0.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
    QLocale::setDefault(QLocale::c());
}

TEST(ValueText, ReadersConvertOrRaiseTheConversionError) {
    struct Case {
        const char *what;
        // Results are widened to double so that one table serves all readers. The single case
        // therefore expects 0.01f, whose value as a double is not quite 0.01.
        std::function<double()> read;
        double expected; // ignored when error is set
        int error;       // 0: no error
    };
    // Error 6 goes with values outside the type's range, such as 32768 for 16 bits, and 13 with
    // texts that are no number or truth value. Halves go to the even neighbour: 2.5 gives 2 and
    // 3.5 gives 4.
    const Case cases[] = {
        {"integer", [] { return ReadInt16("30"); }, 30, 0},
        {"blanks around", [] { return ReadInt16("  -7 "); }, -7, 0},
        {"half rounds to even (down)", [] { return ReadInt16("2.5"); }, 2, 0},
        {"half rounds to even (up)", [] { return ReadInt16("3.5"); }, 4, 0},
        {"plus sign", [] { return ReadInt16("+5"); }, 5, 0},
        {"exponent form", [] { return ReadInt32("1E+03"); }, 1000, 0},
        {"16-bit top", [] { return ReadInt16("32767"); }, 32767, 0},
        {"above 16 bits", [] { return ReadInt16("32768"); }, 0, 6},
        {"above 32 bits", [] { return ReadInt32("2147483648"); }, 0, 6},
        {"empty", [] { return ReadInt16(""); }, 0, 13},
        {"word", [] { return ReadInt16("abc"); }, 0, 13},
        {"trailing text", [] { return ReadInt16("12x"); }, 0, 13},
        {"comma decimal", [] { return ReadReal("0,5"); }, 0, 13},
        {"real in exponent form", [] { return ReadReal("1E-05"); }, 1e-5, 0},
        {"single", [] { return ReadSingle("0.01"); }, 0.01f, 0},
        {"single out of range", [] { return ReadSingle("1E+39"); }, 0, 6},
        {"True any case", [] { return double(ReadBool("tRUE")); }, 1, 0},
        {"False", [] { return double(ReadBool("False")); }, 0, 0},
        {"-1 is True", [] { return double(ReadBool("-1")); }, 1, 0},
        {"0 is False", [] { return double(ReadBool("0")); }, 0, 0},
        {"other word", [] { return double(ReadBool("Yes")); }, 0, 13},
    };
    for (const Case &c : cases) {
        if (c.error) {
            try {
                c.read();
                // Reached only when the reader returned a value; without it a missing error would
                // pass unnoticed.
                ADD_FAILURE() << c.what << ": no error";
            } catch (const model::RuntimeError &e) {
                EXPECT_EQ(e.Number(), c.error) << c.what;
            }
        } else {
            EXPECT_DOUBLE_EQ(c.read(), c.expected) << c.what;
        }
    }
}

TEST(ValueText, WrittenValuesReadBackUnchanged) {
    // Texts are compared, not values: 2.0 / 3 cut to 15 digits reads back as a slightly different
    // double, yet must give the same text again.
    for (double v : {0.1, 1e-5, 123456.789012345, -0.000123, 1.5e16, 2.0 / 3})
        EXPECT_EQ(RealText(ReadReal(RealText(v))), RealText(v)) << v;
    // Seven digits do not carry every single exactly; the text they give is stable.
    for (float v : {0.01f, 1.0f / 3, 3.4e38f, 1e-7f})
        EXPECT_EQ(SingleText(ReadSingle(SingleText(v))), SingleText(v)) << v;
}

TEST(ValueText, DelimiterWordsAndUnknownWords) {
    QString d = "unchanged";
    EXPECT_TRUE(ReadDelimiter("CRLF", d));
    EXPECT_EQ(d, "\r\n");
    // An empty text is a known word too: it succeeds and clears the delimiter.
    EXPECT_TRUE(ReadDelimiter("", d));
    EXPECT_EQ(d, "");
    d = "\r";
    // Case matters here, unlike for True and False. An unknown word gives false and leaves the
    // caller's delimiter as it was.
    EXPECT_FALSE(ReadDelimiter("crlf", d));
    EXPECT_EQ(d, "\r");
}

} // namespace
} // namespace quenlo::files
