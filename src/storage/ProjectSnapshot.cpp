/*
 * Reads the stored records of a project and judges them before they are used, collecting the
 * results in one ProjectSnapshot. The header comes first because it names the configuration slot;
 * that slot then supplies the sizes against which the history and alarm pointers are checked.
 * Damage in the header, the configuration or the limits ends the read with a DamagedProjectError
 * whose text can be shown as it stands. Display preferences and plot sets are read last, and their
 * results are handed on without being judged here.
 */
#include "storage/ProjectSnapshot.h"

#include "model/AlarmRecord.h"
#include "model/ConfigRanges.h"
#include "model/HistoryIndex.h"
#include "model/UserMessages.h"
#include "storage/BinaryFile.h"
#include "storage/ConfigSlots.h"
#include "storage/ConfigUpgrade.h"
#include "storage/FifoPointerRepair.h"
#include "storage/HistoryFifo.h"
#include "storage/PasswordDigest.h"
#include "storage/ProjectPaths.h"

#include <algorithm>
#include <cmath>

namespace varnek {

namespace {

// Three passwords of at most 32767 bytes each and the fixed fields.
constexpr std::size_t kMaxHeaderBytes = 3 * (2 + 32767) + 300;
constexpr char kNotOpened[] = "The project was not opened.";

// Marked noreturn because callers go on as if the check had passed; nothing after a call to it
// runs.
[[noreturn]] void damaged(const std::filesystem::path& file, const std::string& why) {
    throw DamagedProjectError("The project file " + file.string() + " is damaged (" + why + ")." + kNewLine +
                              kNotOpened);
}

[[noreturn]] void damagedSlot(const std::filesystem::path& file, int32_t slot, const std::string& why) {
    throw DamagedProjectError("The configuration in " + file.string() + " slot " + std::to_string(slot) +
                              " is damaged (" + why + ")." + kNewLine + kNotOpened);
}

// A file that is missing or cannot be sized counts as 0 bytes, so the slot checks see it as never
// written.
uint64_t fileSize(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : static_cast<uint64_t>(size);
}

/// Bytes of the header before the picture path: the pointers and the passwords.
std::size_t headerBytesBeforePicture(const ProjectHeader& h) {
    // The three 2s are the length fields in front of the password texts. With three empty
    // passwords the sum is 24 bytes.
    return 4 + 4 + 3 * 2 + h.Password1.size() + h.Password2.size() + h.Password3.size() + 4 + 4 + 2;
}

// Returns an empty string when all three pass. Clear text passes too: only a text that has the
// look of a digest without being a valid one is refused. The message gives the field name, not the
// stored text.
std::string checkPasswords(const ProjectHeader& h) {
    const std::pair<const char*, const std::string*> passwords[] = {
        {"Password1", &h.Password1}, {"Password2", &h.Password2}, {"Password3", &h.Password3}};
    for (const auto& [name, text] : passwords)
        if (looksLikeDigest(*text) && !isDigest(*text))
            return std::string("the stored ") + name + " digest is not well formed";
    return {};
}

bool within(int32_t v, int32_t low, int32_t high) {
    return v >= low && v <= high;
}

constexpr int kHistoryIndexFile = 6;
constexpr int kAlarmLogFile = 19;

/// Whether slot `n` of a file of fixed-size slots lies within the file: a record was written there.
bool slotWritten(const std::filesystem::path& file, int32_t n, std::size_t slotSize) {
    // Records count from 1, so record n ends at byte n * slotSize. With n = 5, four full slots and
    // part of a fifth are not enough.
    return fileSize(file) >= static_cast<uint64_t>(n) * slotSize;
}

/// A pointer past the configured size is damage, unless a smaller size was configured after that
/// record was written: the record is then still on disk (records beyond the new size are kept).
void checkPointersWithinSizes(const std::filesystem::path& base, const ProjectHeader& h, const AcqConfig& a) {
    // A pointer equal to the configured size is accepted, since it names the last record. With 100
    // records configured, pointer 100 passes at once, while 120 passes only if the index file
    // holds at least 120 slots.
    if (h.FifoPointer > a.FifoRecords &&
        !slotWritten(projectFile(base, kHistoryIndexFile), h.FifoPointer, HistoryIndex::kSlotSize))
        damaged(projectFile(base, kHeaderFile), "history pointer " + std::to_string(h.FifoPointer) +
                                                    " beyond the " + std::to_string(a.FifoRecords) +
                                                    " records of the history");
    if (h.AlarmCount > a.AlarmLogRecords &&
        !slotWritten(projectFile(base, kAlarmLogFile), h.AlarmCount, AlarmRecord::kSlotSize))
        damaged(projectFile(base, kHeaderFile), "alarm log pointer " + std::to_string(h.AlarmCount) +
                                                    " beyond the " + std::to_string(a.AlarmLogRecords) +
                                                    " records of the alarm log");
}

/// Nothing is stored on a pointer the slots contradict; the operator is told how to rebuild it.
void checkFifoPointerAgainstSlots(const std::filesystem::path& base, const ProjectHeader& h) {
    std::optional<std::string> why;
    try {
        why = fifoPointerContradiction(base, h);
    } catch (const StorageError& e) {
        // Rethrown as DamagedProjectError so that a failed read of the slots refuses the project
        // the same way a contradiction does.
        throw DamagedProjectError(std::string(e.what()) + kNewLine + kNotOpened);
    }
    if (why)
        throw DamagedProjectError("The project file " + projectFile(base, kHeaderFile).string() +
                                  " is damaged (" + *why + ")." + kNewLine + "\"varnek-cli repair " +
                                  base.string() + "\" rebuilds the pointer from the records' time stamps." +
                                  kNewLine + kNotOpened);
}

} // namespace

int32_t maxFifoRecords() {
    // The first offered block size gives the shortest records and so the largest count; it has to
    // stay the smallest in the list for this to be an upper bound. The actual block size is
    // checked later, in configValueProblem, because the header is read before any configuration.
    return static_cast<int32_t>(kMaxTimeFileBytes /
                                (int64_t{kOfferedBlockSizes.front()} * kTimeBytesPerSample));
}

HeaderRead readProjectHeader(const std::filesystem::path& projectBase) {
    const auto file = projectFile(projectBase, kHeaderFile);
    HeaderRead out;
    std::error_code ec;
    // A missing file and an empty one both return with written unset, which is no damage: a new
    // project has no header yet.
    if (!std::filesystem::exists(file, ec))
        return out;
    ProjectHeader h;
    uint64_t size = 0;
    try {
        BinaryFile f(file, BinaryFile::Mode::ReadOnly);
        size = f.size();
        if (size == 0)
            return out;
        // The read is capped, so an oversized file cannot make this load more than the largest
        // possible header.
        const auto bytes = f.read(0, static_cast<std::size_t>(std::min<uint64_t>(size, kMaxHeaderBytes)));
        ByteReader r(bytes, file.filename().string());
        h = decodeProjectHeader(r);
    } catch (const DecodeError& e) {
        damaged(file, e.what());
    } catch (const StorageError& e) {
        throw DamagedProjectError(std::string(e.what()) + kNewLine + kNotOpened);
    }
    // This check has to follow the decoding, because the required length depends on the password
    // lengths just read. The picture path is left out of the sum, so a file ending after the
    // pointers is accepted.
    if (size < headerBytesBeforePicture(h))
        damaged(file, "it ends at byte " + std::to_string(size) + ", inside the history and alarm pointers");
    // Slot 0 is allowed here and means that no configuration is named; readProjectSnapshot decides
    // whether that is acceptable.
    if (!within(h.CurrentConfig, 0, kMaxConfigSlot))
        damaged(file, "configuration slot " + std::to_string(h.CurrentConfig));
    if (!within(h.FifoPointer, 0, maxFifoRecords()))
        damaged(file, "history pointer " + std::to_string(h.FifoPointer));
    if (!within(h.AlarmCount, 0, maxAlarmLogRecords()))
        damaged(file, "alarm log pointer " + std::to_string(h.AlarmCount));
    if (!within(h.ChannelCount, 0, kChannels))
        damaged(file, "ChannelCount " + std::to_string(h.ChannelCount));
    if (const auto why = checkPasswords(h); !why.empty())
        damaged(file, why);
    out.header = std::move(h);
    out.written = true;
    return out;
}

// Returns the first problem found, or an empty string. The block size is tested first because the
// history size below is calculated from it.
std::string configValueProblem(const ConfigSet& set) {
    const AcqConfig& a = set.acq;
    if (std::find(kOfferedBlockSizes.begin(), kOfferedBlockSizes.end(), a.BlockSize) ==
        kOfferedBlockSizes.end())
        return "block size " + std::to_string(a.BlockSize) + " is not one of 512, 1024, 2048, 4096, 8192";
    // The isfinite test is needed for NaN, which compares false with everything and would slip
    // past the <= 0.0 test.
    if (!std::isfinite(a.AnalysisFreq) || a.AnalysisFreq <= 0.0)
        return "analysis frequency " + std::to_string(a.AnalysisFreq);
    // Multiplied in 64 bits, since records times block size can exceed the 32-bit range before the
    // limit is compared.
    if (a.FifoRecords < 1 || int64_t{a.FifoRecords} * a.BlockSize * kTimeBytesPerSample > kMaxTimeFileBytes)
        return "history of " + std::to_string(a.FifoRecords) + " records of block size " +
               std::to_string(a.BlockSize);
    if (!within(a.AlarmLogRecords, 1, maxAlarmLogRecords()))
        return "alarm log of " + std::to_string(a.AlarmLogRecords) + " records";
    if (!within(a.ConfigSlots, 0, kMaxConfigSlot))
        return std::to_string(a.ConfigSlots) + " configuration slots";
    if (!within(a.FftWindow, 0, 3))
        return "FFT window " + std::to_string(a.FftWindow);
    if (const auto bad = checkConfigSetRanges(set))
        return bad->message;
    return {};
}

std::string configProblem(const ConfigSet& set) {
    // The channel record varies in length with its texts and must fit its fixed slot, or it would
    // run into the next one. The message reports only the bytes of the texts.
    if (set.chan.storedSize() > kChannelSlotSize)
        return "channel texts of " + std::to_string(set.chan.storedSize() - ChannelConfig::kFixedStoredSize) +
               " bytes";
    return configValueProblem(set);
}

ConfigRead readCurrentConfig(const std::filesystem::path& projectBase, int32_t slot) {
    const auto acqFile = projectFile(projectBase, kAcqConfigFile);
    const auto chanFile = projectFile(projectBase, kChannelConfigFile);
    if (!within(slot, 1, kMaxConfigSlot))
        damagedSlot(acqFile, slot, "no such slot");
    // Slots count from 1 and offsets from 0: slot 3 starts after two full slots. A file of exactly
    // two slots therefore has no slot 3, and one a few bytes longer ends inside it.
    const uint64_t n = static_cast<uint64_t>(slot - 1);
    const uint64_t acqSize = fileSize(acqFile);
    const uint64_t chanSize = fileSize(chanFile);
    if (acqSize <= n * kAcqSlotSize)
        damagedSlot(acqFile, slot, "the slot was never written");
    // Only the stored record has to be present, not the padding up to the slot size, so the last
    // slot of a file may be short.
    if (acqSize < n * kAcqSlotSize + AcqConfig::kStoredSize)
        damagedSlot(acqFile, slot, "the file ends inside the slot");
    if (chanSize <= n * kChannelSlotSize)
        damagedSlot(chanFile, slot, "the slot was never written");
    ConfigRead out;
    try {
        out.set = readConfigSlot(projectBase, slot);
    } catch (const DecodeError& e) {
        damagedSlot(chanFile, slot, e.what());
    } catch (const StorageError& e) {
        throw DamagedProjectError(std::string(e.what()) + kNewLine + kNotOpened);
    }
    // The length of the channel record is known only once its texts are decoded, so this cut-off
    // test cannot stand beside the one for the acquisition file.
    if (chanSize < n * kChannelSlotSize + out.set.chan.storedSize())
        damagedSlot(chanFile, slot, "the file ends inside the slot");
    // The upgrade runs before the value checks, so a set from an earlier version is judged by its
    // upgraded values. The upgraded result is kept for the caller.
    out.upgraded = upgradeConfig(out.set);
    if (const auto why = configProblem(out.set); !why.empty())
        damagedSlot(acqFile, slot, why);
    return out;
}

ProjectSnapshot readProjectSnapshot(const std::filesystem::path& projectBase, bool existingProject,
                                    int currentChannel) {
    ProjectSnapshot s;
    s.header = readProjectHeader(projectBase);
    if (s.header.header.CurrentConfig >= 1) {
        // The slot number was already limited to kMaxConfigSlot by readProjectHeader.
        s.config = readCurrentConfig(projectBase, s.header.header.CurrentConfig);
    } else if (existingProject && fileSize(projectFile(projectBase, kAcqConfigFile)) > 0) {
        // Without this, an existing project whose header lost its slot number would pass for one
        // that was never configured. A project being created is exempt.
        damaged(projectFile(projectBase, kHeaderFile),
                "it names no configuration slot although " +
                    projectFile(projectBase, kAcqConfigFile).filename().string() + " holds configurations");
    }
    // The configured sizes exist only when a configuration was read; without one there is nothing
    // to compare the pointers with.
    if (s.config)
        checkPointersWithinSizes(projectBase, s.header.header, s.config->set.acq);
    if (s.header.written)
        checkFifoPointerAgainstSlots(projectBase, s.header.header);
    s.limits = readLimits(projectFile(projectBase, kLimitsFile));
    // A problem with the limits refuses the whole project, unlike one in the two files read after
    // it.
    if (!s.limits.problem.empty())
        throw DamagedProjectError(s.limits.problem + kNewLine + kNotOpened);
    s.displayPrefs = readDisplayPrefs(projectFile(projectBase, kDisplayPrefsFile));
    s.plotSets = readPlotSets(projectFile(projectBase, kPlotSetFile), currentChannel);
    return s;
}

} // namespace varnek
