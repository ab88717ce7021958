#include "analysis/BatchWorkbook.h"

#include "analysis/TemporaryBeside.h"
#include "analysis/XlsxWorkbook.h"

#include <optional>
#include <stdexcept>
#include <xlsxwriter.h>

namespace varnek {

namespace {

void writePage(XlsxWorkbook& book, const BatchPage& page, int number) {
    const std::string name = page.sheetName.empty() ? sheetNameFor({}, number) : page.sheetName;
    lxw_worksheet* sheet = book.addWorksheet(name);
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
        lxw_image_options options{};
        options.x_scale = p.scale;
        options.y_scale = p.scale;
        checkXlsx(worksheet_insert_image_buffer_opt(sheet, static_cast<lxw_row_t>(p.cell.row - 1),
                                                    static_cast<lxw_col_t>(p.cell.column - 1),
                                                    reinterpret_cast<const unsigned char*>(p.png.constData()),
                                                    static_cast<size_t>(p.png.size()), &options),
                  "A picture of " + name);
    }
}

} // namespace

BatchPage& BatchWorkbook::page(int page) {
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
    std::optional<TemporaryFileBeside> temporary;
    try {
        temporary.emplace(file);
    } catch (const std::runtime_error& e) {
        throw AnalysisError("The workbook " + file.string() + " could not be written: " + e.what() + ".");
    }
    {
        XlsxWorkbook book(temporary->path());
        if (pages_.empty())
            book.addWorksheet(sheetNameFor({}, 1));
        for (std::size_t i = 0; i < pages_.size(); ++i)
            writePage(book, pages_[i], static_cast<int>(i + 1));
        book.close();
    }
    std::error_code ec;
    std::filesystem::rename(temporary->path(), file, ec);
    if (ec)
        throw AnalysisError("The workbook " + file.string() + " could not be written: " + ec.message());
}

} // namespace varnek
