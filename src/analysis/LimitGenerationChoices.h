#pragma once
// The limit-generation options ("Limit Generation ") without their window: the bins to compute, the
// alert and danger multipliers with their correction rule, and the overall-change trigger multiplier.

#include "model/Station.h"
#include "model/UserMessages.h"

#include <array>
#include <string>

namespace varnek {

class LimitGenerationChoices {
public:
    static constexpr const char* kOrderMessage = "Danger Level Must be Greater than Warning level";

    /// Opening: only bin 1 (Overall) checked, trigger computation off with "1.0" in its (disabled) box
    /// and TriggerSigmas 1.0, the multipliers from gWarningSigmas and gDangerSigmas.
    explicit LimitGenerationChoices(Station& st);

    /// Bin check box caption: the bin "##. " then its shown name under the reference tach (shownBinName).
    std::string binCaption(int bin) const;
    bool binChecked(int bin) const { return bins_.at(static_cast<std::size_t>(bin)); }
    void setBinChecked(int bin, bool checked) { bins_.at(static_cast<std::size_t>(bin)) = checked; }

    /// WarningNum / DangerNum changed to v: a value below 1 becomes 1; when danger would not stay above
    /// warning the order message is shown and the values corrected (warning = danger - 1 when danger > 1,
    /// else danger 2 and warning 1). gWarningSigmas and gDangerSigmas follow at once and keep their values
    /// for the rest of the run, also after Cancel.
    void setWarning(int value, UserMessages& messages);
    void setDanger(int value, UserMessages& messages);
    int warning() const { return st_.gWarningSigmas; }
    int danger() const { return st_.gDangerSigmas; }

    /// DeltaFS: checking it enables the multiplier box Bxsd.
    void setComputeTrigger(bool checked) { computeTrigger_ = checked; }
    bool computeTrigger() const { return computeTrigger_; }
    bool triggerBoxEnabled() const { return computeTrigger_; }
    const std::string& triggerText() const { return triggerText_; }
    /// Leaving Bxsd: TriggerSigmas takes the number in the box (a text that is not a number keeps the
    /// previous value); returns the text to show, "##0.0#".
    const std::string& triggerLeft(const std::string& text);
    float triggerSigmas() const { return triggerSigmas_; }

    /// OK: gLimitBinSelected and gComputeOverallTrigger take the choices; returns TriggerSigmas, the
    /// argument of GenerateLimits.
    float accept();

private:
    void correctOrder(UserMessages& messages);

    Station& st_;
    std::array<bool, kBins + 1> bins_{};
    bool computeTrigger_ = false;
    std::string triggerText_ = "1.0";
    float triggerSigmas_ = 1.0f;
};

} // namespace varnek
