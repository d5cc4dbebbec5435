// Conversions between a controller's counts and an axis's display unit, and the test whether
// an axis counts in pulses.
#pragma once

#include <QString>

namespace quenlo::model {

// True when the axis's values are pulse counts: the unit names pulses, or the controller is
// one whose pulse mode is chosen by the mode flag (the axis's LsLev) and the flag is off.
bool IsPulseAxis(short c, const QString &u, short m);

// Pulses for a distance: x / p in decimal, truncated towards zero; 0 when p is 0. A count
// outside the 32-bit range raises the overflow error.
double DistToPulse(double x, double p);
// The distance of n pulses: n * p in decimal.
double PulseToDist(double n, double p);
// Linear-scale counts for a value in mm or micron, truncated towards zero.
double ValueToScale(double v, double p, const QString &u);
// The value in mm or micron of a linear-scale count.
double ScaleToValue(double n, double p, const QString &u);

// Points of a stepping axis: |Dist / Pitch| in decimal, rounded half to even; 0 when Pitch
// is 0. A count outside the 32-bit range raises the overflow error.
int ExePointCount(double Dist, double Pitch);

} // namespace quenlo::model
