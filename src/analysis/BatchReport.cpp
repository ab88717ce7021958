/*
 * Collects pictures in an in-memory workbook, page by page, and writes it out when the report
 * ends. Two flags in the shared state steer it: gBatchStarted means a workbook is open,
 * gBatchReportOn that copying is allowed, and addPicture() needs both. confirm() has to come
 * before start(), which resets the counters; each picture then moves the position on, and the
 * first one on a page lays that page out.
 */
#include "analysis/BatchReport.h"

#include "analysis/AnalysisError.h"

namespace varnek {

void BatchReport::confirm(const BatchReportSettings& settings) {
    st_.gBatchSettings = settings;
    st_.gBatchReportOn = true;
    controlsShown_ = true;
}

void BatchReport::refuse() {
    st_.gBatchReportOn = false;
}

void BatchReport::start() {
    if (st_.gBatchStarted || !st_.gBatchReportOn)
        return; // a running workbook goes on under the settings confirmed last
    st_.gBatchStarted = true;
    book_ = BatchWorkbook();
    // From page 0, plot 0, nextPosition() puts the first picture at page 1, plot 1.
    st_.gBatchPage = 0;
    st_.gBatchPlot = 0;
}

bool BatchReport::addPicture(const QByteArray& png, int widthPixels, int heightPixels,
                             const ScreenMetrics& screen, const std::string& caption) {
    if (!copying())
        return false;
    const BatchReportSettings& s = st_.gBatchSettings;
    st_.gCaptureHeight = pixelsToHimetric(heightPixels, screen.dpiY);
    st_.gCaptureWidth = pixelsToHimetric(widthPixels, screen.dpiX);
    const PlotPosition at = nextPosition({st_.gBatchPage, st_.gBatchPlot}, plotsPerPage(s));
    st_.gBatchPage = static_cast<int16_t>(at.page);
    st_.gBatchPlot = static_cast<int16_t>(at.plot);
    BatchPage& page = book_.page(at.page);
    // The places are worked out at a page's first picture and reused for its later ones.
    // gRowsPerPlot must be set before setUpPage(), which derives the notes row from it.
    if (at.plot == 1) {
        // Each place is a column of its own: one column per picture across the page.
        page.places = pagePlaces(s);
        st_.gRowsPerPlot = page.places.rowsPerPlot;
        st_.gColsPerPlot = 1;
        setUpPage(page);
    }
    // With two columns and 15 rows per plot, plot 3 lands in row 16, column 1.
    const Cell cell = pasteCell(at.plot, plotColumnsOf(s), st_.gRowsPerPlot, st_.gColsPerPlot);
    page.pictures.push_back({cell, png, pictureScale(widthPixels, heightPixels, page.places), caption,
                             captionCell(cell, page.places)});
    return true;
}

void BatchReport::setUpPage(BatchPage& page) {
    const BatchReportSettings& s = st_.gBatchSettings;
    // Saved first, because the reset on the next line would wipe the places addPicture() has just
    // stored.
    const PagePlaces places = page.places;
    page = BatchPage{};
    page.places = places;
    page.columns = plotColumnsOf(s);
    page.orientation = orientationOf(s);
    page.header = pageHeaderText(s.Header);
    page.footer = pageHeaderText(s.Footer);
    page.notes = notesLine(s.Notes);
    page.notesRow = notesRow(plotRowsOf(s), st_.gRowsPerPlot);
    if (!s.SheetName.empty())
        page.sheetName = sheetNameFor(s.SheetName, st_.gBatchPage);
}

std::optional<std::string> BatchReport::save() const {
    if (!st_.gBatchStarted)
        return std::nullopt;
    // Only an AnalysisError becomes a message; other exceptions pass on to the caller.
    try {
        book_.save(st_.gBatchSettings.FileName);
    } catch (const AnalysisError& e) {
        return e.what();
    }
    return std::nullopt;
}

std::optional<std::string> BatchReport::close() {
    // Returning before end() keeps the pictures, so close() can be tried again, also under a file
    // name confirmed in the meantime.
    if (auto problem = save())
        return problem;
    end();
    return std::nullopt;
}

std::optional<std::string> BatchReport::displayClosing() {
    const auto problem = save();
    end();
    return problem;
}

void BatchReport::displayOpened() {
    end();
}

void BatchReport::end() {
    st_.gBatchStarted = false;
    st_.gBatchReportOn = false;
    controlsShown_ = false;
    book_ = BatchWorkbook();
}

std::string BatchReport::counterText() const {
    return batchCounterText(st_.gBatchPage, st_.gBatchPlot, plotsPerPage(st_.gBatchSettings));
}

} // namespace varnek
