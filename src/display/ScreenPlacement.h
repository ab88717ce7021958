#pragma once
// Where a window goes on the screen: as large as its controls want, never larger than the screen's
// free area, and never partly off it.

#include <QRect>
#include <QSize>

namespace varnek {

/// What the window system adds around a window's client area (title bar and borders), allowed for
/// before the frame is known.
inline constexpr QSize kWindowFrameAllowance{16, 40};

/// The client size of a window that wants `wanted`, shrunk to fit `available` with its frame.
QSize sizeWithin(QSize wanted, const QRect& available, QSize frame = kWindowFrameAllowance);

/// A window of `wanted` client size first shown on a screen: centred on the free area `available`,
/// shrunk to fit it.
QRect centredWithin(QSize wanted, const QRect& available, QSize frame = kWindowFrameAllowance);

/// `window` (client area) moved, and shrunk when it cannot fit, so that all of it and its frame lie
/// within `available`; a window already inside is left where it is.
QRect keptWithin(const QRect& window, const QRect& available, QSize frame = kWindowFrameAllowance);

} // namespace varnek
