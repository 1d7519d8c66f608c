/*
 * Turns key and button commands into edits of one display text and calls on the arithmetic engine.
 * Digits, separator, sign and delete change the text alone; an operator parses that text, hands
 * the value to the engine and writes the engine's result back. The text is thus both the entry
 * buffer and the channel between bracket levels, and newEntry_ tells whether it holds a finished
 * result or an entry in progress.
 */
#include "calc/calc.hpp"

#include "calc/utf8.hpp"
#include "numfmt/numfmt.hpp"
#include "numfmt/pasted_number.hpp"

namespace numeon {

std::string DecimalSeparatorFor(std::string_view localeDecimalPoint) {
    if (utf8::length(localeDecimalPoint) == 1) return std::string(localeDecimalPoint);
    return ".";
}

Calculator::Calculator(CalcView& view, std::string separator)
    : view_(view), separator_(std::move(separator)) {}

void Calculator::SetDisplayText(const std::string& text) {
    // Equal text stops here, so the view hears only of real changes; newEntry_ is the caller's to
    // set.
    if (text == displayText_) return;
    displayText_ = text;
    view_.DisplayTextChanged(displayText_);
}

Extended Calculator::GetDisplayValue() const { return ParseNumber(displayText_, separator_); }

void Calculator::ShowResult() {
    SetDisplayText(FormatNumber(engine_.GetResult(), separator_));
    // The next digit or separator now starts a fresh number instead of extending the result.
    newEntry_ = true;
}

void Calculator::EnterDigit(char ch) {
    std::string t = displayText_;
    // Replacing a lone "0" avoids leading zeros: "0" then 7 gives "7", not "07".
    if (t == "0" || newEntry_) {
        t = std::string(1, ch);
    } else if (utf8::length(t) < kMaxEntryLength) {
        t += ch;
    }
    SetDisplayText(t);
    newEntry_ = false;
    view_.ParkFocus();
}

void Calculator::EnterSeparator() {
    if (newEntry_) {
        SetDisplayText("0" + separator_);
        newEntry_ = false;
    } else if (displayText_.find(separator_) == std::string::npos) {
        // No length limit here: the separator may become the 27th character.
        SetDisplayText(displayText_ + separator_);
    }
    view_.ParkFocus();
}

void Calculator::ToggleSign() {
    std::string t = displayText_;
    if (!t.empty() && t != "0") {
        if (t.front() == '-') {
            t.erase(0, 1);
        } else {
            t.insert(0, 1, '-');
        }
        SetDisplayText(t);
    }
    view_.ParkFocus();
}

void Calculator::DeleteLastChar() {
    std::string t = displayText_;
    if (!t.empty()) {
        const std::size_t chars = utf8::length(t);
        // "-5" becomes "0", since dropping only the 5 would leave a bare minus sign.
        if (chars == 2 && t.front() == '-') {
            t = "0";
        } else if (chars == 1 || newEntry_) {
            t = "0";  // a result is never shortened
        } else {
            // Removes a whole character, so a separator of several bytes is never cut in half.
            t.resize(t.size() - utf8::lastCharSize(t));
        }
    }
    SetDisplayText(t);
    view_.ParkFocus();
}

void Calculator::DoOperator(OpCode op) {
    // Parsed before the engine is touched: text that does not convert throws here and leaves the
    // engine unchanged.
    const Extended x = GetDisplayValue();
    ResultCode code = errNone;
    engine_.Evaluate(op, code, x);
    if (code == errNone) {
        ShowResult();
    } else {
        // The operand stays on the display, and newEntry_ keeps its value.
        view_.ShowMessageBox(code, mbkError);
    }
    view_.ParkFocus();
}

void Calculator::UpdateBracketLabel() {
    view_.SetBracketCaption("(=" + std::to_string(engine_.LevelCount()));
}

void Calculator::OpenBracket() {
    // Whatever was on the display is dropped: a bracket starts from 0, it does not
    // multiply the number before it.
    engine_.PushLevel();
    ShowResult();
    UpdateBracketLabel();
}

void Calculator::CloseBracket() {
    if (!engine_.HasLevels()) return;
    DoOperator(opNone);
    // The bracket closes even when its evaluation reported an error code.
    engine_.PopLevel();
    UpdateBracketLabel();
}

void Calculator::Result() {
    while (engine_.HasLevels()) CloseBracket();
    // By now the display holds the outermost bracket's result, which serves as the last operand.
    DoOperator(opNone);
}

void Calculator::Clear() {
    while (engine_.HasLevels()) engine_.PopLevel();
    engine_.ResetRegs();
    // Reads the engine, so it must follow the reset.
    ShowResult();
    UpdateBracketLabel();
    view_.ParkFocus();
}

void Calculator::ActivationReset() {
    Clear();
    // Empty the display first so that it is written anew, as one line "0".
    displayText_.clear();
    SetDisplayText("0");
    engine_.InitLevels();
    UpdateBracketLabel();
}

std::string Calculator::PasteNumber(const std::function<std::string()>& readClipboard) {
    Extended value = 0;
    try {
        value = ParsePastedNumber(readClipboard(), separator_);
    } catch (...) {
        view_.ShowMessageBox(msgClipboardNotNumber, mbkAttention);
        // Empty means failure already reported; Paste then leaves the display alone.
        return {};
    }
    return FormatNumber(value, separator_);
}

void Calculator::Paste(const std::function<std::string()>& readClipboard) {
    std::string result;
    try {
        result = PasteNumber(readClipboard);
    } catch (...) {
        SetDisplayText("0");
        return;
    }
    if (!result.empty()) SetDisplayText(result);
}

}  // namespace numeon
