#pragma once
// Copies a zip archive with one entry's content replaced: the other entries are copied byte for byte,
// the new content is stored uncompressed in their place. A workbook's writer library fixes some parts
// (the application named in docProps/app.xml); this is how they are put right after it has written.

#include <cstdint>
#include <filesystem>
#include <string>

namespace varnek {

/// CRC-32 of `bytes`, as a zip archive stores it.
uint32_t zipCrc32(const std::string& bytes);

/// Writes `to` as a copy of the archive `from` whose entry `name` holds `content`. Throws
/// AnalysisError naming the archive and the reason when `from` cannot be read as a zip archive (no
/// such entry, a damaged or a 64-bit directory) or `to` cannot be written.
void copyZipReplacingEntry(const std::filesystem::path& from, const std::filesystem::path& to,
                           const std::string& name, const std::string& content);

} // namespace varnek
