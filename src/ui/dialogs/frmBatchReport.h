#pragma once
// "Batch Reports": the workbook file, page headers and footers, the notes line, plots per page,
// orientation and the sheet name of the spreadsheet batch report. The rules live in BatchReportDialog.

#include "analysis/BatchReportDialog.h"
#include "model/UserMessages.h"

#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace varnek {

class CheckedLineEdit;

class frmBatchReport : public QDialog {
    Q_OBJECT

public:
    /// The Browse save dialog, started in `folder`; nothing when cancelled.
    using FileChooser = std::function<std::optional<QString>(const QString& folder)>;

    frmBatchReport(const BatchReportSettings& stored, const std::filesystem::path& projectBase,
                   UserMessages& messages, FileChooser chooseFile, QWidget* parent = nullptr);
    ~frmBatchReport() override;

    /// The dialog's copy of the settings.
    const BatchReportSettings& settings() const { return rules_.settings(); }

    /// OK: checks the field being edited and the file name; closes on a valid name. False while open.
    bool ok();
    /// Browse: the save dialog, and the question before an existing file is replaced.
    void browse();

    QLineEdit* fileBox() const { return txtBrowse; }
    QLabel* formatLabel() const { return lblFormat; }
    QLineEdit* headerBox(int i) const { return txtHeader[static_cast<std::size_t>(i)]; }
    QLineEdit* footerBox(int i) const { return txtFooter[static_cast<std::size_t>(i)]; }
    CheckedLineEdit* notesBox() const { return txtNotes; }
    CheckedLineEdit* rowsBox() const { return txtPPR; }
    CheckedLineEdit* columnsBox() const { return txtPPC; }
    CheckedLineEdit* sheetNameBox() const { return txtShtName; }
    QRadioButton* orientationOption(int i) const { return optOrientation[static_cast<std::size_t>(i - 1)]; }

signals:
    /// OK with a valid file: the settings to take.
    void confirmed(const varnek::BatchReportSettings& settings);
    /// OK with a refused file name: copying stops (the dialog stays open).
    void fileRefused();

private:
    QWidget* buildFileFrame();
    QWidget* buildTextFrame(const QString& title, std::array<QLineEdit*, 3>& boxes, const QString& toolTip,
                            bool header);
    /// A frame with one text box that stores its text when it is left (and Enter moves on).
    QWidget* textBoxFrame(const QString& title, const char* name, const std::string& value,
                          CheckedLineEdit*& box, const std::function<void(const std::string&)>& store);
    CheckedLineEdit* plotCountBox(PlotCountBox box, const char* name);
    void showFormat();

    BatchReportDialog rules_;
    UserMessages& messages_;
    FileChooser chooseFile_;

    QLineEdit* txtBrowse = nullptr;
    QLabel* lblFormat = nullptr;
    std::array<QLineEdit*, 3> txtHeader{};
    std::array<QLineEdit*, 3> txtFooter{};
    CheckedLineEdit* txtNotes = nullptr;
    CheckedLineEdit* txtPPR = nullptr;
    CheckedLineEdit* txtPPC = nullptr;
    CheckedLineEdit* txtShtName = nullptr;
    std::array<QRadioButton*, 2> optOrientation{};
    QPushButton* cmdOK = nullptr;
};

} // namespace varnek
