// The recorded-data display of the station window: what the display needs from the running station,
// the commands that open it ("&Plots...", a double click on a gauge, an alarm of the alarm log), and
// closing it with the station.

#include "display/AlarmSelection.h"
#include "network/NetworkSession.h"
#include "station/LiveSeverity.h"
#include "ui/main/frmGraphics.h"
#include "ui/plots/frmDisplay.h"

#include <QScreen>
#include <algorithm>
#include <utility>

namespace varnek {

class frmGraphics::DisplayAdapter final : public DisplayHost {
public:
    explicit DisplayAdapter(frmGraphics& w) : w_(w) {}
    ~DisplayAdapter() override {
        // The window's other parts may be gone already: the display's last calls touch nothing.
        closing_ = true;
        delete w_.display_;
    }

    Station& station() override { return w_.st_; }
    Project& project() override { return w_.core_->project(); }
    const LiveResults* shownLive() const override { return w_.shownLive(); }
    bool takeNewBlock() override {
        // The engine is made at the first acquisition start: the request reaches it once it exists.
        if (LiveResults* live = w_.shownLive())
            live->liveSpectrumWanted = spectraWanted_;
        return std::exchange(w_.st_.gNewData, false);
    }
    void setLiveSpectrumRequest(bool on) override {
        spectraWanted_ = on;
        if (closing_)
            return;
        if (LiveResults* live = w_.shownLive())
            live->liveSpectrumWanted = on;
    }
    void requestDisplaySnapshot() override {
        if (LiveResults* live = w_.shownLive())
            live->displaySnapshotRequest = true;
    }
    bool viewingRemote() const override { return w_.st_.clientConnected; }
    void requestRemoteChannels(const std::array<bool, kChannelSlots>& wanted) override {
        if (!w_.core_->session() || !w_.st_.clientConnected)
            return;
        w_.st_.wantedChannels = wanted;
        w_.core_->session()->sendClientRequest();
    }
    int currentChannel() const override { return w_.lastGauge_; }
    bool storeConfiguration() override {
        try {
            w_.core_->project().StoreConfigSet();
            return true;
        } catch (const std::exception& e) {
            w_.messages_.warning(e.what());
            return false;
        }
    }
    UserMessages& messages() override { return w_.messages_; }
    const Clock& clock() const override { return w_.clock_; }
    MachineClass machineClass() const override { return w_.core_->severity().machine(); }

private:
    frmGraphics& w_;
    bool spectraWanted_ = false;
    bool closing_ = false;
};

void frmGraphics::showDisplay(bool anotherWindow) {
    if (display_) {
        if (anotherWindow)
            display_->openPlotWindow();
        display_->raise();
        display_->activateWindow();
        return;
    }
    if (!displayHost_)
        displayHost_ = std::make_unique<DisplayAdapter>(*this);
    display_ = new frmDisplay(*displayHost_, textViewer_);
    connect(display_, &frmDisplay::closing, this, [this](const PlotSet& windows) {
        lastDisplayWindows_ = windows;
        lastDisplayProject_ = st_.gProjectBase;
    });
    // Below the top of the main window, as wide as it, down to the bottom of the screen, and never
    // beyond the screen (its tool rows scroll instead).
    const QScreen* screen = this->screen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
    const int top = std::clamp(y() + 24, free.top(), free.bottom() - 400);
    const int width = std::min(std::max(this->width(), 900), free.width());
    const int left = std::clamp(x(), free.left(), free.right() + 1 - width);
    display_->setGeometry(left, top, width, free.bottom() + 1 - top);
    display_->show();
    // Opened again, it shows the windows it had (the first display of a session shows one time plot).
    if (lastDisplayWindows_ && lastDisplayWindows_->WindowCount > 0 &&
        lastDisplayProject_ == st_.gProjectBase)
        display_->showWindows(*lastDisplayWindows_);
}

frmDisplay* frmGraphics::dataDisplay() const {
    return display_;
}

void frmGraphics::showAlarmEvent(int32_t record, int channel) {
    if (!selectAroundAlarm(st_, project().history(), record))
        return;
    const int32_t slot = st_.gSelCurrent;
    // The alarmed channel becomes the current one, so that a display opened now starts with it too.
    if (channel >= 1 && channel <= kChannels)
        lastGauge_ = channel;
    showDisplay();
    if (display_)
        display_->showAlarmSelection(slot, channel);
}

bool frmGraphics::closeStationWindows() {
    // The display and the dialogs read the project: they go before it is closed, so none of them is
    // left on the screen working on closed files.
    if (display_ && !display_->close())
        return false;
    displayHost_.reset();
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->isWindow() && w->isVisible() && !w->close())
            return false;
    }
    return true;
}

} // namespace varnek
