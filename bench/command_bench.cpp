// The cost of one command of the calculator core, with a view that does nothing, each
// also as a ratio to two trivial operations measured in the same run (baseline.hpp):
// x_call, an empty std::function call, and x_format, one FormatNumber.

#include <benchmark/benchmark.h>

#include <iterator>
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
    Extended third = Extended(1) / 3;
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

// Every function key, at ordinary arguments and where the library works hardest (huge
// radian arguments, near the poles, at the edges of the range): the display set to the
// typed text before each one. Faulting arguments are left out: they end in a box.
struct FunctionCase {
    const char* name;
    const char* display;
    AngleUnit unit;
    bool inverse;
    void (Calculator::*command)();
};

constexpr FunctionCase kFunctionCases[] = {
    {"Sin 30 deg", "30", AngleUnit::Degrees, false, &Calculator::FunctionSin},
    {"Sin 9,2E18 rad", "9,2E18", AngleUnit::Radians, false, &Calculator::FunctionSin},
    {"Cos 89,9999999 deg", "89,9999999", AngleUnit::Degrees, false, &Calculator::FunctionCos},
    {"Tan 89,9999999 deg", "89,9999999", AngleUnit::Degrees, false, &Calculator::FunctionTan},
    {"Ctg 1E-4900 rad", "1E-4900", AngleUnit::Radians, false, &Calculator::FunctionCtg},
    {"x^2 1,05E2466", "1,05E2466", AngleUnit::Radians, false, &Calculator::FunctionSquare},
    {"Ln 1E-4940", "1E-4940", AngleUnit::Radians, false, &Calculator::FunctionLogN},
    {"Ln 2", "2", AngleUnit::Radians, false, &Calculator::FunctionLogN},
    {"ArcSin 0,5 deg", "0,5", AngleUnit::Degrees, true, &Calculator::FunctionSin},
    {"ArcCos -0,999999", "-0,999999", AngleUnit::Radians, true, &Calculator::FunctionCos},
    {"ArcTan 1E300", "1E300", AngleUnit::Radians, true, &Calculator::FunctionTan},
    {"ArcCtg 7 deg", "7", AngleUnit::Degrees, true, &Calculator::FunctionCtg},
    {"Sqrt 2", "2", AngleUnit::Radians, true, &Calculator::FunctionSquare},
    {"Exp 11356", "11356", AngleUnit::Radians, true, &Calculator::FunctionLogN},
    {"Exp -11390 (denormal)", "-11390", AngleUnit::Radians, true, &Calculator::FunctionLogN},
};

void BM_Function(benchmark::State& state) {
    initFloatingPointEnvironment();
    const FunctionCase& c = kFunctionCases[state.range(0)];
    NullView view;
    Calculator calc(view, ",");
    calc.SetAngleUnit(c.unit);
    calc.SetInverse(c.inverse);
    const std::string display = c.display;
    const bench::RatioTimer timer;
    for (auto _ : state) {
        calc.SetDisplayText(display);
        (calc.*c.command)();
    }
    state.SetLabel(c.name);
    timer.report(state);
}
BENCHMARK(BM_Function)->DenseRange(0, std::size(kFunctionCases) - 1);

// "=" after x ^ y: the power through log2 and 2^r, on ordinary, huge and tiny results.
struct PowerCase {
    const char* name;
    const char* base;
    const char* exponent;
};

constexpr PowerCase kPowerCases[] = {
    {"2 ^ 0,5", "2", "0,5"},
    {"1,0001 ^ 12345,678", "1,0001", "12345,678"},
    {"10 ^ 4931,9", "10", "4931,9"},
    {"-3 ^ -4001", "-3", "-4001"},
    {"7 ^ -5850 (denormal)", "7", "-5850"},
};

void BM_Power(benchmark::State& state) {
    initFloatingPointEnvironment();
    const PowerCase& c = kPowerCases[state.range(0)];
    NullView view;
    Calculator prepared(view, ",");
    prepared.SetDisplayText(c.base);
    prepared.DoOperator(opPow);
    prepared.SetDisplayText(c.exponent);
    std::optional<Calculator> calc;
    const bench::RatioTimer timer;
    for (auto _ : state) {
        calc.emplace(prepared);
        calc->Result();
    }
    state.SetLabel(c.name);
    timer.report(state);
}
BENCHMARK(BM_Power)->DenseRange(0, std::size(kPowerCases) - 1);

// Paste of a 10 MB clipboard text, the size a user may paste by mistake; each iteration
// hands over a copy, as the window's clipboard does. The texts: "0," and ten million
// digits; the same with a letter at its end, which is refused; "0 000 ... 000 001,5", ten
// million characters of a number in digit groups (NBSP between them); and "5" amid ten
// million characters of tabs and line breaks.
constexpr std::size_t kTenMegabytes = 10'000'000;

void pasteTenMegabytes(benchmark::State& state, const std::string& text, const char* expected) {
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

void BM_PasteTenMegabytesNumber(benchmark::State& state) {
    pasteTenMegabytes(state, fraction(kTenMegabytes), "0,345678912345679");
}
BENCHMARK(BM_PasteTenMegabytesNumber)->Unit(benchmark::kMillisecond);

void BM_PasteTenMegabytesRefused(benchmark::State& state) {
    pasteTenMegabytes(state, fraction(kTenMegabytes - 1) + "x", "0");
}
BENCHMARK(BM_PasteTenMegabytesRefused)->Unit(benchmark::kMillisecond);

void BM_PasteTenMegabytesGrouped(benchmark::State& state) {
    std::string t = "0";
    t.reserve(kTenMegabytes + 8);
    while (t.size() < kTenMegabytes) t += "\xC2\xA0" "000";
    t += "\xC2\xA0" "001,5";
    pasteTenMegabytes(state, t, "1,5");
}
BENCHMARK(BM_PasteTenMegabytesGrouped)->Unit(benchmark::kMillisecond);

void BM_PasteTenMegabytesAmidBlanks(benchmark::State& state) {
    std::string blanks;
    while (blanks.size() < kTenMegabytes / 2) blanks += "\t\r\n";
    pasteTenMegabytes(state, blanks + "5" + blanks, "5");
}
BENCHMARK(BM_PasteTenMegabytesAmidBlanks)->Unit(benchmark::kMillisecond);

}  // namespace
