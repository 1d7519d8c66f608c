#include "ui/calc/key_map.hpp"

#include <QKeyEvent>
#include <Qt>

#include <algorithm>
#include <iterator>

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

struct TypedCharacter {
    char16_t character;
    int key;
};
constexpr TypedCharacter kTypedCharacters[] = {
    {u'+', vk::TypedAdd},      {u'-', vk::TypedSubtract},        {u'\u2212', vk::TypedSubtract},  // minus sign
    {u'*', vk::TypedMultiply}, {u'\u00d7', vk::TypedMultiply},   // ×
    {u'/', vk::TypedDivide},   {u'\u00f7', vk::TypedDivide},     // ÷
    {u'=', vk::TypedEquals},   {u'^', vk::TypedPower},
    {u'(', vk::TypedLeftBracket}, {u')', vk::TypedRightBracket},
    {u'.', vk::TypedDecimal},  {u',', vk::TypedDecimal},
};

// The xkb keysym of the dead circumflex, and the modifier mask of AltGr (ISO_Level3_Shift
// on Mod5 in the standard keymaps, X11's state and xkbcommon's alike).
constexpr std::uint32_t kKeysymDeadCircumflex = 0xfe52;
constexpr std::uint32_t kNativeAltGr = 0x80;

// The one character a key types: the event's text, or for an event without text (a
// synthesised one) the character its toolkit key stands for.
char16_t typedCharacter(const QKeyEvent& event) {
    const QString text = event.text();
    if (text.size() == 1) return text.front().unicode();
    if (text.isEmpty() && event.key() > 0x20 && event.key() < 0xffff) return static_cast<char16_t>(event.key());
    return 0;
}

// Shift or AltGr chooses another level of the key than the one printed first on it.
bool levelChosen(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ShiftModifier | Qt::GroupSwitchModifier)) return true;
    return event.nativeScanCode() != 0 && (event.nativeModifiers() & kNativeAltGr) != 0;
}

bool isMainRowDigitKey(std::uint32_t scanCode) { return scanCode >= kScanDigit1 && scanCode <= kScanDigit0; }

bool isDeadCircumflex(const QKeyEvent& event) {
    return event.key() == Qt::Key_Dead_Circumflex || event.nativeVirtualKey() == kKeysymDeadCircumflex;
}

// Shift, Ctrl, AltGr and the like: held with a key, not keys of their own here.
bool isModifierKey(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    }
    return false;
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

int TypedKeyOf(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
    if (isKeypadSymbol(event.nativeVirtualKey()) || event.modifiers().testFlag(Qt::KeypadModifier)) return 0;
    const char16_t typed = typedCharacter(event);
    const auto found = std::find_if(std::begin(kTypedCharacters), std::end(kTypedCharacters),
                                    [typed](const TypedCharacter& c) { return c.character == typed; });
    if (found == std::end(kTypedCharacters)) return 0;
    if (isMainRowDigitKey(event.nativeScanCode()) && !levelChosen(event)) return 0;
    return found->key;
}

int KeyOf(const QKeyEvent& event) {
    if (const int typed = TypedKeyOf(event)) return typed;
    return VirtualKeyOf(event);
}

void KeyMeanings::pressed(const QKeyEvent& press) {
    if (press.isAutoRepeat() || isModifierKey(press)) return;
    int key = 0;
    if (isDeadCircumflex(press)) {
        key = deadCircumflex_ ? vk::TypedPower : 0;
        deadCircumflex_ = !deadCircumflex_;
    } else {
        key = KeyOf(press);
        if (deadCircumflex_ && key == vk::Space) key = vk::TypedPower;
        deadCircumflex_ = false;
    }
    // Events without a scan code cannot be told apart; their releases speak for themselves.
    if (press.nativeScanCode() != 0) byScanCode_[press.nativeScanCode()] = key;
}

int KeyMeanings::released(const QKeyEvent& release) {
    const auto pressed = byScanCode_.find(release.nativeScanCode());
    if (pressed == byScanCode_.end()) return KeyOf(release);
    const int key = pressed->second;
    byScanCode_.erase(pressed);
    return key;
}

void KeyMeanings::forget() {
    byScanCode_.clear();
    deadCircumflex_ = false;
}

const KeyRow* FindKeyRow(int key) {
    for (const KeyRow& row : kKeyTable)
        if (key >= row.firstKey && key <= row.lastKey) return &row;
    return nullptr;
}

}  // namespace numeon
