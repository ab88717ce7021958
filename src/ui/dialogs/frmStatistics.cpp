/*
 * Counts the statistics of a record range in small steps from a timer, so the window stays usable
 * meanwhile, and then counts the severity of the same records. computeStep is the only timer slot:
 * it advances computation_ first, and once startSeverity has created severity_ it passes every
 * tick to severityStep. stats_ stays empty until the first count is done, and saving and limit
 * generation both depend on it. Limits take a second path: generateLimits opens the options
 * dialog, whose callback runs GenerateLimits with the chosen multiplier. The tach reference and
 * record range are kept from the start, so later changes in the station do not affect this report.
 */
#include "ui/dialogs/frmStatistics.h"

#include "analysis/LimitChangeSummary.h"
#include "analysis/LimitGeneration.h"
#include "analysis/StatisticsGrid.h"
#include "display/SeverityMark.h"
#include "model/RecordDamage.h"
#include "monitor/Permissions.h"
#include "ui/dialogs/frmSelectBins.h"
#include "ui/shell/ContextHelp.h"
#include "ui/widgets/Colours.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace varnek {

namespace {

// Sizes given in twips become pixels by whole division: the offset of 315 gives 315 / 15 = 21
// pixels.
constexpr int kTwipsPerPixel = 15;
constexpr int kSelectBinsOffset = 315 / kTwipsPerPixel;
// Channel, name, units, records, minimum, average, maximum, worst zone.
constexpr int kSeverityColumns = 8;
constexpr int kSeverityGridHeight = 200;

// Each byte becomes one character, since the text is read as Latin-1 and not as UTF-8. The item
// has no owner until setItem hands it to a table.
QTableWidgetItem* cell(const std::string& s, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())));
    item->setTextAlignment(alignment);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

frmStatistics::frmStatistics(Station& station, Project& project, UserMessages& messages,
                             std::function<int()> securityLevel, QWidget* parent)
    : QWidget(parent, Qt::Window), st_(station), project_(project), messages_(messages),
      securityLevel_(std::move(securityLevel)) {
    setObjectName(QStringLiteral("frmStatistics"));
    setWindowTitle(QStringLiteral("Statistical Report"));
    installHelpKeys(this);
    // Closing the window destroys it, along with its timer and any count still under way, so a
    // pointer kept elsewhere does not outlive close().
    setAttribute(Qt::WA_DeleteOnClose);

    // kRows includes the heading row, which goes into the table header instead; table row 0
    // therefore shows row 1 of the StatisticsGrid cells.
    gridStats = new QTableWidget(StatisticsGrid::kRows - 1, StatisticsGrid::kColumns, this);
    gridStats->setObjectName(QStringLiteral("gridStats"));
    QStringList headers;
    for (const char* h : StatisticsGrid::kHeaders)
        headers << QString::fromLatin1(h);
    gridStats->setHorizontalHeaderLabels(headers);
    gridStats->verticalHeader()->setVisible(false);
    gridStats->verticalHeader()->setDefaultSectionSize(gridStats->fontMetrics().height() + 6);
    gridStats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridStats->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridStats->setAlternatingRowColors(true);
    int width = 0;
    for (int c = 0; c < StatisticsGrid::kColumns; ++c) {
        const int w = StatisticsGrid::kColumnWidths[static_cast<std::size_t>(c)] / kTwipsPerPixel + 8;
        gridStats->setColumnWidth(c, w);
        width += w;
    }
    gridStats->horizontalHeader()->setStretchLastSection(true);
    gridStats->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridStats, &QWidget::customContextMenuRequested, this, &frmStatistics::showPopupMenu);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setRange(0, 100);
    status_ = new QLabel(QStringLiteral("Reading Data..."), this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(progress_, 1);

    lblSeverity = new QLabel(QStringLiteral("Severity"), this);
    lblSeverity->setObjectName(QStringLiteral("lblSeverity"));
    lblSeverity->setTextFormat(Qt::PlainText);
    gridSeverity = new QTableWidget(0, kSeverityColumns, this);
    gridSeverity->setObjectName(QStringLiteral("gridSeverity"));
    gridSeverity->verticalHeader()->setVisible(false);
    gridSeverity->verticalHeader()->setDefaultSectionSize(gridStats->fontMetrics().height() + 6);
    gridSeverity->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridSeverity->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The severity grid borrows the first eight widths of the statistics grid, so kColumnWidths
    // must keep at least kSeverityColumns entries.
    for (int c = 0; c < kSeverityColumns; ++c)
        gridSeverity->setColumnWidth(
            c, StatisticsGrid::kColumnWidths[static_cast<std::size_t>(c)] / kTwipsPerPixel + 8);
    gridSeverity->horizontalHeader()->setStretchLastSection(true);
    gridSeverity->setMaximumHeight(kSeverityGridHeight);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gridStats, 1);
    layout->addWidget(lblSeverity);
    layout->addWidget(gridSeverity);
    layout->addLayout(bottom);
    // Wide enough for every column; the grid follows the window.
    resize(std::max(8800 / kTwipsPerPixel, width + 40), 5800 / kTwipsPerPixel + 60);

    // Kept because gRefTach belongs to the whole station and may change while the window is open;
    // saveReport and GenerateLimits put this value back before they use the station.
    tach_ = st_.gRefTach;
    // An interval of 0 fires on each pass of the event loop, so one step runs at a time and
    // painting and input get their turn between steps.
    computeTimer_.setInterval(0);
    connect(&computeTimer_, &QTimer::timeout, this, &frmStatistics::computeStep);
    try {
        computation_ = std::make_unique<ComputeStatistics>(st_, st_.gSelFirstPos, st_.gSelLastPos);
        // Read only after ComputeStatistics has been built, because that turns the index-file
        // positions in the station into record numbers. Taken earlier, these would be positions,
        // and the severity range and record count would be wrong.
        firstRecord_ = st_.gSelFirstPos;
        lastRecord_ = st_.gSelLastPos;
        computeTimer_.start();
    } catch (const std::exception& e) {
        // The timer was never started and stats_ is empty, so the window stays open with the
        // reason in its status line and both menu entries disabled.
        status_->setText(QString::fromStdString(e.what()));
        progress_->setVisible(false);
        messages_.warning(e.what());
    }
}

frmStatistics::~frmStatistics() = default;

// Does one step of whichever count is active. The end of the bin count either hands the running
// timer over to the severity or finishes the work here.
void frmStatistics::computeStep() {
    if (severity_) {
        severityStep();
        return;
    }
    if (!computation_) {
        computeTimer_.stop();
        return;
    }
    SteppedOperation::State state = SteppedOperation::State::Running;
    try {
        state = computation_->step();
    } catch (const std::exception& e) {
        // Stopped and reset before the warning appears, since a message box runs its own event
        // loop in which the timer would go on calling this slot.
        computeTimer_.stop();
        computation_.reset();
        progress_->setVisible(false);
        status_->setText(QString::fromStdString(e.what()));
        messages_.warning(e.what());
        return;
    }
    progress_->setValue(computation_->percent());
    if (state == SteppedOperation::State::Running)
        return;
    // The result and the skipped records are taken before the computation is destroyed. A
    // cancelled count leaves stats_ empty, which fillGrid shows as "Stopped." and which keeps the
    // severity from starting.
    if (state == SteppedOperation::State::Done) {
        stats_ = computation_->result();
        skipped_ = computation_->skippedRecords();
    }
    computation_.reset();
    fillGrid();
    if (stats_ && startSeverity())
        return; // the timer goes on with the severity
    computeTimer_.stop();
    progress_->setVisible(false);
    tellSkipped();
}

// If the constructor throws, severity_ stays null, so computeStep sees false and ends the work
// with the bin statistics alone.
bool frmStatistics::startSeverity() {
    try {
        severity_ = std::make_unique<ComputeSeverityStatistics>(
            st_.gProjectBase, wrappedRange(firstRecord_, lastRecord_, st_.gConfig.acq.FifoRecords), tach_,
            projectMachineClass(st_));
    } catch (const std::exception& e) {
        // The bins stand without it; the caption says why.
        lblSeverity->setText(QStringLiteral("Severity: ") + QString::fromStdString(e.what()));
        return false;
    }
    lblSeverity->setText(QStringLiteral("Severity: reading the waveforms..."));
    return true;
}

void frmStatistics::severityStep() {
    SteppedOperation::State state = SteppedOperation::State::Running;
    try {
        // Cancelling is checked before each step, so a set flag ends the count without reading
        // further.
        state = st_.gSelCancelled ? SteppedOperation::State::Cancelled : severity_->step();
    } catch (const std::exception& e) {
        lblSeverity->setText(QStringLiteral("Severity: ") + QString::fromStdString(e.what()));
        // A failed step ends like a cancelled one: the caption keeps the error, the severity grid
        // is not filled and the bin statistics remain.
        state = SteppedOperation::State::Cancelled;
    }
    progress_->setValue(severity_->percent());
    if (state == SteppedOperation::State::Running)
        return;
    computeTimer_.stop();
    progress_->setVisible(false);
    if (state == SteppedOperation::State::Done) {
        fillSeverityGrid(severity_->result());
        // Both counts go over the same records and can report the same line, so only lines not yet
        // in the list are added and the operator reads each one once.
        for (const std::string& line : severity_->skippedRecords())
            if (std::find(skipped_.begin(), skipped_.end(), line) == skipped_.end())
                skipped_.push_back(line);
    }
    // Cleared before the message is shown, so computing() is already false while the box is open.
    severity_.reset();
    tellSkipped();
}

// Row 0 of the text rows holds the headings, so text row r goes to table row r - 1 and describes
// result.channels[r - 1]. The zone colour relies on severityRows keeping one row per channel in
// that same order.
void frmStatistics::fillSeverityGrid(const SeverityRangeResult& result) {
    const auto rows = severityRows(result, st_.gConfig.chan);
    if (rows.empty()) {
        lblSeverity->setText(QStringLiteral("Severity: no bearing-housing vibration channel."));
        gridSeverity->setRowCount(0);
        return;
    }
    lblSeverity->setText(QString::fromStdString(severityTitle(result.machine)));
    QStringList headers;
    for (const std::string& h : rows.front())
        headers << QString::fromStdString(h);
    gridSeverity->setHorizontalHeaderLabels(headers);
    gridSeverity->setRowCount(static_cast<int>(rows.size()) - 1);
    for (std::size_t r = 1; r < rows.size(); ++r)
        for (int c = 0; c < kSeverityColumns; ++c) {
            // Channel and the figures from column 3 on are right-aligned; name and units, columns
            // 1 and 2, are left-aligned.
            const Qt::Alignment alignment =
                (c == 0 || c >= 3) ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
            QTableWidgetItem* item = cell(rows[r][static_cast<std::size_t>(c)], alignment);
            if (c == kSeverityColumns - 1) {
                const ChannelSeverityRange& ch = result.channels[r - 1];
                const QColor zone = colourOf(zoneColour(ch.worst), palette());
                item->setBackground(zone);
                // The text colour is derived from the zone colour so that it stays readable on it.
                item->setForeground(textColourOn(zone));
                item->setTextAlignment(Qt::AlignCenter);
            }
            gridSeverity->setItem(static_cast<int>(r) - 1, c, item);
        }
}

// Runs once at the end of the work, whether or not the severity was counted, and empties the list
// so nothing is told twice.
void frmStatistics::tellSkipped() {
    if (!skipped_.empty())
        messages_.information(skippedRecordsText(skipped_, kNewLine));
    skipped_.clear();
}

void frmStatistics::fillGrid() {
    if (!stats_) {
        status_->setText(QStringLiteral("Stopped."));
        return;
    }
    const StatisticsGrid grid = BuildStatisticsGrid(st_, *stats_);
    for (int r = 1; r < StatisticsGrid::kRows; ++r)
        for (int c = 0; c < StatisticsGrid::kColumns; ++c) {
            const Qt::Alignment alignment =
                (c == 0 || c >= 4) ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
            gridStats->setItem(
                r - 1, c,
                cell(grid.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], alignment));
        }
    // The history is a ring, so a range may run past its end. With 1000 records, first 990 and
    // last 10, the count is 1000 - 990 + 10 + 1 = 21: ten records from 990 to 999 and eleven from
    // 0 to 10.
    const int records = lastRecord_ >= firstRecord_
                            ? lastRecord_ - firstRecord_ + 1
                            : st_.gConfig.acq.FifoRecords - firstRecord_ + lastRecord_ + 1;
    status_->setText(QStringLiteral("%1 records. Right-click for the report menu.").arg(records));
}

// The level is asked for on each call, so a change while the window is open counts from the next
// menu or key press.
bool frmStatistics::saveReportAllowed() const {
    return stats_ && allowed(SecuredItem::SaveStatisticsReport, securityLevel_());
}

bool frmStatistics::generateLimitsAllowed() const {
    return stats_ && allowed(SecuredItem::GenerateLimits, securityLevel_());
}

void frmStatistics::showPopupMenu(const QPoint& pos) {
    QMenu menu(this);
    menu.setTitle(QStringLiteral("File"));
    QAction* save = menu.addAction(QStringLiteral("Save the Report"), this, &frmStatistics::saveReport);
    save->setObjectName(QStringLiteral("mnuSaveReport"));
    save->setEnabled(saveReportAllowed());
    QAction* limits = menu.addAction(QStringLiteral("Generate Limits"), this, &frmStatistics::generateLimits);
    limits->setObjectName(QStringLiteral("mnuGenLimits"));
    limits->setEnabled(generateLimitsAllowed());
    // The position arrives in viewport coordinates, so it is mapped from the viewport and not from
    // the grid, whose header would shift it.
    menu.exec(gridStats->viewport()->mapToGlobal(pos));
}

void frmStatistics::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Plain S and Shift+S save the report; with Ctrl or Alt the key goes on to the base class. The
    // key bypasses the menu, which is why saveReport checks the permission itself.
    if (event->key() == Qt::Key_S && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        saveReport();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmStatistics::saveReport() {
    if (!saveReportAllowed() || !saveReport_)
        return;
    // Set before the preset is built, because the preset is made from the station.
    st_.gRefTach = tach_;
    saveReport_(statisticsReportPreset(st_, firstRecord_, lastRecord_));
}

void frmStatistics::generateLimits() {
    if (!generateLimitsAllowed())
        return;
    // open() returns at once, so the dialog must live on the heap; it deletes itself when it
    // finishes, by OK or Cancel.
    auto* dialog = new frmSelectBins(
        st_, messages_, [this](float sigmas) { GenerateLimits(sigmas); }, this);
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->setWindowFlag(Qt::Dialog);
    dialog->move(pos() + QPoint(kSelectBinsOffset, kSelectBinsOffset));
    dialog->open();
}

void frmStatistics::GenerateLimits(float triggerSigmas) {
    if (!stats_)
        return;
    // The limits belong to the tach reference the statistics were counted for.
    st_.gRefTach = tach_;
    try {
        // The namespace is needed: inside the class the bare name finds the member function, not
        // the free one that does the calculation.
        const GeneratedLimits generated = varnek::GenerateLimits(st_, *stats_, triggerSigmas);
        // With a handler the question is asked here and the handler stores the limits; without
        // one, storeGeneratedLimits does the storing. A No, a false result or an exception all
        // skip limitsStored_, so it hears only of limits that were stored.
        if (applyLimits_) {
            if (!messages_.question(saveNewLimitsQuestion(st_, generated)))
                return;
            applyLimits_(generated);
        } else if (!storeGeneratedLimits(project_, generated, messages_)) {
            return;
        }
        if (limitsStored_)
            limitsStored_();
    } catch (const std::exception& e) {
        messages_.warning(e.what());
    }
}

} // namespace varnek
