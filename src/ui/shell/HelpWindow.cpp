/*
 * Shows the manual in a text browser beside a contents tree and a word search. Tree items and
 * search results carry a page and an anchor as item data, and links are turned into the same pair,
 * so they all end in showSection(). That finds the section in the index, loads its page if another
 * one is showing, fits the pictures and scrolls to the heading. page_ and anchor_ record what is
 * shown, and relative links are resolved against page_.
 */
#include "ui/shell/HelpWindow.h"

#include "model/HelpTopics.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace varnek {

namespace {

// These two roles hold the target of an item, in the contents tree and in the result list alike.
constexpr int kPageRole = Qt::UserRole;
constexpr int kAnchorRole = Qt::UserRole + 1;

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

void setTarget(QTreeWidgetItem* item, const ManualSection& s) {
    item->setData(0, kPageRole, qs(s.page));
    item->setData(0, kAnchorRole, qs(s.anchor));
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Varnek Help"));

    contents_ = new QTreeWidget(this);
    contents_->setObjectName(QStringLiteral("helpContents"));
    contents_->setHeaderHidden(true);
    connect(contents_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { showSectionOf(item); });
    // Where one click also activates an item, both signals arrive; the second call finds the page
    // already loaded and only scrolls again.
    connect(contents_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { showSectionOf(item); });

    auto* searchPane = new QWidget(this);
    search_ = new QLineEdit(searchPane);
    search_->setObjectName(QStringLiteral("helpSearch"));
    search_->setPlaceholderText(QStringLiteral("Words to find"));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, this, [this] { runSearch(); });
    results_ = new QListWidget(searchPane);
    results_->setObjectName(QStringLiteral("helpSearchResults"));
    // showSection() leaves the text cursor at the heading and find() searches on from there, so
    // the match comes from the section opened or after it. For "relay pulse" only "relay" is
    // looked for.
    const auto openResult = [this](QListWidgetItem* item) {
        showSection(item->data(kPageRole).toString(), item->data(kAnchorRole).toString());
        // The first word found is selected in the text.
        const QString first = search_->text().split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
        if (!first.isEmpty())
            browser_->find(first);
    };
    connect(results_, &QListWidget::itemActivated, this, openResult);
    connect(results_, &QListWidget::itemClicked, this, openResult);
    auto* searchLayout = new QVBoxLayout(searchPane);
    searchLayout->setContentsMargins(2, 2, 2, 2);
    searchLayout->addWidget(search_);
    searchLayout->addWidget(results_, 1);

    tabs_ = new QTabWidget(this);
    tabs_->addTab(contents_, QStringLiteral("&Contents"));
    tabs_->addTab(searchPane, QStringLiteral("&Search"));

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("helpText"));
    // The browser must not follow links itself: it would change the page without updating page_
    // and anchor_.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    // The text area's own resize matters here, since moving the splitter changes it while the
    // window keeps its size.
    browser_->viewport()->installEventFilter(this);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 640});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);
    resize(900, 640);

    // These come last because they fill the tree and the browser created above.
    buildContents();
    showSection(QString::fromLatin1(kManualStartPage.data(), qsizetype(kManualStartPage.size())));
}

void HelpWindow::buildContents() {
    // Page titles at the top, their sections below them.
    std::vector<QTreeWidgetItem*> parents;
    for (const ManualSection& s : index().sections()) {
        // The stack holds the chain of open ancestors and is as deep as the last section's level.
        // For levels 1, 2, 3, 2 the final section pops two entries, leaving the first, and so
        // becomes its child.
        while (!parents.empty() && static_cast<int>(parents.size()) >= s.level)
            parents.pop_back();
        auto* item = parents.empty() ? new QTreeWidgetItem(contents_) : new QTreeWidgetItem(parents.back());
        item->setText(0, qs(s.title));
        setTarget(item, s);
        while (static_cast<int>(parents.size()) < s.level - 1)
            parents.push_back(item);
        parents.push_back(item);
    }
    // Opens the top items only, so their direct sections show and deeper ones stay folded.
    contents_->expandToDepth(0);
}

bool HelpWindow::showSection(const QString& page, const QString& anchor) {
    const ManualSection* section = index().find(page.toStdString(), anchor.toStdString());
    const bool found = section != nullptr;
    // An unknown section falls back to the start page; if that is not indexed either, the display
    // stays as it was.
    if (!found)
        section = index().find(std::string(kManualStartPage));
    if (!section)
        return false;
    const QString shownPage = qs(section->page);
    // A jump within the page keeps the loaded document. A newly loaded one has its pictures
    // unscaled, so they are fitted before the heading's position is measured.
    if (shownPage != page_ || browser_->document()->isEmpty()) {
        browser_->setSource(ManualPages::pageUrl(shownPage), QTextDocument::MarkdownResource);
        fitPictures();
    }
    page_ = shownPage;
    anchor_ = found ? anchor : QString();
    scrollToHeading(*section);
    return found;
}

void HelpWindow::fitPictures() {
    // Screenshots are wider than the text: shown at most as wide as the text area, in proportion.
    const int room = std::max(200, browser_->viewport()->width() - 24);
    QTextCursor edit(browser_->document());
    for (QTextBlock block = browser_->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat picture = fragment.charFormat().toImageFormat();
            // Measured from the file, not from the current format, so a picture shrunk earlier can
            // grow again up to its own size.
            const QSize size = naturalSize(picture.name());
            if (size.isEmpty())
                continue;
            const int width = std::min(size.width(), room);
            // A picture without a set width reports 0 and is therefore fitted; one already right
            // is left alone, which spares needless edits on a resize.
            if (static_cast<int>(picture.width()) == width)
                continue;
            picture.setWidth(width);
            picture.setHeight(static_cast<double>(width) * size.height() / size.width());
            edit.setPosition(fragment.position());
            edit.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            edit.setCharFormat(picture);
        }
    }
}

QSize HelpWindow::naturalSize(const QString& picture) const {
    // The name in the text is relative to the page, so it is resolved against the page's address
    // first.
    const QVariant data =
        browser_->loadResource(QTextDocument::ImageResource, browser_->source().resolved(QUrl(picture)));
    // The resource may arrive as a decoded image or as raw bytes. Bytes that do not decode give an
    // empty size, which fitPictures() skips.
    if (data.canConvert<QImage>() && !data.value<QImage>().isNull())
        return data.value<QImage>().size();
    return QImage::fromData(data.toByteArray()).size();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == browser_->viewport() && event->type() == QEvent::Resize)
        fitPictures();
    // The event is only observed; the viewport must still get its resize.
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::scrollToHeading(const ManualSection& section) {
    // The n-th heading of that title on the page: a repeated title's anchor carries "-n".
    int repeat = 0;
    for (const ManualSection& s : index().sections()) {
        // Compares addresses, so section must be the index's own entry. A copy would never match,
        // and every section of that title would be counted.
        if (&s == &section)
            break;
        if (s.page == section.page && s.title == section.title)
            ++repeat;
    }
    const QString title = qs(section.title);
    for (QTextBlock block = browser_->document()->begin(); block.isValid(); block = block.next()) {
        // repeat is lowered only at headings whose title matches, as the tests before it stop the
        // expression. For the third "Setup" it starts at 2, so two headings are passed over and
        // the third is taken.
        if (block.blockFormat().headingLevel() == 0 || block.text().trimmed() != title || repeat-- > 0)
            continue;
        QTextCursor cursor(block);
        browser_->setTextCursor(cursor);
        const QRectF at = browser_->document()->documentLayout()->blockBoundingRect(block);
        // Setting the cursor only brings the heading into view; this puts it at the top.
        browser_->verticalScrollBar()->setValue(static_cast<int>(at.top()));
        return;
    }
}

void HelpWindow::showSectionOf(const QTreeWidgetItem* item) {
    showSection(item->data(0, kPageRole).toString(), item->data(0, kAnchorRole).toString());
}

void HelpWindow::followLink(const QUrl& url) {
    // Web and mail addresses go to the desktop's own programs, everything else stays in this
    // window.
    if (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https") ||
        url.scheme() == QStringLiteral("mailto")) {
        QDesktopServices::openUrl(url);
        return;
    }
    QString page = ManualPages::pageOf(url);
    QString anchor = url.fragment();
    if (page.isEmpty() && url.isRelative()) {
        const ManualLink link = resolveManualLink(url.toString().toStdString(), page_.toStdString());
        page = qs(link.page);
        anchor = qs(link.anchor);
    }
    // An address that yields no page is ignored, and the current page stays.
    if (!page.isEmpty())
        showSection(page, anchor);
}

void HelpWindow::runSearch() {
    // Runs at each change of the search text, so the old results go first.
    results_->clear();
    for (const ManualSection* s : index().search(search_->text().toStdString())) {
        const ManualSection* pageTop = index().find(s->page);
        QString text = qs(s->title);
        // A section below the page's top also names its page: "Limits" on a page titled "Alarms"
        // reads "Limits  (Alarms)".
        if (pageTop && pageTop != s)
            text += QStringLiteral("  (") + qs(pageTop->title) + QStringLiteral(")");
        auto* item = new QListWidgetItem(text, results_);
        item->setData(kPageRole, qs(s->page));
        item->setData(kAnchorRole, qs(s->anchor));
    }
}

} // namespace varnek
