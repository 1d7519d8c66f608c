// What a screen reader hears: every control names the command it runs, in Russian, and
// describes itself with its status-bar hint; the display reports its value.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "ui/shared/fonts.hpp"
#include "ui/shared/resources.hpp"
#include "ui/calc/calcfrm.hpp"
#include "ui/calc/control_table.hpp"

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

}  // namespace
}  // namespace numeon
