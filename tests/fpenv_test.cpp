#include <gtest/gtest.h>

#include <cfenv>

#include "fpenv/fpenv.hpp"

namespace numeon {
namespace {

// The operands come through volatile reads so that nothing is folded at compile time:
// the point is that the optimiser cannot move the arithmetic past the flag test.
struct FaultCase {
    const char* name;
    Extended (*op)(Extended, Extended);
    Extended a, b;
    const char* message;  // nullptr: no fault
};

const FaultCase kCases[] = {
    {"overflowing product", checkedMul, 1e4000L, 1e4000L, "Floating point overflow"},
    {"overflowing sum", checkedAdd, 1.1e4932L, 1.1e4932L, "Floating point overflow"},
    {"overflowing difference", checkedSub, -1.1e4932L, 1.1e4932L, "Floating point overflow"},
    {"overflowing quotient", checkedDiv, 1e4000L, 1e-4000L, "Floating point overflow"},
    {"division by zero", checkedDiv, 1, 0, "Floating point division by zero"},
    {"zero by zero", checkedDiv, 0, 0, "Invalid floating point operation"},
    {"underflow is silent", checkedMul, 1e-4000L, 1e-4000L, nullptr},
    {"denormal result is silent", checkedDiv, 0x1p-16382L, 4, nullptr},
    {"ordinary product", checkedMul, 3, 4, nullptr},
};

TEST(FloatingPointFaults, CheckedOperationsThrowThePlatformMessages) {
    initFloatingPointEnvironment();
    for (const FaultCase& c : kCases) {
        volatile Extended a = c.a;
        volatile Extended b = c.b;
        if (c.message) {
            try {
                c.op(a, b);
                ADD_FAILURE() << c.name << ": no fault raised";
            } catch (const FloatingPointError& e) {
                EXPECT_STREQ(e.what(), c.message) << c.name;
            }
        } else {
            EXPECT_NO_THROW(c.op(a, b)) << c.name;
        }
        EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID), 0) << c.name << ": flag left pending";
    }
}

}  // namespace
}  // namespace numeon
