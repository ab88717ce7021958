#pragma once
// The export dialog ("BackUp / Save Varnek Project"): copies the open project whole or in part to
// another base path, or writes the gauge values, the statistics or the alarm log of the history as a
// text file. The copy or export runs step by step from a timer, with its progress shown and Cancel
// stopping it; the written text file opens in the text viewer. On a network client the dialog only asks
// the server for a backup.

#include "analysis/ExportDialog.h"
#include "analysis/SteppedOperation.h"
#include "model/Clock.h"
#include "model/Station.h"
#include "model/TextViewer.h"
#include "model/UserMessages.h"
#include "storage/Project.h"
#include "ui/platform/FileChooser.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace varnek {

class NetworkSession;

/// What the dialog works with; all references must outlive it.
struct ExportServices {
    Station& station;
    Project& project;
    UserMessages& messages;
    TextViewer& textViewer;
    FileChooser& files;
    const Clock& clock;
    /// The main window's status text ("Exporting Data..."); empty restores it.
    std::function<void(const std::string&)> status;
    /// The busy pointer on (true) or off (false).
    std::function<void(bool)> busy;
};

class frmExport : public QDialog {
    Q_OBJECT

public:
    /// Opens the dialog on the project in force. `session` is the station's network session, or null
    /// when it has none: a client forwards its backup request through it.
    frmExport(ExportServices services, NetworkSession* session, QWidget* parent = nullptr);
    ~frmExport() override;

    /// "Save the Report" of the statistical report: ASCII file, statistics, its tach and range.
    void preset(const ExportPreset& preset);
    /// "Save Alarm Log" of the alarm log viewer: ASCII file, alarm log (offered also with an empty
    /// history, since the log does not depend on it).
    void presetAlarmLog();

    /// ExSave: chooses the destination and runs the chosen copy or export.
    void save();
    bool exporting() const { return operation_ != nullptr; }

    BackupFormat format() const;
    AsciiType asciiType() const;
    QRadioButton* formatOption(BackupFormat f) const { return optBackup.at(static_cast<std::size_t>(f)); }
    QComboBox* asciiList() const { return cmbASCII; }
    QComboBox* tachList() const { return cmbTach; }
    QGroupBox* rangeFrame() const { return frameRange; }
    QSpinBox* fromRecord() const { return StartRecord; }
    QSpinBox* toRecord() const { return EndRecord; }
    QLineEdit* fromDate() const { return ExStartDate; }
    QLineEdit* toDate() const { return ExEndDate; }
    QLabel* diskSpaceLabel() const { return lblDiskSpace; }
    QPushButton* saveButton() const { return cmdSave; }
    QPushButton* cancelButton() const { return cmdCancel; }

public slots:
    void reject() override;

private:
    QGroupBox* buildFormatFrame();
    QGroupBox* buildRangeFrame();
    void showPanels();
    void fromChanged(int value);
    void toChanged(int value);
    void showRecordDate(QLineEdit* box, int32_t position);
    std::optional<std::filesystem::path> chooseDestination(BackupFormat format);
    void start(std::unique_ptr<SteppedOperation> operation, bool textFile);
    void exportStep();
    void finishExport(bool keepOpen);
    void restore();

    ExportServices services_;
    Station& st_;
    NetworkSession* session_;
    std::unique_ptr<SteppedOperation> operation_;
    std::filesystem::path textFile_; // the text file being written, empty for a project copy
    std::filesystem::path copyBase_; // the project copy being written, empty for a text file
    bool writingText_ = false;
    QTimer exportTimer_;
    std::string shownStatus_;

    std::array<QRadioButton*, 3> optBackup{};
    QComboBox* cmbASCII;
    QComboBox* cmbTach;
    QGroupBox* frameRange;
    QSpinBox* StartRecord;
    QSpinBox* EndRecord;
    QLineEdit* ExStartDate;
    QLineEdit* ExEndDate;
    QLabel* lblDiskSpace;
    QProgressBar* progress_;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
};

} // namespace varnek
