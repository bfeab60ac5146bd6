// The factors between units of weight and length that the drug dosages and the
// conversions share. Each is used as written: none is worked out from another,
// so 2.2046 is not the reciprocal of 0.4535924, nor 0.3937 that of 2.54.
#pragma once

#include "kit/numbers.h"

namespace unit_factors {

inline constexpr numbers::Real kKilogramsPerPound = 0.4535924;
inline constexpr numbers::Real kPoundsPerKilogram = 2.2046;
inline constexpr numbers::Real kCentimetersPerInch = 2.54;
inline constexpr numbers::Real kInchesPerCentimeter = 0.3937;

}  // namespace unit_factors
