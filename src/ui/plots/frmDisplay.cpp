/*
 * Runs the display window: a tool bar above an area of plot windows, all fed by the one display_
 * object. A timer drives the drawing. Each tick lets display_ advance and, through a callback,
 * redraws the plots and labels. The tool bar handlers change display_ first and then refresh the
 * controls that depend on it, through showSourceControls, showTachButtons or showPlayback. Plot
 * windows take a number from table_ when they open and return it when they are destroyed. On
 * closing, the timer stops before display_ is closed, so no tick reaches a closed display.
 */
#include "ui/plots/frmDisplay.h"

#include "acquisition/EngineHooks.h"
#include "display/BatchCaption.h"
#include "display/WindowTiling.h"
#include "model/Format.h"
#include "storage/Project.h"
#include "ui/dialogs/ConfigDialogContext.h"
#include "ui/dialogs/frmHistory.h"
#include "ui/plots/BatchReportBar.h"
#include "ui/plots/frmSpectrum.h"
#include "ui/shell/ContextHelp.h"
#include "ui/widgets/HorizontalScroller.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace varnek {

namespace {

// The low byte holds the red part, the reverse of the usual 0xRRGGBB order.
constexpr int32_t kColourPaused = 0x0000FF; // red
// The position is the number of the button and the value chooseSource switches on, so a new order
// here would need the same order there and in showSourceControls.
constexpr std::array<const char*, 4> kSourceCaptions{"Real Time", "History", "Overlap File", "Alarm File"};
// Times are counted in days, and a day has 86400 seconds.
constexpr double kOneSecond = 1.0 / 86400.0;
// A tiled plot window keeps its tool rows and a plot of a usable height.
constexpr int kTileMinWidth = 420;
constexpr int kTileMinHeight = 300;

// The button takes no focus, so a click on the tool bar leaves the keyboard with the plot window
// that has it.
QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmDisplay::frmDisplay(DisplayHost& host, TextViewer& textViewer, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(host), textViewer_(textViewer), display_(host) {
    setObjectName(QStringLiteral("frmDisplay"));
    // The window deletes itself once closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    captionBase_ = QString::fromStdString(captionText(host_.station().gProjectBase));
    setWindowTitle(captionBase_);
    installHelpKeys(this);
    chooseOverlap_ = [this] {
        const QString folder = QString::fromStdString(host_.station().gProjectBase.parent_path().string());
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Overlap File"), folder,
                                                       QStringLiteral("Overlap Files (*.olp)"));
        // The file dialog returns an empty name on cancel, which becomes nullopt here so that
        // callers can tell a cancel from a choice.
        return f.isEmpty() ? std::nullopt : std::optional<QString>(f);
    };
    chooseList_ = [this](const QString& proposed) {
        const QString f =
            QFileDialog::getSaveFileName(this, QStringLiteral("Save Plot List Data"), proposed,
                                         QStringLiteral("Plot List Files (*.lst);;All Files (*)"));
        return f.isEmpty() ? std::nullopt : std::optional<QString>(f);
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The tool rows scroll sideways rather than widen the display beyond the screen.
    layout->addWidget(new HorizontalScroller(buildToolbar(), false, this));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("plotArea"));
    // Otherwise activating another window while one is maximised would maximise that one as well.
    mdi_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(mdi_, 1);

    // The order counts from here on. The tool bar exists already, because the show methods write
    // to its buttons and openPlotWindow connects to its report bar. display_ is opened before its
    // source and tachs are read, the first plot window exists before its channels are requested,
    // and the timer starts last, so that the first tick finds everything in place.
    display_.open();
    showSourceControls();
    showTachButtons();
    openPlotWindow();
    requestRemoteChannels();
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &frmDisplay::tick);
    timer_.start();
}

// Covers destruction without a close event, such as by the parent. After an ordinary close both
// calls are made for the second time, so display_.close() has to tolerate being repeated.
frmDisplay::~frmDisplay() {
    timer_.stop();
    display_.close();
}

// Only creates and connects the controls. Their visibility, colours and tach numbers come later
// from the show methods, which the constructor calls once display_ is open.
QWidget* frmDisplay::buildToolbar() {
    auto* bar = new QWidget(this);
    auto* outer = new QVBoxLayout(bar);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    outer->addLayout(row);
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = button(QString::fromLatin1(kSourceCaptions[static_cast<std::size_t>(i)]),
                                QStringLiteral("cmdDataSource%1").arg(i), bar);
        connect(b, &QPushButton::clicked, this, [this, i] { chooseSource(i); });
        cmdDataSource[static_cast<std::size_t>(i)] = b;
        row->addWidget(b);
    }
    row->addSpacing(12);
    lblTach = new QLabel(bar);
    lblTach->setObjectName(QStringLiteral("lblTach"));
    row->addWidget(lblTach);
    // All possible tach buttons are made at once and without text; showTachButtons then labels
    // those in use and hides the rest.
    for (int t = 1; t <= kMaxTachs; ++t) {
        QPushButton* b = button(QString(), QStringLiteral("cmdTach%1").arg(t), bar);
        b->setMaximumWidth(40);
        connect(b, &QPushButton::clicked, this, [this, t] { chooseTach(t); });
        cmdTach[static_cast<std::size_t>(t - 1)] = b;
        row->addWidget(b);
    }
    row->addSpacing(12);
    Rewind = button(QStringLiteral("|<<"), QStringLiteral("Rewind"), bar);
    stepB = button(QStringLiteral("<"), QStringLiteral("stepB"), bar);
    Play = button(QStringLiteral("Play"), QStringLiteral("Play"), bar);
    Stopp = button(QStringLiteral("Stop"), QStringLiteral("Stopp"), bar);
    stepF = button(QStringLiteral(">"), QStringLiteral("stepF"), bar);
    Rewind->setToolTip(QStringLiteral("Rewind"));
    stepB->setToolTip(QStringLiteral("Step back"));
    stepF->setToolTip(QStringLiteral("Step forward"));
    // This and the next four buttons call showPlayback after the action, because which buttons are
    // enabled and where the slider stands follow from the new state of display_.
    connect(Rewind, &QPushButton::clicked, this, [this] {
        display_.rewind();
        showPlayback();
    });
    connect(stepB, &QPushButton::clicked, this, [this] {
        display_.stepBack();
        showPlayback();
    });
    connect(Play, &QPushButton::clicked, this, [this] {
        display_.play();
        showPlayback();
    });
    connect(Stopp, &QPushButton::clicked, this, [this] {
        display_.stop();
        showPlayback();
    });
    connect(stepF, &QPushButton::clicked, this, [this] {
        display_.stepForward();
        showPlayback();
    });
    HistSlider = new QSlider(Qt::Horizontal, bar);
    HistSlider->setObjectName(QStringLiteral("HistSlider"));
    HistSlider->setMinimumWidth(160);
    connect(HistSlider, &QSlider::valueChanged, this, [this](int v) {
        // Acts only on a real change: if display_ already stands at record 7, a slider value of 7
        // does not set it again.
        if (v != display_.sliderValue()) {
            display_.setSlider(v);
            showPlayback();
        }
    });
    lblHRec = new QLabel(bar);
    lblHRec->setObjectName(QStringLiteral("lblHRec"));
    // Reserves room for two five-digit numbers, so the controls to the right do not shift as the
    // record number grows.
    lblHRec->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000 / 00000")));
    for (QWidget* w : std::initializer_list<QWidget*>{Rewind, stepB, Play, Stopp, stepF, HistSlider, lblHRec})
        row->addWidget(w);
    cmdPause = button(QStringLiteral("Pause"), QStringLiteral("cmdPause"), bar);
    connect(cmdPause, &QPushButton::clicked, this, [this] {
        display_.togglePause();
        paintButton(cmdPause, display_.paused() ? kColourPaused : kColourButtonFace);
    });
    row->addWidget(cmdPause);
    cmdGapRunout = button(QStringLiteral("Gap/Runout"), QStringLiteral("cmdGapRunout"), bar);
    connect(cmdGapRunout, &QPushButton::clicked, this, [this] {
        // The switch is made once in display_, then each plot window updates itself, and
        // showSourceControls sets the colour and tool tip of the button to match.
        display_.toggleReferences();
        for (frmSpectrum* w : plotWindows())
            w->UpdateGapRunout();
        showSourceControls();
    });
    cmdSaveGap = button(QStringLiteral("Save Gap"), QStringLiteral("cmdSaveGap"), bar);
    connect(cmdSaveGap, &QPushButton::clicked, this, [this] {
        paintButton(cmdSaveGap, kColourGreen);
        display_.saveGapReferences();
        paintButton(cmdSaveGap, kColourButtonFace);
    });
    cmdSaveRunOut = button(QStringLiteral("Save Runout"), QStringLiteral("cmdSaveRunOut"), bar);
    connect(cmdSaveRunOut, &QPushButton::clicked, this, [this] {
        paintButton(cmdSaveRunOut, kColourGreen);
        display_.saveRunoutReferences();
        paintButton(cmdSaveRunOut, kColourButtonFace);
    });
    cmdSaveBaseline = button(QStringLiteral("Save Baseline Data"), QStringLiteral("cmdSaveBaseline"), bar);
    connect(cmdSaveBaseline, &QPushButton::clicked, this, &frmDisplay::saveBaselineData);
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmdGapRunout, cmdSaveGap, cmdSaveRunOut, cmdSaveBaseline})
        row->addWidget(w);
    batchReport_ = new BatchReportBar(host_.station(), host_.messages(), this, bar);
    // Handed over as a callable, so each call builds the caption from the state at that moment.
    batchReport_->setCaption([this] { return batchPictureCaption(display_, host_.station().gTachCount); });
    row->addWidget(batchReport_);
    row->addStretch(1);

    auto* labels = new QHBoxLayout;
    outer->addLayout(labels);
    lblMachName = new QLabel(bar);
    lblMachName->setObjectName(QStringLiteral("lblMachName"));
    lblDateRPM = new QLabel(bar);
    lblDateRPM->setObjectName(QStringLiteral("lblDateRPM"));
    QFont strong = lblMachName->font();
    strong.setBold(true);
    lblMachName->setFont(strong);
    labels->addWidget(lblMachName);
    labels->addSpacing(24);
    labels->addWidget(lblDateRPM);
    labels->addStretch(1);
    return bar;
}

// Takes a number from table_ before anything is built. At the window limit it tells the user and
// returns null, so a caller that uses the result has to check it.
frmSpectrum* frmDisplay::openPlotWindow(FirstPlot first) {
    const auto number = table_.open(PlotKind::Time);
    if (!number) {
        host_.messages().information(PlotWindowTable::kWindowLimitMessage);
        return nullptr;
    }
    PlotWindowServices services{host_, display_, textViewer_,
                                [this](const QString& proposed) { return chooseList_(proposed); }};
    auto* window = new frmSpectrum(std::move(services), *number, first);
    // addSubWindow wraps the plot in a frame, and the frame is what gets closed. As it deletes
    // itself on close, the plot goes with it and its destroyed signal returns the number.
    QMdiSubWindow* sub = mdi_->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The number is copied for the handler below, because when destroyed is sent the object is no
    // longer a complete frmSpectrum and must not be asked for it.
    const int n = *number;
    connect(window, &QObject::destroyed, this, [this, n] { table_.close(n); });
    connect(window, &frmSpectrum::openWindowRequested, this, [this] { openPlotWindow(); });
    connect(window, &frmSpectrum::closeWindowRequested, this, [this, window] { closePlotWindow(window); });
    connect(window, &frmSpectrum::arrangeRequested, this, &frmDisplay::arrange);
    // Other traces may need other channels from a remote server, so the request is renewed.
    connect(window, &frmSpectrum::tracesChanged, this, &frmDisplay::requestRemoteChannels);
    connect(window, &frmSpectrum::savePlotSetRequested, this, &frmDisplay::savePlotSet);
    connect(window, &frmSpectrum::recallPlotSetRequested, this, &frmDisplay::recallPlotSet);
    connect(window, &frmSpectrum::batchReportsRequested, batchReport_, &BatchReportBar::openDialog);
    connect(window, &frmSpectrum::photoCopyRequested, batchReport_, &BatchReportBar::photoCopy);
    // Half the area in each direction, but at least 480 by 320: an area 1200 wide gives 600, one
    // 800 wide gives 480 instead of 400.
    sub->resize(std::max(480, mdi_->width() / 2), std::max(320, mdi_->height() / 2));
    sub->show();
    window->setFocus();
    return window;
}

// The list comes in order of creation, oldest first, which frontPlotWindow relies on. The cast
// skips sub windows that hold something else.
std::vector<frmSpectrum*> frmDisplay::plotWindows() const {
    std::vector<frmSpectrum*> windows;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (auto* w = qobject_cast<frmSpectrum*>(sub->widget()))
            windows.push_back(w);
    return windows;
}

frmSpectrum* frmDisplay::frontPlotWindow() const {
    if (QMdiSubWindow* active = mdi_->activeSubWindow())
        if (auto* w = qobject_cast<frmSpectrum*>(active->widget()))
            return w;
    // With no active plot window the one opened last is taken; null means that none is open.
    const std::vector<frmSpectrum*> windows = plotWindows();
    return windows.empty() ? nullptr : windows.back();
}

// Finds the frame around the plot and closes that, since closing the plot alone would leave an
// empty frame behind.
void frmDisplay::closePlotWindow(frmSpectrum* window) {
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->widget() == window)
            sub->close();
}

// 0 cascades, 1 tiles in one direction and any other value in the other. The list is taken once at
// the start, so the cells are dealt out in order of creation.
void frmDisplay::arrange(int how) {
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
    // A maximised window would stay so, and take the next one it is switched to with it.
    for (QMdiSubWindow* s : subs)
        if (s->isMaximized() || s->isMinimized())
            s->showNormal();
    if (how == 0) {
        mdi_->cascadeSubWindows();
        return;
    }
    // Tile vertical stacks the windows above one another, tile horizontal puts them side by side, each
    // as a grid once the windows would fall below a usable size.
    const QSize area = mdi_->viewport()->size();
    const std::vector<TileRect> cells = tileWindows(static_cast<int>(subs.size()), area.width(),
                                                    area.height(), kTileMinWidth, kTileMinHeight, how == 1);
    // Cell i belongs to window i, so there must never be more cells than windows. Without windows
    // no cell should come back and nothing moves.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const TileRect& r = cells[i];
        subs[static_cast<qsizetype>(i)]->setGeometry(r.x, r.y, r.width, r.height);
    }
}

// A break leads to the refresh of the source and tach controls at the end; a return skips it.
// Cancelling the file dialog, a file that cannot be shown and a missing alarm choice all leave by
// return, and so does the history case, which refreshes from its own handler.
void frmDisplay::chooseSource(int button) {
    switch (button) {
    case 0:
        display_.showLive();
        break;
    case 1:
        openHistorySelection();
        return; // continues when the dialog has read the selection
    case 2: {
        const auto file = chooseOverlap_();
        if (!file)
            return;
        // An empty text means success; otherwise it is the message for the user.
        const std::string problem = display_.showOverlapFile(file->toStdString());
        if (!problem.empty()) {
            host_.messages().warning(problem);
            return;
        }
        break;
    }
    case 3:
        // The alarm source needs a choice made beforehand, as this button opens no dialog for it.
        if (host_.station().gSelCount < 1) {
            host_.messages().information(
                "Choose an alarm in the alarm log viewer to see the data around it.");
            return;
        }
        display_.showSelection(kDataSourceAlarmFile, host_.station().gSelCurrent);
        break;
    default:
        return;
    }
    showSourceControls();
    showTachButtons();
}

void frmDisplay::openHistorySelection() {
    Station& st = host_.station();
    // The station is shared with the dialog, so the flags are set before it is built. Clearing
    // gSelCancelled matters most: left over from an earlier cancel, it would make the handler
    // below reject an accepted choice.
    st.gReportMode = false;
    st.gOverlapMode = false;
    st.gSelCancelled = false;
    auto* dialog =
        new frmHistory(st, host_.project().history(), display_.shown().view.config, host_.messages(), this);
    // Frees the dialog however it ends. The deletion is deferred to the event loop, so the second
    // handler of the same signal still runs normally.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    connect(dialog, &QDialog::finished, this, [this](int result) {
        Station& s = host_.station();
        // Both signs of a cancel are checked, as the dialog may end as accepted while the station
        // flag says otherwise. The flag is reset so that it does not linger.
        if (result != QDialog::Accepted || s.gSelCancelled) {
            s.gSelCancelled = false;
            return; // a cancelled choice keeps the source
        }
        display_.showSelection(kDataSourceHistory);
        showSourceControls();
        showTachButtons();
    });
    // Returns at once without waiting for the user, which is why the switch of source happens in
    // the handler and not here.
    dialog->open();
}

// The front plot is set to the alarm's channel before the data changes. A channel outside 1 to
// kChannels, or no open plot, skips only that step; the selection is still shown.
void frmDisplay::showAlarmSelection(int32_t slot, int channel) {
    if (frmSpectrum* front = frontPlotWindow(); front && channel >= 1 && channel <= kChannels)
        front->showChannel(channel);
    display_.showSelection(kDataSourceAlarmFile, slot);
    showSourceControls();
    showTachButtons();
}

// Brings the tool bar in line with the current source and has to be called after each change of
// it. A remote source has a number of its own but lights button 0, and the other three are hidden
// because they have no use there.
void frmDisplay::showSourceControls() {
    const uint8_t source = display_.source();
    const bool remote = source == kDataSourceRemoteRealTime;
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = cmdDataSource[static_cast<std::size_t>(i)];
        const bool chosen = i == source || (i == 0 && remote);
        paintButton(b, chosen ? kColourGreen : kColourButtonFace);
        b->setVisible(i == 0 || !remote);
    }
    // The playback controls and the Pause button exclude each other: recorded data can be stepped
    // through, live data can only be paused.
    const bool history = display_.historyLike();
    for (QWidget* w : std::initializer_list<QWidget*>{Rewind, stepB, Play, Stopp, stepF, HistSlider, lblHRec})
        w->setVisible(history);
    cmdPause->setVisible(!history);
    // Narrower than the test above: other sources that play back like history do not get the
    // reference and baseline buttons.
    const bool saves = source == kDataSourceHistory;
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmdGapRunout, cmdSaveGap, cmdSaveRunOut, cmdSaveBaseline})
        w->setVisible(saves);
    paintButton(cmdGapRunout, display_.liveReferences() ? kColourGreen : kColourButtonFace);
    cmdGapRunout->setToolTip(display_.liveReferences()
                                 ? QStringLiteral("Realtime DC Gap / Runout Values Applied")
                                 : QStringLiteral("Historical DC Gap / Runout Values Applied"));
    // Comes last because a new source can bring another number of records and another position.
    showPlayback();
}

// Button t stands for the t-th tach in the list, not for channel t. With tachs on channels 3 and
// 7, button 1 reads #3, button 2 reads #7 and the others are hidden; a refTach of 2 then turns #7
// green.
void frmDisplay::showTachButtons() {
    const std::vector<int> tachs = display_.tachChannels();
    lblTach->setText(tachs.empty() ? QStringLiteral("No Tach") : QStringLiteral("Tach:"));
    for (int t = 1; t <= kMaxTachs; ++t) {
        QPushButton* b = cmdTach[static_cast<std::size_t>(t - 1)];
        const bool present = t <= static_cast<int>(tachs.size());
        b->setVisible(present);
        if (present)
            b->setText(QStringLiteral("#%1").arg(tachs[static_cast<std::size_t>(t - 1)]));
        paintButton(b, present && t == display_.refTach() ? kColourGreen : kColourButtonFace);
    }
}

void frmDisplay::chooseTach(int tach) {
    display_.chooseTach(tach);
    showTachButtons();
    // The reference tach is among the channels a remote server is asked for, so a new choice has
    // to be sent.
    requestRemoteChannels();
}

void frmDisplay::showPlayback() {
    const PlaybackButtons b = display_.buttons();
    Rewind->setEnabled(b.rewind);
    stepB->setEnabled(b.stepBack);
    Play->setEnabled(b.play);
    stepF->setEnabled(b.stepForward);
    Stopp->setEnabled(b.stop);
    // Without the blocker these calls would come back through valueChanged as if the user had
    // moved the slider. If the range shrank from 50 to 10 with the slider at 40, Qt would move it
    // to 10 and the handler would set display_ to that record.
    const QSignalBlocker quiet(HistSlider);
    // Records count from 1, and the upper end is kept at 1 or more so that the range stays valid
    // with no records.
    HistSlider->setRange(1, std::max(1, display_.sliderMaximum()));
    HistSlider->setValue(display_.sliderValue());
}

void frmDisplay::showLabels() {
    lblMachName->setText(QString::fromStdString(display_.machineLabel()));
    lblDateRPM->setText(QString::fromStdString(display_.dateSpeedLabel()));
    lblHRec->setText(QString::fromStdString(display_.recordLabel()));
}

void frmDisplay::drawAll() {
    for (frmSpectrum* w : plotWindows())
        w->GoPlotSomething();
}

// Runs every kTickMs on the GUI thread, so slow work in here also holds up the mouse and the
// buttons.
void frmDisplay::tick() {
    const Timestamp now = host_.clock().now();
    // Ticks can come faster than the clock text changes, so the title is rewritten only after at
    // least a second has passed since the last time.
    if (now.dateTime - lastCaptionTime_ >= kOneSecond) {
        lastCaptionTime_ = now.dateTime;
        setWindowTitle(captionBase_ + QStringLiteral("    ") +
                       QString::fromStdString(dateTimeText(now.dateTime)));
    }
    // The labels name the record just drawn; playback may move the slider on after it.
    display_.tick([this] {
        drawAll();
        showLabels();
    });
    // Called after the tick and outside the callback, so the slider and buttons show where
    // playback stands now, even if nothing was drawn.
    showPlayback();
}

// Does nothing unless a remote station is viewed, so callers need not check first.
void frmDisplay::requestRemoteChannels() {
    if (!host_.viewingRemote())
        return;
    // The server sends the waveforms of the channels the plots show, and of the reference tach.
    std::array<bool, kChannelSlots> wanted{};
    // The array is indexed by channel number, so a channel shown in several plots is still asked
    // for once.
    for (frmSpectrum* w : plotWindows())
        for (int c : w->model().traces())
            wanted[static_cast<std::size_t>(c)] = true;
    const std::vector<int> tachs = display_.tachChannels();
    // refTach counts from 1 within the list of tachs: with channels 3 and 7, a refTach of 2 marks
    // channel 7. A number beyond the list adds nothing.
    if (display_.refTach() <= static_cast<int>(tachs.size()))
        wanted[static_cast<std::size_t>(tachs[static_cast<std::size_t>(display_.refTach() - 1)])] = true;
    host_.requestRemoteChannels(wanted);
}

// The signal goes out first, while the plot windows still exist and can be listed. The report bar
// is told next, before display_ closes, and the timer stops ahead of that close.
void frmDisplay::closeEvent(QCloseEvent* event) {
    emit closing(openWindows());
    batchReport_->displayClosing();
    timer_.stop();
    display_.close();
    QWidget::closeEvent(event);
}

} // namespace varnek
