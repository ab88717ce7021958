#pragma once
// A workbook of the spreadsheet writer library, owned: written once by close(), freed unwritten when it
// is dropped before (an exception half way leaves no file behind). A call the library refuses throws
// AnalysisError and leaves the workbook safe to drop. Its properties name Varnek and its version as
// the application that wrote it.

#include "analysis/AnalysisError.h"

#include <filesystem>
#include <string>
#include <vector>

struct lxw_format;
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
    /// The page header or footer of `sheet`, page codes included; `what` names it in a refusal. Throws
    /// AnalysisError for a text the library refuses, and for one holding a picture code ("&G",
    /// "&[Picture]") before the library sees it: no pictures are given here, and once the library has
    /// refused such a text the workbook can no longer be freed safely.
    void setHeader(lxw_worksheet* sheet, const std::string& text, const std::string& what);
    void setFooter(lxw_worksheet* sheet, const std::string& text, const std::string& what);
    /// The format of a picture's caption: small, shrunk to fit its cell. It belongs to the workbook.
    lxw_format* captionFormat();
    /// Writes the file; throws AnalysisError when that fails. The workbook is gone either way.
    void close();

private:
    lxw_workbook* book_ = nullptr;
    std::filesystem::path file_;
    std::vector<std::string> sheets_;
    lxw_format* caption_ = nullptr;
};

/// The workbook's application properties (docProps/app.xml) naming Varnek, its version and the sheets.
std::string applicationProperties(const std::vector<std::string>& sheets);

/// Throws AnalysisError naming `what` when the library reports an error.
void checkXlsx(int error, const std::string& what);

} // namespace varnek
