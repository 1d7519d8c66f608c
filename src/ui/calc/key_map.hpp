#pragma once
// The keyboard map: each key named by its virtual-key code, the command it runs on the
// key's release, and the one translation from the toolkit's key events to those codes.

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

class QKeyEvent;

namespace numeon {

namespace vk {
inline constexpr int Back = 8, Return = 13, Escape = 27, Space = 32, Snapshot = 44, Delete = 46;
inline constexpr int Digit0 = 48, KeyD = 68, KeyE = 69, KeyI = 73, KeyP = 80;
inline constexpr int Numpad0 = 96, Multiply = 106, Add = 107, Subtract = 109, Decimal = 110, Divide = 111;
inline constexpr int F1 = 112, F8 = 119;
// Main-row keys named by the character they type: no virtual-key code stands for a
// character whatever key types it, so these lie above the virtual-key codes.
inline constexpr int TypedAdd = 0x100, TypedSubtract = 0x101, TypedMultiply = 0x102, TypedDivide = 0x103;
inline constexpr int TypedEquals = 0x104, TypedPower = 0x105, TypedLeftBracket = 0x106, TypedRightBracket = 0x107;
inline constexpr int TypedDecimal = 0x108;
}  // namespace vk

// The virtual-key code of a key event, 0 for keys the map does not know. One rule for
// X11 and Wayland, physical and virtual keyboards:
// - keypad keys by their keypad key symbol (nativeVirtualKey), which also tells whether
//   Num Lock is on; events without native data by the toolkit's keypad flag;
// - a key that produces a Latin digit or letter is that key wherever it sits, so
//   keyboards that bring their own keymap (on-screen keyboards, wtype) work; of the
//   letters only D, E, I and P act;
// - keys whose meaning no layout changes (Enter, Esc, F1..F8, ...) by the toolkit key;
// - any other main-row digit or D/E/I/P key by its physical position (nativeScanCode,
//   the xkb keycode on both platforms), so Shift, Caps Lock, AZERTY and the Russian
//   layout leave such a key what it is (KeyOf asks TypedKeyOf first, for the keys that
//   type an operator).
int VirtualKeyOf(const QKeyEvent& event);

// The code of a key that types one of + - * / × ÷ = ^ ( ) . , with the modifiers held
// (the key event's text), 0 for any other key. Keys held with Ctrl, Alt or Meta and
// keypad keys type nothing here: they keep their codes above. A main-row digit key
// stays its digit unless Shift or AltGr is held: AZERTY types & é " ' ( - è _ ç à on
// those keys without Shift, and the digits with it.
int TypedKeyOf(const QKeyEvent& event);

// What a key means: the character it types, else its virtual-key code.
int KeyOf(const QKeyEvent& event);

// Every key acts on its release with the meaning its press gave it, so the meaning is
// kept from press to release for each physical key (its scan code): Shift let go
// before the 8 still multiplies. A release whose press was not seen means what it
// types itself.
//
// The dead circumflex of German and French layouts types nothing by itself; as in any
// text field it gives ^ when it is followed by Space or pressed twice, and it is
// forgotten at any other key, which then acts as itself.
class KeyMeanings {
public:
    void pressed(const QKeyEvent& press);
    // The code the released key acts with.
    int released(const QKeyEvent& release);
    // The keyboard went elsewhere: releases of keys down now will not come here.
    void forget();

private:
    std::unordered_map<std::uint32_t, int> byScanCode_;
    bool deadCircumflex_ = false;
};

enum class KeyAction { Click, Digit, DeleteLastChar, ToggleAngleUnit, ToggleInverse, TriggerMenu };

struct KeyRow {
    int firstKey, lastKey;  // a range of codes sharing one command
    KeyAction action;
    std::string_view target;  // the control or menu item the action works on
    int digitBase;            // Digit: the digit is '0' + key - digitBase
};

// clang-format off
inline constexpr std::array<KeyRow, 34> kKeyTable = {{
    {vk::Back,        vk::Back,        KeyAction::DeleteLastChar,  "btBkSpace",   0},
    {vk::Return,      vk::Return,      KeyAction::Click,           "btRes",       0},
    {vk::Escape,      vk::Escape,      KeyAction::Click,           "btClear",     0},
    {vk::Space,       vk::Space,       KeyAction::Click,           "btPlusMinus", 0},
    {vk::Snapshot,    vk::Snapshot,    KeyAction::Click,           "btFormer",    0},
    {vk::Delete,      vk::Delete,      KeyAction::Click,           "btFormer",    0},
    {vk::Digit0,      vk::Digit0 + 9,  KeyAction::Digit,           "",            vk::Digit0},
    {vk::KeyD,        vk::KeyD,        KeyAction::ToggleAngleUnit, "rgDeg",       0},
    {vk::KeyE,        vk::KeyE,        KeyAction::Click,           "biE",         0},
    {vk::KeyI,        vk::KeyI,        KeyAction::ToggleInverse,   "cbInv",       0},
    {vk::KeyP,        vk::KeyP,        KeyAction::Click,           "btPi",        0},
    {vk::Numpad0,     vk::Numpad0 + 9, KeyAction::Digit,           "",            vk::Numpad0},
    {vk::Multiply,    vk::Multiply,    KeyAction::Click,           "btMul",       0},
    {vk::Add,         vk::Add,         KeyAction::Click,           "btSum",       0},
    {vk::Subtract,    vk::Subtract,    KeyAction::Click,           "btDec",       0},
    {vk::Decimal,     vk::Decimal,     KeyAction::Click,           "btFormer",    0},
    {vk::Divide,      vk::Divide,      KeyAction::Click,           "btDiv",       0},
    {vk::F1,          vk::F1,          KeyAction::TriggerMenu,     "mn1HelpShow", 0},
    {vk::F1 + 1,      vk::F1 + 1,      KeyAction::Click,           "btSin",       0},
    {vk::F1 + 2,      vk::F1 + 2,      KeyAction::Click,           "btCos",       0},
    {vk::F1 + 3,      vk::F1 + 3,      KeyAction::Click,           "btTan",       0},
    {vk::F1 + 4,      vk::F1 + 4,      KeyAction::Click,           "btCtg",       0},
    {vk::F1 + 5,      vk::F1 + 5,      KeyAction::Click,           "btSquare",    0},
    {vk::F1 + 6,      vk::F1 + 6,      KeyAction::Click,           "btLogN",      0},
    {vk::F8,          vk::F8,          KeyAction::Click,           "btPow",       0},
    {vk::TypedAdd,          vk::TypedAdd,          KeyAction::Click,     "btSum",       0},
    {vk::TypedSubtract,     vk::TypedSubtract,     KeyAction::Click,     "btDec",       0},
    {vk::TypedMultiply,     vk::TypedMultiply,     KeyAction::Click,     "btMul",       0},
    {vk::TypedDivide,       vk::TypedDivide,       KeyAction::Click,     "btDiv",       0},
    {vk::TypedEquals,       vk::TypedEquals,       KeyAction::Click,     "btRes",       0},
    {vk::TypedPower,        vk::TypedPower,        KeyAction::Click,     "btPow",       0},
    {vk::TypedLeftBracket,  vk::TypedLeftBracket,  KeyAction::Click,     "btLBrac",     0},
    {vk::TypedRightBracket, vk::TypedRightBracket, KeyAction::Click,     "btRBrac",     0},
    {vk::TypedDecimal,      vk::TypedDecimal,      KeyAction::Click,     "btFormer",    0},
}};
// clang-format on

// The row for a code, or nullptr when the key does nothing.
const KeyRow* FindKeyRow(int key);

}  // namespace numeon
