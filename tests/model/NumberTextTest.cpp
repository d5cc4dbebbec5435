// General-form number text for files, cells and devices.
#include "model/NumberText.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

using quenlo::model::NumberToText;

// Pins the text form of doubles: at most 15 significant digits, a point as separator and an
// exponent form for very small or large values, whatever locale the process or Qt has set.
TEST(NumberText, GeneralFormWithFifteenDigits) {
    struct Case {
        double value;
        const char *text;
        const char *why;
    };
    const Case cases[] = {
        {0.1 + 0.2, "0.3", "binary noise beyond 15 digits is dropped"},
        {1.0 / 3.0, "0.333333333333333", "15 significant digits"},
        {123.0, "123", "no separator for a whole number"},
        {-2.5, "-2.5", "sign kept"},
        {-0.0, "0", "negative zero is plain zero"},
        {1e-5, "1E-05", "small numbers in exponent form"},
        {0.0001, "0.0001", "still plain at 1E-04"},
        {1e20, "1E+20", "large numbers in exponent form"},
        {123456789012345.0, "123456789012345", "15 digits stay plain"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumberToText(c.value).toStdString(), c.text) << c.why;
}

TEST(NumberText, IgnoresTheDesktopLocale) {
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the returned pointer
    // refers to.
    std::string saved = old ? old : "C";
    // A machine without the German locale falls back to "C", so there only the Qt default below
    // puts the text to the test.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(NumberToText(1.5).toStdString(), "1.5");
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, saved.c_str());
}
