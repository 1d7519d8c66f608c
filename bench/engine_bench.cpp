// Cost of one Evaluate and of deep bracket nesting.
#include <benchmark/benchmark.h>

#include "engine/engene.hpp"

namespace {

using numeon::Engine;
using numeon::ResultCode;
using numeon::operator""_x;

// A chain that keeps all three levels busy: a + b x c ^ d =.
void BM_EvaluateChain(benchmark::State& state) {
    Engine engine;
    ResultCode code = numeon::errNone;
    for (auto _ : state) {
        engine.Evaluate(numeon::opAdd, code, 2);
        engine.Evaluate(numeon::opMul, code, 3);
        engine.Evaluate(numeon::opPow, code, 1.5_x);
        engine.Evaluate(numeon::opNone, code, 2);
        benchmark::DoNotOptimize(engine.GetResult());
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_EvaluateChain);

// A baseline of the same shape with no pending work: each call only carries x through.
void BM_EvaluateEquals(benchmark::State& state) {
    Engine engine;
    ResultCode code = numeon::errNone;
    for (auto _ : state) {
        engine.Evaluate(numeon::opNone, code, 2);
        benchmark::DoNotOptimize(engine.GetResult());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateEquals);

// 10^6 nested open brackets, then as many closes; memory is proportional to the depth
// and returns when the depth is back to 0.
void BM_MillionNestedBrackets(benchmark::State& state) {
    const auto depth = state.range(0);
    for (auto _ : state) {
        Engine engine;
        for (std::int64_t i = 0; i < depth; ++i) engine.PushLevel();
        state.counters["frame_bytes"] = static_cast<double>(engine.LevelStack().capacity() * sizeof(numeon::LevelFrame));
        while (engine.PopLevel()) {
        }
        benchmark::DoNotOptimize(engine.LevelStack().capacity());
    }
}
BENCHMARK(BM_MillionNestedBrackets)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
