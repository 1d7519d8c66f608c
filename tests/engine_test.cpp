/*
 * Checks an arithmetic engine that takes one operator key at a time with the number on the display
 * and holds weaker operators back until their right operand is complete. Table-driven tests play
 * key chains through Evaluate and single powers through PowerOp; the others inspect registers,
 * pending operators and bracket frames directly. Evaluate carries those registers and operators
 * from call to call, while PushLevel and PopLevel set them aside and bring them back around a
 * bracket. Failures show up either as a result code with a substitute value or as a thrown
 * FloatingPointError.
 */
#include <gtest/gtest.h>

#include <mpfr.h>
#include <cmath>
#include <string>
#include <vector>

#include "engine/engene.hpp"

namespace numeon {
namespace {

// The steps of a chain share one engine, so each expected result depends on the steps before it.
// In 2 + 3 x 4 ^ 2 the first three show just their own number, as each new operator binds tighter;
// the closing opNone, which stands for =, gives 50.
struct Step {
    OpCode op;
    Extended x;
    Extended expectResult;
    ResultCode expectCode;
};

struct Chain {
    const char* name;
    std::vector<Step> steps;
};

// Each step is one operator key with the number that was on the display before it.
const Chain kChains[] = {
    {"2 + 3 x 4 ^ 2 = gives 50",
     {{opAdd, 2, 2, errNone}, {opMul, 3, 3, errNone}, {opPow, 4, 4, errNone}, {opNone, 2, 50, errNone}}},
    {"2 ^ 3 ^ 2 = is left to right: 64",
     {{opPow, 2, 2, errNone}, {opPow, 3, 8, errNone}, {opNone, 2, 64, errNone}}},
    {"a second operator in a row takes the shown value: 2 + 2 x 3 = gives 8",
     {{opAdd, 2, 2, errNone}, {opMul, 2, 2, errNone}, {opNone, 3, 8, errNone}}},
    {"after = a new chain ignores the old additive register",
     {{opAdd, 5, 5, errNone}, {opNone, 5, 10, errNone}, {opAdd, 7, 7, errNone}, {opNone, 1, 8, errNone}}},
    {"10 - 4 / 2 = gives 8", {{opSub, 10, 10, errNone}, {opDiv, 4, 4, errNone}, {opNone, 2, 8, errNone}}},
    {"8 / 0 = reports division by zero and shows the divisor",
     {{opDiv, 8, 8, errNone}, {opNone, 0, 0, errDivByZero}}},
    {"2 + 8 / -0 = reports division by zero, 2 + the zero divisor",
     {{opAdd, 2, 2, errNone}, {opDiv, 8, 8, errNone}, {opNone, -0.0_x, 2, errDivByZero}}},
    {"a failed power is reported only by ^: (-8) ^ 0.5 ^",
     {{opPow, -8, -8, errNone}, {opPow, 0.5_x, 0, errNotComputable}}},
    {"a failed power carried out by = goes on silently as 0",
     {{opPow, -8, -8, errNone}, {opNone, 0.5_x, 0, errNone}}},
    {"2 + (-8) ^ 0.5 = gives 2 with no code",
     {{opAdd, 2, 2, errNone}, {opPow, -8, -8, errNone}, {opNone, 0.5_x, 2, errNone}}},
    {"0 ^ -1 ^ reports infinity", {{opPow, 0, 0, errNone}, {opPow, -1, 0, errInfinity}}},
    {"10 ^ 5000 ^ reports overflow", {{opPow, 10, 10, errNone}, {opPow, 5000, 0, errOverflow}}},
    {"10 ^ 5000.5 ^ reports overflow", {{opPow, 10, 10, errNone}, {opPow, 5000.5_x, 0, errOverflow}}},
};

TEST(EngineEvaluate, ChainsShowTheirResultsAndCodes) {
    for (const Chain& chain : kChains) {
        Engine engine;
        int stepNo = 0;
        for (const Step& step : chain.steps) {
            ++stepNo;
            // Fresh for each step, so an expected error cannot be met by a leftover from the step
            // before.
            ResultCode code = errNone;
            engine.Evaluate(step.op, code, step.x);
            // The tolerance is absolute and applied after narrowing to double. Near 50,
            // neighbouring doubles lie about 7e-15 apart, so there the rounded result has to match
            // exactly.
            EXPECT_NEAR(toDouble(engine.GetResult()), toDouble(step.expectResult), 1e-15)
                << chain.name << ", step " << stepNo;
            EXPECT_EQ(code, step.expectCode) << chain.name << ", step " << stepNo;
        }
    }
}

TEST(EngineEvaluate, PendingStateFollowsPrecedence) {
    Engine engine;
    ResultCode code = errNone;
    engine.Evaluate(opAdd, code, 2);
    engine.Evaluate(opMul, code, 3);
    engine.Evaluate(opPow, code, 4);
    // Index 0 is the tightest level: power, then multiplication, then addition, each register
    // holding the left operand that waits for its operator.
    EXPECT_EQ(engine.PendingOps(), (PendingOpsArray{opPow, opMul, opAdd}));
    EXPECT_EQ(engine.Regs(), (RegsArray{4, 3, 2}));
    // Collapses from the tightest level outwards: 4 ^ 2 = 16, 3 x 16 = 48, 2 + 48 = 50.
    engine.Evaluate(opNone, code, 2);
    EXPECT_EQ(engine.PendingOps(), (PendingOpsArray{opNone, opNone, opNone}));
    EXPECT_EQ(engine.Regs(), (RegsArray{4, 3, 50}));  // emptied levels keep stale values
}

TEST(EngineEvaluate, ErrorsStillUpdateTheState) {
    Engine engine;
    ResultCode code = errNone;
    engine.Evaluate(opDiv, code, 8);
    engine.Evaluate(opNone, code, 0);
    EXPECT_EQ(code, errDivByZero);
    // Division by zero hands back its divisor, so that 0 travels on to the additive register.
    EXPECT_EQ(engine.Regs()[levelAdd], 0);
    EXPECT_EQ(engine.PendingOps(), (PendingOpsArray{opNone, opNone, opNone}));

    engine.Evaluate(opPow, code, -8);
    // A second ^ is needed, because = would carry out the same failed power without a code. The
    // substitute 0 becomes the left operand of the new pending ^.
    engine.Evaluate(opPow, code, 0.5_x);
    EXPECT_EQ(code, errNotComputable);
    EXPECT_EQ(engine.Regs()[levelPower], 0);
    EXPECT_EQ(engine.PendingOps()[levelPower], opPow);
}

TEST(EngineEvaluate, OverflowLeavesAsExceptionWithNoStateWritten) {
    Engine engine;
    ResultCode code = errNone;
    // 1e3000 is in range but its square, 1e6000, is not. Unlike an overflowing power, which
    // returns errOverflow, an overflowing product throws.
    const Extended big = 1e3000_x;
    engine.Evaluate(opMul, code, big);
    // The inner handler checks the message and rethrows, so that EXPECT_THROW still sees the
    // exception and checks its type.
    EXPECT_THROW(
        {
            try {
                engine.Evaluate(opNone, code, big);
            } catch (const FloatingPointError& e) {
                EXPECT_STREQ(e.what(), "Floating point overflow");
                throw;
            }
        },
        FloatingPointError);
    EXPECT_EQ(engine.PendingOps()[levelMul], opMul);
    EXPECT_EQ(engine.Regs()[levelMul], big);
    EXPECT_EQ(engine.GetResult(), big);
    // MPFR's exception flags outlive the call that raised them, so one left set could be taken for
    // a fault of later arithmetic.
    EXPECT_EQ(mpfr_flags_test(MPFR_FLAGS_OVERFLOW | MPFR_FLAGS_NAN | MPFR_FLAGS_DIVBY0), 0u) << "a fault stayed pending";
}

TEST(EngineEvaluate, UnknownOperatorChangesNothing) {
    Engine engine;
    ResultCode code = errDivByZero;
    engine.Evaluate(opAdd, code, 4);
    // Preset to something other than errNone, so the check below shows that the call left the code
    // alone instead of resetting it.
    code = errInfinity;
    engine.Evaluate(static_cast<OpCode>(9), code, 7);
    EXPECT_EQ(code, errInfinity);
    EXPECT_EQ(engine.GetResult(), 4);
    EXPECT_EQ(engine.PendingOps()[levelAdd], opAdd);
}

struct PowerCase {
    const char* name;
    Extended base;
    Extended exponent;
    // Also selects the check: 0 is compared directly, which accepts -0 too, and is the value
    // expected with every error code.
    Extended expect;
    ResultCode expectCode;
};

// 2 ^ 63 + 1 is odd and needs 64 significant bits; a double would round it to the even 2 ^ 63 and
// turn the expected -1 into 1.
const Extended kTwo63 = 0x1p63_x;

// With base -1 the sign of the result reveals the exponent's parity: clamping 4294967296 to
// 2147483647, for instance, would give -1 instead of 1.
const PowerCase kPowers[] = {
    {"0 ^ 0", 0, 0, 1, errNone},
    {"0 ^ 5", 0, 5, 0, errNone},
    {"-0 ^ 5", -0.0_x, 5, 0, errNone},
    {"0 ^ -1", 0, -1, 0, errInfinity},
    {"1 ^ huge", 1, 1e4000_x, 1, errNone},
    {"1 ^ -huge", 1, -1e4000_x, 1, errNone},
    {"(-2) ^ 3", -2, 3, -8, errNone},
    {"(-2) ^ 2", -2, 2, 4, errNone},
    {"(-2) ^ -3", -2, -3, -0.125_x, errNone},
    {"(-1) ^ (2^31 - 1)", -1, 2147483647.0_x, -1, errNone},
    {"(-1) ^ 4294967297 (above 32 bits, odd)", -1, 4294967297.0_x, -1, errNone},
    {"(-1) ^ 4294967296 (above 32 bits, even)", -1, 4294967296.0_x, 1, errNone},
    {"(-1) ^ (2^63 + 1)", -1, kTwo63 + 1, -1, errNone},
    {"(-1) ^ -(2^63 + 1)", -1, -(kTwo63 + 1), -1, errNone},
    {"(-1) ^ 2^64 (even)", -1, 0x1p64_x, 1, errNone},
    {"(-8) ^ 0.5", -8, 0.5_x, 0, errNotComputable},
    {"(-2) ^ 0.5", -2, 0.5_x, 0, errNotComputable},
    {"10 ^ 5000", 10, 5000, 0, errOverflow},
    {"10 ^ 5000.5", 10, 5000.5_x, 0, errOverflow},
    {"10 ^ -5000 underflows silently", 10, -5000, 0, errNone},
    {"(-10) ^ 5001", -10, 5001, 0, errOverflow},
    {"huge ^ huge (product overflows)", 1e4000_x, 1e4000_x, 0, errOverflow},
    {"2 ^ 10", 2, 10, 1024, errNone},
    {"2 ^ 0.5", 2, 0.5_x, 1.41421356237309504880_x, errNone},
};

TEST(PowerOp, GivesValuesAndCodes) {
    for (const PowerCase& c : kPowers) {
        ResultCode code = errNone;
        const Extended got = PowerOp(code, c.base, c.exponent);
        EXPECT_EQ(code, c.expectCode) << c.name;
        if (c.expect == 0) {
            EXPECT_EQ(got, 0) << c.name;
        } else {
            // Relative error, hence the separate branch for zero. The bound is tighter than double
            // precision can meet for the square root of 2.
            EXPECT_LE(abs(got / c.expect - 1), 1e-17_x) << c.name << " gave " << ScientificText(got, 21);
        }
        // Underflow is left out of the mask, as 10 ^ -5000 may legitimately end as 0.
        EXPECT_EQ(mpfr_flags_test(MPFR_FLAGS_OVERFLOW | MPFR_FLAGS_NAN | MPFR_FLAGS_DIVBY0), 0u) << c.name << ": fault left pending";
    }
}

TEST(ApplyOp, OperandOrderAndCodes) {
    ResultCode code = errInfinity;
    EXPECT_EQ(ApplyOp(opSub, code, 10, 4), 6);
    EXPECT_EQ(code, errNone) << "ApplyOp starts with errNone";
    EXPECT_EQ(ApplyOp(opDiv, code, 12, 4), 3);
    EXPECT_EQ(ApplyOp(opNone, code, 12, 4), 4);
    EXPECT_EQ(ApplyOp(static_cast<OpCode>(42), code, 12, 4), 4);
    const Extended q = ApplyOp(opDiv, code, 5, -0.0_x);
    EXPECT_EQ(code, errDivByZero);
    // 0 and -0 compare equal, so only signbit shows that the divisor came back unchanged.
    EXPECT_TRUE(q == 0 && signbit(q)) << "the quotient is the zero divisor itself";
}

TEST(LevelStack, BracketSavesAndRestoresPendingState) {
    // 2 x ( 3 + 4 ) =
    Engine engine;
    ResultCode code = errNone;
    engine.Evaluate(opMul, code, 2);
    engine.PushLevel();
    EXPECT_EQ(engine.LevelCount(), 1);
    EXPECT_TRUE(engine.HasLevels());
    EXPECT_EQ(engine.GetResult(), 0);
    EXPECT_EQ(engine.PendingOps(), (PendingOpsArray{opNone, opNone, opNone}));
    EXPECT_EQ(engine.LevelStack().front().PendingOps, (PendingOpsArray{opNone, opMul, opNone}));
    engine.Evaluate(opAdd, code, 3);
    engine.Evaluate(opNone, code, 4);
    EXPECT_EQ(engine.GetResult(), 7);
    // Brings back the pending x and its operand 2 but not the old result, so 7 can serve as the
    // right operand: 2 x 7 = 14.
    EXPECT_TRUE(engine.PopLevel());
    EXPECT_EQ(engine.LevelCount(), 0);
    EXPECT_EQ(engine.PendingOps(), (PendingOpsArray{opNone, opMul, opNone}));
    EXPECT_EQ(engine.Regs()[levelMul], 2);
    EXPECT_EQ(engine.GetResult(), 7) << "closing a bracket keeps its value";
    engine.Evaluate(opNone, code, 7);
    EXPECT_EQ(engine.GetResult(), 14);
}

TEST(LevelStack, NestedBracketsAndBounds) {
    Engine engine;
    for (int i = 1; i <= 20; ++i) {
        engine.PushLevel();
        EXPECT_EQ(engine.LevelCount(), i);
    }
    EXPECT_EQ(engine.LevelStack().size(), 20u);
    for (int i = 19; i >= 0; --i) {
        EXPECT_TRUE(engine.PopLevel());
        EXPECT_EQ(engine.LevelCount(), i);
        EXPECT_EQ(engine.LevelStack().size(), static_cast<std::size_t>(i));
    }
    // Checking the size would not be enough, since an emptied container can keep its capacity.
    EXPECT_EQ(engine.LevelStack().capacity(), 0u) << "storage returns when the depth is 0";

    ResultCode code = errNone;
    engine.Evaluate(opAdd, code, 5);
    // With no frame to restore, PopLevel returns false and leaves the pending + and its 5 alone.
    EXPECT_FALSE(engine.PopLevel());
    EXPECT_EQ(engine.PendingOps()[levelAdd], opAdd);
    EXPECT_EQ(engine.Regs()[levelAdd], 5);
    EXPECT_EQ(engine.GetResult(), 5);
}

TEST(LevelStack, InitLevelsDropsFramesWithoutRestoring) {
    Engine engine;
    ResultCode code = errNone;
    for (int i = 0; i < 3; ++i) {
        engine.Evaluate(opAdd, code, 1);
        engine.PushLevel();
    }
    engine.Evaluate(opMul, code, 6);
    engine.InitLevels();
    EXPECT_EQ(engine.LevelCount(), 0);
    EXPECT_FALSE(engine.HasLevels());
    EXPECT_EQ(engine.LevelStack().capacity(), 0u);
    // Each dropped frame held a pending +, so restoring one would show opAdd here; the innermost x
    // with its 6 stays instead.
    EXPECT_EQ(engine.PendingOps(), (PendingOpsArray{opNone, opMul, opNone}));
    EXPECT_EQ(engine.Regs()[levelMul], 6);
}

TEST(LevelStack, DoubleBracketChain) {
    // ( ( 2 + 3 ) x 4 ) =
    Engine engine;
    ResultCode code = errNone;
    engine.PushLevel();
    engine.PushLevel();
    engine.Evaluate(opAdd, code, 2);
    engine.Evaluate(opNone, code, 3);
    EXPECT_EQ(engine.GetResult(), 5);
    engine.PopLevel();
    EXPECT_EQ(engine.LevelCount(), 1);
    // The inner bracket's value is passed in by hand, as the display would supply it.
    engine.Evaluate(opMul, code, 5);
    engine.Evaluate(opNone, code, 4);
    EXPECT_EQ(engine.GetResult(), 20);
    engine.PopLevel();
    // Both frames were saved with nothing pending, so = just passes 20 through.
    engine.Evaluate(opNone, code, 20);
    EXPECT_EQ(engine.GetResult(), 20);
    EXPECT_EQ(engine.LevelCount(), 0);
}

}  // namespace
}  // namespace numeon
