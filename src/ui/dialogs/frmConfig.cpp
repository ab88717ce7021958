/*
 * Builds the five-tab configuration dialog and carries its entries to the station. Acquisition and
 * storage entries go to acq_, channel rows to channels_ and spectral bands to bands_; each checked
 * box writes its value only after its check accepts it. save() commits the open entries, asks for
 * confirmation, applies the values to the live station, stores them in the project and then
 * informs the main window and the network. If storing fails, the earlier configuration is put
 * back. A timer keeps the fields that running acquisition depends on disabled while it is on.
 */
#include "ui/dialogs/frmConfig.h"

#include "config/AcquisitionRules.h"
#include "config/BandRules.h"
#include "config/ChannelRules.h"
#include "config/ConfigEditApply.h"
#include "config/StorageRules.h"
#include "display/ScreenPlacement.h"
#include "model/ConfigDerivation.h"
#include "network/NetworkSession.h"
#include "storage/Project.h"
#include "ui/dialogs/EntryChecks.h"
#include "ui/shell/ContextHelp.h"
#include "ui/widgets/CheckedLineEdit.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace varnek {

namespace {

// Interval at which the dialog looks at the acquisition state, so the locked fields follow a
// change within about a quarter of a second.
constexpr int kLockWatchMs = 250;
constexpr int kDialogWidth = 980;
constexpr int kDialogHeight = 520;
// The dialog's and the tab page's margins around the channel grid.
constexpr int kChannelTabMargins = 48;
constexpr const char* kAcquisitionOffNote =
    "Data Acquisition Must Be OFF to modify some Configuration Settings.";
constexpr const char* kStorageFootnote =
    "Data Storage is triggered by change in Time, Speed, or Overall Value within the RPM range...";

QString numberText(double value) {
    // Up to ten significant digits without trailing zeros: 2000.0 shows as "2000" and 2.5 as
    // "2.5".
    return QString::number(value, 'g', 10);
}

template <typename List> QStringList listTexts(const List& list) {
    QStringList texts;
    for (const auto& t : list)
        texts << latinText(t);
    return texts;
}

QComboBox* fixedList(const char* name, const QStringList& choices, int current, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(choices);
    // A stored index outside the list shows the nearest entry: with three choices, 7 selects the
    // last and -1 the first. The choices must not be empty, or the upper bound would be -1 and lie
    // below the lower one.
    list->setCurrentIndex(std::clamp(current, 0, static_cast<int>(choices.size()) - 1));
    return list;
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Keeps Qt from reading characters such as "<" in the text as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

frmConfig::frmConfig(ConfigDialogContext context, QWidget* parent)
    : QDialog(parent), ctx_(std::move(context)), acq_(ctx_.station.gConfig.acq),
      channels_(ctx_.station.gConfig.chan), bands_(ctx_.station.limits.table) {
    // The values edited here start from the station as it is when the dialog opens. Members are
    // initialised in the order of their declaration, so ctx_ has to be declared before the three
    // that read it.
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("Trevlin Configuration"));
    installHelpKeys(this);
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabConfig"));
    // The order of these calls fixes the tab indexes that ChannelTab, BandTab and MachineTab are
    // compared with; a tab moved or inserted here must be matched there.
    tabs_->addTab(buildAcquisitionTab(), QStringLiteral("Acquisition"));
    tabs_->addTab(buildChannelTab(), QStringLiteral("Channels"));
    tabs_->addTab(buildBandTab(), QStringLiteral("Spectral Bands"));
    tabs_->addTab(buildStorageTab(), QStringLiteral("Data Storage"));
    tabs_->addTab(buildMachineTab(), QStringLiteral("Machine"));
    // Creates the menu bar that the next line looks up, and the actions that tabChanged() needs.
    // It must therefore come before the first tabChanged() call below.
    buildMenu();
    layout->setMenuBar(findChild<QMenuBar*>());
    layout->addWidget(tabs_, 1);

    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdSave, cancel})
        b->setAutoDefault(false);
    connect(cmdSave, &QPushButton::clicked, this, [this] { save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Connected only now because adding the first tab already changes the current index, at a time
    // when the menu actions do not exist yet. The direct call to tabChanged() below sets the menu
    // for the tab shown first.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
    // Fills boxes of the storage tab too, so both that tab and the acquisition tab must have been
    // built.
    showAcquisition();
    loadChannelRows();
    loadBandRows();
    loadOverallRows();
    loadMachineClass();
    showMachineClass();
    tabChanged();
    showAcquisitionLock();
    // Acquisition may be switched on or off while the dialog is open.
    auto* lockWatch = new QTimer(this);
    lockWatch->setInterval(kLockWatchMs);
    // The timer is a child of the dialog and ends with it.
    connect(lockWatch, &QTimer::timeout, this, [this] { showAcquisitionLock(); });
    lockWatch->start();
    // Wide enough for every channel column ("Paired To" and the rest right of the tach columns) where
    // the screen allows; a narrower screen scrolls the grid.
    const int gridWidth = gridCHNL->horizontalHeader()->length() + gridCHNL->verticalHeader()->width() +
                          2 * gridCHNL->frameWidth() + kChannelTabMargins;
    // Example: columns of 1100, a row header of 40, a frame of 1 on each side and the margins of
    // 48 make 1190, which replaces the default width of 980.
    const QSize wanted(std::max(kDialogWidth, gridWidth), kDialogHeight);
    const QScreen* shownOn = screen();
    resize(shownOn ? sizeWithin(wanted, shownOn->availableGeometry()) : wanted);
}

void frmConfig::showAcquisitionLock() {
    // These five fields are the ones save() takes from the station while acquisition runs;
    // txtRecords among them sits on the storage tab. A widget is touched only when its state is
    // wrong, since this runs on each timer tick: enabled while locked, or disabled while not.
    const bool locked = ctx_.station.gAcqOn;
    for (QWidget* w : {static_cast<QWidget*>(cboBlockSize), static_cast<QWidget*>(cboAnalysisFreq),
                       static_cast<QWidget*>(cboAverages), static_cast<QWidget*>(cboWindow),
                       static_cast<QWidget*>(txtRecords)})
        if (w->isEnabled() == locked)
            w->setEnabled(!locked);
}

bool frmConfig::message(const std::string& text) {
    // The fixed false result lets a check show its reason and refuse the entry in one statement.
    ctx_.messages.information(text);
    return false;
}

QAction* frmConfig::action(const char* name) const {
    // Gives null for an unknown name, and tabChanged() uses the result untested, so the names
    // there must match those set in buildMenu().
    return findChild<QAction*>(QString::fromLatin1(name));
}

// --- Edit menu ---------------------------------------------------------------------------------------

void frmConfig::buildMenu() {
    auto* bar = new QMenuBar(this);
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    struct Item {
        const char* caption;
        const char* name;
        QKeySequence key;
        std::function<void()> run;
    };
    // One row for each menu entry. The table ends with this function, but connect() copies the
    // function of a row, and that function holds only the dialog pointer.
    const Item items[] = {
        {"Set Defaults", "mnuDefaults", QKeySequence(), [this] { setDefaults(); }},
        {"Copy Channel", "mnuCopy", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { copyChannel(); }},
        {"Paste Channel", "mnuPaste", QKeySequence(Qt::CTRL | Qt::Key_V), [this] { pasteChannel(); }},
        {"Fill Down", "mnuFillDown", QKeySequence(Qt::CTRL | Qt::Key_D), [this] { fill(true); }},
        {"Fill Up", "mnuFillUp", QKeySequence(Qt::CTRL | Qt::Key_U), [this] { fill(false); }},
    };
    for (const Item& item : items) {
        QAction* a = edit->addAction(QString::fromLatin1(item.caption));
        a->setObjectName(QString::fromLatin1(item.name));
        a->setShortcut(item.key);
        // The keys work wherever the focus is in the dialog. A disabled action ignores its key as
        // well, so tabChanged() governs menu and keyboard alike.
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, item.run);
    }
}

void frmConfig::tabChanged() {
    const int tab = tabs_->currentIndex();
    if (tab == MachineTab)
        showMachineClass(); // the channel types may have changed on the channel tab
    // Defaults, copy and paste serve both grids, filling only the channel grid.
    const bool grids = tab == ChannelTab || tab == BandTab;
    action("mnuDefaults")->setEnabled(grids);
    action("mnuCopy")->setEnabled(grids);
    // Paste needs something copied on the same tab. For bands this is a channel number in
    // bandCopySource_, where 0 means that nothing has been copied.
    action("mnuPaste")
        ->setEnabled(tab == ChannelTab ? channels_.canPaste() : tab == BandTab && bandCopySource_ != 0);
    action("mnuFillDown")->setEnabled(tab == ChannelTab);
    action("mnuFillUp")->setEnabled(tab == ChannelTab);
}

void frmConfig::setDefaults() {
    if (tabs_->currentIndex() == ChannelTab) {
        const int row = gridCHNL->currentRow();
        if (row < 0)
            return;
        // Grid rows count from 0 and channels from 1, so the first row is channel 1. The check
        // above is needed because currentRow() is -1 without a current cell.
        channels_.setRowDefaults(row + 1);
        loadChannelRows();
    } else if (tabs_->currentIndex() == BandTab) {
        // Uses the analysis frequency and tach rows as edited in this dialog, which may not be
        // saved yet.
        setDefaultBandEdges(bands_, bandChannel(), bandTach(), tachRowCount(channels_.channels()),
                            acq_.AnalysisFreq);
        loadBandRows();
    }
}

void frmConfig::copyChannel() {
    if (tabs_->currentIndex() == ChannelTab) {
        if (gridCHNL->currentRow() >= 0)
            channels_.copyRow(gridCHNL->currentRow() + 1);
    } else if (tabs_->currentIndex() == BandTab) {
        // Only the channel number is kept. pasteChannel() reads the bands at the time of pasting,
        // so changes made to the source channel after the copy are pasted too.
        bandCopySource_ = bandChannel();
    }
    // Refreshes the paste entry, which may just have become usable without a change of tab.
    tabChanged();
}

void frmConfig::pasteChannel() {
    if (tabs_->currentIndex() == ChannelTab) {
        if (gridCHNL->currentRow() < 0)
            return;
        // A refusal is reported, and the grid is reloaded in either case so that it shows what
        // channels_ now holds.
        const EditResult r = channels_.pasteRow(gridCHNL->currentRow() + 1);
        if (!r)
            message(r.message());
        loadChannelRows();
    } else if (tabs_->currentIndex() == BandTab && bandCopySource_ != 0) {
        copyBandDefinitions(bands_, bandCopySource_, bandChannel(), bandTach());
        loadBandRows();
    }
}

void frmConfig::fill(bool down) {
    if (tabs_->currentIndex() != ChannelTab)
        return;
    const int row = gridCHNL->currentRow();
    const int column = gridCHNL->currentColumn();
    if (row < 0 || column < 0)
        return;
    // The grid's column index is used directly as a ChannelColumn, so the columns must stay in the
    // order of that enumeration.
    const auto c = static_cast<ChannelColumn>(column);
    // Filling starts from the current cell; as elsewhere the row is passed counting from 1. Both
    // directions report through the same result.
    const EditResult r = down ? channels_.fillDown(row + 1, c) : channels_.fillUp(row + 1, c);
    if (!r)
        message(r.message());
    loadChannelRows();
}

// --- acquisition tab ---------------------------------------------------------------------------------

CheckedLineEdit* frmConfig::checkedBox(const char* name, std::function<bool(const QString&)> check) {
    auto* box = new CheckedLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(110);
    // The check may be empty at this point: callers whose check needs the box itself set it after
    // this returns.
    box->setCheck(std::move(check));
    // save() commits the boxes in this list. A box left out of it would not have its open entry
    // checked before saving.
    boxes_.push_back(box);
    return box;
}

QComboBox* frmConfig::editableList(const char* name, const QStringList& choices, CheckedLineEdit** box) {
    auto* list = new QComboBox(this);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(true);
    // Typed values are used but not added to the choices.
    list->setInsertPolicy(QComboBox::NoInsert);
    *box = new CheckedLineEdit(list);
    (*box)->setObjectName(QString::fromLatin1(name) + QStringLiteral("Text"));
    // Replaces the list's own editor, so that typed text goes through a check and is committed by
    // save() like the other boxes. The list takes ownership of the box.
    list->setLineEdit(*box);
    list->addItems(choices);
    boxes_.push_back(*box);
    return list;
}

QWidget* frmConfig::buildAcquisitionTab() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);

    QStringList sizes;
    for (const int32_t s : kBlockSizeChoices)
        sizes << QString::number(s);
    // Index 0 is only a start; showAcquisition() selects the stored size.
    cboBlockSize = fixedList("cboBlockSize", sizes, 0, page);
    // activated reports choices of the operator only. Setting the list from code therefore does
    // not run blockSizeChosen() and its messages.
    connect(cboBlockSize, &QComboBox::activated, this, [this](int i) { blockSizeChosen(i); });
    form->addRow(QStringLiteral("Block Size:"), cboBlockSize);

    QStringList freqs;
    for (const double f : kAnalysisFreqChoices)
        freqs << numberText(f);
    CheckedLineEdit* freqBox = nullptr;
    cboAnalysisFreq = editableList("cboAnalysisFreq", freqs, &freqBox);
    freqBox->setCheck([this](const QString& t) { return analysisFreqEntered(t); });
    // A value picked from the list takes the same route as a typed one, so both are checked and
    // displayed alike.
    connect(cboAnalysisFreq, &QComboBox::activated, this,
            [this](int i) { analysisFreqEntered(cboAnalysisFreq->itemText(i)); });
    form->addRow(QStringLiteral("Analysis Freq (Hz):"), cboAnalysisFreq);

    QStringList averages;
    for (const int16_t a : kAveragesChoices)
        averages << QString::number(a);
    CheckedLineEdit* averagesBox = nullptr;
    cboAverages = editableList("cboAverages", averages, &averagesBox);
    averagesBox->setCheck([this](const QString& t) { return averagesEntered(t); });
    connect(cboAverages, &QComboBox::activated, this,
            [this](int i) { averagesEntered(cboAverages->itemText(i)); });
    form->addRow(QStringLiteral("Number of Averages:"), cboAverages);

    cboWindow = fixedList("cboWindow", listTexts(kFftWindowChoices), acq_.FftWindow, page);
    // The index in the list is the stored value itself, so the order of the choices must not
    // change.
    connect(cboWindow, &QComboBox::activated, this,
            [this](int i) { acq_.FftWindow = static_cast<int16_t>(i); });
    form->addRow(QStringLiteral("FFT Window:"), cboWindow);

    auto* cutoff = new QGroupBox(QStringLiteral("Low Freq Cutoff  (Hz) "), page);
    auto* cutoffForm = new QFormLayout(cutoff);
    const std::array<const char*, 3> cutoffLabels = {
        "No Integration:", "Single Integration:", "Double Integration:"};
    const std::array<float AcqConfig::*, 3> cutoffFields = {&AcqConfig::LowCutNone, &AcqConfig::LowCutSingle,
                                                            &AcqConfig::LowCutDouble};
    for (std::size_t i = 0; i < 3; ++i) {
        // The pointer to member lets one check serve all three cutoffs. It is captured by value,
        // as the loop variable is gone when the check runs.
        float AcqConfig::*field = cutoffFields[i];
        // The check is left empty because it has to know the box that is being created here. The
        // temporary holding the name lasts until the call ends, which is enough since checkedBox()
        // copies it.
        CheckedLineEdit* box = checkedBox(QStringLiteral("txtCutoff%1").arg(i).toLatin1().constData(), {});
        box->setCheck([this, field, box](const QString& t) {
            // The limit is the analysis frequency now in acq_, not the one saved in the station. A
            // refused value leaves the field in acq_ as it was.
            const FieldResult<float> r = checkCutoff(storedText(t), acq_.AnalysisFreq);
            if (!r)
                return message(r.message());
            acq_.*field = r.value();
            box->showValue(numberText(acq_.*field));
            return true;
        });
        txtCutoff[i] = box;
        cutoffForm->addRow(QString::fromLatin1(cutoffLabels[i]), box);
    }

    lblNote = plainLabel(QString(), page);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setFrameShape(QFrame::StyledPanel);
    lblNote->setMargin(8);
    lblNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* off = plainLabel(QString::fromLatin1(kAcquisitionOffNote), page);
    off->setObjectName(QStringLiteral("lblAcqOff"));
    QFont bold = off->font();
    bold.setBold(true);
    off->setFont(bold);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(cutoff);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(lblNote);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(24);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(columns, 1);
    layout->addWidget(off);

    return page;
}

// Brings the stored values into the boxes. The window, range and unit lists are not set here
// because they got their index when they were built.
void frmConfig::showAcquisition() {
    cboBlockSize->setCurrentText(QString::number(acq_.BlockSize));
    // The cast holds because editableList() installed a CheckedLineEdit as the editor of this
    // list; the same goes for the averages.
    static_cast<CheckedLineEdit*>(cboAnalysisFreq->lineEdit())->showValue(numberText(acq_.AnalysisFreq));
    static_cast<CheckedLineEdit*>(cboAverages->lineEdit())->showValue(QString::number(acq_.Averages));
    txtCutoff[0]->showValue(numberText(acq_.LowCutNone));
    txtCutoff[1]->showValue(numberText(acq_.LowCutSingle));
    txtCutoff[2]->showValue(numberText(acq_.LowCutDouble));
    txtRpmMin->showValue(numberText(acq_.SpeedRangeLow));
    txtRpmMax->showValue(numberText(acq_.SpeedRangeHigh));
    txtDeltaTime->showValue(numberText(acq_.DeltaTime));
    txtDeltaSpeed->showValue(numberText(acq_.DeltaSpeed));
    txtContStore->showValue(QString::number(acq_.ContStoreSeconds));
    txtRecords->showValue(QString::number(acq_.FifoRecords));
    refreshNote();
    refreshDiskSpace();
}

void frmConfig::refreshNote() {
    // The text comes with CR LF line ends, which are reduced to LF for the label. The temporary
    // string behind c_str() lives until the statement ends, after Qt has copied it.
    lblNote->setText(QString::fromLatin1(derivedNote(acq_.BlockSize, acq_.AnalysisFreq).c_str())
                         .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void frmConfig::refreshDiskSpace() {
    // Depends on block size, history records and alarm-log records, so it has to be refreshed
    // whenever one of the first two is changed here.
    lblDiskSpace->setText(latinText(diskSpaceText(acq_.BlockSize, acq_.FifoRecords, acq_.AlarmLogRecords))
                              .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void frmConfig::blockSizeChosen(int index) {
    // The index refers to kBlockSizeChoices because the list was filled from it in the same order;
    // at() throws on an index outside it.
    const int32_t chosen = kBlockSizeChoices.at(static_cast<std::size_t>(index));
    // Must come before the assignment below, since the warning compares the old size with the
    // chosen one. It informs only: the new size is taken in any case.
    if (const auto warning = blockSizeWarning(acq_.BlockSize, chosen))
        ctx_.messages.information(*warning);
    acq_.BlockSize = chosen;
    // A new block size can force a smaller history. The function then changes acq_ itself and
    // returns the text for the operator; the box is updated first, so the new count is already
    // visible behind the message.
    if (const auto cut = applyTimeFileLimit(acq_)) {
        txtRecords->showValue(QString::number(acq_.FifoRecords));
        ctx_.messages.information(*cut);
    }
    refreshNote();
    refreshDiskSpace();
}

bool frmConfig::analysisFreqEntered(const QString& text) {
    const FieldResult<double> r = checkAnalysisFreq(storedText(text));
    if (!r)
        return message(r.message());
    // Reached only with an accepted value. The box is rewritten from the number, so an entry taken
    // as 2000 shows as "2000" however it was typed. The note is derived from this frequency and
    // must follow.
    acq_.AnalysisFreq = r.value();
    static_cast<CheckedLineEdit*>(cboAnalysisFreq->lineEdit())->showValue(numberText(acq_.AnalysisFreq));
    refreshNote();
    return true;
}

bool frmConfig::averagesEntered(const QString& text) {
    // Serves typed and picked values alike; a refusal leaves acq_.Averages unchanged.
    const FieldResult<int16_t> r = checkAverages(storedText(text));
    if (!r)
        return message(r.message());
    acq_.Averages = r.value();
    static_cast<CheckedLineEdit*>(cboAverages->lineEdit())->showValue(QString::number(acq_.Averages));
    return true;
}

// --- storage tab -------------------------------------------------------------------------------------

bool frmConfig::recordsEntered(const QString& text) {
    // The result has three parts handled in order: a warning, shown even if the entry is then
    // refused; the count or the reason for refusal; and a correction. The current count and block
    // size go in because the rule weighs the new entry against them.
    const RecordCountEntry entry = enterHistoryRecords(storedText(text), acq_.FifoRecords, acq_.BlockSize);
    if (entry.warning)
        ctx_.messages.information(*entry.warning);
    if (!entry.records)
        return message(entry.records.message());
    acq_.FifoRecords = entry.records.value();
    txtRecords->showValue(QString::number(acq_.FifoRecords));
    // Shown after the box has the accepted count, so that message and box agree.
    if (entry.sizeCorrection)
        ctx_.messages.information(*entry.sizeCorrection);
    refreshDiskSpace();
    return true;
}

QWidget* frmConfig::buildStorageTab() {
    auto* page = new QWidget(this);
    // Makes a box for one float field of acq_ with its own checking function. The inner check
    // copies the field pointer and the function, since both belong to a call that has ended when
    // the operator types.
    auto floatBox = [this](const char* name, float AcqConfig::*field, auto checkFn) {
        CheckedLineEdit* box = checkedBox(name, {});
        box->setCheck([this, box, field, checkFn](const QString& t) {
            const FieldResult<float> r = checkFn(storedText(t));
            if (!r)
                return message(r.message());
            acq_.*field = r.value();
            box->showValue(numberText(acq_.*field));
            return true;
        });
        return box;
    };

    auto* rpm = new QGroupBox(QStringLiteral("RPM Range"), page);
    auto* rpmForm = new QFormLayout(rpm);
    txtRpmMin = floatBox("txtRpmMin", &AcqConfig::SpeedRangeLow, checkSpeedRangeValue);
    txtRpmMax = floatBox("txtRpmMax", &AcqConfig::SpeedRangeHigh, checkSpeedRangeValue);
    // The list index is stored as it is, here and in the two unit lists below, so the order of
    // those choices is part of the stored format.
    cboRpmApplies =
        fixedList("cboRpmApplies", listTexts(kRpmRangeAppliesChoices), acq_.RpmRangeApplies, page);
    connect(cboRpmApplies, &QComboBox::activated, this,
            [this](int i) { acq_.RpmRangeApplies = static_cast<int16_t>(i); });
    rpmForm->addRow(QStringLiteral("Minimum:"), txtRpmMin);
    rpmForm->addRow(QStringLiteral("Maximum:"), txtRpmMax);
    rpmForm->addRow(QStringLiteral("Applies to:"), cboRpmApplies);

    auto* time = new QGroupBox(QStringLiteral("Time Change"), page);
    auto* timeRow = new QHBoxLayout(time);
    txtDeltaTime = floatBox("txtDeltaTime", &AcqConfig::DeltaTime, checkTriggerChange);
    cboTimeUnits = fixedList("cboTimeUnits", listTexts(kTimeChangeUnitChoices), acq_.DeltaTimeUnits, page);
    connect(cboTimeUnits, &QComboBox::activated, this,
            [this](int i) { acq_.DeltaTimeUnits = static_cast<int16_t>(i); });
    timeRow->addWidget(txtDeltaTime);
    timeRow->addWidget(cboTimeUnits);
    timeRow->addStretch(1);

    auto* speed = new QGroupBox(QStringLiteral("Speed Change"), page);
    auto* speedRow = new QHBoxLayout(speed);
    txtDeltaSpeed = floatBox("txtDeltaSpeed", &AcqConfig::DeltaSpeed, checkTriggerChange);
    cboSpeedUnits =
        fixedList("cboSpeedUnits", listTexts(kSpeedChangeUnitChoices), acq_.DeltaSpeedUnits, page);
    connect(cboSpeedUnits, &QComboBox::activated, this,
            [this](int i) { acq_.DeltaSpeedUnits = static_cast<int16_t>(i); });
    speedRow->addWidget(txtDeltaSpeed);
    speedRow->addWidget(cboSpeedUnits);
    speedRow->addStretch(1);

    auto* overall = new QGroupBox(QStringLiteral("Overall Change"), page);
    auto* overallLayout = new QVBoxLayout(overall);
    overallLayout->addWidget(buildOverallGrid(overall));

    auto* cont = new QGroupBox(QStringLiteral("Continuous Storage (seconds)"), page);
    auto* contRow = new QHBoxLayout(cont);
    // The check goes through the member txtContStore because the box does not exist yet when the
    // lambda is made. It runs only on an entry, after the assignment has been done.
    txtContStore = checkedBox("txtContStore", [this](const QString& t) {
        const FieldResult<int32_t> r = checkContinuousStorage(storedText(t));
        if (!r)
            return message(r.message());
        acq_.ContStoreSeconds = r.value();
        txtContStore->showValue(QString::number(acq_.ContStoreSeconds));
        return true;
    });
    contRow->addWidget(txtContStore);
    contRow->addStretch(1);

    auto* fifo = new QGroupBox(QStringLiteral("History FIFO"), page);
    auto* fifoForm = new QFormLayout(fifo);
    // recordsEntered() also uses the member, which is set once this call returns.
    txtRecords = checkedBox("txtRecords", [this](const QString& t) { return recordsEntered(t); });
    lblDiskSpace = plainLabel(QString(), fifo);
    lblDiskSpace->setObjectName(QStringLiteral("lblDiskSpace"));
    fifoForm->addRow(QStringLiteral("No. of Records:"), txtRecords);
    fifoForm->addRow(QStringLiteral("Max Disk Space Required:"), lblDiskSpace);

    auto* left = new QVBoxLayout;
    left->addWidget(rpm);
    left->addWidget(time);
    left->addWidget(speed);
    left->addStretch(1);
    auto* middle = new QVBoxLayout;
    middle->addWidget(overall, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(cont);
    right->addWidget(fifo);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(columns, 1);
    auto* foot = plainLabel(QString::fromLatin1(kStorageFootnote), page);
    foot->setWordWrap(true);
    layout->addWidget(foot);
    return page;
}

// --- save --------------------------------------------------------------------------------------------

bool frmConfig::save() {
    // The box being edited is checked before the focus moves on to the button.
    for (CheckedLineEdit* box : boxes_)
        if (!box->commitForSave())
            return false;
    // Moved only after the entries are committed; a refused one has already returned with the
    // focus left where it was.
    cmdSave->setFocus(Qt::OtherFocusReason);
    Station& st = ctx_.station;
    // A newest record number of 0 means an empty history.
    const bool historyExists = st.gNewestRec > 0;
    // Asked before anything is changed, so a "no" leaves the station untouched and the dialog
    // open.
    if (!confirmChannelSave(channels_.channels(), st.gConfig.chan, historyExists, ctx_.messages))
        return false;

    // Full copies, not references: applyConfigEdit() changes the station, and these two are what
    // the failure branch puts back.
    const ConfigSet before = st.gConfig;
    const LimitTable bandsBefore = st.limits.table;
    ConfigSet edited{acq_, channels_.channels()};
    // Tested again although the fields are disabled, because they may have been edited before
    // acquisition was switched on. Example: 2048 was picked, then acquisition started with 1024;
    // the save keeps 1024.
    if (st.gAcqOn) {
        // What acquisition runs on stays as it is while it runs.
        edited.acq.BlockSize = st.gConfig.acq.BlockSize;
        edited.acq.AnalysisFreq = st.gConfig.acq.AnalysisFreq;
        edited.acq.Averages = st.gConfig.acq.Averages;
        edited.acq.FftWindow = st.gConfig.acq.FftWindow;
        edited.acq.FifoRecords = st.gConfig.acq.FifoRecords;
    }
    // The limit editor owns the alarm-log size; it may have been saved while this dialog was open.
    edited.acq.AlarmLogRecords = st.gConfig.acq.AlarmLogRecords;
    // Goes into the live station before the store, since StoreConfigSet() is given no values of
    // its own.
    applyConfigEdit(st, edited, bands_);
    // With clientConnected set, the store is skipped, but the steps after it still run.
    if (!st.clientConnected) {
        try {
            ctx_.project.StoreConfigSet();
        } catch (const std::exception& e) {
            // Nothing reached the disk: the live configuration goes back to what was stored.
            applyConfigEdit(st, before, bandsBefore);
            // The entries remain in acq_, channels_ and bands_, so the operator can try Save
            // again.
            ctx_.messages.warning(e.what());
            return false;
        }
    }
    // Reached only when the store succeeded or was skipped, so the main window does not show a
    // configuration that was taken back. The test is needed because calling an empty std::function
    // throws.
    if (ctx_.configurationSaved)
        ctx_.configurationSaved();
    if (ctx_.network)
        ctx_.network->sendConfiguration();
    // The class is the station's own (peers do not share it); a refusal keeps the dialog open with the
    // configuration already in force.
    if (!saveMachineClass())
        return false;
    // Closes the dialog as the last step, once the machine class has been taken too.
    accept();
    return true;
}

frmConfig::~frmConfig() {
    // Has to happen in this body, while acq_, channels_ and ctx_ still exist. The child widgets
    // are deleted afterwards by the base class, and an entry committed then would run a check on
    // destroyed members.
    detachEntryChecks(*this);
}

} // namespace varnek
