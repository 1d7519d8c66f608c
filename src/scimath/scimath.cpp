#include "scimath/scimath.hpp"

#include <math.h>  // the long double primitives: sincosl, tanl, atan2l, exp2l, log2l, sqrtl

#include <utility>

namespace numeon::scimath {

// Hexadecimal literals are read exactly, so no compiler or library can round these
// differently: each is the Extended nearest to the exact number.
const Extended kDegreeFactor = 0x1.1df46a2529d3915cp-6L;  // 0.01745329251994329576913...
const Extended kRadianFactor = 0x1.ca5dc1a63c1f7b86p+5L;  // 57.2957795130823208766546...
const Extended kPi = 0x1.921fb54442d1846ap+1L;            // 3.14159265358979323851281...
const Extended kSquareLimit = 0x1.ec50476c8efca374p+8191L;  // 1.04880884817015154698789E2466

namespace {

constexpr Extended kLog2E = 0x1.71547652b82fe178p+0L;  // log2(e), nearest Extended

// The processor's trigonometric operations refuse a radian argument of this magnitude;
// the library would reduce it instead, so the limit is tested here.
constexpr Extended kTrigArgumentLimit = 0x1p63L;

// An Extended scaled by more than this in either direction is out of range whatever
// its significand, so larger exponents can be clamped before they reach ldexpl's int.
constexpr int kScaleBeyondRange = 1 << 20;

// e^x of an argument this large either way is beyond the Extended range (above about
// 11356.5 it overflows, below about -11400 it is 0). Larger arguments are taken as this
// one, so that x * log2(e) cannot itself overflow and turn the result into an invalid
// operation.
constexpr Extended kExpArgumentBeyondRange = 0x1p14L;

// Pins one step of a formula in memory, rounded to Extended, so that the optimiser
// keeps it between the clearing and the testing of the flags.
Extended pinned(Extended v) noexcept {
    fence(v);
    return v;
}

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
    if (!(fabsl(x) < kTrigArgumentLimit)) {
        clearFaults();
        throw FloatingPointError(FpFault::Invalid);
    }
}

struct SinCos {
    Extended sin;
    Extended cos;
};

// The combined sine-cosine operation. Call inside checked().
SinCos sinCos(Extended x) noexcept {
    fence(x);
    SinCos r{};
    sincosl(x, &r.sin, &r.cos);
    fence(r.sin);
    fence(r.cos);
    return r;
}

// sqrt(1 - x*x), each step rounded. Call inside checked().
Extended cofactor(Extended x) noexcept {
    fence(x);
    const Extended square = pinned(x * x);
    const Extended difference = pinned(1 - square);
    return pinned(sqrtl(difference));
}

int scaleExponent(Extended n) noexcept {
    if (n > kScaleBeyondRange) return kScaleBeyondRange;
    if (n < -kScaleBeyondRange) return -kScaleBeyondRange;
    if (n != n) return 0;  // NaN: the significand already carries it
    return static_cast<int>(n);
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
        const double cosine = static_cast<double>(sc.cos);
        const Extended sign = cosine == 0 ? 0 : signbit(cosine) ? -1 : 1;
        return sign * magnitude;
    });
}

Extended Tangent(Extended x) {
    requireTrigArgument(x);
    return checked([&] {
        fence(x);
        return tanl(x);
    });
}

Extended Cotangent(Extended x) {
    requireTrigArgument(x);
    return checked([&] {
        fence(x);
        // tanl(x) is 0 only for x = 0, which gives the division-by-zero fault; a tiny
        // denormal x overflows, as the processor's division would.
        const Extended tangent = pinned(tanl(x));
        return 1 / tangent;
    });
}

Extended ArcTan2(Extended y, Extended x) {
    return checked([&] {
        fence(y);
        fence(x);
        return atan2l(y, x);
    });
}

Extended ArcSin(Extended x) {
    return checked([&] {
        fence(x);
        const Extended adjacent = cofactor(x);
        return atan2l(x, adjacent);
    });
}

Extended ArcCos(Extended x) {
    return checked([&] {
        fence(x);
        const Extended opposite = cofactor(x);
        return atan2l(opposite, x);
    });
}

Extended ArcTan(Extended x) {
    return checked([&] {
        fence(x);
        return atan2l(x, 1.0L);
    });
}

Extended ArcCot(Extended x) {
    return checked([&] {
        fence(x);
        // atan2(1/x, 1) rather than atan2(1, x): the angle stays within -pi/2..pi/2,
        // so a negative x gives a negative angle.
        const Extended reciprocal = pinned(1 / x);
        return atan2l(reciprocal, 1.0L);
    });
}

Extended Exp(Extended x) {
    return checked([&] {
        Extended argument = fminl(fmaxl(x, -kExpArgumentBeyondRange), kExpArgumentBeyondRange);
        fence(argument);
        const Extended z = pinned(argument * kLog2E);
        const Extended n = pinned(nearbyintl(z));
        const Extended f = pinned(z - n);  // exact, within -1/2..1/2
        // 2^f computed as the processor's 2^f - 1 plus 1; exp2l gives the same value.
        const Extended power = pinned(exp2l(f));
        // Beyond the largest Extended this raises the overflow flag; below the smallest
        // normal it quietly gives a denormal or 0.
        return ldexpl(power, scaleExponent(n));
    });
}

Extended Ln(Extended x) {
    // log2(e) is taken from the computed e, not from a constant, so Ln(Exp(1)) is 1.
    const Extended e = Exp(1);
    return checked([&] {
        fence(x);
        const Extended numerator = pinned(log2l(x));
        const Extended denominator = pinned(log2l(e));
        return numerator / denominator;
    });
}

Extended SquareRoot(Extended x) {
    return checked([&] {
        fence(x);
        return sqrtl(x);
    });
}

Extended Square(Extended x) {
    return checked([&] {
        fence(x);
        return x * x;
    });
}

}  // namespace numeon::scimath
