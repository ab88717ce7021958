#pragma once
// The recorded-data display opened on a level-3 station with the demo channel names, ticked by the
// tests themselves, with the list-file dialog scripted, and a history selection picked through the
// history dialog as the operator does.

#include "DisplayTestSupport.h"
#include "Screenshots.h"
#include "WindowTestSupport.h"
#include "model/DateTime.h"
#include "storage/Project.h"
#include "support/StoredBlocks.h"
#include "ui/plots/frmSpectrum.h"

#include <functional>
#include <optional>

namespace varnek::test {

/// Stores `count` records of the template project stamped one second apart from 10:00:01 on 15 December
/// 2026, record k holding `signal(k, c, seconds)` on channel c, a tach at 1500 RPM on channel 8 and
/// 0.2 k as every channel's bin 1.
inline void storeSignalRecords(Station& st, Project& project, int count,
                               const std::function<double(int, int, double)>& signal) {
    const int n = st.gConfig.acq.BlockSize;
    for (int k = 1; k <= count; ++k) {
        st.CurrentIndex.TimeStamp = toDateTime({2026, 12, 15, 10, 0, k, 0});
        st.CurrentIndex.ConfigSlot = st.header.CurrentConfig;
        st.CurrentIndex.Speed = {1500.0f, 0.0f, 0.0f};
        const std::vector<float> time = storedBlock(n, [&](int c, double t) { return signal(k, c, t); });
        std::vector<GaugeSet> gauges(1);
        for (int c = 1; c <= kChannels; ++c)
            gauges[0].value.at(c, 1) = 0.2f * static_cast<float>(k);
        project.history().AppendRecord(gauges, time);
    }
}

class DisplayWindowFixture : public WindowTest {
protected:
    void openDisplayWith(const std::function<void(Station&, Project&)>& populate) {
        prepareStation(StationSetup().level(3).adjusting(nameDemoChannels).populating(populate));
        openWindow();
        ASSERT_NO_FATAL_FAILURE(openDataDisplay(*window, display));
        display->setListFileChooser([this](const QString&) { return listFile; });
    }
    frmSpectrum* firstWindow() const { return display->plotWindows().front(); }
    /// Picks the history records through the history dialog, as the operator does.
    void chooseHistory() { chooseHistoryRecords(*display); }

    QPointer<frmDisplay> display;
    std::optional<QString> listFile;
};

} // namespace varnek::test
