/*
 * Reads the manual's Markdown pages from the program's resources and adds them to index_ in
 * reading order, then converts between page names and resource addresses. The order given to
 * addPage() is set once, in the constructor.
 */
#include "ui/shell/ManualPages.h"

#include "model/HelpTopics.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>

namespace varnek {

namespace {

const QString kFolder = QStringLiteral(":/manual/");

QString pageText(const QString& page) {
    QFile file(kFolder + page);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

ManualPages::ManualPages() {
    const QString start = QString::fromLatin1(kManualStartPage.data(), qsizetype(kManualStartPage.size()));
    const QString startText = pageText(start);
    QStringList order = QDir(kFolder).entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    // Taken out before sorting and put back in front, so the start page is added once.
    order.removeAll(start);
    // The contents page's own links set the reading order of the others; pages it does not link come last.
    const auto linkedAt = [&](const QString& page) {
        // The closing bracket is left out, so a link to "alarms.md#limits" also counts for
        // "alarms.md".
        const qsizetype at = startText.indexOf(QStringLiteral("](") + page);
        return at < 0 ? startText.size() : at;
    };
    // Unlinked pages compare equal, and the stable sort keeps them in name order.
    std::stable_sort(order.begin(), order.end(),
                     [&](const QString& a, const QString& b) { return linkedAt(a) < linkedAt(b); });
    order.prepend(start);
    for (const QString& page : order)
        index_.addPage(page.toStdString(), pageText(page).toStdString());
}

QUrl ManualPages::pageUrl(const QString& page) {
    return QUrl(QStringLiteral("qrc") + kFolder + page);
}

QString ManualPages::pageOf(const QUrl& url) {
    const QString path = url.path();
    if (url.scheme() != QStringLiteral("qrc") || !path.startsWith(QStringLiteral("/manual/")))
        return {};
    return path.mid(QStringLiteral("/manual/").size());
}

} // namespace varnek
