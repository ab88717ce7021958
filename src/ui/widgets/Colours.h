#pragma once
// Colours as the project files store them (32-bit, red in the low byte, the top bit naming a system
// colour) turned into the colours the window paints with.

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace varnek {

inline constexpr int32_t kColourWhite = 0xFFFFFF;
inline constexpr int32_t kColourBlue = 0xFF0000;
inline constexpr int32_t kColourCyan = 0xFFFF00;

/// A stored colour value for painting. System colours take the matching role of `palette`: button face,
/// window, window text, info background and the like; an unknown system colour gives the window colour.
QColor colourOf(int32_t value, const QPalette& palette);

/// The stored value of a plain colour (alpha ignored).
int32_t colourValue(const QColor& colour);

/// Black or white, whichever reads better on the background (perceived brightness, so that text on the
/// alarm blue is white).
QColor textColourOn(const QColor& background);

} // namespace varnek
