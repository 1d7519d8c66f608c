#pragma once
// The calculator's behaviour without widgets: the display text and NewEntry, number
// entry, the arithmetic, bracket and clear commands, the scientific functions and the
// text side of copy and paste. Each public command is what one key or button does.
//
// Errors the calculator foresees end in a message box through CalcView. Everything else
// (a display text that does not convert, a floating-point fault) leaves the command as
// an exception at the step where it arises, with the state as far as it had got.

#include <functional>
#include <string>
#include <string_view>

#include "calc/calc_view.hpp"
#include "calc/messages.hpp"
#include "engine/engene.hpp"

namespace numeon {

enum class AngleUnit { Radians = 0, Degrees = 1 };

// The decimal separator the display uses for a locale's decimal point: the point
// itself when it is a single character, "." otherwise.
std::string DecimalSeparatorFor(std::string_view localeDecimalPoint);

class Calculator {
public:
    static constexpr std::size_t kMaxEntryLength = 26;

    explicit Calculator(CalcView& view, std::string separator = ".");

    // Display and number entry.
    const std::string& GetDisplayText() const { return displayText_; }
    void SetDisplayText(const std::string& text);
    Extended GetDisplayValue() const;  // throws ConversionError
    void ShowResult();
    void EnterDigit(char ch);
    void EnterSeparator();
    void ToggleSign();
    void DeleteLastChar();
    void DoOperator(OpCode op);

    // Brackets, "=", clear, and the reset at the window's first activation.
    void OpenBracket();
    void CloseBracket();
    void Result();
    void Clear();
    void ActivationReset();
    void UpdateBracketLabel();
    std::int32_t OpenBrackets() const { return engine_.LevelCount(); }

    // Scientific functions; the switches are read when a command runs.
    void SetInverse(bool inverse);           // relabels the six function buttons
    void SetAngleUnit(AngleUnit unit);
    void FunctionSin();
    void FunctionCos();
    void FunctionTan();
    void FunctionCtg();
    void FunctionSquare();
    void FunctionLogN();
    void ConstantPi();
    void ConstantE();

    // Clipboard, text side. Paste reads the clipboard's text with ParsePastedNumber, which
    // takes numbers as other programs write them. readClipboard may throw; any failure
    // there or in the conversion shows msgClipboardNotNumber and leaves the display as it was.
    std::string CopyText() const { return displayText_; }
    void Paste(const std::function<std::string()>& readClipboard);

    const std::string& DecimalSeparator() const { return separator_; }
    void SetDecimalSeparator(std::string separator) { separator_ = std::move(separator); }
    bool NewEntry() const { return newEntry_; }
    bool Inverse() const { return inverse_; }
    AngleUnit Unit() const { return unit_; }
    const Engine& engine() const { return engine_; }

private:
    std::string PasteNumber(const std::function<std::string()>& readClipboard);
    void showValue(Extended value);
    void sineOrCosine(Extended (*direct)(Extended), Extended (*arc)(Extended));
    Extended toRadians(Extended x) const;
    Extended fromRadians(Extended r) const;

    CalcView& view_;
    Engine engine_;
    std::string displayText_ = "0";
    bool newEntry_ = false;
    std::string separator_;
    bool inverse_ = false;
    AngleUnit unit_ = AngleUnit::Degrees;
};

}  // namespace numeon
