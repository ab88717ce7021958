#pragma once
// The waterfall's drawing area: the band buttons (cmdWFplot 1..10), the zoom buttons of the two axes
// (cmdWFx, cmdWFy), lblWFaxes and the oblique view painted from the prepared scene, with the cursors on
// its current spectrum: a press near a cursor drags it, a click elsewhere puts cursor 1 there.

#include "display/WaterfallPicture.h"
#include "ui/plots/PlotCanvas.h"

#include <QPointer>
#include <array>

class QLabel;
class QToolButton;

namespace varnek {

class WaterfallCanvas final : public PlotCanvas {
    Q_OBJECT

public:
    explicit WaterfallCanvas(QWidget* parent = nullptr);
    void draw(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs) override;

    QToolButton* bandButton(int b) const { return cmdWFplot[static_cast<std::size_t>(b - 1)]; }
    QToolButton* zoomButton(bool xAxis, int which) const {
        return (xAxis ? cmdWFx : cmdWFy)[static_cast<std::size_t>(which - 1)];
    }
    QString axesText() const;
    QWidget* view() const { return viewWidget_; }

    /// Draws `cursors` on the current spectrum of the last drawn scene.
    void showCursors(const CursorModel& cursors);
    /// The cursors as drawn in the view now (for the tests).
    std::vector<WaterfallCursorMark> cursorMarks() const;

signals:
    /// cmdWFplot(b): the window toggles band button b.
    void bandClicked(int b);
    /// cmdWFx / cmdWFy: the window multiplies that extent by `factor`.
    void zoomClicked(bool xAxis, double factor);
    /// Cursor g was dragged or clicked onto the current spectrum's line at x (its own x, without the
    /// row's offset).
    void cursorMoved(int g, double x, double y);

private:
    class View;

    View* view_;
    QWidget* viewWidget_;
    QLabel* lblWFaxes;
    std::array<QToolButton*, kBins> cmdWFplot{};
    std::array<QToolButton*, 2> cmdWFx{};
    std::array<QToolButton*, 2> cmdWFy{};
};

} // namespace varnek
