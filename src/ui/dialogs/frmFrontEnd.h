#pragma once
// "Front End" (Edit, Front End...): which front end the station acquires from and, for a capture
// device, its name, sample rate, input map and volts at full scale, with a Test that opens the device
// and shows each input's level for a second. Save writes settings.ini [frontend]; the settings take
// effect at the next acquisition start. The rules live in config/FrontEndRules.

#include "acquisition/InputLevelTest.h"
#include "config/FrontEndRules.h"
#include "model/Clock.h"
#include "model/UserMessages.h"
#include "storage/StationSettings.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace varnek {

class CheckedLineEdit;

class frmFrontEnd : public QDialog {
    Q_OBJECT

public:
    /// projectRate: the sample rate of the open project (the Test opens the device for it).
    frmFrontEnd(StationSettings settings, double projectRate, UserMessages& messages, const Clock& clock,
                QWidget* parent = nullptr);
    ~frmFrontEnd() override;

    const FrontEndDialogModel& model() const { return model_; }
    QComboBox* driverList() const { return driver_; }
    CheckedLineEdit* deviceBox() const { return device_; }
    CheckedLineEdit* rateBox() const { return rate_; }
    CheckedLineEdit* voltsBox(int input) const { return volts_[static_cast<std::size_t>(input)]; }
    QSpinBox* inputBox(int input) const { return inputs_[static_cast<std::size_t>(input)]; }
    QCheckBox* deviceOrderBox() const { return deviceOrder_; }
    QPushButton* testButton() const { return test_; }
    QPushButton* saveButton() const { return save_; }
    QPlainTextEdit* levelsView() const { return levels_; }

    /// Runs the Test to its end without the timer (tests).
    void runTestNow();

private:
    CheckedLineEdit* checkedBox(const QString& name, const char* toolTip,
                                std::function<EditResult(const std::string&)> enter);
    void showCapture();
    void showInputs();
    void enableFields();
    void startTest();
    void stepTest();
    void saveClicked();

    StationSettings settings_;
    double projectRate_;
    UserMessages& messages_;
    const Clock& clock_;
    FrontEndDialogModel model_;
    QComboBox* driver_ = nullptr;
    CheckedLineEdit* device_ = nullptr;
    CheckedLineEdit* rate_ = nullptr;
    QCheckBox* deviceOrder_ = nullptr;
    std::array<QSpinBox*, 9> inputs_{};
    std::array<CheckedLineEdit*, 9> volts_{};
    QPushButton* test_ = nullptr;
    QPushButton* save_ = nullptr;
    QPlainTextEdit* levels_ = nullptr;
    std::unique_ptr<InputLevelTest> levelTest_;
    QTimer testTimer_;
};

} // namespace varnek
