/*
 * Drives a Calculator with named keys and pasted text, then compares its state with what it
 * reported to a RecordingView. Plain key sequences go through runTable, which gives each row a new
 * view and calculator, so rows do not depend on their order. Tests that must act between keys, or
 * catch an exception, build the pair themselves. Failures take two routes that the tests keep
 * apart: some are recorded as message boxes, while conversion errors and floating-point faults
 * leave the command as exceptions.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "fpenv/fpenv.hpp"
#include "numfmt/numfmt.hpp"
#include "support/recording_view.hpp"

namespace numeon {
namespace {

using testing::pressAll;
using testing::RecordingView;

// Matches one recorded box: runTable compares index with the first half of the view's pair and
// kind with the second.
struct Box {
    int index;
    int kind;
};

struct KeyCase {
    const char* keys;
    const char* display;
    // Left empty, the flag is not checked at all.
    std::optional<bool> newEntry = std::nullopt;
    // Unlike newEntry, this default is checked: a row that ends with brackets open has to give its
    // own caption, such as "(=1".
    const char* bracket = "(=0";
    // An empty list asserts that no box appeared. Several boxes are compared in the order they
    // were shown.
    std::vector<Box> boxes = {};
};

// Starts from the state after the window's first activation, with "," as separator.
void runTable(const std::vector<KeyCase>& cases, const char* separator = ",") {
    for (const KeyCase& c : cases) {
        RecordingView view;
        Calculator calc(view, separator);
        calc.ActivationReset();
        // Rows here must not end in an exception: nothing catches it, so it would end the whole
        // table.
        pressAll(calc, c.keys);
        EXPECT_EQ(calc.GetDisplayText(), c.display) << "keys: " << c.keys;
        // The calculator's text and the text last given to the view are checked separately, so a
        // change that is made but not reported fails here.
        EXPECT_EQ(view.display, c.display) << "window not told, keys: " << c.keys;
        if (c.newEntry) {
            EXPECT_EQ(calc.NewEntry(), *c.newEntry) << "NewEntry, keys: " << c.keys;
        }
        EXPECT_EQ(view.bracketCaption, c.bracket) << "keys: " << c.keys;
        // Guards the indexing below. A failed ASSERT returns from runTable, so later rows of the
        // same table are skipped.
        ASSERT_EQ(view.boxes.size(), c.boxes.size()) << "message boxes, keys: " << c.keys;
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(view.boxes[i].first, c.boxes[i].index) << "keys: " << c.keys;
            EXPECT_EQ(view.boxes[i].second, c.boxes[i].kind) << "keys: " << c.keys;
        }
    }
}

// Backspace works on the typed text and falls back to "0" when no digit is left: "-5" becomes "0",
// but "-0," becomes "-0", and a 5 then gives "-05". On a result it clears everything at once, as
// "12 + 3 = <-" shows. The sign key leaves NewEntry set after "=", so in "5 = +/- 3" the 3
// replaces "-5".
TEST(NumberEntry, DigitsSeparatorSignAndBackspace) {
    runTable({
        {"1", "1", false},
        {"12", "12"},
        {"123", "123"},
        {"000", "0"},
        {"0 , 05", "0,05"},
        {"5 + 7", "7", false},
        {", ,", "0,", false},
        {"5 + ,", "0,", false},
        {"5 + , ,", "0,"},
        {"+/-", "0"},
        {", +/-", "-0,"},
        {", +/- +/-", "0,"},
        {"5 +/- <-", "0"},
        {"5 , +/- <-", "-5"},
        {"5 <-", "0"},
        {"<-", "0"},
        {"12 + 3 = <-", "0", true},
        {", +/- <- 5", "-05"},
        {", +/- <- <-", "0"},
        {"5 = +/-", "-5", true},
        {"5 = +/- 3", "3", false},
    });
}

// The 27th digit is dropped without a box. The separator is still accepted at 26 digits, but the 7
// after it is not.
TEST(NumberEntry, TwentySixDigitsThenOnlyTheSeparator) {
    runTable({
        {"12345678901234567890123456", "12345678901234567890123456"},
        {"123456789012345678901234567", "12345678901234567890123456"},
        {"12345678901234567890123456 , 7", "12345678901234567890123456,"},
    });
}

TEST(NumberEntry, PointAsSeparator) {
    // The key is named "," whatever the separator is; only the displayed text changes to ".".
    runTable({{"1 , 5 + 1 =", "2.5", true}, {"1 / 4 =", "0.25"}}, ".");
}

// Powers group from the left: 2 ^ 3 ^ 2 is 8 ^ 2 = 64, not 2 ^ 9 = 512. After "=" the next
// operator reads the rounded display, so 0,333333333333333 x 3 gives 0,999999999999999, while 1 /
// 3 x 3 without it keeps the full value and gives 1. An operator without a new number takes the
// display as its operand: "2 + x 3 =" is 2 + 2 x 3 = 8.
TEST(Arithmetic, PrecedenceAndReadingBackTheDisplay) {
    runTable({
        {"2 + 3 x 4 ^ 2 =", "50", true},
        {"2 ^ 3 ^ 2 =", "64"},
        {"5 , + 2 =", "7"},
        {"1 / 3 =", "0,333333333333333"},
        {"1 / 3 = x 3 =", "0,999999999999999"},
        {"1 / 3 x 3 =", "1"},
        {"0 x 5 +/- =", "0"},
        {", +/- <- 5 + 1 =", "-4"},
        {"2 + x 3 =", "8"},
    });
}

// After an error the last operand stays and NewEntry is false; a lone "0" is still replaced by the
// next digit, so "8 / 0 = 5" shows "5". The last two rows differ only in the closing key: the root
// of -8 ends in a box on "^", but in "0" without a box on "=".
TEST(Arithmetic, EngineErrorsShowTheirBoxAndKeepTheDisplay) {
    runTable({
        {"8 / 0 =", "0", false, "(=0", {{msgDivByZero, mbkError}}},
        {"8 / 0 = 5", "5", false, "(=0", {{msgDivByZero, mbkError}}},
        {"0 ^ 1 +/- ^", "-1", false, "(=0", {{msgInfinity, mbkError}}},
        {"10 ^ 5000 ^", "5000", false, "(=0", {{msgOverflow, mbkError}}},
        {"8 +/- ^ 0 , 5 ^", "0,5", false, "(=0", {{msgNotComputable, mbkError}}},
        {"8 +/- ^ 0 , 5 =", "0", true},
    });
}

// "=" closes whatever brackets are open, and C drops them. A number directly before "(" is
// discarded, so "5 ( 3 ) =" gives 3, and an empty bracket counts as 0, so "2 + ( =" gives 2. A
// failing division still closes its bracket, and two failing levels show two boxes.
TEST(Brackets, NestingClosingAndClear) {
    runTable({
        {"2 x ( 3 + 4 )", "7", true},
        {"2 x ( 3 + 4 ) =", "14"},
        {"2 x ( 3 + 4 =", "14"},
        {"2 x ( 3 + 4", "4", false, "(=1"},
        {"( ( 1 + 2 ) x 3", "3", false, "(=1"},
        {"( ( 1 + 2 ) x 3 )", "9"},
        {"( ( 1 + 2 ) x 3 ) =", "9"},
        {"5 ( 3 ) =", "3"},
        {"2 + ( =", "2"},
        {"( ( (", "0", true, "(=3"},
        {"( ( ( C 2 + 3 =", "5"},
        {"7 )", "7", false},
        {"( 8 / 0 )", "0", false, "(=0", {{msgDivByZero, mbkError}}},
        {"( 8 / 0 ( 1 / 0 =", "0", true, "(=0", {{msgDivByZero, mbkError}, {msgDivByZero, mbkError}}},
        {"C C", "0", true},
    });
}

TEST(Brackets, CloseWithoutOpenBracketChangesNothing) {
    RecordingView view;
    Calculator calc(view, ",");
    calc.ActivationReset();
    pressAll(calc, "4 5");
    // Taken after the digits, so that only the effect of CloseBracket is measured.
    const int parks = view.parks;
    calc.CloseBracket();
    EXPECT_EQ(calc.GetDisplayText(), "45");
    // Closing a real bracket sets NewEntry, as in "2 x ( 3 + 4 )"; here the 45 must stay open to
    // further digits.
    EXPECT_FALSE(calc.NewEntry());
    EXPECT_EQ(view.parks, parks) << "a close bracket with none open does not park the focus";
}

TEST(Errors, InvalidDisplayTextLeavesEveryThingAsItWas) {
    // 1E20 from a paste while typing, then the separator: "1E20," does not convert.
    RecordingView view;
    Calculator calc(view, ",");
    calc.ActivationReset();
    pressAll(calc, "2 + 3");
    calc.Paste([] { return std::string("1E20"); });
    pressAll(calc, ",");
    ASSERT_EQ(calc.GetDisplayText(), "1E20,");
    // A copy, taken while the "+" is pending, to show that the failed operator did not touch the
    // engine.
    const auto ops = calc.engine().PendingOps();
    try {
        pressAll(calc, "+");
        FAIL() << "the conversion error must leave the command";
    } catch (const ConversionError& e) {
        // The text is compared exactly, since what() is what currentExceptionMessage passes on to
        // the user.
        EXPECT_STREQ(e.what(), "'1E20,' is not a valid floating point value");
    }
    EXPECT_EQ(calc.GetDisplayText(), "1E20,");
    EXPECT_FALSE(calc.NewEntry());
    EXPECT_EQ(calc.engine().PendingOps(), ops);
    EXPECT_TRUE(view.boxes.empty());
}

TEST(Errors, FaultInsideBracketLeavesItOpen) {
    RecordingView view;
    Calculator calc(view, ",");
    calc.ActivationReset();
    pressAll(calc, "(");
    calc.Paste([] { return std::string("1E3000"); });
    pressAll(calc, "x");
    calc.Paste([] { return std::string("1E3000"); });
    const int parks = view.parks;
    // 1E3000 x 1E3000 would be 1E6000, beyond the extended range. Unlike 10 ^ 5000, which ends in
    // a msgOverflow box, this product raises an exception.
    EXPECT_THROW(pressAll(calc, "="), FloatingPointError);
    EXPECT_EQ(view.bracketCaption, "(=1");
    EXPECT_EQ(calc.GetDisplayText(), "1E3000");
    EXPECT_EQ(view.parks, parks) << "a command abandoned by an error does not park the focus";
}

TEST(Activation, ResetsToOneZeroAndClosesEverything) {
    RecordingView view;
    Calculator calc(view, ",");
    pressAll(calc, "2 + ( ( 5");
    // Called after the keys, so there is a pending "+" and two open brackets to clear.
    calc.ActivationReset();
    EXPECT_EQ(calc.GetDisplayText(), "0");
    EXPECT_TRUE(calc.NewEntry());
    EXPECT_EQ(view.bracketCaption, "(=0");
    EXPECT_EQ(calc.engine().LevelCount(), 0);
    EXPECT_EQ(calc.engine().PendingOps(), (PendingOpsArray{opNone, opNone, opNone}));
    EXPECT_GT(view.parks, 0);
}

// Written for the separator ","; the run under "." swaps "," and "." in both columns.
std::string swapMarks(std::string_view text) {
    std::string out(text);
    // Both marks are swapped in one pass; two replacements in turn would merge them. "1.234,5"
    // becomes "1,234.5". Working byte by byte is enough, as neither mark occurs inside a
    // multi-byte UTF-8 character.
    for (char& c : out) c = c == ',' ? '.' : c == '.' ? ',' : c;
    return out;
}

// Paste takes a number as other programs write it, and refuses everything else with the
// message, the display unchanged.
TEST(Clipboard, PasteTakesNumbersAsPeopleCopyThem) {
    struct PasteCase {
        const char* clipboard;
        const char* display;  // after "2 + 7" and the paste; nullptr: refused, 7 stays
    };
    // Groups need one to three leading digits and then exactly three each, parted by a single
    // blank: "1 000" passes, "12 34" and "1234 567" do not. A lone foreign mark is read as the
    // decimal mark, but a text with both marks is refused rather than guessed at.
    const PasteCase cases[] = {
        // The display's own form.
        {"2,50", "2,5"},
        {"1e3", "1000"},
        {"  -7  ", "-7"},
        {"1234567890123456789", "1,23456789012346E18"},
        // Blanks around it: a spreadsheet cell, a terminal line, a table.
        {"5\n", "5"},
        {"12,5\r\n", "12,5"},
        {"\t42\t", "42"},
        {"\u00A0\u202F 8\r\n\n", "8"},
        // Digit groups in the integer part.
        {"1\u00A0234\u00A0567,89", "1234567,89"},
        {"1\u202F234", "1234"},
        {"1 000", "1000"},
        {"1 234,5", "1234,5"},
        {"12\u2009345", "12345"},
        {"-123 456\u00A0789,5", "-123456789,5"},
        {"0 001", "1"},
        {"1 000E3", "1000000"},
        // The minus sign U+2212.
        {"\u22125", "-5"},
        {"\u22121 234,5", "-1234,5"},
        {"1,5E\u22123", "0,0015"},
        // The other decimal mark, when it is the only one.
        {"3.14", "3,14"},
        {"0.011", "0,011"},
        {".5", "0,5"},
        {"1 234.5\n", "1234,5"},
        {"2.5e\u22122", "0,025"},
        // Refused.
        {"abc", nullptr},
        {"", nullptr},
        {" \t\r\n", nullptr},
        {"5\n6", nullptr},
        {"- 5", nullptr},
        {"\u2212 5", nullptr},
        {"+\u22125", nullptr},
        {"5\u2212", nullptr},
        {"12 34", nullptr},
        {"1 2345", nullptr},
        {"1  000", nullptr},
        {"1234 567", nullptr},
        {"1\n000", nullptr},
        {"1'000", nullptr},
        {"\u20095", nullptr},  // a thin space separates groups, it does not surround a number
        {"0,123 456", nullptr},
        {"1E1 000", nullptr},
        {"1.234,5", nullptr},
        {"1,234.5", nullptr},
        {"1.2.3", nullptr},
        {"1,2,3", nullptr},
        {"1E20,", nullptr},
        {"1E5000", nullptr},
    };
    for (const char* sep : {",", "."}) {
        for (const PasteCase& c : cases) {
            const std::string clipboard = *sep == ',' ? c.clipboard : swapMarks(c.clipboard);
            // The null check comes first because swapMarks takes a string_view, which must not be
            // built from a null pointer.
            const std::string display = c.display == nullptr ? "7" : *sep == ',' ? c.display : swapMarks(c.display);
            SCOPED_TRACE("separator " + std::string(sep) + ", clipboard '" + clipboard + "'");
            RecordingView view;
            Calculator calc(view, sep);
            calc.ActivationReset();
            pressAll(calc, "2 + 7");
            calc.Paste([&] { return clipboard; });
            EXPECT_EQ(calc.GetDisplayText(), display);
            if (c.display == nullptr) {
                ASSERT_EQ(view.boxes.size(), 1u);
                EXPECT_EQ(view.boxes[0], std::make_pair(int(msgClipboardNotNumber), int(mbkAttention)));
            } else {
                EXPECT_TRUE(view.boxes.empty());
                // Paste has to rewrite the text, "1 000" as "1000", because reading the display
                // accepts only the strict form.
                EXPECT_NO_THROW((void)calc.GetDisplayValue()) << "the pasted number is shown in the display's own form";
            }
            EXPECT_FALSE(calc.NewEntry()) << "paste leaves NewEntry alone";
        }
    }
}

// Only Paste reads the forms above: an operator reads the display as strictly as ever.
TEST(Clipboard, OperatorsStillReadTheDisplayStrictly) {
    for (const char* text : {"1 000", "3.14", "\u22125", "5\n"}) {
        RecordingView view;
        Calculator calc(view, ",");
        calc.ActivationReset();
        // Sets the text directly, since Paste would have converted it to the strict form first.
        calc.SetDisplayText(text);
        EXPECT_THROW(pressAll(calc, "+"), ConversionError) << text;
    }
}

TEST(Clipboard, PasteKeepsPendingOperationsAndNewEntry) {
    RecordingView view;
    Calculator calc(view, ",");
    calc.ActivationReset();
    pressAll(calc, "2 +");
    calc.Paste([] { return std::string("3"); });
    // The flag still set does not make "=" ignore the pasted 3: 2 + 3 gives 5.
    EXPECT_TRUE(calc.NewEntry());
    pressAll(calc, "=");
    EXPECT_EQ(calc.GetDisplayText(), "5");

    // Typing the 4 clears the flag that "=" left set; without it the 3 below would replace the
    // pasted 12.
    pressAll(calc, "4");
    calc.Paste([] { return std::string("12"); });
    pressAll(calc, "3");
    EXPECT_EQ(calc.GetDisplayText(), "123") << "a digit after a paste while typing extends it";
}

TEST(Clipboard, FailingClipboardReadShowsTheMessage) {
    RecordingView view;
    Calculator calc(view, ",");
    calc.ActivationReset();
    // The return type is spelled out because a body that only throws would be deduced as void.
    // Paste must catch the exception itself.
    calc.Paste([]() -> std::string { throw std::runtime_error("clipboard busy"); });
    EXPECT_EQ(calc.GetDisplayText(), "0");
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].first, msgClipboardNotNumber);
}

TEST(Clipboard, CopiedTextPastesBackToTheSameDisplay) {
    const char* keys[] = {"1 / 3 =", "2 ^ 64 +/- =", "1 / 100000 =", "1 , 5 / 10000000 =", "12 ,", "pi"};
    for (const char* sep : {",", "."}) {
        for (const char* k : keys) {
            RecordingView view;
            Calculator calc(view, sep);
            calc.ActivationReset();
            pressAll(calc, k);
            const std::string copied = calc.CopyText();
            // Clears the display first, so that a paste that did nothing could not pass.
            pressAll(calc, "C");
            calc.Paste([&] { return copied; });
            // The expected text is the copied number formatted anew, so a copied "12," may come
            // back as "12".
            EXPECT_EQ(calc.GetDisplayText(), FormatNumber(ParseNumber(copied, sep), sep)) << k;
            EXPECT_TRUE(view.boxes.empty()) << k;
        }
    }
}

// One character, not one byte: "٫" takes two bytes in UTF-8 and is accepted. Empty or longer texts
// fall back to ".".
TEST(Separator, LocaleDecimalPointOfOneCharacterOnly) {
    EXPECT_EQ(DecimalSeparatorFor(","), ",");
    EXPECT_EQ(DecimalSeparatorFor("."), ".");
    EXPECT_EQ(DecimalSeparatorFor("٫"), "٫");
    EXPECT_EQ(DecimalSeparatorFor(""), ".");
    EXPECT_EQ(DecimalSeparatorFor(",,"), ".");
}

TEST(Separator, MultiByteSeparatorCountsAsOneCharacter) {
    RecordingView view;
    Calculator calc(view, "٫");
    calc.ActivationReset();
    pressAll(calc, "1 , 5 <-");
    EXPECT_EQ(calc.GetDisplayText(), "1٫");
    // Both bytes of the separator must go in one press; removing one would leave broken UTF-8.
    pressAll(calc, "<-");
    EXPECT_EQ(calc.GetDisplayText(), "1");
}

}  // namespace
}  // namespace numeon
