/*
 * Lets the user edit display preferences in a private copy while the rest of the program keeps
 * running on the station's record. Colour buttons, frequency options and the machine name write
 * straight into the copy; the number boxes go through a check that can refuse the text. Saving
 * commits the number boxes first, then puts the copy into the station, writes it through the
 * project, recomputes the trend length and tells the main window. Cancelling leaves the station as
 * it was.
 */
#include "ui/dialogs/frmDisplayPrefs.h"

#include "config/DisplayPrefFields.h"
#include "model/ConfigDerivation.h"
#include "storage/Project.h"
#include "ui/dialogs/EntryChecks.h"
#include "ui/shell/ContextHelp.h"
#include "ui/widgets/CheckedLineEdit.h"
#include "ui/widgets/Colours.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace varnek {

namespace {

// Caption order is index order: the plot captions follow PlotColor, the alarm captions levels 1 to
// 4, and the frequency captions the DisplayOption value that is stored.
constexpr std::array<const char*, 3> kPlotCaptions = {"Border", "BckGrd", "Grid"};
constexpr std::array<const char*, 4> kAlarmCaptions = {"HiHi", "Hi", "Lo", "LoLo"};
constexpr std::array<const char*, 3> kFrequencyCaptions = {"Hz", "kCPM", "Orders"};
// The dialog opens this far right of and below the main window's corner.
constexpr int kOffsetFromOwner = 21;

QPushButton* colourButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumWidth(58);
    return b;
}

} // namespace

// copy_ is read through ctx_ because context has already been moved from. This relies on ctx_
// being declared before copy_ in the class, as members are initialised in declaration order.
frmDisplayPrefs::frmDisplayPrefs(ConfigDialogContext context, QWidget* parent)
    : QDialog(parent), ctx_(std::move(context)), copy_(ctx_.station.displayPrefs) {
    setObjectName(QStringLiteral("frmDisplayPrefs"));
    setWindowTitle(QStringLiteral("Display Preferences"));
    installHelpKeys(this);
    setModal(false);

    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdSave, &QPushButton::clicked, this, [this] { save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // With auto-default left on, Enter in an entry box could press Save or Cancel instead of just
    // finishing the entry.
    cmdSave->setAutoDefault(false);
    cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildColours());
    layout->addWidget(buildNumbers());
    layout->addLayout(buttons);

    // The offset applies only with a parent: an owner at (100, 50) puts the dialog at (121, 71).
    // Otherwise the window system places it.
    if (parent)
        move(parent->geometry().topLeft() + QPoint(kOffsetFromOwner, kOffsetFromOwner));
}

// Builds three rows of buttons whose indexes differ. Plot colours run from 0 to 2, traces are
// numbered 1 to 8 but stored from 0, and alarm levels 1 to 4 are stored under their own number
// while their buttons are stored from 0.
QWidget* frmDisplayPrefs::buildColours() {
    auto* frame = new QGroupBox(QStringLiteral("Colors"), this);
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(6);

    grid->addWidget(new QLabel(QStringLiteral("Plots:"), frame), 0, 0);
    for (int i = 0; i < 3; ++i) {
        const auto which = static_cast<PlotColor>(i);
        QPushButton* b = colourButton(QString::fromLatin1(kPlotCaptions[static_cast<std::size_t>(i)]),
                                      QStringLiteral("cmdPlotBack%1").arg(i), frame);
        cmdPlotBack[static_cast<std::size_t>(i)] = b;
        paintButton(b, plotColor(copy_, which));
        // The current colour is read at the click, not when the button is built, so a second
        // choice starts from the first. A cancelled choice leaves both the copy and the button
        // alone.
        connect(b, &QPushButton::clicked, this, [this, b, which] {
            if (const auto c = chooseColour(b, plotColor(copy_, which)))
                setPlotColor(copy_, which, *c);
        });
        grid->addWidget(b, 0, 1 + i);
    }

    grid->addWidget(new QLabel(QStringLiteral("Traces:"), frame), 1, 0);
    for (int t = 1; t <= 8; ++t) {
        const auto i = static_cast<std::size_t>(t - 1);
        QPushButton* b = colourButton(QString::number(t), QStringLiteral("cmdTrace%1").arg(t), frame);
        // Trace captions are a single digit, so a smaller minimum width lets the eight buttons fit
        // in one row.
        b->setMinimumWidth(34);
        cmdTrace[i] = b;
        paintButton(b, copy_.TraceColor[i]);
        connect(b, &QPushButton::clicked, this, [this, b, i] {
            if (const auto c = chooseColour(b, copy_.TraceColor[i]))
                copy_.TraceColor[i] = *c;
        });
        grid->addWidget(b, 1, t);
    }

    grid->addWidget(new QLabel(QStringLiteral("Alarms:"), frame), 2, 0);
    // Level 1 (HiHi) uses AlarmColor[1] but cmdAlarm[0] and caption 0. AlarmColor[0] is neither
    // shown nor changed here.
    for (int level = 1; level <= 4; ++level) {
        const auto i = static_cast<std::size_t>(level);
        QPushButton* b = colourButton(QString::fromLatin1(kAlarmCaptions[i - 1]),
                                      QStringLiteral("cmdAlarm%1").arg(level), frame);
        cmdAlarm[i - 1] = b;
        paintButton(b, copy_.AlarmColor[i]);
        connect(b, &QPushButton::clicked, this, [this, b, i] {
            if (const auto c = chooseColour(b, copy_.AlarmColor[i]))
                copy_.AlarmColor[i] = *c;
        });
        grid->addWidget(b, 2, level);
    }
    // The trace buttons reach column 8, so the empty column 9 takes up the spare width and the
    // buttons stay together on the left.
    grid->setColumnStretch(9, 1);
    return frame;
}

// Makes one checked entry box, shows its value from copy_ and registers it in boxes_ under its
// DisplayPrefBox number. save() uses each slot of boxes_ without a null test, so a new kind of box
// needs both a larger array and a call to this method.
CheckedLineEdit* frmDisplayPrefs::numberBox(DisplayPrefBox which, const char* name, const QString& toolTip) {
    auto* box = new CheckedLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(toolTip);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(80);
    box->showValue(latinText(displayPrefBoxText(copy_, which)));
    // An accepted entry is shown again from copy_, so the box displays the value as stored rather
    // than as typed. A refused entry gives a message and returns false. FifoRecords is read at
    // each check because the dialog is modeless and the live configuration can change while it is
    // open.
    box->setCheck([this, which, box](const QString& text) {
        const EditResult r =
            enterDisplayPrefBox(copy_, which, storedText(text), ctx_.station.gConfig.acq.FifoRecords);
        if (!r) {
            ctx_.messages.information(r.message());
            return false;
        }
        box->showValue(latinText(displayPrefBoxText(copy_, which)));
        return true;
    });
    boxes_[static_cast<std::size_t>(which)] = box;
    return box;
}

// Lays out the six number boxes, the frequency options and the machine name. Each box is created
// through numberBox, which fills boxes_ completely before save() can be called.
QWidget* frmDisplayPrefs::buildNumbers() {
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto form = [](QGroupBox* frame) {
        auto* f = new QFormLayout(frame);
        f->setLabelAlignment(Qt::AlignRight);
        f->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        return f;
    };

    auto* trend = new QGroupBox(QStringLiteral("Realtime Trend"), area);
    form(trend)->addRow(QStringLiteral("Realtime Trend  (Min):"),
                        numberBox(DisplayPrefBox::TrendMinutes, "txtRTbuffer", QString()));

    auto* waterfall = new QGroupBox(QStringLiteral("Waterfall"), area);
    QFormLayout* wf = form(waterfall);
    wf->addRow(QStringLiteral("Realtime Buffer (Recs)"),
               numberBox(DisplayPrefBox::WaterfallRecords, "txtNwfRecs", QString()));
    wf->addRow(QStringLiteral("Longitude Angle (deg)"),
               numberBox(DisplayPrefBox::Longitude, "txtLongitude", QString()));
    wf->addRow(QStringLiteral("Latitude Angle (deg)"),
               numberBox(DisplayPrefBox::Latitude, "txtLatitude", QString()));

    auto* event = new QGroupBox(QStringLiteral("Alarm Event Records"), area);
    QFormLayout* ev = form(event);
    ev->addRow(QStringLiteral("Before Event:"), numberBox(DisplayPrefBox::PreAlarmRecords, "txtPreRec",
                                                          QStringLiteral("Records Stored prior to Event")));
    ev->addRow(QStringLiteral("After Event:"), numberBox(DisplayPrefBox::PostAlarmRecords, "txtPostRec",
                                                         QStringLiteral("Records stored after Event")));

    auto* axis = new QGroupBox(QStringLiteral("Frequency Axis"), area);
    auto* ax = new QHBoxLayout(axis);
    for (int i = 0; i < 3; ++i) {
        auto* o =
            new QRadioButton(QString::fromLatin1(kFrequencyCaptions[static_cast<std::size_t>(i)]), axis);
        o->setObjectName(QStringLiteral("optFreq%1").arg(i));
        // The three buttons exclude each other because they share the parent axis. A stored option
        // outside 0 to 2 leaves none of them selected, and copy_ keeps that value until the user
        // clicks one.
        o->setChecked(copy_.DisplayOption == i);
        connect(o, &QRadioButton::clicked, this,
                [this, i] { copy_.DisplayOption = static_cast<int16_t>(i); });
        optFreq[static_cast<std::size_t>(i)] = o;
        ax->addWidget(o);
    }
    ax->addStretch(1);

    auto* machine = new QWidget(area);
    auto* mr = new QHBoxLayout(machine);
    mr->setContentsMargins(0, 0, 0, 0);
    txtMachName = new QLineEdit(machine);
    txtMachName->setObjectName(QStringLiteral("txtMachName"));
    // The stored name holds 20 characters: the box stops there rather than cut the name on saving.
    txtMachName->setMaxLength(static_cast<int>(DisplayPrefs::kMachineNameLength));
    // The text is set before textChanged is connected, so merely showing the name does not write
    // it back into copy_.
    txtMachName->setText(latinText(shownMachineName(copy_)));
    // The name follows each keystroke, so save() has no box to commit for it. cutMachineName is
    // applied to the converted text, not to what the widget holds.
    connect(txtMachName, &QLineEdit::textChanged, this,
            [this](const QString& text) { copy_.MachineName = cutMachineName(storedText(text)); });
    // Enter moves on to the next control, as there is no check to run for this box.
    connect(txtMachName, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    auto* machineLabel = new QLabel(QStringLiteral("Machine Name:"), machine);
    machineLabel->setBuddy(txtMachName);
    mr->addWidget(machineLabel);
    mr->addWidget(txtMachName, 1);

    grid->addWidget(trend, 0, 0);
    grid->addWidget(axis, 0, 1);
    grid->addWidget(waterfall, 1, 0);
    grid->addWidget(event, 1, 1);
    grid->addWidget(machine, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return area;
}

QLineEdit* frmDisplayPrefs::machineNameBox() const {
    return txtMachName;
}

// Returns no value when the context has no colour chooser or the user cancels, and the button then
// keeps its colour. It paints the button but does not store the colour; the caller must write the
// result into copy_.
std::optional<int32_t> frmDisplayPrefs::chooseColour(QPushButton* button, int32_t current) {
    if (!ctx_.chooseColour)
        return std::nullopt;
    const auto chosen = ctx_.chooseColour(colourOf(current, button->palette()), this);
    if (!chosen)
        return std::nullopt;
    const int32_t value = colourValue(*chosen);
    // The button is painted from the converted value, so it shows the colour that will be stored.
    paintButton(button, value);
    return value;
}

// The order of the steps matters: nothing reaches the station until each number box has been
// accepted, and the derived value, the notification and the closing follow only after the file is
// written.
bool frmDisplayPrefs::save() {
    // Stops at the first refused entry; the boxes after it are not checked in this attempt, and
    // the dialog stays open.
    for (CheckedLineEdit* b : boxes_)
        if (!b->commitForSave())
            return false;
    cmdSave->setFocus(Qt::OtherFocusReason);
    Station& st = ctx_.station;
    // SaveDisplayPrefs is given no record, so the station has to hold the new preferences before
    // the call.
    st.displayPrefs = copy_;
    try {
        ctx_.project.SaveDisplayPrefs();
    } catch (const std::exception& e) {
        ctx_.messages.warning(e.what());
        return false;
    }
    // The number of trend blocks depends on the trend minutes as well as on the acquisition
    // settings, so it must be recomputed whenever the preferences change.
    st.gTrendBlocks =
        trendBlocks(st.displayPrefs.TrendMinutes, st.gConfig.acq.AnalysisFreq, st.gConfig.acq.BlockSize);
    // The callback is optional. It runs after gTrendBlocks is updated, so the listener sees the
    // new preferences and the matching trend length together.
    if (ctx_.displayPrefsSaved)
        ctx_.displayPrefsSaved();
    accept();
    return true;
}

// The checks on the boxes capture this and use copy_ and ctx_. Qt deletes child widgets in the
// base class destructor, after those members are gone, so the checks must be dealt with here while
// the members still exist.
frmDisplayPrefs::~frmDisplayPrefs() {
    detachEntryChecks(*this);
}

} // namespace varnek
