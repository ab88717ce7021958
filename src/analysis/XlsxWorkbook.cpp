/*
 * Wraps one libxlsxwriter workbook from creation to the finished file. Sheets, headers and the
 * caption format are added through book_, while sheets_ keeps the sheet names in order. close()
 * has the library write the file, then builds new application properties from that list and puts
 * them in by way of a temporary copy renamed over the original. book_ is null from then on, so
 * nothing more may be added after close().
 */
#include "analysis/XlsxWorkbook.h"

#include "analysis/TemporaryBeside.h"
#include "analysis/ZipEntryReplacement.h"
#include "model/Version.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <xlsxwriter.h>

namespace varnek {

namespace {

constexpr const char* kApplicationPart = "docProps/app.xml";

// Escapes what matters in element text; quotes pass through, so the result does not suit an
// attribute value. An ampersand that already begins an entity is escaped again.
std::string xmlText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

/// The version as a workbook's AppVersion holds it: major, a point, then minor and revision in two digits.
std::string applicationVersion() {
    // Version 1, 2, 3 gives "1.0203"; the zero padding keeps minor 1 and minor 10 apart.
    char text[24];
    std::snprintf(text, sizeof text, "%d.%02d%02d", kVersionMajor, kVersionMinor, kVersionRevision);
    return text;
}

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
    // Only a workbook that was never closed is still held here; freeing one after workbook_close()
    // would free it twice.
    if (book_)
        lxw_workbook_free(book_);
}

lxw_worksheet* XlsxWorkbook::addWorksheet(const std::string& name) {
    lxw_worksheet* sheet = workbook_add_worksheet(book_, name.empty() ? nullptr : name.c_str());
    if (!sheet)
        throw AnalysisError("The workbook refused the worksheet name \"" + name + "\".");
    // An unnamed sheet is recorded under the library's default name, so the third one becomes
    // "Sheet3". The push follows the refusal check, which keeps sheets_ in step with the sheets
    // that exist.
    sheets_.push_back(name.empty() ? "Sheet" + std::to_string(sheets_.size() + 1) : name);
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

lxw_format* XlsxWorkbook::captionFormat() {
    constexpr double kCaptionPoints = 9.0;
    // Created on first use and kept, so repeated calls share one format instead of adding another
    // to the workbook each time.
    if (!caption_) {
        caption_ = workbook_add_format(book_);
        if (!caption_)
            throw AnalysisError("The workbook " + file_.string() + " refused the caption format.");
        format_set_font_size(caption_, kCaptionPoints);
        format_set_shrink(caption_);
    }
    return caption_;
}

void XlsxWorkbook::close() {
    lxw_workbook* book = book_;
    book_ = nullptr; // closing frees the workbook, whatever its outcome
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        throw AnalysisError("The workbook " + file_.string() +
                            " could not be written: " + lxw_strerror(error));
    // The library names another program as the workbook's author: the copy names this one.
    std::optional<TemporaryFileBeside> copy;
    // The optional lets the temporary file be constructed inside the try and still outlive it, for
    // the copying and the rename below.
    try {
        copy.emplace(file_);
    } catch (const std::runtime_error& e) {
        throw AnalysisError("The workbook " + file_.string() + " could not be written: " + e.what() + ".");
    }
    copyZipReplacingEntry(file_, copy->path(), kApplicationPart, applicationProperties(sheets_));
    std::error_code ec;
    // Until this rename, file_ holds the workbook as the library wrote it, complete but with the
    // library's own properties. Both archive streams were closed when copyZipReplacingEntry
    // returned.
    std::filesystem::rename(copy->path(), file_, ec);
    if (ec)
        throw AnalysisError("The workbook " + file_.string() + " could not be written: " + ec.message());
}

std::string applicationProperties(const std::vector<std::string>& sheets) {
    // The count goes in twice, as the number of worksheets and as the size of the title vector;
    // both have to match the names written in the loop.
    const std::string count = std::to_string(sheets.size());
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "extended-properties\" xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/"
                      "2006/docPropsVTypes\"><Application>Varnek</Application><DocSecurity>0</DocSecurity>"
                      "<ScaleCrop>false</ScaleCrop><HeadingPairs><vt:vector size=\"2\" baseType=\"variant\">"
                      "<vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>" +
                      count +
                      "</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"" +
                      count + "\" baseType=\"lpstr\">";
    for (const std::string& sheet : sheets)
        xml += "<vt:lpstr>" + xmlText(sheet) + "</vt:lpstr>";
    xml += "</vt:vector></TitlesOfParts><LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>"
           "<HyperlinksChanged>false</HyperlinksChanged><AppVersion>" +
           applicationVersion() + "</AppVersion></Properties>";
    return xml;
}

// Takes an int because the header only forward-declares the library's structs and does not know
// its error enum.
void checkXlsx(int error, const std::string& what) {
    if (error != LXW_NO_ERROR)
        throw AnalysisError(what + ": " + lxw_strerror(static_cast<lxw_error>(error)));
}

} // namespace varnek
