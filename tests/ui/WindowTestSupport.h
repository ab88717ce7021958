#pragma once
// A station window on a temporary station folder for GUI tests: the template project is prepared with
// a manager password, the front end is the simulated one without pacing, messages are recorded and the
// file dialogs answer from a script.

#include "model/Clock.h"
#include "model/Station.h"
#include "model/TextViewer.h"
#include "storage/Project.h"
#include "support/FreePorts.h"
#include "support/TestSupport.h"
#include "ui/main/frmGraphics.h"
#include "ui/platform/FileChooser.h"
#include "ui/platform/QtUserMessages.h"

#include <QApplication>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace varnek::test {

/// The QApplication of the test process (offscreen unless a platform is named), with the window's style.
QApplication& application();

/// The manager password of the prepared projects.
inline constexpr const char* kManagerPassword = "SECRET";

/// Answers the file dialogs from a queue; an empty queue cancels.
class ScriptedFiles final : public FileChooser {
public:
    std::deque<QString> answers;
    std::optional<QString> projectToCreate(QWidget*, const QString&) override { return next(); }
    std::optional<QString> projectToOpen(QWidget*, const QString&) override { return next(); }
    std::optional<QString> machinePicture(QWidget*, const QString&) override { return next(); }
    std::optional<QString> textExportFile(QWidget*, const QString&) override { return next(); }
    std::optional<QString> projectCopy(QWidget*, const QString&) override { return next(); }
    std::optional<QString> overlapFile(QWidget*, const QString&) override { return next(); }

private:
    std::optional<QString> next();
};

/// What a prepared station folder holds.
struct StationSetup {
    int16_t securityLevel = 3;
    bool withManagerPassword = true;
    bool acquisitionWasOn = false;
    bool limitCheckWasOn = false;
    /// Changes the template project's configuration and limits before it is saved.
    std::function<void(Station&)> adjust;
    /// Runs on the open project after it is prepared (appending alarms, storing records ...).
    std::function<void(Station&, Project&)> populate;
    /// Text of varnekfkeys.ini (none when empty).
    std::string functionKeys;

    StationSetup& level(int16_t l) {
        securityLevel = l;
        return *this;
    }
    StationSetup& noManagerPassword() {
        withManagerPassword = false;
        return *this;
    }
    StationSetup& acquisitionOn() {
        acquisitionWasOn = true;
        return *this;
    }
    StationSetup& limitCheckOn() {
        limitCheckWasOn = true;
        return *this;
    }
    StationSetup& adjusting(std::function<void(Station&)> f) {
        adjust = std::move(f);
        return *this;
    }
    StationSetup& populating(std::function<void(Station&, Project&)> f) {
        populate = std::move(f);
        return *this;
    }
    StationSetup& keys(std::string text) {
        functionKeys = std::move(text);
        return *this;
    }
};

/// Runs `action` on the first modal dialog of type T that appears (polling the event loop), e.g. to
/// type into the password dialog while the window waits in its exec().
template <typename T> void whenModal(std::function<void(T*)> action) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(dialog);
        }
    });
    poll->start();
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes the template project (and station files) of `setup` into the station folder.
    void prepareStation(const StationSetup& setup = {});
    /// Opens the window and starts the station on the prepared folder.
    void openWindow();

    /// The window's child control of that name.
    template <typename T> T* control(const char* name) const {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    /// Switches acquisition on with the switch and waits until blocks are being processed.
    bool switchAcquisitionOnAndWait(int timeoutMs = 10000);
    /// Waits until the engine has processed at least `blocks` more blocks.
    bool waitForBlocks(int64_t blocks, int timeoutMs = 10000);
    /// Switches acquisition off and waits for the engine to stop.
    void switchAcquisitionOff();

    TempDir home;
    Station station;
    RecordingMessages messages;
    /// Set before openWindow: the window shows real message boxes instead of recording its messages.
    std::unique_ptr<QtUserMessages> boxes;
    NullTextViewer textViewer;
    ScriptedFiles files;
    SystemClock clock;
    std::unique_ptr<frmGraphics> window;
};

} // namespace varnek::test
