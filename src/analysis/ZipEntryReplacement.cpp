/*
 * Rewrites a zip archive entry by entry. ArchiveReader finds the end record, loads the central
 * directory and works out where each local part ends. copyZipReplacingEntry then follows the
 * directory order, copying raw bytes or writing the new content, sets the new offset in each
 * directory record, and appends the directory and a fresh end record. Offsets and sizes are 32-bit
 * throughout, so a 64-bit directory is refused and an output beyond that size counts as a failure.
 */
#include "analysis/ZipEntryReplacement.h"

#include "analysis/AnalysisError.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace varnek {

namespace {

constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kDirectoryHeader = 0x02014b50;
constexpr uint32_t kDirectoryEnd = 0x06054b50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kDirectoryHeaderSize = 46;
constexpr std::size_t kDirectoryEndSize = 22;
// The end record gives its comment length in 16 bits, which bounds how far before the end of the
// file the record can start.
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr uint16_t kStored = 0;
constexpr uint16_t kVersionNeeded = 10;      // 1.0: a stored entry
constexpr uint16_t kDescriptorFollows = 0x8; // sizes after the data: not so for a stored entry
constexpr std::size_t kCopyChunk = 1 << 20;

// Low byte first, whatever the machine's own order: bytes 0x34 0x12 give 0x1234. The casts to
// unsigned char keep bytes from 0x80 up from spreading their sign into the high bits. The caller
// makes sure that at + 1 lies inside b.
uint16_t u16(const std::string& b, std::size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1])
                                                                         << 8);
}

uint32_t u32(const std::string& b, std::size_t at) {
    return static_cast<uint32_t>(u16(b, at)) | static_cast<uint32_t>(u16(b, at + 2)) << 16;
}

void put16(std::string& b, std::size_t at, uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

void put32(std::string& b, std::size_t at, uint32_t v) {
    put16(b, at, static_cast<uint16_t>(v & 0xFFFF));
    put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

/// One entry of the central directory: its record as read, its name and where its local part starts.
struct DirectoryEntry {
    std::string record;
    std::string name;
    uint32_t localOffset = 0;
    uint32_t localEnd = 0; // the next local part, or the directory
};

class ArchiveReader {
public:
    explicit ArchiveReader(const std::filesystem::path& file) : file_(file), in_(file, std::ios::binary) {
        if (!in_)
            fail("it cannot be opened");
        in_.seekg(0, std::ios::end);
        size_ = static_cast<uint64_t>(in_.tellg());
    }

    /// The entries in directory order, and where the directory starts.
    std::vector<DirectoryEntry> directory(uint32_t& directoryOffset) {
        // Reads only the part that can hold the end record: 22 + 65535 = 65557 bytes, or the whole
        // file when it is shorter.
        const uint64_t tail = std::min<uint64_t>(size_, kDirectoryEndSize + kLongestComment);
        const std::string end = read(size_ - tail, static_cast<std::size_t>(tail));
        std::size_t at = std::string::npos;
        // Searches backward, so the match nearest the end of the file wins. i starts one too high
        // because i-- tests before it steps: a tail of 22 bytes starts at 1 and tries position 0.
        // A shorter tail starts at 0 and tries nothing, so a match has a full record behind it.
        for (std::size_t i = end.size() >= kDirectoryEndSize ? end.size() - kDirectoryEndSize + 1 : 0;
             i-- > 0;)
            if (u32(end, i) == kDirectoryEnd) {
                at = i;
                break;
            }
        if (at == std::string::npos)
            fail("it has no zip directory");
        const uint16_t count = u16(end, at + 10);
        const uint32_t size = u32(end, at + 12);
        directoryOffset = u32(end, at + 16);
        // All ones in a field is the zip format's sign that the real value stands in a zip64
        // record, so these numbers must not be used as they are.
        if (count == 0xFFFF || size == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
            fail("its directory is a 64-bit one");
        // Widened before adding, since the sum of two 32-bit values could wrap. The check also
        // keeps read() from allocating more than the file holds.
        if (uint64_t{directoryOffset} + size > size_)
            fail("its directory lies beyond its end");
        const std::string records = read(directoryOffset, size);
        std::vector<DirectoryEntry> entries;
        std::size_t p = 0;
        for (uint16_t i = 0; i < count; ++i) {
            if (p + kDirectoryHeaderSize > records.size() || u32(records, p) != kDirectoryHeader)
                fail("its directory is damaged");
            // The fixed 46 bytes are followed by name, extra field and comment, with their lengths
            // at 28, 30 and 32. A 16-byte name with neither of the others gives 62.
            const std::size_t length =
                kDirectoryHeaderSize + u16(records, p + 28) + u16(records, p + 30) + u16(records, p + 32);
            if (p + length > records.size())
                fail("its directory is damaged");
            DirectoryEntry e;
            e.record = records.substr(p, length);
            e.name = e.record.substr(kDirectoryHeaderSize, u16(records, p + 28));
            e.localOffset = u32(records, p + 42);
            // Together with markEnds this keeps localEnd above localOffset, so the length computed
            // from them when copying cannot wrap.
            if (e.localOffset >= directoryOffset)
                fail("an entry lies beyond its data");
            entries.push_back(std::move(e));
            p += length;
        }
        markEnds(entries, directoryOffset);
        return entries;
    }

    // Seeks on each call, so reads may come in any order; clear() first drops stream state that
    // would make the seek fail. Fewer bytes than asked for is an error, not a short result.
    std::string read(uint64_t offset, std::size_t count) {
        std::string bytes(count, '\0');
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(bytes.data(), static_cast<std::streamsize>(count));
        if (static_cast<std::size_t>(in_.gcount()) != count)
            fail("it is shorter than its directory says");
        return bytes;
    }

    // Goes through read() in pieces of at most 1 MiB, so memory use does not grow with the entry.
    // Write errors stay in the state of `out`, which the caller tests after closing it.
    void copy(uint64_t offset, uint64_t count, std::ostream& out) {
        for (uint64_t done = 0; done < count;) {
            const auto chunk = static_cast<std::size_t>(std::min<uint64_t>(count - done, kCopyChunk));
            out.write(read(offset + done, chunk).data(), static_cast<std::streamsize>(chunk));
            done += chunk;
        }
    }

    [[noreturn]] void fail(const std::string& why) const {
        throw AnalysisError("The archive " + file_.string() + " cannot be read: " + why + ".");
    }

private:
    // A part ends at the next larger start, wherever that entry stands in the directory. Starts 0,
    // 500, 200 with the directory at 900 give ends 200, 900, 500. Whatever follows an entry's
    // data, such as a data descriptor, is thus copied with it.
    static void markEnds(std::vector<DirectoryEntry>& entries, uint32_t directoryOffset) {
        std::vector<uint32_t> starts;
        for (const DirectoryEntry& e : entries)
            starts.push_back(e.localOffset);
        std::sort(starts.begin(), starts.end());
        for (DirectoryEntry& e : entries) {
            const auto next = std::upper_bound(starts.begin(), starts.end(), e.localOffset);
            e.localEnd = next == starts.end() ? directoryOffset : *next;
        }
    }

    std::filesystem::path file_;
    std::ifstream in_;
    uint64_t size_ = 0;
};

/// The local header of a stored entry `name` holding `content`.
std::string storedLocalHeader(const std::string& name, const std::string& content, uint32_t crc) {
    // Fields not set below stay zero, among them the flags, the time and the extra field's length.
    // Both sizes are equal because stored data is not compressed.
    std::string h(kLocalHeaderSize, '\0');
    put32(h, 0, kLocalHeader);
    put16(h, 4, kVersionNeeded);
    put16(h, 8, kStored);
    put16(h, 12, 0x21); // 1 January 1980, the zip format's first day
    put32(h, 14, crc);
    put32(h, 18, static_cast<uint32_t>(content.size()));
    put32(h, 22, static_cast<uint32_t>(content.size()));
    put16(h, 26, static_cast<uint16_t>(name.size()));
    return h + name;
}

/// The directory record of entry `e` with its new content stored.
void storeInRecord(DirectoryEntry& e, const std::string& content, uint32_t crc) {
    // Brings the record into line with storedLocalHeader. The offsets are two higher than there
    // because a directory record has one more 16-bit field after its signature.
    put16(e.record, 6, kVersionNeeded);
    put16(e.record, 8, static_cast<uint16_t>(u16(e.record, 8) & ~kDescriptorFollows));
    put16(e.record, 10, kStored);
    put32(e.record, 16, crc);
    put32(e.record, 20, static_cast<uint32_t>(content.size()));
    put32(e.record, 24, static_cast<uint32_t>(content.size()));
}

} // namespace

uint32_t zipCrc32(const std::string& bytes) {
    // Built once, on the first call. Each entry holds the result of eight bit steps for one byte
    // value, so the loop below needs a single lookup per byte.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Starting from all ones makes leading zero bytes count; the inversion at the end gives 0 for
    // empty input.
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void copyZipReplacingEntry(const std::filesystem::path& from, const std::filesystem::path& to,
                           const std::string& name, const std::string& content) {
    ArchiveReader in(from);
    uint32_t directoryOffset = 0;
    std::vector<DirectoryEntry> entries = in.directory(directoryOffset);
    // Checked before the output is opened, because opening truncates: a missing entry leaves an
    // existing `to` untouched.
    if (std::none_of(entries.begin(), entries.end(), [&](const DirectoryEntry& e) { return e.name == name; }))
        in.fail("it holds no " + name);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    const uint32_t crc = zipCrc32(content);
    uint64_t written = 0;
    for (DirectoryEntry& e : entries) {
        // Taken before anything of this entry is written, so it is the position where its local
        // part starts.
        const auto offset = static_cast<uint32_t>(written);
        if (e.name == name) {
            const std::string header = storedLocalHeader(name, content, crc);
            out.write(header.data(), static_cast<std::streamsize>(header.size()));
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
            written += header.size() + content.size();
            storeInRecord(e, content, crc);
        } else {
            in.copy(e.localOffset, e.localEnd - e.localOffset, out);
            written += e.localEnd - e.localOffset;
        }
        // Copied entries need this too: replacing a 300-byte part by one of 250 moves the parts
        // written after it 50 bytes forward in the file.
        put32(e.record, 42, offset);
    }
    std::string directory;
    for (const DirectoryEntry& e : entries)
        directory += e.record;
    // Disk numbers and comment length stay zero. The entry count fits 16 bits because it came from
    // such a field.
    std::string end(kDirectoryEndSize, '\0');
    put32(end, 0, kDirectoryEnd);
    put16(end, 8, static_cast<uint16_t>(entries.size()));
    put16(end, 10, static_cast<uint16_t>(entries.size()));
    put32(end, 12, static_cast<uint32_t>(directory.size()));
    put32(end, 16, static_cast<uint32_t>(written));
    out.write(directory.data(), static_cast<std::streamsize>(directory.size()));
    out.write(end.data(), static_cast<std::streamsize>(end.size()));
    out.close();
    // Tested after close(), so that a failed flush is seen as well. Beyond 32 bits the casts above
    // have cut the offsets, so the result is refused even though its bytes were written.
    if (!out || written + directory.size() > 0xFFFFFFFFu)
        throw AnalysisError("The archive " + to.string() + " could not be written.");
}

} // namespace varnek
