/*
 * Checks how passwords are turned into salted digests, recognised and compared. verifyPassword
 * takes either a digest or older clear text as the stored value and ignores letter case in both.
 * isDigest accepts only a well-formed digest, while looksLikeDigest also accepts damaged ones,
 * which must then match nothing. storedPassword links the two forms: it converts clear text and
 * passes digests and the empty string through.
 */
#include "storage/PasswordDigest.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

// Few iterations keep the tests quick; the stored count is what verification uses.
constexpr int kQuick = kMinDigestIterations;

TEST(PasswordDigest, DigestHasTheStoredFormAndVerifiesInAnyCase) {
    const std::string digest = makeDigest("Secret7", kQuick);
    EXPECT_TRUE(digest.starts_with("$pbkdf2-sha256$1000$")) << digest;
    EXPECT_TRUE(isDigest(digest));
    // Case is folded before hashing, so neither the typed text nor its upper-case form may appear
    // in the stored string.
    EXPECT_EQ(digest.find("Secret7"), std::string::npos);
    EXPECT_EQ(digest.find("SECRET7"), std::string::npos);
    EXPECT_LT(digest.size(), 128u);
    EXPECT_TRUE(verifyPassword(digest, "SECRET7"));
    EXPECT_TRUE(verifyPassword(digest, "secret7"));
    EXPECT_FALSE(verifyPassword(digest, "secret8"));
    EXPECT_FALSE(verifyPassword(digest, ""));
}

// Password and iteration count are the same in both calls, so only the salt can make the strings
// differ.
TEST(PasswordDigest, SaltMakesEveryDigestDifferent) {
    const std::string a = makeDigest("SAME", kQuick);
    const std::string b = makeDigest("SAME", kQuick);
    EXPECT_NE(a, b);
    EXPECT_TRUE(verifyPassword(a, "same"));
    EXPECT_TRUE(verifyPassword(b, "same"));
}

TEST(PasswordDigest, DefaultStrengthRoundTrips) {
    const std::string digest = makeDigest("manager");
    EXPECT_TRUE(digest.starts_with("$pbkdf2-sha256$" + std::to_string(kDigestIterations) + "$"));
    EXPECT_TRUE(verifyPassword(digest, "MANAGER"));
}

TEST(PasswordDigest, OlderClearTextIsComparedInUpperCase) {
    EXPECT_TRUE(verifyPassword("Boiler", "BOILER"));
    EXPECT_TRUE(verifyPassword("BOILER", "boiler"));
    // Only case is folded: a trailing space still counts. An empty stored password matches
    // nothing, not even empty input.
    EXPECT_FALSE(verifyPassword("BOILER", "BOILER "));
    EXPECT_FALSE(verifyPassword("", ""));
    EXPECT_FALSE(verifyPassword("", "X"));
}

TEST(PasswordDigest, MalformedDigestsAreRecognisedAndMatchNothing) {
    const std::string good = makeDigest("X", kQuick);
    // The method prefix takes indexes 0 to 14 and 1000 takes 15 to 18, so the search from 16 finds
    // the separator at 19. The salt runs from 20 up to the last separator.
    const std::string salt = good.substr(good.find('$', 16) + 1, good.rfind('$') - good.find('$', 16) - 1);
    const std::string hash = good.substr(good.rfind('$') + 1);
    const std::string bad[] = {
        "$pbkdf2-sha256$",
        "$pbkdf2-sha256$1000$" + salt,
        "$pbkdf2-sha256$999$" + salt + "$" + hash,     // too few iterations
        "$pbkdf2-sha256$2000001$" + salt + "$" + hash, // would stall a check
        "$pbkdf2-sha256$-5$" + salt + "$" + hash,
        "$pbkdf2-sha256$1e4$" + salt + "$" + hash,
        "$pbkdf2-sha256$1000$" + salt + "$" + hash.substr(4), // short hash
        "$pbkdf2-sha256$1000$" + salt + "$" + hash + "$x",
        "$pbkdf2-sha256$1000$***$" + hash,
        "$pbkdf2-sha256$1000$$" + hash,
    };
    for (const auto& text : bad) {
        EXPECT_TRUE(looksLikeDigest(text)) << text;
        EXPECT_FALSE(isDigest(text)) << text;
        EXPECT_FALSE(verifyPassword(text, "X")) << text;
        // Under the clear-text comparison a damaged digest would match itself, so this fails if
        // such text ever falls back to it.
        EXPECT_FALSE(verifyPassword(text, text)) << text;
    }
    // The same pieces joined correctly are accepted, so the rejections above come from the damage
    // and not from the slicing.
    EXPECT_TRUE(isDigest("$pbkdf2-sha256$1000$" + salt + "$" + hash));
}

TEST(PasswordDigest, StoredFormConvertsOnlyClearText) {
    EXPECT_EQ(storedPassword(""), "");
    const std::string digest = makeDigest("KEEP", kQuick);
    EXPECT_EQ(storedPassword(digest), digest);
    const std::string converted = storedPassword("pump1");
    EXPECT_TRUE(isDigest(converted));
    EXPECT_TRUE(verifyPassword(converted, "PUMP1"));
}

} // namespace
} // namespace varnek
