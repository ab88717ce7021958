#pragma once
// Text that came from elsewhere (a peer, the plant broker) made safe to print or show: a control
// character could clear or recolour a terminal, hide what follows or end a line early. Every such
// character becomes a visible escape, and the backslash doubles so that an escape cannot be forged.
//
//     visibleText("pump\x1b[2J")  ->  "pump\x1b[2J" shown as the eight characters  \ x 1 b [ 2 J

#include <string>
#include <string_view>

namespace varnek {

/// `text` with C0 controls, DEL and bytes that are not UTF-8 written "\xHH"; C1 controls and the
/// characters that reorder or separate lines (U+2028, U+2029, U+202A..U+202E, U+2066..U+2069) written
/// "\uHHHH"; a backslash written "\\". Other characters, UTF-8 included, are kept.
std::string visibleText(std::string_view text);

} // namespace varnek
