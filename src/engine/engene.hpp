#pragma once
// The calculation engine: pending operations at three precedence levels, evaluation
// when an operator key is pressed, and a stack of saved levels for open brackets.
// It does not parse text; the window hands it one number and one operator at a time.

#include <array>
#include <cstdint>
#include <vector>

#include "fpenv/fpenv.hpp"

namespace numeon {

enum OpCode : std::uint8_t { opNone = 0, opAdd = 1, opSub = 2, opMul = 3, opDiv = 4, opPow = 5 };

// Result codes of the engine. Every error code is also the index of its text in the
// window's message table.
enum ResultCode : std::int32_t {
    errNone = -1,
    errDivByZero = 0,      // division with a zero divisor (of either sign)
    errInfinity = 1,       // zero raised to a negative power
    errOverflow = 2,       // the exponential inside a power faulted
    errNotComputable = 3,  // negative base with a non-integral exponent
};

// Precedence levels, tightest first.
enum Level : std::size_t { levelPower = 0, levelMul = 1, levelAdd = 2 };
inline constexpr std::size_t kLevels = 3;

using PendingOpsArray = std::array<OpCode, kLevels>;
using RegsArray = std::array<Extended, kLevels>;

// The whole pending state, saved when a bracket opens. CurResult is not part of it.
struct LevelFrame {
    PendingOpsArray PendingOps{};
    RegsArray Regs{};
};

// The operations carried out by Evaluate. Exposed for the tests.
Extended ApplyOp(OpCode op, ResultCode& code, Extended left, Extended right);
Extended PowerOp(ResultCode& code, Extended base, Extended exponent);

class Engine {
public:
    // Carries out every pending operation that the precedence of op allows, with x as
    // the newest right operand, and leaves op pending. A fault in + - x / leaves as a
    // FloatingPointError before any state is written; code must not be read then.
    void Evaluate(OpCode op, ResultCode& code, Extended x);
    Extended GetResult() const { return curResult_; }
    void ResetRegs();

    void InitLevels();
    std::int32_t LevelCount() const { return levelCount_; }
    bool HasLevels() const { return levelCount_ != 0; }
    void PushLevel();
    bool PopLevel();

    // Read access for tests and invariant checks.
    const PendingOpsArray& PendingOps() const { return pendingOps_; }
    const RegsArray& Regs() const { return regs_; }
    const std::vector<LevelFrame>& LevelStack() const { return levelStack_; }

private:
    void setReg(std::size_t level, Extended value) { regs_[level] = value; }
    void setCurResult(Extended value) { curResult_ = value; }
    void setPendingOp(std::size_t level, OpCode op) { pendingOps_[level] = op; }

    PendingOpsArray pendingOps_{opNone, opNone, opNone};
    RegsArray regs_{0, 0, 0};
    Extended curResult_ = 0;
    std::vector<LevelFrame> levelStack_;
    std::int32_t levelCount_ = 0;
};

}  // namespace numeon
