/*
 * Turns the operator's clicks, list choices and keys into changes of the plot model, and draws the
 * shown record from that model. The button and list handlers alter model_ and then call changed(),
 * which brings the controls into line and redraws through GoPlotSomething(). A draw prepares data_
 * for the current kind, replaces the canvas when the kind has changed, then paints the plot, the
 * baseline overlay and the cursors in that order. Saving, printing and copying work from the
 * result of the last draw, so they need one to have taken place. The busy flag of the model keeps
 * draws from nesting.
 */
#include "ui/plots/frmSpectrum.h"

#include "acquisition/EngineHooks.h"
#include "display/BaselineOverlay.h"
#include "display/PlotPrintHeader.h"
#include "display/PointListFile.h"
#include "display/TrendListFile.h"
#include "ui/dialogs/ConfigDialogContext.h"
#include "ui/plots/BaselineControls.h"
#include "ui/plots/CursorView.h"
#include "ui/plots/PlotButtons.h"
#include "ui/plots/PlotCanvas.h"
#include "ui/plots/PlotSetMenus.h"
#include "ui/plots/RotorControls.h"
#include "ui/shell/WindowPicture.h"
#include "ui/shell/WindowPrinting.h"
#include "ui/widgets/HorizontalScroller.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

namespace varnek {

namespace {

/// A plot is never squeezed below this: the window (or the display's area) scrolls instead.
constexpr int kMinPlotHeight = 160;

/// Error number shown when the list file cannot be written (the path or file cannot be accessed).
constexpr int kFileAccessError = 75;

// Entry k - 1 belongs to the PlotKind with the numeric value k, so the order here must follow the
// enum: the kind with value 3 gets "Time". A new kind needs its text at the matching place.
constexpr std::array<const char*, kPlotKinds> kKindButtonTexts{"Spec",  "Bode",  "Time", "Orbit",
                                                               "Polar", "Strip", "WFall"};

// Instrument leaves the switch and shares the final return, which also gives a value outside the
// three modes a text.
const char* scaleText(ScaleMode mode) {
    switch (mode) {
    case ScaleMode::Auto:
        return "Auto";
    case ScaleMode::User:
        return "User";
    case ScaleMode::Instrument:
        break;
    }
    // Reached for Instrument through the break above.
    return "Inst";
}

} // namespace

// The model is built from s_, not from the moved-out parameter, which works because s_ is declared
// before model_ in the class. The controls must exist before the filter lists are filled and
// before showState() touches them.
frmSpectrum::frmSpectrum(PlotWindowServices services, int number, FirstPlot first, QWidget* parent)
    : QWidget(parent), s_(std::move(services)), number_(number),
      model_(s_.host.currentChannel(), s_.display.shown().speedRpm()) {
    setObjectName(QStringLiteral("frmSpectrum%1").arg(number));
    setFocusPolicy(Qt::StrongFocus);
    // While this is set GoPlotSomething() returns at once, so nothing can draw into a half-built
    // window.
    model_.busy = true;
    buildControls();
    refillFilterLists(s_.display.shown().speedRpm());
    model_.busy = false;
    model_.waterfallReset = true;
    showState();
    // With FirstPlot::Held the window stays without a canvas until something else draws. A
    // recalled plot set uses this: applyPlotSet() puts its settings in first and then draws, so
    // the window is not drawn with default settings beforehand.
    if (first == FirstPlot::Drawn)
        GoPlotSomething();
}

// Builds the parts from top to bottom: menu bar, tool row, rotor row, cursor panels. No canvas is
// made here, as its type depends on the plot kind; the first draw inserts it.
void frmSpectrum::buildControls() {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(2, 2, 2, 2);
    layout_->setSpacing(2);

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Copy Plot &Window"), this,
                    [this] { QGuiApplication::clipboard()->setPixmap(plotPicture()); });
    // window() is the top-level window around this plot, so the picture holds the whole display,
    // whereas the entry above copies the plot alone.
    file->addAction(QStringLiteral("Copy &Display Window"), this,
                    [this] { copyWindowPicture(this->window()); });
    QAction* list = file->addAction(QStringLiteral("Save Plot &List Data"), this, &frmSpectrum::saveListData);
    list->setObjectName(QStringLiteral("mnuSaveList"));
    file->addSeparator();
    file->addAction(QStringLiteral("P&rint Plot Window"), this,
                    [this] { printPicture(this, plotPicture(), printHeader(), windowTitle()); });
    file->addAction(QStringLiteral("&Print Display Window"), this, [this] { printWindow(this->window()); });
    file->addSeparator();
    file->addAction(QStringLiteral("Batch Reports..."), this, &frmSpectrum::batchReportsRequested)
        ->setObjectName(QStringLiteral("mnuBatchReports"));
    QMenu* window = bar->addMenu(QStringLiteral("&Window"));
    window->addAction(QStringLiteral("&Open Plot Window"), this, &frmSpectrum::openWindowRequested);
    window->addAction(QStringLiteral("&Close Plot Window"), this, &frmSpectrum::closeWindowRequested);
    window->addAction(QStringLiteral("Cascade"), this, [this] { emit arrangeRequested(0); });
    window->addAction(QStringLiteral("Tile Vertical"), this, [this] { emit arrangeRequested(1); });
    window->addAction(QStringLiteral("Tile Horizontal"), this, [this] { emit arrangeRequested(2); });
    // The menus only pass on the set number by signal. The display does the work, since a plot set
    // covers all its open windows and a recall removes this one too.
    addPlotSetMenus(
        bar, [this](int k) { emit savePlotSetRequested(k); },
        [this](int k) { emit recallPlotSetRequested(k); });
    layout_->setMenuBar(bar);
    // Must come before buildToolbar(), which places the controls of cursors_ at the end of the
    // tool row.
    cursors_ = new CursorView(model_, s_.host, s_.display, this);
    connect(cursors_, &CursorView::redrawRequested, this, &frmSpectrum::changed);
    // Tool rows scroll sideways in a narrow window instead of being squeezed into fragments.
    layout_->addWidget(new HorizontalScroller(buildToolbar(), false, this));
    rotor_ = new RotorControls(this);
    layout_->addWidget(rotor_);
    layout_->addWidget(cursors_->panels()); // the canvas goes above it
    connect(rotor_, &RotorControls::runoutToggled, this, [this] {
        model_.toggleRunout();
        changed();
    });
    connect(rotor_, &RotorControls::orbitModeCycled, this, [this] {
        model_.cycleOrbitMode();
        changed();
    });
    // bandsOf() gives the band switches that apply to the model, or null when there are none; in
    // that case the click changes nothing and no redraw follows. Otherwise switch b, counted from
    // 0, is inverted in place.
    connect(rotor_, &RotorControls::bandToggled, this, [this](int b) {
        if (auto* bands = RotorControls::bandsOf(model_)) {
            (*bands)[static_cast<std::size_t>(b)] = !(*bands)[static_cast<std::size_t>(b)];
            changed();
        }
    });
}

// Creates the tool row and stores the buttons that showState() later shows, hides and lights.
// Expects cursors_ to exist already.
QWidget* frmSpectrum::buildToolbar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Kinds count from 1 and the button array from 0, so kind k sits at k - 1. The lambda captures
    // kind by value, because the loop variable is gone when the click comes.
    for (int k = 1; k <= kPlotKinds; ++k) {
        const auto kind = static_cast<PlotKind>(k);
        QToolButton* b = plotToolButton(
            QString::fromLatin1(kKindButtonTexts[static_cast<std::size_t>(k - 1)]),
            QStringLiteral("cmdDType%1").arg(k), QString::fromLatin1(plotKindCaption(kind)), bar);
        connect(b, &QToolButton::clicked, this, [this, kind] { chooseKind(kind); });
        cmdDType[static_cast<std::size_t>(k - 1)] = b;
        row->addWidget(b);
    }
    row->addSpacing(8);
    // Channels also count from 1: channel 1 has its button at index 0, but its name is read from
    // ChannelName[1].
    for (int c = 1; c <= kChannels; ++c) {
        QToolButton* b = plotToolButton(
            QString::number(c), QStringLiteral("cmdChnl%1").arg(c),
            QString::fromStdString(s_.host.station().gConfig.chan.ChannelName[static_cast<std::size_t>(c)]),
            bar);
        connect(b, &QToolButton::clicked, this, [this, c] { selectChannel(c); });
        cmdChnl[static_cast<std::size_t>(c - 1)] = b;
        row->addWidget(b);
    }
    row->addSpacing(8);
    cmbUnit = new QComboBox(bar);
    cmbUnit->setObjectName(QStringLiteral("cmbUnit"));
    // The row index is cast straight to XUnit, so these entries must stay in the order of the enum
    // values, starting at 0.
    cmbUnit->addItems({QStringLiteral("Hz"), QStringLiteral("kCPM"), QStringLiteral("Order")});
    // Without keyboard focus the list cannot swallow typed letters, which keyPressEvent() needs
    // for the window's keys. The two filter lists are set up likewise.
    cmbUnit->setFocusPolicy(Qt::NoFocus);
    // activated comes only from a choice by the user, not from setCurrentIndex(). showState() can
    // therefore set the row without starting another redraw.
    connect(cmbUnit, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { setXUnit(static_cast<XUnit>(i)); });
    row->addWidget(cmbUnit);
    cmdScale = plotToolButton(QString(), QStringLiteral("cmdScale"),
                              QStringLiteral("Scale: instrument, auto, user"), bar);
    connect(cmdScale, &QToolButton::clicked, this, &frmSpectrum::cycleScale);
    cmdLog = plotToolButton(QStringLiteral("Log"), QStringLiteral("cmdLog"),
                            QStringLiteral("Logarithmic y axis"), bar);
    connect(cmdLog, &QToolButton::clicked, this, &frmSpectrum::toggleLog);
    cmdLmt =
        plotToolButton(QStringLiteral("Lmt"), QStringLiteral("cmdLmt"), QStringLiteral("Alarm limits"), bar);
    connect(cmdLmt, &QToolButton::clicked, this, &frmSpectrum::toggleLimits);
    cmdXReset = plotToolButton(QStringLiteral("Full X"), QStringLiteral("cmdXReset"),
                               QStringLiteral("The whole x axis again (zoom: drag a band on the x axis or "
                                              "with Shift, or turn the wheel; Ctrl and the wheel zoom y)"),
                               bar);
    connect(cmdXReset, &QToolButton::clicked, this, &frmSpectrum::resetXZoom);
    for (QToolButton* b : {cmdScale, cmdLog, cmdLmt, cmdXReset})
        row->addWidget(b);
    cmbNRevs = new QComboBox(bar);
    cmbNRevs->setObjectName(QStringLiteral("cmbNRevs"));
    cmbNRevs->setFocusPolicy(Qt::NoFocus);
    connect(cmbNRevs, qOverload<int>(&QComboBox::activated), this, &frmSpectrum::chooseRevolutionFilter);
    cmbFilter = new QComboBox(bar);
    cmbFilter->setObjectName(QStringLiteral("cmbFilter"));
    cmbFilter->setFocusPolicy(Qt::NoFocus);
    connect(cmbFilter, qOverload<int>(&QComboBox::activated), this, &frmSpectrum::chooseBandPassFilter);
    row->addWidget(cmbNRevs);
    row->addWidget(cmbFilter);
    baseline_ = new BaselineControls(bar);
    connect(baseline_, &BaselineControls::toggled, this, &frmSpectrum::toggleBaseline);
    row->addWidget(baseline_);
    row->addSpacing(8);
    row->addWidget(cursors_->controls());
    row->addStretch(1);
    return bar;
}

// Fills both filter lists for the given speed and tells the model about it. Clearing a box loses
// its selected row, so showState() has to run afterwards to restore the rows from the model; the
// constructor and GoPlotSomething() both do so.
void frmSpectrum::refillFilterLists(double speed) {
    // Remembered so that the next draw can tell whether the lists still fit the speed.
    listedSpeed_ = speed;
    model_.speedChanged(speed);
    const FilterLists lists = filterListsFor(speed);
    for (auto [box, entries] :
         {std::pair{cmbNRevs, &lists.revolutions}, std::pair{cmbFilter, &lists.bandPass}}) {
        // Holds back the index signals that clear() and the first addItem() would send for rows
        // nobody chose.
        const QSignalBlocker quiet(box);
        box->clear();
        for (const std::string& e : *entries)
            box->addItem(QString::fromStdString(e));
    }
}

// Copies the model into the controls and never the other way round, so it may be called at any
// time once the controls exist, even while busy. Controls that have no use for the current kind
// are hidden, not disabled.
void frmSpectrum::showState() {
    const PlotKind kind = model_.kind();
    for (int k = 1; k <= kPlotKinds; ++k)
        showOn(cmdDType[static_cast<std::size_t>(k - 1)], static_cast<int>(kind) == k);
    for (int c = 1; c <= kChannels; ++c)
        showOn(cmdChnl[static_cast<std::size_t>(c - 1)], model_.channelSelected(c));
    const bool frequency = kind == PlotKind::Spectrum || kind == PlotKind::Waterfall;
    const bool waveform = kind == PlotKind::Time || kind == PlotKind::Orbit;
    cmbUnit->setVisible(frequency);
    cmbUnit->setCurrentIndex(static_cast<int>(model_.xUnit()));
    cmdLog->setVisible(kind == PlotKind::Spectrum);     // the waterfall is drawn on linear axes
    cmdXReset->setVisible(kind != PlotKind::Waterfall); // which zooms with X- and X+
    // Lit while a zoom is in force, which tells the operator that only part of the x axis is
    // visible.
    showOn(cmdXReset, model_.xZoom().valid());
    cmdLmt->setVisible(kind == PlotKind::Spectrum || kind == PlotKind::Polar || kind == PlotKind::StripChart);
    rotor_->showFor(model_);
    cursors_->showState();
    cmbNRevs->setVisible(waveform);
    cmbFilter->setVisible(waveform);
    cmbNRevs->setCurrentIndex(model_.revolutionFilter());
    cmbFilter->setCurrentIndex(model_.bandPassFilter());
    cmdScale->setText(QString::fromLatin1(scaleText(model_.scaleMode())));
    showOn(cmdLog, model_.logScale());
    showOn(cmdLmt, model_.showLimits());
    baseline_->showFor(model_);
    setWindowTitle(QString::fromLatin1(plotKindCaption(kind)));
}

// Runs one complete draw. A call that arrives while busy is dropped, not queued, so whoever sets
// the flag must draw afterwards if a draw is wanted.
void frmSpectrum::GoPlotSomething() {
    if (model_.busy)
        return;
    model_.busy = true;
    const ShownRecord& shown = s_.display.shown();
    // The filter lists offer the revolution and order entries only while the reference tach turns.
    if ((shown.speedRpm() == 0.0) != (listedSpeed_ == 0.0))
        refillFilterLists(shown.speedRpm());
    const LimitTable& limits = s_.host.station().limits.table;
    // Three preparations share one result type: the waterfall has its own refresh, rotor and trend
    // kinds also need the trend with its current point, and the rest work from the shown record
    // and the limits.
    if (model_.kind() == PlotKind::Waterfall)
        data_ = refreshWaterfall();
    else if (rotorOrTrendKind(model_.kind()))
        data_ = trendPreparation_.prepare(model_, shown, trendView(), limits);
    else
        data_ = preparation_.prepare(model_, shown, limits);
    // The canvas is kept as long as the kind stays the same. On the first draw the pointer is
    // null, which decides the case whatever canvasKind_ holds, and deleting null does nothing.
    if (!canvas_ || canvasKind_ != model_.kind()) {
        delete canvas_;
        canvas_ = makeCanvas(model_.kind(), this);
        canvas_->setObjectName(QStringLiteral("canvas"));
        canvas_->setMinimumHeight(kMinPlotHeight);
        canvasKind_ = model_.kind();
        // Placed just above the cursor panels, with stretch 1 so that it takes the spare height of
        // the window.
        layout_->insertWidget(layout_->indexOf(cursors_->panels()), canvas_, 1);
        // A y zoom is stored as the user range and shown on the buttons without a new draw,
        // whereas an x zoom goes through changed() and prepares the data again.
        connect(canvas_, &PlotCanvas::yRangeZoomed, this, [this](double min, double max) {
            model_.setUserRange({min, max});
            showState();
        });
        connect(canvas_, &PlotCanvas::xRangeZoomed, this, &frmSpectrum::zoomX);
        connect(canvas_, &PlotCanvas::xZoomReset, this, &frmSpectrum::resetXZoom);
        connectWaterfall();
        // Each new canvas has to be attached, as the cursors would otherwise still refer to the
        // deleted one.
        cursors_->attach(canvas_);
    }
    // The order matters: the overlay is added to the graph that draw() has just filled, and the
    // cursors are then given the same data.
    canvas_->draw(data_, model_, s_.host.station().displayPrefs);
    baseline_->drawOver(canvas_->graph(), model_);
    cursors_->drawn(data_);
    // Needed at the end because refilled filter lists have lost their selected rows.
    showState();
    model_.busy = false;
}

// Common end of the control handlers. The controls are updated first, so they follow the model
// even when the draw is dropped because the window is busy.
void frmSpectrum::changed() {
    showState();
    GoPlotSomething();
}

// The signal goes out after the redraw. Handlers that leave kind and channels alone, such as the
// scale or the filters, do not send it.
void frmSpectrum::chooseKind(PlotKind kind) {
    model_.chooseKind(kind);
    changed();
    emit tracesChanged();
}

// The model decides whether the click is allowed and returns a message if not. The redraw and the
// signal follow in both cases, which also puts the button back in line with the model after a
// refusal.
void frmSpectrum::selectChannel(int c) {
    if (const auto refused = model_.selectChannel(c, s_.host.currentChannel()))
        s_.host.messages().information(*refused);
    changed();
    emit tracesChanged();
}

void frmSpectrum::showChannel(int c) {
    model_.setChannels({c}, s_.host.currentChannel());
    changed();
    emit tracesChanged();
}

void frmSpectrum::setXUnit(XUnit unit) {
    model_.setXUnit(unit);
    changed();
}

void frmSpectrum::cycleScale() {
    model_.cycleScaleMode();
    changed();
}

void frmSpectrum::zoomX(double min, double max) {
    model_.setXZoom({min, max});
    changed();
}

void frmSpectrum::resetXZoom() {
    model_.resetXZoom();
    changed();
}

void frmSpectrum::toggleLog() {
    model_.toggleLogScale();
    changed();
}

void frmSpectrum::toggleLimits() {
    model_.toggleLimits();
    changed();
}

// The speed goes along with the row number because the entries on offer depend on it, so a row
// alone does not identify a filter.
void frmSpectrum::chooseRevolutionFilter(int index) {
    model_.chooseRevolutionFilter(index, s_.display.shown().speedRpm());
    changed();
}

void frmSpectrum::chooseBandPassFilter(int index) {
    model_.chooseBandPassFilter(index, s_.display.shown().speedRpm());
    changed();
}

// The current point is the slider position when a history-like source is shown, and otherwise the
// last point written to the trend.
TrendView frmSpectrum::trendView() const {
    const RecordedDataDisplay& d = s_.display;
    return {d.trend(), d.historyLike() ? d.sliderValue() : d.trend().lastWritten(),
            s_.host.clock().now().dateTime};
}

// Writes the list file and then opens it in the text viewer. Trend lists are built afresh from the
// model and the shown record; point lists use data_, the values of the last draw, and get the
// baseline block added. Other kinds end with a message before the file dialog appears.
void frmSpectrum::saveListData() {
    const bool trendList = writesTrendList(model_);
    if (!trendList && model_.kind() != PlotKind::Spectrum && model_.kind() != PlotKind::Time &&
        model_.kind() != PlotKind::Orbit && model_.kind() != PlotKind::Waterfall) {
        s_.host.messages().information(std::string("The list data of the ") + plotKindCaption(model_.kind()) +
                                       " comes with a later version.");
        return;
    }
    Station& st = s_.host.station();
    const auto file = s_.chooseListFile(QString::fromStdString(proposedListFile(st.gProjectBase).string()));
    // A cancelled dialog ends the save without a message.
    if (!file)
        return;
    const ShownRecord& shown = s_.display.shown();
    // front() requires at least one trace in the model; the first one determines the names,
    // together with the reference tach.
    const BinNames names = listBinNames(st.gBinName, st.limits.table, model_.traces().front(), shown.refTach);
    const std::filesystem::path path = file->toStdString();
    try {
        // The text is composed inside the try block as well, so an exception from building it
        // gives the same file access message as a failed write.
        writePointList(path, trendList
                                 ? trendListText(model_, shown, trendView(), names, st.gProjectBase)
                                 : withBaselineBlock(pointListText(data_, shown, names, st.gProjectBase),
                                                     baseline_->listBlock(model_)));
    } catch (const std::exception&) {
        s_.host.messages().warning(pointListErrorText(kFileAccessError));
        return;
    }
    // The file is already written at this point and stays on disk if the viewer cannot open it.
    if (!s_.textViewer.open(path))
        s_.host.messages().warning(pointListErrorText(kFileAccessError));
}

// Needs a canvas, so a draw must have happened first. A plot with a graph is rendered by the graph
// itself; a canvas without one is captured as a widget.
QPixmap frmSpectrum::plotPicture() const {
    if (QCustomPlot* g = canvas_->graph())
        return g->toPixmap();
    return canvas_->grab();
}

// Combines the record shown at the moment of the call with the data of the last draw.
QStringList frmSpectrum::printHeader() const {
    QStringList lines;
    for (const std::string& line : plotPrintHeader(s_.host.station().gProjectBase, s_.display.shown(), data_))
        lines << QString::fromStdString(line);
    return lines;
}

bool frmSpectrum::printPlotToPdf(const QString& path) const {
    return printPictureToPdf(plotPicture(), printHeader(), windowTitle(), path);
}

// Playing and rewinding are carried out only when the display currently offers those buttons,
// while the two steps are passed on unconditionally. Keys without an action are ignored.
void frmSpectrum::typeKey(char key) {
    RecordedDataDisplay& d = s_.display;
    switch (keyAction(key)) {
    case KeyAction::StepBack:
        d.stepBack();
        break;
    case KeyAction::StepForward:
        d.stepForward();
        break;
    case KeyAction::Play:
        if (d.buttons().play)
            d.play();
        break;
    case KeyAction::Rewind:
        if (d.buttons().rewind)
            d.rewind();
        break;
    case KeyAction::Right:
    case KeyAction::Left:
        // One step to the right is 1, one to the left is -1.
        cursors_->step(keyAction(key) == KeyAction::Right ? 1 : -1);
        break;
    case KeyAction::CursorValues:
        cursors_->toggleValuePanel();
        break;
    case KeyAction::GaugeList:
        cursors_->toggleListPanel();
        break;
    case KeyAction::Spreadsheet:
        emit photoCopyRequested();
        break;
    default:
        break;
    }
}

// A key that yields exactly one ASCII character goes to typeKey() and ends here, even if it has no
// action. Arrow keys yield no text and a letter such as é has code 233, so both go to the base
// class, which lets the parent widget have them.
void frmSpectrum::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).unicode() < 128) {
        typeKey(text.at(0).toLatin1());
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace varnek
