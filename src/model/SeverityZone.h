#pragma once
// Evaluation zones of broadband bearing-housing vibration for industrial machines above 15 kW:
// A newly commissioned, B unrestricted long-term operation, C restricted operation, D damage likely.
// The boundaries are velocity RMS in mm/s by machine group and support.

#include "model/MachineClass.h"

namespace varnek {

enum class SeverityZone { A, B, C, D };

/// Upper edges of zones A, B and C in mm/s RMS.
struct ZoneBoundaries {
    double ab = 0.0;
    double bc = 0.0;
    double cd = 0.0;
};

ZoneBoundaries zoneBoundaries(MachineGroup group, MachineSupport support);

/// Zone of a velocity RMS in mm/s; a value on a boundary belongs to the lower zone. A value that is not
/// a number is judged D: a reading that cannot be trusted must not pass as good.
SeverityZone severityZone(double velocityMmPerS, const ZoneBoundaries& boundaries);
SeverityZone severityZone(double velocityMmPerS, const MachineClass& machine);

/// 'A' .. 'D'.
char zoneLetter(SeverityZone zone);

} // namespace varnek
