#pragma once
// Extended: the 80-bit extended format (64-bit significand with an explicit integer bit,
// 15-bit biased exponent, denormals), held as its two fields and computed by GNU MPFR at
// precision 64 in the same exponent range, rounding to nearest with ties to even. No
// operation uses the processor's long double, which is this format only on x86: every
// architecture computes the same bits.
//
// Like the x87, the operations leave sticky flags behind (MPFR's, for overflow, division
// by zero and invalid operation) for the fault layer in fpenv.hpp to test; results are
// never trapped.

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace numeon {

class Extended {
public:
    static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
    static constexpr std::uint16_t kSignBit = 0x8000;
    static constexpr std::uint16_t kExponentMask = 0x7FFF;
    static constexpr int kBias = 16383;

    constexpr Extended() noexcept = default;  // +0

    // Exact: every integer of up to 64 bits fits the significand.
    template <std::integral T>
    constexpr Extended(T value) noexcept {  // NOLINT: as implicit as the built-in types
        const bool negative = value < 0;
        std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                           : static_cast<std::uint64_t>(value);
        if (magnitude == 0) return;
        const int shift = std::countl_zero(magnitude);
        significand_ = magnitude << shift;
        signExponent_ = static_cast<std::uint16_t>((negative ? kSignBit : 0) | (kBias + 63 - shift));
    }

    // The encoding as the x87 stores it: the significand with its integer bit, and the
    // sign bit above the biased exponent.
    static constexpr Extended fromBits(std::uint64_t significand, std::uint16_t signExponent) noexcept {
        Extended x;
        x.significand_ = significand;
        x.signExponent_ = signExponent;
        return x;
    }
    constexpr std::uint64_t significand() const noexcept { return significand_; }
    constexpr std::uint16_t signExponent() const noexcept { return signExponent_; }
    constexpr unsigned biasedExponent() const noexcept { return signExponent_ & kExponentMask; }
    constexpr bool signBit() const noexcept { return (signExponent_ & kSignBit) != 0; }

    constexpr Extended operator-() const noexcept {
        return fromBits(significand_, static_cast<std::uint16_t>(signExponent_ ^ kSignBit));
    }
    constexpr Extended operator+() const noexcept { return *this; }

    friend Extended operator+(Extended a, Extended b);
    friend Extended operator-(Extended a, Extended b);
    friend Extended operator*(Extended a, Extended b);
    friend Extended operator/(Extended a, Extended b);

    // Comparisons read the fields: they raise no flag. NaNs are unordered, zeros equal.
    friend bool operator==(Extended a, Extended b) noexcept;
    friend std::partial_ordering operator<=>(Extended a, Extended b) noexcept;

private:
    std::uint64_t significand_ = 0;
    std::uint16_t signExponent_ = 0;
};


constexpr bool signbit(Extended x) noexcept { return x.signBit(); }
constexpr Extended abs(Extended x) noexcept {
    return Extended::fromBits(x.significand(), static_cast<std::uint16_t>(x.biasedExponent()));
}
bool isnan(Extended x) noexcept;          // NaNs and the encodings the x87 rejects
bool isDenormal(Extended x) noexcept;     // non-zero and below the smallest normal
bool isfinite(Extended x) noexcept;       // neither infinite nor NaN

// The primitive operations, each correctly rounded to Extended.
Extended sqrt(Extended x);
Extended log2(Extended x);
Extended exp2(Extended x);
Extended ldexp(Extended x, long exponent);  // x * 2^exponent
Extended nearbyint(Extended x);             // to the nearest integer, ties to even
Extended trunc(Extended x);
Extended sin(Extended x);
Extended cos(Extended x);
Extended tan(Extended x);
Extended atan2(Extended y, Extended x);
double toDouble(Extended x);                // rounded to nearest; a NaN as the x87 stores it

// Decimal text. Neither function changes the flags.
//
// The first `count` significant decimal digits of |x| (finite, non-zero), correctly
// rounded with ties to even, and the exponent E with |x| = 0.d1d2... × 10^E.
std::string DecimalDigits(Extended x, int count, long& exponent);
// The value of a C-style number text ("-12.5e-7", "0x1.8p3"), correctly rounded; false
// when it lies beyond the largest finite value. The whole text must be a number.
bool ReadNumberText(const char* text, Extended& value);
// "-d.ddde-123" with `digits` significant digits, for messages and tests.
std::string ScientificText(Extended x, int digits);

// 1.5_x, 1e-4000_x: the literal's own text correctly rounded to Extended, the same on
// every architecture.
Extended operator""_x(const char* literal);

// The value of a hexadecimal floating text ("0x1.921fb54442d1846ap+1", "-0x1p63") of at
// most 64 significant bits in the normal range, read exactly at compile time; any other
// text does not compile. Constants made with it cost nothing at start-up.
consteval Extended hexExtended(std::string_view text) {
    auto digitValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::size_t i = 0;
    const bool negative = text.starts_with('-');
    if (negative) ++i;
    if (text.substr(i, 2) != "0x") throw "hexExtended: the text must start with 0x";
    i += 2;
    // value = significand × 2^exponent while the digits are read
    std::uint64_t significand = 0;
    long exponent = 0;
    bool fraction = false;
    for (; i < text.size() && text[i] != 'p'; ++i) {
        if (text[i] == '.') {
            fraction = true;
            continue;
        }
        const int digit = digitValue(text[i]);
        if (digit < 0) throw "hexExtended: not a hexadecimal digit";
        for (int b = 3; b >= 0; --b) {
            const bool bit = (digit >> b) & 1;
            if (significand < Extended::kIntegerBit) {
                significand = significand << 1 | (bit ? 1 : 0);
                if (fraction) --exponent;
            } else if (bit) {
                throw "hexExtended: more than 64 significant bits";
            } else if (!fraction) {
                ++exponent;
            }
        }
    }
    if (i + 1 >= text.size()) throw "hexExtended: the binary exponent is missing";
    ++i;
    const bool negativeExponent = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    long power = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') throw "hexExtended: not a decimal exponent";
        power = power * 10 + (text[i] - '0');
    }
    exponent += negativeExponent ? -power : power;
    if (significand == 0) return negative ? -Extended{} : Extended{};
    const int shift = std::countl_zero(significand);
    const long biased = exponent - shift + 63 + Extended::kBias;
    if (biased < 1 || biased >= Extended::kExponentMask) throw "hexExtended: outside the normal range";
    return Extended::fromBits(significand << shift,
                              static_cast<std::uint16_t>((negative ? Extended::kSignBit : 0) | biased));
}

}  // namespace numeon

template <>
class std::numeric_limits<numeon::Extended> {
    using E = numeon::Extended;

public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr int digits = 64;
    static constexpr int min_exponent = -16381;
    static constexpr int max_exponent = 16384;
    static constexpr E min() noexcept { return E::fromBits(E::kIntegerBit, 1); }
    static constexpr E max() noexcept { return E::fromBits(~std::uint64_t{0}, 0x7FFE); }
    static constexpr E lowest() noexcept { return -max(); }
    static constexpr E denorm_min() noexcept { return E::fromBits(1, 0); }
    static constexpr E epsilon() noexcept { return E::fromBits(E::kIntegerBit, E::kBias - 63); }
    static constexpr E infinity() noexcept { return E::fromBits(E::kIntegerBit, 0x7FFF); }
    static constexpr E quiet_NaN() noexcept { return E::fromBits(E::kIntegerBit | E::kIntegerBit >> 1, 0x7FFF); }
};
