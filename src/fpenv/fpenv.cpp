/*
 * Turns MPFR's sticky flags into C++ exceptions; each checked operation runs inside guarded(), so
 * a fault left pending by earlier work is discarded, not reported.
 */
#include "fpenv/fpenv.hpp"

#include <mpfr.h>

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

}  // namespace

FloatingPointError::FloatingPointError(FpFault fault)
    : std::runtime_error(messageOf(fault)), fault_(fault) {}

void initFloatingPointEnvironment() { clearFaults(); }

void clearFaults() noexcept { mpfr_clear_flags(); }

void raisePendingFault() {
    // Underflow and inexact are outside the mask; when they stand alone, they stay set on return.
    const mpfr_flags_t raised = mpfr_flags_test(MPFR_FLAGS_NAN | MPFR_FLAGS_DIVBY0 | MPFR_FLAGS_OVERFLOW);
    if (raised == 0) return;
    // Must precede the throws, which leave the function; the tests below use the copy in raised.
    clearFaults();
    if (raised & MPFR_FLAGS_NAN) throw FloatingPointError(FpFault::Invalid);
    if (raised & MPFR_FLAGS_DIVBY0) throw FloatingPointError(FpFault::DivByZero);
    // Overflow is the only masked bit left here.
    throw FloatingPointError(FpFault::Overflow);
}

Extended checkedAdd(Extended a, Extended b) {
    return guarded([&] { return a + b; });
}
Extended checkedSub(Extended a, Extended b) {
    return guarded([&] { return a - b; });
}
Extended checkedMul(Extended a, Extended b) {
    return guarded([&] { return a * b; });
}
// 1 / 0 faults as DivByZero, 0 / 0 as Invalid.
Extended checkedDiv(Extended a, Extended b) {
    return guarded([&] { return a / b; });
}

}  // namespace numeon
