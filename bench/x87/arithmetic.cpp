// Extended's + - × ÷ and square root against the x87's own instructions, bit for bit, on
// random encodings of every kind: all exponents, the edges of the range, denormals, and
// operands close to each other (cancellation). x86 only: the reference is long double.
//
//   build/bench/x87_arithmetic [pairs]      (default 1,000,000)

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "support/x87_long_double.hpp"

int main(int argc, char** argv) {
    using numeon::Extended;
    using numeon::x87::same;
    using numeon::x87::toLongDouble;
    const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    std::mt19937_64 rng(7);
    const std::uint16_t edges[] = {0, 1, 2, 3, 62, 63, 64, 0x7FFC, 0x7FFD, 0x7FFE, 0x3FFF, 0x3FBF, 0x403E};
    auto any = [&](bool nearEdge) {
        const auto e = nearEdge ? edges[rng() % std::size(edges)] : static_cast<std::uint16_t>(rng() % 0x7FFF);
        std::uint64_t m = rng();
        if (rng() % 8 == 0) m &= ~std::uint64_t{0} << 40;  // short significands
        m = e == 0 ? m & ~Extended::kIntegerBit : m | Extended::kIntegerBit;
        return Extended::fromBits(m, static_cast<std::uint16_t>(e | (rng() & 1 ? 0x8000 : 0)));
    };
    long differ[5] = {};
    for (long i = 0; i < n; ++i) {
        const Extended a = any(i % 2 == 0);
        Extended b = any(i % 3 == 0);
        if (i % 5 == 0) {
            b = Extended::fromBits(a.significand() ^ (rng() & 0xFFFF),
                                   static_cast<std::uint16_t>(a.signExponent() ^ (rng() & 3)));
        }
        const long double x = toLongDouble(a);
        const long double y = toLongDouble(b);
        differ[0] += !same(x + y, a + b);
        differ[1] += !same(x - y, a - b);
        differ[2] += !same(x * y, a * b);
        differ[3] += !same(x / y, a / b);
        differ[4] += !same(sqrtl(std::fabs(x)), sqrt(abs(a)));
    }
    const char* names[] = {"+", "-", "x", "/", "sqrt"};
    for (int k = 0; k < 5; ++k) std::printf("%s: %ld of %ld differ from the x87\n", names[k], differ[k], n);
    return 0;
}
