#include "analysis/BatchWorkbook.h"

#include "analysis/XlsxWorkbook.h"

#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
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

/// A new empty file beside `target`, made as any new file is (its permissions 0666 less the umask), and
/// removed again unless kept.
class TemporaryBeside {
public:
    explicit TemporaryBeside(const std::filesystem::path& target) {
        const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            const std::filesystem::path candidate = folder / (target.filename().string() + "." + suffix());
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::close(fd);
                path_ = candidate;
                return;
            }
            error = errno;
        }
        throw AnalysisError("The workbook " + target.string() +
                            " could not be written: no file can be created in " + folder.string() + " (" +
                            std::strerror(error) + ").");
    }
    ~TemporaryBeside() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove(path_, ignored);
    }
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// The file stays: it was renamed to its place.
    void keep() { path_.clear(); }

private:
    static std::string suffix() {
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::string text(6, ' ');
        for (char& c : text)
            c = kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetters - 1))];
        return text;
    }

    std::filesystem::path path_;
};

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
    TemporaryBeside temporary(file);
    {
        XlsxWorkbook book(temporary.path());
        if (pages_.empty())
            book.addWorksheet(sheetNameFor({}, 1));
        for (std::size_t i = 0; i < pages_.size(); ++i)
            writePage(book, pages_[i], static_cast<int>(i + 1));
        book.close();
    }
    std::error_code ec;
    std::filesystem::rename(temporary.path(), file, ec);
    if (ec)
        throw AnalysisError("The workbook " + file.string() + " could not be written: " + ec.message());
    temporary.keep();
}

} // namespace varnek
