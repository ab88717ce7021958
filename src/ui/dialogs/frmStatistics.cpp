#include "ui/dialogs/frmStatistics.h"

#include "analysis/LimitChangeSummary.h"
#include "analysis/LimitGeneration.h"
#include "analysis/StatisticsGrid.h"
#include "model/RecordDamage.h"
#include "monitor/Permissions.h"
#include "ui/dialogs/frmSelectBins.h"
#include "ui/shell/ContextHelp.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace varnek {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kSelectBinsOffset = 315 / kTwipsPerPixel;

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
    setAttribute(Qt::WA_DeleteOnClose);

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

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gridStats, 1);
    layout->addLayout(bottom);
    // Wide enough for every column; the grid follows the window.
    resize(std::max(8800 / kTwipsPerPixel, width + 40), 5800 / kTwipsPerPixel + 60);

    tach_ = st_.gRefTach;
    computeTimer_.setInterval(0);
    connect(&computeTimer_, &QTimer::timeout, this, &frmStatistics::computeStep);
    try {
        computation_ = std::make_unique<ComputeStatistics>(st_, st_.gSelFirstPos, st_.gSelLastPos);
        firstRecord_ = st_.gSelFirstPos;
        lastRecord_ = st_.gSelLastPos;
        computeTimer_.start();
    } catch (const std::exception& e) {
        status_->setText(QString::fromStdString(e.what()));
        progress_->setVisible(false);
        messages_.warning(e.what());
    }
}

frmStatistics::~frmStatistics() = default;

void frmStatistics::computeStep() {
    if (!computation_) {
        computeTimer_.stop();
        return;
    }
    SteppedOperation::State state = SteppedOperation::State::Running;
    try {
        state = computation_->step();
    } catch (const std::exception& e) {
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
    computeTimer_.stop();
    std::string skipped;
    if (state == SteppedOperation::State::Done) {
        stats_ = computation_->result();
        skipped = skippedRecordsText(computation_->skippedRecords(), kNewLine);
    }
    computation_.reset();
    progress_->setVisible(false);
    fillGrid();
    if (!skipped.empty())
        messages_.information(skipped);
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
    const int records = lastRecord_ >= firstRecord_
                            ? lastRecord_ - firstRecord_ + 1
                            : st_.gConfig.acq.FifoRecords - firstRecord_ + lastRecord_ + 1;
    status_->setText(QStringLiteral("%1 records. Right-click for the report menu.").arg(records));
}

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
    menu.exec(gridStats->viewport()->mapToGlobal(pos));
}

void frmStatistics::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_S && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        saveReport();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmStatistics::saveReport() {
    if (!saveReportAllowed() || !saveReport_)
        return;
    st_.gRefTach = tach_;
    saveReport_(statisticsReportPreset(st_, firstRecord_, lastRecord_));
}

void frmStatistics::generateLimits() {
    if (!generateLimitsAllowed())
        return;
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
        const GeneratedLimits generated = varnek::GenerateLimits(st_, *stats_, triggerSigmas);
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
