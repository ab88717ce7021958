/*
 * Builds the save and recall menus with one shared routine, so both offer the same numbered plot
 * sets and pass the chosen number to the caller's callback, and converts sub-window geometry
 * between pixels and twips at the area's logical DPI.
 */
#include "ui/plots/PlotSetMenus.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

namespace varnek {

namespace {

// Each item keeps its own copy of the callback, so the one passed in may be a temporary. Object
// names end in the set number, as in mnuSavePSet3.
void addSetItems(QMenu* menu, const QString& namePrefix, const std::function<void(int)>& action) {
    for (int k = 1; k <= kMenuPlotSets; ++k) {
        QAction* item = menu->addAction(QStringLiteral("PSet %1").arg(k), menu, [action, k] { action(k); });
        item->setObjectName(namePrefix + QString::number(k));
    }
}

} // namespace

void addPlotSetMenus(QMenuBar* bar, const std::function<void(int)>& save,
                     const std::function<void(int)>& recall) {
    QMenu* saveMenu = bar->addMenu(QStringLiteral("Save Plot Setup"));
    saveMenu->setObjectName(QStringLiteral("mnuSavePlotSetup"));
    addSetItems(saveMenu, QStringLiteral("mnuSavePSet"), save);
    QMenu* recallMenu = bar->addMenu(QStringLiteral("Recall Plot Setup"));
    recallMenu->setObjectName(QStringLiteral("mnuRecallPlotSetup"));
    addSetItems(recallMenu, QStringLiteral("mnuRecallPSet"), recall);
}

WindowGeometry subWindowGeometry(const QMdiArea& area, const QMdiSubWindow& sub) {
    return pixelsToTwips(sub.geometry(), area.logicalDpiX(), area.logicalDpiY());
}

void placeSubWindow(const QMdiArea& area, QMdiSubWindow& sub, const WindowGeometry& geometry) {
    sub.setGeometry(placeOnScreen(geometry, area.logicalDpiX(), area.logicalDpiY(), area.viewport()->rect()));
}

} // namespace varnek
