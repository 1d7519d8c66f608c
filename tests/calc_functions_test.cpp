// The scientific function keys as the user meets them: what the display shows, which
// box appears, and which operands end in a floating-point fault.
#include <gtest/gtest.h>

#include <optional>

#include "fpenv/fpenv.hpp"
#include "numfmt/numfmt.hpp"
#include "support/recording_view.hpp"

namespace numeon {
namespace {

using testing::pressAll;
using testing::RecordingView;

// When box is msgNone the kind is not compared, so the 0 in the fault rows has no effect.
struct FunctionCase {
    const char* keys;  // the angle unit starts in degrees, the switch off
    const char* display;
    int box = msgNone;
    int kind = mbkAttention;
    std::optional<FpFault> fault = std::nullopt;
};

// Several rows stand on either side of a limit. Squaring 1,05E2466 ends in msgOverflow, yet its
// negative is computed to 1,1025E4932; -1,1E2466 faults because 1,21E4932 passes the 80-bit
// extended maximum of about 1,19E4932. The radian operands straddle 2^63, about 9,22E18, and
// 600000000000000000000 degrees, about 1,05E19 radians, lies beyond it too. From 11356 to 11357
// the exponential grows by a factor e, from 7,05E4931 to about 1,92E4932, which no longer fits.
const FunctionCase kCases[] = {
    {"30 sin", "0,5"},
    {"30 sin 2", "0,52"},  // the function leaves NewEntry alone: the digit is appended
    {"2 + 30 sin =", "2,5"},
    {"1 inv sin", "90"},
    {"1 +/- inv cos", "180"},
    {"1 inv cos", "0"},
    {"1 , 5 inv sin", "1,5", msgArcDomain},
    {"1 , 5 +/- inv cos", "-1,5", msgArcDomain},
    {"0 tan", "0"},
    {"0 , 0 +/- tan", "-0,0"},  // tangent of zero leaves even the form of the text
    {"0 inv tan", "0"},
    {"1 inv tan", "45"},
    {"1 +/- inv ctg", "-45"},
    {"rad 1 +/- inv ctg", "-0,785398163397448"},
    {"0 ctg", "0", msgCotZero},
    {"0 ctg 5", "5", msgCotZero},  // after its message Ctg still starts a new number
    {"0 inv ctg", "0", msgCotZero},
    {"45 ctg", "1"},
    {"45 tan", "1"},
    {"90 cos", "0"},
    {"270 cos", "0"},
    {"180 sin", "-5,01655761266833E-20"},
    {"90 tan", "-3,98679762981171E19"},
    {"180 ctg", "1,99339881490586E19"},
    {"rad 9200000000000000000 sin", "0,446869707343795"},
    {"rad 9300000000000000000 sin", "9300000000000000000", msgNone, 0, FpFault::Invalid},
    {"rad 9300000000000000000 ctg", "9300000000000000000", msgNone, 0, FpFault::Invalid},
    {"600000000000000000000 cos", "600000000000000000000", msgNone, 0, FpFault::Invalid},
    {"paste:1E2466 sqr", "1E4932"},
    {"paste:1,05E2466 sqr", "1,05E2466", msgOverflow, mbkError},
    {"paste:-1,05E2466 sqr", "1,1025E4932"},
    {"paste:-1,1E2466 sqr", "-1,1E2466", msgNone, 0, FpFault::Overflow},
    {"0 , 0 +/- inv sqr", "0"},
    {"4 +/- inv sqr", "-4", msgComplexResult},
    {"2 , 25 inv sqr - 1 , 5 =", "0"},
    {"0 ln", "0", msgLogDomain},
    {"5 +/- ln", "-5", msgLogDomain},
    {"1 ln", "0"},
    {"11356 inv ln", "7,04914579998567E4931"},
    {"11357 inv ln", "11357", msgNone, 0, FpFault::Overflow},
    {"12000 +/- inv ln", "0"},
    {"paste:1E4932 inv ln", "1E4932", msgNone, 0, FpFault::Overflow},
    {"paste:-1E4932 inv ln", "0"},
    {"paste:-9E4931 inv ln", "0"},
    {"pi", "3,14159265358979"},
    {"e", "2,71828182845905"},
    {"pi 5", "5"},
    {"1 inv inv sin", "0,0174524064372835"},  // switching twice returns to Sin
};

TEST(FunctionKeys, DisplayBoxesAndFaults) {
    for (const FunctionCase& c : kCases) {
        RecordingView view;
        Calculator calc(view, ",");
        calc.ActivationReset();
        try {
            pressAll(calc, c.keys);
            // Reached only when no key threw, so a row that expects a fault fails here if none
            // came.
            EXPECT_FALSE(c.fault.has_value()) << c.keys << ": no fault raised";
        } catch (const FloatingPointError& e) {
            // Must come before *c.fault is read, since dereferencing an empty optional is
            // undefined. A failure also leaves the test, so the remaining rows are not run.
            ASSERT_TRUE(c.fault.has_value()) << c.keys << ": unexpected " << e.what();
            EXPECT_EQ(e.fault(), *c.fault) << c.keys;
        }
        // Checked after a caught fault as well: the display must still hold the operand.
        EXPECT_EQ(calc.GetDisplayText(), c.display) << c.keys;
        if (c.box == msgNone) {
            EXPECT_TRUE(view.boxes.empty()) << c.keys;
        } else {
            ASSERT_EQ(view.boxes.size(), 1u) << c.keys;
            EXPECT_EQ(view.boxes[0], std::make_pair(c.box, c.kind)) << c.keys;
        }
    }
}

TEST(FunctionKeys, NewEntryAfterEachFunction) {
    // Ctg, Pi and e start a new number; the others leave the flag as it was.
    struct Case {
        const char* keys;
        bool newEntry;
    };
    // "30 sin" and "30 = sin" belong together: Sin keeps the flag false after typed digits and
    // true after "=", which shows that it neither sets nor clears it.
    const Case cases[] = {{"30 sin", false}, {"30 = sin", true}, {"4 sqr", false},  {"2 ln", false},
                          {"45 ctg", true},  {"pi", true},       {"e", true},       {"4 inv sqr", false}};
    for (const Case& c : cases) {
        RecordingView view;
        Calculator calc(view, ",");
        calc.ActivationReset();
        pressAll(calc, c.keys);
        EXPECT_EQ(calc.NewEntry(), c.newEntry) << c.keys;
    }
}

TEST(FunctionKeys, SwitchesRelabelAndRecomputeNothing) {
    RecordingView view;
    Calculator calc(view, ",");
    calc.ActivationReset();
    pressAll(calc, "30 inv");
    EXPECT_EQ(view.captions, (FunctionCaptions{"ArcSin", "ArcCos", "ArcTan", "ArcCtg", "Sqrt", "Exp"}));
    pressAll(calc, "rad");
    EXPECT_EQ(calc.GetDisplayText(), "30");
    pressAll(calc, "inv");
    // Relies on the "inv" pressed earlier on this same calculator; the second press switches back.
    EXPECT_EQ(view.captions, (FunctionCaptions{"Sin", "Cos", "Tan", "Ctg", "x^2", "Ln x"}));
}

TEST(FunctionKeys, InvalidDisplayTextFailsBeforeAnythingElse) {
    RecordingView view;
    Calculator calc(view, ",");
    calc.ActivationReset();
    // The 5 is typed first so that NewEntry is false when the separator comes. It is then appended
    // to the pasted text, giving "1E20,", which does not convert, instead of starting a new "0,".
    pressAll(calc, "5 paste:1E20 ,");
    // One calculator serves all six keys, because each failure must leave the invalid text in
    // place for the next.
    for (const char* key : {"sin", "cos", "tan", "ctg", "sqr", "ln"}) {
        EXPECT_THROW(pressAll(calc, key), ConversionError) << key;
    }
    // Pi replaces the display without converting what stood there, so the invalid text does not
    // stop it.
    EXPECT_NO_THROW(pressAll(calc, "pi"));
    EXPECT_TRUE(view.boxes.empty());
}

}  // namespace
}  // namespace numeon
