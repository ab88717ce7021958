/*
 * Converts between packed 32-bit colour values and QColor, and picks a text colour that shows up
 * on a given background.
 */
#include "ui/widgets/Colours.h"

namespace varnek {

namespace {

constexpr uint32_t kSystemBit = 0x80000000u;

QPalette::ColorRole systemRole(uint32_t index) {
    switch (index) {
    case 0x05: // window background
        return QPalette::Base;
    case 0x08: // window text
    case 0x12: // button text
        return QPalette::Text;
    case 0x0D: // highlight
        return QPalette::Highlight;
    case 0x0E: // highlight text
        return QPalette::HighlightedText;
    case 0x0F: // button face
        return QPalette::Button;
    case 0x10: // button shadow
        return QPalette::Mid;
    case 0x14: // button highlight
        return QPalette::Light;
    case 0x15: // dark shadow
        return QPalette::Dark;
    case 0x17: // info text
        return QPalette::ToolTipText;
    case 0x18: // info background
        return QPalette::ToolTipBase;
    default:
        return QPalette::Window;
    }
}

} // namespace

QColor colourOf(int32_t value, const QPalette& palette) {
    const auto bits = static_cast<uint32_t>(value);
    // With the top bit set, the low byte is an index and not red: 0x8000000F selects index 0x0F,
    // the palette's Button role. Asking for the Active group keeps the colour the same when the
    // window is inactive.
    if (bits & kSystemBit)
        return palette.color(QPalette::Active, systemRole(bits & 0xFFu));
    return QColor(static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
                  static_cast<int>((bits >> 16) & 0xFFu));
}

// The top byte stays zero, so colourOf never takes the result for a system colour.
int32_t colourValue(const QColor& colour) {
    return static_cast<int32_t>(static_cast<uint32_t>(colour.red()) |
                                (static_cast<uint32_t>(colour.green()) << 8) |
                                (static_cast<uint32_t>(colour.blue()) << 16));
}

QColor textColourOn(const QColor& background) {
    const double brightness =
        0.299 * background.redF() + 0.587 * background.greenF() + 0.114 * background.blueF();
    // Pure blue has a brightness of 0.114 and gets white text; pure green has 0.587 and gets
    // black.
    return brightness < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace varnek
