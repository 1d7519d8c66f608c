#pragma once
// A CalcView that records what the core asked of the window, and a small driver that
// turns a line of key names into core commands, so tests read as key sequences.

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "calc/calc.hpp"

namespace numeon::testing {

struct RecordingView : CalcView {
    std::vector<std::pair<int, int>> boxes;  // (index, kind)
    std::string display = "0";
    std::string bracketCaption = "(=0";
    FunctionCaptions captions{"Sin", "Cos", "Tan", "Ctg", "x^2", "Ln x"};
    int parks = 0;

    void ShowMessageBox(std::int32_t index, std::int32_t kind) override { boxes.emplace_back(index, kind); }
    void DisplayTextChanged(const std::string& text) override {
        display = text;
        ++parks;  // the display's change event parks the focus
    }
    void SetBracketCaption(const std::string& caption) override { bracketCaption = caption; }
    void SetFunctionCaptions(const FunctionCaptions& c) override { captions = c; }
    void ParkFocus() override { ++parks; }
};

// Keys: digits (a run of digits types each one), "," separator, "+/-" sign, "<-"
// backspace, + - x / ^, ( ) =, "C" clear, sin cos tan ctg sqr ln pi e, "inv" toggles
// the inverse switch, "rad"/"deg" choose the angle unit, "paste:TEXT" pastes TEXT.
inline void press(Calculator& calc, const std::string& key) {
    if (key.find_first_not_of("0123456789") == std::string::npos) {
        for (char ch : key) calc.EnterDigit(ch);
    } else if (key == ",") calc.EnterSeparator();
    else if (key == "+/-") calc.ToggleSign();
    else if (key == "<-") calc.DeleteLastChar();
    else if (key == "+") calc.DoOperator(opAdd);
    else if (key == "-") calc.DoOperator(opSub);
    else if (key == "x") calc.DoOperator(opMul);
    else if (key == "/") calc.DoOperator(opDiv);
    else if (key == "^") calc.DoOperator(opPow);
    else if (key == "(") calc.OpenBracket();
    else if (key == ")") calc.CloseBracket();
    else if (key == "=") calc.Result();
    else if (key == "C") calc.Clear();
    else if (key == "sin") calc.FunctionSin();
    else if (key == "cos") calc.FunctionCos();
    else if (key == "tan") calc.FunctionTan();
    else if (key == "ctg") calc.FunctionCtg();
    else if (key == "sqr") calc.FunctionSquare();
    else if (key == "ln") calc.FunctionLogN();
    else if (key == "pi") calc.ConstantPi();
    else if (key == "e") calc.ConstantE();
    else if (key == "inv") calc.SetInverse(!calc.Inverse());
    else if (key == "rad") calc.SetAngleUnit(AngleUnit::Radians);
    else if (key == "deg") calc.SetAngleUnit(AngleUnit::Degrees);
    else if (key.rfind("paste:", 0) == 0) calc.Paste([&] { return key.substr(6); });
    else throw std::invalid_argument("unknown key " + key);
}

inline void pressAll(Calculator& calc, const std::string& keys) {
    std::istringstream in(keys);
    for (std::string key; in >> key;) press(calc, key);
}

}  // namespace numeon::testing
