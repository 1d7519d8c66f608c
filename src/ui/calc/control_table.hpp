#pragma once
// Every control on the keypad panel, in creation order (which is stacking order: the
// group boxes come first so that cbInv and stP, drawn inside their frames but children
// of the panel, lie above them). Positions are pixels at 96 dpi, fonts in pixels.

#include <array>
#include <string_view>

class QObject;

namespace numeon {

class TfmCalc;

enum class ControlKind { Button, GroupBox, CheckBox, RadioGroup, Display, FocusSink, Indicator };

struct ControlFont {
    int pixelSize = 11;
    bool bold = false;
    bool black = false;  // in Ink::Black: black on a light scheme, readable on a dark one
};

// A click handler of the main window; Sender is the control that was clicked.
using ClickHandler = void (TfmCalc::*)(QObject* sender);

struct ControlRow {
    std::string_view name;
    ControlKind kind;
    int left, top, width, height;
    std::string_view caption;
    ControlFont font;
    int tabOrder;
    bool tabStop;
    bool routesKeyRelease;  // its key releases feed the keyboard map
    std::string_view hint;
    std::string_view accessibleName;
    ClickHandler onClick;
};

extern const std::array<ControlRow, 37> kControlTable;

// What a screen reader calls the bracket indicator; the window adds the count of open
// brackets, which its caption shows.
inline constexpr std::string_view kBracketIndicatorName = "Открытых скобок";

// The items of the angle-unit group, index 0 radians, index 1 degrees.
inline constexpr std::array<std::string_view, 2> kAngleUnitItems = {"Рад", "Град"};

}  // namespace numeon
