// The "Front End" dialog on a capture device played by the sound system's file plugin (HOME points at
// the test's folder, whose .asoundrc defines it).

#include "support/TestSupport.h"
#include "ui/dialogs/frmFrontEnd.h"
#include "ui/widgets/CheckedLineEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace varnek {
namespace {

/// Types over the whole text of a box, as the operator does.
void type(QLineEdit* box, const QString& text) {
    // Key events go through the box's validator and its editing signals, which setText would
    // bypass. With everything selected, the first key replaces the old text.
    box->selectAll();
    QTest::keyClicks(box, text);
}

class FrontEndDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string at once, because the pointer from getenv may no longer hold after
        // setenv.
        if (const char* old = std::getenv("HOME"))
            oldHome_ = old;
        setenv("HOME", dir.path().c_str(), 1);
        // Eight channels of S32: input k at a steady (k / 16) of full scale.
        std::ofstream stream(dir.path() / "stream.raw", std::ios::binary);
        // 12000 frames of eight 4-byte samples, interleaved by channel: 384000 bytes.
        for (int i = 0; i < 12000; ++i)
            for (int c = 1; c <= 8; ++c) {
                // 1 << 27 is a sixteenth of 2^31. The largest value, 8 * 2^27 = 2^30, still fits
                // in 32 signed bits.
                const int32_t v = c * (1 << 27);
                stream.write(reinterpret_cast<const char*>(&v), sizeof v);
            }
        // Defines the device name the test types in: capture reads the raw file, and the null
        // slave stands in for hardware. Both streams are flushed and closed when SetUp returns,
        // before a test body opens the device.
        std::ofstream rc(dir.path() / ".asoundrc");
        rc << "pcm.vibin { type file slave.pcm \"null\" file \"/dev/null\" infile \""
           << (dir.path() / "stream.raw").string() << "\" format \"raw\" }\n";
    }
    void TearDown() override {
        if (oldHome_)
            setenv("HOME", oldHome_->c_str(), 1);
    }

    test::TempDir dir;
    std::optional<std::string> oldHome_;
    test::RecordingMessages messages;
    ManualClock clock;
};

TEST_F(FrontEndDialogTest, SavesTheCaptureSettingsAndTestShowsEachInputsLevel) {
    frmFrontEnd dialog(StationSettings::inFolder(dir.path()), 5120.0, messages, clock);
    EXPECT_EQ(dialog.driverList()->currentIndex(), 0);
    EXPECT_FALSE(dialog.deviceBox()->isEnabled()) << "the simulator has no device";
    // The list's index is the value of FrontEndKind, so the entries must stay in the order of the
    // enum.
    dialog.driverList()->setCurrentIndex(static_cast<int>(FrontEndKind::Alsa));
    ASSERT_TRUE(dialog.deviceBox()->isEnabled());
    type(dialog.deviceBox(), "vibin");
    type(dialog.voltsBox(2), "4");
    // Inputs follow the device's order while this is checked; unchecked, each input can be given a
    // channel of its own.
    dialog.deviceOrderBox()->setChecked(false);
    dialog.inputBox(1)->setValue(8);

    // The samples are constant, so RMS and peak are equal. Input 3 keeps its channel and 1 V full
    // scale: 3/16 = 0.1875 V.
    dialog.runTestNow();
    const QString levels = dialog.levelsView()->toPlainText();
    // Input 1 takes channel 8: 8/16 of 1 V; input 2: 2/16 of 4 V.
    EXPECT_TRUE(levels.contains("Input 1 (channel 8): 0.5 V RMS, peak 0.5 V")) << levels.toStdString();
    EXPECT_TRUE(levels.contains("Input 2 (channel 2): 0.5 V RMS, peak 0.5 V")) << levels.toStdString();
    EXPECT_TRUE(levels.contains("Input 3 (channel 3): 0.1875 V RMS")) << levels.toStdString();

    // Neither a number nor "auto", so Save must refuse it with a message. The same dialog is then
    // corrected and saved.
    type(dialog.rateBox(), "fast");
    dialog.saveButton()->click();
    EXPECT_EQ(messages.texts().back(),
              "The sample rate must be a whole number of Hz from 1000 to 768000, or auto.");
    EXPECT_TRUE(dialog.isVisible() || dialog.result() == 0) << "a refused entry keeps the dialog open";
    type(dialog.rateBox(), "auto");
    dialog.saveButton()->click();
    EXPECT_EQ(messages.texts().back(), kFrontEndSavedNote);

    // Read back from the folder, so the checks cover what was written and not what the dialog
    // still holds.
    const FrontEndSettingsRead read = readFrontEndSettings(StationSettings::inFolder(dir.path()));
    ASSERT_TRUE(read.ok()) << read.errors.front();
    EXPECT_EQ(read.settings.kind, FrontEndKind::Alsa);
    EXPECT_EQ(read.settings.capture.device, "vibin");
    // A rate of "auto" is stored as 0.
    EXPECT_EQ(read.settings.capture.rate, 0u);
    // Channel 8 appears twice: input 1 was moved to it and input 8 still has it, which is
    // accepted.
    EXPECT_EQ(inputsText(read.settings.capture.inputs), "8,2,3,4,5,6,7,8");
    // Indexed by input number from 1: input 2 has the 4 V typed in, and input 1 keeps 1 V.
    EXPECT_EQ(read.settings.capture.voltsFullScale[2], 4.0);
    EXPECT_EQ(read.settings.capture.voltsFullScale[1], 1.0);
}

// The .asoundrc of the fixture defines only vibin, so opening this name fails. The reason then
// takes the place of the levels in the view.
TEST_F(FrontEndDialogTest, TestOfAMissingDeviceSaysWhy) {
    frmFrontEnd dialog(StationSettings::inFolder(dir.path()), 5120.0, messages, clock);
    dialog.driverList()->setCurrentIndex(static_cast<int>(FrontEndKind::Alsa));
    type(dialog.deviceBox(), "nosuch");
    dialog.runTestNow();
    EXPECT_EQ(dialog.levelsView()->toPlainText().toStdString(),
              "ALSA device 'nosuch' cannot be opened: No such file or directory");
}

} // namespace
} // namespace varnek
