/*
 * Rates a velocity RMS in two steps: the machine's group and support select three ascending
 * boundaries, and the value is compared with them from the lowest up.
 */
#include "model/SeverityZone.h"

#include <cmath>

namespace varnek {

ZoneBoundaries zoneBoundaries(MachineGroup group, MachineSupport support) {
    const bool rigid = support == MachineSupport::Rigid;
    if (group == MachineGroup::Large)
        return rigid ? ZoneBoundaries{2.3, 4.5, 7.1} : ZoneBoundaries{3.5, 7.1, 11.0};
    return rigid ? ZoneBoundaries{1.4, 2.8, 4.5} : ZoneBoundaries{2.3, 4.5, 7.1};
}

SeverityZone severityZone(double velocityMmPerS, const ZoneBoundaries& b) {
    // Comparisons with NaN are all false, so the chain below would also end at D; this test makes
    // that outcome explicit.
    if (std::isnan(velocityMmPerS))
        return SeverityZone::D;
    if (velocityMmPerS <= b.ab)
        return SeverityZone::A;
    if (velocityMmPerS <= b.bc)
        return SeverityZone::B;
    if (velocityMmPerS <= b.cd)
        return SeverityZone::C;
    return SeverityZone::D;
}

SeverityZone severityZone(double velocityMmPerS, const MachineClass& machine) {
    return severityZone(velocityMmPerS, zoneBoundaries(machine.group, machine.support));
}

// Relies on the enumerators running from A = 0 in letter order.
char zoneLetter(SeverityZone zone) {
    return static_cast<char>('A' + static_cast<int>(zone));
}

} // namespace varnek
