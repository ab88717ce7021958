#pragma once
// The limit-generation options ("Limit Generation "): which gauge bins get limits, the alert and danger
// multipliers and the overall-change trigger multiplier. Modal over the statistical report; OK hands
// the trigger multiplier to the report, which generates the limits.

#include "analysis/LimitGenerationChoices.h"
#include "model/Station.h"
#include "model/UserMessages.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace varnek {

class frmSelectBins : public QDialog {
    Q_OBJECT

public:
    /// `generate` runs on OK with TriggerSigmas, after gLimitBinSelected and gComputeOverallTrigger have
    /// taken the choices.
    frmSelectBins(Station& station, UserMessages& messages, std::function<void(float)> generate,
                  QWidget* parent = nullptr);

    QCheckBox* binCheck(int bin) const { return BinCheck.at(static_cast<std::size_t>(bin - 1)); }
    QSpinBox* warningEdit() const { return WarningNum; }
    QSpinBox* dangerEdit() const { return DangerNum; }
    QCheckBox* triggerCheck() const { return DeltaFS; }
    QLineEdit* triggerBox() const { return Bxsd; }
    QPushButton* okButton() const { return cmdOK; }
    const LimitGenerationChoices& choices() const { return choices_; }

private:
    void warningChanged(int value);
    void dangerChanged(int value);
    void showMultipliers();
    void triggerLeft();
    void ok();

    UserMessages& messages_;
    LimitGenerationChoices choices_;
    std::function<void(float)> generate_;
    std::array<QCheckBox*, kBins> BinCheck{};
    QSpinBox* WarningNum;
    QSpinBox* DangerNum;
    QCheckBox* DeltaFS;
    QLineEdit* Bxsd;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

} // namespace varnek
