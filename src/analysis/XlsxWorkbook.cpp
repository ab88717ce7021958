#include "analysis/XlsxWorkbook.h"

#include <xlsxwriter.h>

namespace varnek {

XlsxWorkbook::XlsxWorkbook(const std::filesystem::path& file) : file_(file) {
    book_ = workbook_new(file.string().c_str());
    if (!book_)
        throw AnalysisError("The workbook " + file.string() + " could not be created.");
}

XlsxWorkbook::~XlsxWorkbook() {
    if (book_)
        lxw_workbook_free(book_);
}

lxw_worksheet* XlsxWorkbook::addWorksheet(const std::string& name) {
    lxw_worksheet* sheet = workbook_add_worksheet(book_, name.empty() ? nullptr : name.c_str());
    if (!sheet)
        throw AnalysisError("The workbook refused the worksheet name \"" + name + "\".");
    return sheet;
}

void XlsxWorkbook::close() {
    lxw_workbook* book = book_;
    book_ = nullptr; // closing frees the workbook, whatever its outcome
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        throw AnalysisError("The workbook " + file_.string() +
                            " could not be written: " + lxw_strerror(error));
}

void checkXlsx(int error, const std::string& what) {
    if (error != LXW_NO_ERROR)
        throw AnalysisError(what + ": " + lxw_strerror(static_cast<lxw_error>(error)));
}

} // namespace varnek
