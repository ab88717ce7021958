#pragma once
// A station key turns the session into TLS with a pre-shared key: both stations derive the same key
// from the key text, the handshake fails unless they agree, and the link is encrypted. No certificates
// are involved.

#include <QByteArray>
#include <QSslConfiguration>
#include <string>

namespace varnek {

/// Identity a client presents in the handshake.
inline constexpr const char* kPskIdentity = "varnek-station";

/// True when this system's TLS library offers pre-shared-key cipher suites.
bool stationKeySupported();

/// TLS 1.2 restricted to pre-shared-key suites with ephemeral key exchange, no peer certificates.
QSslConfiguration stationKeyConfiguration();

/// The 32-byte pre-shared key of a station key text (SHA-256 of its UTF-8 bytes), so any text length
/// fits the handshake.
QByteArray preSharedKey(const std::string& stationKey);

} // namespace varnek
