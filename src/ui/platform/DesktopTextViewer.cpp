/*
 * Hands a file or folder to the desktop as a local URL; the result tells whether that request
 * succeeded, not what the opened program does.
 */
#include "ui/platform/DesktopTextViewer.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace varnek {

bool DesktopTextViewer::open(const std::filesystem::path& file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

bool DesktopTextViewer::openFolder(const std::filesystem::path& folder) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
}

} // namespace varnek
