/*
 * Runs the checked operations from a table and expects either a FloatingPointError with the exact
 * message or no exception. After every row the MPFR fault flags must be down again.
 */
#include <gtest/gtest.h>

#include <mpfr.h>

#include "fpenv/fpenv.hpp"

namespace numeon {
namespace {

struct FaultCase {
    const char* name;
    Extended (*op)(Extended, Extended);
    Extended a, b;
    const char* message;  // nullptr: no fault
};

// Operands are finite, so the overflows come from the operation itself: 1.1e4932 fits, but twice
// that exceeds the maximum of about 1.19e4932.
const FaultCase kCases[] = {
    {"overflowing product", checkedMul, 1e4000_x, 1e4000_x, "Floating point overflow"},
    {"overflowing sum", checkedAdd, 1.1e4932_x, 1.1e4932_x, "Floating point overflow"},
    {"overflowing difference", checkedSub, -1.1e4932_x, 1.1e4932_x, "Floating point overflow"},
    {"overflowing quotient", checkedDiv, 1e4000_x, 1e-4000_x, "Floating point overflow"},
    {"division by zero", checkedDiv, 1, 0, "Floating point division by zero"},
    {"zero by zero", checkedDiv, 0, 0, "Invalid floating point operation"},
    {"underflow is silent", checkedMul, 1e-4000_x, 1e-4000_x, nullptr},
    {"denormal result is silent", checkedDiv, 0x1p-16382_x, 4, nullptr},
    {"ordinary product", checkedMul, 3, 4, nullptr},
};

TEST(FloatingPointFaults, CheckedOperationsThrowThePlatformMessages) {
    initFloatingPointEnvironment();
    for (const FaultCase& c : kCases) {
        const Extended a = c.a;
        const Extended b = c.b;
        if (c.message) {
            try {
                c.op(a, b);
                // Reached only if nothing was thrown; it records the failure and the loop goes on.
                ADD_FAILURE() << c.name << ": no fault raised";
            } catch (const FloatingPointError& e) {
                EXPECT_STREQ(e.what(), c.message) << c.name;
            }
        } else {
            EXPECT_NO_THROW(c.op(a, b)) << c.name;
        }
        // A flag left up could be blamed on the next operation.
        EXPECT_EQ(mpfr_flags_test(MPFR_FLAGS_OVERFLOW | MPFR_FLAGS_DIVBY0 | MPFR_FLAGS_NAN), 0u) << c.name << ": flag left pending";
    }
}

}  // namespace
}  // namespace numeon
