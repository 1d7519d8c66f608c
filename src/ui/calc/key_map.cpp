#include "ui/calc/key_map.hpp"

#include <QKeyEvent>
#include <Qt>

namespace numeon {
namespace {

// Key symbols of the keypad (X11 keysyms; xkbcommon uses the same numbers). Both
// platforms report them in nativeVirtualKey; the Wayland plugin sets no keypad flag.
constexpr std::uint32_t kKeysymKeypadFirst = 0xff80, kKeysymKeypadLast = 0xffbd;  // KP_Space..KP_9
constexpr std::uint32_t kKeysymKeypad0 = 0xffb0, kKeysymKeypad9 = 0xffb9;

struct KeypadSymbol {
    std::uint32_t keysym;
    int key;
};
constexpr KeypadSymbol kKeypadSymbols[] = {
    {0xffaa, vk::Multiply}, {0xffab, vk::Add}, {0xffad, vk::Subtract}, {0xffaf, vk::Divide},
    // The decimal key: KP_Decimal, or KP_Separator under layouts with a decimal comma
    // (Russian among them); with Num Lock off it is KP_Delete.
    {0xffae, vk::Decimal}, {0xffac, vk::Decimal}, {0xff9f, vk::Delete},
    {0xff8d, vk::Return},  // KP_Enter
};

// xkb keycodes (evdev code + 8; the X keycodes of a physical keyboard) of the main-row
// digits 1..9, 0 and of the letters the map uses.
constexpr std::uint32_t kScanDigit1 = 10, kScanDigit0 = 19;
struct ScanLetter {
    std::uint32_t scanCode;
    int key;
};
constexpr ScanLetter kScanLetters[] = {{40, vk::KeyD}, {26, vk::KeyE}, {31, vk::KeyI}, {33, vk::KeyP}};

bool isKeypadSymbol(std::uint32_t keysym) { return keysym >= kKeysymKeypadFirst && keysym <= kKeysymKeypadLast; }

// Keypad keys without a row (navigation keys with Num Lock off, KP_Equal, ...) give 0.
int keypadKeyOfSymbol(std::uint32_t keysym) {
    if (keysym >= kKeysymKeypad0 && keysym <= kKeysymKeypad9) return vk::Numpad0 + static_cast<int>(keysym - kKeysymKeypad0);
    for (const KeypadSymbol& symbol : kKeypadSymbols)
        if (symbol.keysym == keysym) return symbol.key;
    return 0;
}

// Events that carry no key symbol (synthesised ones) mark the keypad by a flag.
int keypadKeyOfQtKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return vk::Numpad0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk: return vk::Multiply;
    case Qt::Key_Plus: return vk::Add;
    case Qt::Key_Minus: return vk::Subtract;
    case Qt::Key_Slash: return vk::Divide;
    case Qt::Key_Period:
    case Qt::Key_Comma: return vk::Decimal;
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Delete: return vk::Delete;
    }
    return 0;
}

bool isLatinDigitOrLetter(int qtKey) {
    return (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z);
}

// A Latin digit or letter the key produces (Qt reports letters in upper case whatever
// Shift and Caps Lock say); letters other than D, E, I, P give 0.
int latinKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return vk::Digit0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_D: return vk::KeyD;
    case Qt::Key_E: return vk::KeyE;
    case Qt::Key_I: return vk::KeyI;
    case Qt::Key_P: return vk::KeyP;
    }
    return 0;
}

// Keys whose meaning no layout changes.
int layoutFreeKey(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F8) return vk::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_Print: return vk::Snapshot;
    case Qt::Key_Delete: return vk::Delete;
    }
    return 0;
}

// The main-row digit or map letter at a physical position; 0 elsewhere and for events
// without a scan code.
int keyAtPosition(std::uint32_t scanCode) {
    if (scanCode >= kScanDigit1 && scanCode < kScanDigit0) return vk::Digit0 + 1 + static_cast<int>(scanCode - kScanDigit1);
    if (scanCode == kScanDigit0) return vk::Digit0;
    for (const ScanLetter& letter : kScanLetters)
        if (letter.scanCode == scanCode) return letter.key;
    return 0;
}

}  // namespace

int VirtualKeyOf(const QKeyEvent& event) {
    const int qtKey = event.key();
    if (isKeypadSymbol(event.nativeVirtualKey())) return keypadKeyOfSymbol(event.nativeVirtualKey());
    if (event.modifiers().testFlag(Qt::KeypadModifier)) return keypadKeyOfQtKey(qtKey);
    if (isLatinDigitOrLetter(qtKey)) return latinKey(qtKey);
    if (const int key = layoutFreeKey(qtKey)) return key;
    return keyAtPosition(event.nativeScanCode());
}

const KeyRow* FindKeyRow(int key) {
    for (const KeyRow& row : kKeyTable)
        if (key >= row.firstKey && key <= row.lastKey) return &row;
    return nullptr;
}

}  // namespace numeon
