#pragma once
// The file dialogs of the main window behind one seam, so tests can answer them.

#include <QString>
#include <optional>

class QWidget;

namespace varnek {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    /// New Project: a save dialog in `folder` with the project filter that asks before creating a file.
    /// Nothing when cancelled.
    virtual std::optional<QString> projectToCreate(QWidget* parent, const QString& folder) = 0;
    /// Open Project: an open dialog in `folder` that requires an existing file.
    virtual std::optional<QString> projectToOpen(QWidget* parent, const QString& folder) = 0;
    /// The machine picture (".jpg" or ".bmp").
    virtual std::optional<QString> machinePicture(QWidget* parent, const QString& folder) = 0;
    /// A text export: a save dialog with "All Files" and "Text Files", the text filter selected. It does
    /// not ask about an existing file (the export asks itself).
    virtual std::optional<QString> textExportFile(QWidget* parent, const QString& folder) = 0;
    /// A project copy: a save dialog with the project filter that does not ask about an existing file.
    virtual std::optional<QString> projectCopy(QWidget* parent, const QString& folder) = 0;
    /// An overlap file: a save dialog with the overlap filter that asks before creating a file.
    virtual std::optional<QString> overlapFile(QWidget* parent, const QString& folder) = 0;
};

/// The desktop's file dialogs.
class QtFileChooser final : public FileChooser {
public:
    std::optional<QString> projectToCreate(QWidget* parent, const QString& folder) override;
    std::optional<QString> projectToOpen(QWidget* parent, const QString& folder) override;
    std::optional<QString> machinePicture(QWidget* parent, const QString& folder) override;
    std::optional<QString> textExportFile(QWidget* parent, const QString& folder) override;
    std::optional<QString> projectCopy(QWidget* parent, const QString& folder) override;
    std::optional<QString> overlapFile(QWidget* parent, const QString& folder) override;
};

/// Filters of the dialogs, in the dialogs' own syntax.
inline constexpr const char* kProjectFilter = "Varnek Projects (*.vnk1)";
inline constexpr const char* kTextExportFilters = "All Files (*.*);;Text Files(*.txt)";
inline constexpr const char* kTextFilter = "Text Files(*.txt)";
inline constexpr const char* kOverlapFilter = "Overlap Files (*.olp)";
inline constexpr const char* kPictureFilter = "Picture Files (*.jpg *.bmp)";

} // namespace varnek
