#include "analysis/EntireProjectCopy.h"

#include "storage/Project.h"
#include "storage/ProjectPaths.h"

#include <algorithm>

namespace varnek {

namespace {

constexpr std::size_t kChunkBytes = 8u << 20;

std::vector<int> existingFiles(const std::filesystem::path& base, uint64_t& totalBytes) {
    std::vector<int> numbers;
    totalBytes = 0;
    for (int k = 1; k <= kLastDataFile; ++k) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(projectFile(base, k), ec);
        if (ec)
            continue;
        numbers.push_back(k);
        totalBytes += size;
    }
    return numbers;
}

} // namespace

void ReOpenMainVarnekFiles(Project& project) {
    const auto& base = project.station().gProjectBase;
    project.headerFile().open(base);
    project.history().OpenHistoryFiles();
    project.alarmLog().OpenAlarmLog();
    project.history().ScanHistory();
}

SaveEntireFiles::SaveEntireFiles(Station& st, const std::filesystem::path& destination, Project* openProject)
    : st_(st), openProject_(nullptr), staged_(destination) {
    st_.gSelCancelled = false;
    files_ = existingFiles(st_.gProjectBase, total_);
    if (openProject) {
        openProject->history().CloseHistoryFiles();
        openProject->alarmLog().close();
        openProject->headerFile().close();
        openProject_ = openProject;
    }
}

SaveEntireFiles::~SaveEntireFiles() {
    try {
        reopen();
    } catch (const std::exception&) {
        // Only reached when the operation was abandoned between steps; the caller saw no error to show.
    }
}

void SaveEntireFiles::reopen() {
    if (!openProject_)
        return;
    Project* project = openProject_;
    openProject_ = nullptr;
    ReOpenMainVarnekFiles(*project);
}

bool SaveEntireFiles::copyChunk() {
    if (current_ >= files_.size())
        return false;
    const int number = files_[current_];
    if (offset_ == 0) {
        from_ = BinaryFile(projectFile(st_.gProjectBase, number), BinaryFile::Mode::ReadOnly);
        to_ = BinaryFile(staged_.file(number));
    }
    const uint64_t size = from_.size();
    const auto n = static_cast<std::size_t>(std::min<uint64_t>(kChunkBytes, size - std::min(offset_, size)));
    if (n > 0) {
        to_.write(offset_, from_.read(offset_, n));
        offset_ += n;
        copied_ += n;
    }
    if (offset_ >= size) {
        to_.flush();
        to_.close();
        from_.close();
        offset_ = 0;
        ++current_;
    }
    return true;
}

SteppedOperation::State SaveEntireFiles::step() {
    try {
        if (st_.gSelCancelled) {
            from_.close();
            to_.close();
            staged_.discard();
            reopen();
            return State::Cancelled;
        }
        if (copyChunk())
            return State::Running;
        staged_.commit();
        reopen();
        return State::Done;
    } catch (...) {
        from_.close();
        to_.close();
        staged_.discard();
        reopen();
        throw;
    }
}

int SaveEntireFiles::percent() const {
    return percentOf(static_cast<long long>(copied_), static_cast<long long>(total_));
}

} // namespace varnek
