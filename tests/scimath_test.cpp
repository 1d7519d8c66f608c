/*
 * Holds the extended-precision math functions to known constants, edge values, range limits,
 * faults and round trips. Each test is a table of rows and a loop that judges them, so a new case
 * is a new row, and its name appears in the failure message. Expected values come from long
 * decimal texts, from literals or from residues worked out beforehand, and are compared exactly or
 * within a relative tolerance. The fixture prepares the floating-point environment before each
 * test, and a refused argument is expected as a FloatingPointError.
 */
#include <gtest/gtest.h>

#include <mpfr.h>

#include <cmath>
#include <limits>
#include <optional>

#include "scimath/scimath.hpp"

namespace numeon::scimath {
namespace {

// Reading is correctly rounded, so a long decimal expansion read is the Extended nearest
// to the exact number.
Extended nearest(const char* decimal) {
    // The expectation does not stop the test, so the value starts at 0 to be defined even when the
    // text cannot be read; the failure then names the text.
    Extended value = 0;
    EXPECT_TRUE(ReadNumberText(decimal, value)) << decimal;
    return value;
}

std::string text(Extended x) { return ScientificText(x, 21); }

// kPi lies this far above pi; with it the residues near the poles and zeros of the
// trigonometric functions can be predicted exactly.
const Extended kPiExcess = 5.01655761266833202355732708e-20_x;

// About four units in the last place of an Extended.
const Extended kFewUlps = 4 * 0x1p-63_x;

// One rounded product with an already rounded factor, so the result can miss the true angle by a
// rounding error. Near a pole or a zero that error is the whole result, which is why the tests
// there compare with a residue and not with the ideal value.
Extended degrees(Extended d) { return d * kDegreeFactor; }
Extended toDegrees(Extended r) { return r * kRadianFactor; }

class Scimath : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture and calls this before every TEST_F, so no test depends on
    // the state an earlier one left.
    void SetUp() override { initFloatingPointEnvironment(); }
};

TEST_F(Scimath, ConstantsAreTheNearestExtendedToTheirExactValues) {
    const struct {
        const char* name;
        Extended constant;
        Extended expected;
    } cases[] = {
        {"pi / 180", kDegreeFactor, nearest("0.01745329251994329576923690768488612713442871888541725456")},
        {"180 / pi", kRadianFactor, nearest("57.29577951308232087679815481410517033240547246656432154916")},
        {"pi", kPi, nearest("3.14159265358979323846264338327950288419716939937510582097")},
        {"square limit", kSquareLimit, sqrt(nearest("1.1E4932"))},
    };
    for (const auto& c : cases) EXPECT_EQ(c.constant, c.expected) << c.name;
    // A second look at the limit that does not go through the same square root: 1.1E4932 is 1.1
    // times the square of 1E2466, so the quotient must be sqrt(1.1) = 1.0488088..., here to double
    // precision.
    EXPECT_NEAR(toDouble(kSquareLimit / 1e2466_x), 1.048808848170151547, 1e-15);
}

// Values the calculator shows at its awkward points. The degree conversions are the
// ones the calculator makes, so 90 degrees is a radian value slightly above pi/2.
TEST_F(Scimath, EdgeValues) {
    // The difference of two neighbouring values is exact, and kPiExcess then moves the reference
    // from kPi to pi itself: (x - kPi) + (kPi - pi) = x - pi. This close to pi the sine is -(x -
    // pi) and the tangent is x - pi, to far more digits than are compared.
    const Extended piResidue = degrees(180) - kPi + kPiExcess;          // x - pi at 180 degrees
    // Halving changes just the exponent, so kPi / 2 is exact and lies above pi/2 by half of
    // kPiExcess.
    const Extended halfPiResidue = degrees(90) - kPi / 2 + kPiExcess / 2;  // x - pi/2 at 90 degrees
    // Why the cosine rows near 90 degrees differ: the sine falls short of 1 by half the square of
    // the distance in radians, and Extended values just below 1 are 5.4e-20 apart. At 1e-8 degrees
    // the shortfall is 1.5e-20, under half a step, so the sine rounds to 1 and the cosine is 0. At
    // 1e-7 degrees it is 1.5e-18, about 28 steps, which leaves some two digits and hence the
    // tolerance of 1e-2.
    const struct {
        const char* name;
        Extended actual;
        Extended expected;
        Extended relTol;  // 0: exact
    } cases[] = {
        // The cosine is formed from the sine, so it is exactly zero where the sine
        // rounds to +-1, and loses digits close to it.
        {"Cos 90 deg", Cosine(degrees(90)), 0, 0},
        {"Cos 270 deg", Cosine(degrees(270)), 0, 0},
        {"Cos 89.99999999 deg", Cosine(degrees(89.99999999_x)), 0, 0},
        {"Cos 89.9999999 deg keeps two digits", Cosine(degrees(89.9999999_x)), 1.7453292519e-9_x, 1e-2_x},
        {"Cos 180 deg", Cosine(degrees(180)), -1, 0},
        {"Cos 0", Cosine(0), 1, 0},
        {"Cos 60 deg", Cosine(degrees(60)), 0.5_x, kFewUlps},
        {"Cos 120 deg is negative", Cosine(degrees(120)), -0.5_x, kFewUlps},
        {"Sin 90 deg", Sine(degrees(90)), 1, 0},
        {"Sin 30 deg", Sine(degrees(30)), 0.5_x, kFewUlps},
        {"Sin 180 deg is a tiny negative number", Sine(degrees(180)), -piResidue, kFewUlps},
        {"Tan 45 deg", Tangent(degrees(45)), 1, kFewUlps},
        {"Tan 90 deg is a huge negative number", Tangent(degrees(90)), -1 / halfPiResidue, kFewUlps},
        {"Ctg 45 deg", Cotangent(degrees(45)), 1, kFewUlps},
        {"Ctg 180 deg is a huge positive number", Cotangent(degrees(180)), 1 / piResidue, kFewUlps},
        {"ArcSin 1 in degrees", toDegrees(ArcSin(1)), 90, 0},
        {"ArcSin -1 in degrees", toDegrees(ArcSin(-1)), -90, 0},
        {"ArcSin 0.5 in degrees", toDegrees(ArcSin(0.5_x)), 30, kFewUlps},
        {"ArcCos -1 in degrees", toDegrees(ArcCos(-1)), 180, 0},
        {"ArcCos 1", ArcCos(1), 0, 0},
        {"ArcTan 0", ArcTan(0), 0, 0},
        {"ArcTan 1 in degrees", toDegrees(ArcTan(1)), 45, 0},
        {"ArcCtg -1 is -pi/4, not 3pi/4", ArcCot(-1), -kPi / 4, 0},
        {"ArcCtg -1 in degrees", toDegrees(ArcCot(-1)), -45, 0},
        {"ArcTan2 of (0, -1)", ArcTan2(0, -1), kPi, 0},
        {"x^2 of 1E2466", Square(1e2466_x), 1e4932_x, kFewUlps},
        {"x^2 of -1.05E2466", Square(-1.05e2466_x), 1.1025e4932_x, kFewUlps},
        {"x^2 of the square limit stays below 1.1E4932", Square(kSquareLimit), 1.1e4932_x, kFewUlps},
        {"x^2 just below the largest Extended", Square(-1.0907481356194159e2466_x), 1.1897314953572316e4932_x, 1e-15_x},
        {"Sqrt of -0", SquareRoot(-0.0_x), 0, 0},
        {"Sqrt 2", SquareRoot(2), nearest("1.41421356237309504880168872420969807856967187537694807"), 0},
        {"Exp 0", Exp(0), 1, 0},
        {"Exp 1", Exp(1), nearest("2.71828182845904523536028747135266249775724709369995957"), kFewUlps},
        {"Exp 11356", Exp(11356), 7.0491457999856624385e4931_x, 1e-15_x},
        {"Exp -12000 underflows to 0", Exp(-12000), 0, 0},
        {"Exp -8E4931 underflows to 0", Exp(-8e4931_x), 0, 0},
        {"Exp -9E4931 underflows to 0", Exp(-9e4931_x), 0, 0},
        {"Exp -1E4932 underflows to 0", Exp(-1e4932_x), 0, 0},
        {"Exp of the lowest Extended underflows to 0", Exp(std::numeric_limits<Extended>::lowest()), 0, 0},
        {"Exp -11390 is a denormal, within one step", Exp(-11390), 2.4313703818489595698e-4947_x, 1.5e-4_x},
        {"Ln 1", Ln(1), 0, 0},
        {"Ln e", Ln(Exp(1)), 1, 0},
        {"Ln 10", Ln(10), nearest("2.30258509299404568401799145468436420760110148862877298"), kFewUlps},
        {"Ln of a denormal", Ln(0x1p-16400_x), -16400 * nearest("0.693147180559945309417232121458176568"), kFewUlps},
    };
    for (const auto& c : cases) {
        // Tolerance 0 selects equality. Equality takes -0 and 0 as the same, so a row cannot see
        // the sign of a zero; the check after the loop does that for the square root.
        if (c.relTol == 0) {
            EXPECT_EQ(c.actual, c.expected) << c.name << ": " << text(c.actual) << " vs " << text(c.expected);
        } else {
            // The bound scales with the expected value because the results run from 1e-4947 to
            // 1e4932. A row that expects 0 needs tolerance 0 in effect anyway, as its bound would
            // be 0.
            EXPECT_LE(abs(c.actual - c.expected), c.relTol * abs(c.expected))
                << c.name << ": " << text(c.actual) << " vs " << text(c.expected);
        }
    }
    EXPECT_TRUE(signbit(SquareRoot(-0.0_x)));  // shown as 0 by the display, still -0 here
    // Confirms that the row above really is in the denormal range. There the step is fixed at
    // about 3.6e-4951, so 2.43e-4947 is some 6670 steps and a single step is already 1.5e-4 of the
    // value, the tolerance of that row.
    EXPECT_LT(Exp(-11390), std::numeric_limits<Extended>::min());
}

// Radian arguments of magnitude 2^63 or more are refused by the processor; the
// library would reduce them, so the functions must refuse them themselves.
TEST_F(Scimath, TrigonometryRefusesArgumentsFrom2To63) {
    const struct {
        const char* name;
        Extended (*f)(Extended);
    } functions[] = {{"Sin", Sine}, {"Cos", Cosine}, {"Tan", Tangent}, {"Ctg", Cotangent}};
    // The rows close in on 2^63 = 9.223372037e18 from both sides. A significand of all ones with
    // exponent 62 is 2^63 - 0.5, the largest Extended below the limit. In degrees, 5.2846e20
    // becomes 9.223367e18 and is accepted, while 5.2847e20 becomes 9.223541e18 and is refused, so
    // the limit applies to the converted angle.
    const struct {
        const char* name;
        Extended x;
        bool refused;
    } arguments[] = {
        {"9.2E18", 9.2e18_x, false},
        {"-9.2E18", -9.2e18_x, false},
        {"just below 2^63", Extended::fromBits(~std::uint64_t{0}, Extended::kBias + 62), false},
        {"2^63", 0x1p63_x, true},
        {"-2^63", -0x1p63_x, true},
        {"9.3E18", 9.3e18_x, true},
        {"-9.3E18", -9.3e18_x, true},
        {"5.2846E20 degrees", degrees(5.2846e20_x), false},
        {"5.2847E20 degrees", degrees(5.2847e20_x), true},
        {"6E20 degrees", degrees(6e20_x), true},
        {"infinity", std::numeric_limits<Extended>::infinity(), true},
        {"NaN", std::numeric_limits<Extended>::quiet_NaN(), true},
    };
    for (const auto& f : functions) {
        for (const auto& a : arguments) {
            try {
                const Extended r = f.f(a.x);
                EXPECT_FALSE(a.refused) << f.name << " of " << a.name << " gave " << text(r);
                // An accepted argument must give a finite result: infinity exceeds the maximum,
                // and a NaN fails the comparison because it compares false with everything.
                EXPECT_LE(abs(r), std::numeric_limits<Extended>::max()) << f.name << " of " << a.name;
            } catch (const FloatingPointError& e) {
                EXPECT_TRUE(a.refused) << f.name << " of " << a.name << ": " << e.what();
                EXPECT_EQ(e.fault(), FpFault::Invalid) << f.name << " of " << a.name;
            }
        }
    }
}

// Operands the calculator refuses before computing still fault here as the processor
// would; and whatever the outcome, no flag is left behind for the next operation.
TEST_F(Scimath, FaultsLeaveAsFloatingPointErrorsAndNoFlagStaysPending) {
    const struct {
        const char* name;
        Extended (*f)(Extended);
        Extended x;
        // Empty means that the call must return normally; otherwise the call must throw exactly
        // this fault.
        std::optional<FpFault> fault;
    } cases[] = {
        {"x^2 of -1.1E2466", Square, -1.1e2466_x, FpFault::Overflow},
        {"x^2 just above the largest Extended", Square, -1.090748135619416e2466_x, FpFault::Overflow},
        {"Exp 11357", Exp, 11357, FpFault::Overflow},
        {"Exp 11356.5235", Exp, 11356.5235_x, FpFault::Overflow},
        {"Exp of 1E4000", Exp, 1e4000_x, FpFault::Overflow},
        {"Exp of 1E4932 (x * log2 e itself beyond range)", Exp, 1e4932_x, FpFault::Overflow},
        {"Exp of the largest Extended", Exp, std::numeric_limits<Extended>::max(), FpFault::Overflow},
        {"Sin 9.3E18", Sine, 9.3e18_x, FpFault::Invalid},
        {"Ctg 0", Cotangent, 0, FpFault::DivByZero},
        {"Ctg of a denormal", Cotangent, 1e-4940_x, FpFault::Overflow},
        {"ArcCtg 0", ArcCot, 0, FpFault::DivByZero},
        {"ArcSin 1.5", ArcSin, 1.5_x, FpFault::Invalid},
        {"ArcCos -1.5", ArcCos, -1.5_x, FpFault::Invalid},
        {"Sqrt -1", SquareRoot, -1, FpFault::Invalid},
        {"Ln 0", Ln, 0, FpFault::DivByZero},
        {"Ln -1", Ln, -1, FpFault::Invalid},
        {"Exp 11356.5234", Exp, 11356.5234_x, std::nullopt},
        {"Exp -12000 (underflow is silent)", Exp, -12000, std::nullopt},
        {"Exp -11390 (denormal)", Exp, -11390, std::nullopt},
        {"Exp -8E4931", Exp, -8e4931_x, std::nullopt},
        {"Exp -9E4931 (x * log2 e itself beyond range)", Exp, -9e4931_x, std::nullopt},
        {"Exp -1E4932", Exp, -1e4932_x, std::nullopt},
        {"Sin 1 (inexact)", Sine, 1, std::nullopt},
        {"Cos 90 deg", Cosine, degrees(90), std::nullopt},
        {"Tan 90 deg", Tangent, degrees(90), std::nullopt},
        {"ArcCtg of 1E-4000", ArcCot, 1e-4000_x, std::nullopt},
        {"Ln of a denormal", Ln, 1e-4940_x, std::nullopt},
    };
    for (const auto& c : cases) {
        // Starting with flags already set shows two things at once: stale flags are not mistaken
        // for a fault of this call, and the call removes them. With a clean start the check at the
        // end of the loop could pass for a function that clears nothing.
        mpfr_flags_set(MPFR_FLAGS_INEXACT | MPFR_FLAGS_UNDERFLOW);  // left over from earlier work
        try {
            const Extended r = c.f(c.x);
            EXPECT_FALSE(c.fault.has_value()) << c.name << " gave " << text(r);
        } catch (const FloatingPointError& e) {
            // This one must be an ASSERT, since the next line dereferences the optional; on an
            // unexpected fault the test ends here.
            ASSERT_TRUE(c.fault.has_value()) << c.name << ": " << e.what();
            EXPECT_EQ(e.fault(), *c.fault) << c.name << ": " << e.what();
        }
        // Placed after the try block so that it covers the normal return and the throw alike.
        EXPECT_EQ(mpfr_flags_test(MPFR_FLAGS_ALL), 0u) << c.name << ": flag left pending";
    }
}

// Each inverse function gives back the angle (in degrees, converted as the calculator
// converts) within a few units in the 15th significant digit, the digits displayed.
TEST_F(Scimath, InverseFunctionsReturnTheArgument) {
    // The ranges stay where the direct function is one-to-one and the inverse returns the same
    // branch: -89 to 89 degrees for sine, 1 to 179 for cosine, positive numbers for the square and
    // the logarithm. A step of 27.5 takes Exp from -11000 to 11000, inside its limit near 11356.
    const struct {
        const char* name;
        Extended (*direct)(Extended);
        Extended (*inverse)(Extended);
        bool degreesIn;
        int from, to;
        Extended step;
    } pairs[] = {
        {"ArcSin(Sin)", Sine, ArcSin, true, -89, 89, 1},
        {"ArcCos(Cos)", Cosine, ArcCos, true, 1, 179, 1},
        {"ArcTan(Tan)", Tangent, ArcTan, true, -89, 89, 1},
        {"ArcCtg(Ctg)", Cotangent, ArcCot, true, -89, 89, 1},
        {"Ln(Exp)", Exp, Ln, false, -400, 400, 27.5_x},
        {"Exp(Ln)", Ln, Exp, false, 1, 200, 0.37_x},
        {"Sqrt(x^2)", Square, SquareRoot, false, 1, 200, 0.1_x},
    };
    for (const auto& p : pairs) {
        for (int i = p.from; i <= p.to; ++i) {
            // Multiplying by the index gives each argument a single rounding; adding the step
            // repeatedly would pile the errors up.
            const Extended a = i * p.step;
            // Cotangent of 0 throws a division by zero, which nothing in this loop catches, so the
            // round trip would end the test. The other functions do take their zero argument.
            if (a == 0 && p.direct == Cotangent) continue;  // refused by the calculator
            const Extended back = p.degreesIn ? toDegrees(p.inverse(p.direct(degrees(a))))
                                              : p.inverse(p.direct(a));
            const double magnitude = toDouble(abs(a));
            // The weight of the 15th significant digit: for 45 the logarithm is 1.65, its floor 1,
            // and the digit weighs 10^(1 - 14) = 1e-13. Zero has no leading digit and its
            // logarithm is minus infinity, so there the tolerance is 0 and the way back must give
            // exactly 0.
            const double digit15 = a == 0 ? 0 : std::pow(10.0, std::floor(std::log10(magnitude)) - 14);
            EXPECT_LE(toDouble(abs(back - a)), 3 * digit15) << p.name << " at " << text(a) << " gave " << text(back);
        }
    }
}

}  // namespace
}  // namespace numeon::scimath
