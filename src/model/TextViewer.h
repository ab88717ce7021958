#pragma once
// Opens a written text file for the operator (the desktop's text editor). A no-op in tests and
// headless runs.

#include <filesystem>

namespace varnek {

class TextViewer {
public:
    virtual ~TextViewer() = default;
    /// Returns false when the viewer could not be started.
    virtual bool open(const std::filesystem::path& file) = 0;
    /// Shows a folder (the desktop's file manager); false when nothing could be started.
    virtual bool openFolder(const std::filesystem::path& folder) = 0;
};

class NullTextViewer final : public TextViewer {
public:
    bool open(const std::filesystem::path&) override { return true; }
    bool openFolder(const std::filesystem::path&) override { return true; }
};

} // namespace varnek
