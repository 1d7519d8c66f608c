#pragma once

#include <string_view>

#include "fpenv/fpenv.hpp"

namespace numeon::detail {

// The value digits × 10^exponent10 rounded to nearest (ties to even) on the grid of the
// denormals, for a value below the smallest normal magnitude 2^-16382. digits holds
// only '0'..'9' and its first digit must lie at 10^-4932 or lower. Result is positive.
//
// std::from_chars refuses such values (it reports result_out_of_range and leaves its
// output alone), so the value is shifted into the lowest binade by adding 2^-16382
// exactly in decimal: that binade has the same spacing as the denormals, so from_chars
// rounds the sum exactly as the denormal has to be rounded, and removing the bias again
// is a matter of the bit fields. The caller restores the floating-point flags.
Extended subnormalFromDecimal(std::string_view digits, long long exponent10);

}  // namespace numeon::detail
