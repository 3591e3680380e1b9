// Values that mean "not set" and "larger than anything" across the system.
#pragma once

// An angle, distance or coordinate that is not set holds exactly this double
// (bits 0x001000001111E1E4); a value is set when it compares unequal to it.
inline constexpr double NoValue = 2.2250739999999997e-308;
// The starting minimum of bounding boxes (bits 0x7FEFFFFFD7B9609A).
inline constexpr double HugeValue = 1.797693e+308;

inline bool IsSet(double v) { return v != NoValue; }
