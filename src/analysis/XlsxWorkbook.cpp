#include "analysis/XlsxWorkbook.h"

#include <xlsxwriter.h>

namespace varnek {

namespace {

void checkNoPictureCode(const std::string& text, const std::string& what) {
    if (text.find("&G") != std::string::npos || text.find("&[Picture]") != std::string::npos)
        throw AnalysisError(what + " holds a picture code (\"&G\" or \"&[Picture]\") but no picture.");
}

} // namespace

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

void XlsxWorkbook::setHeader(lxw_worksheet* sheet, const std::string& text, const std::string& what) {
    checkNoPictureCode(text, what);
    checkXlsx(worksheet_set_header(sheet, text.c_str()), what);
}

void XlsxWorkbook::setFooter(lxw_worksheet* sheet, const std::string& text, const std::string& what) {
    checkNoPictureCode(text, what);
    checkXlsx(worksheet_set_footer(sheet, text.c_str()), what);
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
