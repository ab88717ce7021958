#include "ui/shell/WindowPrinting.h"

#include "ui/shell/WindowPicture.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

namespace varnek {

namespace {

/// A wide window prints across the page, a tall one along it.
void fitOrientation(QPrinter& printer, const QPixmap& picture, const QWidget* window) {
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
    painter.setViewport(page.x() + (page.width() - size.width()) / 2,
                        page.y() + (page.height() - size.height()) / 2, size.width(), size.height());
    painter.setWindow(picture.rect());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(0, 0, picture);
    return painter.end();
}

void printWindow(QWidget* window) {
    // The picture is taken before the dialog covers the window.
    const QPixmap picture = windowPicture(window);
    QPrinter printer(QPrinter::HighResolution);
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
