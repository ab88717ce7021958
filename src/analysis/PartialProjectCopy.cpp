/*
 * Builds a new project from a stretch of history in staged files and puts it in place only at the
 * very end. Each step() does one piece of work: a chunk of records, the alarm log, one
 * configuration file or the header. header_ gathers the record pointer, the alarm count and the
 * configuration slot as the phases run, which is why it is written last. Cancelling and exceptions
 * both end in abandon(), which drops the staged files.
 */
#include "analysis/PartialProjectCopy.h"

#include "analysis/AnalysisError.h"
#include "model/AlarmRecord.h"
#include "model/DateTime.h"
#include "storage/HistoryFifo.h"
#include "storage/ProjectPaths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace varnek {

namespace {

struct ConfigFileCopy {
    int number;
    const char* status;
};
constexpr std::array<ConfigFileCopy, 6> kConfigFiles = {
    {{kAcqConfigFile, "Exporting Acquisition Config..."},
     {kChannelConfigFile, "Exporting Instrument Config..."},
     {kLimitsFile, "Exporting Limit Config..."},
     {kNodeTableFile, "Exporting Network Data..."},
     {kBaselineFile, "Exporting Baseline Data..."},
     {kMachineFile, "Exporting Machine Description..."}}};

/// Whole seconds of a date-time: the date fields compare without their milliseconds.
int64_t wholeSeconds(double dateTime) {
    // Rounding to whole milliseconds first keeps floating-point residue from costing a second: a
    // stamp that computes to 11.9999999 s becomes 12000 ms and so 12, not 11.
    return static_cast<int64_t>(std::floor(std::llround(dateTime * 86400000.0) / 1000.0));
}

/// Place (1-based) of record `record` in the range, if it is in it.
std::optional<int32_t> placeInRange(const RecordRange& range, int32_t record) {
    if (record >= range.run1.first && record <= range.run1.last)
        return static_cast<int32_t>(record - range.run1.first + 1);
    // The second run continues the count of the first: for records 90 to 100 followed by 1 to 5,
    // record 3 has place 11 + 3 = 14.
    if (record >= range.run2.first && record <= range.run2.last)
        return static_cast<int32_t>(range.run1.count() + record - range.run2.first + 1);
    return std::nullopt;
}

} // namespace

// The members are initialised in the order of their declaration, so the range is checked before
// anything is staged, and the reader gets a range that has passed.
SavePartialProject::SavePartialProject(Station& st, int64_t from, int64_t to,
                                       const std::filesystem::path& destination)
    : st_(st), files_(st.gProjectBase), span_(exportSpan(st, files_, from, to)), tachs_(st.gaugeSetCount()),
      staged_(stageProjectCopy(destination)), reader_(files_, span_.range, 0) {
    // A cancel flag left over from an earlier operation would make the first step() abandon the
    // copy.
    st_.gSelCancelled = false;
    index_ = BinaryFile(staged_.file(kIndexFile));
    time_ = BinaryFile(staged_.file(kTimeFile));
    for (int t = 0; t < kMaxTachs; ++t)
        gauges_[t] = BinaryFile(staged_.file(kFirstGaugeFile + t));
    alarms_ = BinaryFile(staged_.file(kAlarmFile));
    header_.Password1 = st_.header.Password1;
    header_.Password2 = st_.header.Password2;
    header_.Password3 = st_.header.Password3;
}

void SavePartialProject::copyRecords() {
    const int32_t size = chunk_.size();
    // The place in the copy, counted from 1, as opposed to chunk_.firstRecord, which is the
    // record's number in the source.
    const auto firstPlace = static_cast<int32_t>(chunk_.firstSlot);
    for (int t = 1; t <= tachs_; ++t)
        gauges_[t - 1].write(static_cast<uint64_t>(firstPlace - 1) * GaugeValues::kSlotSize,
                             files_.readGaugeSlots(t, chunk_.firstRecord, size));

    ByteWriter indexes;
    for (int32_t i = 0; i < size; ++i) {
        HistoryIndex index = chunk_.indexes[static_cast<std::size_t>(i)];
        const auto data = files_.readTimeData(index, chunk_.record(i));
        // Checked before the write and before the position is narrowed to the 32-bit TimePosition.
        // Positions count bytes from 1, hence the - 1.
        if (nextTimePosition_ - 1 + static_cast<int64_t>(data.size()) > kMaxTimeFileBytes)
            throw AnalysisError(
                "The records chosen hold more time data than a project's time file can take (" +
                std::to_string(kMaxTimeFileBytes) + " bytes).");
        time_.write(static_cast<uint64_t>(nextTimePosition_ - 1), data);
        // The blocks are packed one after the other in the new file, so each entry needs a new
        // position: after a first block of 65536 bytes at position 1 the next one starts at 65537.
        index.TimePosition = static_cast<int32_t>(nextTimePosition_);
        nextTimePosition_ += static_cast<int64_t>(data.size());
        encode(indexes, index);
        // Fills the entry up to its slot size; without it the following entries of the chunk would
        // not start on slot borders.
        indexes.zeros(HistoryIndex::kSlotSize - HistoryIndex::kStoredSize);
        // Overwritten with each record, so the header ends up with the slot of the last one
        // copied.
        header_.CurrentConfig = index.ConfigSlot;
    }
    index_.write(static_cast<uint64_t>(firstPlace - 1) * HistoryIndex::kSlotSize, indexes.data());
    // The last place filled: a chunk of 100 records from place 257 leaves the pointer at 356.
    header_.FifoPointer = firstPlace + size - 1;
}

void SavePartialProject::copyAlarms() {
    const int32_t count = st_.header.AlarmCount;
    const int32_t slots = st_.gConfig.acq.AlarmLogRecords;
    const int32_t records = st_.gConfig.acq.FifoRecords;
    const int64_t after = wholeSeconds(span_.first.TimeStamp);
    const int64_t before = wholeSeconds(span_.last.TimeStamp);
    const BinaryFile source(projectFile(st_.gProjectBase, kAlarmFile), BinaryFile::Mode::ReadIfExists);

    int32_t written = 0;
    auto copy = [&](int32_t slot) {
        const auto bytes =
            source.read(static_cast<uint64_t>(slot - 1) * AlarmRecord::kSlotSize, AlarmRecord::kStoredSize);
        ByteReader r(bytes, source.path().filename().string());
        AlarmRecord a = decodeAlarmRecord(r);
        const int64_t at = wholeSeconds(a.TimeStamp);
        // Compared in whole seconds, so an alarm in the same second as the first or last record is
        // left out, even if its milliseconds lie inside the span.
        if (!(at > after && at < before))
            return;
        // Point the entry at its record's place in the copy, so the copy's alarm viewer finds its data.
        const int32_t eventRecord = a.FifoRecord + 1 > records ? 1 : a.FifoRecord + 1;
        // An entry holds the number one below its event's record, and the copy keeps that
        // convention. In a FIFO of 1000 records, FifoRecord 1000 means record 1; with a range of
        // 990 to 1000 and then 1 to 50 that is place 12, stored as 11.
        if (const auto place = placeInRange(span_.range, eventRecord))
            a.FifoRecord = *place - 1;
        ByteWriter w;
        encode(w, a);
        alarms_.write(static_cast<uint64_t>(written) * AlarmRecord::kSlotSize, w.data());
        ++written;
    };
    // Once the log has wrapped, the oldest entries lie behind the last one written. With 500 slots
    // and a count of 120, slots 121 to 500 are copied first and then 1 to 120, so the copy is in
    // order of time and starts at slot 1.
    if (st_.gAlarmLogWrapped)
        for (int32_t slot = count + 1; slot <= slots; ++slot)
            copy(slot);
    for (int32_t slot = 1; slot <= count; ++slot)
        copy(slot);
    header_.AlarmCount = written;
}

// Leaves configFile_ at the next file the source has, or at the end of the table. A file whose
// existence cannot be determined counts as missing, since the error code keeps exists() from
// throwing.
void SavePartialProject::skipMissingConfigFiles() {
    // The status shows the file about to be copied, so the window shows it while that step runs.
    for (; configFile_ < kConfigFiles.size(); ++configFile_) {
        std::error_code ec;
        if (std::filesystem::exists(projectFile(st_.gProjectBase, kConfigFiles[configFile_].number), ec)) {
            status_ = kConfigFiles[configFile_].status;
            return;
        }
    }
    status_ = "Exporting Data...";
}

bool SavePartialProject::copyNextConfigFile() {
    // The false result is what moves step() on to the header.
    if (configFile_ >= kConfigFiles.size())
        return false;
    const int number = kConfigFiles[configFile_].number;
    const auto from = projectFile(st_.gProjectBase, number);
    std::error_code ec;
    std::filesystem::copy_file(from, staged_.file(number), std::filesystem::copy_options::overwrite_existing,
                               ec);
    if (ec)
        throw StorageError("Cannot copy " + from.string() + ": " + ec.message(), staged_.file(number),
                           ec.value());
    ++configFile_;
    skipMissingConfigFiles();
    return true;
}

void SavePartialProject::writeHeader() {
    ByteWriter w;
    encode(w, header_);
    BinaryFile main(staged_.file(1));
    main.write(0, w.data());
    main.flush();
    main.close();
    // All files are flushed and closed before the commit, so that no data are still buffered and
    // no handle is open when the staged files are put in place.
    for (BinaryFile* f : {&index_, &time_, &gauges_[0], &gauges_[1], &gauges_[2], &alarms_}) {
        f->flush();
        f->close();
    }
    staged_.commit();
}

// The files are closed before the staged copy is discarded, because Windows does not normally
// delete a file that is still open. The Finished phase makes later calls of step() return Done
// without touching anything.
void SavePartialProject::abandon() {
    for (BinaryFile* f : {&index_, &time_, &gauges_[0], &gauges_[1], &gauges_[2], &alarms_})
        f->close();
    staged_.discard();
    phase_ = Phase::Finished;
}

SteppedOperation::State SavePartialProject::step() {
    if (phase_ == Phase::Finished)
        return State::Done;
    // Looked at before each piece of work, so a cancel takes effect between steps, up to the one
    // that writes the header. After the commit the check above returns first and a late cancel
    // changes nothing.
    if (st_.gSelCancelled) {
        abandon();
        return State::Cancelled;
    }
    try {
        switch (phase_) {
        case Phase::Records:
            if (reader_.next(chunk_)) {
                copyRecords();
            } else {
                phase_ = Phase::Alarms;
            }
            return State::Running;
        case Phase::Alarms:
            copyAlarms();
            phase_ = Phase::ConfigFiles;
            configFile_ = 0;
            skipMissingConfigFiles();
            return State::Running;
        case Phase::ConfigFiles:
            if (!copyNextConfigFile())
                phase_ = Phase::Header;
            return State::Running;
        case Phase::Header:
            writeHeader();
            phase_ = Phase::Finished;
            status_.clear();
            return State::Done;
        case Phase::Finished:
            break;
        }
    } catch (...) {
        // Whatever phase failed, the staged files are dropped before the caller sees the
        // exception.
        abandon();
        throw;
    }
    return State::Done;
}

int SavePartialProject::percent() const {
    if (phase_ == Phase::Finished)
        return 100;
    // Only records are counted, so the value is held at 99 while alarms, configuration files and
    // header are still to come.
    return std::min(99, percentOf(reader_.done(), reader_.total()));
}

} // namespace varnek
