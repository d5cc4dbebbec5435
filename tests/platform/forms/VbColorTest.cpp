// Stored &HBBGGRR colour values and colours.
#include "platform/forms/VbColor.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace quenlo::platform {
namespace {

TEST(VbColor, BlueIsTheHighByte) {
    struct Case {
        uint32_t stored;
        QColor color;
    };
    const Case cases[] = {
        {0x0000FF, QColor(255, 0, 0)},        {0x00FF00, QColor(0, 255, 0)},
        {0xFF0000, QColor(0, 0, 255)},        {0x804000, QColor(0, 0x40, 0x80)},
        {0xFFFFFF, QColor(255, 255, 255)},    {0x000000, QColor(0, 0, 0)},
        {0x123456, QColor(0x56, 0x34, 0x12)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fromBgr(c.stored), c.color) << std::hex << c.stored;
        EXPECT_EQ(toBgr(c.color), c.stored) << std::hex << c.stored;
    }
}

TEST(VbColor, SystemColoursTakeThePalette) {
    const QPalette p = QApplication::palette();
    EXPECT_EQ(fromBgr(0x8000000F), p.color(QPalette::Button));
    EXPECT_EQ(fromBgr(0x80000005), p.color(QPalette::Base));
    EXPECT_EQ(fromBgr(0x80000008), p.color(QPalette::Text));
    // Inactive caption and caption text stand for cells that cannot and can be edited: the
    // two must differ.
    EXPECT_NE(fromBgr(0x80000003), fromBgr(0x80000009));
}

} // namespace
} // namespace quenlo::platform
