// The display number format against the C library's conversions of its long double,
// over the same 1024 values (and their display texts): a yardstick for what converting
// through MPFR costs on top of plain conversion.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "numfmt/numfmt.hpp"

namespace {

using numeon::Extended;

constexpr std::string_view kSeparator = ".";  // so that from_chars reads the same texts

// Everyday results (short decimals, integers, fractions with 15 digits), values across
// the whole range and a few tiny ones.
const std::vector<Extended>& values() {
    static const std::vector<Extended> v = [] {
        std::mt19937_64 rng(42);
        std::uniform_int_distribution<int> smallExponent(-20, 20);
        std::uniform_int_distribution<int> anyExponent(-16300, 16300);
        std::vector<Extended> out;
        for (int i = 0; out.size() < 1024; ++i) {
            // Uniform in [0.5, 1): a random significand with the exponent of 0.5.
            const Extended r = Extended::fromBits(rng() | Extended::kIntegerBit, Extended::kBias - 1);
            switch (i % 4) {
            case 0: out.push_back(Extended(rng() % 100000) / 8); break;
            case 1: out.push_back(ldexp(r, smallExponent(rng))); break;
            case 2: out.push_back(-ldexp(r + 1, anyExponent(rng))); break;
            default: out.push_back(Extended(rng() % 1000) / 3); break;
            }
        }
        return out;
    }();
    return v;
}

const std::vector<std::string>& texts() {
    static const std::vector<std::string> t = [] {
        std::vector<std::string> out;
        for (const Extended x : values()) out.push_back(numeon::FormatNumber(x, kSeparator));
        return out;
    }();
    return t;
}

void BM_FormatNumber(benchmark::State& state) {
    const auto& xs = values();
    for (auto _ : state) {
        for (const Extended x : xs) benchmark::DoNotOptimize(numeon::FormatNumber(x, kSeparator));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}
BENCHMARK(BM_FormatNumber);

// The C library's conversions of its own long double, as a yardstick: the same numbers,
// read from the texts.
const std::vector<long double>& longDoubles() {
    static const std::vector<long double> v = [] {
        std::vector<long double> out;
        for (const std::string& t : texts()) out.push_back(std::strtold(t.c_str(), nullptr));
        return out;
    }();
    return v;
}

void BM_ToChars18Digits(benchmark::State& state) {
    const auto& xs = longDoubles();
    char buf[64];
    for (auto _ : state) {
        for (const long double x : xs) {
            auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 17);
            benchmark::DoNotOptimize(r);
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}
BENCHMARK(BM_ToChars18Digits);

void BM_ParseNumber(benchmark::State& state) {
    const auto& ts = texts();
    for (auto _ : state) {
        for (const std::string& t : ts) benchmark::DoNotOptimize(numeon::ParseNumber(t, kSeparator));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ts.size()));
}
BENCHMARK(BM_ParseNumber);

void BM_FromChars(benchmark::State& state) {
    const auto& ts = texts();
    for (auto _ : state) {
        for (const std::string& t : ts) {
            long double x{};
            auto r = std::from_chars(t.data(), t.data() + t.size(), x);
            benchmark::DoNotOptimize(r);
            benchmark::DoNotOptimize(x);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ts.size()));
}
BENCHMARK(BM_FromChars);

}  // namespace
