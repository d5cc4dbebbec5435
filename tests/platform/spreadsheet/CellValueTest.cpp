// The text rules of cells: what the program reads back for a value and what a written text
// becomes.
#include "platform/spreadsheet/CellValue.h"
#include "PythonSupport.h"

#include <gtest/gtest.h>

using namespace quenlo::platform::spreadsheet;

namespace {

// Checks the two directions between text and cell values: valueFromText decides whether a written
// text becomes a number, stays text or is empty, and valueText gives the text read back. Each test
// walks a table and names the failing case. A number comes back in its shortest form, so "12.50"
// reads "12.5", while text comes back character for character.
TEST(CellValueTest, WrittenTextBecomesANumberOnlyWhenItIsAPlainNumber) {
    struct Case {
        const char *what;
        QString written;
        CellValue::Kind kind;
        QString readBack;
    };
    const Case cases[] = {
        {"integer", QStringLiteral("42"), CellValue::Kind::Number, QStringLiteral("42")},
        {"trailing zero", QStringLiteral("12.50"), CellValue::Kind::Number, QStringLiteral("12.5")},
        {"signed exponent", QStringLiteral("+1.234E-03"), CellValue::Kind::Number,
         QStringLiteral("0.001234")},
        {"leading point", QStringLiteral("-.5"), CellValue::Kind::Number, QStringLiteral("-0.5")},
        {"negative zero", QStringLiteral("-0"), CellValue::Kind::Number, QStringLiteral("0")},
        {"blanks around", QStringLiteral("  7 "), CellValue::Kind::Number, QStringLiteral("7")},
        {"reply with CR LF stays text", QStringLiteral("7\r\n"), CellValue::Kind::Text,
         QStringLiteral("7\r\n")},
        {"formula stays text", QStringLiteral("=1+2"), CellValue::Kind::Text,
         QStringLiteral("=1+2")},
        {"date stays text", QStringLiteral("2026/1/2"), CellValue::Kind::Text,
         QStringLiteral("2026/1/2")},
        {"time stays text", QStringLiteral("10:30"), CellValue::Kind::Text,
         QStringLiteral("10:30")},
        {"thousands separator", QStringLiteral("1,000"), CellValue::Kind::Text,
         QStringLiteral("1,000")},
        {"hex", QStringLiteral("0x10"), CellValue::Kind::Text, QStringLiteral("0x10")},
        {"lone point", QStringLiteral("."), CellValue::Kind::Text, QStringLiteral(".")},
        {"exponent without digits", QStringLiteral("1e"), CellValue::Kind::Text,
         QStringLiteral("1e")},
        {"overflow stays text", QStringLiteral("1e400"), CellValue::Kind::Text,
         QStringLiteral("1e400")},
        {"True is text", QStringLiteral("True"), CellValue::Kind::Text, QStringLiteral("True")},
        {"measuring tokens", QStringLiteral("W5#2"), CellValue::Kind::Text, QStringLiteral("W5#2")},
        {"empty", QString(), CellValue::Kind::Empty, QString()},
    };
    for (const Case &c : cases) {
        const CellValue v = valueFromText(c.written);
        // The kind is checked beside the text because "42" would read back the same whether it was
        // stored as a number or as text.
        EXPECT_EQ(v.kind, c.kind) << c.what;
        EXPECT_EQ(valueText(v), c.readBack) << c.what;
    }
}

// The text depends on the kind and, for numbers, on the date flag: 0.5 reads as a time only when
// flagged as a date.
TEST(CellValueTest, ValuesReadAsTextByKind) {
    struct Case {
        const char *what;
        CellValue value;
        QString text;
    };
    const auto number = [](double n, bool date = false) {
        CellValue v;
        v.kind = CellValue::Kind::Number;
        v.number = n;
        v.isDate = date;
        return v;
    };
    CellValue yes;
    yes.kind = CellValue::Kind::Boolean;
    // A boolean keeps its value in the number field, where 1 reads as True.
    yes.number = 1;
    // The sum 0.1 + 0.2 is slightly above 0.3 as a double, so reading has to round. In dates the
    // whole part counts days and the fraction is the time: 46372.25 is 2026/12/16 plus a quarter
    // of 24 hours, 6:00:00. A zero fraction drops the time, a zero day part drops the date, and
    // half a second past noon rounds up to 12:00:01.
    const Case cases[] = {
        {"0.1 + 0.2", number(0.1 + 0.2), QStringLiteral("0.3")},
        {"small", number(1e-5), QStringLiteral("1E-05")},
        {"large", number(1e20), QStringLiteral("1E+20")},
        {"boolean", yes, QStringLiteral("True")},
        {"date only", number(46372, true), QStringLiteral("2026/12/16")},
        {"time only", number(0.5, true), QStringLiteral("12:00:00")},
        {"half second rounds up", number(0.5 + 0.5 / 86400, true), QStringLiteral("12:00:01")},
        {"date and time", number(46372.25, true), QStringLiteral("2026/12/16 6:00:00")},
        {"a date format on a negative number shows the number", number(-1, true),
         QStringLiteral("-1")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(valueText(c.value), c.text) << c.what;
}

} // namespace
