#include "fpenv/fpenv.hpp"

#include <cfenv>
#include <fpu_control.h>

namespace numeon {
namespace {

const char* messageOf(FpFault fault) {
    switch (fault) {
    case FpFault::Overflow: return "Floating point overflow";
    case FpFault::DivByZero: return "Floating point division by zero";
    case FpFault::Invalid: return "Invalid floating point operation";
    }
    return "Floating point error";
}

template <class Op>
Extended checkedBinary(Extended a, Extended b, Op op) {
    return guarded([&] {
        fence(a);
        fence(b);
        return op(a, b);
    });
}

}  // namespace

FloatingPointError::FloatingPointError(FpFault fault)
    : std::runtime_error(messageOf(fault)), fault_(fault) {}

void initFloatingPointEnvironment() {
    fpu_control_t cw;
    _FPU_GETCW(cw);
    cw = static_cast<fpu_control_t>((cw & ~_FPU_EXTENDED & ~_FPU_RC_ZERO) | _FPU_EXTENDED | _FPU_RC_NEAREST);
    cw |= _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
    _FPU_SETCW(cw);
    std::fesetround(FE_TONEAREST);
    clearFaults();
}

// Testing is cheap, clearing rewrites the whole x87 environment: clear only what is set.
void clearFaults() noexcept {
    if (const int raised = std::fetestexcept(FE_ALL_EXCEPT)) std::feclearexcept(raised);
}

void raisePendingFault() {
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    if (raised == 0) return;
    clearFaults();
    if (raised & FE_INVALID) throw FloatingPointError(FpFault::Invalid);
    if (raised & FE_DIVBYZERO) throw FloatingPointError(FpFault::DivByZero);
    throw FloatingPointError(FpFault::Overflow);
}

Extended checkedAdd(Extended a, Extended b) {
    return checkedBinary(a, b, [](Extended x, Extended y) { return x + y; });
}
Extended checkedSub(Extended a, Extended b) {
    return checkedBinary(a, b, [](Extended x, Extended y) { return x - y; });
}
Extended checkedMul(Extended a, Extended b) {
    return checkedBinary(a, b, [](Extended x, Extended y) { return x * y; });
}
Extended checkedDiv(Extended a, Extended b) {
    return checkedBinary(a, b, [](Extended x, Extended y) { return x / y; });
}

}  // namespace numeon
