// glibc's long double functions against Extended's (MPFR's, correctly rounded) on random
// arguments of the ranges the calculator uses. Prints every disagreement as hexadecimal
// floating text for judge.py, which computes the correctly rounded value with mpmath
// at 200 bits; the counts go to stderr. x86 only.
//
//   build/bench/x87_functions [cases per function] > disagreements.txt
//   python3 bench/x87/judge.py disagreements.txt

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "support/x87_long_double.hpp"

int main(int argc, char** argv) {
    using numeon::Extended;
    using numeon::x87::fromLongDouble;
    using numeon::x87::same;
    using numeon::x87::toLongDouble;
    const long n = argc > 1 ? std::atol(argv[1]) : 100000;
    std::mt19937_64 rng(1);
    const struct {
        const char* name;
        long double (*glibc)(long double);
        Extended (*extended)(Extended);
        long double from, to;
    } functions[] = {
        {"log2", log2l, numeon::log2, 0.01L, 100.0L}, {"exp2", exp2l, numeon::exp2, -0.5L, 0.5L},
        {"sin", sinl, numeon::sin, -10.0L, 10.0L},    {"cos", cosl, numeon::cos, -10.0L, 10.0L},
        {"tan", tanl, numeon::tan, -10.0L, 10.0L},    {"sqrt", sqrtl, numeon::sqrt, 0.0L, 100.0L},
    };
    for (const auto& f : functions) {
        long differ = 0;
        std::uniform_real_distribution<long double> argument(f.from, f.to);
        for (long i = 0; i < n; ++i) {
            const long double x = argument(rng);
            const long double g = f.glibc(x);
            const Extended e = f.extended(fromLongDouble(x));
            if (same(g, e)) continue;
            std::printf("%s %La glibc %La mpfr %La\n", f.name, x, g, toLongDouble(e));
            ++differ;
        }
        std::fprintf(stderr, "%s: %ld of %ld differ\n", f.name, differ, n);
    }
    return 0;
}
