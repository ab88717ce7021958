/*
 * Holds the operator's choices for a limit generation. The two multipliers go to the station as
 * they change, whereas the ticked bins and the trigger switch stay here until accept. accept must
 * therefore run before GenerateLimits, which reads both from the station.
 */
#include "analysis/LimitGenerationChoices.h"

#include "model/ConfigDerivation.h"
#include "model/Format.h"
#include "model/NumberEntry.h"

#include <algorithm>

namespace varnek {

LimitGenerationChoices::LimitGenerationChoices(Station& st) : st_(st) {
    bins_[1] = true;
}

std::string LimitGenerationChoices::binCaption(int bin) const {
    const int tach = st_.gRefTach >= 1 && st_.gRefTach <= kMaxTachs ? st_.gRefTach : 1;
    return formatNumber(bin, "##. ") + shownBinName(st_, bin, tach);
}

void LimitGenerationChoices::setWarning(int value, UserMessages& messages) {
    st_.gWarningSigmas = static_cast<int16_t>(std::max(value, 1));
    if (st_.gWarningSigmas >= st_.gDangerSigmas)
        correctOrder(messages);
}

void LimitGenerationChoices::setDanger(int value, UserMessages& messages) {
    st_.gDangerSigmas = static_cast<int16_t>(std::max(value, 1));
    if (st_.gDangerSigmas <= st_.gWarningSigmas)
        correctOrder(messages);
}

// The warning level gives way even when it was the one just changed: warning 5 with danger 3
// becomes 2 and 3. Danger 1 leaves no room below it, so the pair becomes 1 and 2.
void LimitGenerationChoices::correctOrder(UserMessages& messages) {
    messages.warning(kOrderMessage);
    if (st_.gDangerSigmas > 1) {
        st_.gWarningSigmas = static_cast<int16_t>(st_.gDangerSigmas - 1);
    } else {
        st_.gDangerSigmas = 2;
        st_.gWarningSigmas = 1;
    }
}

const std::string& LimitGenerationChoices::triggerLeft(const std::string& text) {
    // Text without a leading number leaves the multiplier alone, and the reformatting below then
    // puts the previous value back in the box.
    if (const auto value = leadingNumber(text))
        triggerSigmas_ = static_cast<float>(*value);
    triggerText_ = formatNumber(triggerSigmas_, "##0.0#");
    return triggerText_;
}

float LimitGenerationChoices::accept() {
    st_.gLimitBinSelected = bins_;
    st_.gComputeOverallTrigger = computeTrigger_;
    return triggerSigmas_;
}

} // namespace varnek
