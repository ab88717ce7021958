/*
 * Fills a dialog from the stored front end settings, takes edits into model_, and writes them back
 * on Save. The entry boxes, the driver list and the spin boxes write to model_ as they change;
 * showCapture() and showInputs() carry values the other way with signals blocked where a signal
 * would write back. Test and Save both commit the typed entries first, then work from
 * model_.edit(). While levelTest_ is set a level test is running: testTimer_ drives it through
 * stepTest(), and enableFields() locks the device fields.
 */
#include "ui/dialogs/frmFrontEnd.h"

#include "ui/dialogs/EntryChecks.h"
#include "ui/widgets/CheckedLineEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace varnek {

namespace {

// The size is passed explicitly because a string_view need not end in a null character.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Ten significant digits without trailing zeros: 10.0 shows as "10" and 0.125 as "0.125".
QString voltsText(double v) {
    return QString::number(v, 'g', 10);
}

} // namespace

// model_ is initialised from settings_, which works because the header declares settings_ before
// model_; members are built in declaration order, whatever the order written here.
frmFrontEnd::frmFrontEnd(StationSettings settings, double projectRate, UserMessages& messages,
                         const Clock& clock, QWidget* parent)
    : QDialog(parent), settings_(std::move(settings)), projectRate_(projectRate), messages_(messages),
      clock_(clock), model_(readFrontEndSettings(settings_).settings) {
    setWindowTitle(QStringLiteral("Front End"));
    setObjectName(QStringLiteral("frmFrontEnd"));
    auto* layout = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    driver_ = new QComboBox(this);
    driver_->setObjectName(QStringLiteral("cboDriver"));
    // The list index is cast to and from FrontEndKind, in showCapture() and in the handler below,
    // so kFrontEndDriverChoices must stay in the order of the enum's values.
    for (std::string_view choice : kFrontEndDriverChoices)
        driver_->addItem(qs(choice));
    form->addRow(QStringLiteral("Acquire from:"), driver_);

    device_ = checkedBox(QStringLiteral("txtDevice"),
                         "The ALSA capture device, e.g. hw:CARD=USB,DEV=0 (varnek-cli devices lists them)",
                         [this](const std::string& text) { return model_.setDevice(text); });
    form->addRow(QStringLiteral("Device:"), device_);

    rate_ = checkedBox(QStringLiteral("txtRate"),
                       "The device's sample rate in Hz; auto takes the project's rate when the device offers "
                       "it, else the nearest rate above it, resampled",
                       [this](const std::string& text) { return model_.setRate(text); });
    form->addRow(QStringLiteral("Sample rate (Hz):"), rate_);
    layout->addLayout(form);

    deviceOrder_ = new QCheckBox(QStringLiteral("Inputs take the device's channels in order"), this);
    deviceOrder_->setObjectName(QStringLiteral("chkDeviceOrder"));
    layout->addWidget(deviceOrder_);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Input"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Device channel"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Volts at full scale"), this), 0, 2);
    // Inputs count from 1, so input 3 sits at index 3 of inputs_ and volts_ and in grid row 3,
    // below the headings in row 0. Index 0 of both arrays stays null.
    for (int input = 1; input <= kChannels; ++input) {
        const auto i = static_cast<std::size_t>(input);
        grid->addWidget(new QLabel(QString::number(input), this), input, 0);
        auto* channel = new QSpinBox(this);
        channel->setObjectName(QStringLiteral("spnInput%1").arg(input));
        channel->setRange(0, kMaxDeviceChannel);
        // Qt shows this text in place of the number at the range's minimum, so a value of 0 reads
        // "none".
        channel->setSpecialValueText(QStringLiteral("none"));
        // With device order checked the map comes from model_.useDeviceOrder(), so a change of the
        // box must not enter an input of its own.
        connect(channel, &QSpinBox::valueChanged, this, [this, input](int value) {
            if (!deviceOrder_->isChecked())
                model_.setInput(input, value);
        });
        inputs_[i] = channel;
        grid->addWidget(channel, input, 1);
        auto* volts =
            checkedBox(QStringLiteral("txtVolts%1").arg(input), "",
                       [this, input](const std::string& text) { return model_.setVolts(input, text); });
        volts_[i] = volts;
        grid->addWidget(volts, input, 2);
    }
    layout->addLayout(grid);

    levels_ = new QPlainTextEdit(this);
    levels_->setObjectName(QStringLiteral("txtLevels"));
    levels_->setReadOnly(true);
    levels_->setMinimumHeight(150);
    layout->addWidget(levels_);

    auto* buttons = new QHBoxLayout;
    test_ = new QPushButton(QStringLiteral("Test"), this);
    test_->setObjectName(QStringLiteral("cmdTest"));
    test_->setToolTip(QStringLiteral("Open the device and show each input's level for a second"));
    save_ = new QPushButton(QStringLiteral("Save"), this);
    save_->setObjectName(QStringLiteral("cmdSave"));
    save_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(test_);
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // The widgets must exist before this call, since it fills and enables them. The connections
    // below come after it, so the first filling does not count as an edit.
    showCapture();
    connect(driver_, &QComboBox::currentIndexChanged, this, [this](int index) {
        model_.setKind(static_cast<FrontEndKind>(index));
        enableFields();
    });
    // Checking lets the model set the map, which showInputs() then displays. Unchecking enters the
    // numbers standing in the spin boxes one by one, so editing starts from the map last shown: a
    // box showing 3 for input 3 is entered as setInput(3, 3).
    connect(deviceOrder_, &QCheckBox::toggled, this, [this](bool inOrder) {
        if (inOrder) {
            model_.useDeviceOrder();
        } else {
            for (int input = 1; input <= kChannels; ++input)
                model_.setInput(input, inputs_[static_cast<std::size_t>(input)]->value());
        }
        showInputs();
        enableFields();
    });
    connect(test_, &QPushButton::clicked, this, &frmFrontEnd::startTest);
    connect(save_, &QPushButton::clicked, this, &frmFrontEnd::saveClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    testTimer_.setInterval(20);
    connect(&testTimer_, &QTimer::timeout, this, &frmFrontEnd::stepTest);
}

// Builds a box whose check passes the text to `enter`, normally a setter of model_. The setter
// judges the text; a result that tests false has its message shown, and accepted() tells the box
// whether the entry stands.
CheckedLineEdit* frmFrontEnd::checkedBox(const QString& name, const char* toolTip,
                                         std::function<EditResult(const std::string&)> enter) {
    auto* box = new CheckedLineEdit(this);
    box->setObjectName(name);
    box->setToolTip(QString::fromUtf8(toolTip));
    box->setCheck([this, enter = std::move(enter)](const QString& text) {
        const EditResult r = enter(text.toStdString());
        if (!r)
            messages_.information(r.message());
        return r.accepted();
    });
    return box;
}

// The checks call into model_, which is destroyed before the base class deletes the child boxes.
// They are detached here, while both still exist.
frmFrontEnd::~frmFrontEnd() {
    detachEntryChecks(*this);
}

// Shows the model's values in the widgets. The blockers keep setCurrentIndex() and setChecked()
// from running the handlers, which would write the shown state back into the model.
void frmFrontEnd::showCapture() {
    const FrontEndSettings& s = model_.edit();
    const QSignalBlocker blockDriver(driver_);
    const QSignalBlocker blockOrder(deviceOrder_);
    driver_->setCurrentIndex(static_cast<int>(s.kind));
    device_->showValue(QString::fromStdString(s.capture.device));
    rate_->showValue(QString::fromStdString(captureRateText(s.capture.rate)));
    // The box means the opposite of the stored flag: checked stands for a map that was not given
    // explicitly.
    deviceOrder_->setChecked(!s.capture.inputsGiven);
    for (int input = 1; input <= kChannels; ++input) {
        const auto i = static_cast<std::size_t>(input);
        volts_[i]->showValue(voltsText(s.capture.voltsFullScale[i]));
    }
    showInputs();
    enableFields();
}

void frmFrontEnd::showInputs() {
    for (int input = 1; input <= kChannels; ++input) {
        const auto i = static_cast<std::size_t>(input);
        // Unblocked, setValue() would send the number back through setInput() whenever device
        // order is off.
        const QSignalBlocker block(inputs_[i]);
        inputs_[i]->setValue(model_.edit().capture.inputs[i]);
    }
}

// Must run after each change of the driver, the device order or levelTest_, since the enabled
// state is derived from these three. A running test locks the device, the rate, the order box and
// Test, so a second test cannot be started from the button.
void frmFrontEnd::enableFields() {
    const bool capture = model_.captureFieldsApply();
    for (QWidget* w : std::initializer_list<QWidget*>{device_, rate_, deviceOrder_, test_})
        w->setEnabled(capture && !levelTest_);
    for (int input = 1; input <= kChannels; ++input) {
        const auto i = static_cast<std::size_t>(input);
        inputs_[i]->setEnabled(capture && !deviceOrder_->isChecked());
        volts_[i]->setEnabled(capture);
    }
}

// Text still being typed is committed first, so the test measures what the boxes show. A refused
// entry ends the start before the device is opened.
void frmFrontEnd::startTest() {
    if (!device_->commitForSave() || !rate_->commitForSave())
        return;
    for (int input = 1; input <= kChannels; ++input)
        if (!volts_[static_cast<std::size_t>(input)]->commitForSave())
            return;
    levelTest_ = std::make_unique<InputLevelTest>(model_.edit().capture, projectRate_, clock_);
    // A returned value is the reason for the failure. The test is dropped again and the timer
    // never starts, so the fields stay enabled for another try.
    if (const auto failure = levelTest_->start()) {
        levels_->setPlainText(QString::fromStdString(*failure));
        levelTest_.reset();
        return;
    }
    // The stream is dereferenced without a check, which relies on start() having succeeded.
    const CaptureStream s = *levelTest_->stream();
    levels_->setPlainText(QStringLiteral("Measuring %1 channels at %2 Hz (%3)...")
                              .arg(s.channels)
                              .arg(s.rate)
                              .arg(QString::fromStdString(formatName(s.format))));
    enableFields();
    testTimer_.start();
}

// Called on each timer tick; does nothing until step() returns true, which marks the end of the
// test.
void frmFrontEnd::stepTest() {
    if (!levelTest_ || !levelTest_->step())
        return;
    testTimer_.stop();
    QStringList lines;
    if (!levelTest_->problem().empty())
        lines << QString::fromStdString(levelTest_->problem());
    for (const std::string& line : levelTest_->report())
        lines << QString::fromStdString(line);
    levels_->setPlainText(lines.join('\n'));
    // The report has to be read before this reset, and the reset has to precede enableFields(),
    // which treats a set levelTest_ as a running test.
    levelTest_.reset();
    enableFields();
}

void frmFrontEnd::runTestNow() {
    // When the start fails levelTest_ is null and the loop is skipped; otherwise stepTest() clears
    // it once step() reports the end, which also stops the timer.
    startTest();
    while (levelTest_)
        stepTest();
}

// The spin boxes need no commit because they enter each change at once. When writing throws, the
// warning is shown and the dialog stays open with the edits still in model_.
void frmFrontEnd::saveClicked() {
    if (!device_->commitForSave() || !rate_->commitForSave())
        return;
    for (int input = 1; input <= kChannels; ++input)
        if (!volts_[static_cast<std::size_t>(input)]->commitForSave())
            return;
    try {
        writeFrontEndSettings(settings_, model_.edit());
    } catch (const std::exception& e) {
        messages_.warning(e.what());
        return;
    }
    messages_.information(kFrontEndSavedNote);
    accept();
}

} // namespace varnek
