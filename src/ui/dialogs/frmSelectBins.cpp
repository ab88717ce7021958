/*
 * Shows the limit-generation options as a view over choices_, which holds the actual values: every
 * edit is passed to it, and the multiplier and trigger edits are then refilled from what it holds.
 * Its correction rules therefore have the last word over what was typed. OK commits the trigger
 * text, accepts the choices, closes the dialog and only then passes the trigger multiplier to the
 * generate_ callback. Cancel closes without calling it.
 */
#include "ui/dialogs/frmSelectBins.h"

#include "ui/shell/ContextHelp.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace varnek {

namespace {

QSpinBox* multiplierEdit(const char* name, QWidget* parent) {
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Values below 1 are let through so that the correction rule, not the edit, decides them.
    edit->setRange(0, 99);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

frmSelectBins::frmSelectBins(Station& station, UserMessages& messages, std::function<void(float)> generate,
                             QWidget* parent)
    : QDialog(parent), messages_(messages), choices_(station), generate_(std::move(generate)) {
    setObjectName(QStringLiteral("frmSelectBins"));
    setWindowTitle(QStringLiteral("Limit Generation "));
    installHelpKeys(this);
    setModal(true);

    auto* bins = new QGroupBox(QStringLiteral("Spectral Bands"), this);
    auto* binLayout = new QGridLayout(bins);
    // Bins count from 1 in choices_, but the array and the object names count from 0. The boxes
    // fill columns of five from top to bottom: bin 7 has index 6, so it lands in row 6 % 5 = 1 and
    // column 6 / 5 = 1.
    for (int b = 1; b <= kBins; ++b) {
        auto* check = new QCheckBox(QString::fromStdString(choices_.binCaption(b)), bins);
        check->setObjectName(QStringLiteral("BinCheck%1").arg(b - 1));
        check->setToolTip(QStringLiteral("Spectral Band (checked = Calc Limit)"));
        // Set before the connect below, so that showing the stored state does not write it back.
        check->setChecked(choices_.binChecked(b));
        connect(check, &QCheckBox::toggled, this, [this, b](bool on) { choices_.setBinChecked(b, on); });
        binLayout->addWidget(check, (b - 1) % 5, (b - 1) / 5);
        BinCheck[static_cast<std::size_t>(b - 1)] = check;
    }

    auto* multipliers = new QGroupBox(QStringLiteral("Alarm Limits"), this);
    auto* multiplierLayout = new QGridLayout(multipliers);
    WarningNum = multiplierEdit("WarningNum", multipliers);
    DangerNum = multiplierEdit("DangerNum", multipliers);
    multiplierLayout->addWidget(new QLabel(QStringLiteral("Alert Limits:  Avg +/-"), multipliers), 0, 0);
    multiplierLayout->addWidget(WarningNum, 0, 1);
    multiplierLayout->addWidget(new QLabel(QStringLiteral("Std. Dev."), multipliers), 0, 2);
    multiplierLayout->addWidget(new QLabel(QStringLiteral("Danger Limits:  Avg +/-"), multipliers), 1, 0);
    multiplierLayout->addWidget(DangerNum, 1, 1);
    multiplierLayout->addWidget(new QLabel(QStringLiteral("Std. Dev."), multipliers), 1, 2);
    multiplierLayout->setColumnStretch(3, 1);
    // Writes to both edits, so both must exist by now; the rules are connected only after the
    // starting values are in.
    showMultipliers();
    connect(WarningNum, &QSpinBox::valueChanged, this, &frmSelectBins::warningChanged);
    connect(DangerNum, &QSpinBox::valueChanged, this, &frmSelectBins::dangerChanged);

    auto* trigger = new QGroupBox(QStringLiteral("Overall % Storage Trigger"), this);
    auto* triggerLayout = new QHBoxLayout(trigger);
    DeltaFS = new QCheckBox(QStringLiteral("Compute Using:"), trigger);
    DeltaFS->setObjectName(QStringLiteral("DeltaFS"));
    Bxsd = new QLineEdit(QString::fromStdString(choices_.triggerText()), trigger);
    Bxsd->setObjectName(QStringLiteral("Bxsd"));
    Bxsd->setAlignment(Qt::AlignRight);
    Bxsd->setMaximumWidth(60);
    Bxsd->setEnabled(choices_.triggerBoxEnabled());
    triggerLayout->addWidget(DeltaFS);
    triggerLayout->addWidget(Bxsd);
    triggerLayout->addWidget(new QLabel(QStringLiteral("Std. Dev."), trigger));
    triggerLayout->addStretch(1);
    connect(DeltaFS, &QCheckBox::toggled, this, [this](bool on) {
        // The model is told first, because the enabled state of the box is then read back from it.
        choices_.setComputeTrigger(on);
        Bxsd->setEnabled(choices_.triggerBoxEnabled());
    });
    connect(Bxsd, &QLineEdit::editingFinished, this, &frmSelectBins::triggerLeft);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &frmSelectBins::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bins);
    layout->addWidget(multipliers);
    layout->addWidget(trigger);
    layout->addLayout(buttons);
}

// Both multipliers are shown again, not only the edited one, so the edits match choices_ whatever
// its rule has changed.
void frmSelectBins::warningChanged(int value) {
    choices_.setWarning(value, messages_);
    showMultipliers();
}

void frmSelectBins::dangerChanged(int value) {
    choices_.setDanger(value, messages_);
    showMultipliers();
}

void frmSelectBins::showMultipliers() {
    // The corrections are shown without running the rules again.
    const QSignalBlocker warningQuiet(WarningNum);
    // Each blocker lasts to the end of the method. Without them a corrected value would emit
    // valueChanged and lead straight back into warningChanged or dangerChanged.
    const QSignalBlocker dangerQuiet(DangerNum);
    WarningNum->setValue(choices_.warning());
    DangerNum->setValue(choices_.danger());
}

// Replaces the typed text with the form choices_ returns for it. setText does not emit
// editingFinished, so this does not call itself again.
void frmSelectBins::triggerLeft() {
    Bxsd->setText(QString::fromStdString(choices_.triggerLeft(Bxsd->text().toStdString())));
}

void frmSelectBins::ok() {
    // OK can be triggered while the box still has the focus, before editingFinished has delivered
    // the last typing. The text is committed here so that accept() below works with it.
    if (Bxsd->hasFocus())
        triggerLeft();
    const float triggerSigmas = choices_.accept();
    // Closed first: the report's question about storing the limits is asked over the report itself.
    accept();
    // A deleteLater connected to finished takes effect only once control is back in the event loop
    // that delivered the click, so generate_ still exists while it runs, even if it opens a
    // message box.
    if (generate_)
        generate_(triggerSigmas);
}

} // namespace varnek
