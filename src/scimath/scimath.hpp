#pragma once
// The computing operations behind the scientific function keys. Every step is rounded
// to Extended; faults (invalid operation, overflow) leave as FloatingPointError through
// the same flag tests as the engine's arithmetic.

#include "fpenv/fpenv.hpp"

namespace numeon::scimath {

// Each the Extended nearest to the exact number.
extern const Extended kDegreeFactor;  // pi / 180
extern const Extended kRadianFactor;  // 180 / pi
extern const Extended kPi;
// The square command refuses x > kSquareLimit: the square root, rounded to Extended,
// of 1.1E4932 rounded to Extended.
extern const Extended kSquareLimit;

// Trigonometry on a radian argument; |x| >= 2^63 is an invalid-operation fault.
Extended Sine(Extended x);
Extended Cosine(Extended x);     // sign(cos) * sqrt(1 - sin^2), formed from the sine
Extended Tangent(Extended x);
Extended Cotangent(Extended x);  // 1 / Tangent(x)

Extended ArcTan2(Extended y, Extended x);
Extended ArcSin(Extended x);     // ArcTan2(x, sqrt(1 - x*x))
Extended ArcCos(Extended x);     // ArcTan2(sqrt(1 - x*x), x)
Extended ArcTan(Extended x);     // ArcTan2(x, 1)
Extended ArcCot(Extended x);     // ArcTan2(1/x, 1)

Extended Exp(Extended x);        // 2^(z - n) scaled by 2^n, z = x * log2(e); overflow fault
Extended Ln(Extended x);         // log2(x) / log2(Exp(1))
Extended SquareRoot(Extended x);
Extended Square(Extended x);     // x * x; overflow fault

}  // namespace numeon::scimath
