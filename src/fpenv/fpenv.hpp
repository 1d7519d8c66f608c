#pragma once
// The arithmetic environment of the calculator: the 80-bit Extended type and the
// floating-point faults. Overflow, division by zero and invalid operation are faults
// that leave a computation as a FloatingPointError; underflow, denormals and inexact
// results stay silent.
//
// The x87 flags are tested after each guarded operation. g++ at -O2 moves long double
// arithmetic across fetestexcept() and ignores FENV_ACCESS, so every guarded operation
// pins its operands and its result in memory with an empty asm statement (fence()).

#include <limits>
#include <stdexcept>

namespace numeon {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must be the x87 80-bit format with a 64-bit significand");

enum class FpFault { Overflow, DivByZero, Invalid };

class FloatingPointError : public std::runtime_error {
public:
    explicit FloatingPointError(FpFault fault);
    FpFault fault() const noexcept { return fault_; }

private:
    FpFault fault_;
};

// Keeps the compiler from moving the computation of x across the flag tests around it.
inline void fence(Extended& x) noexcept { asm volatile("" : "+m"(x)); }

// Sets rounding to nearest and the full 64-bit significand; faults stay masked (they
// are detected by flag tests, not traps) and no flag is left pending.
void initFloatingPointEnvironment();

// Clears every pending exception flag.
void clearFaults() noexcept;

// Throws the pending fault, if any, after clearing the flags, so that nothing stays
// pending once a handler has caught it. Invalid wins over division by zero, which
// wins over overflow.
void raisePendingFault();

// Runs compute() on fresh flags and throws if it faulted. compute must fence its own
// operands (see checkedAdd) so that nothing is computed before the flags are cleared.
template <class Compute>
Extended guarded(Compute&& compute) {
    clearFaults();
    Extended result = compute();
    fence(result);
    raisePendingFault();
    return result;
}

Extended checkedAdd(Extended a, Extended b);
Extended checkedSub(Extended a, Extended b);
Extended checkedMul(Extended a, Extended b);
Extended checkedDiv(Extended a, Extended b);

}  // namespace numeon
