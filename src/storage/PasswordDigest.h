#pragma once
// Passwords are never stored in the clear. A stored password is a salted PBKDF2-HMAC-SHA256 digest of
// the password's upper-case form, written as
//     "$pbkdf2-sha256$" <iterations> "$" <salt, base64> "$" <hash, base64>
// (base64 without padding) in the same variable-text field that older projects used for the clear text.
// A digest is about 90 characters, well inside the field's 16-bit count.

#include <string>
#include <string_view>

namespace varnek {

inline constexpr std::string_view kDigestPrefix = "$pbkdf2-sha256$";
/// About a tenth of a second per digest on a modest PC: cheap for one login, costly for guessing.
inline constexpr int kDigestIterations = 100000;
/// Iteration counts a stored digest may name. The upper bound keeps a damaged count from stalling a
/// password check for minutes.
inline constexpr int kMinDigestIterations = 1000;
inline constexpr int kMaxDigestIterations = 2000000;

/// Upper-case form of a password (8-bit text, letters a..z only).
std::string passwordUpper(std::string_view clear);

/// True when `text` is a well-formed digest (prefix, iteration count in range, salt and a 32-byte hash).
bool isDigest(std::string_view text);

/// True when `text` starts like a digest; with isDigest false it is a damaged one.
bool looksLikeDigest(std::string_view text);

/// A new digest of the upper-case form of `clear` with a fresh random salt.
std::string makeDigest(std::string_view clear, int iterations = kDigestIterations);

/// Checks an entered password against a stored one: a digest is checked by recomputing it; any other
/// stored text is an older project's clear password and is compared in upper case. An empty stored
/// password matches nothing, and a damaged digest matches nothing.
bool verifyPassword(std::string_view stored, std::string_view entered);

/// The stored form of a password read from a project: digests stay as they are, clear text becomes a
/// digest, the empty text stays empty.
std::string storedPassword(std::string_view text);

} // namespace varnek
