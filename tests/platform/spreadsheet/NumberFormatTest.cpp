// Numbers shown by number format codes, as a spreadsheet shows them.
#include "platform/spreadsheet/NumberFormat.h"
#include "PythonSupport.h"

#include <gtest/gtest.h>

using quenlo::platform::spreadsheet::formatNumber;

namespace {

TEST(NumberFormatTest, ShowsNumbersByTheirFormatCode) {
    // 2026-12-18 is day 46374; 9:00:02 is 32402 seconds into it.
    const double day = 46374, time = 32402.0 / 86400;
    struct Case {
        const char *what;
        double value;
        QString code;
        QString shown;
    };
    const Case cases[] = {
        {"general keeps 15 significant digits", 0.38941834230865121, QStringLiteral("General"),
         QStringLiteral("0.389418342308651")},
        {"general drops binary noise", 0.1 + 0.2, QStringLiteral("General"), QStringLiteral("0.3")},
        {"general small number", 1e-5, QStringLiteral("General"), QStringLiteral("1E-05")},
        {"general negative", -12.5, QStringLiteral("General"), QStringLiteral("-12.5")},
        {"no code is general", 7, QString(), QStringLiteral("7")},
        {"whole number", 2.5, QStringLiteral("0"), QStringLiteral("3")},
        {"fixed decimals", 1.5, QStringLiteral("0.00"), QStringLiteral("1.50")},
        {"rounded as the sheet keeps it", 2.675, QStringLiteral("0.00"), QStringLiteral("2.68")},
        {"rounding carries", 9.999, QStringLiteral("0.00"), QStringLiteral("10.00")},
        {"grouping", 1234567.891, QStringLiteral("#,##0.00"), QStringLiteral("1,234,567.89")},
        {"optional decimals", 1.5, QStringLiteral("0.0##"), QStringLiteral("1.5")},
        {"no leading zero", 0.5, QStringLiteral("#.00"), QStringLiteral(".50")},
        {"thousands scaled", 1234567, QStringLiteral("#,##0,"), QStringLiteral("1,235")},
        {"percent", 0.1234, QStringLiteral("0.0%"), QStringLiteral("12.3%")},
        {"exponent", 12345, QStringLiteral("0.00E+00"), QStringLiteral("1.23E+04")},
        {"exponent rounding up", 99999, QStringLiteral("0.00E+00"), QStringLiteral("1.00E+05")},
        {"negative exponent", 0.00012, QStringLiteral("0.0E+00"), QStringLiteral("1.2E-04")},
        {"engineering exponent", 12345, QStringLiteral("##0.0E+0"), QStringLiteral("12.3E+3")},
        {"negative in one section", -1.5, QStringLiteral("0.00"), QStringLiteral("-1.50")},
        {"negative section", -1.5, QStringLiteral("0.00;(0.00)"), QStringLiteral("(1.50)")},
        {"zero section", 0, QStringLiteral("0.00;-0.00;\"none\""), QStringLiteral("none")},
        {"shown as zero has no sign", -0.001, QStringLiteral("0.00"), QStringLiteral("0.00")},
        {"colour ignored", -3, QStringLiteral("0;[Red]-0"), QStringLiteral("-3")},
        {"quoted and escaped text", 12, QStringLiteral("\"No.\"0\\ \"mm\""),
         QStringLiteral("No.12 mm")},
        {"currency of a locale", 1500, QStringLiteral("[$¥-411]#,##0"), QStringLiteral("¥1,500")},
        {"text around general", 4.5, QStringLiteral("\"x=\"General"), QStringLiteral("x=4.5")},
        {"date", day, QStringLiteral("yyyy/m/d"), QStringLiteral("2026/12/18")},
        {"date with padding", day + 0.5, QStringLiteral("yyyy/mm/dd"),
         QStringLiteral("2026/12/18")},
        {"short date", day, QStringLiteral("m/d/yyyy"), QStringLiteral("12/18/2026")},
        {"month and weekday names", day, QStringLiteral("ddd, d mmm yy"),
         QStringLiteral("Fri, 18 Dec 26")},
        {"Japanese date", day, QStringLiteral("yyyy\"年\"m\"月\"d\"日\""),
         QStringLiteral("2026年12月18日")},
        {"time", time, QStringLiteral("h:mm:ss"), QStringLiteral("9:00:02")},
        {"time rounded to the second", time + 0.6 / 86400, QStringLiteral("h:mm:ss"),
         QStringLiteral("9:00:03")},
        {"hours and minutes", day + time, QStringLiteral("h:mm"), QStringLiteral("9:00")},
        {"date and time", day + time, QStringLiteral("yyyy/m/d h:mm"),
         QStringLiteral("2026/12/18 9:00")},
        {"twelve hours", 0.75, QStringLiteral("h:mm AM/PM"), QStringLiteral("6:00 PM")},
        {"minutes and seconds", 125.0 / 86400, QStringLiteral("mm:ss"), QStringLiteral("02:05")},
        {"elapsed hours", 1.5 + 61.0 / 86400, QStringLiteral("[h]:mm:ss"),
         QStringLiteral("36:01:01")},
        {"parts of a second", 1.25 / 86400, QStringLiteral("mm:ss.00"), QStringLiteral("00:01.25")},
        {"no date before the first day", -1, QStringLiteral("yyyy/m/d"), QStringLiteral("-1")},
        {"condition falls back to general", 5, QStringLiteral("[<10]0.0;0"), QStringLiteral("5")},
        {"fraction falls back to general", 1.5, QStringLiteral("# ?/?"), QStringLiteral("1.5")},
        {"era falls back to general", day, QStringLiteral("[$-411]ge.m.d"),
         QStringLiteral("46374")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatNumber(c.value, c.code), c.shown) << c.what;
}

} // namespace
