#pragma once
// Printing a window: its picture fitted to the page, through the print dialog (which offers printing to
// a PDF file when no printer is installed) or straight to a PDF file.

#include <QString>
#include <QStringList>

class QPixmap;
class QPrinter;
class QWidget;

namespace varnek {

/// Draws `picture` as large as the printable area allows, keeping its proportions, centred on the page;
/// false when the printer cannot be opened (a PDF file that cannot be written).
bool paintFitted(QPrinter& printer, const QPixmap& picture);

/// Draws the `header` lines at the top of the page and `picture` fitted below them.
bool paintWithHeader(QPrinter& printer, const QPixmap& picture, const QStringList& header);

/// Asks for a printer and prints `picture` below `header` on one page.
void printPicture(QWidget* parent, const QPixmap& picture, const QStringList& header, const QString& title);

/// The same to the PDF file `path`; false (and no file) when it cannot be written.
bool printPictureToPdf(const QPixmap& picture, const QStringList& header, const QString& title,
                       const QString& path);

/// Asks for a printer (landscape by default) and prints the window's picture on one page.
void printWindow(QWidget* window);

/// Prints the window's picture to the PDF file `path`; false (and no file) when it cannot be written.
bool printWindowToPdf(QWidget* window, const QString& path);

} // namespace varnek
