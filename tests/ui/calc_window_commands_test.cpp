// Commands run from the window: clicks, boxes, the default error box, activation, the
// function switches and paste.

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>

#include "calc_window_fixture.hpp"

namespace numeon::test {
namespace {

// The keys spell 2 + 3 * 4 ^ 2: the power gives 16, the product 48 and the sum 50. Strict
// left-to-right evaluation would show 400 instead.
TEST_F(CalcWindowTest, ClickedKeysEvaluateWithPrecedence) {
    clickAll({"bt2", "btSum", "bt3", "btMul", "bt4", "btPow", "bt2", "btRes"});
    EXPECT_EQ(display(), QStringLiteral("50"));
    EXPECT_EQ(focused(), edHide());
}

// Each click shows its step, moves the bracket indicator and parks the focus, also when
// the display text does not change.
TEST_F(CalcWindowTest, BracketClicksShowEachStepAndParkTheFocus) {
    struct Step {
        const char* button;
        const char* display;
        const char* bracket;
    };
    // The steps build on one another and spell 2 * (3 + 4). No closing bracket is clicked: btRes
    // closes the open level itself, so one click yields 14 and takes the indicator from (=1 back
    // to (=0.
    const Step steps[] = {
        {"bt2", "2", "(=0"}, {"btMul", "2", "(=0"}, {"btLBrac", "0", "(=1"}, {"bt3", "3", "(=1"},
        {"btSum", "3", "(=1"}, {"bt4", "4", "(=1"}, {"btRes", "14", "(=0"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        click(step.button);
        EXPECT_EQ(display(), QString::fromLatin1(step.display));
        EXPECT_EQ(bracket(), QString::fromLatin1(step.bracket));
        EXPECT_EQ(focused(), edHide()) << "focus on " << nameOf(focused());
    }
}

TEST_F(CalcWindowTest, DivisionByZeroShowsTheErrorBoxAndComesBack) {
    clickAll({"bt8", "btDiv", "bt0"});
    // The box opens while the click is still being handled, so the click is passed in as a
    // callback and the boxes it raised come back as the result.
    const auto boxes = closingModals([this] { click("btRes"); });
    // This has to be an ASSERT: with no box, the access to boxes[0] below would read past the end
    // of the vector.
    ASSERT_EQ(boxes.size(), 1u);
    expectMessageBox(boxes[0], QStringLiteral("Ошибка!"), QStringLiteral("Деление на нуль запрещено!"));
    // Division by zero discards the operand and shows 0, unlike the conversion and floating point
    // faults in the tests below, which keep the display text.
    EXPECT_EQ(display(), QStringLiteral("0"));
    EXPECT_TRUE(waitActive()) << "no window active after the box";
    EXPECT_EQ(focused(), edHide()) << "focus on " << nameOf(focused());
    // The keyboard works again.
    release(keypad(Qt::Key_7));
    EXPECT_EQ(display(), QStringLiteral("7"));
}

// A display text that does not convert ends the command in the default error box; the
// event loop goes on, and nothing else changes: not the display, not the pending
// operation, not the focus, which stays on the clicked button.
TEST_F(CalcWindowTest, InvalidDisplayTextEndsInTheDefaultErrorBox) {
    // The pending 2 + is set up first, so that the end of the test has an operation to complete.
    // The pasted 1E20 replaces the 1.
    clickAll({"bt2", "btSum", "bt1"});
    QGuiApplication::clipboard()->setText(QStringLiteral("1E20"));
    action("mn1EditPaste")->trigger();
    ASSERT_EQ(display(), QStringLiteral("1E20"));
    // Pasting accepts 1E20 as a number; btFormer then appends the comma without converting the
    // text. The fault comes with the next command that needs the value, here btSum.
    click("btFormer");
    ASSERT_EQ(display(), num("1E20,"));

    const auto boxes = closingModals([this] { click("btSum"); });
    ASSERT_EQ(boxes.size(), 1u);
    expectDefaultErrorBox(boxes[0], num("'1E20,' is not a valid floating point value."));
    EXPECT_TRUE(waitActive()) << "no window active after the box";
    EXPECT_EQ(display(), num("1E20,"));
    EXPECT_EQ(nameOf(focused()), "btSum");

    // Removing the comma makes the text convertible again, and btRes completes the addition. 2 +
    // 1E20 differs from 1E20 only in the 21st digit, so the display reads 1E20.
    clickAll({"btBkSpace", "btRes"});
    EXPECT_EQ(display(), QStringLiteral("1E20")) << "2 + 1E20 with the pending addition kept";
    EXPECT_EQ(focused(), edHide());
}

TEST_F(CalcWindowTest, FloatingPointFaultLeavesTheFocusOnTheFunctionButton) {
    // Item 0 selects radians; the window starts in degrees. The unit is asserted because the sine
    // below must receive the pasted number as radians.
    QTest::mouseClick(radioItem(0), Qt::LeftButton);
    ASSERT_EQ(window.calculator().Unit(), AngleUnit::Radians);
    QGuiApplication::clipboard()->setText(num("9,3E18"));
    action("mn1EditPaste")->trigger();
    ASSERT_EQ(display(), num("9,3E18"));

    // The paste went through without complaint, so the number itself is valid; the fault arises
    // when the sine is computed.
    const auto boxes = closingModals([this] { click("btSin"); });
    ASSERT_EQ(boxes.size(), 1u);
    expectDefaultErrorBox(boxes[0], QStringLiteral("Invalid floating point operation."));
    EXPECT_TRUE(waitActive());
    EXPECT_EQ(display(), num("9,3E18"));
    EXPECT_EQ(nameOf(focused()), "btSin");
    // Releases on the function button are not mapped until a command parks the focus.
    release(keypad(Qt::Key_5));
    EXPECT_EQ(display(), num("9,3E18"));
    // A command that succeeds parks the focus, which makes key releases count again. It also drops
    // the old text, so the 5 stands alone.
    click("btClear");
    release(keypad(Qt::Key_5));
    EXPECT_EQ(display(), QStringLiteral("5"));
}

// The same faults raised from the keyboard: the keys click the buttons, whose handlers
// catch what the command raises. The display keeps its text, the focus stays parked, and
// the keyboard goes on working.
TEST_F(CalcWindowTest, FaultsRaisedByKeysEndInTheDefaultErrorBox) {
    // A case runs in three phases: keysBefore prepares the state, clipboard is pasted and must be
    // accepted unchanged, and keysAfter must raise exactly one box. Keys that fault belong in
    // keysAfter, as only those run inside closingModals.
    struct Case {
        const char* name;
        std::vector<Key> keysBefore;
        const char* clipboard;
        std::vector<Key> keysAfter;
        const char* display;
        const char* message;
    };
    const Case cases[] = {
        {"2 + 1, paste 1E20, keypad , +", {keypad(Qt::Key_2), keypad(Qt::Key_Plus), keypad(Qt::Key_1)}, "1E20",
         {keypad(Qt::Key_Comma), keypad(Qt::Key_Plus)}, "1E20,", "'1E20,' is not a valid floating point value."},
        {"radians, paste 9,3E18, F2", {{Qt::Key_D}}, "9,3E18", {{Qt::Key_F2}}, "9,3E18",
         "Invalid floating point operation."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one window, and D toggles the angle unit instead of setting it: it
        // selects radians only if the case starts in degrees.
        reset();
        for (const Key& k : c.keysBefore) release(k);
        QGuiApplication::clipboard()->setText(num(c.clipboard));
        action("mn1EditPaste")->trigger();
        ASSERT_EQ(display(), num(c.clipboard));

        const auto boxes = closingModals([&] {
            for (const Key& k : c.keysAfter) release(k);
        });
        ASSERT_EQ(boxes.size(), 1u);
        expectDefaultErrorBox(boxes[0], num(c.message));
        EXPECT_TRUE(waitActive());
        EXPECT_EQ(display(), num(c.display));
        EXPECT_EQ(focused(), edHide()) << "focus on " << nameOf(focused());
        // Escape clears the text that the fault left behind, so the 7 starts a new number instead
        // of extending the old one.
        releaseAll({{Qt::Key_Escape}, keypad(Qt::Key_7)});
        EXPECT_EQ(display(), QStringLiteral("7"));
    }
}

// The reset runs when the window first becomes active, and never again.
TEST(CalcWindowActivation, ResetsOnTheFirstActivationOnly) {
    // The window is built here and left hidden, because the test has to change its state before
    // the first activation.
    TfmCalc window;
    // The static_cast checks nothing at run time, so a name passed to these helpers must belong to
    // a widget of the type they cast to.
    auto button = [&window](const char* name) { return static_cast<QAbstractButton*>(window.control(name)); };
    auto display = [&window] { return static_cast<QLineEdit*>(window.control("edInOut"))->text(); };
    auto bracket = [&window] { return static_cast<QLabel*>(window.control("stP"))->text(); };
    // click() runs the button's handler without needing a visible window. The open bracket and the
    // 5 give the reset something to undo.
    button("btLBrac")->click();
    button("bt5")->click();
    ASSERT_EQ(display(), QStringLiteral("5"));
    ASSERT_EQ(bracket(), QStringLiteral("(=1"));
    ASSERT_FALSE(window.calculator().NewEntry());

    window.show();
    window.activateWindow();
    // Activation arrives through the event loop, so the state may be read only after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(display(), QStringLiteral("0"));
    EXPECT_EQ(bracket(), QStringLiteral("(=0"));
    EXPECT_TRUE(window.calculator().NewEntry());
    // The open bracket must be gone from the engine too, not just from the label.
    EXPECT_FALSE(window.calculator().engine().HasLevels());
    EXPECT_EQ(QApplication::focusWidget(), window.control("edHide"));

    // This leaves 5 + (7 unfinished. A second reset would show 0 and (=0 after the window is
    // reactivated.
    for (const char* name : {"bt5", "btSum", "btLBrac", "bt7"}) button(name)->click();
    ASSERT_EQ(display(), QStringLiteral("7"));
    // A second top-level window takes the activation away, so that the calculator really loses it
    // and gets it back.
    QWidget other;
    other.setGeometry(0, 0, 100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(window.isActiveWindow());
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(display(), QStringLiteral("7"));
    EXPECT_EQ(bracket(), QStringLiteral("(=1"));
    button("btRes")->click();
    EXPECT_EQ(display(), QStringLiteral("12")) << "5 + (7) with the pending addition kept";
}

TEST_F(CalcWindowTest, InverseSwitchRelabelsTheSixFunctionButtons) {
    // The three arrays run in parallel: a button's two captions stand at its own index.
    const char* buttons[] = {"btSin", "btCos", "btTan", "btCtg", "btSquare", "btLogN"};
    const QString direct[] = {"Sin", "Cos", "Tan", "Ctg", "x^2", "Ln x"};
    const QString inverse[] = {"ArcSin", "ArcCos", "ArcTan", "ArcCtg", "Sqrt", "Exp"};
    auto captions = [&] {
        std::vector<QString> texts;
        for (const char* name : buttons) texts.push_back(control<QPushButton>(name)->text());
        return texts;
    };
    ASSERT_EQ(captions(), std::vector<QString>(std::begin(direct), std::end(direct)));
    click("cbInv");
    EXPECT_TRUE(window.calculator().Inverse());
    EXPECT_EQ(captions(), std::vector<QString>(std::begin(inverse), std::end(inverse)));
    EXPECT_EQ(focused(), edHide());
    // The square root of 81 is 9, whereas x^2 would show 6561, so the switch changes the operation
    // as well as the caption.
    clickAll({"bt8", "bt1", "btSquare"});
    EXPECT_EQ(display(), QStringLiteral("9")) << "x^2 became Sqrt";
    // The switch stays on after a function has used it. Had it turned itself off, this click would
    // turn it on again and the checks below would fail.
    click("cbInv");
    EXPECT_FALSE(window.calculator().Inverse());
    EXPECT_EQ(captions(), std::vector<QString>(std::begin(direct), std::end(direct)));
}

TEST_F(CalcWindowTest, AngleUnitGroupSwitchesAndIgnoresTheSelectedItem) {
    QAbstractButton* radians = radioItem(0);
    QAbstractButton* degrees = radioItem(1);
    ASSERT_TRUE(radians && degrees);
    EXPECT_EQ(radians->text(), QStringLiteral("Рад"));
    EXPECT_EQ(degrees->text(), QStringLiteral("Град"));
    EXPECT_TRUE(degrees->isChecked());
    EXPECT_FALSE(radians->isChecked());
    EXPECT_EQ(window.calculator().Unit(), AngleUnit::Degrees);

    // The handler is called directly, so the result does not depend on where the focus is. Two
    // calls return to degrees.
    window.FormKeyUp('D');
    EXPECT_TRUE(radians->isChecked());
    EXPECT_EQ(window.calculator().Unit(), AngleUnit::Radians);
    window.FormKeyUp('D');
    EXPECT_TRUE(degrees->isChecked());
    EXPECT_EQ(window.calculator().Unit(), AngleUnit::Degrees);

    // Clicking the selected item changes nothing, so nothing parks the focus.
    QTest::mouseClick(degrees, Qt::LeftButton);
    EXPECT_TRUE(degrees->isChecked());
    // The mouse click itself gave the button the focus, and no command ran to move it to edHide.
    EXPECT_EQ(focused(), degrees);
    // Clicking the other one switches and parks.
    QTest::mouseClick(radians, Qt::LeftButton);
    EXPECT_TRUE(radians->isChecked());
    EXPECT_EQ(window.calculator().Unit(), AngleUnit::Radians);
    EXPECT_EQ(focused(), edHide());
    // In degrees the same keys would give 1, so the result shows that the new unit reaches the
    // calculation.
    clickAll({"bt9", "bt0", "btSin"});
    EXPECT_EQ(display(), num("0,893996663600558")) << "sine of 90 radians";
}

TEST_F(CalcWindowTest, PasteOfNoNumberShowsTheAttentionBox) {
    // The entries cover a clipboard without text, letters, a second comma, and a well-formed
    // number that is too large. All get the same message.
    const QString notNumbers[] = {QString(), QStringLiteral("abc"), num("1,2,3"), QStringLiteral("1E5000")};
    clickAll({"bt1", "bt2"});
    for (const QString& text : notNumbers) {
        SCOPED_TRACE(text.toStdString());
        if (text.isEmpty()) {
            QGuiApplication::clipboard()->clear();
        } else {
            QGuiApplication::clipboard()->setText(text);
        }
        const auto boxes = closingModals([this] { action("mn1EditPaste")->trigger(); });
        ASSERT_EQ(boxes.size(), 1u);
        expectMessageBox(boxes[0], QStringLiteral("Внимание!"), QStringLiteral("В буфере обмена не число!"));
        // A refused paste leaves the entry alone, so the 12 typed before the loop must survive
        // every round.
        EXPECT_EQ(display(), QStringLiteral("12"));
        EXPECT_TRUE(waitActive());
    }
}

TEST_F(CalcWindowTest, PasteOfTenMegabytesOfDigitsShowsTheRoundedNumber) {
    // The display rounds to 15 decimals here, which turns the last visible 6 into a 7.
    QString text = num("0,");
    text += QString(10'000'000, u'6');
    QGuiApplication::clipboard()->setText(text);
    const auto boxes = closingModals([this] { action("mn1EditPaste")->trigger(); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(display(), num("0,666666666666667"));

    // A 1 followed by ten million zeros is made of digits alone, yet it is refused like text that
    // is no number, and the earlier result stays on display.
    QGuiApplication::clipboard()->setText(QStringLiteral("1") + QString(10'000'000, u'0'));
    const auto tooLarge = closingModals([this] { action("mn1EditPaste")->trigger(); });
    ASSERT_EQ(tooLarge.size(), 1u) << "10^10000000 is beyond the range";
    EXPECT_EQ(tooLarge[0].text, QStringLiteral("В буфере обмена не число!"));
    EXPECT_EQ(display(), num("0,666666666666667"));
}

}  // namespace
}  // namespace numeon::test
