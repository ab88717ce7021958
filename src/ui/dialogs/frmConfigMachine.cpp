// The configuration dialog's machine class tab: the group and support the severity zones are judged
// against and the bearing-housing channels, stored beside the configuration at Save.

#include "storage/MachineFile.h"
#include "storage/StorageError.h"
#include "ui/dialogs/frmConfig.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace varnek {

namespace {

constexpr const char* kDefaultChannelsNote = "Default: every A and V channel.";
constexpr const char* kChosenChannelsNote = "Chosen channels (only A and V channels are judged).";
constexpr const char* kZoneNote =
    "Severity is the velocity RMS from 10 to 1000 Hz (2 to 1000 Hz below 600 RPM) on the bearing "
    "housings, judged in zones A (new), B (unrestricted), C (restricted) and D (damage).";

} // namespace

// Only builds and connects the widgets; showMachineClass must run afterwards to fill them from
// machine_. The order of the entries matters, because both combo boxes are read and set by index:
// 0 is Large or Rigid, 1 is Medium or Flexible.
QWidget* frmConfig::buildMachineTab() {
    auto* page = new QWidget(this);
    auto* machine = new QGroupBox(QStringLiteral("Machine Class"), page);
    auto* form = new QFormLayout(machine);
    cboGroup = new QComboBox(machine);
    cboGroup->setObjectName(QStringLiteral("cboGroup"));
    cboGroup->addItems({QStringLiteral("1 (300 kW to 50 MW)"), QStringLiteral("2 (15 kW to 300 kW)")});
    // activated fires for a choice made by the user but not for setCurrentIndex, so
    // showMachineClass can set both lists without writing back into machine_.
    connect(cboGroup, &QComboBox::activated, this,
            [this](int i) { machine_.setGroup(i == 0 ? MachineGroup::Large : MachineGroup::Medium); });
    cboSupport = new QComboBox(machine);
    cboSupport->setObjectName(QStringLiteral("cboSupport"));
    cboSupport->addItems({QStringLiteral("Rigid"), QStringLiteral("Flexible")});
    connect(cboSupport, &QComboBox::activated, this, [this](int i) {
        machine_.setSupport(i == 0 ? MachineSupport::Rigid : MachineSupport::Flexible);
    });
    form->addRow(QStringLiteral("Group:"), cboGroup);
    form->addRow(QStringLiteral("Support:"), cboSupport);

    auto* bearings = new QGroupBox(QStringLiteral("Bearing-Housing Channels"), page);
    auto* bearingLayout = new QVBoxLayout(bearings);
    lstBearing = new QListWidget(bearings);
    lstBearing->setObjectName(QStringLiteral("lstBearingChannels"));
    // itemChanged also fires when code changes an item, which is why showMachineClass blocks the
    // list's signals while it refills it.
    connect(lstBearing, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { bearingChannelTicked(item); });
    lblBearingDefault = new QLabel(bearings);
    lblBearingDefault->setObjectName(QStringLiteral("lblBearingDefault"));
    cmdBearingDefault = new QPushButton(QStringLiteral("Every A and V Channel"), bearings);
    cmdBearingDefault->setObjectName(QStringLiteral("cmdBearingDefault"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then reset
    // the chosen channels.
    cmdBearingDefault->setAutoDefault(false);
    connect(cmdBearingDefault, &QPushButton::clicked, this, [this] {
        machine_.useDefaultChannels();
        showMachineClass();
    });
    bearingLayout->addWidget(lstBearing, 1);
    bearingLayout->addWidget(lblBearingDefault);
    bearingLayout->addWidget(cmdBearingDefault, 0, Qt::AlignLeft);

    auto* note = new QLabel(QString::fromLatin1(kZoneNote), page);
    note->setWordWrap(true);
    auto* left = new QVBoxLayout;
    left->addWidget(machine);
    left->addWidget(note);
    left->addStretch(1);
    auto* columns = new QHBoxLayout(page);
    columns->addLayout(left, 1);
    columns->addWidget(bearings, 1);
    return page;
}

// Keeps two records: machineRead_ is the baseline that saveMachineClass compares against, and
// machine_ is the edit started from it. The widgets are not touched here. Only StorageError is
// handled; other exceptions pass to the caller.
void frmConfig::loadMachineClass() {
    try {
        machineRead_ = MachineFile(ctx_.station.gProjectBase).load();
    } catch (const StorageError& e) {
        // Shown once; Save writes a sound file in its place.
        machineRead_ = MachineClass{};
        ctx_.messages.warning(std::string(e.what()) + "\r\nThe default machine class is shown.");
    }
    machine_ = MachineClassEdit(machineRead_);
}

// Redraws the whole tab from machine_ and the dialog's current channel list, so it also suits a
// change of channels made elsewhere in the dialog.
void frmConfig::showMachineClass() {
    const MachineClass& m = machine_.machine();
    cboGroup->setCurrentIndex(m.group == MachineGroup::Large ? 0 : 1);
    cboSupport->setCurrentIndex(m.support == MachineSupport::Rigid ? 0 : 1);
    // Without the blocker, setting flags and check states would emit itemChanged and re-enter
    // bearingChannelTicked while the list is half filled.
    const QSignalBlocker quiet(lstBearing);
    lstBearing->clear();
    for (const BearingChoice& choice : machine_.bearingChoices(channels_.channels())) {
        auto* item = new QListWidgetItem(latinText(choice.caption), lstBearing);
        // The channel number travels with the item, so bearingChannelTicked need not assume that
        // the list row equals the channel.
        item->setData(Qt::UserRole, choice.channel);
        // These flags replace the item's defaults. A channel that is not eligible stays visible
        // with its tick box but is greyed and cannot be ticked.
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable;
        if (choice.eligible)
            flags |= Qt::ItemIsEnabled;
        item->setFlags(flags);
        item->setCheckState(choice.chosen ? Qt::Checked : Qt::Unchecked);
    }
    lblBearingDefault->setText(
        QString::fromLatin1(machine_.usesDefaultChannels() ? kDefaultChannelsNote : kChosenChannelsNote));
    cmdBearingDefault->setEnabled(!machine_.usesDefaultChannels());
}

// Passes the tick on to machine_ and redraws in either case. After a refusal the redraw puts the
// tick back to what machine_ holds; after a success it updates the note and the default button.
// The redraw clears the list and deletes item, so the item must not be used after it.
void frmConfig::bearingChannelTicked(QListWidgetItem* item) {
    const int c = item->data(Qt::UserRole).toInt();
    const EditResult r =
        machine_.chooseBearingChannel(channels_.channels(), c, item->checkState() == Qt::Checked);
    if (!r)
        message(r.message());
    showMachineClass();
}

// Returns true when there is nothing to write or the write succeeded, and false after a warning.
// The class is taken through forSave with the channels as they stand now, not as they were when
// the tab was filled.
bool frmConfig::saveMachineClass() {
    const MachineClass edited = machine_.forSave(channels_.channels());
    if (edited == machineRead_)
        return true;
    try {
        // A handler in the context takes the place of the direct file write. Either path reports
        // failure by throwing; a normal return counts as saved.
        if (ctx_.applyMachine)
            ctx_.applyMachine(edited);
        else
            MachineFile(ctx_.station.gProjectBase).save(edited);
    } catch (const std::exception& e) {
        ctx_.messages.warning(e.what());
        return false;
    }
    // The baseline moves only after a successful write, so a failed save still counts as changed
    // and the next one tries again.
    machineRead_ = edited;
    return true;
}

} // namespace varnek
