#pragma once
// The batch report on the display window's toolbar: the copy and close buttons and the counter, shown
// while a report runs, the "Batch Reports" dialog and the picture of the display window each copy adds.

#include "analysis/BatchReport.h"
#include "model/Station.h"
#include "model/UserMessages.h"
#include "ui/dialogs/frmBatchReport.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace varnek {

class BatchReportBar : public QWidget {
    Q_OBJECT

public:
    /// `pictured` is the window each copy takes a picture of (the display window).
    BatchReportBar(Station& station, UserMessages& messages, QWidget* pictured, QWidget* parent = nullptr);

    /// "Batch Reports...": the dialog; the report starts when it closes (StartBatchReport).
    void openDialog();
    /// cmdPhotoCopy, and the "X" key of a plot window.
    void photoCopy();
    /// cmdCloseFile.
    void closeReport();
    /// The display window closes: a running report is written.
    void displayClosing();

    void setFileChooser(frmBatchReport::FileChooser chooser) { chooseFile_ = std::move(chooser); }
    /// What the caption under each picture says (batchPictureCaption of the display).
    void setCaption(std::function<std::string()> caption) { caption_ = std::move(caption); }
    const BatchReport& report() const { return report_; }
    frmBatchReport* dialog() const { return dialog_; }
    QPushButton* copyButton() const { return cmdPhotoCopy; }
    QPushButton* closeButton() const { return cmdCloseFile; }
    QLabel* counter() const { return lblXLS; }

private:
    void showControls();

    Station& station_;
    UserMessages& messages_;
    QWidget* pictured_;
    BatchReport report_;
    frmBatchReport::FileChooser chooseFile_;
    std::function<std::string()> caption_;
    QPointer<frmBatchReport> dialog_;
    QPushButton* cmdPhotoCopy = nullptr;
    QPushButton* cmdCloseFile = nullptr;
    QLabel* lblXLS = nullptr;
};

} // namespace varnek
