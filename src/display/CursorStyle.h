#pragma once
// How the graph cursors look and how near the mouse has to come to them, and which drag zooms the x
// axis, the same on every plot kind.

#include "display/CursorModel.h"

#include <QColor>

namespace varnek {

/// A press this close (pixels across) to a cursor grabs it.
inline constexpr double kCursorGrabPixels = 6.0;
/// A release this close to its press is a click.
inline constexpr double kCursorClickPixels = 3.0;
/// A drag with this key held (or on the x axis) zooms into the band dragged, instead of moving a cursor.
inline constexpr Qt::KeyboardModifier kXBandModifier = Qt::ShiftModifier;
/// A band narrower than this (pixels) is a slip of the mouse, not a zoom.
inline constexpr double kXBandMinPixels = 4.0;
/// Diameter of the circle on a cursor's point.
inline constexpr double kCursorMarkerSize = 8.0;
/// The trace cursors (the main cursor, or one per trace): solid.
inline const QColor kCursorMainColour(200, 0, 0);
/// The extra cursors of a mode: dashed and numbered.
inline const QColor kCursorExtraColour(0, 0, 200);

/// Cursor c is one of a mode's extra cursors, not a trace's cursor.
inline bool extraCursor(int c, const Cursor& k) {
    return c > 1 && k.trace == 0;
}

} // namespace varnek
