#pragma once
// A label that reports double clicks (the storage frame's texts, the gauge name labels).

#include <QLabel>

namespace varnek {

class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickableLabel(QWidget* parent = nullptr) : QLabel(parent) {}

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace varnek
