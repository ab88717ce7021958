#pragma once
// Opens a written text file in the desktop's editor.

#include "model/TextViewer.h"

namespace varnek {

class DesktopTextViewer final : public TextViewer {
public:
    bool open(const std::filesystem::path& file) override;
    bool openFolder(const std::filesystem::path& folder) override;
};

} // namespace varnek
