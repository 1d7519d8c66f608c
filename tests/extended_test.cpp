/*
 * Checks the soft 80-bit type Extended against encodings, given as a 64-bit significand plus a
 * 16-bit word for sign and biased exponent. Most tests build a table of results and expected
 * values, then loop over it and compare bits, because value comparison would hide differences in
 * the encoding. The fault test stores functions instead of results, since it must clear MPFR's
 * flags, the one state shared here, right before a call. Hex constants are also checked while
 * compiling, and conversion to double is compared with the processor's own on x86.
 */
#include "fpenv/extended.hpp"

#include <gtest/gtest.h>

#include <mpfr.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include "support/x87_long_double.hpp"
#endif

namespace numeon {
namespace {

using Limits = std::numeric_limits<Extended>;

// Significand of an exact power of two: only the explicit integer bit is set.
constexpr std::uint64_t kTop = Extended::kIntegerBit;

// The value is significand × 2^(exponent - 0x3FFF - 63), with the sign in bit 15 of signExponent.
// So 0xA000000000000000 with 0x4000 is 1.25 × 2 = 2.5. Nothing is normalized here, which lets
// tests build unnormals and pseudo-denormals.
Extended bits(std::uint64_t significand, std::uint16_t signExponent) {
    return Extended::fromBits(significand, signExponent);
}

// Stricter than ==, which takes 0 and -0 as equal, and a pseudo-denormal as equal to its normal,
// and finds no NaN equal to itself.
bool sameBits(Extended a, Extended b) {
    return a.significand() == b.significand() && a.signExponent() == b.signExponent();
}

// Sign and exponent come first, then the significand, so 1 prints as 3fff:8000000000000000.
std::string hex(Extended x) {
    char out[32];
    std::snprintf(out, sizeof out, "%04x:%016llx", x.signExponent(), static_cast<unsigned long long>(x.significand()));
    return out;
}

// Results given as encodings, worked out by hand: at the edges of the range the x87
// format has its own rules (explicit integer bit, denormals with biased exponent 0).
TEST(Extended, ArithmeticGivesTheX87Encodings) {
    // One denormal unit, 2^-16445. Below the smallest normal the spacing stays at this size, so
    // unit counts can be read straight from the significand: 3 * unit / 2 is 1.5 units, a tie that
    // goes to the even 2.
    const Extended unit = Limits::denorm_min();
    const struct {
        const char* name;
        Extended got;
        Extended expected;
    } cases[] = {
        {"1 + 1", Extended(1) + 1, bits(kTop, 0x4000)},
        {"1 / 3 rounds the last bit up", Extended(1) / 3, bits(0xAAAAAAAAAAAAAAABu, 0x3FFD)},
        {"2 / 3 rounds to even", Extended(2) / 3, bits(0xAAAAAAAAAAAAAAABu, 0x3FFE)},
        {"1 + 2^-64 ties to even: 1", Extended(1) + bits(kTop, 0x3FFF - 64), bits(kTop, 0x3FFF)},
        {"1 + 3 * 2^-64 ties to even: up", Extended(1) + bits(0xC000000000000000u, 0x3FFF - 63),
         bits(kTop | 2, 0x3FFF)},
        {"smallest normal / 2 is an exact denormal", Limits::min() / 2, bits(kTop >> 1, 0)},
        {"denormal + denormal", unit + unit, bits(2, 0)},
        {"half the smallest denormal ties to 0", unit / 2, bits(0, 0)},
        {"1.5 units tie to 2", Extended(3) * unit / 2, bits(2, 0)},
        {"2.5 units tie to 2", Extended(5) * unit / 2, bits(2, 0)},
        {"a bit more than half a unit rounds up", unit * bits(0x8000000000000001u, 0x3FFE), unit},
        {"largest denormal + unit is the smallest normal", (Limits::min() - unit) + unit, Limits::min()},
        {"smallest normal - unit is the largest denormal", Limits::min() - unit, bits(kTop - 1, 0)},
        {"negative underflow keeps its sign", -unit / 4, bits(0, 0x8000)},
        {"overflow gives infinity", Limits::max() * 2, Limits::infinity()},
        {"negative overflow", Limits::lowest() - Limits::max(), -Limits::infinity()},
        {"1 / -0 is -infinity", Extended(1) / -Extended(0), -Limits::infinity()},
        {"pseudo-denormal counts as the normal", bits(kTop, 0) * 1, Limits::min()},
        {"ldexp into the denormals rounds once", ldexp(bits(0xC000000000000000u, 0x3FFF), -16445), bits(2, 0)},
        {"ldexp beyond the range", ldexp(Extended(1), 16384), Limits::infinity()},
        {"nearbyint ties to even", nearbyint(bits(0xA000000000000000u, 0x4000)), Extended(2)},
        {"trunc of -2.5", trunc(-bits(0xA000000000000000u, 0x4000)), Extended(-2)},
        {"sqrt of the largest denormal: just below 2^-8191", sqrt(Limits::min() - unit),
         bits(~std::uint64_t{0}, 0x3FFF - 8192)},
    };
    for (const auto& c : cases) EXPECT_TRUE(sameBits(c.got, c.expected)) << c.name << ": " << hex(c.got);
}

TEST(Extended, IntegersConvertExactly) {
    const struct {
        Extended got;
        Extended expected;
    } cases[] = {
        {Extended(0), bits(0, 0)},
        {Extended(-1), bits(kTop, 0xBFFF)},
        {Extended(std::numeric_limits<std::int64_t>::min()), bits(kTop, 0xC03E)},
        {Extended(std::numeric_limits<std::uint64_t>::max()), bits(~std::uint64_t{0}, 0x403E)},
        {Extended(12), bits(0xC000000000000000u, 0x4002)},
    };
    for (const auto& c : cases) EXPECT_TRUE(sameBits(c.got, c.expected)) << hex(c.got);
}

TEST(Extended, ComparesByValue) {
    const Extended nan = Limits::quiet_NaN();
    // The exponent is not 0 but the integer bit is clear, an encoding the x87 rejects; it has to
    // compare like a NaN.
    const Extended unnormal = bits(kTop >> 1, 0x3FFF);
    EXPECT_TRUE(Extended(0) == -Extended(0));
    EXPECT_TRUE(bits(kTop, 0) == Limits::min()) << "a pseudo-denormal equals the normal";
    EXPECT_TRUE(Limits::denorm_min() < Limits::min());
    // Among negatives the order of the encodings is reversed: the larger magnitude is the smaller
    // value.
    EXPECT_TRUE(-Limits::min() < -Limits::denorm_min());
    EXPECT_TRUE(Extended(-3) < Extended(-2));
    EXPECT_TRUE(-Limits::infinity() < Limits::lowest());
    EXPECT_TRUE(Limits::max() < Limits::infinity());
    for (const Extended odd : {nan, unnormal}) {
        EXPECT_FALSE(odd == odd);
        // All four orderings must be false, so no operator may be written as the negation of
        // another.
        EXPECT_FALSE(odd < 1 || odd > 1 || odd <= 1 || odd >= 1);
        EXPECT_TRUE(isnan(odd));
    }
}

// Faults show as MPFR's flags, which stay set until cleared, as the x87's do.
TEST(Extended, OperationsRaiseTheFaultFlags) {
    const struct {
        const char* name;
        // A function pointer delays the operation until the loop has cleared the flags. A stored
        // result would have raised its flag while the table was being built.
        Extended (*op)();
        mpfr_flags_t fault;  // 0: none
    } cases[] = {
        {"overflow", [] { return Limits::max() + Limits::max(); }, MPFR_FLAGS_OVERFLOW},
        {"division by zero", [] { return Extended(1) / 0; }, MPFR_FLAGS_DIVBY0},
        {"log2 of 0", [] { return log2(0); }, MPFR_FLAGS_DIVBY0},
        {"0 / 0", [] { return Extended(0) / 0; }, MPFR_FLAGS_NAN},
        {"sqrt of -1", [] { return sqrt(-1); }, MPFR_FLAGS_NAN},
        {"an operand the x87 rejects", [] { return bits(kTop >> 1, 0x3FFF) + 1; }, MPFR_FLAGS_NAN},
        {"underflow is no fault", [] { return Limits::denorm_min() / 3; }, 0},
        {"exp2 into the denormals", [] { return exp2(-16400); }, 0},
    };
    // Underflow and inexact are left out of the mask, so the last two rows expect 0 even if those
    // flags are raised.
    constexpr mpfr_flags_t kFaults = MPFR_FLAGS_OVERFLOW | MPFR_FLAGS_DIVBY0 | MPFR_FLAGS_NAN;
    for (const auto& c : cases) {
        // Without this, the overflow of the first row would still show in the rows after it.
        mpfr_flags_clear(MPFR_FLAGS_ALL);
        c.op();
        EXPECT_EQ(mpfr_flags_test(kFaults), c.fault) << c.name;
    }
    mpfr_flags_clear(MPFR_FLAGS_ALL);
}

// The 17 hex digits span 65 bits, but the last bit is 0, so the value fits 64 bits exactly: the
// digits shifted right by one.
static_assert(hexExtended("0x1.921fb54442d1846ap+1").significand() == 0xC90FDAA22168C235u);
static_assert(hexExtended("0x1.921fb54442d1846ap+1").signExponent() == 0x4000);
// The leading digit may be other than 1: 0xb is 1.375 × 2^3, so with p-4 the exponent is -1,
// stored as 0x3FFE plus the sign bit.
static_assert(hexExtended("-0xb.17217f7d1cf79acp-4").signExponent() == 0xBFFE);
// Leading zeros must not use up significand bits; the single 1 still ends up in the integer bit.
static_assert(hexExtended("0x0.0000000000000000000001p-16000").significand() == Extended::kIntegerBit);
static_assert(hexExtended("0x100p0").signExponent() == 0x4007);

TEST(Extended, LiteralsAreReadExactlyOrCorrectlyRounded) {
    // The compile-time reader and the _x literal must agree bit for bit on the same text.
    for (const auto& [compiled, read] : {std::pair{hexExtended("0x1.ec50476c8efca374p+8191"), 0x1.ec50476c8efca374p+8191_x},
                                         std::pair{hexExtended("-0x1p63"), -0x1p63_x},
                                         std::pair{hexExtended("0x1.1df46a2529d3915cp-6"), 0x1.1df46a2529d3915cp-6_x}}) {
        EXPECT_TRUE(sameBits(compiled, read)) << hex(compiled) << " " << hex(read);
    }
    EXPECT_TRUE(sameBits(0x1.921fb54442d1846ap+1_x, bits(0xC90FDAA22168C235u, 0x4000)));
    // 0.1 has no finite binary form; the repeating C pattern is cut after 64 bits and rounds up to
    // a final D.
    EXPECT_TRUE(sameBits(0.1_x, bits(0xCCCCCCCCCCCCCCCDu, 0x3FFB)));
    // The largest finite value is about 1.19e4932, so this literal overflows to infinity.
    EXPECT_TRUE(sameBits(1e4933_x, Limits::infinity()));
    EXPECT_TRUE(sameBits(3.6451995318824746025e-4951_x, Limits::denorm_min()));
    EXPECT_EQ(ScientificText(0.1_x, 21), "1.00000000000000000001e-01");  // 0.1000000000000000000013553
    EXPECT_EQ(ScientificText(-Limits::max(), 6), "-1.18973e+4932");
}

// Conversion to double gives these bits on every processor, NaNs included: the lanes of
// other architectures run this under emulation. Where the x87 exists, it must agree.
TEST(Extended, ConvertsToTheSameDoubleBitsEverywhere) {
    struct Case {
        const char* what;
        Extended value;
        std::uint64_t expected;
    };
    // A double keeps 53 significant bits, so 1 + 2^-53 is a tie. A NaN payload moves down 11 bits
    // and its low bits are cut, not rounded: 0x7FF vanishes. Encodings the x87 rejects give the
    // negative default NaN whatever their own sign.
    const Case cases[] = {
        {"one", 1, 0x3FF0000000000000u},
        {"minus zero", -Extended{}, 0x8000000000000000u},
        {"a tie, to even", 1 + 0x1p-53_x, 0x3FF0000000000000u},
        {"above the tie", 1 + 0x1p-53_x + 0x1p-63_x, 0x3FF0000000000001u},
        {"the smallest denormal double", 0x1p-1074_x, 0x0000000000000001u},
        {"half of it, a tie to zero", 0x1p-1075_x, 0},
        {"three halves of it", 0x3p-1075_x, 0x0000000000000002u},
        {"below every double", Limits::denorm_min(), 0},
        {"beyond every double", Limits::max(), 0x7FF0000000000000u},
        {"minus infinity", -Limits::infinity(), 0xFFF0000000000000u},
        {"the default NaN", bits(0xC000000000000000u, 0xFFFF), 0xFFF8000000000000u},
        {"a positive quiet NaN", Limits::quiet_NaN(), 0x7FF8000000000000u},
        {"a payload", bits(0xC000000000000000u | 0x123u << 11 | 0x7FFu, 0x7FFF), 0x7FF8000000000123u},
        {"a signalling NaN, quieted", bits(kTop | 0x800u, 0xFFFF), 0xFFF8000000000001u},
        {"a pseudo-NaN", bits(0x4000000000000000u, 0x7FFF), 0xFFF8000000000000u},
        {"a pseudo-infinity", bits(0, 0x7FFF), 0xFFF8000000000000u},
        {"an unnormal", bits(0x4000000000000000u, 0x3FFF), 0xFFF8000000000000u},
    };
    for (const Case& c : cases) {
        // Compared as integers, since a NaN never equals itself and -0 equals 0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(toDouble(c.value)), c.expected) << c.what;
#if defined(__x86_64__) || defined(__i386__)
        // The hardware conversion is held to the same constant, which also checks the table
        // itself.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(x87::toLongDouble(c.value))), c.expected)
            << c.what << " on the x87";
#endif
    }
}

}  // namespace
}  // namespace numeon
