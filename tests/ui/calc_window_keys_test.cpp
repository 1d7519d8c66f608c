// The keyboard: the release map with the key data the platform really sends, the
// controls that route their releases, and the paths that act on a key press (Esc, the
// menu shortcuts, F1).

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <optional>

#include <string>
#include <utility>
#include <vector>

#include "calc_window_fixture.hpp"
#include "ui/about/aboutfrm.hpp"
#include "ui/calc/key_map.hpp"

namespace numeon::test {
namespace {

// Key data as the platforms deliver them (printed from real events under Xvfb and a
// headless sway): the X11 plugin flags keypad keys with KeypadModifier, the Wayland
// plugin does not; both give the key symbol in nativeVirtualKey and the xkb keycode in
// nativeScanCode. Qt Test's synthesised events carry neither.
TEST(VirtualKeyOf, TranslatesTheKeysThePlatformsSend) {
    constexpr Qt::KeyboardModifiers none = Qt::NoModifier, kp = Qt::KeypadModifier, shift = Qt::ShiftModifier,
                                    ctrl = Qt::ControlModifier;
    struct Case {
        const char* key;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        std::uint32_t scanCode, keysym;
        int code;
    };
    const Case cases[] = {
        // The keypad, Num Lock on: X11 and Wayland.
        {"X11 keypad 0", Qt::Key_0, kp, 90, 0xffb0, 96},
        {"X11 keypad 9", Qt::Key_9, kp, 81, 0xffb9, 105},
        {"Wayland keypad 0", Qt::Key_0, none, 90, 0xffb0, 96},
        {"Wayland keypad 7", Qt::Key_7, none, 79, 0xffb7, 103},
        {"Wayland keypad *", Qt::Key_Asterisk, none, 63, 0xffaa, 106},
        {"Wayland keypad +", Qt::Key_Plus, none, 86, 0xffab, 107},
        {"X11 keypad -", Qt::Key_Minus, kp, 82, 0xffad, 109},
        {"Wayland keypad -", Qt::Key_Minus, none, 82, 0xffad, 109},
        {"Wayland keypad /", Qt::Key_Slash, none, 106, 0xffaf, 111},
        {"X11 keypad decimal", Qt::Key_Period, kp, 91, 0xffae, 110},
        {"Wayland keypad decimal", Qt::Key_Period, none, 91, 0xffae, 110},
        {"Wayland keypad decimal, Russian layout", Qt::Key_Comma, none, 91, 0xffac, 110},
        {"X11 keypad Enter", Qt::Key_Enter, kp, 104, 0xff8d, 13},
        {"Wayland keypad Enter", Qt::Key_Enter, none, 104, 0xff8d, 13},
        // Num Lock off: digits are navigation keys, the decimal key is Delete.
        {"X11 keypad 0, Num Lock off", Qt::Key_Insert, kp, 90, 0xff9e, 0},
        {"Wayland keypad 1, Num Lock off", Qt::Key_End, none, 87, 0xff9c, 0},
        {"Wayland keypad 5, Num Lock off", Qt::Key_Clear, none, 84, 0xff9d, 0},
        {"Wayland keypad decimal, Num Lock off", Qt::Key_Delete, none, 91, 0xff9f, 46},
        {"keypad =", Qt::Key_Equal, none, 125, 0xffbd, 0},
        // Synthesised keypad events: the flag alone.
        {"keypad 3 without native data", Qt::Key_3, kp, 0, 0, 99},
        {"keypad decimal as a comma without native data", Qt::Key_Comma, kp, 0, 0, 110},
        {"keypad 0, Num Lock off, without native data", Qt::Key_Insert, kp, 0, 0, 0},
        // The main row of a physical keyboard.
        {"main-row 1", Qt::Key_1, none, 10, 0x31, 49},
        {"main-row 0", Qt::Key_0, none, 19, 0x30, 48},
        {"Shift+8", Qt::Key_Asterisk, shift, 17, 0x2a, 56},
        {"Shift+1", Qt::Key_Exclam, shift, 10, 0x21, 49},
        {"AZERTY 1 (&)", Qt::Key_Ampersand, none, 10, 0x26, 49},
        {"AZERTY 0 (a grave)", Qt::Key_Agrave, none, 19, 0xe0, 48},
        {"main-row 7 without native data", Qt::Key_7, none, 0, 0, 55},
        {"main-row =/+", Qt::Key_Plus, shift, 21, 0x2b, 0},
        {"main-row -", Qt::Key_Minus, none, 20, 0x2d, 0},
        {"main-row /", Qt::Key_Slash, none, 61, 0x2f, 0},
        {"main-row comma", Qt::Key_Comma, none, 59, 0x2c, 0},
        {"main-row period", Qt::Key_Period, none, 60, 0x2e, 0},
        // Letters: D, E, I, P act, by the Latin letter or else by the position.
        {"D", Qt::Key_D, none, 40, 0x64, 68},
        {"Shift+D", Qt::Key_D, shift, 40, 0x44, 68},
        {"D, Russian layout", 0x412, none, 40, 0x6d7, 68},
        {"Ctrl+D, Russian layout, X11", 0x412, ctrl, 40, 0x6d7, 68},
        {"Ctrl+D, Russian layout, Wayland", Qt::Key_D, ctrl, 40, 0x6d7, 68},
        {"E, Russian layout", 0x423, none, 26, 0x6c5, 69},
        {"I, Russian layout", 0x428, none, 31, 0x6db, 73},
        {"P, Russian layout", 0x417, none, 33, 0x6da, 80},
        {"P without native data", Qt::Key_P, none, 0, 0, 80},
        {"C", Qt::Key_C, none, 54, 0x63, 0},
        {"Dvorak L on the P position", Qt::Key_L, none, 33, 0x6c, 0},
        // Keyboards with a keymap of their own give their n-th key the keycode 8 + n.
        {"own keymap: 5 on keycode 9", Qt::Key_5, none, 9, 0x35, 53},
        {"own keymap: 1 on keycode 22", Qt::Key_1, none, 22, 0x31, 49},
        {"own keymap: D on keycode 10", Qt::Key_D, none, 10, 0x64, 68},
        {"own keymap: x on keycode 10", Qt::Key_X, none, 10, 0x78, 0},
        {"own keymap: * on keycode 9", Qt::Key_Asterisk, none, 9, 0x2a, 0},
        // Keys no layout changes.
        {"Backspace", Qt::Key_Backspace, none, 22, 0xff08, 8},
        {"Return", Qt::Key_Return, none, 36, 0xff0d, 13},
        {"Esc", Qt::Key_Escape, none, 9, 0xff1b, 27},
        {"Space", Qt::Key_Space, none, 65, 0x20, 32},
        {"Print", Qt::Key_Print, none, 107, 0xff61, 44},
        {"Delete", Qt::Key_Delete, none, 119, 0xffff, 46},
        {"F1", Qt::Key_F1, none, 67, 0xffbe, 112},
        {"F8", Qt::Key_F8, none, 74, 0xffc5, 119},
        {"F9", Qt::Key_F9, none, 75, 0xffc6, 0},
        {"Tab", Qt::Key_Tab, none, 23, 0xff09, 0},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyRelease, c.qtKey, c.modifiers, c.scanCode, c.keysym, 0);
        EXPECT_EQ(VirtualKeyOf(event), c.code) << c.key;
    }
}

// A key of a layout as the X11 and Wayland plugins report it: Qt's key, the modifiers,
// the xkb keycode, the key symbol and the text (xkbcommon's for the evdev rules, pc105).
struct LayoutKey {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode, keysym;
    const char16_t* text;
    bool altGr = false;  // AltGr (Mod5) held: the X state has it, Qt's modifiers do not
};

QKeyEvent layoutKeyEvent(QEvent::Type type, const LayoutKey& k, bool autoRepeat = false) {
    constexpr quint32 kShift = 0x1, kControl = 0x4, kAlt = 0x8, kNumLock = 0x10, kAltGr = 0x80;
    quint32 state = kNumLock | (k.altGr ? kAltGr : 0);
    if (k.modifiers & Qt::ShiftModifier) state |= kShift;
    if (k.modifiers & Qt::ControlModifier) state |= kControl;
    if (k.modifiers & Qt::AltModifier) state |= kAlt;
    return QKeyEvent(type, k.qtKey, k.modifiers, k.scanCode, k.keysym, state, QString::fromUtf16(k.text), autoRepeat);
}

void sendLayoutKey(QWidget* target, QEvent::Type type, const LayoutKey& k, bool autoRepeat = false) {
    QKeyEvent event = layoutKeyEvent(type, k, autoRepeat);
    QApplication::sendEvent(target, &event);
}

// What the map runs for a code: "digit N", the control or menu item, or "nothing".
std::string commandOf(int key) {
    const KeyRow* row = FindKeyRow(key);
    if (!row) return "nothing";
    if (row->action == KeyAction::Digit) return "digit " + std::to_string(key - row->digitBase);
    return std::string(row->target);
}

constexpr Qt::KeyboardModifiers kShiftHeld = Qt::ShiftModifier;

// The layout table: each key pressed and released, and the command its release runs.
TEST(KeyMeanings, EachLayoutTypesTheCharactersItsKeysShow) {
    constexpr Qt::KeyboardModifiers none = Qt::NoModifier, shift = kShiftHeld;
    struct Case {
        const char* layout;
        const char* types;
        LayoutKey key;
        const char* command;
    };
    const Case cases[] = {
        {"us", "2", {Qt::Key_2, none, 11, 0x32, u"2"}, "digit 2"},
        {"us", "Shift+8: *", {Qt::Key_Asterisk, shift, 17, 0x2a, u"*"}, "btMul"},
        {"us", "Shift+9: (", {Qt::Key_ParenLeft, shift, 18, 0x28, u"("}, "btLBrac"},
        {"us", "Shift+0: )", {Qt::Key_ParenRight, shift, 19, 0x29, u")"}, "btRBrac"},
        {"us", "Shift+6: ^", {Qt::Key_AsciiCircum, shift, 15, 0x5e, u"^"}, "btPow"},
        {"us", "Shift+3: #", {Qt::Key_NumberSign, shift, 12, 0x23, u"#"}, "digit 3"},
        {"us", "-", {Qt::Key_Minus, none, 20, 0x2d, u"-"}, "btDec"},
        {"us", "=", {Qt::Key_Equal, none, 21, 0x3d, u"="}, "btRes"},
        {"us", "Shift+=: +", {Qt::Key_Plus, shift, 21, 0x2b, u"+"}, "btSum"},
        {"us", "/", {Qt::Key_Slash, none, 61, 0x2f, u"/"}, "btDiv"},
        {"us", ".", {Qt::Key_Period, none, 60, 0x2e, u"."}, "btFormer"},
        {"us", ",", {Qt::Key_Comma, none, 59, 0x2c, u","}, "btFormer"},
        {"us", "Shift+;: :", {Qt::Key_Colon, shift, 47, 0x3a, u":"}, "nothing"},
        {"us", "Ctrl+- (as before)", {Qt::Key_Minus, Qt::ControlModifier, 20, 0x2d, u"\x1f"}, "nothing"},
        {"us", "Alt+Shift+8 (as before)", {Qt::Key_Asterisk, shift | Qt::AltModifier, 17, 0x2a, u"*"}, "digit 8"},
        {"us", "Ctrl+D (as before)", {Qt::Key_D, Qt::ControlModifier, 40, 0x64, u"\x04"}, "rgDeg"},
        {"ru", "Shift+8: *", {Qt::Key_Asterisk, shift, 17, 0x2a, u"*"}, "btMul"},
        {"ru", "Shift+9: (", {Qt::Key_ParenLeft, shift, 18, 0x28, u"("}, "btLBrac"},
        {"ru", "Shift+0: )", {Qt::Key_ParenRight, shift, 19, 0x29, u")"}, "btRBrac"},
        {"ru", "Shift+6: :", {Qt::Key_Colon, shift, 15, 0x3a, u":"}, "digit 6"},
        {"ru", "Shift+3: \u2116", {0x2116, shift, 12, 0x6b0, u"\u2116"}, "digit 3"},
        {"ru", "Shift+7: ?", {Qt::Key_Question, shift, 16, 0x3f, u"?"}, "digit 7"},
        {"ru", "-", {Qt::Key_Minus, none, 20, 0x2d, u"-"}, "btDec"},
        {"ru", "=", {Qt::Key_Equal, none, 21, 0x3d, u"="}, "btRes"},
        {"ru", "Shift+=: +", {Qt::Key_Plus, shift, 21, 0x2b, u"+"}, "btSum"},
        {"ru", ". (on the / key)", {Qt::Key_Period, none, 61, 0x2e, u"."}, "btFormer"},
        {"ru", "Shift+.: ,", {Qt::Key_Comma, shift, 61, 0x2c, u","}, "btFormer"},
        {"ru", "Shift+\\: /", {Qt::Key_Slash, shift, 51, 0x2f, u"/"}, "btDiv"},
        {"ru", "\u044e (on the . key)", {0x42e, none, 60, 0x6c0, u"\u044e"}, "nothing"},
        {"ru", "\u0443 (on the E key)", {0x423, none, 26, 0x6d5, u"\u0443"}, "biE"},
        {"de", "Shift+8: (", {Qt::Key_ParenLeft, shift, 17, 0x28, u"("}, "btLBrac"},
        {"de", "Shift+9: )", {Qt::Key_ParenRight, shift, 18, 0x29, u")"}, "btRBrac"},
        {"de", "Shift+0: =", {Qt::Key_Equal, shift, 19, 0x3d, u"="}, "btRes"},
        {"de", "Shift+7: /", {Qt::Key_Slash, shift, 16, 0x2f, u"/"}, "btDiv"},
        {"de", "Shift+6: &", {Qt::Key_Ampersand, shift, 15, 0x26, u"&"}, "digit 6"},
        {"de", "+", {Qt::Key_Plus, none, 35, 0x2b, u"+"}, "btSum"},
        {"de", "Shift++: *", {Qt::Key_Asterisk, shift, 35, 0x2a, u"*"}, "btMul"},
        {"de", "-", {Qt::Key_Minus, none, 61, 0x2d, u"-"}, "btDec"},
        {"de", ".", {Qt::Key_Period, none, 60, 0x2e, u"."}, "btFormer"},
        {"de", ",", {Qt::Key_Comma, none, 59, 0x2c, u","}, "btFormer"},
        {"de", "dead circumflex, alone", {Qt::Key_Dead_Circumflex, none, 49, 0xfe52, u""}, "nothing"},
        {"de", "\u00df", {0xdf, none, 20, 0xdf, u"\u00df"}, "nothing"},
        {"fr", "&: 1", {Qt::Key_Ampersand, none, 10, 0x26, u"&"}, "digit 1"},
        {"fr", "\u00e9: 2", {Qt::Key_Eacute, none, 11, 0xe9, u"\u00e9"}, "digit 2"},
        {"fr", "(: 5", {Qt::Key_ParenLeft, none, 14, 0x28, u"("}, "digit 5"},
        {"fr", "-: 6", {Qt::Key_Minus, none, 15, 0x2d, u"-"}, "digit 6"},
        {"fr", "_: 8", {Qt::Key_Underscore, none, 17, 0x5f, u"_"}, "digit 8"},
        {"fr", "\u00e0: 0", {Qt::Key_Agrave, none, 19, 0xe0, u"\u00e0"}, "digit 0"},
        {"fr", "Shift+(: 5", {Qt::Key_5, shift, 14, 0x35, u"5"}, "digit 5"},
        {"fr", ")", {Qt::Key_ParenRight, none, 20, 0x29, u")"}, "btRBrac"},
        {"fr", "=", {Qt::Key_Equal, none, 21, 0x3d, u"="}, "btRes"},
        {"fr", "Shift+=: +", {Qt::Key_Plus, shift, 21, 0x2b, u"+"}, "btSum"},
        {"fr", "*", {Qt::Key_Asterisk, none, 51, 0x2a, u"*"}, "btMul"},
        {"fr", "Shift+:: /", {Qt::Key_Slash, shift, 60, 0x2f, u"/"}, "btDiv"},
        {"fr", "Shift+;: .", {Qt::Key_Period, shift, 59, 0x2e, u"."}, "btFormer"},
        {"fr", ",", {Qt::Key_Comma, none, 58, 0x2c, u","}, "btFormer"},
        {"fr", "AltGr+\u00e7: ^", {Qt::Key_AsciiCircum, none, 18, 0x5e, u"^", true}, "btPow"},
        {"fr", "AltGr+(: [", {Qt::Key_BracketLeft, none, 14, 0x5b, u"[", true}, "digit 5"},
        {"fr", "dead circumflex, alone", {Qt::Key_Dead_Circumflex, none, 34, 0xfe52, u""}, "nothing"},
        {"fr", "!", {Qt::Key_Exclam, none, 61, 0x21, u"!"}, "nothing"},
        // A keyboard with a keymap of its own (wtype, on-screen keyboards): its first key
        // has keycode 9.
        {"own keymap", "+ on keycode 9", {Qt::Key_Plus, none, 9, 0x2b, u"+"}, "btSum"},
        {"own keymap", "( on keycode 9", {Qt::Key_ParenLeft, none, 9, 0x28, u"("}, "btLBrac"},
    };
    for (const Case& c : cases) {
        KeyMeanings meanings;
        meanings.pressed(layoutKeyEvent(QEvent::KeyPress, c.key));
        EXPECT_EQ(commandOf(meanings.released(layoutKeyEvent(QEvent::KeyRelease, c.key))), c.command)
            << c.layout << ": " << c.types;
    }
}

// A key means at its release what it typed at its press, whatever modifiers were let go
// in between; a release whose press was not seen means what it types itself.
TEST(KeyMeanings, TheReleaseKeepsWhatThePressTyped) {
    const LayoutKey shiftKey{Qt::Key_Shift, Qt::NoModifier, 50, 0xffe1, u""};
    const LayoutKey shift8{Qt::Key_Asterisk, kShiftHeld, 17, 0x2a, u"*"}, plain8{Qt::Key_8, Qt::NoModifier, 17, 0x38, u"8"};
    KeyMeanings meanings;
    meanings.pressed(layoutKeyEvent(QEvent::KeyPress, shiftKey));
    meanings.pressed(layoutKeyEvent(QEvent::KeyPress, shift8));
    EXPECT_EQ(meanings.released(layoutKeyEvent(QEvent::KeyRelease, shiftKey)), 0);
    EXPECT_EQ(commandOf(meanings.released(layoutKeyEvent(QEvent::KeyRelease, plain8))), "btMul") << "Shift let go first";

    // Pressed plain, Shift pressed before the release: still the digit.
    meanings.pressed(layoutKeyEvent(QEvent::KeyPress, plain8));
    EXPECT_EQ(commandOf(meanings.released(layoutKeyEvent(QEvent::KeyRelease, shift8))), "digit 8");

    // Held: the repeats (Wayland's press and release pairs) change nothing.
    meanings.pressed(layoutKeyEvent(QEvent::KeyPress, shift8));
    meanings.pressed(layoutKeyEvent(QEvent::KeyPress, plain8, true));
    EXPECT_EQ(commandOf(meanings.released(layoutKeyEvent(QEvent::KeyRelease, plain8))), "btMul");

    // Releases without a press seen: what they type.
    EXPECT_EQ(commandOf(meanings.released(layoutKeyEvent(QEvent::KeyRelease, shift8))), "btMul");
    EXPECT_EQ(commandOf(meanings.released(layoutKeyEvent(QEvent::KeyRelease, plain8))), "digit 8");

    // Forgotten when the keyboard goes elsewhere.
    meanings.pressed(layoutKeyEvent(QEvent::KeyPress, shift8));
    meanings.forget();
    EXPECT_EQ(commandOf(meanings.released(layoutKeyEvent(QEvent::KeyRelease, plain8))), "digit 8");
}

// The dead circumflex gives ^ when followed by Space or pressed twice, as it types ^ in
// any text field; before any other key it is forgotten, and that key acts as itself.
TEST(KeyMeanings, DeadCircumflexGivesPowerFollowedBySpaceOrItself) {
    const LayoutKey dead{Qt::Key_Dead_Circumflex, Qt::NoModifier, 49, 0xfe52, u""};
    const LayoutKey space{Qt::Key_Space, Qt::NoModifier, 65, 0x20, u" "};
    const LayoutKey three{Qt::Key_3, Qt::NoModifier, 12, 0x33, u"3"};
    const LayoutKey shift{Qt::Key_Shift, Qt::NoModifier, 50, 0xffe1, u""};
    struct Case {
        const char* what;
        std::vector<LayoutKey> keys;
        std::vector<std::string> commands;  // one per release
    };
    const Case cases[] = {
        {"^ Space", {dead, space}, {"nothing", "btPow"}},
        {"^ ^", {dead, dead}, {"nothing", "btPow"}},
        {"^ ^ ^ Space", {dead, dead, dead, space}, {"nothing", "btPow", "nothing", "btPow"}},
        {"^ 3 Space", {dead, three, space}, {"nothing", "digit 3", "btPlusMinus"}},
        {"^ Shift Space", {dead, shift, space}, {"nothing", "nothing", "btPow"}},
    };
    for (const Case& c : cases) {
        KeyMeanings meanings;
        std::vector<std::string> commands;
        for (const LayoutKey& k : c.keys) {
            meanings.pressed(layoutKeyEvent(QEvent::KeyPress, k));
            commands.push_back(commandOf(meanings.released(layoutKeyEvent(QEvent::KeyRelease, k))));
        }
        EXPECT_EQ(commands, c.commands) << c.what;
    }
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Key kReturn{Qt::Key_Return, kNone, 36};

// Each case starts from the state after start-up, with the focus on edHide.
TEST_F(CalcWindowTest, KeyReleasesRunTheMappedCommand) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        const char* display;  // with "," for the separator
        bool inverse = false;
        AngleUnit unit = AngleUnit::Degrees;
    };
    const Key kp0 = keypad(Qt::Key_0), kp1 = keypad(Qt::Key_1), kp2 = keypad(Qt::Key_2),
              kp3 = keypad(Qt::Key_3), kp4 = keypad(Qt::Key_4), kp5 = keypad(Qt::Key_5),
              kp6 = keypad(Qt::Key_6), kp7 = keypad(Qt::Key_7), kp8 = keypad(Qt::Key_8),
              kp9 = keypad(Qt::Key_9);
    const Case cases[] = {
        {"keypad digits", {kp1, kp2, kp3, kp4, kp5, kp6, kp7, kp8, kp9, kp0}, "1234567890"},
        {"main-row digits by scan code, Shift held",
         {{Qt::Key_Exclam, Qt::ShiftModifier, 10}, {Qt::Key_NumberSign, Qt::ShiftModifier, 12}, {Qt::Key_0, kNone, 19}},
         "130"},
        {"main-row digit without native data", {{Qt::Key_4}}, "4"},
        {"Alt and Ctrl change nothing", {{Qt::Key_5, Qt::AltModifier, 14}, {Qt::Key_6, Qt::ControlModifier, 15}}, "56"},
        {"D toggles the unit", {{Qt::Key_D, kNone, 40}}, "0", false, AngleUnit::Radians},
        {"D under the Russian layout", {{0x412, kNone, 40}}, "0", false, AngleUnit::Radians},
        {"Ctrl+D, then D", {{Qt::Key_D, Qt::ControlModifier, 40}, {Qt::Key_D, kNone, 40}}, "0"},
        {"keypad decimal as a comma", {kp5, {Qt::Key_Comma, Qt::KeypadModifier, 91}, kp2}, "5,2"},
        {"keypad decimal as a period", {kp5, {Qt::Key_Period, Qt::KeypadModifier, 91}}, "5,"},
        {"keypad decimal with Num Lock off", {kp5, {Qt::Key_Delete, Qt::KeypadModifier, 91}, kp2}, "5,2"},
        {"Delete", {kp5, {Qt::Key_Delete, kNone, 119}}, "5,"},
        {"Print", {kp5, {Qt::Key_Print, kNone, 107}}, "5,"},
        {"Return evaluates", {kp2, keypad(Qt::Key_Plus), kp3, kReturn}, "5"},
        {"keypad Enter evaluates", {kp2, keypad(Qt::Key_Asterisk), kp3, {Qt::Key_Enter, Qt::KeypadModifier, 104}}, "6"},
        {"keypad operators with precedence",
         {kp6, keypad(Qt::Key_Asterisk), kp7, keypad(Qt::Key_Minus), kp2, keypad(Qt::Key_Slash), kp4, kReturn},
         "41,5"},
        {"Space changes the sign", {kp5, {Qt::Key_Space, kNone, 65}}, "-5"},
        {"Backspace", {kp1, kp2, {Qt::Key_Backspace, kNone, 22}}, "1"},
        {"Esc clears the pending operation", {kp5, keypad(Qt::Key_Plus), kp3, {Qt::Key_Escape, kNone, 9}, kp2, kReturn}, "2"},
        {"F2 sine of 30 degrees", {kp3, kp0, {Qt::Key_F2}}, "0,5"},
        {"F3 cosine of 60 degrees", {kp6, kp0, {Qt::Key_F3}}, "0,5"},
        {"F4 tangent of 45 degrees", {kp4, kp5, {Qt::Key_F4}}, "1"},
        {"F5 cotangent of 45 degrees", {kp4, kp5, {Qt::Key_F5}}, "1"},
        {"F6 square", {kp1, kp2, {Qt::Key_F6}}, "144"},
        {"F7 logarithm", {kp1, {Qt::Key_F7}}, "0"},
        {"F8 power", {kp2, {Qt::Key_F8}, kp1, kp0, kReturn}, "1024"},
        {"I toggles the inverse switch", {{Qt::Key_I, kNone, 31}}, "0", true},
        {"I under the Russian layout, then F6 is Sqrt", {{0x428, kNone, 31}, kp8, kp1, {Qt::Key_F6}}, "9", true},
        {"E", {{Qt::Key_E, kNone, 26}}, "2,71828182845905"},
        {"P under the Russian layout", {{0x417, kNone, 33}}, "3,14159265358979"},
        {"main-row operators without native data", {kp6, {Qt::Key_Asterisk, Qt::ShiftModifier}, kp7, {Qt::Key_Equal}}, "42"},
        {"auto-repeat releases do nothing",
         {kp5, {Qt::Key_6, Qt::KeypadModifier, 0, true}, {Qt::Key_7, kNone, 16, true}, {Qt::Key_Backspace, kNone, 22, true}},
         "5"},
        {"keypad digits with Num Lock off do nothing", {{Qt::Key_End, Qt::KeypadModifier, 87}, {Qt::Key_Clear, Qt::KeypadModifier, 84}}, "0"},
        {"keys outside the map do nothing", {kp5, {Qt::Key_F9, kNone, 75}, {Qt::Key_C, kNone, 54}, {Qt::Key_Tab, kNone, 23}}, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        ASSERT_EQ(focused(), edHide());
        for (const Key& k : c.keys) release(k);
        EXPECT_EQ(display(), num(QString::fromLatin1(c.display)));
        EXPECT_EQ(window.calculator().Inverse(), c.inverse);
        EXPECT_EQ(window.calculator().Unit(), c.unit);
        EXPECT_EQ(focused(), edHide()) << "focus on " << nameOf(focused());
    }
}

// Main-row keys typed as a user types them, press and release, through the window: the
// operators, brackets (with their count) and decimal marks of each layout.
TEST_F(CalcWindowTest, MainRowKeysActAsTheCharactersTheyType) {
    constexpr Qt::KeyboardModifiers shift = kShiftHeld;
    const LayoutKey d2{Qt::Key_2, kNone, 11, 0x32, u"2"}, d3{Qt::Key_3, kNone, 12, 0x33, u"3"},
        d4{Qt::Key_4, kNone, 13, 0x34, u"4"}, d5{Qt::Key_5, kNone, 14, 0x35, u"5"},
        d6{Qt::Key_6, kNone, 15, 0x36, u"6"}, d7{Qt::Key_7, kNone, 16, 0x37, u"7"}, d8{Qt::Key_8, kNone, 17, 0x38, u"8"};
    const LayoutKey plus{Qt::Key_Plus, shift, 21, 0x2b, u"+"}, times{Qt::Key_Asterisk, shift, 17, 0x2a, u"*"},
        equals{Qt::Key_Equal, kNone, 21, 0x3d, u"="}, open{Qt::Key_ParenLeft, shift, 18, 0x28, u"("},
        close{Qt::Key_ParenRight, shift, 19, 0x29, u")"}, period{Qt::Key_Period, kNone, 60, 0x2e, u"."},
        comma{Qt::Key_Comma, kNone, 59, 0x2c, u","}, ruPeriod{Qt::Key_Period, kNone, 61, 0x2e, u"."},
        ruComma{Qt::Key_Comma, shift, 61, 0x2c, u","};
    const LayoutKey shiftKey{Qt::Key_Shift, kNone, 50, 0xffe1, u""};
    const LayoutKey deDead{Qt::Key_Dead_Circumflex, kNone, 49, 0xfe52, u""}, space{Qt::Key_Space, kNone, 65, 0x20, u" "};
    const LayoutKey frTop[] = {
        {Qt::Key_Ampersand, kNone, 10, 0x26, u"&"},   {Qt::Key_Eacute, kNone, 11, 0xe9, u"\u00e9"},
        {Qt::Key_QuoteDbl, kNone, 12, 0x22, u"\""},   {Qt::Key_Apostrophe, kNone, 13, 0x27, u"'"},
        {Qt::Key_ParenLeft, kNone, 14, 0x28, u"("},   {Qt::Key_Minus, kNone, 15, 0x2d, u"-"},
        {Qt::Key_Egrave, kNone, 16, 0xe8, u"\u00e8"}, {Qt::Key_Underscore, kNone, 17, 0x5f, u"_"},
        {Qt::Key_Ccedilla, kNone, 18, 0xe7, u"\u00e7"}, {Qt::Key_Agrave, kNone, 19, 0xe0, u"\u00e0"},
    };
    const auto type = [this](const LayoutKey& k) {
        sendLayoutKey(focused(), QEvent::KeyPress, k);
        sendLayoutKey(focused(), QEvent::KeyRelease, k);
    };
    const auto typeAll = [&type](std::initializer_list<LayoutKey> keys) {
        for (const LayoutKey& k : keys) type(k);
    };

    typeAll({d2, plus, d3, times, d4, equals});
    EXPECT_EQ(display(), QStringLiteral("14")) << "2+3*4=";

    reset();
    typeAll({d2, times, open});
    EXPECT_EQ(bracket(), QStringLiteral("(=1"));
    typeAll({d3, plus, d4, close});
    EXPECT_EQ(bracket(), QStringLiteral("(=0"));
    EXPECT_EQ(display(), QStringLiteral("7"));
    type(equals);
    EXPECT_EQ(display(), QStringLiteral("14")) << "2*(3+4)=";

    for (const auto& [what, mark] : {std::pair{"US .", period}, {"US ,", comma}, {"Russian .", ruPeriod}, {"Russian ,", ruComma}}) {
        reset();
        typeAll({d5, mark, d2});
        EXPECT_EQ(display(), num("5,2")) << what;
    }

    // Shift let go before the 8: the press typed *, so the release multiplies.
    reset();
    type(d6);
    sendLayoutKey(focused(), QEvent::KeyPress, shiftKey);
    sendLayoutKey(focused(), QEvent::KeyPress, times);
    sendLayoutKey(focused(), QEvent::KeyRelease, shiftKey);
    sendLayoutKey(focused(), QEvent::KeyRelease, d8);
    typeAll({d7, equals});
    EXPECT_EQ(display(), QStringLiteral("42")) << "6, Shift+8 with Shift let go first, 7 =";

    // Held (, repeated as Wayland repeats: one bracket.
    reset();
    sendLayoutKey(focused(), QEvent::KeyPress, open);
    for (int i = 0; i < 3; ++i) {
        sendLayoutKey(focused(), QEvent::KeyRelease, open, true);
        sendLayoutKey(focused(), QEvent::KeyPress, open, true);
    }
    sendLayoutKey(focused(), QEvent::KeyRelease, open);
    EXPECT_EQ(bracket(), QStringLiteral("(=1")) << "held (";

    // German dead circumflex: 2 ^ Space 3 = is 8; before a digit it is forgotten.
    reset();
    typeAll({d2, deDead, space, d3, equals});
    EXPECT_EQ(display(), QStringLiteral("8")) << "2 ^ Space 3 =";
    reset();
    typeAll({d2, deDead, d3});
    EXPECT_EQ(display(), QStringLiteral("23")) << "2 ^ 3";

    // AZERTY: the unshifted top row types digits.
    reset();
    for (const LayoutKey& k : frTop) type(k);
    EXPECT_EQ(display(), QStringLiteral("1234567890"));
    EXPECT_EQ(focused(), edHide());
}

// Keypad buttons and the window itself feed the map; function buttons, cbInv and the
// angle-unit items do not. A release is mapped once, however far it travels.
TEST_F(CalcWindowTest, OnlyRoutedControlsMapTheirReleases) {
    struct Case {
        const char* control;
        bool routes;
    };
    const Case cases[] = {
        {"edHide", true},   {"bt5", true},     {"btSum", true}, {"btClear", true}, {"btRBrac", true},
        {"btSin", false},   {"btSquare", false}, {"biE", false}, {"btPi", false},   {"cbInv", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        reset();
        QWidget* target = control(c.control);
        target->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(focused(), target);
        release(keypad(Qt::Key_7));
        EXPECT_EQ(display(), QString::fromLatin1(c.routes ? "7" : "0"));
        EXPECT_EQ(focused(), c.routes ? edHide() : target);
    }

    reset();
    radioItem(1)->setFocus(Qt::OtherFocusReason);
    release(keypad(Qt::Key_7));
    EXPECT_EQ(display(), QStringLiteral("0")) << "an angle-unit item maps a release";

    // With no control holding the focus the window maps the release itself.
    reset();
    focused()->clearFocus();
    ASSERT_EQ(focused(), nullptr);
    sendKey(&window, QEvent::KeyRelease, keypad(Qt::Key_7));
    EXPECT_EQ(display(), QStringLiteral("7"));
}

TEST_F(CalcWindowTest, EscPressClearsAtOnce) {
    releaseAll({keypad(Qt::Key_5), keypad(Qt::Key_Plus), keypad(Qt::Key_3)});
    QTest::keyPress(edHide(), Qt::Key_Shift);
    QTest::keyPress(edHide(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(display(), QStringLiteral("3")) << "Shift+Esc cleared";
    QTest::keyPress(edHide(), Qt::Key_Escape);
    EXPECT_EQ(display(), QStringLiteral("0"));
    EXPECT_EQ(focused(), edHide());
    // The release clears once more, leaving the same state; the addition is gone.
    release({Qt::Key_Escape, kNone, 9});
    releaseAll({keypad(Qt::Key_2), kReturn});
    EXPECT_EQ(display(), QStringLiteral("2"));

    // Esc clears from a focused button that does not route releases, too.
    releaseAll({keypad(Qt::Key_4)});
    control("biE")->setFocus();
    QTest::keyPress(focused(), Qt::Key_Escape);
    EXPECT_EQ(display(), QStringLiteral("0"));
}

TEST_F(CalcWindowTest, CtrlCCopiesTheDisplayOncePerPress) {
    releaseAll({keypad(Qt::Key_1), keypad(Qt::Key_2), keypad(Qt::Key_Period), keypad(Qt::Key_5)});
    ASSERT_EQ(display(), num("12,5"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QSignalSpy changes(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    QTest::keyPress(edHide(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), num("12,5"));
    QTest::keyRelease(edHide(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(display(), num("12,5"));
    EXPECT_EQ(focused(), edHide());
}

TEST_F(CalcWindowTest, CtrlVPastesOncePerPress) {
    QGuiApplication::clipboard()->setText(num("2,50"));
    QTest::keyPress(edHide(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(display(), num("2,5"));
    QTest::keyRelease(edHide(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(display(), num("2,5"));

    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    const auto boxes = closingModals([this] {
        QTest::keyPress(edHide(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyRelease(edHide(), Qt::Key_V, Qt::ControlModifier);
    });
    ASSERT_EQ(boxes.size(), 1u) << "one paste per press";
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Внимание!"));
    EXPECT_EQ(display(), num("2,5"));
}

// F1 opens the help on its release, once per press; its press runs nothing. The help
// file is found next to the executable, whatever the case of its name.
TEST_F(CalcWindowTest, F1ReleaseOpensTheHelpFileOnce) {
    enum class Make { Nothing, File, LowerCaseFile, Directory };
    struct Case {
        const char* what;
        Make make;
        const char* opens;  // file name, or nullptr for the warning
    };
    const Case cases[] = {
        {"no help file", Make::Nothing, nullptr},
        {"NUMEON.CHM", Make::File, "NUMEON.CHM"},
        {"numeon.chm", Make::LowerCaseFile, "numeon.chm"},
        {"a directory named NUMEON.CHM", Make::Directory, nullptr},
    };
    const QString warning = qs(MessageTexts[msgHelpNotFound]);
    ASSERT_TRUE(warning.contains(QStringLiteral("\r\n")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        window.SetHelpDirectory(dir.path());
        if (c.make == Make::File || c.make == Make::LowerCaseFile) {
            QFile file(dir.filePath(QString::fromLatin1(c.opens)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        } else if (c.make == Make::Directory) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("NUMEON.CHM")));
        }
        opened.clear();

        const auto onPress = closingModals([this] { QTest::keyPress(edHide(), Qt::Key_F1); });
        EXPECT_TRUE(onPress.empty()) << "the press of F1 ran a command";
        EXPECT_TRUE(opened.empty()) << "the press of F1 opened the help";

        const auto onRelease = closingModals([this] { release({Qt::Key_F1, kNone, 67}); });
        if (c.opens) {
            EXPECT_TRUE(onRelease.empty());
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(c.opens))));
        } else {
            EXPECT_TRUE(opened.empty());
            ASSERT_EQ(onRelease.size(), 1u);
            expectMessageBox(onRelease[0], QStringLiteral("Предупреждение!"), warning);
        }
        EXPECT_TRUE(waitActive());
        EXPECT_EQ(focused(), edHide());
    }

    // The menu item does the same as F1.
    QTemporaryDir dir;
    window.SetHelpDirectory(dir.path());
    QFile help(dir.filePath(QStringLiteral("NUMEON.CHM")));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    opened.clear();
    action("mn1HelpShow")->trigger();
    EXPECT_EQ(opened.size(), 1u);
}

// Only an F1 whose press the window saw opens the help, once: the X server keeps the
// press of Ctrl+Alt+F1 and hands on its release alone. F1 pressed with Shift or Alt,
// which no shortcut takes, still opens it.
TEST_F(CalcWindowTest, F1ReleaseWithoutItsPressOpensNothing) {
    QFile help(helpDir.filePath(QStringLiteral("NUMEON.CHM")));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    window.SetHelpDirectory(helpDir.path());
    const Key f1{Qt::Key_F1, kNone, 67};
    struct Case {
        const char* what;
        std::optional<Qt::KeyboardModifiers> pressedWith;  // no press at all when empty
        std::size_t opens;
    };
    const Case cases[] = {
        {"a release alone", std::nullopt, 0},
        {"F1", kNone, 1},
        {"Shift+F1", Qt::ShiftModifier, 1},
        {"Alt+F1", Qt::AltModifier, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        const auto boxes = closingModals([&] {
            if (c.pressedWith) QTest::keyPress(edHide(), Qt::Key_F1, *c.pressedWith);
            release(f1);
            release(f1);  // a second release of the same press
        });
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(opened.size(), c.opens);
    }
}

// A help file that no program could be started for (a desktop without xdg-open) is not
// passed over in silence: the warning names what to install. From F1 and the menu alike.
TEST_F(CalcWindowTest, HelpThatNothingCanOpenSaysWhatToInstall) {
    launcherFound = false;
    QFile help(QDir(helpDir.path()).filePath(QStringLiteral("NUMEON.CHM")));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    const QString text = qs(MessageTexts[msgHelpNoViewer]);
    EXPECT_TRUE(text.contains(QStringLiteral("xchm")) && text.contains(QStringLiteral("xdg-utils"))) << text.toStdString();
    const std::pair<const char*, std::function<void()>> triggers[] = {
        {"F1", [this] {
             QTest::keyPress(edHide(), Qt::Key_F1);
             release({Qt::Key_F1, kNone, 67});
         }},
        {"menu", [this] { action("mn1HelpShow")->trigger(); }},
    };
    for (const auto& [what, trigger] : triggers) {
        SCOPED_TRACE(what);
        opened.clear();
        const auto boxes = closingModals(trigger);
        EXPECT_EQ(opened.size(), 1u);
        ASSERT_EQ(boxes.size(), 1u);
        expectMessageBox(boxes[0], QStringLiteral("Предупреждение!"), text);
        EXPECT_TRUE(waitActive());
        EXPECT_EQ(focused(), edHide());
    }
}

// Ctrl+F1 opens the About window on its press; the release of F1 then reaches the
// About window, not the keyboard map, and no help opens.
TEST_F(CalcWindowTest, CtrlF1OpensTheAboutWindowAndNotTheHelp) {
    TAboutBox about;
    window.SetAboutBox(&about);
    releaseAll({keypad(Qt::Key_2), keypad(Qt::Key_Plus), keypad(Qt::Key_3)});
    QWidget* releaseTarget = nullptr;
    const auto boxes = closingModals([this] { QTest::keyPress(edHide(), Qt::Key_F1, Qt::ControlModifier); },
                                     [&releaseTarget](QWidget* modal) {
                                         if (!QTest::qWaitForWindowActive(modal)) return;
                                         releaseTarget = QApplication::focusWidget();
                                         if (!releaseTarget) return;
                                         QTest::keyRelease(releaseTarget, Qt::Key_F1, Qt::ControlModifier);
                                     });
    ASSERT_EQ(boxes.size(), 1u) << "the F1 release opened something: " << boxes.back().caption.toStdString();
    EXPECT_EQ(boxes[0].caption, QStringLiteral("О программе Numeon"));
    EXPECT_FALSE(boxes[0].messageBox);
    ASSERT_NE(releaseTarget, nullptr) << "the About window never held the focus";
    EXPECT_EQ(releaseTarget->window(), &about);
    EXPECT_TRUE(opened.empty());

    EXPECT_TRUE(waitActive());
    EXPECT_EQ(display(), QStringLiteral("3"));
    release(kReturn);
    EXPECT_EQ(display(), QStringLiteral("5")) << "the pending addition survived the About window";
}

}  // namespace
}  // namespace numeon::test
