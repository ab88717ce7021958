#pragma once
// A strip that scrolls sideways only: as tall as its content (plus the scroll bar while it shows), and as
// narrow as the window wants, so a row of panels stays whole on a small screen.

#include <QScrollArea>

namespace varnek {

class HorizontalScroller : public QScrollArea {
    Q_OBJECT

public:
    /// Takes `content`; `growsInHeight` lets the strip take any height the window offers.
    HorizontalScroller(QWidget* content, bool growsInHeight, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int barHeight() const;

    int shownBar_ = 0;
};

} // namespace varnek
