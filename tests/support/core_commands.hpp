/*
 * Turns each step into one table row, one call or run of calls on the calculator, and a comparison
 * of its state before and after. The step function picks the row with one byte and passes it to
 * run, which takes a snapshot, lets execute act, checks the invariants and then judges exceptions,
 * NewEntry and the effect of the command. Problems come back as text, the empty text meaning
 * success, so the caller decides how to report them. Between steps the driver keeps the
 * calculator, a clipboard filled by copy, and the statistics.
 */
#pragma once
// Drives the calculator core with commands decoded from a byte stream, the way the
// window would call it, and checks after each one what must hold: the core invariants,
// and for the command just run its effect on NewEntry, the depth and the exceptions.
// The soak test feeds it random bytes, the core fuzzer the fuzzer's input.
//
// A Source provides `std::uint8_t byte()` and `std::string text(std::size_t n)`.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "numfmt/pasted_number.hpp"
#include "support/core_invariants.hpp"

namespace numeon::testing {

// The order matters in two places: execute turns the digit commands into characters by their
// numeric value, so they must start at 0 and stay in sequence, and checkEffect tests for
// arithmetic with the range Add to Pow, so nothing else may be put between those.
enum class Cmd : std::uint8_t {
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    DigitRun, Separator, Sign, Backspace,
    Add, Sub, Mul, Div, Pow,
    Open, OpenDeep, Close, Result, Clear,
    Sin, Cos, Tan, Ctg, Square, LogN, Pi, E,
    Inverse, AngleUnit, Paste, Copy, ActivationReset,
};

// What a command does to NewEntry when it completes without an exception.
enum class AfterEntry : std::uint8_t {
    False, True, Unchanged,
    OperatorLike,  // true, or unchanged when a message box reported an error code
    Any,           // "=" closes brackets one by one; each may report its own error
};

// What run needs to know in order to judge a command without a special case for each. The command
// is taken from the row and not from its position, so rows may stand in another order than the
// enumerators.
struct CommandRow {
    Cmd cmd;
    std::string_view name;
    bool readsDisplay;  // converts the display first: an invalid text throws there
    AfterEntry after;
};

// A byte selects a row by its remainder, so adding, removing or moving rows changes which commands
// a given seed or stored input replays. With 37 rows the 256 byte values do not divide evenly: the
// last three rows get 6 values each, the others 7.
inline constexpr std::array<CommandRow, 37> kCommands = {{
    {Cmd::Digit0, "0", false, AfterEntry::False},
    {Cmd::Digit1, "1", false, AfterEntry::False},
    {Cmd::Digit2, "2", false, AfterEntry::False},
    {Cmd::Digit3, "3", false, AfterEntry::False},
    {Cmd::Digit4, "4", false, AfterEntry::False},
    {Cmd::Digit5, "5", false, AfterEntry::False},
    {Cmd::Digit6, "6", false, AfterEntry::False},
    {Cmd::Digit7, "7", false, AfterEntry::False},
    {Cmd::Digit8, "8", false, AfterEntry::False},
    {Cmd::Digit9, "9", false, AfterEntry::False},
    {Cmd::DigitRun, "99..", false, AfterEntry::False},
    {Cmd::Separator, "sep", false, AfterEntry::False},
    {Cmd::Sign, "+/-", false, AfterEntry::Unchanged},
    {Cmd::Backspace, "<-", false, AfterEntry::Unchanged},
    {Cmd::Add, "+", true, AfterEntry::OperatorLike},
    {Cmd::Sub, "-", true, AfterEntry::OperatorLike},
    {Cmd::Mul, "x", true, AfterEntry::OperatorLike},
    {Cmd::Div, "/", true, AfterEntry::OperatorLike},
    {Cmd::Pow, "^", true, AfterEntry::OperatorLike},
    {Cmd::Open, "(", false, AfterEntry::True},
    {Cmd::OpenDeep, "((..", false, AfterEntry::True},
    {Cmd::Close, ")", true, AfterEntry::OperatorLike},
    {Cmd::Result, "=", true, AfterEntry::Any},
    {Cmd::Clear, "C", false, AfterEntry::True},
    {Cmd::Sin, "sin", true, AfterEntry::Unchanged},
    {Cmd::Cos, "cos", true, AfterEntry::Unchanged},
    {Cmd::Tan, "tan", true, AfterEntry::Unchanged},
    {Cmd::Ctg, "ctg", true, AfterEntry::True},
    {Cmd::Square, "sqr", true, AfterEntry::Unchanged},
    {Cmd::LogN, "ln", true, AfterEntry::Unchanged},
    {Cmd::Pi, "pi", false, AfterEntry::True},
    {Cmd::E, "e", false, AfterEntry::True},
    {Cmd::Inverse, "inv", false, AfterEntry::Unchanged},
    {Cmd::AngleUnit, "unit", false, AfterEntry::Unchanged},
    {Cmd::Paste, "paste", false, AfterEntry::Unchanged},
    {Cmd::Copy, "copy", false, AfterEntry::Unchanged},
    {Cmd::ActivationReset, "activate", false, AfterEntry::True},
}};

// Clipboard texts worth pasting, with "," standing for the current separator: values
// at the edges of the range and of the functions, scientific texts that typing can
// extend past validity, numbers as other programs write them, and texts that do not
// convert.
inline constexpr std::array<std::string_view, 37> kPasteTexts = {
    "1E20",      "1E4000",     "-1E-4000",        "9,99999999999999E4931", "1,18973149535723E4932",
    "1E4932",    "3,36210314311209E-4932",        "3,3621031431121E-4932", "1E-4950", "-0",
    "0,5",       "-1",         "1",               "90",                    "180",
    "45",        "9,3E18",     "6E20",            "11356",                 "11357",
    "-12000",    "1,05E2466",  "-1,1E2466",       "123456789012345678901234567890",
    "  7  ",     "1e5",        "1,5E-7",          "abc",                   "",
    "1E4999",    "-",          "1,5E493",         "1\u00A0234\u00A0567,89\n", "\u22121E\u221220",
    "\t3.5\r\n",  "12 34",
};

// Replaces every comma by the whole separator, which may be several bytes long: "1,5E-7" with "."
// gives "1.5E-7". Scanning byte by byte is sound for UTF-8, where the comma's byte does not occur
// inside a longer character.
inline std::string withSeparator(std::string_view text, std::string_view sep) {
    std::string out;
    for (const char c : text) {
        if (c == ',') {
            out += sep;
        } else {
            out += c;
        }
    }
    return out;
}

// How often the interesting paths were taken, so a run can show it reached them.
struct DriverStats {
    // This and the next count commands that ended in the exception; messageBoxes counts boxes, of
    // which one command can show several.
    long conversionErrors = 0;
    long faults = 0;
    long messageBoxes = 0;
    long invalidDisplays = 0;  // displays left not converting by entry
    // Taken after each command, so a depth reached and left again within one command does not
    // show.
    int maxDepth = 0;
};

// One calculator with its recording view, driven step by step. Just the two calculator exceptions
// are judged; an exception of another type leaves step and reaches the caller.
class CoreDriver {
public:
    explicit CoreDriver(std::string separator) : calc_(view_, std::move(separator)) {}

    Calculator& calc() { return calc_; }
    const RecordingView& view() const { return view_; }

    // Decodes and runs one command; returns what went wrong, or the empty text.
    template <class Source>
    std::string step(Source& src) {
        // The first byte chooses the command, and execute reads more for digit runs, deep brackets
        // and pastes. Steps therefore use up different numbers of bytes, and a change to what one
        // command reads shifts all that follow.
        const CommandRow& row = kCommands[src.byte() % kCommands.size()];
        last_ = row.name;
        return run(row, src);
    }

    // Points at a literal in the command table, so it stays valid after later steps and can be
    // collected in a history.
    std::string_view lastCommand() const { return last_; }
    // What the last command threw (the exception's message), or the empty text.
    const std::string& lastThrown() const { return lastThrown_; }
    const DriverStats& stats() const { return stats_; }

private:
    enum class Thrown { Nothing, Conversion, Fault };

    // The order is deliberate: what must hold after any outcome comes first, then the rules for a
    // command that threw, and last the rules for one that completed. The first broken rule is
    // returned.
    template <class Source>
    std::string run(const CommandRow& row, Source& src) {
        // Leaves the view with the boxes of this command alone; the checks below count them.
        view_.boxes.clear();
        const CoreSnapshot before = snapshotOf(calc_);
        // Has to be settled before the command runs, since the command may replace the display
        // that it converted.
        const bool validBefore = parses(before.display, calc_.DecimalSeparator());
        std::string pasted;
        bool pasteFails = false;
        Thrown thrown = Thrown::Nothing;
        lastThrown_.clear();
        try {
            execute(row.cmd, src, pasted, pasteFails);
        } catch (const ConversionError& e) {
            thrown = Thrown::Conversion;
            lastThrown_ = e.what();
        } catch (const FloatingPointError& e) {
            thrown = Thrown::Fault;
            lastThrown_ = e.what();
        }
        // Runs after an exception too, so a command that fails halfway must still leave a
        // consistent core.
        if (std::string e = checkInvariants(calc_, view_); !e.empty()) return e;
        const CoreSnapshot after = snapshotOf(calc_);
        count(thrown, after);
        // A close bracket with none open is expected to do nothing, not even convert the display,
        // so an invalid text must then cause no error.
        const bool reads = row.readsDisplay && (row.cmd != Cmd::Close || before.levelCount > 0);

        if (thrown != Thrown::Nothing) {
            if (!reads) return "threw although it does not read the display";
            if (thrown == Thrown::Conversion && validBefore) return "conversion error on a valid display";
            // One step of "=" may have closed brackets before the failing one.
            if (row.cmd == Cmd::Result) return after.levelCount <= before.levelCount ? "" : "depth grew";
            if (!(after == before)) return "a failed command changed the state";
            return {};
        }
        // The counterpart of the conversion check above: a command that reads an invalid display
        // must not complete quietly.
        if (reads && !validBefore) return "read a display that does not convert without an error";

        const bool boxShown = !view_.boxes.empty();
        switch (row.after) {
        case AfterEntry::False:
            if (after.newEntry) return "NewEntry still true";
            break;
        case AfterEntry::True:
            if (!after.newEntry) return "NewEntry still false";
            break;
        case AfterEntry::Unchanged:
            if (after.newEntry != before.newEntry) return "NewEntry changed";
            break;
        case AfterEntry::OperatorLike:
            if (row.cmd == Cmd::Close && before.levelCount == 0) {
                if (!(after == before) || boxShown) return "close bracket with none open did something";
            } else if (boxShown) {
                // Relies on the engine's error messages having numbers up to msgNotComputable; a
                // message numbered above it is not accepted from an operator.
                if (view_.boxes.size() != 1 || view_.boxes[0].second != mbkError || view_.boxes[0].first > msgNotComputable)
                    return "operator reported something other than one engine error";
                // The depth is left out here on purpose: a close bracket that reports an error
                // still removes its level, which checkEffect requires.
                if (after.display != before.display || after.newEntry != before.newEntry)
                    return "an engine error changed the display";
            } else if (!after.newEntry) {
                return "NewEntry false after an evaluation";
            }
            break;
        case AfterEntry::Any: break;
        }
        return checkEffect(row.cmd, before, after, pasted, pasteFails);
    }

    // Called once the invariants have passed. A display that stays invalid over several commands
    // is counted after each of them.
    void count(Thrown thrown, const CoreSnapshot& after) {
        stats_.conversionErrors += thrown == Thrown::Conversion;
        stats_.faults += thrown == Thrown::Fault;
        stats_.messageBoxes += static_cast<long>(view_.boxes.size());
        stats_.maxDepth = std::max(stats_.maxDepth, after.levelCount);
        if (!parses(after.display, calc_.DecimalSeparator())) ++stats_.invalidDisplays;
    }

    // Called for commands that completed without an exception, so each case can demand the full
    // effect. Commands without a case are held to the NewEntry rule and, unless they touch the
    // engine, to the comparison at the end.
    std::string checkEffect(Cmd cmd, const CoreSnapshot& before, const CoreSnapshot& after, const std::string& pasted,
                            bool pasteFails) {
        const std::string& sep = calc_.DecimalSeparator();
        switch (cmd) {
        case Cmd::Digit0: case Cmd::Digit1: case Cmd::Digit2: case Cmd::Digit3: case Cmd::Digit4:
        case Cmd::Digit5: case Cmd::Digit6: case Cmd::Digit7: case Cmd::Digit8: case Cmd::Digit9:
        case Cmd::DigitRun:
            // A display that is already longer than the limit, as a pasted number may be, is
            // allowed to keep its length but not to grow. Lengths are in characters, because a
            // separator can take two bytes.
            if (utf8::length(after.display) > std::max(Calculator::kMaxEntryLength, utf8::length(before.display)))
                return "a digit went past the entry limit";
            break;
        case Cmd::Open:
            if (after.levelCount != before.levelCount + 1 || after.display != "0") return "open bracket";
            break;
        case Cmd::OpenDeep:
            // The number of brackets was drawn inside execute and is not known here, so the check
            // is limited to a greater depth.
            if (after.levelCount <= before.levelCount || after.display != "0") return "open brackets";
            break;
        case Cmd::Close:
            if (before.levelCount > 0 && after.levelCount != before.levelCount - 1) return "close bracket depth";
            break;
        case Cmd::Result:
            if (after.levelCount != 0) return "brackets left open by =";
            break;
        case Cmd::Clear:
        case Cmd::ActivationReset: return checkCleared(calc_, view_);
        case Cmd::Copy:
            if (calc_.CopyText() != after.display) return "copy gave " + calc_.CopyText();
            // Kept for later pastes, so texts that the display really showed find their way back
            // in.
            clipboard_ = calc_.CopyText();
            break;
        case Cmd::Paste: {
            std::optional<Extended> value;
            // A clipboard that cannot be read leaves the value empty, just as a text that is no
            // number does; both must keep the display and show the same message.
            if (!pasteFails) {
                try {
                    value = ParsePastedNumber(pasted, sep);
                } catch (const ConversionError&) {
                }
            }
            const bool accepted = value.has_value();
            // An accepted number is shown as formatted from its value, not as the text that was
            // pasted.
            const std::string expected = accepted ? FormatNumber(*value, sep) : before.display;
            if (after.display != expected) return "paste of '" + pasted + "' shows " + after.display;
            const bool refusal = view_.boxes.size() == 1 && view_.boxes[0].first == msgClipboardNotNumber &&
                                 view_.boxes[0].second == mbkAttention;
            // Acceptance must be silent, and refusal must show exactly one box, with this message
            // and this kind.
            if (accepted ? !view_.boxes.empty() : !refusal) return "paste of '" + pasted + "': wrong message";
            break;
        }
        default: break;
        }
        // Nothing but the bracket and clear commands and the arithmetic touch the engine.
        const bool touchesEngine = cmd == Cmd::Open || cmd == Cmd::OpenDeep || cmd == Cmd::Close ||
                                   cmd == Cmd::Result || cmd == Cmd::Clear || cmd == Cmd::ActivationReset ||
                                   (cmd >= Cmd::Add && cmd <= Cmd::Pow);
        if (!touchesEngine) {
            // Overwrites the two fields that entry and functions may change and compares the rest,
            // so a field added to the snapshot and its comparison is covered without a change
            // here.
            CoreSnapshot same = after;
            same.display = before.display;
            same.newEntry = before.newEntry;
            if (!(same == before)) return "the engine changed";
        }
        return {};
    }

    // Maps a command to its calls and reads its extra arguments from the source. The pasted text
    // and the failure flag go back to run, because checkEffect works out the expected result from
    // them.
    template <class Source>
    void execute(Cmd cmd, Source& src, std::string& pasted, bool& pasteFails) {
        switch (cmd) {
        case Cmd::Digit0: case Cmd::Digit1: case Cmd::Digit2: case Cmd::Digit3: case Cmd::Digit4:
        case Cmd::Digit5: case Cmd::Digit6: case Cmd::Digit7: case Cmd::Digit8: case Cmd::Digit9:
            calc_.EnterDigit(static_cast<char>('0' + static_cast<int>(cmd)));
            break;
        case Cmd::DigitRun:
            // Types 1 to 32 digits, counting down: a byte of 11 gives twelve digits, 210987654321.
            // The longer runs go on typing after the entry limit is reached.
            for (int n = src.byte() % 32 + 1; n > 0; --n) calc_.EnterDigit(static_cast<char>('0' + n % 10));
            break;
        case Cmd::Separator: calc_.EnterSeparator(); break;
        case Cmd::Sign: calc_.ToggleSign(); break;
        case Cmd::Backspace: calc_.DeleteLastChar(); break;
        case Cmd::Add: calc_.DoOperator(opAdd); break;
        case Cmd::Sub: calc_.DoOperator(opSub); break;
        case Cmd::Mul: calc_.DoOperator(opMul); break;
        case Cmd::Div: calc_.DoOperator(opDiv); break;
        case Cmd::Pow: calc_.DoOperator(opPow); break;
        case Cmd::Open: calc_.OpenBracket(); break;
        case Cmd::OpenDeep:
            // Opens 1 to 64 levels at once, so that great depths are reached although single open
            // and close commands tend to balance out.
            for (int n = src.byte() % 64 + 1; n > 0; --n) calc_.OpenBracket();
            break;
        case Cmd::Close: calc_.CloseBracket(); break;
        case Cmd::Result: calc_.Result(); break;
        case Cmd::Clear: calc_.Clear(); break;
        case Cmd::Sin: calc_.FunctionSin(); break;
        case Cmd::Cos: calc_.FunctionCos(); break;
        case Cmd::Tan: calc_.FunctionTan(); break;
        case Cmd::Ctg: calc_.FunctionCtg(); break;
        case Cmd::Square: calc_.FunctionSquare(); break;
        case Cmd::LogN: calc_.FunctionLogN(); break;
        case Cmd::Pi: calc_.ConstantPi(); break;
        case Cmd::E: calc_.ConstantE(); break;
        case Cmd::Inverse: calc_.SetInverse(!calc_.Inverse()); break;
        case Cmd::AngleUnit:
            calc_.SetAngleUnit(calc_.Unit() == AngleUnit::Degrees ? AngleUnit::Radians : AngleUnit::Degrees);
            break;
        case Cmd::Paste: {
            // Splits the 256 values into 96 for the prepared texts, 48 for the text last copied,
            // 96 for up to 47 bytes from the source, and 16 for a clipboard that fails.
            const std::uint8_t kind = src.byte();
            if (kind < 96) {
                pasted = withSeparator(kPasteTexts[kind % kPasteTexts.size()], calc_.DecimalSeparator());
            } else if (kind < 144) {
                pasted = clipboard_;
            } else if (kind < 240) {
                pasted = src.text(src.byte() % 48);
            } else {
                pasteFails = true;  // the clipboard cannot be read
            }
            // The text is handed over through a function, so the failure happens inside Paste and
            // has to be dealt with there; run does not catch a runtime_error. The function refers
            // to local variables and must not be called after Paste returns.
            calc_.Paste([&]() -> std::string {
                if (pasteFails) throw std::runtime_error("clipboard busy");
                return pasted;
            });
            break;
        }
        case Cmd::Copy: break;  // checked against the display afterwards
        case Cmd::ActivationReset: calc_.ActivationReset(); break;
        }
    }

    // Declared before the calculator because members are built in this order and the calculator is
    // given the view on construction.
    RecordingView view_;
    Calculator calc_;
    // Starts as a number, so a paste before the first copy has something valid to read.
    std::string clipboard_ = "0";
    std::string_view last_;
    std::string lastThrown_;
    DriverStats stats_;
};

}  // namespace numeon::testing
