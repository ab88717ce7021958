// Construction and layout of the main window: controls, menus, status bar, timers.

#include "ui/main/frmGraphics.h"

#include "display/DisplayTiming.h"
#include "display/ScreenPlacement.h"
#include "fleet/FleetPublisher.h"
#include "model/ConfigDerivation.h"
#include "model/HelpTopics.h"
#include "monitor/MasterPasswords.h"
#include "monitor/SecurityLevels.h"
#include "station/LiveSeverity.h"
#include "ui/dialogs/frmViewALog.h"
#include "ui/main/GaugeFrame.h"
#include "ui/main/WindowCoreView.h"
#include "ui/shell/AboutBox.h"
#include "ui/shell/ContextHelp.h"
#include "ui/shell/MainWindowHelp.h"
#include "ui/widgets/ClickableLabel.h"
#include "ui/widgets/HorizontalScroller.h"
#include "ui/widgets/PointerBar.h"
#include "ui/widgets/SerialNumberEdit.h"
#include "ui/widgets/SwitchButton.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace varnek {

namespace {

// The length is passed along because a string_view need not end in a null character. Bytes are
// read as Latin-1, unlike the fromStdString calls elsewhere in the window, which read UTF-8.
QString qs(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

/// "&5.  1/2 Order": the bin's number with its access key, then the name the bands show.
QString binMenuCaption(int bin, const std::string& name) {
    // An access key is a single character. The last bin therefore underlines its 0: a plain "&10"
    // would claim the 1 that bin 1 already uses.
    QString caption = bin == kBins ? QStringLiteral("1&0.  ") : QStringLiteral("&%1.  ").arg(bin);
    // Qt takes a single ampersand in a menu text as an access key mark. Doubling it makes a name
    // such as "A & B" appear as written and leaves the digit as the only key.
    return caption + qs(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Makes a button that takes the keyboard focus by Tab only, so a mouse click on it leaves the
// focus where it was. The background is filled so that a palette colour can show.
QPushButton* commandButton(const QString& caption, const char* name, const QString& toolTip,
                           QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(toolTip);
    b->setAutoFillBackground(true);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

constexpr int kShareOfScreenHeight = 75; // percent: room for the gauges

} // namespace

// Sets up the core first, then the controls, then the signals between them, and last the display
// timer. The view gets a reference to a window that is still being built, which works because its
// constructor only stores it. No project is opened here; that waits for start().
frmGraphics::frmGraphics(StationWindowServices services, QWidget* parent)
    : QMainWindow(parent), st_(services.station), messages_(services.messages),
      textViewer_(services.textViewer), files_(services.files), clock_(services.clock),
      view_(std::make_unique<CoreView>(*this)) {
    // A core passed in is borrowed and ownedCore_ stays empty; without one the window creates its
    // own. The rest of the class uses core_ and need not know which case applies. The folder is
    // moved out of services, so it must not be read after this.
    if (services.core) {
        core_ = services.core;
    } else {
        ownedCore_ = std::make_unique<StationCore>(StationServices{st_, std::move(services.folder), messages_,
                                                                   clock_, textViewer_, services.fastFrontEnd,
                                                                   services.enginePollMs});
        core_ = ownedCore_.get();
    }
    core_->setView(*view_);
    setObjectName(QStringLiteral("frmGraphics"));
    setWindowTitle(QString::fromStdString(captionText()));

    // The order matters. The builders create the switches, actions and status panels that the help
    // texts and the core's handlers refer to, so describeMainWindowControls and connectCore come
    // after them.
    buildWindow();
    buildMenus();
    buildStatusBar();
    describeMainWindowControls(this);
    connectCore();

    Timer1.setInterval(kDisplayTickBeforeAllocation);
    connect(&Timer1, &QTimer::timeout, this, &frmGraphics::DisplayTick);

    // Called once by hand, since the timer's first tick comes only after a full interval.
    updateClock();
    Timer1.start();
}

frmGraphics::~frmGraphics() {
    Timer1.stop();
    if (alarmLog_)
        delete alarmLog_;
    // The display reads the core's tables to its end: it goes before the core.
    displayHost_.reset();
    // The core stops the engine and closes the project; nothing it reports reaches the window any more.
    disconnect(core_, nullptr, this, nullptr);
    // The relay module sends its signals itself, so disconnecting the core does not cover them.
    disconnect(&core_->relays(), nullptr, this, nullptr);
    // A borrowed core lives on after the window, while view_ is destroyed with it, so the core has
    // to let go of the view here. For an owned core this must come before the reset, whose
    // shutdown could otherwise call into the view.
    core_->detachView();
    // Does nothing when the core was borrowed; its owner ends it.
    ownedCore_.reset();
}

// Places the window before it is first shown, so it does not appear in one spot and then jump. The
// flag limits this to the first time: hiding and showing the window later keeps the position the
// user gave it.
void frmGraphics::setVisible(bool visible) {
    if (visible && !placed_) {
        placed_ = true;
        // A size the caller chose stays; otherwise the window finds its own.
        if (!testAttribute(Qt::WA_Resized))
            placeOnScreen();
    }
    QMainWindow::setVisible(visible);
}

void frmGraphics::placeOnScreen() {
    // Left to itself the window system opens a window at two thirds of the screen's width, which cuts
    // off the right-hand frames: every frame is to be seen, and the gauges take the height there is.
    const QScreen* screen = this->screen();
    // Without a screen there is nothing to measure against, and the window system's own placement
    // stands.
    if (!screen)
        return;
    // Applies style and fonts now; before the first show the size hint could still be based on the
    // defaults.
    ensurePolished();
    const QRect available = screen->availableGeometry();
    // The larger value counts in each direction, and the width of 0 leaves the hint's width alone.
    // With 1040 pixels available, 75 percent is 780: a hint of 1500 by 600 becomes 1500 by 780,
    // while a hint 900 high stays at 900.
    const QSize wanted = sizeHint().expandedTo(QSize(0, available.height() * kShareOfScreenHeight / 100));
    setGeometry(centredWithin(wanted, available));
}

// Carries the core's reports to the controls. The switches are set with setCheckedQuietly because
// their toggled signals are wired to handlers that command the station; with a plain setChecked a
// report from the core would come back to it as a new command.
void frmGraphics::connectCore() {
    connect(core_, &StationCore::acquisitionSwitched, this, [this](bool on) {
        cwbACQ->setCheckedQuietly(on);
        applyAcquisitionState();
    });
    connect(core_, &StationCore::limitCheckingSwitched, this, [this](bool on) {
        cwbLC->setCheckedQuietly(on);
        ShowLimitPointers();
        UpdateGauges();
    });
    connect(core_, &StationCore::relaysSwitched, this, [this](bool on) { cwbRelays->setCheckedQuietly(on); });
    connect(core_, &StationCore::securityLevelChanged, this,
            [this](int level) { showSecurityLevel(static_cast<int16_t>(level)); });
    // A zone change is the station's severity status: shown where the status texts go.
    connect(&core_->severity(), &LiveSeverity::zoneChanged, this, [this](int, char, char) {
        // The signal's three arguments are ignored. The status text is fetched whole from the
        // core, so the panel shows the state at this moment and not just the one change.
        statusPanels_[0]->setText(QString::fromStdString(core_->severity().status()));
    });
    connect(&core_->relays(), &RelayModule::buttonChanged, this, [this](int k) { RefreshDioButton(k); });
    // Text from the relay module goes in at the cursor and replaces a selection, so pieces that
    // arrive one after another join up. The field's maximum length applies to it as well.
    connect(&core_->relays(), &RelayModule::textReceived, this,
            [this](const QString& text) { txtSerialNo->insert(text); });
}

void frmGraphics::start() {
    if (started_)
        return;
    // Set before the work begins, so a call that arrives while startStation is still running
    // returns at once too.
    started_ = true;
    // Comes before the gauges are drawn, because InitializeGraphics and UpdateAlarmLabels show
    // what the core has loaded by then.
    core_->startStation();
    // A project that failed to open leaves the window without gauges: show what there is.
    InitializeGraphics();
    UpdateAlarmLabels();
    startNetwork();
    // Digits typed into the window choose bins; they only reach the serial number once it is entered.
    cwbACQ->setFocus(Qt::OtherFocusReason);
}

// --- layout ----------------------------------------------------------------------------------------

void frmGraphics::buildWindow() {
    // Stacks the gauges over a row of panels. Only the gauge scroller has a stretch, so it gets
    // the extra height when the window grows. The frames are created with the window as parent and
    // pass to their container when its layout takes them in.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->setSpacing(6);
    auto* gaugeScroller = new HorizontalScroller(buildGaugeArea(), true, central);
    gaugeScroller->setObjectName(QStringLiteral("gaugeScroller"));
    layout->addWidget(gaugeScroller, 1);

    // The panels below the gauges keep their size; a window narrower than they are scrolls them.
    auto* panels = new QWidget(central);
    auto* bottom = new QHBoxLayout(panels);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(6);
    bottom->addWidget(buildMachineFrame());
    // The one panel with a stretch: spare width in the row goes to the storage frame, with its
    // bars and time texts, and the others keep the width they ask for.
    bottom->addWidget(buildStorageFrame(), 1);
    bottom->addWidget(buildSwitchFrame());
    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    auto* tachAndDio = new QHBoxLayout;
    tachAndDio->addWidget(buildTachFrame());
    right->addLayout(tachAndDio);
    right->addWidget(buildDioFrame());
    // Pushes the tach and digital I/O frames to the top of their column instead of spreading them
    // over its height.
    right->addStretch(1);
    bottom->addLayout(right);
    bottom->addWidget(buildNetworkFrame());
    bottom->addWidget(buildSecurityFrame());
    auto* panelScroller = new HorizontalScroller(panels, false, central);
    panelScroller->setObjectName(QStringLiteral("panelScroller"));
    layout->addWidget(panelScroller);
    setCentralWidget(central);
}

// Creates the frames and wires those that are in use. The handlers look up the menu actions when
// they run and not here, because buildMenus has not been called yet and those pointers are not
// set.
QWidget* frmGraphics::buildGaugeArea() {
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    // The number n counts from 1, as in the captions, while array and grid count from 0. With
    // eight channels to a row, n = 8 gives row 0, column 7, and n = 9 gives row 1, column 0.
    for (int n = 1; n <= kGaugeFrames; ++n) {
        auto* frame = new GaugeFrame(n, area);
        gauges_[static_cast<std::size_t>(n - 1)] = frame;
        // Frames 9 to 16 stand in a second row and stay hidden: eight channels are acquired.
        grid->addWidget(frame, (n - 1) / kChannels, (n - 1) % kChannels);
        // A spare frame is still stored in gauges_, so each slot holds a valid pointer, but it
        // gets no connections.
        if (n > kChannels) {
            frame->hide();
            continue;
        }
        SlideGauge* gauge = frame->gauge();
        connect(gauge, &SlideGauge::doubleClicked, this, [this, n] {
            // Recorded even when the plots are disabled, since lastGauge_ is also what the core's
            // view reports as the current channel.
            lastGauge_ = n;
            if (mnuPlots->isEnabled())
                showDisplay(true);
        });
        // Pressing and releasing are handled separately: the peak labels are shown while the right
        // button is held down and end when it is let go.
        connect(gauge, &SlideGauge::rightButtonPressed, this, [this] { showPeakLabels(); });
        connect(gauge, &SlideGauge::rightButtonReleased, this, [this] { endPeakDisplay(); });
        connect(gauge, &SlideGauge::limitPointerMoved, this,
                [this, n](int pointer, double value) { limitPointerMoved(n, pointer, value); });
        connect(frame->nameLabel(), &ClickableLabel::doubleClicked, this, [this] {
            // A double click on the name is a short cut past the menu, so it asks whether the Edit
            // menu is enabled and does nothing otherwise.
            if (mnuEdit->menuAction()->isEnabled())
                showConfiguration();
        });
    }
    return area;
}

QGroupBox* frmGraphics::buildMachineFrame() {
    auto* frame = new QGroupBox(QStringLiteral("Machine"), this);
    frame->setObjectName(QStringLiteral("frameMachine"));
    lblMachineName = new QLabel(frame);
    lblMachineName->setObjectName(QStringLiteral("lblMachineName"));
    QFont nameFont = lblMachineName->font();
    nameFont.setBold(true);
    // Enlarges whatever font the style supplies instead of fixing a size: 10 points become 11.5.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.15);
    lblMachineName->setFont(nameFont);
    lblMachineName->setAlignment(Qt::AlignCenter);
    // A long name takes a second line rather than being cut at the frame's edge.
    lblMachineName->setWordWrap(true);

    txtSerialNo = new SerialNumberEdit(frame);
    txtSerialNo->setObjectName(QStringLiteral("txtSerialNo"));
    // The limit comes from the project header, so a number that fits the field also fits the place
    // where it is stored.
    txtSerialNo->setMaxLength(static_cast<int>(ProjectHeader::kSerialNumberLength));
    txtSerialNo->setToolTip(QStringLiteral("Serial Number"));
    // Reacts to typing only; setText does not emit textEdited, so showing a loaded number does not
    // count as an edit.
    connect(txtSerialNo, &QLineEdit::textEdited, this, &frmGraphics::serialNumberEdited);
    connect(txtSerialNo, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    // Leaving the field (or Enter, which moves the focus on) stores the number.
    connect(txtSerialNo, &QLineEdit::editingFinished, this, &frmGraphics::serialNumberLeft);

    picMachine = new QLabel(frame);
    picMachine->setObjectName(QStringLiteral("picMachine"));
    picMachine->setFixedSize(168, 112);
    picMachine->setFrameShape(QFrame::StyledPanel);
    picMachine->setFrameShadow(QFrame::Sunken);
    picMachine->setAlignment(Qt::AlignCenter);
    picMachine->setToolTip(QStringLiteral("Machine picture: right click to load or remove"));
    picMachine->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(picMachine, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu is built anew for each right click and lives only until exec returns, so the
        // Remove entry reflects whether a picture is set at that moment.
        QMenu menu(this);
        menu.addAction(QStringLiteral("&Load Picture..."), this, &frmGraphics::loadMachinePicture);
        QAction* remove =
            menu.addAction(QStringLiteral("&Remove Picture"), this, &frmGraphics::removeMachinePicture);
        remove->setEnabled(pictureFile_.has_value());
        menu.exec(picMachine->mapToGlobal(pos));
    });

    auto* serialRow = new QHBoxLayout;
    auto* serialLabel = new QLabel(QStringLiteral("S/N:"), frame);
    serialLabel->setBuddy(txtSerialNo);
    serialRow->addWidget(serialLabel);
    serialRow->addWidget(txtSerialNo, 1);

    auto* layout = new QVBoxLayout(frame);
    layout->setSpacing(4);
    layout->addWidget(lblMachineName);
    layout->addLayout(serialRow);
    layout->addWidget(picMachine, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return frame;
}

QGroupBox* frmGraphics::buildStorageFrame() {
    auto* frame = new QGroupBox(QStringLiteral("Data Storage / Alarms"), this);
    frame->setObjectName(QStringLiteral("frameStorage"));

    cwsFTime = new PointerBar(frame);
    cwsFTime->setObjectName(QStringLiteral("cwsFTime"));
    cwsFTime->setToolTip(QStringLiteral("History records stored"));
    LBLTrec = new ClickableLabel(frame);
    LBLTrec->setObjectName(QStringLiteral("LBLTrec"));
    LBLfTime = new ClickableLabel(frame);
    LBLfTime->setObjectName(QStringLiteral("LBLfTime"));
    LBLfTime->setToolTip(QStringLiteral("Oldest and newest history record"));

    cwsFAlarm = new PointerBar(frame);
    cwsFAlarm->setObjectName(QStringLiteral("cwsFAlarm"));
    cwsFAlarm->setToolTip(QStringLiteral("Alarm log entries"));
    LBLArec = new ClickableLabel(frame);
    LBLArec->setObjectName(QStringLiteral("LBLArec"));
    colorLabel = new ClickableLabel(frame);
    colorLabel->setObjectName(QStringLiteral("colorLabel"));
    colorLabel->setFixedSize(18, 34);
    colorLabel->setFrameShape(QFrame::NoFrame);
    colorLabel->setAutoFillBackground(true);
    lblAtime = new ClickableLabel(frame);
    lblAtime->setObjectName(QStringLiteral("lblAtime"));
    lblAtime->setAutoFillBackground(true);
    lblAtime->setMargin(2);
    lblAtime->setMinimumWidth(220);
    lblAtime->setToolTip(QStringLiteral("Newest alarm"));

    for (ClickableLabel* l : {LBLTrec, LBLArec})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Sizes are taken from the window's font, so they follow the display's scaling.
    const QFontMetrics fm(font());
    // Reserves room for two six-digit counts plus 4 pixels, which keeps the column from shifting
    // as the counts grow.
    LBLTrec->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("000,000 / 000,000")) + 4);
    // Leaves room for two lines of text even while the label is empty. With a font height of 16
    // this gives 34 pixels here and 36 for the alarm time below.
    LBLfTime->setMinimumHeight(fm.height() * 2 + 2);
    lblAtime->setMinimumHeight(fm.height() * 2 + 4);

    // Double clicks on the alarm side open the alarm log, on the record side the data display.
    for (ClickableLabel* l : {LBLArec, lblAtime, colorLabel})
        connect(l, &ClickableLabel::doubleClicked, this, [this] {
            // Checked at each double click, because the connection and the menu states change
            // while the window is open. While this station is connected as a client, the alarm log
            // does not open from here.
            if (!st_.clientConnected && mnuAlarmLog->isEnabled() && mnuReports->isEnabled())
                showAlarmLog();
        });
    // The bar is not a ClickableLabel, so the loop above cannot include it and it needs its own
    // connection with the same conditions.
    connect(cwsFAlarm, &PointerBar::doubleClicked, this, [this] {
        if (!st_.clientConnected && mnuAlarmLog->isEnabled() && mnuReports->isEnabled())
            showAlarmLog();
    });
    for (ClickableLabel* l : {LBLTrec, LBLfTime})
        connect(l, &ClickableLabel::doubleClicked, this, [this] {
            // Triggers the menu action instead of calling the display directly, so the labels and
            // the Plots entry run the same handler.
            if (mnuPlots->isEnabled())
                mnuPlots->trigger();
        });
    connect(cwsFTime, &PointerBar::doubleClicked, this, [this] {
        if (mnuPlots->isEnabled())
            mnuPlots->trigger();
    });

    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("History"), frame), 0, 0);
    grid->addWidget(cwsFTime, 0, 1, 1, 2);
    grid->addWidget(LBLTrec, 0, 3);
    grid->addWidget(LBLfTime, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Alarms"), frame), 2, 0);
    grid->addWidget(cwsFAlarm, 2, 1, 1, 2);
    grid->addWidget(LBLArec, 2, 3);
    grid->addWidget(colorLabel, 3, 1);
    grid->addWidget(lblAtime, 3, 2, 1, 2);
    // Spare width goes to column 2, which widens the bars and the alarm text while the small
    // colour field in column 1 stays narrow. The empty row 4 takes the spare height.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);
    return frame;
}

QGroupBox* frmGraphics::buildSwitchFrame() {
    auto* frame = new QGroupBox(QStringLiteral("Monitoring"), this);
    frame->setObjectName(QStringLiteral("frameSwitches"));
    cwbACQ = new SwitchButton(QStringLiteral("Acquisition"), frame);
    cwbACQ->setObjectName(QStringLiteral("cwbACQ"));
    cwbACQ->setToolTip(QStringLiteral("Acquisition Switch"));
    cwbLC = new SwitchButton(QStringLiteral("Limit Checking"), frame);
    cwbLC->setObjectName(QStringLiteral("cwbLC"));
    cwbLC->setToolTip(QStringLiteral("Limit Checking Switch"));
    cwbRelays = new SwitchButton(QStringLiteral("Digital I/O"), frame);
    cwbRelays->setObjectName(QStringLiteral("cwbRelays"));
    cwbRelays->setToolTip(QStringLiteral("Digital I/O Switch"));
    // These two go through window methods because the window has more to do on a change. The
    // digital I/O switch below passes its state straight to the core.
    connect(cwbACQ, &QAbstractButton::toggled, this, &frmGraphics::AcqSwitchChanged);
    connect(cwbLC, &QAbstractButton::toggled, this, &frmGraphics::LcSwitchChanged);
    connect(cwbRelays, &QAbstractButton::toggled, this, [this](bool on) { core_->switchRelays(on); });

    cmdStore =
        commandButton(QStringLiteral("Snapshot"), "cmdStore", QStringLiteral("Snapshot Data Storage"), frame);
    cmdSaveALL =
        commandButton(QStringLiteral("Continuous"), "cmdSaveALL", QStringLiteral("Save Continuously"), frame);
    cmdPeakHold[0] =
        commandButton(QStringLiteral("Peak Hold"), "cmdPeakHold0", QStringLiteral("Show Peak Hold"), frame);
    cmdPeakHold[1] = commandButton(QStringLiteral("Reset Peaks"), "cmdPeakHold1",
                                   QStringLiteral("Reset Peak Hold Values"), frame);
    cmdShowBins = commandButton(QStringLiteral("List"), "cmdShowBins",
                                QStringLiteral("Display List of Gauge Values"), frame);
    connect(cmdStore, &QPushButton::clicked, this, &frmGraphics::snapshotStore);
    connect(cmdSaveALL, &QPushButton::clicked, this, &frmGraphics::toggleContinuousStore);
    connect(cmdPeakHold[0], &QPushButton::clicked, this, &frmGraphics::togglePeakHold);
    connect(cmdPeakHold[1], &QPushButton::clicked, this, &frmGraphics::resetPeakHold);
    connect(cmdShowBins, &QPushButton::clicked, this, &frmGraphics::toggleBinListMode);
    // Snapshot, Continuous and Reset Peaks start out disabled and give no clicks until something
    // enables them. Peak Hold and List can be used at once.
    cmdStore->setEnabled(false);
    cmdSaveALL->setEnabled(false);
    cmdPeakHold[1]->setEnabled(false);
    setSaveAllColour(kColourStoreWhite);

    auto* layout = new QGridLayout(frame);
    layout->setVerticalSpacing(4);
    layout->addWidget(cwbACQ, 0, 0, 1, 2);
    layout->addWidget(cwbLC, 1, 0, 1, 2);
    layout->addWidget(cwbRelays, 2, 0, 1, 2);
    layout->addWidget(cmdStore, 3, 0);
    layout->addWidget(cmdSaveALL, 3, 1);
    layout->addWidget(cmdPeakHold[0], 4, 0);
    layout->addWidget(cmdPeakHold[1], 4, 1);
    layout->addWidget(cmdShowBins, 5, 0, 1, 2);
    layout->setRowStretch(6, 1);
    return frame;
}

// Creates one button for each possible tach; the exclusive group keeps one pressed at a time, and
// pressing another releases it.
QGroupBox* frmGraphics::buildTachFrame() {
    frameTach = new QGroupBox(QStringLiteral("Tach"), this);
    frameTach->setObjectName(QStringLiteral("frameTach"));
    tachGroup_ = new QButtonGroup(frameTach);
    tachGroup_->setExclusive(true);
    auto* layout = new QVBoxLayout(frameTach);
    layout->setSpacing(3);
    for (int k = 1; k <= kMaxTachs; ++k) {
        auto* b = new QPushButton(QStringLiteral("Tach %1").arg(k), frameTach);
        b->setObjectName(QStringLiteral("cmdTach%1").arg(k));
        b->setCheckable(true);
        b->setFocusPolicy(Qt::TabFocus);
        // The tach number itself is the button's id in the group, so id 1 is Tach 1, whereas the
        // array below counts from 0.
        tachGroup_->addButton(b, k);
        cmdTach[static_cast<std::size_t>(k - 1)] = b;
        layout->addWidget(b);
        // Uses clicked and not toggled: only the operator's click selects a tach, and code that
        // sets a button to show the state does not start another selection.
        connect(b, &QPushButton::clicked, this, [this, k] { SelectTach(k); });
    }
    return frameTach;
}

QGroupBox* frmGraphics::buildSecurityFrame() {
    frameSecurity = new QGroupBox(QStringLiteral("Security Level"), this);
    frameSecurity->setObjectName(QStringLiteral("frameSecurity"));
    auto* group = new QButtonGroup(frameSecurity);
    group->setExclusive(true);
    auto* layout = new QVBoxLayout(frameSecurity);
    layout->setSpacing(4);
    // The table sets the order on screen, while group id and array index are the level itself.
    // Rearranging the table moves the buttons without changing which level each one stands for.
    for (const int16_t level : kLevelButtonOrder) {
        auto* b = new QRadioButton(QString::fromStdString(levelCaption(level)), frameSecurity);
        b->setObjectName(QStringLiteral("optLevel%1").arg(level));
        b->setToolTip(qs(levelToolTip(level)));
        group->addButton(b, level);
        optLevel[static_cast<std::size_t>(level)] = b;
        layout->addWidget(b);
        // A toggled signal would also come from the button that is switched off, and whenever code
        // shows a new level; clicked comes once, from the operator.
        connect(b, &QRadioButton::clicked, this, [this, level] { core_->security().levelClicked(level); });
    }
    layout->addStretch(1);
    return frameSecurity;
}

void frmGraphics::buildStatusBar() {
    for (std::size_t i = 0; i < statusPanels_.size(); ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("statusPanel%1").arg(i + 1));
        panel->setMinimumWidth(i == 2 ? 160 : 120);
        statusPanels_[i] = panel;
    }
    // The first two panels share the free width 3 to 2. Those added as permanent stand at the
    // right and are not covered by temporary status messages.
    statusBar()->addWidget(statusPanels_[0], 3);
    statusBar()->addWidget(statusPanels_[1], 2);
    statusBar()->addPermanentWidget(statusPanels_[2]);
    statusPanels_[2]->setAlignment(Qt::AlignCenter);

    // The plant broker link, shown only while the station publishes; the tooltip says why it is down.
    auto* broker = new QLabel(this);
    broker->setObjectName(QStringLiteral("lblBroker"));
    broker->hide();
    statusBar()->addPermanentWidget(broker);
    connect(core_, &StationCore::fleetLinkChanged, broker, [this, broker] {
        // Fetched again on each change because the publisher can come and go. A null pointer means
        // that nothing is published: the label is hidden, and its text and tool tip are emptied.
        const FleetPublisher* fleet = core_->fleet();
        broker->setVisible(fleet != nullptr);
        broker->setText(fleet ? fleet->stateText() : QString());
        broker->setToolTip(fleet ? fleet->lastProblem() : QString());
    });
}

// Adds one menu entry and, if an item is given, records the pair in securedActions_. An entry
// without an item is not recorded, so it depends on its menu: for Edit, Reports, Security and Help
// the action of the whole menu is recorded by buildMenus. The returned action lets the caller add
// a name or a shortcut.
QAction* frmGraphics::addCommand(QMenu* menu, const QString& caption, std::function<void()> run,
                                 std::optional<SecuredItem> item) {
    QAction* action = menu->addAction(caption);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    if (item)
        securedActions_.emplace_back(*item, action);
    return action;
}

// Fills the menu bar from left to right. File and View entries are recorded one by one for the
// security levels, Edit, Security and Help as whole menus, and Reports in both ways.
void frmGraphics::buildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addCommand(
        file, QStringLiteral("&New Project..."), [this] { newProject(); }, SecuredItem::FileNewProject)
        ->setObjectName(QStringLiteral("mnuNewProject"));
    addCommand(
        file, QStringLiteral("&Open Project..."), [this] { openProject(); }, SecuredItem::FileOpenProject)
        ->setObjectName(QStringLiteral("mnuOpenProject"));
    addCommand(
        file, QStringLiteral("&Save As..."), [this] { showSaveAs(); }, SecuredItem::FileSaveAs);
    addCommand(
        file, QStringLiteral("O&verLap Data..."), [this] { overlapData(); }, SecuredItem::FileOverlapData);
    file->addSeparator();
    addCommand(
        file, QStringLiteral("Erase History File..."), [this] { eraseHistory(); },
        SecuredItem::FileEraseHistory)
        ->setObjectName(QStringLiteral("mnuEraseHistory"));
    file->addSeparator();
    mnuPrint = addCommand(
        file, QStringLiteral("&Print"), [this] { printWindow(); }, SecuredItem::FilePrint);
    mnuRecentSeparator = file->addSeparator();
    // The places are made once, empty and invisible, and later only their captions and visibility
    // need to change. Each handler keeps its index i, counted from 0, while the object names count
    // from 1: place 0 is mnuRecent1.
    for (int i = 0; i < kRecentProjects; ++i) {
        QAction* a = addCommand(
            file, QString(), [this, i] { openRecentProject(i); }, SecuredItem::FileRecentProjects);
        a->setObjectName(QStringLiteral("mnuRecent%1").arg(i + 1));
        a->setVisible(false);
        mnuRecent[static_cast<std::size_t>(i)] = a;
    }
    file->addSeparator();
    addCommand(
        file, QStringLiteral("E&xit"), [this] { close(); }, SecuredItem::FileExit);

    mnuEdit = bar->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    // The action of the menu itself is recorded, which covers the entries below without listing
    // them.
    securedActions_.emplace_back(SecuredItem::EditMenu, mnuEdit->menuAction());
    addCommand(mnuEdit, QStringLiteral("&Trevlin Configuration..."), [this] {
        showConfiguration();
    })->setObjectName(QStringLiteral("mnuConfiguration"));
    QAction* limits = addCommand(mnuEdit, QStringLiteral("&Limits..."), [this] { showLimitEditor(); });
    limits->setObjectName(QStringLiteral("mnuLimits"));
    limits->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    addCommand(mnuEdit, QStringLiteral("&Digital I/O..."), [this] {
        showDioConfiguration();
    })->setObjectName(QStringLiteral("mnuDigitalIo"));
    addCommand(mnuEdit, QStringLiteral("&Network Nodes..."), [this] {
        showNodeEditor();
    })->setObjectName(QStringLiteral("mnuNetworkNodes"));
    addCommand(mnuEdit, QStringLiteral("Display &Preferences..."), [this] {
        showDisplayPreferences();
    })->setObjectName(QStringLiteral("mnuDisplayPrefs"));
    addCommand(mnuEdit, QStringLiteral("Front &End..."), [this] {
        showFrontEnd();
    })->setObjectName(QStringLiteral("mnuFrontEnd"));
    mnuEdit->addSeparator();
    addCommand(mnuEdit, QStringLiteral("&Copy Window"), [this] { copyWindow(); });
    addCommand(mnuEdit, QStringLiteral("&Graphic Picture..."), [this] { loadMachinePicture(); });

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    // The array is indexed by bin number, so the loop starts at 1 and leaves element 0 alone. The
    // entries are checkable but belong to no QActionGroup, so Qt does not clear the old tick when
    // another bin is chosen.
    for (int b = 1; b <= kBins; ++b) {
        QAction* a = addCommand(
            view, binMenuCaption(b, shownBinName(st_, b, selection().tach)), [this, b] { SelectBin(b); },
            SecuredItem::ViewMenu);
        a->setObjectName(QStringLiteral("mnuBin%1").arg(b));
        a->setCheckable(true);
        mnuBin[static_cast<std::size_t>(b)] = a;
    }
    mnuBin[1]->setChecked(true);
    // Band names change with the project, its configuration and the tach reference.
    connect(view, &QMenu::aboutToShow, this, [this] {
        // Only the texts are renewed, just before the menu opens; actions, ticks and the bin each
        // handler selects stay as they are.
        for (int b = 1; b <= kBins; ++b)
            mnuBin[static_cast<std::size_t>(b)]->setText(
                binMenuCaption(b, shownBinName(st_, b, selection().tach)));
    });

    // An action placed directly in the bar, without a menu below it. addCommand needs a menu to
    // add to, so connecting and recording are done by hand here.
    mnuPlots = bar->addAction(QStringLiteral("&Plots..."));
    mnuPlots->setObjectName(QStringLiteral("mnuPlots"));
    connect(mnuPlots, &QAction::triggered, this, [this] { showDisplay(); });
    securedActions_.emplace_back(SecuredItem::PlotsMenu, mnuPlots);

    mnuReports = bar->addMenu(QStringLiteral("&Reports"));
    mnuReports->setObjectName(QStringLiteral("mnuReports"));
    securedActions_.emplace_back(SecuredItem::ReportsMenu, mnuReports->menuAction());
    addCommand(
        mnuReports, QStringLiteral("&Statistical..."), [this] { showStatisticalReport(); },
        SecuredItem::ReportsStatistical);
    // Kept as a member because the labels and the bar on the alarm side ask whether it is enabled
    // before they open the log.
    mnuAlarmLog = addCommand(
        mnuReports, QStringLiteral("&Alarm Log..."), [this] { showAlarmLog(); },
        SecuredItem::ReportsAlarmLog);
    mnuAlarmLog->setObjectName(QStringLiteral("mnuAlarmLog"));
    addCommand(mnuReports, QStringLiteral("&Trevlin Configuration..."), [this] { writeConfigReport(); });

    mnuSecurity = bar->addMenu(QStringLiteral("&Security"));
    mnuSecurity->setObjectName(QStringLiteral("mnuSecurity"));
    securedActions_.emplace_back(SecuredItem::SecurityMenu, mnuSecurity->menuAction());
    addCommand(mnuSecurity, QStringLiteral("Change &PassWord"), [this] {
        core_->security().changePasswords();
    })->setObjectName(QStringLiteral("mnuChangePassword"));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    securedActions_.emplace_back(SecuredItem::HelpMenu, help->menuAction());
    addCommand(help, QStringLiteral("&Contents"), [this] {
        showManual(this, QString::fromLatin1(kManualStartPage.data(), qsizetype(kManualStartPage.size())));
    })->setObjectName(QStringLiteral("mnuHelpContents"));
    // After this the next click on a control shows its help text instead of operating it. The call
    // is static, so the handler needs nothing from the window.
    QAction* whatsThis =
        addCommand(help, QStringLiteral("What's &This?"), [] { QWhatsThis::enterWhatsThisMode(); });
    whatsThis->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    help->addSeparator();
    addCommand(help, QStringLiteral("&About Varnek..."), [this] {
        // Lives on the stack: exec returns only when the box is closed, and it is destroyed right
        // after.
        AboutBox about(this);
        about.exec();
    })->setObjectName(QStringLiteral("mnuAbout"));
}

} // namespace varnek
