#include "ui/calc/key_map.hpp"

#include <Qt>

namespace numeon {
namespace {

// X keycodes (evdev) of the main-row digits 1..9, 0 and of the letters the map uses.
constexpr std::uint32_t kScanDigit1 = 10, kScanDigit0 = 19;
struct ScanLetter {
    std::uint32_t scanCode;
    int key;
};
constexpr ScanLetter kScanLetters[] = {{40, vk::KeyD}, {26, vk::KeyE}, {31, vk::KeyI}, {33, vk::KeyP}};

int keypadKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return vk::Numpad0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk: return vk::Multiply;
    case Qt::Key_Plus: return vk::Add;
    case Qt::Key_Minus: return vk::Subtract;
    case Qt::Key_Slash: return vk::Divide;
    // Under some layouts (Russian among them) the decimal key sends a comma.
    case Qt::Key_Period:
    case Qt::Key_Comma: return vk::Decimal;
    case Qt::Key_Enter: return vk::Return;
    // With Num Lock off the decimal key is Delete; the digit keys become navigation
    // keys, which the map does not know.
    case Qt::Key_Delete: return vk::Delete;
    }
    return 0;
}

int plainKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return vk::Digit0 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F8) return vk::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_Print: return vk::Snapshot;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_D: return vk::KeyD;
    case Qt::Key_E: return vk::KeyE;
    case Qt::Key_I: return vk::KeyI;
    case Qt::Key_P: return vk::KeyP;
    }
    return 0;
}

}  // namespace

int VirtualKeyOf(int qtKey, bool keypad, std::uint32_t nativeScanCode) {
    if (keypad) return keypadKey(qtKey);
    if (nativeScanCode != 0) {
        if (nativeScanCode >= kScanDigit1 && nativeScanCode < kScanDigit0)
            return vk::Digit0 + 1 + static_cast<int>(nativeScanCode - kScanDigit1);
        if (nativeScanCode == kScanDigit0) return vk::Digit0;
        for (const ScanLetter& letter : kScanLetters)
            if (letter.scanCode == nativeScanCode) return letter.key;
        // Other keys: only those whose meaning does not depend on the layout.
        const int key = plainKey(qtKey);
        const bool layoutDependent = (key >= vk::Digit0 && key <= vk::Digit0 + 9) || key == vk::KeyD ||
                                     key == vk::KeyE || key == vk::KeyI || key == vk::KeyP;
        return layoutDependent ? 0 : key;
    }
    return plainKey(qtKey);
}

const KeyRow* FindKeyRow(int key) {
    for (const KeyRow& row : kKeyTable)
        if (key >= row.firstKey && key <= row.lastKey) return &row;
    return nullptr;
}

}  // namespace numeon
