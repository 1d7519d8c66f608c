#pragma once
// Ratios of a command's cost to two trivial operations: x_call, a call through an empty
// std::function, and x_format, one FormatNumber of 1/3 (which every shown result pays).
// The baselines are timed right after each benchmark loop, in the same process and
// moment, so that the ratios stay put when the machine's speed drifts.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

#include "numfmt/numfmt.hpp"

namespace numeon::bench {

using Clock = std::chrono::steady_clock;

template <class Op>
double nanosecondsPer(long calls, Op op) {
    const auto t0 = Clock::now();
    for (long i = 0; i < calls; ++i) op();
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / static_cast<double>(calls);
}

inline double emptyCallNs() {
    std::function<void()> f = [] {};
    benchmark::DoNotOptimize(f);
    return nanosecondsPer(10'000'000, [&] {
        f();
        benchmark::ClobberMemory();
    });
}

inline double formatNs() {
    Extended third = 1.0_x / 3;
    return nanosecondsPer(20'000, [&] {
        benchmark::DoNotOptimize(third);
        std::string s = FormatNumber(third, ",");
        benchmark::DoNotOptimize(s);
    });
}

// Started just before the benchmark loop; report() just after it adds the counters.
class RatioTimer {
public:
    RatioTimer() : start_(Clock::now()) {}

    void report(benchmark::State& state, double commandsPerIteration = 1) const {
        const double commands = static_cast<double>(state.iterations()) * commandsPerIteration;
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start_).count() / commands;
        state.counters["x_call"] = ns / emptyCallNs();
        state.counters["x_format"] = ns / formatNs();
    }

private:
    Clock::time_point start_;
};

}  // namespace numeon::bench
