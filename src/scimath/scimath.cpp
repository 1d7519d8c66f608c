#include "scimath/scimath.hpp"

#include <cmath>
#include <utility>

namespace numeon::scimath {

// Read exactly from hexadecimal at compile time: each is the Extended nearest to the
// exact number.
const Extended kDegreeFactor = hexExtended("0x1.1df46a2529d3915cp-6");     // 0.01745329251994329576913...
const Extended kRadianFactor = hexExtended("0x1.ca5dc1a63c1f7b86p+5");     // 57.2957795130823208766546...
const Extended kPi = hexExtended("0x1.921fb54442d1846ap+1");               // 3.14159265358979323851281...
const Extended kSquareLimit = hexExtended("0x1.ec50476c8efca374p+8191");  // 1.04880884817015154698789E2466

namespace {

constexpr Extended kLog2E = hexExtended("0x1.71547652b82fe178p+0");  // log2(e), nearest Extended

// The x87's trigonometric instructions refuse a radian argument of this magnitude;
// MPFR would reduce it instead, so the limit is tested here.
constexpr Extended kTrigArgumentLimit = hexExtended("0x1p63");

// An Extended scaled by more than this in either direction is out of range whatever
// its significand, so larger exponents can be clamped before they reach ldexp's long.
constexpr long kScaleBeyondRange = 1 << 20;

// e^x of an argument this large either way is beyond the Extended range (above about
// 11356.5 it overflows, below about -11400 it is 0). Larger arguments are taken as this
// one, so that x * log2(e) cannot itself overflow and turn the result into an invalid
// operation.
constexpr Extended kExpArgumentBeyondRange = 1 << 14;

// guarded() throws if the formula faulted; a successful one clears what is left
// (inexact, underflow) so that no flag stays behind either way.
template <class Compute>
Extended checked(Compute&& compute) {
    const Extended result = guarded(std::forward<Compute>(compute));
    clearFaults();
    return result;
}

void requireTrigArgument(Extended x) {
    // Negated comparison: a NaN argument is refused too rather than passed on.
    if (!(abs(x) < kTrigArgumentLimit)) {
        clearFaults();
        throw FloatingPointError(FpFault::Invalid);
    }
}

struct SinCos {
    Extended sin;
    Extended cos;
};

// The combined sine-cosine operation. Call inside checked().
SinCos sinCos(Extended x) { return {sin(x), cos(x)}; }

// sqrt(1 - x*x), each step rounded. Call inside checked().
Extended cofactor(Extended x) {
    const Extended square = x * x;
    const Extended difference = 1 - square;
    return sqrt(difference);
}

long scaleExponent(Extended n) {
    if (n > kScaleBeyondRange) return kScaleBeyondRange;
    if (n < -kScaleBeyondRange) return -kScaleBeyondRange;
    if (n != n) return 0;  // NaN: the significand already carries it
    return static_cast<long>(toDouble(n));
}

// The argument clamped to ±kExpArgumentBeyondRange; a NaN becomes the lower bound, as
// fmin(fmax(x, -limit), limit) makes it.
Extended clampedExpArgument(Extended x) {
    if (!(x >= -kExpArgumentBeyondRange)) return -kExpArgumentBeyondRange;
    if (x > kExpArgumentBeyondRange) return kExpArgumentBeyondRange;
    return x;
}

}  // namespace

Extended Sine(Extended x) {
    requireTrigArgument(x);
    return checked([&] { return sinCos(x).sin; });
}

Extended Cosine(Extended x) {
    requireTrigArgument(x);
    return checked([&] {
        const SinCos sc = sinCos(x);
        const Extended magnitude = cofactor(sc.sin);
        // Only the sign of the cosine result is used, and only after rounding it to
        // double: a cosine too small for a double counts as zero.
        const double cosine = toDouble(sc.cos);
        const Extended sign = cosine == 0 ? 0 : std::signbit(cosine) ? -1 : 1;
        return sign * magnitude;
    });
}

Extended Tangent(Extended x) {
    requireTrigArgument(x);
    return checked([&] { return tan(x); });
}

Extended Cotangent(Extended x) {
    requireTrigArgument(x);
    return checked([&] {
        // tan(x) is 0 only for x = 0, which gives the division-by-zero fault; a tiny
        // denormal x overflows, as the processor's division would.
        const Extended tangent = tan(x);
        return 1 / tangent;
    });
}

Extended ArcTan2(Extended y, Extended x) {
    return checked([&] { return atan2(y, x); });
}

Extended ArcSin(Extended x) {
    return checked([&] {
        const Extended adjacent = cofactor(x);
        return atan2(x, adjacent);
    });
}

Extended ArcCos(Extended x) {
    return checked([&] {
        const Extended opposite = cofactor(x);
        return atan2(opposite, x);
    });
}

Extended ArcTan(Extended x) {
    return checked([&] { return atan2(x, 1); });
}

Extended ArcCot(Extended x) {
    return checked([&] {
        // atan2(1/x, 1) rather than atan2(1, x): the angle stays within -pi/2..pi/2,
        // so a negative x gives a negative angle.
        const Extended reciprocal = 1 / x;
        return atan2(reciprocal, 1);
    });
}

Extended Exp(Extended x) {
    return checked([&] {
        const Extended z = clampedExpArgument(x) * kLog2E;
        const Extended n = nearbyint(z);
        const Extended f = z - n;  // exact, within -1/2..1/2
        // 2^f, which the x87 computes as its 2^f - 1 plus 1.
        const Extended power = exp2(f);
        // Beyond the largest Extended this raises the overflow flag; below the smallest
        // normal it quietly gives a denormal or 0.
        return ldexp(power, scaleExponent(n));
    });
}

Extended Ln(Extended x) {
    // log2(e) is taken from the computed e, not from a constant, so Ln(Exp(1)) is 1.
    const Extended e = Exp(1);
    return checked([&] {
        const Extended numerator = log2(x);
        const Extended denominator = log2(e);
        return numerator / denominator;
    });
}

Extended SquareRoot(Extended x) {
    return checked([&] { return sqrt(x); });
}

Extended Square(Extended x) {
    return checked([&] { return x * x; });
}

}  // namespace numeon::scimath
