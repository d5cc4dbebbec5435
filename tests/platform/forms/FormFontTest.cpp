// The Japanese face of a window keeps every size of the design.
#include "platform/forms/FormFont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace quenlo::platform {
namespace {

// Fonts are set on a window and two labels, one with its own size of 8 points, and SetFormFont
// must then change the family everywhere but no size. A second test makes sure that the family
// exists and has the characters needed.
TEST(FormFont, EveryFontTakesTheJapaneseFamilyAndKeepsItsSize) {
    QWidget window;
    auto *plain = new QLabel(QStringLiteral("計測中"), &window);
    auto *small = new QLabel(QStringLiteral("リトライ回数："), &window);
    QFont f = small->font();
    f.setPointSize(8);
    small->setFont(f);
    const int windowSize = window.font().pointSize();

    SetFormFont(&window);

    EXPECT_EQ(window.font().families().value(0), japaneseFontFamily());
    EXPECT_EQ(plain->font().families().value(0), japaneseFontFamily());
    EXPECT_EQ(small->font().families().value(0), japaneseFontFamily());
    EXPECT_EQ(small->font().pointSize(), 8);
    EXPECT_EQ(plain->font().pointSize(), windowSize);
}

TEST(FormFont, TheJapaneseFamilyIsInstalledAndHoldsTheKana) {
    // Qt quietly substitutes another font for a missing family, so without this assertion the loop
    // below could test the wrong font.
    ASSERT_TRUE(QFontDatabase::families().contains(japaneseFontFamily()))
        << "install fonts-noto-cjk";
    QFont font(japaneseFontFamily());
    const QFontMetrics metrics(font);
    for (const QChar c : QStringLiteral("ｲﾝﾀｰﾌｪｲｽ計測終了しますか？"))
        EXPECT_TRUE(metrics.inFont(c)) << int(c.unicode());
}

} // namespace
} // namespace quenlo::platform
