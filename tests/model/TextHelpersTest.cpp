// 1-based text helpers and the field splitter of instrument readings.
#include "model/TextHelpers.h"

#include "ModelTestSupport.h"

using namespace quenlo::model;
using namespace quenlo::model::test;

namespace {

// Pins the text helpers that count columns from 1, and the splitter that takes the n-th field out
// of a reading. Each test runs a table of ordinary and edge inputs; calls that must raise an error
// stand apart, wrapped in errorNumberOf.
TEST(TextHelpers, MidLeftRightFollowTheColumnRules) {
    struct Case {
        QString got;
        const char *expected;
        const char *why;
    };
    const Case cases[] = {
        {vbMid("ABCDEF", 2, 3), "BCD", "columns 2-4"},
        {vbMid("ABCDEF", 5, 10), "EF", "cut short at the end"},
        {vbMid("ABCDEF", 7, 1), "", "start past the end"},
        {vbMid("ABCDEF", 3), "CDEF", "to the end"},
        {vbMid("", 1, 1), "", "empty text"},
        {vbLeft("ABC", 5), "ABC", "left longer than the text"},
        {vbRight("ABCDEF", 2), "EF", "right"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.why;
    // A start past the end only gives empty text, but a start below 1 or a negative length raises
    // error 5.
    EXPECT_EQ(errorNumberOf([] { vbMid("ABC", 0, 1); }), 5);
    EXPECT_EQ(errorNumberOf([] { vbLeft("ABC", -1); }), 5);
}

TEST(TextHelpers, InStrFindsOneBasedColumns) {
    struct Case {
        int start;
        QString text, find;
        int column;
        const char *why;
    };
    // The column is counted from the beginning of the text, not from the start column: a search
    // from 5 finds the second S at 11. Empty text gives 0 even when the text to find is empty too.
    const Case cases[] = {
        {1, "S50F100R10", "F", 4, "first match"},
        {5, "S50F100R10S20", "S", 11, "search from a later column"},
        {1, "abc", "B", 0, "case-sensitive"},
        {4, "abc", "c", 0, "start past the end"},
        {2, "abc", "", 2, "empty find gives the start"},
        {1, "", "", 0, "empty text"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vbInStr(c.start, c.text, c.find), c.column) << c.why;
    EXPECT_EQ(errorNumberOf([] { vbInStr(0, "abc", "a"); }), 5);
}

TEST(TextHelpers, GetField) {
    struct Case {
        QString text;
        int n;
        QString sep;
        const char *field;
        const char *why;
    };
    // A text without the separator comes back whole for field 3, while a text that has separators
    // but too few fields gives an empty string. Callers cannot tell that empty result from an
    // empty field.
    const Case cases[] = {
        {"12,34,56", 1, ",", "12", "first field"},
        {"12,34,56", 2, ",", "34", "middle field"},
        {"12,34,56", 3, ",", "56", "last field"},
        {"12,34,56", 4, ",", "", "beyond the last"},
        {"12", 3, ",", "12", "no separator: the whole text for any field"},
        {"12,,56", 2, ",", "", "adjacent separators"},
        {"12,34,", 3, ",", "", "trailing separator"},
        {"", 1, ",", "", "empty text"},
        {"12,34", 0, ",", "", "field 0"},
        {"12,34", -1, ",", "", "negative field"},
        {"1.5<>2.5<>3.5", 2, "<>", "2.5", "a long separator is skipped whole"},
        {"1.5<>2.5<>3.5", 3, "<>", "3.5", "a long separator is skipped whole"},
        {"aXbxc", 2, "x", "c", "case-sensitive"},
        {"12,34", 1, "", "12,34", "an empty separator separates nothing"},
        {"12,34", 2, "", "12,34", "an empty separator separates nothing"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Get_Field(c.text, c.n, c.sep), c.field) << c.why;
}

} // namespace
