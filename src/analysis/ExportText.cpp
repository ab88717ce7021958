/*
 * Builds the small pieces of text that exports and reports share, with PadValue wrapping
 * appendPadValue so that both pad alike.
 */
#include "analysis/ExportText.h"

#include "analysis/ValueText.h"
#include "model/Format.h"
#include "model/Version.h"

namespace varnek {

std::string versionText(bool twoDigitRevision) {
    return "Varnek v." + formatNumber(kVersionMajor, "#0.") + formatNumber(kVersionMinor, "#0.") +
           formatNumber(kVersionRevision, twoDigitRevision ? "#00" : "#0");
}

std::string timeStampText(double timeStamp, int16_t milliseconds) {
    return formatDate(timeStamp, "dd-mmm-yyyy hh:mm:ss") + " . " + formatNumber(milliseconds, "000");
}

void appendPadValue(std::string& out, float v) {
    appendFormatValue(out, v);
    // 2.5 gets two spaces, 1 and 0.5 get one, -0.5 gets none and -3 gets one; NaN fails all three
    // comparisons and gets none.
    if (v > 1.0f)
        out += "  ";
    else if (v > 0.0f || v <= -1.0f)
        out += ' ';
}

std::string PadValue(float v) {
    std::string out;
    appendPadValue(out, v);
    return out;
}

} // namespace varnek
