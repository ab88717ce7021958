/*
 * Shows a prepared waterfall scene and turns mouse and button actions into signals. draw works out
 * the colours and passes the shared scene to the inner View, which keeps it for later repaints;
 * cursors arrive separately through showCursors. Band clicks, zooms and cursor moves change
 * nothing in the picture by themselves: the owner handles the signal and then calls draw or
 * showCursors again. Finding a cursor under the mouse and placing one on a spectrum line both go
 * through the pixel map that the View works out from its current size and font.
 */
#include "ui/plots/WaterfallCanvas.h"

#include "acquisition/EngineHooks.h"
#include "display/CursorStyle.h"
#include "ui/dialogs/ConfigDialogContext.h"
#include "ui/widgets/Colours.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace varnek {

namespace {

// Index of the word in PlotSettings from which draw takes the background colour.
constexpr std::size_t kBackColourWord = 1;

QToolButton* smallButton(const QString& text, const QString& name, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus); // the keys belong to the window
    return b;
}

} // namespace

/// Paints the scene of the last drawn plot and its cursors, and takes the mouse on them.
class WaterfallCanvas::View final : public QWidget {
public:
    explicit View(WaterfallCanvas* canvas) : QWidget(canvas), canvas_(canvas) {
        setMinimumSize(200, 150);
        // Qt no longer clears the widget before a paint, so paintEvent has to cover the whole
        // rectangle, and does so with a plain fill while there is no scene.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // The scene may be null, which leaves just the background. Holding a share of it keeps the
    // data alive for repaints and mouse events after the caller has let go.
    void show(std::shared_ptr<const WaterfallScene> scene, const WaterfallColours& colours,
              const std::array<bool, kBins + 1>& bands) {
        scene_ = std::move(scene);
        colours_ = colours;
        bands_ = bands;
        update();
    }
    void showCursors(const CursorModel& cursors) {
        cursors_ = cursors;
        update();
    }
    // Empty as long as there is no scene or no pixel map for it.
    std::vector<WaterfallCursorMark> marks() const {
        const std::optional<PixelMap> map = pixels();
        return map ? waterfallCursorMarks(*scene_, *map, cursors_, bands_[1])
                   : std::vector<WaterfallCursorMark>();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!scene_) {
            p.fillRect(rect(), colours_.background);
            return;
        }
        paintWaterfall(p, QRectF(rect()), *scene_, colours_, bands_, &cursors_);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        pressedAt_ = event->position();
        std::vector<CursorDistance> distances;
        // Only the horizontal distance counts, so a cursor can be taken at any height: a mark at x
        // 120 and a press at x 117 are 3 apart. With no marks the list stays empty.
        for (const WaterfallCursorMark& m : marks())
            distances.push_back({m.cursor, std::abs(m.point.x() - event->position().x())});
        grabbed_ = pickCursor(distances, kCursorGrabPixels);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // The button is checked as well, so a move without the left button held shifts nothing
        // even if a cursor is still noted as grabbed.
        if (grabbed_ != 0 && (event->buttons() & Qt::LeftButton))
            moveTo(grabbed_, event->position());
    }
    void wheelEvent(QWheelEvent* event) override {
        // The wheel steps the frequency extent like X- and X+.
        const int steps = event->angleDelta().y();
        // Only the sign of the turn matters, so a fast turn reported in one event is still one
        // zoom step. A purely sideways scroll has a y of 0 and is ignored.
        if (steps != 0)
            emit canvas_->zoomClicked(true, steps > 0 ? WaterfallPlot::kXZoomIn : WaterfallPlot::kXZoomOut);
        // Accepted even without a zoom, so that the event does not travel on to a parent widget
        // that might scroll.
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        // The horizontal and vertical travel are added: 2 pixels across and 1 down count as 3.
        const bool click = (event->position() - pressedAt_).manhattanLength() <= kCursorClickPixels;
        // A click away from the cursors takes cursor 1, while it is shown.
        const int g = grabbed_ != 0 ? grabbed_ : (click && bands_[1] ? 1 : 0);
        // Cleared before moveTo, so the drag is already over when the receivers of cursorMoved
        // run.
        grabbed_ = 0;
        if (g != 0)
            moveTo(g, event->position());
    }

private:
    // Worked out anew on each call, so the mapping follows a resize or a font change without any
    // stored copy to refresh.
    std::optional<PixelMap> pixels() const {
        if (!scene_)
            return std::nullopt;
        return waterfallPixels(scene_->geometry, QSizeF(size()), QFontMetricsF(font()).height());
    }
    /// Cursor g onto the current spectrum's line nearest the mouse.
    void moveTo(int g, const QPointF& at) {
        // Each step may come up empty: no scene, no map, no current row or no line near the mouse.
        // All of them end as line -1, and no signal is sent.
        const std::optional<PixelMap> map = pixels();
        const std::optional<RowLines> row = map ? currentRowLines(*scene_, *map) : std::nullopt;
        const int line = row ? row->lineAt(at.x()) : -1;
        if (line < 0)
            return;
        const auto i = static_cast<std::size_t>(line);
        // A line beyond the end of the current spectrum reports a height of 0 instead of reading
        // past the data.
        emit canvas_->cursorMoved(g, row->xOf(line), i < scene_->current.size() ? scene_->current[i] : 0.0);
    }

    WaterfallCanvas* canvas_;
    std::shared_ptr<const WaterfallScene> scene_;
    WaterfallColours colours_;
    std::array<bool, kBins + 1> bands_{};
    CursorModel cursors_;
    QPointF pressedAt_;
    int grabbed_ = 0;
};

// view_ and viewWidget_ point to the same object. The second has the plain QWidget type, because
// View is only declared in the header and view() could not convert it there.
WaterfallCanvas::WaterfallCanvas(QWidget* parent)
    : PlotCanvas(parent), view_(new View(this)), viewWidget_(view_), lblWFaxes(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (int b = 1; b <= kBins; ++b) {
        QToolButton* button = smallButton(b == 1 ? QStringLiteral("Cur") : QString::number(b),
                                          QStringLiteral("cmdWFplot%1").arg(b),
                                          b == 1 ? QStringLiteral("Current Spectrum and cursor 1")
                                                 : QStringLiteral("Band curve of bin %1").arg(b),
                                          this);
        connect(button, &QToolButton::clicked, this, [this, b] { emit bandClicked(b); });
        cmdWFplot[static_cast<std::size_t>(b - 1)] = button;
        buttons->addWidget(button);
    }
    buttons->addSpacing(8);
    // Lays the buttons out as X-, X+, Y-, Y+. Number 1 of each axis is the minus button, which
    // narrows the extent and carries the zoom-in factor; the X axis has factors of its own.
    for (bool xAxis : {true, false}) {
        for (int which = 1; which <= 2; ++which) {
            const double factor = xAxis ? (which == 1 ? WaterfallPlot::kXZoomIn : WaterfallPlot::kXZoomOut)
                                        : (which == 1 ? WaterfallPlot::kZoomIn : WaterfallPlot::kZoomOut);
            const QString axis = xAxis ? QStringLiteral("X") : QStringLiteral("Y");
            QToolButton* button = smallButton(
                axis + (which == 1 ? QStringLiteral("-") : QStringLiteral("+")),
                QStringLiteral("cmdWF%1%2").arg(xAxis ? QStringLiteral("x") : QStringLiteral("y")).arg(which),
                which == 1 ? QStringLiteral("Narrower %1 extent").arg(axis)
                           : QStringLiteral("Wider %1 extent").arg(axis),
                this);
            connect(button, &QToolButton::clicked, this,
                    [this, xAxis, factor] { emit zoomClicked(xAxis, factor); });
            (xAxis ? cmdWFx : cmdWFy)[static_cast<std::size_t>(which - 1)] = button;
            buttons->addWidget(button);
        }
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    auto* body = new QHBoxLayout;
    body->setSpacing(4);
    body->addWidget(viewWidget_, 1);
    lblWFaxes->setObjectName(QStringLiteral("lblWFaxes"));
    lblWFaxes->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lblWFaxes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(lblWFaxes);
    layout->addLayout(body, 1);
}

void WaterfallCanvas::draw(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs) {
    const QPalette& pal = palette();
    // The flags are indexed by the bin number itself, so element 0 is not used here.
    for (int b = 1; b <= kBins; ++b)
        paintButton(bandButton(b),
                    window.waterfallBands[static_cast<std::size_t>(b)] ? kColourGreen : kColourButtonFace);
    WaterfallColours colours;
    colours.background = colourOf(static_cast<int32_t>(prefs.PlotSettings[kBackColourWord]), pal);
    colours.axes = textColourOn(colours.background);
    colours.rows = colourOf(prefs.TraceColor[0], pal);
    colours.current = colourOf(prefs.TraceColor[1], pal);
    // Rows in the background colour would vanish, so they fall back to the axes colour, which is
    // chosen to suit that background.
    if (colours.rows == colours.background)
        colours.rows = colours.axes;
    // Checked after the rows have their final colour, since that may just have changed. With a
    // white background and white rows, the rows take the axes colour, and a current spectrum of
    // that same colour then turns red.
    if (colours.current == colours.background || colours.current == colours.rows)
        colours.current = Qt::red;
    colours.bands = defaultBandColours();
    QString axes = data.waterfall ? QString::fromStdString(data.waterfall->axesText) : QString();
    if (!data.note.empty())
        axes += QStringLiteral("\n\n") + QString::fromStdString(data.note);
    lblWFaxes->setText(axes);
    // A missing waterfall is passed on as null too, so the View drops the old scene instead of
    // keeping a stale picture.
    view_->show(data.waterfall, colours, window.waterfallBands);
}

QString WaterfallCanvas::axesText() const {
    return lblWFaxes->text();
}

void WaterfallCanvas::showCursors(const CursorModel& cursors) {
    view_->showCursors(cursors);
}

std::vector<WaterfallCursorMark> WaterfallCanvas::cursorMarks() const {
    return view_->marks();
}

} // namespace varnek
