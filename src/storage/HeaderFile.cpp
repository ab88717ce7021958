#include "storage/HeaderFile.h"

#include "storage/ProjectPaths.h"

namespace varnek {

namespace {
// Three passwords may each hold up to 32767 bytes; nothing else in the header is variable.
constexpr std::size_t kMaxHeaderBytes = 4096 * 32;
} // namespace

void HeaderFile::open(const std::filesystem::path& projectBase) {
    file_ = BinaryFile(projectFile(projectBase, kHeaderFile));
}

ProjectHeader HeaderFile::read() const {
    const auto size = file_.size();
    const auto bytes = file_.read(0, static_cast<std::size_t>(std::min<uint64_t>(size, kMaxHeaderBytes)));
    ByteReader r(bytes, file_.path().filename().string());
    return decodeProjectHeader(r);
}

void HeaderFile::save(const ProjectHeader& header) {
    ByteWriter w;
    encode(w, header);
    file_.write(0, w.data());
    file_.flush();
}

} // namespace varnek
