#include "ui/shell/ContextHelp.h"

#include "display/ScreenPlacement.h"
#include "model/HelpTopics.h"
#include "ui/shell/HelpWindow.h"

#include <QApplication>
#include <QScreen>
#include <QShortcut>
#include <QWhatsThis>
#include <QWidget>

namespace varnek {

namespace {

QString qs(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

/// The window the help window belongs to: a modal dialog blocks every window but its own children, so
/// help asked for there is its child; otherwise the outermost window, so that help outlives dialogs.
QWidget* helpOwner(QWidget* from) {
    QWidget* w = from->window();
    while (!w->isModal() && w->parentWidget())
        w = w->parentWidget()->window();
    return w;
}

} // namespace

void installHelpKeys(QWidget* window) {
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), window);
    help->setContext(Qt::WindowShortcut);
    QObject::connect(help, &QShortcut::activated, window, [window] { showHelpFor(window); });
    auto* whatsThis = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), window);
    whatsThis->setContext(Qt::WindowShortcut);
    QObject::connect(whatsThis, &QShortcut::activated, window, [] { QWhatsThis::enterWhatsThisMode(); });
}

HelpWindow* showManual(QWidget* from, const QString& page, const QString& anchor) {
    QWidget* owner = helpOwner(from);
    auto* help = owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    const QScreen* screen = owner->screen();
    if (!help) {
        help = new HelpWindow(owner);
        if (screen)
            help->setGeometry(centredWithin(help->size(), screen->availableGeometry()));
    } else if (screen) {
        // Moved partly off the screen (or the screen changed) since: all of it comes back.
        help->setGeometry(keptWithin(help->geometry(), screen->availableGeometry()));
    }
    help->showSection(page, anchor);
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}

HelpWindow* showHelpFor(QWidget* from) {
    // The innermost widget with a section of its own: a plot window inside the display has one.
    std::optional<HelpTopic> topic;
    QWidget* focus = QApplication::focusWidget();
    QWidget* w = focus && from->window()->isAncestorOf(focus) ? focus : from->window();
    for (; w && !topic; w = w->isWindow() ? nullptr : w->parentWidget())
        topic = helpTopicFor(w->metaObject()->className());
    if (!topic)
        return showManual(from, qs(kManualStartPage));
    return showManual(from, qs(topic->page), qs(topic->anchor));
}

} // namespace varnek
