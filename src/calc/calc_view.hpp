#pragma once
// What the calculator core asks of its window. The core owns the display text and the
// calculator's state; the window shows them and owns focus and modal boxes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace numeon {

// Captions of btSin, btCos, btTan, btCtg, btSquare and btLogN, in that order.
using FunctionCaptions = std::array<std::string_view, 6>;

class CalcView {
public:
    virtual ~CalcView() = default;

    // A modal box with the text MessageTexts[index] under the caption of kind; returns
    // when it is closed. Index -1 or an unknown kind shows nothing.
    virtual void ShowMessageBox(std::int32_t index, std::int32_t kind) = 0;
    // The display text changed; the window shows it, which also parks the focus.
    virtual void DisplayTextChanged(const std::string& text) = 0;
    virtual void SetBracketCaption(const std::string& caption) = 0;
    virtual void SetFunctionCaptions(const FunctionCaptions& captions) = 0;
    // Moves the keyboard focus to the focus sink edHide.
    virtual void ParkFocus() = 0;
};

}  // namespace numeon
