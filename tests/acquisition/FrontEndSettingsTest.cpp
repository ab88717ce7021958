/*
 * Checks that the [frontend] section of settings.ini turns into front-end settings and back. The
 * reading tests put text into the file and look at the resulting settings or the error list. The
 * last test writes a settings object and reads it back through the same StationSettings object,
 * twice, so that the second write has to clear up after the first.
 */
#include "acquisition/FrontEndSettings.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace varnek {
namespace {

class FrontEndSettingsTest : public ::testing::Test {
protected:
    StationSettings file() const { return StationSettings::inFolder(dir.path()); }
    FrontEndSettingsRead readText(const std::string& text) {
        // The text has to be on disk before file() is called and the settings are read, so the
        // write comes first.
        test::writeAll(dir / "settings.ini", std::vector<unsigned char>(text.begin(), text.end()));
        return readFrontEndSettings(file());
    }
    test::TempDir dir;
};

TEST_F(FrontEndSettingsTest, MissingSectionRunsTheSimulator) {
    // No settings.ini was written, so the result is all defaults; the default map reaches up to
    // channel 8.
    const FrontEndSettingsRead read = readFrontEndSettings(file());
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.settings, FrontEndSettings{});
    EXPECT_EQ(read.settings.capture.device, "default");
    EXPECT_EQ(read.settings.capture.highestChannel(), 8);
}

TEST_F(FrontEndSettingsTest, ReadsADeviceWithItsMapAndVolts) {
    // voltsFullScale covers all inputs and voltsFullScale3 overrides it for input 3. The map names
    // four inputs, and the other four get 0. The spellings ALSA and s24_3 are accepted although
    // the error texts list them in the other case.
    const FrontEndSettingsRead read = readText("[frontend]\ndriver = ALSA\ndevice = hw:CARD=USB,DEV=0\n"
                                               "rate = 48000\ninputs = 2,1,0,4\nvoltsFullScale = 5\n"
                                               "voltsFullScale3 = 0.5\nformat = s24_3\n");
    ASSERT_TRUE(read.ok()) << read.errors.front();
    const CaptureSettings& c = read.settings.capture;
    EXPECT_EQ(read.settings.kind, FrontEndKind::Alsa);
    EXPECT_EQ(c.device, "hw:CARD=USB,DEV=0");
    EXPECT_EQ(c.rate, 48000u);
    EXPECT_TRUE(c.inputsGiven);
    EXPECT_EQ(inputsText(c.inputs), "2,1,0,4,0,0,0,0");
    EXPECT_EQ(c.highestChannel(), 4);
    EXPECT_EQ(c.voltsFullScale[1], 5.0);
    EXPECT_EQ(c.voltsFullScale[3], 0.5);
    EXPECT_EQ(c.voltsFullScale[8], 5.0);
    EXPECT_EQ(c.format, CaptureFormat::S24_3);
}

TEST_F(FrontEndSettingsTest, RefusedValuesNameTheirKey) {
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"driver = trevlin", "settings.ini [frontend] driver: 'trevlin' is not simulator, replay or alsa"},
        {"rate = fast", "settings.ini [frontend] rate: 'fast' is not a sample rate in Hz (or 0 for auto)"},
        {"inputs = 1 2 3 4 5 6 7 8 9", "settings.ini [frontend] inputs: more than 8 inputs are named"},
        {"inputs = 1 x",
         "settings.ini [frontend] inputs: 'x' is not a device channel (0 for none, or 1 to 256)"},
        {"voltsFullScale2 = 0",
         "settings.ini [frontend] voltsFullScale2: '0' is not a number of volts above 0"},
        {"format = U8", "settings.ini [frontend] format: 'U8' is not auto, S16, S24, S24_3, S32 or FLOAT"},
    };
    // Each text is the only key in its section, so exactly one error is expected. For '1 x' the
    // message quotes just the refused 'x'.
    for (const auto& c : cases) {
        const FrontEndSettingsRead read = readText("[frontend]\n" + c.text + "\n");
        ASSERT_EQ(read.errors.size(), 1u) << c.text;
        EXPECT_EQ(read.errors.front(), c.error);
    }
}

TEST_F(FrontEndSettingsTest, WrittenSettingsReadBack) {
    FrontEndSettings s;
    s.kind = FrontEndKind::Alsa;
    s.capture.device = "plughw:1,0";
    s.capture.rate = 96000;
    s.capture.inputsGiven = true;
    s.capture.inputs = {0, 1, 2, 3, 4, 0, 0, 0, 0};
    // Input 4 differs from the rest, so its voltage needs a key of its own beside the common
    // value.
    s.capture.voltsFullScale = {0, 10, 10, 10, 2.5, 10, 10, 10, 10};
    s.capture.format = CaptureFormat::S16;
    StationSettings f = file();
    writeFrontEndSettings(f, s);
    const FrontEndSettingsRead read = readFrontEndSettings(f);
    ASSERT_TRUE(read.ok()) << read.errors.front();
    EXPECT_EQ(read.settings, s);

    // Back to one voltage for all and the device's own map: the per-input keys go.
    s.capture.voltsFullScale = CaptureSettings{}.voltsFullScale;
    s.capture.inputsGiven = false;
    s.capture.inputs = CaptureSettings{}.inputs;
    // This goes over the earlier contents of the same file: keys no longer needed must be removed,
    // or the old 2.5 V and the old map would come back at the next read.
    writeFrontEndSettings(f, s);
    EXPECT_FALSE(f.value("frontend/voltsFullScale4"));
    EXPECT_FALSE(f.value("frontend/inputs"));
    EXPECT_EQ(readFrontEndSettings(f).settings, s);
}

} // namespace
} // namespace varnek
