// What a screen reader hears: every control names the command it runs, in Russian, and
// describes itself with its status-bar hint; the display reports its value.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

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
// display is.
TEST_F(AccessibilityTest, FocusSinkPresentsTheDisplay) {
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

// Which key events skip the screen reader: keypad keys typed with Num Lock on, told
// by the native key symbol and the Num Lock modifier (Mod2).
TEST(KeypadWithNumLock, IsToldByKeySymbolAndModifier) {
    struct Case {
        const char* what;
        quint32 keysym;
        quint32 nativeModifiers;
        bool expected;
    };
    constexpr quint32 kNumLock = 0x10, kShift = 0x1;
    const Case cases[] = {
        {"KP_Add, Num Lock on", 0xffab, kNumLock, true},
        {"KP_7, Num Lock and Shift", 0xffb7, kNumLock | kShift, true},
        {"KP_Enter, Num Lock on", 0xff8d, kNumLock, true},
        {"KP_Add, Num Lock off", 0xffab, 0, false},
        {"KP_Home (Num Lock off)", 0xff95, 0, false},
        {"main-row plus, Num Lock on", 0x2b, kNumLock, false},
        {"no native data", 0, 0, false},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, 0, c.keysym, c.nativeModifiers);
        EXPECT_EQ(IsKeypadKeyWithNumLock(event), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace numeon
