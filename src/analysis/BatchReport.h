#pragma once
// A running batch report: the report states (off; on, confirmed without a workbook; started; started
// with copying off), the page and position counters and the workbook collected in memory until the
// report is closed. The display window's buttons, its counter and the plot windows' "X" key call it.

#include "analysis/BatchWorkbook.h"
#include "model/BatchReportState.h"

#include <QByteArray>
#include <optional>
#include <string>

namespace varnek {

class BatchReport {
public:
    explicit BatchReport(BatchReportState& state) : st_(state) {}

    /// OK with a valid file: the settings are taken and the display shows the report's controls.
    void confirm(const BatchReportSettings& settings);
    /// OK with a file name that is refused: copying stops; a started workbook stays open.
    void refuse();
    /// StartBatchReport: opens the workbook when the report is confirmed and not started yet.
    void start();
    /// Whether a picture taken now goes into the report.
    bool copying() const { return st_.gBatchStarted && st_.gBatchReportOn; }
    /// Whether the display shows the copy and close buttons and the counter.
    bool controlsShown() const { return controlsShown_; }

    /// The copy button: adds a picture of `widthPixels` x `heightPixels` (PNG bytes) taken on `screen`,
    /// with `caption` in the cell under it (pictureCaption). The picture is shown at its own size, or
    /// smaller when its place on the page is smaller. False (nothing added) while not copying.
    bool addPicture(const QByteArray& png, int widthPixels, int heightPixels, const ScreenMetrics& screen,
                    const std::string& caption = {});
    /// The place a picture of the current settings gets on its page: the size to draw pictures at.
    PagePlaces places() const { return pagePlaces(st_.gBatchSettings); }

    /// The close button: writes the workbook of a started report (also with copying off, so the pictures
    /// taken are kept) and ends the report. On a failed write the report stays open and the message is
    /// returned.
    std::optional<std::string> close();
    /// The display window closes: a started report is written and ended whatever happens.
    std::optional<std::string> displayClosing();
    /// The display window opens: no report runs.
    void displayOpened();

    /// The caption of the counter (lblXLS).
    std::string counterText() const;
    const BatchWorkbook& workbook() const { return book_; }

private:
    void setUpPage(BatchPage& page);
    /// Writes a started report's workbook; the message of a failure.
    std::optional<std::string> save() const;
    void end();

    BatchReportState& st_;
    BatchWorkbook book_;
    bool controlsShown_ = false;
};

} // namespace varnek
