/*
 * Loads, stores and checks the station's master passwords as digests kept in the station settings.
 * Loading passes each entry through readMaster, which sorts it into empty, valid digest, damaged
 * digest or clear text and converts the last; the resulting array is what matchesMasterPassword
 * tests an entry against. Setting a password changes only the settings, so an array loaded earlier
 * keeps its old digests.
 */
#include "monitor/MasterPasswords.h"

#include <exception>
#include <stdexcept>

namespace varnek {

std::string masterPasswordKey(int number) {
    if (number < 1 || number > kMasterPasswordCount)
        throw std::out_of_range("A master password is numbered 1 or 2");
    return "security/master" + std::to_string(number);
}

namespace {

std::string readMaster(StationSettings& settings, int number, UserMessages& messages, int iterations) {
    const std::string key = masterPasswordKey(number);
    const std::string text = settings.value(key, {});
    if (text.empty() || isDigest(text))
        return text;
    // Must come before the clear-text path: a damaged digest would otherwise be hashed itself and
    // its text would become a password.
    if (looksLikeDigest(text)) {
        messages.warning("The master password " + key + " in " + settings.file().string() +
                         " is damaged; it matches nothing until it is set again.");
        return text;
    }
    // Typed into the file by hand: keep only the digest from now on.
    std::string digest = makeDigest(text, iterations);
    try {
        settings.setValue(key, digest);
    } catch (const std::exception& e) {
        messages.warning("The master password " + key + " in " + settings.file().string() +
                         " is written in the clear and could not be replaced by its digest: " + e.what());
    }
    return digest;
}

} // namespace

MasterPasswordDigests loadMasterPasswords(StationSettings& settings, UserMessages& messages,
                                          int digestIterations) {
    MasterPasswordDigests out;
    // Slot k - 1 holds password k, and a password that is not set leaves an empty string there.
    for (int k = 1; k <= kMasterPasswordCount; ++k)
        out[static_cast<std::size_t>(k - 1)] = readMaster(settings, k, messages, digestIterations);
    return out;
}

void setMasterPassword(StationSettings& settings, int number, std::string_view clear, int digestIterations) {
    // Built first, so a number out of range throws before a setting is touched.
    const std::string key = masterPasswordKey(number);
    if (clear.empty())
        settings.remove(key);
    else
        settings.setValue(key, makeDigest(clear, digestIterations));
}

bool matchesMasterPassword(const MasterPasswordDigests& masters, std::string_view entered) {
    for (const std::string& stored : masters)
        if (verifyPassword(stored, entered))
            return true;
    return false;
}

} // namespace varnek
