#pragma once
// A horizontal slider of the storage frame: a 0..100 track with one coloured pointer showing how far a
// circular store has been filled. Read-only; a double click is reported.

#include <QColor>
#include <QWidget>

namespace varnek {

class PointerBar : public QWidget {
    Q_OBJECT

public:
    explicit PointerBar(QWidget* parent = nullptr);

    /// 0..100 (clamped).
    void setValue(double percent);
    double value() const { return value_; }
    void setPointerColour(const QColor& colour);
    QColor pointerColour() const { return colour_; }

    QSize sizeHint() const override { return {160, 22}; }
    QSize minimumSizeHint() const override { return {60, 18}; }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    double value_ = 0.0;
    QColor colour_{0, 255, 0};
};

} // namespace varnek
