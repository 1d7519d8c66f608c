#pragma once
// The x87's long double beside Extended (x86 only): the reference of the x87 comparisons
// in bench/x87 and of the number-format fuzzer.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "fpenv/extended.hpp"

namespace numeon::x87 {

static_assert(std::numeric_limits<long double>::digits == 64, "the reference is the x87's long double");

// The x87 keeps the significand in the low eight bytes, sign and exponent above.
inline long double toLongDouble(Extended x) {
    long double v = 0;
    const std::uint64_t significand = x.significand();
    const std::uint16_t signExponent = x.signExponent();
    std::memcpy(&v, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&v) + sizeof significand, &signExponent, sizeof signExponent);
    return v;
}

inline Extended fromLongDouble(long double v) {
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;
    std::memcpy(&significand, &v, sizeof significand);
    std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&v) + sizeof significand, sizeof signExponent);
    return Extended::fromBits(significand, signExponent);
}

// Bit for bit; NaNs count as one: the x87 passes an operand's NaN on, Extended gives its
// default NaN, and no NaN ever reaches the calculator's display.
inline bool same(long double a, Extended b) {
    const long double c = toLongDouble(b);
    return std::memcmp(&a, &c, 10) == 0 || (std::isnan(a) && isnan(b));
}

}  // namespace numeon::x87
