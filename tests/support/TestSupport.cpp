/*
 * Backs the shared test helpers with real files and an in-memory message list. A TempDir creates
 * its folder when constructed and deletes it when destroyed, so paths taken from it are good only
 * while it lives. RecordingMessages appends to one list in call order, which tests read
 * afterwards.
 */
#include "support/TestSupport.h"

#include <fstream>
#include <random>
#include <unistd.h>

namespace varnek::test {

TempDir::TempDir() {
    std::random_device rd;
    // create_directory returns false when the folder already exists, so a taken name only costs
    // another random number; other errors throw at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() /
                         ("varnek-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec, since a filesystem_error thrown
    // from a destructor would end the test program.
    std::filesystem::remove_all(path_, ec);
}

void RecordingMessages::information(const std::string& text, const std::string& title) {
    entries.push_back({"information", text, title});
}
void RecordingMessages::warning(const std::string& text, const std::string& title) {
    entries.push_back({"warning", text, title});
}
bool RecordingMessages::question(const std::string& text, const std::string& title, bool) {
    entries.push_back({"question", text, title});
    return answer;
}

std::vector<std::string> RecordingMessages::texts() const {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.text);
    return out;
}

std::vector<unsigned char> readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace varnek::test
