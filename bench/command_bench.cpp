// The cost of one command of the calculator core, with a view that does nothing, each
// also as a ratio to two trivial operations measured in the same run (baseline.hpp):
// x_call, an empty std::function call, and x_format, one FormatNumber.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "baseline.hpp"
#include "calc/calc.hpp"
#include "fpenv/fpenv.hpp"

namespace {

using namespace numeon;

struct NullView : CalcView {
    void ShowMessageBox(std::int32_t, std::int32_t) override {}
    void DisplayTextChanged(const std::string&) override {}
    void SetBracketCaption(const std::string&) override {}
    void SetFunctionCaptions(const FunctionCaptions&) override {}
    void ParkFocus() override {}
};

void BM_Baseline_EmptyCall(benchmark::State& state) {
    std::function<void()> f = [] {};
    benchmark::DoNotOptimize(f);
    const bench::RatioTimer timer;
    for (auto _ : state) {
        f();
        benchmark::ClobberMemory();
    }
    timer.report(state);
}
BENCHMARK(BM_Baseline_EmptyCall);

void BM_Baseline_FormatNumber(benchmark::State& state) {
    Extended third = 1.0_x / 3;
    const bench::RatioTimer timer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(third);
        std::string s = FormatNumber(third, ",");
        benchmark::DoNotOptimize(s);
    }
    timer.report(state);
}
BENCHMARK(BM_Baseline_FormatNumber);

// A digit appended to a 12-digit number, then taken away again by backspace so that
// every iteration starts from the same text: two commands per iteration.
void BM_DigitAndBackspace(benchmark::State& state) {
    initFloatingPointEnvironment();
    NullView view;
    Calculator calc(view, ",");
    for (const char c : std::string("123456789012")) calc.EnterDigit(c);
    const bench::RatioTimer timer;
    for (auto _ : state) {
        calc.EnterDigit('5');
        calc.DeleteLastChar();
    }
    benchmark::DoNotOptimize(calc.GetDisplayText());
    timer.report(state, 2);
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_DigitAndBackspace);

// "+" with a power, a product and a sum pending: 2 + 3 x 4 ^ 1,0001 +. Each iteration
// starts from a copy of the prepared calculator; BM_CalculatorCopy is that copy alone.
Calculator preparedThreeLevels(CalcView& view) {
    Calculator calc(view, ",");
    calc.EnterDigit('2');
    calc.DoOperator(opAdd);
    calc.EnterDigit('3');
    calc.DoOperator(opMul);
    calc.EnterDigit('4');
    calc.DoOperator(opPow);
    calc.SetDisplayText("1,0001");
    return calc;
}

void BM_CalculatorCopy(benchmark::State& state) {
    NullView view;
    const Calculator prepared = preparedThreeLevels(view);
    std::optional<Calculator> calc;
    const bench::RatioTimer timer;
    for (auto _ : state) {
        calc.emplace(prepared);
        benchmark::DoNotOptimize(*calc);
    }
    timer.report(state);
}
BENCHMARK(BM_CalculatorCopy);

void BM_OperatorWithThreePendingLevels(benchmark::State& state) {
    initFloatingPointEnvironment();
    NullView view;
    const Calculator prepared = preparedThreeLevels(view);
    std::optional<Calculator> calc;
    const bench::RatioTimer timer;
    for (auto _ : state) {
        calc.emplace(prepared);
        calc->DoOperator(opAdd);
    }
    // 2 + 3 × 4^1.0001 = 14.00166...
    if (!calc->GetDisplayText().starts_with("14,00166")) state.SkipWithError(("wrong result " + calc->GetDisplayText()).c_str());
    timer.report(state);
}
BENCHMARK(BM_OperatorWithThreePendingLevels);

// Sin of 30 degrees, the display set back to the typed 30 before each one.
void BM_FunctionSin(benchmark::State& state) {
    initFloatingPointEnvironment();
    NullView view;
    Calculator calc(view, ",");
    calc.EnterDigit('3');
    calc.EnterDigit('0');
    const bench::RatioTimer timer;
    for (auto _ : state) {
        calc.SetDisplayText("30");
        calc.FunctionSin();
    }
    if (calc.GetDisplayText() != "0,5") state.SkipWithError("wrong result");
    timer.report(state);
}
BENCHMARK(BM_FunctionSin);

// Paste of a 1 MB clipboard text: "0," and a million digits, and the same with one letter
// at its end, which is refused. The reader hands over a copy, as
// the window's clipboard does.
void pasteMegabyte(benchmark::State& state, const std::string& text, const char* expected) {
    initFloatingPointEnvironment();
    NullView view;
    Calculator calc(view, ",");
    const bench::RatioTimer timer;
    for (auto _ : state) calc.Paste([&] { return text; });
    if (calc.GetDisplayText() != expected) state.SkipWithError(("wrong display " + calc.GetDisplayText()).c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    timer.report(state);
}

std::string fraction(std::size_t n) {
    std::string t = "0,";
    t.reserve(n);
    while (t.size() < n) t += static_cast<char>('1' + t.size() % 9);
    return t;
}

void BM_PasteMegabyteNumber(benchmark::State& state) {
    pasteMegabyte(state, fraction(1 << 20), "0,345678912345679");
}
BENCHMARK(BM_PasteMegabyteNumber);

void BM_PasteMegabyteRefused(benchmark::State& state) { pasteMegabyte(state, fraction((1 << 20) - 1) + "x", "0"); }
BENCHMARK(BM_PasteMegabyteRefused);

}  // namespace
