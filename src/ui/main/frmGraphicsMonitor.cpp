// The monitor cycle of the main window: switches, the acquisition start, the display tick, gauges,
// peak hold, bin and tach selection, storage and alarm labels, function and digit keys.

#include "display/DisplayTiming.h"
#include "display/SeverityMark.h"
#include "model/Format.h"
#include "monitor/AlarmEvents.h"
#include "monitor/LimitPointers.h"
#include "monitor/StorageTriggers.h"
#include "station/LiveSeverity.h"
#include "storage/AlarmLog.h"
#include "storage/Project.h"
#include "storage/StorageLabels.h"
#include "ui/main/GaugeFrame.h"
#include "ui/main/WindowCoreView.h"
#include "ui/main/frmGraphics.h"
#include "ui/widgets/ClickableLabel.h"
#include "ui/widgets/Colours.h"
#include "ui/widgets/PointerBar.h"
#include "ui/widgets/SerialNumberEdit.h"
#include "ui/widgets/SwitchButton.h"

#include <QAction>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWhatsThis>
#include <cmath>

namespace varnek {

namespace {

// Keeps the main window's gauges, labels and buttons in step with the shared state st_ and the
// core. DisplayTick drives the running display: with acquisition on it calls UpdateGauges and
// refreshes the storage labels, and it keeps the clock going in either case. SelectBin and
// SelectTach change the selection, then redo names, scales and limit pointers in
// InitializeGraphics before UpdateGauges draws the values. Values come from the live gauge set of
// the selected tach, or from idleGauges_ when there are no live results. peakDisplay_ and
// BinListMode decide which text the value labels carry.
void setButtonColour(QAbstractButton* button, int32_t colour) {
    // The engine resets the snapshot button after every block: a palette change costs a repaint.
    const QVariant shown = button->property("varnekColour");
    // The property is invalid until the first call, so a first colour of 0 is still applied
    // although an unset variant also converts to 0.
    if (shown.isValid() && shown.toInt() == colour)
        return;
    button->setProperty("varnekColour", colour);
    if (static_cast<uint32_t>(colour) & 0x80000000u) {
        // A system colour: the button's own look.
        button->setPalette(QPalette());
        return;
    }
    QPalette p = button->palette();
    p.setColor(QPalette::Button, colourOf(colour, p));
    button->setPalette(p);
}

// Compares before setting, so a label refreshed on every tick is only touched when its text
// changes. The bytes are read in the local 8-bit encoding.
void setLabelText(QLabel* label, const std::string& text) {
    const QString q = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
    if (label->text() != q)
        label->setText(q);
}

void setLabelText(ValueLabel* label, const std::string& text) {
    label->setText(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
}

/// Background and a readable text colour for a label.
void setLabelColours(QLabel* label, const std::optional<QColor>& background) {
    // Without a background the label gets a default palette, which drops the colours set earlier
    // and lets it inherit its parent's again.
    QPalette p = label->palette();
    if (background) {
        p.setColor(QPalette::Window, *background);
        p.setColor(QPalette::WindowText, textColourOn(*background));
    } else {
        p = QPalette();
    }
    label->setPalette(p);
}

} // namespace

// Normalises both members on each read without writing them back. Callers use tach - 1 as an
// index, so they rely on a tach of at least 1.
GaugeSelection frmGraphics::selection() const {
    return {normalisedBin(gSelectedBin), normalisedTach(st_, gSelectedTach)};
}

const GaugeSet& frmGraphics::shownGaugeSet() const {
    const LiveResults* live = shownLive();
    if (!live)
        return idleGauges_;
    return live->gauges.at(static_cast<std::size_t>(selection().tach - 1));
}

// Writable counterpart of shownGaugeSet with the same choice of set, so that a peak reset hits the
// values on display.
GaugeSet* frmGraphics::selectedGaugeSet() {
    LiveResults* live = shownLive();
    if (!live)
        return &idleGauges_;
    return &live->gauges.at(static_cast<std::size_t>(selection().tach - 1));
}

// --- switches ----------------------------------------------------------------------------------------

void frmGraphics::AcqSwitchChanged(bool on) {
    // The switch is disabled during the core call, so a click handled meanwhile cannot start a
    // second change inside the first.
    cwbACQ->setEnabled(false);
    core_->switchAcquisition(on);
    cwbACQ->setEnabled(true);
}

void frmGraphics::LcSwitchChanged(bool on) {
    core_->switchLimitChecking(on);
}

void frmGraphics::StartAcquisitionTick() {
    core_->startAcquisitionTick();
}

void frmGraphics::applyAcquisitionState() {
    // The permission table depends on acquisition and the client role as well as on the level.
    showSecurityLevel(core_->securityLevel());
}

// --- display tick -----------------------------------------------------------------------------------

void frmGraphics::DisplayTick() {
    // The scope object needs its name: an unnamed temporary would end at once instead of lasting
    // for the whole tick.
    const TickMeter::Scope scope(tickMeter_);
    if (st_.gAcqOn) {
        UpdateGauges();
        updateDataStorage();
    }
    updateClock();
}

// Times are in days, so multiplying by 86400 gives seconds, and the label is redrawn only when the
// whole second changes. After a draw at second 43200.4, a tick at 43200.9 also floors to 43200 and
// returns, while one at 43201.1 draws.
void frmGraphics::updateClock() {
    const double now = clock_.now().dateTime;
    if (std::floor(now * 86400.0) == std::floor(ClockShown * 86400.0))
        return;
    ClockShown = now;
    setLabelText(statusPanels_[2], dateTimeText(now));
}

void frmGraphics::UpdateGauges() {
    // Takes the state from the switch first, because the permission check for the store button
    // reads gAcqOn right after.
    st_.gAcqOn = cwbACQ->isChecked();
    cmdStore->setEnabled(
        enabled(SecuredItem::SnapshotStore, {core_->securityLevel(), st_.gAcqOn, st_.clientConnected}));
    // Writes the normalised bin back, unlike selection(), because ShowLimitPointers and
    // limitPointerMoved use the member as it stands.
    gSelectedBin = normalisedBin(gSelectedBin);
    const GaugeSelection sel = selection();
    const GaugeSet& set = shownGaugeSet();
    const bool movePointers = allowed(SecuredItem::SlideGauges, core_->securityLevel());
    const QPalette& pal = palette();
    for (int c = 1; c <= kChannels; ++c) {
        if (!gaugeInUse(st_, c))
            continue;
        GaugeFrame* frame = gaugeFrame(c);
        SlideGauge* gauge = frame->gauge();
        // Asked once per channel, so that the value and peak pointers read the same bin.
        const int bin = gaugeBin(st_, c, sel);
        if (movePointers) {
            gauge->setPointerValue(SlideGauge::kValuePointer, set.value.at(c, bin));
            gauge->setPointerValue(SlideGauge::kPeakPointer, set.peak.at(c, bin));
        }
        gauge->setPointerColour(SlideGauge::kValuePointer,
                                colourOf(LatchColour(st_, c, sel.bin, sel.tach), pal));
        showZoneMark(*frame);
        // While peaks are displayed the pointers, colours and zone marks go on moving, but the
        // label text must stay, or the next tick would overwrite the peaks.
        if (peakDisplay_)
            continue;
        if (BinListMode)
            setLabelText(frame->valueLabel(), gaugeListText(st_, set, c, sel, [this, &sel](int ch, int b) {
                             return firstLatchedLevel(st_, ch, b, sel.tach);
                         }));
        else
            setLabelText(frame->valueLabel(), gaugeValueText(st_, set, c, sel));
    }
}

// A client shows another station's values, which this station's own severity does not describe, so
// the mark is cleared there. A channel without a reading loses its mark too.
void frmGraphics::showZoneMark(GaugeFrame& frame) {
    const ChannelSeverity* reading =
        st_.clientConnected ? nullptr : core_->severity().reading(frame.number());
    frame.setZoneMark(reading ? std::optional<SeverityMark>(severityMark(*reading)) : std::nullopt);
}

// On a client these labels belong to showServerStorage, which fills them from the received texts;
// going on here would overwrite them.
void frmGraphics::updateDataStorage() {
    if (st_.clientConnected)
        return;
    // An empty history has no dates to show.
    const bool anyRecord = st_.header.FifoPointer > 0 || st_.gFifoWrapped;
    // A wrapped history counts as filled even when FifoPointer is back at 0; otherwise 0 means no
    // records, and the label is emptied.
    setLabelText(LBLfTime, anyRecord ? labelLines(recordRangeText(st_)) : std::string());
    setLabelText(LBLTrec, recordPointerText(st_));
    cwsFTime->setValue(recordSliderValue(st_));
    cwsFTime->setPointerColour(colourOf(recordSliderColour(st_), palette()));
}

// No colour from alarmLabelColour means no background on either label and no box around
// colorLabel.
void frmGraphics::UpdateAlarmLabels() {
    setLabelText(lblAtime, alarmLabelLines(st_));
    const std::optional<int32_t> colour = alarmLabelColour(st_);
    const std::optional<QColor> background =
        colour ? std::optional<QColor>(colourOf(*colour, palette())) : std::nullopt;
    setLabelColours(lblAtime, background);
    setLabelColours(colorLabel, background);
    colorLabel->setFrameShape(background ? QFrame::Box : QFrame::NoFrame);
    setLabelText(LBLArec, alarmPointerText(st_));
    // The slider shows how full the alarm log is, in percent: 25 alarms in a log of 200 records
    // give 12.5. A log size of 0 gives 0 instead of a division by zero.
    const int32_t records = st_.gConfig.acq.AlarmLogRecords;
    cwsFAlarm->setValue(records > 0 ? 100.0 * st_.header.AlarmCount / records : 0.0);
    cwsFAlarm->setPointerColour(
        colourOf(st_.gAlarmLogWrapped ? kFifoWrappedColour : kFifoNotWrappedColour, palette()));
}

// --- gauges -------------------------------------------------------------------------------------------

void frmGraphics::InitializeGraphics() {
    // Sets up what depends on the selection and the project rather than on the running values. It
    // has to run again whenever the bin or tach changes, since names and scales are asked for with
    // the selection.
    const GaugeSelection sel = selection();
    const bool showGauges = allowed(SecuredItem::SlideGauges, core_->securityLevel());
    for (int c = 1; c <= kChannels; ++c) {
        GaugeFrame* frame = gaugeFrame(c);
        const bool inUse = gaugeInUse(st_, c);
        frame->setEnabled(inUse);
        frame->gauge()->setVisible(inUse && showGauges);
        if (!inUse) {
            // UpdateGauges skips unused channels, so anything left here from an earlier project
            // would stay on screen.
            frame->setZoneMark(std::nullopt);
            frame->setTitle(QStringLiteral("Channel %1").arg(c));
            frame->valueLabel()->clear();
            frame->nameLabel()->clear();
            continue;
        }
        frame->setTitle(QString::fromStdString(st_.gConfig.chan.ChannelName[c]));
        setLabelText(frame->nameLabel(), gaugeNameText(st_, c, sel));
        const GaugeScale scale = gaugeScale(st_, c, sel);
        frame->gauge()->setScale(scale.minimum, scale.maximum);
    }
    // This also clears peakDisplay_, so choosing a bin or tach ends the peak display.
    showGaugeLabels();
    ShowLimitPointers();
    updateDataStorage();
    QString name = QString::fromStdString(st_.displayPrefs.MachineName).trimmed();
    lblMachineName->setText(name);
}

// Returns the labels from peaks to current values, with the normal text colour. It draws the texts
// itself, because with acquisition off no tick would do so.
void frmGraphics::showGaugeLabels() {
    peakDisplay_ = false;
    const GaugeSelection sel = selection();
    const GaugeSet& set = shownGaugeSet();
    const QColor text = palette().color(QPalette::WindowText);
    for (int c = 1; c <= kChannels; ++c) {
        if (!gaugeInUse(st_, c))
            continue;
        GaugeFrame* frame = gaugeFrame(c);
        frame->setValueColour(text);
        if (BinListMode)
            setLabelText(frame->valueLabel(), gaugeListText(st_, set, c, sel, [this, &sel](int ch, int b) {
                             return firstLatchedLevel(st_, ch, b, sel.tach);
                         }));
        else
            setLabelText(frame->valueLabel(), gaugeValueText(st_, set, c, sel));
    }
}

// The flag makes UpdateGauges leave the value labels alone, so the peaks shown are those of the
// moment of this call until showGaugeLabels runs.
void frmGraphics::showPeakLabels() {
    peakDisplay_ = true;
    const GaugeSelection sel = selection();
    const GaugeSet& set = shownGaugeSet();
    for (int c = 1; c <= kChannels; ++c) {
        if (!gaugeInUse(st_, c))
            continue;
        GaugeFrame* frame = gaugeFrame(c);
        frame->setValueColour(colourOf(kColourBlue, palette()));
        setLabelText(frame->valueLabel(), gaugePeakText(st_, set, c, sel, BinListMode));
    }
}

void frmGraphics::endPeakDisplay() {
    if (peakDisplay_)
        showGaugeLabels();
}

// Limit pointers follow the first two pointers of a gauge: level 1 is entry 0 of the computed
// array and pointer 3 of the gauge, level 2 is entry 1 and pointer 4.
void frmGraphics::ShowLimitPointers() {
    for (int c = 1; c <= kChannels; ++c) {
        const GaugeLimitPointers pointers = limitPointersOf(st_, c, gSelectedBin, gSelectedTach);
        SlideGauge* gauge = gaugeFrame(c)->gauge();
        for (int level = 1; level <= kLevels; ++level) {
            const LimitPointer& p = pointers[static_cast<std::size_t>(level - 1)];
            gauge->setPointerValue(level + 2, p.value);
            gauge->setPointerVisible(level + 2, p.visible);
        }
    }
}

void frmGraphics::setGaugePointerColors() {
    const auto colours = gaugePointerColours(st_);
    for (int c = 1; c <= kChannels; ++c) {
        SlideGauge* gauge = gaugeFrame(c)->gauge();
        for (int p = 1; p <= kLastLimitPointer; ++p)
            gauge->setPointerColour(p, colourOf(colours[static_cast<std::size_t>(p)], palette()));
    }
}

void frmGraphics::limitPointerMoved(int channel, int pointer, double value) {
    core_->moveLimitPointer(channel, pointer, value, gSelectedBin, gSelectedTach);
}

// With no tachs the first button stays visible as a "No Tachs" sign and the others are hidden.
// With 3 tachs, buttons 1 to 3 show the names of their channels; gTachChannel is indexed from 1,
// cmdTach from 0.
void frmGraphics::BuildTachButtons() {
    for (int k = 1; k <= kMaxTachs; ++k) {
        QPushButton* b = cmdTach[static_cast<std::size_t>(k - 1)];
        if (st_.gTachCount < 1) {
            b->setVisible(k == 1);
            b->setText(QStringLiteral("No Tachs"));
        } else {
            b->setVisible(k <= st_.gTachCount);
            if (k <= st_.gTachCount)
                b->setText(QString::fromStdString(
                    st_.gConfig.chan.ChannelName[st_.gTachChannel[static_cast<std::size_t>(k)]]));
        }
    }
    // The selection falls back to tach 1, so a caller that wants to keep it must save it first, as
    // CoreView::rebuildGauges does.
    gSelectedTach = 1;
    cmdTach[0]->setChecked(true);
}

// A bin out of range is ignored. The member is set before InitializeGraphics, which reads it
// through selection().
void frmGraphics::SelectBin(int bin) {
    if (bin < 1 || bin > kBins)
        return;
    gSelectedBin = bin;
    InitializeGraphics();
    for (int b = 1; b <= kBins; ++b)
        mnuBin[static_cast<std::size_t>(b)]->setChecked(b == bin);
    UpdateGauges();
}

// Instead of refusing a number that does not fit the project, this normalises it first, since it
// then indexes cmdTach.
void frmGraphics::SelectTach(int tach) {
    gSelectedTach = normalisedTach(st_, tach);
    cmdTach[static_cast<std::size_t>(gSelectedTach - 1)]->setChecked(true);
    InitializeGraphics();
    UpdateGauges();
}

// --- buttons ------------------------------------------------------------------------------------------

void frmGraphics::togglePeakHold() {
    gPeakHoldShown = !gPeakHoldShown;
    setButtonColour(cmdPeakHold[0], gPeakHoldShown ? kColourGreen : kColourButtonFace);
    // Resetting peaks is offered only while they are shown and the security level allows it.
    cmdPeakHold[1]->setEnabled(gPeakHoldShown &&
                               allowed(SecuredItem::PeakHoldButtons, core_->securityLevel()));
    // Unused channels are included, so their peak pointer is already right if they come into use.
    for (int c = 1; c <= kChannels; ++c)
        gaugeFrame(c)->gauge()->setPointerVisible(SlideGauge::kPeakPointer, gPeakHoldShown);
    UpdateGauges();
}

// Resets one set only, that of the selected tach or the idle one; the peaks of the other tachs
// stay.
void frmGraphics::resetPeakHold() {
    resetPeaks(*selectedGaugeSet(), st_.gConfig.chan, clock_.now().dateTime);
    UpdateGauges();
}

// The labels are redrawn at once rather than on the next tick, which also ends a peak display.
void frmGraphics::toggleBinListMode() {
    BinListMode = !BinListMode;
    setButtonColour(cmdShowBins, BinListMode ? kColourGreen : kColourButtonFace);
    showGaugeLabels();
}

void frmGraphics::snapshotStore() {
    core_->snapshot();
}

void frmGraphics::toggleContinuousStore() {
    core_->toggleContinuousStore();
}

void frmGraphics::setStoreButtonColour(int32_t colour) {
    setButtonColour(cmdStore, colour);
}

void frmGraphics::setSaveAllColour(int32_t colour) {
    setButtonColour(cmdSaveALL, colour);
}

void frmGraphics::incrementSerialNumber() {
    const std::string next =
        incrementedSerialNumber(txtSerialNo->text().toStdString(), ProjectHeader::kSerialNumberLength);
    txtSerialNo->setText(QString::fromStdString(next));
    // Both handlers are called by hand in the order of typing and leaving the field. They get the
    // text read back from the field, so they see what it took.
    serialNumberEdited(txtSerialNo->text());
    serialNumberLeft();
}

// --- keys ---------------------------------------------------------------------------------------------

void frmGraphics::functionKey(int key) {
    if (key < 1 || key > kFunctionKeys)
        return;
    // The table is indexed by the key number itself, so F1 is entry 1.
    const FunctionKey& fk = core_->project().functionKeys()[static_cast<std::size_t>(key)];
    switch (fk.action) {
    case FunctionKeyAction::None:
        return;
    case FunctionKeyAction::Help:
        QWhatsThis::enterWhatsThisMode();
        return;
    case FunctionKeyAction::Acquisition:
        AcqSwitchChanged(!st_.gAcqOn);
        return;
    case FunctionKeyAction::LimitCheck:
        LcSwitchChanged(!st_.gLimitCheckOn);
        return;
    case FunctionKeyAction::Print:
        // The menu action's enabled state governs the key as well, as the store button's does for
        // the snapshot key.
        if (mnuPrint->isEnabled())
            mnuPrint->trigger();
        return;
    case FunctionKeyAction::OpenProject:
        openExisting(fk.projectBase);
        return;
    case FunctionKeyAction::Snapshot:
        if (cmdStore->isEnabled())
            cmdStore->click();
        return;
    case FunctionKeyAction::SerialNumber:
        txtSerialNo->setFocus(Qt::ShortcutFocusReason);
        return;
    }
}

void frmGraphics::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // F3 arrives as Key_F1 + 2 and becomes number 3. With Ctrl, Alt or Shift the key is left to
    // the base class.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12 && !(event->modifiers() & ~Qt::KeypadModifier)) {
        functionKey(key - Qt::Key_F1 + 1);
        event->accept();
        return;
    }
    // Shift is accepted because some keyboard layouts need it for the digits. SelectBin ignores a
    // result outside its range.
    if (key >= Qt::Key_0 && key <= Qt::Key_9 &&
        !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))) {
        SelectBin(binForDigit(key - Qt::Key_0));
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace varnek
