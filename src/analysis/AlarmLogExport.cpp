/*
 * Turns the binary alarm log into a text table, one batch of slots per call, so that the caller
 * can show progress and cancel in between. The constructor fixes the slot order and writes the
 * heading; step() then has entryLine() read and format one slot after another. The output is
 * committed only when the whole order has been written, while a cancel, signalled through the
 * station's shared gSelCancelled, or an exception discards it.
 */
#include "analysis/AlarmLogExport.h"

#include "analysis/ExportText.h"
#include "model/AlarmRecord.h"
#include "model/ConfigDerivation.h"
#include "model/Format.h"
#include "model/RecordDamage.h"
#include "model/TextReport.h"
#include "storage/ProjectPaths.h"

#include <algorithm>
#include <array>

namespace varnek {

namespace {

constexpr std::size_t kEntriesPerStep = 2000;
const std::array<const char*, kLevels + 1> kLevelText = {"", "HIHI", "HI", "LO", "LOLO"};

// Slots run from AlarmCount down to 1; in a wrapped log the slots above AlarmCount hold older
// entries and follow from the top down. With a count of 3 and 5 records, a wrapped log gives 3, 2,
// 1, 5, 4.
std::vector<int32_t> newestFirst(const Station& st) {
    const int32_t count = st.header.AlarmCount;
    std::vector<int32_t> order;
    for (int32_t n = count; n >= 1; --n)
        order.push_back(n);
    // The lower bound of 0 keeps a negative count from adding slot 0 or below, which entryLine()
    // would turn into a huge unsigned offset.
    if (st.gAlarmLogWrapped)
        for (int32_t n = st.gConfig.acq.AlarmLogRecords; n > std::max(count, 0); --n)
            order.push_back(n);
    return order;
}

bool inRange(int value, int low, int high) {
    return value >= low && value <= high;
}

} // namespace

ExportAlarmLog::ExportAlarmLog(Station& st, const std::string& fromDate, const std::string& toDate,
                               const std::filesystem::path& file)
    : st_(st), log_(projectFile(st.gProjectBase, kAlarmFile), BinaryFile::Mode::ReadIfExists),
      order_(newestFirst(st)), out_(file) {
    // A flag left set by an earlier cancel would make the first step() discard the file.
    st_.gSelCancelled = false;
    const int32_t entries = st_.gAlarmLogWrapped ? st_.gConfig.acq.AlarmLogRecords : st_.header.AlarmCount;
    TextReport r;
    r.line(versionText());
    r.line("Project Path: " + st_.gProjectBase.string());
    r.line("Start Date:   " + fromDate);
    r.line("End Date:     " + toDate);
    r.line();
    r.line("Alarm Log File has " + formatNumber(entries, "#####0") + " entries:");
    r.line();
    r.tab(1).text("Date / Time").tab(26).text("Channel").tab(46).text("Spectral Band");
    r.tab(66).text("Tach").tab(72).text("A-Type").tab(82).text("Value").endLine();
    // With the order emptied, the first step() commits the heading and this line alone.
    if (st_.header.AlarmCount == 0) {
        r.line();
        r.line(kEmptyLogLine);
        order_.clear();
    }
    out_.append(r.str());
}

std::string ExportAlarmLog::entryLine(int32_t slot) const {
    // Slots count from 1, so slot 3 starts two slot sizes into the file.
    const auto bytes =
        log_.read(static_cast<uint64_t>(slot - 1) * AlarmRecord::kSlotSize, AlarmRecord::kStoredSize);
    ByteReader reader(bytes, log_.path().filename().string());
    const AlarmRecord a = decodeAlarmRecord(reader);
    if (const auto why = recordDamage(a))
        return damagedRecordLine("alarm log entry", slot, *why) + "\r\n";
    // Entries out of range (a damaged slot) show empty texts rather than stop the export.
    const int bandTach = a.Tach == 0 ? 1 : a.Tach;
    // An entry with tach 0 looks up its band under tach 1, though the Tach column still prints 0.
    // A bad channel blanks the band too, because the band's name depends on the channel.
    const bool channelOk = inRange(a.Channel, 1, kChannels);
    const bool bandOk = channelOk && inRange(a.Bin, 1, kBins) && inRange(bandTach, 1, kMaxTachs);
    TextReport r;
    r.tab(1).text(formatDate(a.TimeStamp, "dd-mmm-yyyy hh:mm:ss"));
    r.tab(26).text(channelOk ? st_.gConfig.chan.ChannelName[static_cast<std::size_t>(a.Channel)] : "");
    r.tab(46).text(bandOk ? shownBandName(st_, a.Channel, a.Bin, bandTach) : "");
    r.tab(66).text(formatNumber(a.Tach, "#0"));
    r.tab(72).text(inRange(a.Level, 1, kLevels) ? kLevelText[static_cast<std::size_t>(a.Level)] : "");
    r.tab(82).text(FormatValue(a.Value)).endLine();
    return r.str();
}

SteppedOperation::State ExportAlarmLog::step() {
    if (st_.gSelCancelled) {
        out_.discard();
        return State::Cancelled;
    }
    try {
        // The end is noticed one call after the last batch: 4500 entries take three calls to write
        // (2000, 2000, 500) and a fourth to commit.
        if (written_ >= order_.size()) {
            out_.commit();
            return State::Done;
        }
        const std::size_t end = std::min(order_.size(), written_ + kEntriesPerStep);
        for (; written_ < end; ++written_)
            out_.append(entryLine(order_[written_]));
    } catch (...) {
        out_.discard();
        throw;
    }
    return State::Running;
}

int ExportAlarmLog::percent() const {
    return percentOf(static_cast<long long>(written_), static_cast<long long>(order_.size()));
}

} // namespace varnek
