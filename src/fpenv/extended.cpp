#include "fpenv/extended.hpp"

#include <mpfr.h>

#include <cstring>

namespace numeon {
namespace {

// MPFR writes x = 0.1b2b3...b64 × 2^e. The largest Extended, just below 2^16384, has
// e = 16384; the smallest denormal, 2^-16445, has e = -16444; mpfr_subnormalize rounds
// every result with e below -16381 (the smallest normal, 2^-16382) to the denormals' grid.
constexpr mpfr_prec_t kPrecision = 64;
constexpr mpfr_exp_t kMinExponent = -16444;
constexpr mpfr_exp_t kMaxExponent = 16384;
// MPFR's exponent of an Extended with biased exponent b and integer bit set.
constexpr mpfr_exp_t kExponentOffset = Extended::kBias - 1;

static_assert(GMP_NUMB_BITS == 64 || GMP_NUMB_BITS == 32, "64 significand bits fill whole limbs");
constexpr int kLimbs = 64 / GMP_NUMB_BITS;

// The x87's own NaN, the one its invalid operations deliver.
constexpr Extended kDefaultNaN = Extended::fromBits(0xC000000000000000u, 0xFFFF);

// The exponent range is MPFR's per-thread setting; each operation sets it, so that no
// thread and no other user of MPFR can leave it otherwise.
void useExtendedRange() noexcept {
    mpfr_set_emin(kMinExponent);
    mpfr_set_emax(kMaxExponent);
}

// One Extended unpacked for MPFR, its significand in a buffer of its own on the stack.
class Unpacked {
public:
    Unpacked() noexcept { mpfr_custom_init_set(value_, MPFR_NAN_KIND, 0, kPrecision, limbs_); }

    explicit Unpacked(Extended x) noexcept {
        const unsigned biased = x.biasedExponent();
        std::uint64_t significand = x.significand();
        const int sign = x.signBit() ? -1 : 1;
        const bool integerBit = (significand & Extended::kIntegerBit) != 0;
        if (biased == Extended::kExponentMask) {
            // Only the integer bit alone is infinity; the rest are NaNs or encodings the
            // x87 rejects as invalid operands.
            const bool infinity = significand == Extended::kIntegerBit;
            mpfr_custom_init_set(value_, sign * (infinity ? MPFR_INF_KIND : MPFR_NAN_KIND), 0, kPrecision, limbs_);
            return;
        }
        if (biased != 0 && !integerBit) {  // unnormal
            mpfr_custom_init_set(value_, MPFR_NAN_KIND, 0, kPrecision, limbs_);
            return;
        }
        if (significand == 0) {
            mpfr_custom_init_set(value_, sign * MPFR_ZERO_KIND, 0, kPrecision, limbs_);
            return;
        }
        // Denormals (and pseudo-denormals) share the exponent of biased 1.
        const int shift = std::countl_zero(significand);
        significand <<= shift;
        const mpfr_exp_t exponent = static_cast<mpfr_exp_t>(biased == 0 ? 1 : biased) - kExponentOffset - shift;
        storeSignificand(significand);
        mpfr_custom_init_set(value_, sign * MPFR_REGULAR_KIND, exponent, kPrecision, limbs_);
    }

    Unpacked(const Unpacked&) = delete;
    Unpacked& operator=(const Unpacked&) = delete;

    mpfr_ptr get() noexcept { return value_; }
    mpfr_srcptr get() const noexcept { return value_; }

    // The result of an operation that returned `ternary`, rounded once more onto the
    // denormals' grid where it lies below the smallest normal.
    Extended rounded(int ternary) noexcept {
        mpfr_subnormalize(value_, ternary, MPFR_RNDN);
        return packed();
    }

    Extended packed() const noexcept {
        const std::uint16_t sign = mpfr_signbit(value_) ? Extended::kSignBit : std::uint16_t{0};
        if (mpfr_nan_p(value_)) return kDefaultNaN;
        if (mpfr_inf_p(value_)) {
            return Extended::fromBits(Extended::kIntegerBit, static_cast<std::uint16_t>(sign | Extended::kExponentMask));
        }
        if (mpfr_zero_p(value_)) return Extended::fromBits(0, sign);
        std::uint64_t significand = loadSignificand();
        mpfr_exp_t biased = mpfr_get_exp(value_) + kExponentOffset;
        if (biased < 1) {  // denormal: subnormalize left the shifted-out bits zero
            significand >>= 1 - biased;
            biased = 0;
        }
        return Extended::fromBits(significand, static_cast<std::uint16_t>(sign | biased));
    }

private:
    void storeSignificand(std::uint64_t significand) noexcept {
        for (int i = 0; i < kLimbs; ++i) limbs_[i] = static_cast<mp_limb_t>(significand >> (i * GMP_NUMB_BITS));
    }
    std::uint64_t loadSignificand() const noexcept {
        const auto* limbs = static_cast<const mp_limb_t*>(mpfr_custom_get_significand(value_));
        std::uint64_t significand = 0;
        for (int i = 0; i < kLimbs; ++i) significand |= static_cast<std::uint64_t>(limbs[i]) << (i * GMP_NUMB_BITS);
        return significand;
    }

    mp_limb_t limbs_[kLimbs] = {};
    mpfr_t value_;
};

using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

Extended apply(Unary op, Extended x) {
    useExtendedRange();
    const Unpacked a(x);
    Unpacked r;
    return r.rounded(op(r.get(), a.get(), MPFR_RNDN));
}

Extended apply(Binary op, Extended x, Extended y) {
    useExtendedRange();
    const Unpacked a(x);
    const Unpacked b(y);
    Unpacked r;
    return r.rounded(op(r.get(), a.get(), b.get(), MPFR_RNDN));
}

// Restores MPFR's flags on leaving: text conversion must not look like a fault.
class FlagsKept {
public:
    FlagsKept() noexcept : saved_(mpfr_flags_save()) {}
    ~FlagsKept() { mpfr_flags_restore(saved_, MPFR_FLAGS_ALL); }
    FlagsKept(const FlagsKept&) = delete;
    FlagsKept& operator=(const FlagsKept&) = delete;

private:
    mpfr_flags_t saved_;
};

// Orders by magnitude, for the non-NaN encodings: denormals below normals, and a
// pseudo-denormal equal to the normal with the same significand.
struct MagnitudeKey {
    unsigned biased;
    std::uint64_t significand;
    auto operator<=>(const MagnitudeKey&) const = default;
};

MagnitudeKey magnitudeKey(Extended x) noexcept {
    const bool pseudoDenormal = x.biasedExponent() == 0 && (x.significand() & Extended::kIntegerBit) != 0;
    return {pseudoDenormal ? 1u : x.biasedExponent(), x.significand()};
}

bool isZero(Extended x) noexcept { return x.biasedExponent() == 0 && x.significand() == 0; }

// A NaN as the x87 stores it as a double: sign and the top 51 bits of the payload kept,
// quiet; an encoding it rejects (no integer bit, or an unnormal) gives its default NaN.
// MPFR's own NaN would carry the sign the processor gives 0/0, which is negative on x86
// and positive on ARM, POWER, s390x and RISC-V.
double nanAsDouble(Extended x) noexcept {
    static_assert(std::numeric_limits<double>::is_iec559, "double is IEEE 754 binary64");
    const bool accepted = x.biasedExponent() == Extended::kExponentMask && (x.significand() & Extended::kIntegerBit) != 0;
    const Extended nan = accepted ? x : kDefaultNaN;
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    constexpr std::uint64_t kQuietNaN = 0x7FF8000000000000u;
    const std::uint64_t payload = (nan.significand() & ~Extended::kIntegerBit) >> 11;
    return std::bit_cast<double>((nan.signBit() ? kSign : 0) | kQuietNaN | payload);
}

}  // namespace

Extended operator+(Extended a, Extended b) { return apply(mpfr_add, a, b); }
Extended operator-(Extended a, Extended b) { return apply(mpfr_sub, a, b); }
Extended operator*(Extended a, Extended b) { return apply(mpfr_mul, a, b); }
Extended operator/(Extended a, Extended b) { return apply(mpfr_div, a, b); }

bool isnan(Extended x) noexcept {
    const bool integerBit = (x.significand() & Extended::kIntegerBit) != 0;
    if (x.biasedExponent() == Extended::kExponentMask) return x.significand() != Extended::kIntegerBit;
    return x.biasedExponent() != 0 && !integerBit;
}

bool isDenormal(Extended x) noexcept {
    return x.biasedExponent() == 0 && x.significand() != 0 && (x.significand() & Extended::kIntegerBit) == 0;
}

bool isfinite(Extended x) noexcept { return x.biasedExponent() != Extended::kExponentMask && !isnan(x); }

bool operator==(Extended a, Extended b) noexcept { return (a <=> b) == 0; }

std::partial_ordering operator<=>(Extended a, Extended b) noexcept {
    if (isnan(a) || isnan(b)) return std::partial_ordering::unordered;
    if (isZero(a) && isZero(b)) return std::partial_ordering::equivalent;
    if (a.signBit() != b.signBit()) return a.signBit() ? std::partial_ordering::less : std::partial_ordering::greater;
    const auto byMagnitude = magnitudeKey(a) <=> magnitudeKey(b);
    return a.signBit() ? 0 <=> byMagnitude : byMagnitude <=> 0;
}

Extended sqrt(Extended x) { return apply(mpfr_sqrt, x); }
Extended log2(Extended x) { return apply(mpfr_log2, x); }
Extended exp2(Extended x) { return apply(mpfr_exp2, x); }
Extended sin(Extended x) { return apply(mpfr_sin, x); }
Extended cos(Extended x) { return apply(mpfr_cos, x); }
Extended tan(Extended x) { return apply(mpfr_tan, x); }
Extended atan2(Extended y, Extended x) { return apply(mpfr_atan2, y, x); }
Extended nearbyint(Extended x) { return apply(mpfr_rint, x); }

Extended trunc(Extended x) {
    useExtendedRange();
    const Unpacked a(x);
    Unpacked r;
    return r.rounded(mpfr_trunc(r.get(), a.get()));
}

Extended ldexp(Extended x, long exponent) {
    useExtendedRange();
    const Unpacked a(x);
    Unpacked r;
    return r.rounded(mpfr_mul_2si(r.get(), a.get(), exponent, MPFR_RNDN));
}

double toDouble(Extended x) {
    if (isnan(x)) return nanAsDouble(x);
    useExtendedRange();
    const Unpacked a(x);
    return mpfr_get_d(a.get(), MPFR_RNDN);
}

std::string DecimalDigits(Extended x, int count, long& exponent) {
    FlagsKept kept;
    useExtendedRange();
    const Unpacked a(abs(x));
    std::string digits(static_cast<std::size_t>(count) + 2, '\0');
    mpfr_exp_t e = 0;
    mpfr_get_str(digits.data(), &e, 10, static_cast<std::size_t>(count), a.get(), MPFR_RNDN);
    digits.resize(std::strlen(digits.c_str()));
    exponent = static_cast<long>(e);
    return digits;
}

bool ReadNumberText(const char* text, Extended& value) {
    FlagsKept kept;
    useExtendedRange();
    Unpacked r;
    char* end = nullptr;
    const int ternary = mpfr_strtofr(r.get(), text, &end, 0, MPFR_RNDN);
    if (end == text || *end != '\0') return false;
    value = r.rounded(ternary);
    return !mpfr_inf_p(r.get());
}

std::string ScientificText(Extended x, int digits) {
    std::string text;
    if (x.signBit()) text += '-';
    if (isnan(x)) return text.append("nan");
    if (x.biasedExponent() == Extended::kExponentMask) return text.append("inf");
    if (isZero(x)) return text.append("0e+00");
    long exponent = 0;
    const std::string d = DecimalDigits(x, digits, exponent);
    text += d.front();
    if (d.size() > 1) text.append(1, '.').append(d, 1);
    const long shown = exponent - 1;
    text.append(shown < 0 ? "e-" : "e+");
    const std::string magnitude = std::to_string(shown < 0 ? -shown : shown);
    if (magnitude.size() < 2) text += '0';
    return text.append(magnitude);
}

Extended operator""_x(const char* literal) {
    Extended value;
    if (!ReadNumberText(literal, value)) value = std::numeric_limits<Extended>::infinity();
    return value;
}

}  // namespace numeon
