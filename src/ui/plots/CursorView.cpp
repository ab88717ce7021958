/*
 * Connects the cursor rules of one plot window to its buttons, read-out panels and graph. attach()
 * comes first for a new canvas, then drawn() after each draw hands over the plot, lets the cursors
 * settle on it and refreshes what is shown. Mouse and key moves go through the cursor model into
 * follow(), which may select another trend record before refreshing. Until the first drawn() there
 * is no plot, and moves and refreshes do nothing.
 */
#include "ui/plots/CursorView.h"

#include "display/PointListFile.h"
#include "ui/plots/CursorOverlay.h"
#include "ui/plots/PlotButtons.h"
#include "ui/plots/PlotCanvas.h"
#include "ui/plots/WaterfallCanvas.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace varnek {

namespace {

// Indexed by the number of the window's cursor mode, so the order has to match that enumeration.
constexpr std::array<const char*, 4> kModeTexts{"Norm", "Harm", "SBand", "Peaks"};

bool frequencyKind(PlotKind kind) {
    return kind == PlotKind::Spectrum || kind == PlotKind::Waterfall;
}

} // namespace

// The two containers are children of `parent`, like this object, so Qt deletes them with the
// parent; the constructor only fills them, and the window places them in its layout.
CursorView::CursorView(PlotWindow& window, DisplayHost& host, RecordedDataDisplay& display, QWidget* parent)
    : QObject(parent), window_(window), host_(host), display_(display), controls_(new QWidget(parent)),
      panels_(new QWidget(parent)) {
    controls_->setObjectName(QStringLiteral("cursorControls"));
    auto* row = new QHBoxLayout(controls_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    cmdSpecCursor = plotToolButton(QString(), QStringLiteral("cmdSpecCursor"),
                                   QStringLiteral("Cursor mode: normal, harmonic, side band, spectral peak "
                                                  "(one trace only)"),
                                   controls_);
    cmdCsrLock = plotToolButton(QStringLiteral("Lock"), QStringLiteral("cmdCsrLock"),
                                QStringLiteral("Cursor lock: the trace cursors move together"), controls_);
    cmdCsrPeak =
        plotToolButton(QStringLiteral("Max"), QStringLiteral("cmdCsrPeak"),
                       QStringLiteral("Peak lock: each trace cursor on its largest value"), controls_);
    cmdCValues = plotToolButton(QStringLiteral("C"), QStringLiteral("cmdCValues"),
                                QStringLiteral("Cursor values (key C)"), controls_);
    cmdLValues = plotToolButton(QStringLiteral("L"), QStringLiteral("cmdLValues"),
                                QStringLiteral("Cursor list or gauge values (key L)"), controls_);
    connect(cmdSpecCursor, &QToolButton::clicked, this, &CursorView::cycleMode);
    connect(cmdCsrLock, &QToolButton::clicked, this, &CursorView::toggleCursorLock);
    connect(cmdCsrPeak, &QToolButton::clicked, this, &CursorView::togglePeakLock);
    connect(cmdCValues, &QToolButton::clicked, this, &CursorView::toggleValuePanel);
    connect(cmdLValues, &QToolButton::clicked, this, &CursorView::toggleListPanel);
    for (QToolButton* b : {cmdSpecCursor, cmdCsrLock, cmdCsrPeak, cmdCValues, cmdLValues})
        row->addWidget(b);

    panels_->setObjectName(QStringLiteral("cursorPanels"));
    auto* area = new QHBoxLayout(panels_);
    area->setContentsMargins(0, 0, 0, 0);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    frameCValues = new QLabel(panels_);
    frameCValues->setObjectName(QStringLiteral("frameCValues"));
    frameCValues->setFont(fixed);
    frameCValues->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    frameCValues->setTextInteractionFlags(Qt::TextSelectableByMouse);
    frameCValues->setFrameShape(QFrame::StyledPanel);
    listBox_ = new QWidget(panels_);
    auto* list = new QVBoxLayout(listBox_);
    list->setContentsMargins(0, 0, 0, 0);
    listTitle_ = new QLabel(listBox_);
    listTitle_->setObjectName(QStringLiteral("lblListTitle"));
    FrameLValues = new QTableWidget(listBox_);
    FrameLValues->setObjectName(QStringLiteral("FrameLValues"));
    FrameLValues->setFont(fixed);
    FrameLValues->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FrameLValues->setFocusPolicy(Qt::NoFocus);
    FrameLValues->verticalHeader()->setVisible(false);
    // The row height follows the font: 9 points give rows of 19 pixels.
    FrameLValues->verticalHeader()->setDefaultSectionSize(fixed.pointSize() + 10);
    list->addWidget(listTitle_);
    list->addWidget(FrameLValues);
    area->addWidget(frameCValues, 1);
    area->addWidget(listBox_, 2);
    frameCValues->hide();
    listBox_->hide();
    panels_->hide();
    // Runs last because it reads the hidden flags of the panels just set and the buttons created
    // above.
    showState();
}

void CursorView::showState() {
    const auto mode = static_cast<std::size_t>(window_.cursorMode());
    // The remainder keeps the index inside the table whatever the mode's number: 5 would show the
    // text of 1.
    cmdSpecCursor->setText(QString::fromLatin1(kModeTexts[mode % kModeTexts.size()]));
    cmdSpecCursor->setVisible(frequencyKind(window_.kind()));
    showOn(cmdSpecCursor, mode != 0);
    showOn(cmdCsrLock, window_.cursorLock());
    showOn(cmdCsrPeak, window_.peakLock());
    showOn(cmdCValues, !frameCValues->isHidden());
    showOn(cmdLValues, !listBox_->isHidden());
    // isHidden() reads the panel's own flag, while isVisible() is also false when a parent is not
    // shown. With isVisible() a panel inside the hidden area would never count as open, and the
    // area would stay closed.
    panels_->setVisible(!frameCValues->isHidden() || !listBox_->isHidden());
}

// Expects a newly built canvas. Deleting the overlay ends its mouse connections, but the items it
// drew belong to the old graph and are not removed here; the same waterfall attached twice would
// report each move twice.
void CursorView::attach(PlotCanvas* canvas) {
    delete overlay_;
    overlay_ = nullptr;
    // The waterfall draws its cursors on its current spectrum, at that row's place in its view.
    waterfall_ = qobject_cast<WaterfallCanvas*>(canvas);
    if (waterfall_) {
        connect(waterfall_, &WaterfallCanvas::cursorMoved, this, &CursorView::moveCursor);
        return;
    }
    QCustomPlot* graph = canvas ? canvas->graph() : nullptr;
    if (!graph)
        return;
    // The new overlay is empty until the next drawn() or refresh().
    overlay_ = new CursorOverlay(graph, this);
    connect(overlay_, &CursorOverlay::cursorMoved, this, &CursorView::moveCursor);
}

void CursorView::drawn(const PlotData& plot) {
    // Only the address is kept, and later moves and panel refreshes read through it, so the plot
    // has to outlive them.
    plot_ = &plot;
    cursors_.afterDraw(plot, window_, display_.historyLike());
    refresh();
}

void CursorView::refresh() {
    if (!plot_)
        return;
    // With equal axes the vertical lines are left out and only the markers are drawn.
    if (overlay_)
        overlay_->show(cursors_.model(), plot_->curves.timeAxis, !plot_->curves.equalAxes);
    if (waterfall_)
        waterfall_->showCursors(cursors_.model());
    refreshValues();
    refreshList();
}

void CursorView::refreshValues() {
    // A hidden panel is not kept up to date, so whoever shows it has to refresh it afterwards.
    if (!plot_ || frameCValues->isHidden())
        return;
    const std::vector<std::string> lines =
        cursorValueLines(*plot_, cursors_.model(), window_, display_.shown(), {display_.trend(), 0, 0.0});
    QStringList text;
    for (const std::string& line : lines)
        text << QString::fromStdString(line);
    frameCValues->setText(text.join(QLatin1Char('\n')));
}

void CursorView::refreshList() {
    if (!plot_ || listBox_->isHidden())
        return;
    const Station& st = host_.station();
    const ShownRecord& shown = display_.shown();
    const BinNames names =
        listBinNames(st.gBinName, st.limits.table, window_.traces().front(), shown.refTach);
    // Stays empty when read() throws, since the assignment then never happens; the panel is built
    // all the same.
    std::vector<ChannelSeverity> severity;
    try {
        severity = severity_.read(shown.view.config, shown.time, shown.speedRpm(), host_.machineClass());
    } catch (const std::invalid_argument&) {
        // A record without its whole block (a remote view of some channels): no severity rows.
    }
    const ListPanel panel = cursors_.listPanel(*plot_, window_, shown.view.gauges.value, names, severity);
    listTitle_->setText(QString::fromStdString(panel.title));
    // clear() removes the cells and headings but keeps the table's size, so both counts are set
    // anew before filling. The table owns the new items, and it deletes the old ones.
    FrameLValues->clear();
    FrameLValues->setColumnCount(static_cast<int>(panel.headings.size()));
    FrameLValues->setRowCount(static_cast<int>(panel.rows.size()));
    QStringList headings;
    for (const std::string& h : panel.headings)
        headings << QString::fromStdString(h);
    FrameLValues->setHorizontalHeaderLabels(headings);
    for (std::size_t r = 0; r < panel.rows.size(); ++r)
        for (std::size_t c = 0; c < panel.rows[r].size(); ++c)
            FrameLValues->setItem(static_cast<int>(r), static_cast<int>(c),
                                  new QTableWidgetItem(QString::fromStdString(panel.rows[r][c])));
    // Comes after filling, because the widths are measured from the cells and headings.
    FrameLValues->resizeColumnsToContents();
}

void CursorView::follow(const CursorMove& move) {
    if (move.selectRecord) {
        // The cursor stands on a position in the plotted trend, which pointAt() translates through
        // the trend's order into the point the display selects. Cursor 1 decides, whichever cursor
        // was moved.
        const int32_t point = TrendView::pointAt(display_.trend().order(), cursors_.model().cursor(1).point);
        display_.selectTrendPoint(point); // every window draws that record on the display's next tick
    }
    // Refreshes at once on the plot already drawn, so the cursor does not wait for the new record.
    refresh();
}

void CursorView::moveCursor(int g, double x, double y) {
    if (!plot_)
        return;
    // With equal axes one x can belong to several points, so both coordinates are used; elsewhere
    // y is ignored and x alone decides.
    follow(plot_->curves.equalAxes ? cursors_.moveNear(g, x, y, *plot_, window_)
                                   : cursors_.move(g, x, *plot_, window_));
}

void CursorView::step(int direction) {
    if (plot_)
        follow(cursors_.step(direction, *plot_, window_));
}

void CursorView::cycleMode() {
    // The window's mode changes first, as modeChanged() is handed the window. No redraw is
    // requested: the cursors are placed again on the stored plot.
    window_.cycleCursorMode();
    if (plot_)
        cursors_.modeChanged(*plot_, window_);
    refresh();
    showState();
}

void CursorView::toggleCursorLock() {
    window_.setCursorLock(!window_.cursorLock());
    showState();
    emit redrawRequested();
}

void CursorView::togglePeakLock() {
    window_.setPeakLock(!window_.peakLock());
    // Has to precede the signal, because a directly connected slot runs inside the emit and may
    // draw at once.
    cursors_.keepPositions();
    showState();
    emit redrawRequested();
}

void CursorView::toggleValuePanel() {
    // Passing the hidden flag to setVisible() flips the panel. The refresh comes after it, as it
    // returns early for a hidden panel; closing therefore costs no work.
    frameCValues->setVisible(frameCValues->isHidden());
    showState();
    refreshValues();
}

void CursorView::toggleListPanel() {
    listBox_->setVisible(listBox_->isHidden());
    showState();
    refreshList();
}

PlotWindowPanels CursorView::shownPanels() const {
    // Taken from the panels' own flags, so the answer is right even while the window itself is not
    // on screen.
    return {!frameCValues->isHidden(), !listBox_->isHidden()};
}

void CursorView::showPanels(const PlotWindowPanels& panels) {
    frameCValues->setVisible(panels.cursorValues);
    listBox_->setVisible(panels.gaugeList);
    showState();
    // Fills whichever panels are now open. Before the first draw this does nothing, and drawn()
    // fills them later.
    refresh();
}

} // namespace varnek
