#pragma once
// A workbook of the spreadsheet writer library, owned: written once by close(), freed unwritten when it
// is dropped before (an exception half way leaves no file behind).

#include "analysis/AnalysisError.h"

#include <filesystem>
#include <string>

struct lxw_workbook;
struct lxw_worksheet;

namespace varnek {

class XlsxWorkbook {
public:
    /// A new workbook that close() writes to `file`.
    explicit XlsxWorkbook(const std::filesystem::path& file);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    /// A new worksheet at the end, named `name`. The sheet belongs to the workbook.
    lxw_worksheet* addWorksheet(const std::string& name);
    /// Writes the file; throws AnalysisError when that fails.
    void close();

private:
    lxw_workbook* book_ = nullptr;
    std::filesystem::path file_;
};

/// Throws AnalysisError naming `what` when the library reports an error.
void checkXlsx(int error, const std::string& what);

} // namespace varnek
