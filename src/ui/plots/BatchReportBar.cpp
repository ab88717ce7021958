/*
 * Puts pictures of a display window into a batch report and shows the controls for it. The report
 * object holds the state, and the bar reads visibility and counter text back from it after each
 * step. The settings dialog feeds the report through signals, and closing that dialog starts it.
 * Copying then works until the report is closed. The station, the messages and the pictured window
 * are used by reference or pointer and have to outlive the bar's use of them.
 */
#include "ui/plots/BatchReportBar.h"

#include "ui/shell/WindowPicture.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace varnek {

namespace {

QPushButton* barButton(const QString& text, const QString& name, const QString& toolTip, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(toolTip);
    // Without keyboard focus, a click leaves the focus where it was in the display window.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

ScreenMetrics metricsOf(const QWidget& window) {
    // A window without a screen is measured by the primary one; with no screen at all the metrics
    // keep their default values.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QSize size = screen->size();
    return {size.width(), size.height(), screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()};
}

} // namespace

BatchReportBar::BatchReportBar(Station& station, UserMessages& messages, QWidget* pictured, QWidget* parent)
    : QWidget(parent), station_(station), messages_(messages), pictured_(pictured), report_(station) {
    setObjectName(QStringLiteral("batchReport"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    cmdPhotoCopy = barButton(QStringLiteral("Copy"), QStringLiteral("cmdPhotoCopy"),
                             QStringLiteral("Copy Display Window to Excel File"), this);
    cmdCloseFile = barButton(QStringLiteral("Close Report"), QStringLiteral("cmdCloseFile"),
                             QStringLiteral("Close Batch Report"), this);
    lblXLS = new QLabel(this);
    lblXLS->setObjectName(QStringLiteral("lblXLS"));
    lblXLS->setToolTip(QStringLiteral("XLS Sheet, Plots Saved"));
    // Room is reserved for a text as wide as "0000:  0/9", so the row does not shift as the
    // counter changes.
    lblXLS->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000:  0/9")));
    connect(cmdPhotoCopy, &QPushButton::clicked, this, &BatchReportBar::photoCopy);
    connect(cmdCloseFile, &QPushButton::clicked, this, &BatchReportBar::closeReport);
    row->addWidget(cmdPhotoCopy);
    row->addWidget(cmdCloseFile);
    row->addWidget(lblXLS);
    // The chooser is handed to the settings dialog as a function, with a cancelled choice returned
    // as no value. Qt does not ask about overwriting here.
    chooseFile_ = [this](const QString& folder) {
        const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Batch Reports"), folder,
                                                       QString::fromLatin1(kBatchFileFilter), nullptr,
                                                       QFileDialog::DontConfirmOverwrite);
        return f.isEmpty() ? std::nullopt : std::optional<QString>(f);
    };
    // The report learns of the new display first, because showControls() reads its state.
    report_.displayOpened();
    showControls();
}

void BatchReportBar::openDialog() {
    // While a dialog is open, a further request does nothing.
    if (dialog_)
        return;
    dialog_ =
        new frmBatchReport(station_.gBatchSettings, station_.gProjectBase, messages_, chooseFile_, this);
    connect(dialog_, &frmBatchReport::confirmed, this,
            [this](const BatchReportSettings& settings) { report_.confirm(settings); });
    connect(dialog_, &frmBatchReport::fileRefused, this, [this] { report_.refuse(); });
    connect(dialog_, &QDialog::finished, this, [this] {
        // A confirmation or refusal has reached the report through the signals above; this handler
        // runs for every way the dialog can finish.
        report_.start(); // whatever button closed the dialog
        showControls();
        // The dialog is still sending its signal here, so it is deleted later, from the event
        // loop. Clearing the pointer now is what lets openDialog() build another.
        dialog_->deleteLater();
        dialog_ = nullptr; // the next "Batch Reports..." opens a new dialog at once
    });
    dialog_->open();
}

void BatchReportBar::photoCopy() {
    if (!report_.copying())
        return;
    const QPixmap picture = windowPicture(pictured_);
    // The same picture goes to the clipboard and, as PNG bytes, into the report, so the two cannot
    // differ.
    QGuiApplication::clipboard()->setPixmap(picture);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The size in pixels and the screen's metrics go along with the bytes. Without a caption
    // function the caption is empty.
    report_.addPicture(png, picture.width(), picture.height(), metricsOf(*pictured_),
                       caption_ ? caption_() : std::string());
    showControls();
}

void BatchReportBar::closeReport() {
    // close() returns a text only when something went wrong; the controls are refreshed either
    // way.
    if (const auto problem = report_.close())
        messages_.warning(*problem);
    showControls();
}

void BatchReportBar::displayClosing() {
    if (const auto problem = report_.displayClosing())
        messages_.warning(*problem);
}

void BatchReportBar::showControls() {
    const bool shown = report_.controlsShown();
    for (QWidget* w : std::initializer_list<QWidget*>{cmdPhotoCopy, cmdCloseFile, lblXLS})
        w->setVisible(shown);
    lblXLS->setText(QString::fromStdString(report_.counterText()));
}

} // namespace varnek
