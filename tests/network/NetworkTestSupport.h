/*
 * Gives the network tests a filled Station plus two recording implementations that take the place
 * of the program's own actions and display. fillStation writes the records from a seed, so two
 * stations filled with different seeds can be told apart on either end of a link. FakeActions
 * works on a Station it only refers to: its switch setters write into that Station, while the
 * other calls end up in its public fields, which a test reads afterwards. RecordingNetworkView
 * touches no Station and keeps what it was shown. The byte readers rebuild numbers by hand, so
 * that a byte order mistake in the frame code cannot cancel itself out in a check.
 */
#pragma once
// Stations for the network tests: a station whose every record field holds a distinct value, a
// StationActions that records what frames asked of it, a NetworkView that records what it was shown,
// and helpers for frames.

#include "model/ConfigDerivation.h"
#include "model/Station.h"
#include "network/NetworkView.h"
#include "network/StationActions.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace varnek::test {

/// A signal connection that ends with its scope (its slot may capture locals by reference).
class ScopedConnection {
public:
    explicit ScopedConnection(QMetaObject::Connection c) : c_(std::move(c)) {}
    // Locals are destroyed in reverse order, so the slot is cut off before anything declared above
    // this object goes away. A slot may therefore capture by reference only what was declared
    // earlier than its ScopedConnection.
    ~ScopedConnection() { QObject::disconnect(c_); }
    // A copy would end the same connection when it went out of scope, while the original still
    // counted on it. Deleting the copies also leaves the class without moves.
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

private:
    QMetaObject::Connection c_;
};

// --- little-endian reads of frame bytes, independent of the code under test ---------------------------

inline int16_t i16At(std::span<const uint8_t> f, std::size_t o) {
    // Both bytes are promoted to int before the shift, and the cast then turns 0x8000 and above
    // into negative numbers: the bytes FE FF give 0xFFFE, which is -2. Indexing a span is not
    // checked, so the caller must make sure that two bytes follow from o.
    return static_cast<int16_t>(f[o] | (f[o + 1] << 8));
}
inline int32_t i32At(std::span<const uint8_t> f, std::size_t o) {
    // Each byte becomes a uint32_t before it is shifted, because a byte of 0x80 or more shifted by
    // 24 as an int would run into the sign bit. The bytes 01 00 01 00 give 65537.
    return static_cast<int32_t>(uint32_t{f[o]} | (uint32_t{f[o + 1]} << 8) | (uint32_t{f[o + 2]} << 16) |
                                (uint32_t{f[o + 3]} << 24));
}
inline float f32At(std::span<const uint8_t> f, std::size_t o) {
    // Reinterprets the bits instead of converting the number: 0x3F800000 becomes 1.0f, not about a
    // billion.
    return std::bit_cast<float>(static_cast<uint32_t>(i32At(f, o)));
}
inline double f64At(std::span<const uint8_t> f, std::size_t o) {
    // The cast to uint32_t comes before the widening to stop sign extension. A low half of
    // 0x80000000 would otherwise set all upper 32 bits and spoil the OR with hi.
    const uint64_t lo = static_cast<uint32_t>(i32At(f, o));
    const uint64_t hi = static_cast<uint32_t>(i32At(f, o + 4));
    return std::bit_cast<double>(lo | (hi << 32));
}
inline std::string textAt(std::span<const uint8_t> f, std::size_t o, std::size_t n) {
    // Takes exactly n bytes, padding and zero bytes included, so a comparison also covers how a
    // text field is filled up.
    return std::string(f.begin() + static_cast<std::ptrdiff_t>(o),
                       f.begin() + static_cast<std::ptrdiff_t>(o + n));
}

/// A station whose records hold distinct, recognisable values in every field a frame carries.
inline void fillStation(Station& st, int seed = 1) {
    // Assigns the whole set, so it has to come before the single fields below. Fields that are not
    // set there keep the template's values.
    st.gConfig = templateConfigSet();
    AcqConfig& a = st.gConfig.acq;
    a.BlockSize = 2048;
    // The seed enters many fields but not all of them: seeds 1 and 2 give 1001 and 1002 here,
    // while BlockSize and DeltaTime are the same for both.
    a.AnalysisFreq = 1000.0 + seed;
    a.Averages = static_cast<int16_t>(2 + seed);
    a.DeltaSpeed = 12.5f + static_cast<float>(seed);
    a.DeltaTime = 300.0f;
    a.FifoRecords = 90 + seed;
    a.ContStoreSeconds = 20 + seed;
    a.LowCutNone = 2.5f + static_cast<float>(seed);
    a.LegacyMachineName[3] = 'M';
    ChannelConfig& c = st.gConfig.chan;
    // Channels count from 1 to kChannels inclusive; element 0 keeps what the template put there.
    for (int ch = 1; ch <= kChannels; ++ch) {
        c.ChannelName[ch] = "Chan " + std::to_string(ch * 10 + seed);
        // Channel 3 with seed 1 gives 13.25. Quarters are exact in binary, so such a value
        // survives a trip through float and can be compared with ==.
        c.EuPerVolt[ch] = 10.0 + ch + seed * 0.25;
        c.RangeMax[ch] = 2.0 + ch;
        c.Angle[ch] = ch * 11.0;
        c.TrigVolts[ch] = -1.5 - ch;
        c.OverallChangePct[ch] = 4.0f + static_cast<float>(ch);
        c.LegacyPulses[ch] = static_cast<int16_t>(ch);
        // Stays within 0 to 4 and so repeats: channels 1 and 6 both get 1.
        c.IntegrationChain[ch] = static_cast<int16_t>(ch % 5);
    }
    c.ChannelType[2] = "V";
    c.Units[2] = "IPS";
    c.ChannelType[8] = "K";
    c.OverallChangeOn[3] = false;
    // Both derive their results from the configuration, so they follow the last change to it. A
    // channel type changed after this point would leave the derived data behind.
    InitTachs(st);
    DeriveTriggers(st);

    LimitTable& t = st.limits.table;
    for (int ch = 1; ch <= kChannels; ++ch)
        for (int b = 1; b <= kBins; ++b)
            for (int tach = 1; tach <= kMaxTachs; ++tach) {
                const auto cell = LimitTable::cell(ch, b, tach);
                // Channel 2, bin 3, tach 1 and seed 1 give 2 + 1.5 + 1 + 1 = 5.5, and BandHigh is
                // then 6.5. The high edge is always one above the low edge.
                t.BandLow[cell] = static_cast<float>(ch + b * 0.5 + tach + seed);
                t.BandHigh[cell] = t.BandLow[cell] + 1.0f;
                t.BandMeasure[cell] = static_cast<int16_t>(b % 3);
                t.BandDefined[cell] = (b % 2) == 0;
                t.BandUnits[cell] = static_cast<int16_t>(b % 2);
                // Spells out all three indexes, so the name identifies a cell even where two
                // BandLow sums are equal.
                t.BandName[cell] =
                    "B" + std::to_string(ch) + "." + std::to_string(b) + "." + std::to_string(tach);
                // The indexes can be read off the value: channel 2, bin 3, level 1 and tach 1 give
                // 200 + 30 + 1 + 0.5 = 231.5. A mixed-up index therefore shows in the number
                // itself.
                for (int l = 1; l <= kLevels; ++l)
                    t.limit(ch, b, l, tach) = static_cast<float>(ch * 100 + b * 10 + l + tach * 0.5);
            }
    DioConfig& d = st.limits.dio;
    d.VersionStamp = 4500;
    d.ComPort = static_cast<int16_t>(1 + seed % 4); // a port of the relay dialog's list
    d.DioEnabled = {true, false, true, false};
    d.NormallyClosed = {false, true, false, true};
    d.PulseSeconds = {1.0f, 2.5f, 3.0f, 0.5f};
    // Each text is eight characters long, with blanks in the unused places, so the position of
    // every digit is kept.
    d.AlarmMap = {"12341234", "2       ", "        ", "4 4 4 4 "};
    d.IsInput = {0, 1, 0, 1};
    d.InputAction = {0, 2, 0, 5};
    d.RelayModel = 1;

    st.header.CurrentConfig = 3 + seed;
    st.header.FifoPointer = 17 + seed;
    st.header.AlarmCount = 5 + seed;
    st.header.ChannelCount = 8;
    st.header.SerialNumber = "SN-" + std::to_string(1000 + seed);
    st.header.Password1 = "server-digest-1";
    st.header.PictureFile = "/pictures/machine.jpg";

    HistoryIndex& h = st.CurrentIndex;
    h.TimeStamp = 45000.25 + seed;
    h.Speed = {1800.0f, 3600.5f, 0.0f};
    // Copied from the header, as ConfigSlot is below, so that the index and the header agree
    // whatever the seed. The header must be filled first.
    h.SerialNumber = st.header.SerialNumber;
    h.SpeedMin = {1700.0f, 3500.0f, 0.0f};
    h.SpeedMax = {1900.0f, 3700.0f, 0.0f};
    h.OneXLine = {31, 62, 0};
    h.VersionMajor = 4;
    h.VersionMinor = 5;
    h.ConfigSlot = st.header.CurrentConfig;
    // This is 0x10001 and needs more than 16 bits: code that cut it to 16 bits would deliver 1.
    h.TimePosition = 65537;
    // 2048 * 32 is 65536, again one that 16 bits cannot hold.
    h.TimeBytes = a.BlockSize * 32;
    h.BlockNumber = 1234 + seed;
    h.Milliseconds = 456;
}

/// Recorded answers of a station to the frames it received.
class FakeActions : public StationActions {
public:
    // Buffers exist before the first frame arrives, and count("allocateBuffers") therefore starts
    // at 1. A station filled after this point needs another allocateBuffers call to match its new
    // BlockSize.
    explicit FakeActions(Station& st) : st_(st) { allocateBuffers(); }

    LiveResults& live() override { return live_; }
    std::string dataRangeText() const override { return dataRange; }
    std::string alarmRangeText() const override { return alarmRange; }
    int16_t alarmColorIndex() const override { return alarmColor; }
    bool continuousStoreOn() const override { return continuousOn; }

    void storeConfigSet() override {
        // Counted before the possible failure, so a store that throws is still seen as asked for.
        // onStore runs only when the store succeeds.
        ++calls["storeConfigSet"];
        if (failStore)
            throw std::runtime_error("disk full");
        if (onStore)
            onStore();
    }
    void allocateBuffers() override {
        ++calls["allocateBuffers"];
        // A BlockSize of zero or less falls back to 512, so the buffer is never empty. The assign
        // below also drops old samples, as it sets every value to zero.
        const int n = st_.gConfig.acq.BlockSize > 0 ? st_.gConfig.acq.BlockSize : 512;
        live_.blockSize = n;
        live_.DisplayTimeBlock.assign(static_cast<std::size_t>(n) * kChannels, 0.0f);
    }
    void rebuildGauges() override { ++calls["rebuildGauges"]; }
    void redrawLimitPointers() override { ++calls["redrawLimitPointers"]; }
    void showProjectStatus(const std::string& data, const std::string& alarm) override {
        ++calls["showProjectStatus"];
        shownDataRange = data;
        shownAlarmRange = alarm;
    }
    // Kept apart from alarmColor, which alarmColorIndex() answers with. What this station is shown
    // does not change what it reports.
    void setAlarmColorIndex(int16_t index) override { shownAlarmColor = index; }
    void moveGaugePointers() override { ++calls["moveGaugePointers"]; }
    void showSerialNumber(const std::string& s) override { shownSerial = s; }
    void removeMachinePicture() override { ++calls["removeMachinePicture"]; }
    void setAcquisitionSwitch(bool on) override {
        ++calls["setAcquisitionSwitch"];
        // Read during the call, because the mark matters only while the switch is being applied.
        // Each call overwrites it, so it tells about the latest one.
        sawApplyingMark = st_.applyingReceivedSwitches;
        st_.gAcqOn = on;
    }
    void setLimitCheckSwitch(bool on) override {
        ++calls["setLimitCheckSwitch"];
        st_.gLimitCheckOn = on;
    }
    void setRelaysSwitch(bool on) override {
        ++calls["setRelaysSwitch"];
        st_.gRelaysOn = on;
    }
    // Not counted in calls, unlike toggleContinuousStore; a test checks continuousOn instead.
    void setContinuousStore(bool on) override { continuousOn = on; }
    void snapshotStore() override { ++calls["snapshotStore"]; }
    void toggleContinuousStore() override {
        ++calls["toggleContinuousStore"];
        continuousOn = !continuousOn;
    }
    void eraseHistory() override { ++calls["eraseHistory"]; }
    void saveEntireProject(const std::filesystem::path& to) override {
        ++calls["saveEntireProject"];
        savedTo = to;
    }
    std::filesystem::path exportFolder() const override { return exports; }
    void clientRoleEnded() override { ++calls["clientRoleEnded"]; }

    int count(const std::string& name) const {
        // Looks the name up with find because calls[name] would insert an entry and is not
        // available in a const method. A misspelled name simply reads as 0.
        const auto it = calls.find(name);
        return it == calls.end() ? 0 : it->second;
    }

    std::map<std::string, int> calls;
    std::string dataRange = "01-Jan-2024 00:00:00\r\n02-Jan-2024 00:00:00";
    std::string alarmRange = "No alarms";
    int16_t alarmColor = 2;
    bool continuousOn = false;
    bool failStore = false;
    bool sawApplyingMark = false;
    std::function<void()> onStore;
    std::string shownDataRange, shownAlarmRange, shownSerial;
    // Starts at -1 so that a test can tell "not set yet" from an index of 0.
    int16_t shownAlarmColor = -1;
    std::filesystem::path exports = "/tmp/varnek-exports";
    std::filesystem::path savedTo;

private:
    Station& st_;
    LiveResults live_;
};

/// What the session showed.
class RecordingNetworkView : public NetworkView {
public:
    // Keeps the whole sequence of texts, where most other setters here keep just the latest value.
    void showNetStatus(const std::string& text) override { statuses.push_back(text); }
    void showClientName(const std::string& name) override { clientName = name; }
    void showConnected(bool on) override { connected = on; }
    void showNodes(const std::vector<NodeRow>& r) override { rows = r; }
    // Marks are kept by row and outlive a new showNodes call, which replaces rows but does not
    // clear them.
    void setNodeMark(int row, const std::string& mark) override { marks[row] = mark; }
    void selectNodeRow(int row) override { selectedRow = row; }
    void setClientMenus(bool client) override { clientMenus = client; }
    void setCaption(const std::string& c) override { caption = c; }
    void logLine(const std::string& line) override { log.push_back(line); }

    // Calling back() on an empty vector is undefined, so a view that was shown nothing answers
    // with an empty text.
    std::string status() const { return statuses.empty() ? std::string() : statuses.back(); }
    // Matches any part of a line, and an earlier line counts as much as the latest one.
    bool logged(const std::string& part) const {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> statuses;
    std::string clientName;
    bool connected = false;
    std::vector<NodeRow> rows;
    std::map<int, std::string> marks;
    int selectedRow = 0;
    bool clientMenus = false;
    std::string caption;
    std::vector<std::string> log;
};

} // namespace varnek::test
