/*
 * Turns the collected pages into an xlsx file. page() grows the page list on demand, and save()
 * hands the pages in order to writePage(), which sets up one worksheet per page and places its
 * pictures, captions and notes. Picture sizes depend on statedDpi(), which reads the resolution
 * out of the PNG bytes so that the writer's own scaling can be cancelled. The workbook is built
 * under a temporary path and renamed over the target only after it has been closed.
 */
#include "analysis/BatchWorkbook.h"

#include "analysis/TemporaryBeside.h"
#include "analysis/XlsxWorkbook.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <xlsxwriter.h>

namespace varnek {

namespace {

constexpr uint8_t kPaperA4 = 9;
constexpr double kShownDpi = 96.0;

uint32_t bigEndian32(const QByteArray& b, qsizetype at) {
    const auto byte = [&](qsizetype i) {
        // Going through unsigned char matters where char is signed: a byte of 0x80 or more would
        // otherwise widen to 0xFFFFFF80 and spoil the bytes above it.
        return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i]));
    };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

/// The resolution a PNG states across and down (its pHYs chunk in pixels per metre), or 96 when it
/// states none: the workbook's writer shows a picture at 96 / that resolution of its pixel size.
std::pair<double, double> statedDpi(const QByteArray& png) {
    // After the 8-byte signature, a PNG is a run of chunks: 4 bytes length, 4 bytes type, the
    // data, 4 bytes CRC.
    constexpr qsizetype kSignature = 8;
    for (qsizetype at = kSignature; at + 12 <= png.size();) {
        const qsizetype length = bigEndian32(png, at);
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "pHYs" && length >= 9 && at + 8 + 9 <= png.size()) {
            if (png[at + 16] != 1) // not per metre: no resolution stated
                break;
            // Pixels per metre times 0.0254 metres per inch: 3780 becomes 96.012 dpi. A zero falls
            // back to 96 for that axis alone.
            const double x = bigEndian32(png, at + 8) * 0.0254;
            const double y = bigEndian32(png, at + 12) * 0.0254;
            return {x > 0.0 ? x : kShownDpi, y > 0.0 ? y : kShownDpi};
        }
        if (type == "IDAT" || type == "IEND")
            break; // pHYs comes before the image data
        at += 12 + length;
    }
    return {kShownDpi, kShownDpi};
}

void writePage(XlsxWorkbook& book, const BatchPage& page, int number) {
    const std::string name = page.sheetName.empty() ? sheetNameFor({}, number) : page.sheetName;
    lxw_worksheet* sheet = book.addWorksheet(name);
    worksheet_set_paper(sheet, kPaperA4);
    // Page columns count from 1 and worksheet columns from 0, so 3 picture columns set 0 to 2.
    // With no pixel width the default column widths stay.
    if (page.places.columnPixels > 0)
        checkXlsx(worksheet_set_column(sheet, 0, static_cast<lxw_col_t>(page.columns - 1),
                                       page.places.columnWidth, nullptr),
                  "The columns of " + name);
    if (page.orientation == 1)
        worksheet_set_portrait(sheet);
    else
        worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 1);
    book.setHeader(sheet, page.header, "The header of " + name);
    book.setFooter(sheet, page.footer, "The footer of " + name);
    worksheet_center_horizontally(sheet);
    worksheet_center_vertically(sheet);
    if (page.notes)
        checkXlsx(worksheet_write_string(sheet, static_cast<lxw_row_t>(page.notesRow - 1), 0,
                                         page.notes->c_str(), nullptr),
                  "The notes of " + name);
    for (const BatchPicture& p : page.pictures) {
        // Shown at its pixel size times the scale, whatever resolution its file states.
        const auto [dpiX, dpiY] = statedDpi(p.png);
        lxw_image_options options{};
        // The stated resolution cancels out: at scale 0.5 and 192 dpi the factor is 0.5 * 192 / 96
        // = 1.0, which the writer then shows at 96 / 192, half the pixel size.
        options.x_scale = p.scale * dpiX / kShownDpi;
        options.y_scale = p.scale * dpiY / kShownDpi;
        checkXlsx(worksheet_insert_image_buffer_opt(sheet, static_cast<lxw_row_t>(p.cell.row - 1),
                                                    static_cast<lxw_col_t>(p.cell.column - 1),
                                                    reinterpret_cast<const unsigned char*>(p.png.constData()),
                                                    static_cast<size_t>(p.png.size()), &options),
                  "A picture of " + name);
        if (!p.caption.empty())
            checkXlsx(worksheet_write_string(sheet, static_cast<lxw_row_t>(p.captionCell.row - 1),
                                             static_cast<lxw_col_t>(p.captionCell.column - 1),
                                             p.caption.c_str(), book.captionFormat()),
                      "A caption of " + name);
    }
}

} // namespace

BatchPage& BatchWorkbook::page(int page) {
    // The page number must be at least 1. Growing the vector may move its pages, so a reference
    // from an earlier call must not be used after a call that adds pages.
    if (static_cast<int>(pages_.size()) < page)
        pages_.resize(static_cast<std::size_t>(page));
    return pages_[static_cast<std::size_t>(page - 1)];
}

int BatchWorkbook::pictureCount() const {
    int n = 0;
    for (const BatchPage& p : pages_)
        n += static_cast<int>(p.pictures.size());
    return n;
}

void BatchWorkbook::save(const std::filesystem::path& file) const {
    // Optional, so that construction can fail inside the try while the object lives on until after
    // the rename.
    std::optional<TemporaryFileBeside> temporary;
    try {
        temporary.emplace(file);
    } catch (const std::runtime_error& e) {
        throw AnalysisError("The workbook " + file.string() + " could not be written: " + e.what() + ".");
    }
    {
        // The inner scope destroys the workbook object before its file is renamed.
        XlsxWorkbook book(temporary->path());
        if (pages_.empty())
            book.addWorksheet(sheetNameFor({}, 1));
        for (std::size_t i = 0; i < pages_.size(); ++i)
            writePage(book, pages_[i], static_cast<int>(i + 1));
        book.close();
    }
    std::error_code ec;
    // The error_code overload does not throw filesystem_error, so a failed rename reaches the
    // caller as AnalysisError like the other failures here.
    std::filesystem::rename(temporary->path(), file, ec);
    if (ec)
        throw AnalysisError("The workbook " + file.string() + " could not be written: " + ec.message());
}

} // namespace varnek
