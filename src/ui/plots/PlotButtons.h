#pragma once
// The tool buttons of a plot window: named, with a tip, never taking the keyboard (the keys belong to
// the window), green while their setting is on.

#include "acquisition/EngineHooks.h"
#include "ui/dialogs/ConfigDialogContext.h"

#include <QToolButton>

namespace varnek {

inline QToolButton* plotToolButton(const QString& text, const QString& name, const QString& tip,
                                   QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoRaise(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

inline void showOn(QToolButton* b, bool on) {
    paintButton(b, on ? kColourGreen : kColourButtonFace);
}

} // namespace varnek
