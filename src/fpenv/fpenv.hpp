#pragma once
// The arithmetic environment of the calculator: the Extended type and the floating-point
// faults. Overflow, division by zero and invalid operation are faults that leave a
// computation as a FloatingPointError; underflow, denormals and inexact results stay
// silent.
//
// Extended's operations leave sticky flags behind as the x87 does (MPFR's flags, which
// are per thread); guarded() clears them, computes and tests them.

#include <stdexcept>

#include "fpenv/extended.hpp"

namespace numeon {

enum class FpFault { Overflow, DivByZero, Invalid };

class FloatingPointError : public std::runtime_error {
public:
    explicit FloatingPointError(FpFault fault);
    FpFault fault() const noexcept { return fault_; }

private:
    FpFault fault_;
};

// Leaves no fault pending on the calling thread. Extended needs no other set-up: every
// operation brings its own precision, exponent range and rounding.
void initFloatingPointEnvironment();

// Clears every pending flag.
void clearFaults() noexcept;

// Throws the pending fault, if any, after clearing the flags, so that nothing stays
// pending once a handler has caught it. Invalid wins over division by zero, which
// wins over overflow.
void raisePendingFault();

// Runs compute() on fresh flags and throws if it faulted.
template <class Compute>
Extended guarded(Compute&& compute) {
    clearFaults();
    const Extended result = compute();
    raisePendingFault();
    return result;
}

Extended checkedAdd(Extended a, Extended b);
Extended checkedSub(Extended a, Extended b);
Extended checkedMul(Extended a, Extended b);
Extended checkedDiv(Extended a, Extended b);

}  // namespace numeon
