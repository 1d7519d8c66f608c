#include "engine/engene.hpp"

namespace numeon {
namespace {

constexpr Extended kLn2 = hexExtended("0xb.17217f7d1cf79acp-4");    // ln 2, nearest Extended
constexpr Extended kLog2E = hexExtended("0xb.8aa3b295c17f0bcp-3");  // log2 e, nearest Extended

// Beyond this binary exponent 2^u is far outside the Extended range either way, and
// the integer part of u would no longer fit an int for the scaling.
constexpr Extended kScaleLimit = 20000;

// e^(y * ln x) for x > 0, through logarithms: ln x as ln 2 * log2 x, e^t as 2^r * 2^k
// with k the nearest integer of t * log2 e. Throws FloatingPointError on a fault.
Extended expOfProduct(Extended y, Extended x) {
    const Extended lnX = checkedMul(kLn2, guarded([&] { return log2(x); }));
    const Extended t = checkedMul(y, lnX);
    const Extended u = checkedMul(t, kLog2E);
    if (u > kScaleLimit) throw FloatingPointError(FpFault::Overflow);
    if (u < -kScaleLimit) return 0;  // below even the denormals
    const Extended k = nearbyint(u);
    const Extended r = checkedSub(u, k);
    const Extended twoToR = guarded([&] { return exp2(r); });
    return guarded([&] { return ldexp(twoToR, static_cast<long>(toDouble(k))); });
}

struct ExponentKind {
    bool integral;
    bool odd;
};

// Whole numbers of any magnitude count as integral; an integral y is odd when y / 2
// (exact in binary) is not whole.
ExponentKind classifyExponent(Extended y) {
    if (y != trunc(y)) return {false, false};
    const Extended half = y / 2;
    return {true, half != trunc(half)};
}

}  // namespace

Extended PowerOp(ResultCode& code, Extended base, Extended exponent) {
    const Extended x = base;
    const Extended y = exponent;
    if (y == 0) return 1;
    if (x == 1) return 1;
    if (x == 0) {
        if (y > 0) return 0;
        code = errInfinity;
        return 0;
    }
    try {
        if (x > 0) return expOfProduct(y, x);
        const ExponentKind kind = classifyExponent(y);
        if (!kind.integral) {
            code = errNotComputable;
            return 0;
        }
        const Extended m = expOfProduct(y, -x);
        return kind.odd ? -m : m;
    } catch (const FloatingPointError&) {
        code = errOverflow;
        return 0;
    }
}

Extended ApplyOp(OpCode op, ResultCode& code, Extended left, Extended right) {
    code = errNone;
    switch (op) {
    case opNone: return right;
    case opAdd: return checkedAdd(left, right);
    case opSub: return checkedSub(left, right);
    case opMul: return checkedMul(left, right);
    case opDiv:
        if (right == 0) {
            code = errDivByZero;
            return right;
        }
        return checkedDiv(left, right);
    case opPow: return PowerOp(code, left, right);
    }
    return right;
}

void Engine::Evaluate(OpCode op, ResultCode& code, Extended x) {
    ResultCode scratch = errNone;  // receives the codes nobody reports
    switch (op) {
    case opNone:
    case opAdd:
    case opSub: {
        const Extended a0 = ApplyOp(pendingOps_[levelPower], scratch, regs_[levelPower], x);
        const Extended a1 = ApplyOp(pendingOps_[levelMul], code, regs_[levelMul], a0);
        const Extended a2 = ApplyOp(pendingOps_[levelAdd], scratch, regs_[levelAdd], a1);
        setReg(levelAdd, a2);
        setCurResult(a2);
        setPendingOp(levelPower, opNone);
        setPendingOp(levelMul, opNone);
        setPendingOp(levelAdd, op);
        return;
    }
    case opMul:
    case opDiv: {
        const Extended a0 = ApplyOp(pendingOps_[levelPower], scratch, regs_[levelPower], x);
        const Extended a1 = ApplyOp(pendingOps_[levelMul], code, regs_[levelMul], a0);
        setReg(levelMul, a1);
        setCurResult(a1);
        setPendingOp(levelPower, opNone);
        setPendingOp(levelMul, op);
        return;
    }
    case opPow: {
        const Extended a0 = ApplyOp(pendingOps_[levelPower], code, regs_[levelPower], x);
        setReg(levelPower, a0);
        setCurResult(a0);
        setPendingOp(levelPower, opPow);
        return;
    }
    }
}

void Engine::ResetRegs() {
    pendingOps_ = {opNone, opNone, opNone};
    regs_ = {0, 0, 0};
    curResult_ = 0;
}

void Engine::InitLevels() {
    std::vector<LevelFrame>().swap(levelStack_);
    levelCount_ = 0;
}

void Engine::PushLevel() {
    // Growing comes first: if memory runs out, nothing has changed yet.
    levelStack_.push_back(LevelFrame{pendingOps_, regs_});
    ++levelCount_;
    ResetRegs();
}

bool Engine::PopLevel() {
    if (!HasLevels()) return false;
    const LevelFrame& top = levelStack_.back();
    pendingOps_ = top.PendingOps;
    regs_ = top.Regs;
    --levelCount_;
    levelStack_.pop_back();
    if (levelCount_ == 0) std::vector<LevelFrame>().swap(levelStack_);
    return true;
}

}  // namespace numeon
