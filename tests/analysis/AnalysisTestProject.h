#pragma once
// A small project for the analysis tests, created and filled through the storage layer: three channels
// in use (an accelerometer, a velocity pickup and, optionally, a tach), the rest unused, a short FIFO
// that the tests can wrap, and records whose time stamps and values the tests choose.

#include "model/ConfigDerivation.h"
#include "model/DateTime.h"
#include "model/Station.h"
#include "storage/Project.h"
#include "storage/ProjectPaths.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnek::test {

struct AnalysisShape {
    int32_t fifoRecords = 5;
    int32_t alarmLogRecords = 10;
    bool tach = true;
    bool secondTach = false; // a second tach on channel 4
};

/// 15-Dec-2026 10:00:00 plus `second` seconds.
inline double stampAt(int second) {
    return toDateTime({2026, 12, 15, 10, 0, 0, 0}) + second / 86400.0;
}

class AnalysisProject {
public:
    using Values = std::function<float(int channel, int bin)>;

    AnalysisProject(const TempDir& dir, AnalysisShape shape = {})
        : base(dir / "plant"),
          project(std::make_unique<Project>(st, StationFolder(dir / "station"), messages)) {
        if (!project->OpenProject(base, true))
            throw std::runtime_error("test project not created");
        configure(shape);
    }

    /// Appends a record stamped `second` seconds after 10:00:00 (milliseconds `ms`), with gauge values
    /// `values` for tach reference 1 (1000 more for tach reference 2, 2000 more for 3) and tach 1
    /// running at `speed`.
    void append(int second, const Values& values, float speed = 1800.0f, int16_t ms = 0,
                const std::string& serial = "SN-7") {
        st.CurrentIndex.TimeStamp = stampAt(second);
        st.CurrentIndex.Milliseconds = ms;
        st.CurrentIndex.BlockNumber = second;
        st.CurrentIndex.Speed = {speed, speed / 2, 0.0f};
        st.CurrentIndex.SerialNumber = serial;
        std::vector<GaugeSet> sets(kMaxTachs);
        for (int t = 0; t < kMaxTachs; ++t)
            for (int c = 1; c <= kChannels; ++c)
                for (int b = 1; b <= kBins; ++b)
                    sets[static_cast<std::size_t>(t)].value.at(c, b) =
                        values(c, b) + 1000.0f * static_cast<float>(t);
        std::vector<float> time(static_cast<std::size_t>(st.gConfig.acq.BlockSize) * kChannels,
                                static_cast<float>(second));
        if (!project->history().AppendRecord(sets, time))
            throw std::runtime_error("record not appended");
    }

    /// Appends `count` records stamped 1, 2, ... seconds after `firstSecond`, each with all values equal
    /// to its number in append order (1, 2, ...).
    void appendNumbered(int count, int firstSecond = 1) {
        for (int i = 0; i < count; ++i) {
            const auto n = static_cast<float>(appended_ + 1);
            append(firstSecond + i, [n](int, int) { return n; });
            ++appended_;
        }
    }

    /// Logs an alarm stamped `second` seconds after 10:00:00.
    void alarm(int second, int channel, int bin, int level, float value, int tach = 1) {
        st.CurrentIndex.TimeStamp = stampAt(second);
        st.CurrentIndex.Milliseconds = 0;
        if (!project->alarmLog().AppendAlarm(channel, bin, tach, level, value))
            throw std::runtime_error("alarm not logged");
    }

    std::filesystem::path file(int number) const { return projectFile(base, number); }

    std::filesystem::path base;
    RecordingMessages messages;
    Station st;
    std::unique_ptr<Project> project;

private:
    void configure(const AnalysisShape& shape) {
        AcqConfig& acq = st.gConfig.acq;
        acq.BlockSize = 512;
        acq.FifoRecords = shape.fifoRecords;
        acq.AlarmLogRecords = shape.alarmLogRecords;
        acq.ConfigSlots = 10;
        ChannelConfig& ch = st.gConfig.chan;
        for (int c = 1; c <= kChannels; ++c)
            ch.ChannelType[c] = "U";
        setChannel(1, "A", "Pump NDE", "g's", 0.0, 2.0);
        setChannel(2, "V", "Motor DE", "IPS", 0.0, 10.0);
        if (shape.tach)
            setChannel(3, "K", "Shaft", "RPM", 0.0, 5000.0);
        if (shape.secondTach)
            setChannel(4, "K", "Gearbox", "RPM", 0.0, 5000.0);
        project->StoreConfigSet();
        InitTachs(st);
        DeriveTriggers(st);
        SetDefaultBands(st.limits.table, st.gTachCount, acq.AnalysisFreq);
        for (int t = 1; t <= kMaxTachs; ++t)
            for (int c = 1; c <= 3; ++c)
                for (int b = 1; b <= kBins; ++b)
                    st.limits.table.bandName(c, b, t) =
                        "B" + std::to_string(b) + (t > 1 ? "t" + std::to_string(t) : "");
        project->SaveLimits();
        st.displayPrefs.MachineName = "Boiler Feed";
        st.CurrentIndex.TimeBytes = acq.BlockSize * 32;
    }

    void setChannel(int c, const char* type, const char* name, const char* units, double low, double high) {
        ChannelConfig& ch = st.gConfig.chan;
        ch.ChannelType[c] = type;
        ch.ChannelName[c] = name;
        ch.Units[c] = units;
        ch.RangeMin[c] = low;
        ch.RangeMax[c] = high;
        ch.FullScaleVolts[c] = 20.0;
    }

    int appended_ = 0;
};

/// The text of a file as one string (empty when missing).
inline std::string fileText(const std::filesystem::path& file) {
    const auto bytes = readAll(file);
    return std::string(bytes.begin(), bytes.end());
}

/// Lines joined with CR LF, each ended by one.
inline std::string crlfLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

} // namespace varnek::test
