/*
 * Turns passwords into salted digests and checks entered ones against stored text. Making and
 * checking share one derivation, which upper-cases the password first, so both sides treat letter
 * case alike. Stored text is taken apart by a single strict parser, and text that has the digest
 * prefix but fails to parse matches no password.
 */
#include "storage/PasswordDigest.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtNetwork/QPasswordDigestor>
#include <cctype>
#include <charconv>
#include <optional>

namespace varnek {

namespace {

constexpr qsizetype kSaltBytes = 16;
constexpr qsizetype kHashBytes = 32;
constexpr auto kBase64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

struct ParsedDigest {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// Decoding stops at the first invalid character; Qt would otherwise skip it and let a damaged
// field through.
std::optional<QByteArray> fromBase64(std::string_view text) {
    auto decoded =
        QByteArray::fromBase64Encoding(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                       QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

// Past the prefix the text must hold exactly two dollar signs. In "100000$salt$hash" they sit at 6
// and 11, giving the count, the salt and the hash; a third one makes the text invalid.
std::optional<ParsedDigest> parse(std::string_view text) {
    if (!text.starts_with(kDigestPrefix))
        return std::nullopt;
    text.remove_prefix(kDigestPrefix.size());
    const auto d1 = text.find('$');
    if (d1 == std::string_view::npos)
        return std::nullopt;
    const auto d2 = text.find('$', d1 + 1);
    if (d2 == std::string_view::npos || text.find('$', d2 + 1) != std::string_view::npos)
        return std::nullopt;
    ParsedDigest out;
    const std::string_view count = text.substr(0, d1);
    const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), out.iterations);
    // The number must fill its whole field, so "1000x" is refused, as is a value too large for an
    // int.
    if (ec != std::errc() || end != count.data() + count.size() || out.iterations < kMinDigestIterations ||
        out.iterations > kMaxDigestIterations)
        return std::nullopt;
    auto salt = fromBase64(text.substr(d1 + 1, d2 - d1 - 1));
    auto hash = fromBase64(text.substr(d2 + 1));
    // Salts of 8 to 64 bytes are accepted although makeDigest writes 16; the hash length is fixed,
    // because derive produces 32 bytes.
    if (!salt || !hash || salt->size() < 8 || salt->size() > 64 || hash->size() != kHashBytes)
        return std::nullopt;
    out.salt = *salt;
    out.hash = *hash;
    return out;
}

QByteArray derive(std::string_view clear, const QByteArray& salt, int iterations) {
    const std::string up = passwordUpper(clear);
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                              QByteArray(up.data(), static_cast<qsizetype>(up.size())), salt,
                                              iterations, static_cast<quint64>(kHashBytes));
}

/// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

std::string passwordUpper(std::string_view clear) {
    std::string out(clear);
    // Only a to z change, whatever the locale; bytes above 127 stay as they are.
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool isDigest(std::string_view text) {
    return parse(text).has_value();
}

bool looksLikeDigest(std::string_view text) {
    return text.starts_with(kDigestPrefix);
}

// The iteration count must lie within the limits parse enforces, or the digest made here will
// never verify.
std::string makeDigest(std::string_view clear, int iterations) {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // fillRange counts 32-bit words, so 16 bytes are 4 words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    const QByteArray hash = derive(clear, salt, iterations);
    return std::string(kDigestPrefix) + std::to_string(iterations) + "$" +
           salt.toBase64(kBase64).toStdString() + "$" + hash.toBase64(kBase64).toStdString();
}

bool verifyPassword(std::string_view stored, std::string_view entered) {
    // Without this test an empty stored password would equal an empty entry in the last
    // comparison.
    if (stored.empty())
        return false;
    if (looksLikeDigest(stored)) {
        const auto digest = parse(stored);
        // Salt and count come from the stored digest, so digests made with another count still
        // verify.
        return digest && sameBytes(derive(entered, digest->salt, digest->iterations), digest->hash);
    }
    return passwordUpper(stored) == passwordUpper(entered);
}

// Applying this twice changes nothing: a digest is recognised by its prefix alone, so even a
// damaged one is passed on and not hashed again.
std::string storedPassword(std::string_view text) {
    if (text.empty() || looksLikeDigest(text))
        return std::string(text);
    return makeDigest(text);
}

} // namespace varnek
