// What a screen reader hears: every control names the command it runs, in Russian, and
// describes itself with its status-bar hint; the display reports its value.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDBusError>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "app/screen_reader_keys.hpp"
#include "ui/shared/fonts.hpp"
#include "ui/shared/resources.hpp"
#include "ui/calc/calcfrm.hpp"
#include "ui/calc/control_table.hpp"
#include "ui/calc/key_map.hpp"
#include "ui/calc/screen_reader.hpp"

namespace numeon {
namespace {

QString accessibleText(QWidget* w, QAccessible::Text kind) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(kind) : QString();
}

class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        initResources();
        installFontSubstitutions();
    }
    void click(const char* control) { static_cast<QPushButton*>(window.control(control))->click(); }
    // What the screen reader was told when the commands so far were over.
    QString announced() {
        QCoreApplication::processEvents();
        return static_cast<FocusSink*>(window.control("edHide"))->lastAnnouncement();
    }
    TfmCalc window;
};

TEST_F(AccessibilityTest, EveryFocusableControlHasANameAndItsHint) {
    for (const ControlRow& row : kControlTable) {
        if (row.kind == ControlKind::FocusSink) continue;
        QWidget* w = window.control(row.name);
        const QString name = QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size()));
        EXPECT_FALSE(accessibleText(w, QAccessible::Name).isEmpty()) << name.toStdString();
        EXPECT_EQ(accessibleText(w, QAccessible::Description), w->property("hint").toString())
            << name.toStdString();
    }
}

TEST_F(AccessibilityTest, NamesSayTheCommandNotTheCaption) {
    struct Case {
        const char* control;
        const char* spoken;
    };
    const Case cases[] = {{"btSquare", "Квадрат"}, {"btMul", "Умножить"}, {"btBkSpace", "Стереть последнюю цифру"},
                          {"bt7", "Цифра 7"},      {"btLogN", "Натуральный логарифм"}};
    for (const Case& c : cases)
        EXPECT_EQ(accessibleText(window.control(c.control), QAccessible::Name), QString::fromUtf8(c.spoken))
            << c.control;
}

TEST_F(AccessibilityTest, InverseSwitchChangesWhatTheFunctionButtonsSay) {
    auto* inverse = static_cast<QCheckBox*>(window.control("cbInv"));
    inverse->setChecked(true);
    EXPECT_EQ(accessibleText(window.control("btSquare"), QAccessible::Name), QString::fromUtf8("Квадратный корень"));
    EXPECT_EQ(accessibleText(window.control("btLogN"), QAccessible::Name), QString::fromUtf8("Экспонента"));
    inverse->setChecked(false);
    EXPECT_EQ(accessibleText(window.control("btSin"), QAccessible::Name), QString::fromUtf8("Синус"));
}

TEST_F(AccessibilityTest, DisplayReportsItsValue) {
    static_cast<QPushButton*>(window.control("bt4"))->click();
    static_cast<QPushButton*>(window.control("bt2"))->click();
    EXPECT_EQ(accessibleText(window.control("edInOut"), QAccessible::Value), QStringLiteral("42"));
}

// The indicator's caption "(=N" is a value: a screen reader must hear the count and
// hear it change, not only what the indicator is.
TEST_F(AccessibilityTest, BracketIndicatorSaysHowManyBracketsAreOpen) {
    QWidget* indicator = window.control("stP");
    auto* open = static_cast<QPushButton*>(window.control("btLBrac"));
    EXPECT_EQ(accessibleText(indicator, QAccessible::Name), QString::fromUtf8("Открытых скобок: 0"));
    open->click();
    EXPECT_EQ(accessibleText(indicator, QAccessible::Name), QString::fromUtf8("Открытых скобок: 1"));
    for (int i = 1; i < 12; ++i) open->click();
    EXPECT_EQ(accessibleText(indicator, QAccessible::Name), QString::fromUtf8("Открытых скобок: 12"));
    static_cast<QPushButton*>(window.control("btRBrac"))->click();
    EXPECT_EQ(accessibleText(indicator, QAccessible::Name), QString::fromUtf8("Открытых скобок: 11"));
    static_cast<QPushButton*>(window.control("btClear"))->click();
    EXPECT_EQ(accessibleText(indicator, QAccessible::Name), QString::fromUtf8("Открытых скобок: 0"));
}

// The focus rests on the invisible sink between commands; to a screen reader it is the
// display: a read-only text named "Результат" holding the display's text, where the
// display is. The display itself is not showing to it, or a review of the screen would
// find the number there twice.
TEST_F(AccessibilityTest, FocusSinkPresentsTheDisplay) {
    window.show();
    click("bt4");
    click("btFormer");
    click("bt2");
    QAccessibleInterface* sink = QAccessible::queryAccessibleInterface(window.control("edHide"));
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(sink->role(), QAccessible::EditableText);
    EXPECT_TRUE(sink->state().readOnly);
    EXPECT_TRUE(sink->state().focusable);
    EXPECT_EQ(sink->text(QAccessible::Name), QString::fromUtf8("Результат"));
    const QString shown = static_cast<QLineEdit*>(window.control("edInOut"))->text();
    ASSERT_NE(sink->textInterface(), nullptr);
    EXPECT_EQ(sink->textInterface()->text(0, sink->textInterface()->characterCount()), shown);
    EXPECT_EQ(sink->text(QAccessible::Value), shown);
    QWidget* display = window.control("edInOut");
    EXPECT_EQ(sink->rect(), QRect(display->mapToGlobal(QPoint(0, 0)), display->size()));
    EXPECT_FALSE(sink->state().invisible);
    QAccessibleInterface* shownDisplay = QAccessible::queryAccessibleInterface(display);
    ASSERT_NE(shownDisplay, nullptr);
    EXPECT_TRUE(display->isVisible());
    EXPECT_TRUE(shownDisplay->state().invisible);
    EXPECT_EQ(shownDisplay->text(QAccessible::Value), shown);
}

// One announcement per command, the display's new text first, then what else changed.
TEST_F(AccessibilityTest, EachCommandAnnouncesWhatItChanged) {
    struct Step {
        std::vector<const char*> clicks;
        const char* announced;
    };
    const Step steps[] = {
        {{"bt2", "btSum", "bt3", "btMul", "bt4", "btRes"}, "14"},
        {{"btLBrac"}, "0. Открытых скобок: 1"},
        {{"bt2", "btSum", "bt3"}, "3"},
        {{"btRBrac"}, "5. Открытых скобок: 0"},
        {{"btBkSpace"}, "0"},
        {{"btLBrac", "btLBrac"}, "Открытых скобок: 2"},
        {{"btClear"}, "Открытых скобок: 0"},
    };
    for (const Step& step : steps) {
        std::string clicked;
        for (const char* control : step.clicks) {
            click(control);
            clicked += std::string(control) + " ";
        }
        EXPECT_EQ(announced(), QString::fromUtf8(step.announced)) << clicked;
    }
}

TEST_F(AccessibilityTest, SwitchesAnnounceTheirNewState) {
    auto* inverse = static_cast<QCheckBox*>(window.control("cbInv"));
    inverse->setChecked(true);
    EXPECT_EQ(announced(), QString::fromUtf8("Обратные функции включены"));
    inverse->setChecked(false);
    EXPECT_EQ(announced(), QString::fromUtf8("Обратные функции выключены"));
    window.ToggleAngleUnit();
    EXPECT_EQ(announced(), QString::fromUtf8("Единица углов: радианы"));
    window.ToggleAngleUnit();
    EXPECT_EQ(announced(), QString::fromUtf8("Единица углов: градусы"));
}

// A menu item is named by its caption alone: its access key mark and its shortcut are
// not part of what is read as its name.
TEST_F(AccessibilityTest, MenuItemsAreNamedByTheirCaptionOnly) {
    const QString expected[] = {QString::fromUtf8("Копировать"), QString::fromUtf8("Вставить"),
                                QString::fromUtf8("Справка"), QString::fromUtf8("О программе...")};
    QStringList names;
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(iface, nullptr);
        for (int i = 0; i < iface->childCount(); ++i) names.append(iface->child(i)->text(QAccessible::Name));
    }
    for (const QString& name : expected) EXPECT_TRUE(names.contains(name)) << name.toStdString();
    for (const QString& name : names) EXPECT_FALSE(name.contains(u'\t') || name.contains(u'&')) << name.toStdString();
    auto* help = window.findChild<QAction*>("mn1HelpShow");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1)) << "the item still shows its key";
}

// What the screen reader is told of a key: its symbol, code and text, and the whole
// modifier state, Num Lock included (Orca takes keypad keys for its commands unless
// Num Lock is said to be on); the layout group above the eight modifiers is no modifier.
TEST(ScreenReaderKeys, DescribeSymbolCodeTextAndFullModifiers) {
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        quint32 keycode, keysym, nativeModifiers;
        const char* text;
        std::int32_t atspiModifiers;
        const char* atspiText;
    };
    constexpr quint32 kShift = 0x1, kControl = 0x4, kNumLock = 0x10, kGroup2 = 0x2000;
    const Case cases[] = {
        {"KP_Add, Num Lock on", Qt::Key_Plus, Qt::KeypadModifier, 86, 0xffab, kNumLock, "+",
         std::int32_t(kNumLock) | kAtspiNumLock, "+"},
        {"KP_Add, Num Lock off", Qt::Key_Plus, Qt::KeypadModifier, 86, 0xffab, 0, "+", 0, "+"},
        {"KP_Enter, Num Lock on", Qt::Key_Enter, Qt::KeypadModifier, 104, 0xff8d, kNumLock, "\r",
         std::int32_t(kNumLock) | kAtspiNumLock, "Return"},
        {"KP_Home, Num Lock off", Qt::Key_Home, Qt::KeypadModifier, 79, 0xff95, 0, "", 0, "KP_Home"},
        {"main-row 7 with Shift, Russian layout, Num Lock on", Qt::Key_Question, Qt::ShiftModifier, 16, 0x3f,
         kShift | kNumLock | kGroup2, "?", std::int32_t(kShift | kNumLock) | kAtspiNumLock, "?"},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, 54, 0x63, kControl, "\x03", std::int32_t(kControl), "\x03"},
        {"Insert", Qt::Key_Insert, Qt::NoModifier, 118, 0xff63, 0, "", 0, "Insert"},
        {"synthesized Shift+Tab, no native data", Qt::Key_Backtab, Qt::ShiftModifier, 0, 0, 0, "", std::int32_t(kShift),
         "Backtab"},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyRelease, c.key, c.modifiers, c.keycode, c.keysym, c.nativeModifiers,
                              QString::fromLatin1(c.text));
        const AtspiKeyEvent told = DescribeKeyForScreenReader(event);
        EXPECT_EQ(told.type, 1u) << c.what;
        EXPECT_EQ(told.id, std::int32_t(c.keysym)) << c.what;
        EXPECT_EQ(told.hardwareCode, std::int32_t(c.keycode)) << c.what;
        EXPECT_EQ(told.modifiers, c.atspiModifiers) << c.what;
        EXPECT_EQ(told.text, QString::fromLatin1(c.atspiText)) << c.what;
        EXPECT_EQ(told.isText, *c.atspiText != 0) << c.what;
    }
}

// The keys a screen reader could run a command with, no modifier of its own held: Orca's
// modifier keys themselves, and in its desktop layout the keypad's keys, unless the event
// says Num Lock is on (then Orca leaves them alone, whatever symbol Shift gave them).
// Releases never: the command runs on the press.
TEST(ScreenReaderKeys, OnlyModifierKeysAndKeypadKeysWithoutNumLockMayBeCommands) {
    struct Case {
        const char* what;
        QEvent::Type type;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        quint32 keycode, keysym, nativeModifiers;
        bool mayBeCommand;
    };
    constexpr quint32 kShift = 0x1, kLock = 0x2, kControl = 0x4, kNumLock = 0x10;
    constexpr auto press = QEvent::KeyPress, release = QEvent::KeyRelease;
    constexpr auto none = Qt::NoModifier, keypad = Qt::KeypadModifier;
    const Case cases[] = {
        {"main-row 3", press, Qt::Key_3, none, 12, 0x33, kNumLock, false},
        {"main-row 3, Num Lock off", press, Qt::Key_3, none, 12, 0x33, 0, false},
        {"main-row 3, Caps Lock on", press, Qt::Key_3, none, 12, 0x33, kLock | kNumLock, false},
        {"KP_Add, Num Lock on", press, Qt::Key_Plus, keypad, 86, 0xffab, kNumLock, false},
        {"KP_Enter, Num Lock on", press, Qt::Key_Enter, keypad, 104, 0xff8d, kNumLock, false},
        {"KP_4, Num Lock on", press, Qt::Key_4, keypad, 83, 0xffb4, kNumLock, false},
        {"Shift+KP_8, Num Lock on (KP_Up)", press, Qt::Key_Up, keypad, 80, 0xff97, kShift | kNumLock, false},
        {"KP_Add, Num Lock off (say all)", press, Qt::Key_Plus, keypad, 86, 0xffab, 0, true},
        {"KP_Enter, Num Lock off (where am I)", press, Qt::Key_Enter, keypad, 104, 0xff8d, 0, true},
        {"KP_Divide, Num Lock off (left click)", press, Qt::Key_Slash, keypad, 106, 0xffaf, 0, true},
        {"KP_8, Num Lock off (KP_Up: current line)", press, Qt::Key_Up, keypad, 80, 0xff97, 0, true},
        {"KP_5, Num Lock off (KP_Begin: current item)", press, Qt::Key_Clear, keypad, 84, 0xff9d, 0, true},
        {"KP_0, Num Lock off (KP_Insert: Orca's key)", press, Qt::Key_Insert, keypad, 90, 0xff9e, 0, true},
        {"KP_Decimal, Num Lock off (KP_Delete: find)", press, Qt::Key_Delete, keypad, 91, 0xff9f, 0, true},
        {"Insert", press, Qt::Key_Insert, none, 118, 0xff63, kNumLock, true},
        {"Caps Lock", press, Qt::Key_CapsLock, none, 66, 0xffe5, kNumLock, true},
        {"Ctrl+C", press, Qt::Key_C, Qt::ControlModifier, 54, 0x63, kControl | kNumLock, false},
        {"Escape", press, Qt::Key_Escape, none, 9, 0xff1b, kNumLock, false},
        {"Return", press, Qt::Key_Return, none, 36, 0xff0d, kNumLock, false},
        {"F2", press, Qt::Key_F2, none, 68, 0xffbf, kNumLock, false},
        {"KP_Enter let go, Num Lock off", release, Qt::Key_Enter, keypad, 104, 0xff8d, 0, false},
        {"keypad + without native data", press, Qt::Key_Plus, keypad, 0, 0, 0, true},
        {"main-row 3 without native data", press, Qt::Key_3, none, 0, 0, 0, false},
        // Main-row keys that type an operator, a bracket or a decimal mark are typed
        // like digits, with or without Num Lock.
        {"Shift+8 (*)", press, Qt::Key_Asterisk, Qt::ShiftModifier, 17, 0x2a, kShift | kNumLock, false},
        {"Shift+9 ((), Num Lock off", press, Qt::Key_ParenLeft, Qt::ShiftModifier, 18, 0x28, kShift, false},
        {"main-row =", press, Qt::Key_Equal, none, 21, 0x3d, kNumLock, false},
        {"main-row -, Num Lock off", press, Qt::Key_Minus, none, 20, 0x2d, 0, false},
        {"main-row . under the Russian layout", press, Qt::Key_Period, none, 61, 0x2e, kNumLock, false},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(c.type, c.key, c.modifiers, c.keycode, c.keysym, c.nativeModifiers, QString());
        EXPECT_EQ(MayBeScreenReaderCommand(event), c.mayBeCommand) << c.what;
    }
}

// A "not taken" the screen reader gave in time delivers the key; after its own wait the
// registry answers so on the screen reader's behalf, which, like no answer at all,
// leaves the key to the screen reader only if it could be one of its commands: no
// other key is lost while the screen reader is stuck. With no one to ask, every key is
// the program's.
TEST(ScreenReaderKeys, LateOrMissingVerdictsDropOnlyWhatMayBeACommand) {
    struct Case {
        const char* what;
        std::function<Verdict(bool mayBeCommand)> verdict;
        Verdict onOtherKey, onPossibleCommand;
    };
    constexpr auto deliver = Verdict::Deliver, drop = Verdict::Drop;
    const auto error = [](QDBusError::ErrorType type) {
        return [type](bool mayBeCommand) { return VerdictOnError(QDBusError(type, "failed"), mayBeCommand); };
    };
    const auto answer = [](bool taken, qint64 elapsedMs) {
        return [=](bool mayBeCommand) { return VerdictOnAnswer(taken, elapsedMs, mayBeCommand); };
    };
    const Case cases[] = {
        {"taken at once", answer(true, 5), drop, drop},
        {"not taken at once", answer(false, 5), deliver, deliver},
        {"not taken just within the registry's wait", answer(false, kRegistryWaitMs - 1), deliver, deliver},
        {"not taken after the registry's wait", answer(false, 3001), deliver, drop},
        {"not taken after 5 s", answer(false, 5000), deliver, drop},
        {"taken late", answer(true, 3001), drop, drop},
        {"no answer in time", error(QDBusError::NoReply), deliver, drop},
        {"timed out", error(QDBusError::Timeout), deliver, drop},
        {"no registry", error(QDBusError::ServiceUnknown), deliver, deliver},
        {"bus gone", error(QDBusError::Disconnected), deliver, deliver},
        {"no such call", error(QDBusError::UnknownMethod), deliver, deliver},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.verdict(false), c.onOtherKey) << c.what;
        EXPECT_EQ(c.verdict(true), c.onPossibleCommand) << c.what << ", a possible command";
    }
}

// Keys pressed while Caps Lock or Insert is held are the screen reader's chords; the
// modifier's own repeats do not let it go; the keys typed after it is let go are the
// calculator's again, also when a grab took the release (the server says it is up) or
// the program lost the keyboard with it held.
TEST(ScreenReaderKeys, KeysPressedWhileTheReadersModifierIsHeldAreItsChord) {
    struct Step {
        const char* what;
        QEvent::Type type;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        quint32 keycode;
        bool autoRepeat;
        bool reachesProgram;  // false: another client's grab took it
        bool chord;
    };
    constexpr auto press = QEvent::KeyPress, release = QEvent::KeyRelease;
    constexpr auto none = Qt::NoModifier, keypad = Qt::KeypadModifier;
    const Step steps[] = {
        {"2 alone", press, Qt::Key_2, none, 11, false, true, false},
        {"2 let go", release, Qt::Key_2, none, 11, false, true, false},
        {"Caps Lock down", press, Qt::Key_CapsLock, none, 66, false, true, false},
        {"Return under Caps Lock", press, Qt::Key_Return, none, 36, false, true, true},
        {"Return let go", release, Qt::Key_Return, none, 36, false, true, false},
        {"Caps Lock up", release, Qt::Key_CapsLock, none, 66, false, true, false},
        {"Return after Caps Lock", press, Qt::Key_Return, none, 36, false, true, false},
        {"Return let go", release, Qt::Key_Return, none, 36, false, true, false},
        {"Insert on the keypad down", press, Qt::Key_Insert, keypad, 90, false, true, false},
        {"Insert repeats", release, Qt::Key_Insert, keypad, 90, true, true, false},
        {"Insert repeats", press, Qt::Key_Insert, keypad, 90, true, true, false},
        {"KP_Enter under Insert", press, Qt::Key_Enter, keypad, 104, false, true, true},
        {"KP_Enter let go", release, Qt::Key_Enter, keypad, 104, false, true, false},
        {"Insert up", release, Qt::Key_Insert, keypad, 90, false, true, false},
        {"KP_Enter after Insert", press, Qt::Key_Enter, keypad, 104, false, true, false},
        {"KP_Enter let go", release, Qt::Key_Enter, keypad, 104, false, true, false},
        {"Caps Lock down", press, Qt::Key_CapsLock, none, 66, false, true, false},
        {"I under Caps Lock, grabbed", press, Qt::Key_I, none, 31, false, false, false},
        {"Caps Lock up while I is grabbed", release, Qt::Key_CapsLock, none, 66, false, false, false},
        {"I let go, grabbed", release, Qt::Key_I, none, 31, false, false, false},
        {"Ctrl after the grab", press, Qt::Key_Control, none, 37, false, true, false},
        {"Ctrl let go", release, Qt::Key_Control, none, 37, false, true, false},
        {"Insert down", press, Qt::Key_Insert, none, 118, false, true, false},
    };
    QSet<quint32> down;  // what the server knows
    ScreenReaderChords chords([&down](quint32 keycode) { return std::optional<bool>(down.contains(keycode)); });
    for (const Step& s : steps) {
        if (s.type == press)
            down.insert(s.keycode);
        else if (!s.autoRepeat)
            down.remove(s.keycode);
        if (!s.reachesProgram) continue;
        const QKeyEvent event(s.type, s.key, s.modifiers, s.keycode, 0, 0, QString(), s.autoRepeat);
        EXPECT_EQ(chords.pressedUnderModifier(event), s.chord) << s.what;
    }
    chords.forgetHeldModifiers();
    const QKeyEvent afterFocusLoss(QEvent::KeyPress, Qt::Key_1, none, 10, 0, 0, QStringLiteral("1"));
    EXPECT_FALSE(chords.pressedUnderModifier(afterFocusLoss));

    // Where the server cannot tell (Wayland), only a release lets a modifier go.
    ScreenReaderChords untold([](quint32) { return std::optional<bool>(); });
    const QKeyEvent capsDown(QEvent::KeyPress, Qt::Key_CapsLock, none, 66, 0, 0, QString());
    const QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, keypad, 104, 0, 0, QString());
    untold.pressedUnderModifier(capsDown);
    EXPECT_TRUE(untold.pressedUnderModifier(enter));
}

// A release whose press the program never saw is the screen reader's only when that
// press can have been one of its grabbed commands; otherwise the key was down before
// the program had the keyboard (a keyboard that came with its first key, as wtype's
// does on Wayland, or a key held while the window got the focus), and it counts.
TEST(ScreenReaderKeys, AReleaseWithoutItsPressIsTheReadersOnlyWhenItCanBeItsCommand) {
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        quint32 keycode, keysym, nativeModifiers;
        bool modifierHeld;
        bool readers;
    };
    constexpr quint32 kNumLock = 0x10;
    constexpr auto none = Qt::NoModifier, keypad = Qt::KeypadModifier;
    const Case cases[] = {
        {"Escape of a keyboard's own keymap, code 9", Qt::Key_Escape, none, 9, 0xff1b, kNumLock, false, false},
        {"1 of a keyboard's own keymap, code 9", Qt::Key_1, none, 9, 0x31, kNumLock, false, false},
        {"main-row 2, Num Lock off", Qt::Key_2, none, 11, 0x32, 0, false, false},
        {"Return", Qt::Key_Return, none, 36, 0xff0d, 0, false, false},
        {"Return with Caps Lock held", Qt::Key_Return, none, 36, 0xff0d, 0, true, true},
        {"2 with Insert held", Qt::Key_2, none, 11, 0x32, kNumLock, true, true},
        {"KP_Add, Num Lock on", Qt::Key_Plus, keypad, 86, 0xffab, kNumLock, false, false},
        {"KP_Add, Num Lock off", Qt::Key_Plus, keypad, 86, 0xffab, 0, false, true},
        {"KP_Home (KP_7, Num Lock off)", Qt::Key_Home, keypad, 79, 0xff95, 0, false, true},
        {"KP_Enter, Num Lock off, Wayland (no keypad flag)", Qt::Key_Enter, none, 104, 0xff8d, 0, false, true},
        {"KP_Enter, Num Lock on", Qt::Key_Enter, keypad, 104, 0xff8d, kNumLock, false, false},
        {"synthesized keypad 5, Num Lock unknown", Qt::Key_5, keypad, 0, 0, 0, false, true},
        {"synthesized 5", Qt::Key_5, none, 0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        const QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, c.keycode, c.keysym, c.nativeModifiers,
                                QString());
        EXPECT_EQ(ReleaseMayFollowGrabbedPress(release, c.modifierHeld), c.readers) << c.what;
    }

    // The modifier counts as held from its press until its release reaches the program,
    // even when the server already has it up (Insert+1 let go together: the 1's release
    // is read after the server saw Insert go up); a release a grab took is forgotten at
    // the next press, where the server is asked.
    QSet<quint32> down{66};
    ScreenReaderChords chords([&down](quint32 keycode) { return std::optional<bool>(down.contains(keycode)); });
    EXPECT_FALSE(chords.modifierHeld());
    chords.pressedUnderModifier(QKeyEvent(QEvent::KeyPress, Qt::Key_CapsLock, none, 66, 0, 0, QString()));
    EXPECT_TRUE(chords.modifierHeld());
    down.clear();  // let go at the server, its release not read yet or taken by a grab
    EXPECT_TRUE(chords.modifierHeld());
    EXPECT_FALSE(chords.pressedUnderModifier(QKeyEvent(QEvent::KeyPress, Qt::Key_2, none, 11, 0x32, 0, QString())));
    EXPECT_FALSE(chords.modifierHeld());
}

}  // namespace
}  // namespace numeon
