// Conversion between stored colour values and colours.
#include "platform/forms/VbColor.h"

#include <QApplication>
#include <QPalette>

namespace quenlo::platform {

namespace {

QColor systemColor(uint32_t index) {
    const QPalette p = QApplication::palette();
    switch (index) {
    case 0x03: // inactive caption: cells that cannot be edited
        return p.color(QPalette::Mid);
    case 0x09: // caption text: cells that can be edited
        return p.color(QPalette::Base);
    case 0x05: // window background
        return p.color(QPalette::Base);
    case 0x08: // window text
        return p.color(QPalette::Text);
    case 0x0D: // highlight
        return p.color(QPalette::Highlight);
    case 0x0E: // highlighted text
        return p.color(QPalette::HighlightedText);
    case 0x11: // grey text
        return p.color(QPalette::Disabled, QPalette::Text);
    case 0x12: // button text
        return p.color(QPalette::ButtonText);
    case 0x0F: // button face
    default:
        return p.color(QPalette::Button);
    }
}

} // namespace

QColor fromBgr(uint32_t value) {
    if (value & 0x80000000u)
        return systemColor(value & 0xFFu);
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

uint32_t toBgr(const QColor &color) {
    const QColor rgb = color.toRgb();
    return uint32_t(rgb.red()) | (uint32_t(rgb.green()) << 8) | (uint32_t(rgb.blue()) << 16);
}

} // namespace quenlo::platform
