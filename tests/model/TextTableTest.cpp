// The English text table and the language flag.
#include "model/TextTable.h"

#include <gtest/gtest.h>

using namespace quenlo::model;

TEST(TextTable, LooksTextsUpByNumber) {
    struct Case {
        int id;
        const char *text;
    };
    const Case cases[] = {
        {194, "Pulse"}, {195, "Micron"}, {200, "Axis"}, {1105, "Communication timeout"},
        {0, ""},        {199, ""},       {99999, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextTable(c.id), c.text) << c.id;
}

TEST(TextTable, LanguageFlagStartsEnglish) {
    EXPECT_FALSE(JapaneseMode());
    setJapaneseMode(true);
    EXPECT_TRUE(JapaneseMode());
    setJapaneseMode(false);
}
