#pragma once
// What holds for the calculator core after every command, whatever came before. The
// soak test and the core fuzzer both check it; each check returns an empty text when
// all is well and otherwise says what is wrong, so either caller can report it its way.

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/calc.hpp"
#include "calc/utf8.hpp"
#include "numfmt/numfmt.hpp"
#include "support/recording_view.hpp"

namespace numeon::testing {

// Everything a command may change in the core; registers compared bit for bit.
struct CoreSnapshot {
    std::string display;
    bool newEntry = false;
    PendingOpsArray pendingOps{};
    RegsArray regs{};
    Extended curResult = 0;
    std::int32_t levelCount = 0;
    std::size_t stackSize = 0;
};

inline CoreSnapshot snapshotOf(const Calculator& calc) {
    const Engine& e = calc.engine();
    return {calc.GetDisplayText(), calc.NewEntry(), e.PendingOps(), e.Regs(),
            e.GetResult(),         e.LevelCount(),  e.LevelStack().size()};
}

inline bool sameBits(Extended a, Extended b) {
    return a.significand() == b.significand() && a.signExponent() == b.signExponent();
}

inline bool operator==(const CoreSnapshot& a, const CoreSnapshot& b) {
    for (std::size_t i = 0; i < kLevels; ++i) {
        if (!sameBits(a.regs[i], b.regs[i])) return false;
    }
    return a.display == b.display && a.newEntry == b.newEntry && a.pendingOps == b.pendingOps &&
           sameBits(a.curResult, b.curResult) && a.levelCount == b.levelCount && a.stackSize == b.stackSize;
}

inline bool parses(std::string_view text, std::string_view separator) {
    try {
        (void)ParseNumber(text, separator);
        return true;
    } catch (const ConversionError&) {
        return false;
    }
}

inline std::size_t countOf(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The only texts that do not convert and that entry can reach (the separator staying
// the same): a scientific display, as FormatNumber writes it, extended by typing after
// a function or a paste left NewEntry false. Digits then lengthen the exponent (1E40000,
// or 1,5E4933 beyond the range), a separator follows it (1E20,) with digits after it,
// and backspace may cut the exponent first (1E-, which still converts, then 1E-,).
// Shape: [-] d [sep digits] E [-] digits* [sep digits*], d from 1 to 9.
inline bool isExtendedScientific(std::string_view t, std::string_view sep) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t begin = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        return i - begin;
    };
    auto separator = [&] {
        if (!t.substr(i).starts_with(sep)) return false;
        i += sep.size();
        return true;
    };
    if (i < t.size() && t[i] == '-') ++i;
    if (i >= t.size() || t[i] < '1' || t[i] > '9') return false;
    ++i;
    if (separator() && digits() == 0) return false;
    if (i >= t.size() || t[i] != 'E') return false;
    ++i;
    if (i < t.size() && t[i] == '-') ++i;
    digits();
    if (separator()) digits();
    return i == t.size();
}

// Entry stops digits at kMaxEntryLength characters; one separator and one sign can
// still be added after that. FormatNumber texts are shorter.
inline constexpr std::size_t kMaxDisplayLength = Calculator::kMaxEntryLength + 2;

inline std::string checkDisplay(const Calculator& calc) {
    const std::string& t = calc.GetDisplayText();
    const std::string& sep = calc.DecimalSeparator();
    if (t.empty()) return "empty display";
    if (utf8::length(t) > kMaxDisplayLength) return "display longer than entry allows: " + t;
    if (countOf(t, sep) > 1) return "more than one separator: " + t;
    if (parses(t, sep)) return {};
    if (calc.NewEntry()) return "a shown result does not convert: " + t;
    if (!isExtendedScientific(t, sep)) return "entry made a text that does not convert: " + t;
    return {};
}

inline std::string checkInvariants(const Calculator& calc, const RecordingView& view) {
    if (view.display != calc.GetDisplayText())
        return "window shows '" + view.display + "' but the display is '" + calc.GetDisplayText() + "'";
    if (std::string e = checkDisplay(calc); !e.empty()) return e;

    const Engine& engine = calc.engine();
    if (view.bracketCaption != "(=" + std::to_string(engine.LevelCount()))
        return "bracket indicator " + view.bracketCaption + " at depth " + std::to_string(engine.LevelCount());
    if (engine.LevelCount() < 0 || engine.LevelStack().size() != static_cast<std::size_t>(engine.LevelCount()))
        return "level stack holds " + std::to_string(engine.LevelStack().size()) + " frames at depth " +
               std::to_string(engine.LevelCount());
    // Memory stays flat: the storage goes whenever the last bracket closes.
    if (engine.LevelCount() == 0 && engine.LevelStack().capacity() != 0)
        return "level stack keeps capacity " + std::to_string(engine.LevelStack().capacity()) + " at depth 0";
    for (std::size_t i = 0; i < kLevels; ++i) {
        if (!isfinite(engine.Regs()[i])) return "register " + std::to_string(i) + " not finite";
    }
    if (!isfinite(engine.GetResult())) return "CurResult not finite";

    const bool inverse = view.captions[0] == "ArcSin";
    if (inverse != calc.Inverse() || view.captions[5] != (inverse ? "Exp" : "Ln x"))
        return "function captions do not follow the inverse switch";
    for (const auto& [index, kind] : view.boxes) {
        if (index < 0 || index >= static_cast<int>(MessageTexts.size()) || kind < 0 ||
            kind >= static_cast<int>(MessageBoxCaptions.size()))
            return "message box " + std::to_string(index) + " of kind " + std::to_string(kind);
    }
    return {};
}

// The state after the clear command and after the first activation.
inline std::string checkCleared(const Calculator& calc, const RecordingView& view) {
    const Engine& e = calc.engine();
    for (std::size_t i = 0; i < kLevels; ++i) {
        if (e.PendingOps()[i] != opNone || !sameBits(e.Regs()[i], 0.0_x))
            return "level " + std::to_string(i) + " not reset";
    }
    if (!sameBits(e.GetResult(), 0.0_x)) return "CurResult not reset";
    if (e.LevelCount() != 0 || e.LevelStack().capacity() != 0) return "levels not released";
    if (calc.GetDisplayText() != "0" || !calc.NewEntry()) return "display not a fresh 0";
    if (view.bracketCaption != "(=0") return "indicator shows " + view.bracketCaption;
    return {};
}

}  // namespace numeon::testing
