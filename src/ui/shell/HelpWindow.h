#pragma once
// The help window: the user manual with its contents, a word search and links between its pages.

#include "ui/shell/ManualPages.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace varnek {

struct ManualSection;

class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    /// Shows `anchor` of `page` (the page's top when empty); false, and the contents page, when the
    /// manual has no such section.
    bool showSection(const QString& page, const QString& anchor = {});

    QString currentPage() const { return page_; }
    QString currentAnchor() const { return anchor_; }
    const ManualIndex& index() const { return pages_.index(); }

    QTextBrowser* browser() const { return browser_; }
    QLineEdit* searchField() const { return search_; }
    QListWidget* searchResults() const { return results_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContents();
    void fitPictures();
    QSize naturalSize(const QString& picture) const;
    void followLink(const QUrl& url);
    void runSearch();
    void scrollToHeading(const ManualSection& section);
    void showSectionOf(const QTreeWidgetItem* item);

    ManualPages pages_;
    QTabWidget* tabs_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* results_ = nullptr;
    QTextBrowser* browser_ = nullptr;
    QString page_;
    QString anchor_;
};

} // namespace varnek
