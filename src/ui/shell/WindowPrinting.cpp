/*
 * Prints a picture on one page, either filling it or below header lines. The window functions grab
 * the window first, while the picture functions take a finished pixmap; both set up a printer, by
 * dialog or for a PDF file, and leave the drawing to the two paint functions. These open the
 * painter themselves, so the printer must be fully set up before the call.
 */
#include "ui/shell/WindowPrinting.h"

#include "ui/shell/WindowPicture.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

namespace varnek {

namespace {

/// A wide window prints across the page, a tall one along it.
void fitOrientation(QPrinter& printer, const QPixmap& picture, const QWidget* window) {
    // A square picture counts as wide.
    printer.setPageOrientation(picture.width() >= picture.height() ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait);
    printer.setDocName(window->windowTitle());
}

} // namespace

bool paintFitted(QPrinter& printer, const QPixmap& picture) {
    QPainter painter;
    if (picture.isNull() || !painter.begin(&printer))
        return false;
    const QRect page = painter.viewport();
    QSize size = picture.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    // On a page of 4000 by 3000 a picture of 1000 by 500 scales to 4000 by 2000 and starts 500
    // down.
    painter.setViewport(page.x() + (page.width() - size.width()) / 2,
                        page.y() + (page.height() - size.height()) / 2, size.width(), size.height());
    // Maps the picture's own pixels onto that area, so drawing at 0, 0 fills it.
    painter.setWindow(picture.rect());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(0, 0, picture);
    return painter.end();
}

bool paintWithHeader(QPrinter& printer, const QPixmap& picture, const QStringList& header) {
    QPainter painter;
    if (picture.isNull() || !painter.begin(&printer))
        return false;
    const QRect page = painter.viewport();
    QFont font = painter.font();
    font.setPointSizeF(10.0);
    painter.setFont(font);
    // Measured for the printer, whose resolution differs from the screen's; screen metrics would
    // make the lines overlap.
    const QFontMetrics metrics(font, &printer);
    int y = page.top();
    for (const QString& line : header) {
        // drawText() takes the baseline, so y moves down before each line is drawn.
        y += metrics.height();
        painter.drawText(page.left(), y, line);
    }
    y += metrics.height() / 2;
    const QRect below(page.left(), y, page.width(), page.bottom() - y);
    QSize size = picture.size();
    size.scale(below.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(
        QRect(below.x() + (below.width() - size.width()) / 2, below.y(), size.width(), size.height()),
        picture);
    return painter.end();
}

void printPicture(QWidget* parent, const QPixmap& picture, const QStringList& header, const QString& title) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(title);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    paintWithHeader(printer, picture, header);
}

bool printPictureToPdf(const QPixmap& picture, const QStringList& header, const QString& title,
                       const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(title);
    // The size is read after the painter has ended; a missing file counts as 0.
    return paintWithHeader(printer, picture, header) && QFileInfo(path).size() > 0;
}

void printWindow(QWidget* window) {
    // The picture is taken before the dialog covers the window.
    const QPixmap picture = windowPicture(window);
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so the user sees this orientation and can still change it.
    fitOrientation(printer, picture, window);
    QPrintDialog dialog(&printer, window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    paintFitted(printer, picture);
}

bool printWindowToPdf(QWidget* window, const QString& path) {
    const QPixmap picture = windowPicture(window);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    fitOrientation(printer, picture, window);
    return paintFitted(printer, picture) && QFileInfo(path).size() > 0;
}

} // namespace varnek
