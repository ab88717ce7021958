/*
 * Loads and saves the binary station record, keeps its recent-project list in order, and turns the
 * function-key text into a table indexed by key number. Both loaders treat a missing file as
 * normal and report storage errors as text in their result, while the two writers let them pass to
 * the caller. Key text is cut into lines and each line into a number and an action; a line that
 * fails at either step is skipped.
 */
#include "storage/StationFiles.h"

#include "model/ByteCodec.h"
#include "model/TextHelpers.h"
#include "model/UserMessages.h"
#include "storage/BinaryFile.h"
#include "storage/ProjectPaths.h"

#include <algorithm>
#include <cctype>

namespace varnek {

namespace {

// Two flags, four unused bytes, five texts of at most 32767 bytes, one flag.
constexpr std::size_t kMaxStationIniBytes = 2 + 2 + 4 + kRecentProjects * (2 + 32767) + 2;
// A function-key file has twelve short lines; anything past this is not read.
constexpr std::size_t kMaxFunctionKeyBytes = 1 << 20;

/// Blanks around a function-key action.
constexpr std::string_view kBlanks = " \t\r";

/// The number at the start of `s` after leading blanks (0 when there is none), like a lenient
/// numeric conversion of a text field.
int leadingNumber(std::string_view s) {
    // Parsing stops at the first non-digit: "01", " 1" and "1x" all give 1, while "x1" gives 0,
    // which the caller rejects. The bound on n keeps a long run of digits from overflowing.
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    int n = 0;
    bool any = false;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && n < 1000; ++i) {
        n = n * 10 + (s[i] - '0');
        any = true;
    }
    return any ? n : 0;
}

FunctionKey parseAction(std::string_view actionText) {
    const std::string_view action = trim(actionText, kBlanks);
    // The upper-case copy serves only the keyword tests; a project path is cut from action, so its
    // letter case survives.
    const std::string key = toUpper(action);
    if (key == "HELP")
        return {FunctionKeyAction::Help, {}};
    if (key == "ACQ")
        return {FunctionKeyAction::Acquisition, {}};
    if (key == "LC")
        return {FunctionKeyAction::LimitCheck, {}};
    if (key == "PRINT")
        return {FunctionKeyAction::Print, {}};
    if (key == "SAVE")
        return {FunctionKeyAction::Snapshot, {}};
    if (key == "SN")
        return {FunctionKeyAction::SerialNumber, {}};
    constexpr std::string_view ext = kProjectExtension;
    // The strict size test refuses a bare extension, which names no path. "/data/Rig.vnk1" gives
    // "/data/Rig".
    if (action.size() > ext.size() && endsWithNoCase(action, ext))
        return {FunctionKeyAction::OpenProject, std::string(action.substr(0, action.size() - ext.size()))};
    return {};
}

} // namespace

StationIniLoad loadStationIni(const std::filesystem::path& file) {
    StationIniLoad out;
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as missing instead of throwing.
    out.existed = std::filesystem::exists(file, ec);
    if (!out.existed)
        return out;
    try {
        BinaryFile f(file, BinaryFile::Mode::ReadOnly);
        // The cap bounds the memory an oversized file can claim: 10 + 5 * 32769 = 163855 bytes.
        const auto bytes =
            f.read(0, static_cast<std::size_t>(std::min<uint64_t>(f.size(), kMaxStationIniBytes)));
        ByteReader r(bytes, file.filename().string());
        out.ini = decodeStationIni(r);
    } catch (const DecodeError& e) {
        out.ini = StationIni{};
        out.damaged = true;
        out.problem = "The station file " + file.string() + " is damaged (" + e.what() + ")." + kNewLine +
                      "The station starts with its switches off and no recent projects.";
    } catch (const StorageError& e) {
        out.ini = StationIni{};
        out.problem = std::string(e.what()) + kNewLine + "The station starts with its switches off and no " +
                      "recent projects.";
    }
    return out;
}

void saveStationIni(const std::filesystem::path& file, const StationIni& ini) {
    // The record is encoded in full before the file is opened, so a failure in encoding leaves the
    // file alone.
    ByteWriter w;
    encode(w, ini);
    BinaryFile f(file);
    f.write(0, w.data());
    f.flush();
}

void writeDefaultFunctionKeys(const std::filesystem::path& file) {
    BinaryFile f(file);
    const std::string_view text = kDefaultFunctionKeys;
    f.write(0, std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    f.flush();
}

void updateRecentProjects(std::array<std::string, kRecentProjects>& recent, const std::string& projectBase) {
    const auto found = std::find(recent.begin(), recent.end(), projectBase);
    // Everything in front of the found entry (or all but the last one) moves down one place.
    const auto end = found != recent.end() ? found : recent.end() - 1;
    // The ranges overlap, so the move runs from the back. With A B C D E, adding C gives C A B D E
    // and adding F gives F A B C D; an entry already in front moves nothing. projectBase is read
    // after the shift, so it must not refer to an element of recent.
    std::move_backward(recent.begin(), end, end + 1);
    recent[0] = projectBase;
}

FunctionKeyTable parseFunctionKeys(std::string_view text) {
    FunctionKeyTable keys{};
    while (!text.empty()) {
        const auto eol = text.find('\n');
        const std::string_view line = withoutTrailingCr(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        // Five characters are the least that leave an action at index 4: "F02 ACQ" splits into
        // "02" and "ACQ".
        if (line.size() < 5 || std::toupper(static_cast<unsigned char>(line[0])) != 'F')
            continue;
        const int number = leadingNumber(line.substr(1, 2));
        if (number < 1 || number > kFunctionKeys)
            continue;
        FunctionKey key = parseAction(line.substr(4));
        // An unknown action leaves an earlier binding of the same key in place.
        if (key.action != FunctionKeyAction::None)
            keys[static_cast<std::size_t>(number)] = std::move(key);
    }
    return keys;
}

FunctionKeyLoad loadFunctionKeys(const std::filesystem::path& file) {
    FunctionKeyLoad out;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return out;
    try {
        BinaryFile f(file, BinaryFile::Mode::ReadOnly);
        const auto bytes =
            f.read(0, static_cast<std::size_t>(std::min<uint64_t>(f.size(), kMaxFunctionKeyBytes)));
        out.keys =
            parseFunctionKeys(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const StorageError& e) {
        out.problem = "Error Reading Varnekfkeys.ini   " + std::to_string(e.errorNumber());
    }
    return out;
}

} // namespace varnek
