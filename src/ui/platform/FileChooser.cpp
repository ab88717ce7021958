/*
 * Asks the operator for file names through Qt's dialogs and turns a cancelled dialog into an empty
 * optional, so callers need just one test. Names for a new project or an overlap file take a path
 * of their own that also confirms creating a missing file. The remaining dialogs pass their result
 * through a small helper. Nothing here creates or opens a file; only names are returned.
 */
#include "ui/platform/FileChooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace varnek {

namespace {

std::optional<QString> chosen(const QString& name) {
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

/// A save dialog that asks before it creates a file that does not exist yet.
std::optional<QString> fileToCreate(QWidget* parent, const QString& caption, const QString& folder,
                                    const char* filter) {
    // Qt itself asks before an existing file is replaced, because that check is not switched off
    // here. The question below covers the opposite case, so each name is confirmed once.
    const QString name = QFileDialog::getSaveFileName(parent, caption, folder, QString::fromLatin1(filter));
    if (name.isEmpty())
        return std::nullopt;
    if (!QFileInfo::exists(name)) {
        const auto answer = QMessageBox::question(
            parent, caption,
            QFileInfo(name).fileName() + QStringLiteral("\nThis file does not exist.\nCreate the file?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes)
            return std::nullopt;
    }
    return name;
}

} // namespace

std::optional<QString> QtFileChooser::projectToCreate(QWidget* parent, const QString& folder) {
    return fileToCreate(parent, QStringLiteral("New Project"), folder, kProjectFilter);
}

std::optional<QString> QtFileChooser::overlapFile(QWidget* parent, const QString& folder) {
    return fileToCreate(parent, QStringLiteral("Save Overlap File"), folder, kOverlapFilter);
}

std::optional<QString> QtFileChooser::projectToOpen(QWidget* parent, const QString& folder) {
    return chosen(QFileDialog::getOpenFileName(parent, QStringLiteral("Open Project"), folder,
                                               QString::fromLatin1(kProjectFilter)));
}

std::optional<QString> QtFileChooser::machinePicture(QWidget* parent, const QString& folder) {
    return chosen(QFileDialog::getOpenFileName(parent, QStringLiteral("Machine Picture"), folder,
                                               QString::fromLatin1(kPictureFilter)));
}

std::optional<QString> QtFileChooser::textExportFile(QWidget* parent, const QString& folder) {
    // This selects the text filter at the start and receives the operator's final choice. Its text
    // has to match an entry of kTextExportFilters exactly.
    QString filter = QString::fromLatin1(kTextFilter);
    QString name = QFileDialog::getSaveFileName(parent, QStringLiteral("Save As"), folder,
                                                QString::fromLatin1(kTextExportFilters), &filter,
                                                QFileDialog::DontConfirmOverwrite);
    // The text filter chosen and no extension typed: the file is a text file.
    if (!name.isEmpty() && filter == QString::fromLatin1(kTextFilter) && QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".txt");
    // With the text filter, "report" has become "report.txt" while "report.dat" is unchanged. A
    // cancelled dialog got no extension, so its name is still empty and yields nothing.
    return chosen(name);
}

std::optional<QString> QtFileChooser::projectCopy(QWidget* parent, const QString& folder) {
    return chosen(QFileDialog::getSaveFileName(parent, QStringLiteral("Save As"), folder,
                                               QString::fromLatin1(kProjectFilter), nullptr,
                                               QFileDialog::DontConfirmOverwrite));
}

} // namespace varnek
