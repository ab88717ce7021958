/*
 * Edits the relay settings in a private copy and leaves the station untouched. The constructor
 * builds one grid row per channel; each control writes its change straight into copy_, and the
 * changes that affect a row's look call showRow to redraw it from copy_. Save passes the copy to
 * the handler, which decides whether the dialog may close. Channel numbers k start at 1 while the
 * arrays start at 0, so the code converts with k - 1. The station is held by reference and must
 * outlive the dialog.
 */
#include "ui/dialogs/frmDioConfig.h"

#include "model/ConfigRanges.h"
#include "monitor/DioDialogRules.h"
#include "monitor/RelayCommands.h"
#include "ui/shell/ContextHelp.h"
#include "ui/widgets/Colours.h"
#include "ui/widgets/SwitchButton.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnek {

namespace {

// The order must match the header texts in the constructor. The last column is shared: it holds
// the alarm buttons of an output or the action list of an input, and showRow shows one of the two.
enum GridColumn { kChannelColumn, kEnableColumn, kDirectionColumn, kStateColumn, kTimeColumn, kLastColumn };

} // namespace

// The settings and the list of alarm channels are taken once, here; later changes to the station's
// channels do not alter the rows of an open dialog.
frmDioConfig::frmDioConfig(const Station& station, SaveHandler save, QWidget* parent)
    : QDialog(parent), st_(station), saveHandler_(std::move(save)), copy_(station.limits.dio),
      alarmChannels_(alarmConditionChannels(station.gConfig.chan)) {
    setObjectName(QStringLiteral("frmDioConfig"));
    setWindowTitle(QString::fromLatin1(kDioDialogCaption));
    installHelpKeys(this);
    setModal(true);

    auto* top = new QFormLayout;
    model_ = new QComboBox(this);
    model_->setObjectName(QStringLiteral("cboModel"));
    for (const char* name : kRelayModelNames)
        model_->addItem(QString::fromLatin1(name));
    // The index is set before the signal is connected, so showing the stored model does not write
    // to copy_. Afterwards the list index itself is stored as the model number, so the order of
    // the names matters.
    model_->setCurrentIndex(copy_.RelayModel == kQRXRelay2 ? 1 : 0);
    connect(model_, &QComboBox::currentIndexChanged, this,
            [this](int i) { copy_.RelayModel = static_cast<int16_t>(i); });
    port_ = new QComboBox(this);
    port_->setObjectName(QStringLiteral("cboPort"));
    for (const int p : kDioPortNumbers)
        port_->addItem(QString::number(p));
    // Ports count from 1 and list rows from 0: port 3 selects row 2, and the handler below stores
    // 2 + 1 = 3 again. A number outside the list is clamped to its nearest end for display, for
    // example 0 gives -1 and then row 0.
    port_->setCurrentIndex(std::clamp(copy_.ComPort - 1, 0, static_cast<int>(kDioPortNumbers.size()) - 1));
    connect(port_, &QComboBox::currentIndexChanged, this,
            [this](int i) { copy_.ComPort = static_cast<int16_t>(i + 1); });
    top->addRow(QString::fromLatin1(kDioModelCaption), model_);
    top->addRow(QString::fromLatin1(kDioPortCaption), port_);

    auto* channels = new QGroupBox(QStringLiteral("Channels"), this);
    auto* grid = new QGridLayout(channels);
    grid->setHorizontalSpacing(8);
    const QStringList headers{
        QStringLiteral("Chnl"),      QStringLiteral("Enable"),
        QStringLiteral("Direction"), QStringLiteral("Normal"),
        QStringLiteral("Time (s)"),  QStringLiteral("Alarm condition by input channel  /  input action")};
    for (int col = 0; col < headers.size(); ++col) {
        auto* h = new QLabel(headers[col], channels);
        QFont f = h->font();
        f.setBold(true);
        h->setFont(f);
        grid->addWidget(h, 0, col);
    }
    // Grid row 0 holds the headers, so channel k can use grid row k, and the legend goes below
    // them in row kDioChannels + 1.
    for (int k = 1; k <= kDioChannels; ++k)
        buildRow(grid, k);
    auto* legend = new QLabel(QString::fromLatin1(kDioAlarmConditionLegend), channels);
    legend->setObjectName(QStringLiteral("lblAlarmLegend"));
    grid->addWidget(legend, kDioChannels + 1, 0, 1, kLastColumn + 1);
    grid->setColumnStretch(kLastColumn, 1);

    save_ = new QPushButton(QStringLiteral("&Save"), this);
    save_->setObjectName(QStringLiteral("cmdSave"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(save_, &QPushButton::clicked, this, &frmDioConfig::saveClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(channels);
    layout->addLayout(buttons);
    // buildRow leaves the button texts, colours and visibility unset, so each row needs this first
    // showRow.
    for (int k = 1; k <= kDioChannels; ++k)
        showRow(k);
}

// Finds the position of the channel in alarmChannels_ and uses it in row.alarms, which works
// because buildRow adds the buttons in that same order. A k outside the rows makes at() throw.
QPushButton* frmDioConfig::alarmButton(int k, int channel) const {
    const Row& row = rows_.at(static_cast<std::size_t>(k - 1));
    for (std::size_t i = 0; i < alarmChannels_.size(); ++i)
        if (alarmChannels_[i] == channel)
            return row.alarms[i];
    return nullptr;
}

// Creates the controls of channel k, to be called once per row. The widgets belong to their Qt
// parent and rows_ only borrows the pointers. The handlers capture the index by value because they
// run long after this call has returned.
void frmDioConfig::buildRow(QGridLayout* grid, int k) {
    const auto i = static_cast<std::size_t>(k - 1);
    Row& row = rows_[i];
    QWidget* parent = grid->parentWidget();
    grid->addWidget(new QLabel(QString::number(k), parent), k, kChannelColumn, Qt::AlignCenter);

    row.enable = new SwitchButton(QString(), parent);
    row.enable->setObjectName(QStringLiteral("swEnable%1").arg(k));
    row.enable->setToolTip(QString::fromLatin1(kDioEnableToolTip));
    row.enable->setCheckedQuietly(copy_.DioEnabled[i]);
    connect(row.enable, &QAbstractButton::toggled, this, [this, i, k](bool on) {
        copy_.DioEnabled[i] = on;
        showRow(k);
    });
    grid->addWidget(row.enable, k, kEnableColumn);

    row.direction = new QPushButton(parent);
    row.direction->setObjectName(QStringLiteral("cmdDirection%1").arg(k));
    row.direction->setToolTip(QString::fromLatin1(kDioDirectionToolTip));
    connect(row.direction, &QPushButton::clicked, this, [this, i, k] {
        // Any non-zero value counts as input, and the toggle writes back only 0 or 1.
        copy_.IsInput[i] = copy_.IsInput[i] != 0 ? 0 : 1;
        showRow(k);
    });
    grid->addWidget(row.direction, k, kDirectionColumn);

    row.normalState = new QPushButton(parent);
    row.normalState->setObjectName(QStringLiteral("cmdNormal%1").arg(k));
    row.normalState->setToolTip(QString::fromLatin1(kDioNormalStateToolTip));
    connect(row.normalState, &QPushButton::clicked, this, [this, i, k] {
        copy_.NormallyClosed[i] = !copy_.NormallyClosed[i];
        showRow(k);
    });
    grid->addWidget(row.normalState, k, kStateColumn);

    row.time = new QDoubleSpinBox(parent);
    row.time->setObjectName(QStringLiteral("txtTime%1").arg(k));
    row.time->setToolTip(QString::fromLatin1(kDioTimeToolTip));
    // The range and decimals come before the value because the spin box fits a value to them when
    // it is set: a stored 0.05 shows as 0.1. A stored time of zero or less is shown as 1.0.
    row.time->setRange(0.1, kMaxPulseSeconds);
    row.time->setDecimals(1);
    row.time->setSingleStep(0.5);
    row.time->setValue(copy_.PulseSeconds[i] > 0.0f ? copy_.PulseSeconds[i] : 1.0);
    connect(row.time, &QDoubleSpinBox::valueChanged, this,
            [this, i](double v) { copy_.PulseSeconds[i] = static_cast<float>(v); });
    grid->addWidget(row.time, k, kTimeColumn);

    auto* last = new QWidget(parent);
    auto* lastLayout = new QHBoxLayout(last);
    lastLayout->setContentsMargins(0, 0, 0, 0);
    lastLayout->setSpacing(3);
    for (const int c : alarmChannels_) {
        auto* b = new QPushButton(last);
        b->setObjectName(QStringLiteral("cmdAlarm%1_%2").arg(k).arg(c));
        // The fixed width keeps the buttons aligned when a click changes the letter on them.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("0")) + 22);
        b->setAutoFillBackground(true);
        // A click only moves the condition on in copy_; showRow then gives the button its new
        // letter, tool tip and colour.
        connect(b, &QPushButton::clicked, this, [this, k, c] {
            cycleAlarmCondition(copy_, k, c);
            showRow(k);
        });
        row.alarms.push_back(b);
        lastLayout->addWidget(b);
    }
    row.action = new QComboBox(last);
    row.action->setObjectName(QStringLiteral("cboAction%1").arg(k));
    row.action->setToolTip(QString::fromLatin1(kDioActionToolTip));
    for (const char* a : kDioInputActionNames)
        row.action->addItem(QString::fromLatin1(a));
    // The stored action is clamped to the list, so a number beyond the last name selects the last
    // one and a negative number the first.
    row.action->setCurrentIndex(
        std::clamp<int>(copy_.InputAction[i], 0, static_cast<int>(kDioInputActionNames.size()) - 1));
    connect(row.action, &QComboBox::currentIndexChanged, this,
            [this, i](int a) { copy_.InputAction[i] = static_cast<int16_t>(a); });
    lastLayout->addWidget(row.action);
    lastLayout->addStretch(1);
    grid->addWidget(last, k, kLastColumn);
}

// Redraws what depends on the direction, normal state and alarm conditions in copy_. The enable
// switch, pulse time and action list show their own values and are not refreshed here, so code
// that changes those in copy_ must also set the control.
void frmDioConfig::showRow(int k) {
    const auto i = static_cast<std::size_t>(k - 1);
    Row& row = rows_[i];
    const bool input = copy_.IsInput[i] != 0;
    row.direction->setText(input ? QStringLiteral("Input") : QStringLiteral("Output"));
    row.normalState->setText(copy_.NormallyClosed[i] ? QStringLiteral("N.C.") : QStringLiteral("N.O."));
    // The pulse time applies to outputs only. It is greyed for an input, while the alarm buttons
    // and the action list swap places in the last column.
    row.time->setEnabled(!input);
    row.action->setVisible(input);
    for (std::size_t n = 0; n < row.alarms.size(); ++n) {
        QPushButton* b = row.alarms[n];
        b->setVisible(!input);
        const char condition = alarmCondition(copy_, k, alarmChannels_[n]);
        b->setText(QString(QLatin1Char(condition)));
        // The arg calls bind to the second literal alone, before the texts are joined, so a
        // percent sign in the general tool tip would not be taken as a placeholder.
        b->setToolTip(QString::fromLatin1(kDioAlarmConditionToolTip) +
                      QStringLiteral(" (channel %1): %2 = %3")
                          .arg(alarmChannels_[n])
                          .arg(QLatin1Char(condition))
                          .arg(QString::fromLatin1(alarmConditionName(condition))));
        const auto colour = alarmConditionColour(condition, st_.displayPrefs);
        // Starting from a fresh palette each time removes the colour of the previous condition
        // when the new one has none.
        QPalette p = QPalette();
        if (colour)
            p.setColor(QPalette::Button, colourOf(*colour, p));
        b->setPalette(p);
    }
}

// Without a handler the dialog simply closes as accepted. When the handler returns false it stays
// open with copy_ unchanged, so the user can correct the entry or try again.
void frmDioConfig::saveClicked() {
    if (!saveHandler_ || saveHandler_(copy_))
        accept();
}

} // namespace varnek
