#pragma once
// A vertical slide gauge: a scale, the present value as a coloured column with its pointer (pointer 1),
// the peak hold (pointer 2) and four limit pointers (3 HI-HI, 4 HI, 5 LO, 6 LO-LO). Limit pointers can
// be dragged when the owner allows it; the new value is reported when the mouse is released.

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <vector>

class QPainter;

namespace varnek {

/// Tick values for a scale from `minimum` to `maximum` with at most `maxTicks` ticks, on steps of
/// 1, 2, 2.5 or 5 times a power of ten.
std::vector<double> scaleTicks(double minimum, double maximum, int maxTicks);

class SlideGauge : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPointers = 6;
    static constexpr int kValuePointer = 1;
    static constexpr int kPeakPointer = 2;
    static constexpr int kFirstLimitPointer = 3;

    explicit SlideGauge(QWidget* parent = nullptr);

    void setScale(double minimum, double maximum);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }

    /// Pointers are numbered 1..6.
    void setPointerValue(int pointer, double value);
    double pointerValue(int pointer) const;
    void setPointerColour(int pointer, const QColor& colour);
    QColor pointerColour(int pointer) const;
    void setPointerVisible(int pointer, bool visible);
    bool pointerVisible(int pointer) const;

    /// Whether the operator may drag the limit pointers.
    void setLimitPointersMovable(bool movable);
    bool limitPointersMovable() const { return movable_; }

    /// Vertical pixel position of a value on the scale (clamped to the scale), and the reverse.
    int positionOf(double value) const;
    double valueAt(int y) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    /// A limit pointer (3..6) was dragged to `value` and released.
    void limitPointerMoved(int pointer, double value);
    void doubleClicked();
    void rightButtonPressed();
    void rightButtonReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Pointer {
        double value = 0.0;
        QColor colour;
        bool visible = false;
    };
    struct Geometry {
        int top = 0;
        int bottom = 0;
        int trackLeft = 0;
        int trackRight = 0;
        int labelRight = 0;
    };

    Geometry geometry() const;
    void measureLabels();
    void updatePointers();
    Pointer& at(int pointer);
    const Pointer& at(int pointer) const;
    int limitPointerNear(const QPoint& pos) const;
    void paintScale(QPainter& p, const Geometry& g) const;
    void paintTrack(QPainter& p, const Geometry& g) const;
    void paintPeak(QPainter& p, const Geometry& g) const;
    void paintLimits(QPainter& p, const Geometry& g) const;

    double minimum_ = 0.0;
    double maximum_ = 1.0;
    std::array<Pointer, kPointers> pointers_{};
    bool movable_ = false;
    int labelWidth_ = 0; // widest scale label
    QPixmap background_; // the scale, drawn once per size and range
    int dragging_ = 0;   // limit pointer being dragged, 0 = none
};

} // namespace varnek
