#pragma once
// The batch report's workbook while it is collected: its pages with their set-up and the pictures (PNG
// bytes) in memory. save() writes the whole workbook at once, to a temporary file in the target's folder
// renamed over the target, so a failed save leaves nothing behind and never a half-written report. The
// workbook gets the permissions of any new file.

#include "analysis/BatchLayout.h"

#include <QByteArray>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace varnek {

struct BatchPicture {
    Cell cell;
    QByteArray png;
    double scale = 1.0;
    std::string caption; // nothing written when empty
    Cell captionCell;
};

struct BatchPage {
    std::string sheetName;
    int orientation = 2; // 1 portrait, 2 landscape
    std::string header;  // page codes included ("&Lleft&Ccentre&Rright")
    std::string footer;
    std::optional<std::string> notes;
    int notesRow = 0;
    PagePlaces places; // the width of the picture columns, on A4 paper
    int columns = 1;   // picture columns: the worksheet columns given that width
    std::vector<BatchPicture> pictures;
};

class BatchWorkbook {
public:
    /// Page `page` (1-based); pages in between are added empty.
    BatchPage& page(int page);
    const std::vector<BatchPage>& pages() const { return pages_; }
    int pictureCount() const;

    /// Writes the workbook to `file`, replacing it; throws AnalysisError (nothing written) on failure.
    void save(const std::filesystem::path& file) const;

private:
    std::vector<BatchPage> pages_;
};

} // namespace varnek
