// The English text table and the language flag.
#include "model/TextTable.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace quenlo::model;

// Every row of the fixture, written once from the texts the program has always shown (typos
// and leading or trailing blanks included), must come back unchanged.
TEST(TextTable, HoldsEveryTextOfTheFixtureExactly) {
    QFile file(QStringLiteral(QUENLO_FIXTURES "/model/english_texts.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    int rows = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(u'#') || line.isEmpty())
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        ASSERT_GT(tab, 0) << line.toStdString();
        const int id = line.left(tab).toInt();
        EXPECT_EQ(TextTableAt(id), line.mid(tab + 1)) << id;
        ++rows;
    }
    EXPECT_GT(rows, 300);
}

TEST(TextTable, EveryRowHasAText) {
    for (const auto &row : text_table_detail::kTexts)
        EXPECT_GT(std::char_traits<char>::length(row.text), 0u) << row.id;
    // The splash's two warning lines are the program's own wording.
    EXPECT_FALSE(TextTable(260).isEmpty());
    EXPECT_FALSE(TextTable(261).isEmpty());
}

TEST(TextTable, ComputedNumbersAreLookedUpAtRunTime) {
    struct Case {
        int id;
        const char *text;
    };
    const Case cases[] = {
        {158, "Axis:1"},
        {161, "Axis:4"},
        {1105, "Communication timeout"},
        {0, ""},
        {137, ""},
        {99999, ""},
        {-1, ""},
        {1100, "Specify a measuring instrument."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TextTableAt(c.id), QString::fromUtf8(c.text)) << c.id;
        EXPECT_EQ(HasText(c.id), *c.text != '\0') << c.id;
    }
}

TEST(TextTable, ConstantNumbersAreCheckedWhileCompiling) {
    constexpr TextId id = 1003;
    static_assert(id.value() == 1003);
    EXPECT_EQ(TextTable(id), QStringLiteral("Exit OK?"));
    // TextTable(137) does not compile: see text_id_must_not_compile in this folder.
}

TEST(TextTable, LanguageFlagStartsEnglish) {
    EXPECT_FALSE(JapaneseMode());
    setJapaneseMode(true);
    EXPECT_TRUE(JapaneseMode());
    setJapaneseMode(false);
}
