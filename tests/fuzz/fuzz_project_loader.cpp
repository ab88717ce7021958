// Opens a project one of whose files holds arbitrary bytes: the loader may refuse it, never crash
// or hang.
#include "model/UserMessages.h"
#include "storage/Project.h"
#include "storage/ProjectPaths.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

// No call waits for a person: a question is answered at once with its default, so a run cannot
// hang on a dialog.
class SilentMessages final : public varnek::UserMessages {
public:
    void information(const std::string&, const std::string&) override {}
    void warning(const std::string&, const std::string&) override {}
    bool question(const std::string&, const std::string&, bool defaultYes) override { return defaultYes; }
};

// Holds the bytes of a good project in memory, so that each input starts from the same files,
// whatever the run before did to them.
struct Fixture {
    std::filesystem::path dir;
    std::filesystem::path base;
    std::map<int, std::vector<char>> files; // a good project, file number -> bytes

    Fixture() {
        // The process id keeps fuzzers that run side by side out of each other's folders.
        dir = std::filesystem::temp_directory_path() / ("varnek-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "home");
        base = dir / "good";
        SilentMessages messages;
        varnek::Station st;
        varnek::Project project(st, varnek::StationFolder(dir / "home"), messages);
        project.OpenProject(base, true);
        // Closing comes before reading back, so the bytes kept are those the project leaves on
        // disk.
        project.close();
        for (int k = 1; k <= 19; ++k) {
            std::ifstream in(varnek::projectFile(base, k), std::ios::binary);
            // A number whose file cannot be opened gets no entry, and restore then does not create
            // an empty file for it.
            if (in)
                files[k] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
    }

    void restore() const {
        for (const auto& [k, bytes] : files) {
            std::ofstream out(varnek::projectFile(base, k), std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Built on the first input and kept for the life of the process, as creating a project for
    // each input would be slow.
    static const Fixture fixture;
    if (size < 1)
        return 0;
    // The first byte picks the file: 8 % 6 = 2 selects file 3. The divisor must match the length
    // of this list.
    static constexpr int kTargets[] = {1, 2, 3, 4, 17, 18};
    const int target = kTargets[data[0] % 6];
    // Restoring comes first, so that of the saved files only the target is damaged.
    fixture.restore();
    {
        // The inner block closes the stream, which puts the bytes on disk before OpenProject reads
        // them. An input of one byte leaves the target empty.
        std::ofstream out(varnek::projectFile(fixture.base, target), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    SilentMessages messages;
    varnek::Station st;
    varnek::Project project(st, varnek::StationFolder(fixture.dir / "home"), messages);
    try {
        project.OpenProject(fixture.base, false);
    } catch (const std::exception&) {
        // Storage errors are reported to the caller; only crashes and hangs are faults here.
    }
    project.close();
    return 0;
}
