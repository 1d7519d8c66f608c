#pragma once
// Direct access to the fields of the x87 80-bit format: classifying and building values
// this way involves no floating-point instruction, so no exception flag can be raised.

#include <cstdint>
#include <cstring>

#include "fpenv/fpenv.hpp"

namespace numeon::detail {

struct ExtendedBits {
    std::uint64_t mantissa;  // explicit integer bit in bit 63
    std::uint16_t signExp;   // sign in bit 15, biased exponent below it
};

inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr std::uint16_t kExponentMask = 0x7FFF;

inline ExtendedBits bitsOf(Extended x) noexcept {
    ExtendedBits b{};
    std::memcpy(&b.mantissa, &x, sizeof b.mantissa);
    std::memcpy(&b.signExp, reinterpret_cast<const unsigned char*>(&x) + sizeof b.mantissa,
                sizeof b.signExp);
    return b;
}

inline Extended fromBits(ExtendedBits b) noexcept {
    Extended x{};
    std::memcpy(&x, &b.mantissa, sizeof b.mantissa);
    std::memcpy(reinterpret_cast<unsigned char*>(&x) + sizeof b.mantissa, &b.signExp,
                sizeof b.signExp);
    return x;
}

}  // namespace numeon::detail
