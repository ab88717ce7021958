#pragma once
// The statistical report ("Statistical Report"): minimum, average, maximum and deviation of every gauge
// bin of every channel over the range chosen in the history selection dialog, one grid row per channel
// and bin. The statistics are counted step by step from a timer when the window opens. Its pop-up menu
// saves the report as text and generates alarm limits from it, both at the manager level only.

#include "analysis/ExportDialog.h"
#include "analysis/LimitGeneration.h"
#include "analysis/SeverityStatistics.h"
#include "analysis/Statistics.h"
#include "model/Station.h"
#include "model/UserMessages.h"
#include "storage/Project.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QTableWidget;

namespace varnek {

class frmStatistics : public QWidget {
    Q_OBJECT

public:
    /// Starts counting the range gSelFirstPos..gSelLastPos (index-file positions, turned into record
    /// numbers in place) of tach reference gRefTach. `securityLevel` gives the level in force.
    frmStatistics(Station& station, Project& project, UserMessages& messages,
                  std::function<int()> securityLevel, QWidget* parent = nullptr);
    ~frmStatistics() override;

    /// "Save the Report" opens the export dialog with this preset.
    void setSaveReportHandler(std::function<void(const ExportPreset&)> handler) {
        saveReport_ = std::move(handler);
    }
    /// New limits were stored (the main window redraws its limit pointers).
    void setLimitsStoredHandler(std::function<void()> handler) { limitsStored_ = std::move(handler); }
    /// Puts generated limits in force once the operator said Yes (throws when they cannot be stored).
    /// Without it they are stored as a new configuration set here.
    void setApplyLimitsHandler(std::function<void(const GeneratedLimits&)> handler) {
        applyLimits_ = std::move(handler);
    }

    bool computing() const { return computation_ != nullptr || severity_ != nullptr; }
    /// The statistics, once counted.
    const std::optional<BinStatistics>& statistics() const { return stats_; }
    QTableWidget* grid() const { return gridStats; }
    /// The "Severity" group: a row per bearing-housing channel, counted after the bins.
    QTableWidget* severityGrid() const { return gridSeverity; }
    QLabel* severityCaption() const { return lblSeverity; }

    /// The pop-up entries are enabled at the level in force (and once the statistics are counted).
    bool saveReportAllowed() const;
    bool generateLimitsAllowed() const;
    /// "Save the Report".
    void saveReport();
    /// "Generate Limits": the limit-generation options, modal over the report.
    void generateLimits();
    /// Computes limits (and triggers) from the statistics with TriggerSigmas and asks whether to store
    /// them as a new configuration set.
    void GenerateLimits(float triggerSigmas);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void computeStep();
    void fillGrid();
    /// Starts the severity of the same records once the bins are counted; false when it cannot start.
    bool startSeverity();
    void severityStep();
    void fillSeverityGrid(const SeverityRangeResult& result);
    void tellSkipped();
    void showPopupMenu(const QPoint& pos);

    Station& st_;
    Project& project_;
    UserMessages& messages_;
    std::function<int()> securityLevel_;
    std::function<void(const ExportPreset&)> saveReport_;
    std::function<void()> limitsStored_;
    std::function<void(const GeneratedLimits&)> applyLimits_;
    std::unique_ptr<ComputeStatistics> computation_;
    std::optional<BinStatistics> stats_;
    std::unique_ptr<ComputeSeverityStatistics> severity_;
    std::vector<std::string> skipped_;
    int32_t firstRecord_ = 0;
    int32_t lastRecord_ = 0;
    int16_t tach_ = 1;
    QTimer computeTimer_;

    QTableWidget* gridStats;
    QLabel* lblSeverity;
    QTableWidget* gridSeverity;
    QProgressBar* progress_;
    QLabel* status_;
};

} // namespace varnek
