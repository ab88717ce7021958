#pragma once
// The history selection dialog ("History Data") without its window: the mode it is opened in, the
// range sliders and their record numbers and byte positions, the labels, the tach buttons, the speed
// filter and the speed step, and what OK, OverLap and Cancel do. The window shows what this computes
// and drives the read that OK returns.

#include "analysis/SelectionRead.h"
#include "model/ConfigSet.h"
#include "model/Station.h"
#include "model/UserMessages.h"
#include "storage/HistoryFifo.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace varnek {

enum class SelectionMode { Display, Report, Overlap };

/// One of the three tach reference buttons.
struct TachButton {
    bool visible = false;
    std::string caption;   // the tach's input channel, "#0"
    std::string toolTip;   // that channel's name
    bool selected = false; // shown green
};

/// The history holds data for the dialog: FifoPointer > 1 or the FIFO has wrapped (a single record that
/// has not wrapped counts as empty).
bool historyHasData(const Station& st);
/// Largest slider value: FifoRecords once the FIFO has wrapped, else FifoPointer.
int32_t sliderMaximum(const Station& st);
/// Record number of slider value v (1 = oldest).
int32_t sliderRecord(const Station& st, int32_t value);

/// FSDate / FEDate: "dd-mmm-yyyy", CR LF, "hh:mm:ss . 000".
std::string rangeDateText(double timeStamp, int16_t milliseconds);
/// lblRPM1 / lblRPM2: FormatValue(speed) + " rpm".
std::string speedLabelText(float rpm);
/// The date-time written in the first 20 characters of a date box ("dd-mmm-yyyy hh:mm:ss"), or nothing
/// when they are not a date and time.
std::optional<double> parseDateBox(const std::string& text);

class HistorySelection {
public:
    static constexpr const char* kNoDataMessage = "There is no data in the History File.";
    static constexpr const char* kEndBeforeStartMessage = "End Cannot Come Before Start";
    static constexpr const char* kInvalidDateMessage = "Invalid Date Entered.";

    /// Loading the dialog. The mode comes from gOverlapMode (cleared at once) and gReportMode.
    /// `viewConfig` is the configuration of the data set being shown: the speed filter starts from the
    /// range of its reference tach channel. Scans the history and shows the no-data message when the
    /// history is empty.
    HistorySelection(Station& st, HistoryFifo& history, const ConfigSet& viewConfig, UserMessages& messages);

    SelectionMode mode() const { return mode_; }
    bool hasData() const { return hasData_; }
    int32_t sliderMaximum() const { return sliderMax_; }
    const std::string& oldestText() const { return oldestText_; }
    const std::string& newestText() const { return newestText_; }

    /// Panels: the speed labels when the project has a tach; the speed filter in display mode when the
    /// project has a tach and the history has data; tach buttons in report and overlap modes; the speed
    /// step and OverLap (in place of OK) in overlap mode.
    bool showSpeedLabels() const;
    bool showRpmFilter() const;
    bool showTachButtons() const { return mode_ != SelectionMode::Display; }
    bool showOverlap() const { return mode_ == SelectionMode::Overlap; }
    const std::array<TachButton, kMaxTachs>& tachButtons() const { return tachButtons_; }

    /// The dialog is activated: start slider 1, end slider at its maximum, both updated.
    void activate();
    /// Moves a slider; it may not pass the other one. Returns the value the slider ends at. Updates the
    /// byte position (gSelStartPos or gSelEndPos), the date box and the speed label.
    int32_t setStart(int32_t value);
    int32_t setEnd(int32_t value);
    int32_t startValue() const { return start_; }
    int32_t endValue() const { return end_; }
    const std::string& startDateText() const { return startDate_; }
    const std::string& endDateText() const { return endDate_; }
    const std::string& startSpeedText() const { return startSpeed_; }
    const std::string& endSpeedText() const { return endSpeed_; }

    /// A date typed into the Start box, once the box is left: a valid date moves the start slider to the
    /// nearest record at or after it (the newest when none is), and the end along when it would pass it.
    /// Returns the slider values; shows "Invalid Date Entered." and changes nothing when the text is
    /// not a date and time. Typed dates are whole seconds: a record's milliseconds do not count.
    bool startDateEntered(const std::string& text);
    /// The End box likewise: the nearest record at or before the date (the oldest when none is); the
    /// start moves back when it would pass it.
    bool endDateEntered(const std::string& text);

    /// A tach button: it becomes the reference tach (green) and the labels are refreshed.
    void selectTach(int tach);
    /// The +RPM and -RPM boxes: checking one unchecks the other.
    void setRunUpFilter(bool checked);
    void setCoastDownFilter(bool checked);
    bool runUpFilter() const { return runUp_; }
    bool coastDownFilter() const { return coastDown_; }

    /// The speed step box: its text as shown.
    const std::string& boxcarText() const { return boxcarText_; }
    /// The box loses the focus: gBoxcarRPM takes the leading number of `text` (0 when none); returns the
    /// text rewritten as that value, "#####0".
    const std::string& boxcarLeft(const std::string& text);

    /// OK with the texts of the two date boxes. Shows "End Cannot Come Before Start" and returns nothing
    /// when the start is later than the end. Otherwise copies the positions into gSelFirstPos and
    /// gSelLastPos and returns the read of the range (the caller steps it, then loads slot 1 in display
    /// mode).
    std::unique_ptr<SelectionRead> ok(const std::string& startDateBox, const std::string& endDateBox);
    /// Cancel: sets gSelCancelled; the selection keeps what it held.
    void cancel();

private:
    void update(bool start);
    bool dateEntered(const std::string& text, bool start);
    /// Slider values are in time order: the first whose record is at or after `when`, or past the end.
    int32_t firstValueFrom(double when) const;
    double recordTime(int32_t value) const;
    int referenceTachChannel() const;

    Station& st_;
    HistoryFifo& history_;
    const ConfigSet& viewConfig_;
    UserMessages& messages_;
    SelectionMode mode_ = SelectionMode::Display;
    bool hasData_ = false;
    int32_t sliderMax_ = 0;
    std::string oldestText_;
    std::string newestText_;
    std::array<TachButton, kMaxTachs> tachButtons_{};
    int32_t start_ = 1;
    int32_t end_ = 1;
    HistoryIndex startIndex_;
    HistoryIndex endIndex_;
    std::string startDate_;
    std::string endDate_;
    std::string startSpeed_;
    std::string endSpeed_;
    bool runUp_ = false;
    bool coastDown_ = false;
    std::string boxcarText_;
};

} // namespace varnek
