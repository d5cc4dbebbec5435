// Line ends between the model (CR LF) and widgets ("\n").
#include "platform/forms/WidgetText.h"

#include <gtest/gtest.h>

namespace quenlo::platform {
namespace {

TEST(WidgetText, ConvertsLineEndsBothWays) {
    struct Case {
        const char *what;
        QString stored;
        QString shown;
    };
    const Case cases[] = {
        {"one CR LF", "a\r\nb", "a\nb"},
        {"trailing CR LF", "sentence.\r\n", "sentence.\n"},
        {"two line breaks", "msg\r\n\r\n(Routine 9 x)", "msg\n\n(Routine 9 x)"},
        {"no break", "plain", "plain"},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(toWidgetText(c.stored), c.shown) << c.what;
        EXPECT_EQ(fromWidgetText(c.shown), c.stored) << c.what;
    }
}

TEST(WidgetText, LooseLineEndsBecomeOneKind) {
    EXPECT_EQ(toWidgetText(QStringLiteral("a\rb")), QStringLiteral("a\nb"));
    // A text already holding CR LF is not doubled on the way back.
    EXPECT_EQ(fromWidgetText(QStringLiteral("a\r\nb\nc")), QStringLiteral("a\r\nb\r\nc"));
}

} // namespace
} // namespace quenlo::platform
