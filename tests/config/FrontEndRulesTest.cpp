/*
 * Exercises the rules for typed capture settings at two levels: free check functions that turn
 * text into a value or a message, and a dialog model that applies accepted entries to its own copy
 * of the settings. The table loops demand the exact value for an accepted entry and the exact
 * message for a refused one. The model test is one running sequence, so later expectations rely on
 * the state left by earlier calls.
 */
#include "config/FrontEndRules.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

TEST(FrontEndRulesTest, EntriesAreCheckedWithTheirMessages) {
    const std::string rateMessage =
        "The sample rate must be a whole number of Hz from 1000 to 768000, or auto.";
    const std::string voltsMessage = "The volts at full scale must be a number above 0 and at most 1000.";
    // An accepted 0 means auto: "auto", an empty entry and "0" all give it, so it has to be
    // settled before the 1000 to 768000 range is applied. Blanks around a number are dropped, but
    // a unit after it is refused.
    const struct {
        std::string_view rate;
        std::optional<unsigned> accepted;
    } rates[] = {{"auto", 0u},
                 {"", 0u},
                 {"0", 0u},
                 {"48000", 48000u},
                 {" 96000 ", 96000u},
                 {"999", std::nullopt},
                 {"800000", std::nullopt},
                 {"48 kHz", std::nullopt},
                 {"-1", std::nullopt}};
    for (const auto& c : rates) {
        const auto r = checkCaptureRate(c.rate);
        // ASSERT stops the test here on a mismatch, because the next lines read the value or the
        // message depending on this state.
        ASSERT_EQ(r.accepted(), c.accepted.has_value()) << c.rate;
        if (c.accepted)
            EXPECT_EQ(r.value(), *c.accepted);
        else
            EXPECT_EQ(r.message(), rateMessage);
    }
    const struct {
        std::string_view volts;
        std::optional<double> accepted;
    } volts[] = {{"1", 1.0},           {"0.5", 0.5},           {"1000", 1000.0},    {"0", std::nullopt},
                 {"-2", std::nullopt}, {"1001", std::nullopt}, {"x", std::nullopt}, {"inf", std::nullopt}};
    for (const auto& c : volts) {
        const auto r = checkVoltsFullScale(c.volts);
        ASSERT_EQ(r.accepted(), c.accepted.has_value()) << c.volts;
        if (c.accepted)
            EXPECT_EQ(r.value(), *c.accepted);
        else
            EXPECT_EQ(r.message(), voltsMessage);
    }
    EXPECT_EQ(checkCaptureDevice("  hw:1,0 ").value(), "hw:1,0");
    EXPECT_FALSE(checkCaptureDevice("   "));
    EXPECT_FALSE(checkCaptureDevice("a\nb"));
}

TEST(FrontEndRulesTest, TheCopyChangesOnlyWithAcceptedEntries) {
    FrontEndDialogModel model{FrontEndSettings{}};
    EXPECT_FALSE(model.captureFieldsApply());
    model.setKind(FrontEndKind::Alsa);
    EXPECT_TRUE(model.captureFieldsApply());
    EXPECT_TRUE(model.setDevice("hw:CARD=USB,DEV=0"));
    // A refused entry leaves the previous one in place, so the copy still holds the device set
    // just before.
    EXPECT_FALSE(model.setDevice(""));
    EXPECT_EQ(model.edit().capture.device, "hw:CARD=USB,DEV=0");
    EXPECT_TRUE(model.setRate("48000"));
    EXPECT_FALSE(model.setRate("fast"));
    EXPECT_EQ(model.edit().capture.rate, 48000u);
    EXPECT_TRUE(model.setVolts(3, "2.5"));
    EXPECT_FALSE(model.setVolts(3, "0"));
    EXPECT_EQ(model.edit().capture.voltsFullScale[3], 2.5);
    EXPECT_EQ(model.edit().capture.voltsFullScale[4], 1.0);

    EXPECT_FALSE(model.edit().capture.inputsGiven);
    // Giving channel 2 input 5 replaces only the second place of the list. Input 5 then appears
    // twice, which is allowed, and the first such call also marks the list as given.
    model.setInput(2, 5);
    EXPECT_TRUE(model.edit().capture.inputsGiven);
    EXPECT_EQ(inputsText(model.edit().capture.inputs), "1,5,3,4,5,6,7,8");
    model.useDeviceOrder();
    EXPECT_FALSE(model.edit().capture.inputsGiven);
    EXPECT_EQ(model.edit().capture.inputs, CaptureSettings{}.inputs);
}

} // namespace
} // namespace varnek
