#include "numfmt/numfmt.hpp"

#include <gtest/gtest.h>

#include <mpfr.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace numeon {
namespace {

using Limits = std::numeric_limits<Extended>;

constexpr std::string_view kArabicSeparator = "\xD9\xAB";  // U+066B, two bytes in UTF-8

Extended fromBits(std::uint64_t mantissa, std::uint16_t signExp) { return Extended::fromBits(mantissa, signExp); }

// Equal including the sign of zero, and NaN never equal.
bool sameValue(Extended a, Extended b) { return a == b && signbit(a) == signbit(b); }

std::string describe(Extended x) { return ScientificText(x, 21); }

// x with `digits` significant digits in this format's own syntax: "d<sep>ddd...E-123".
std::string scientificText(Extended x, int digits, std::string_view separator) {
    std::string text = ScientificText(x, digits);
    text.replace(text.find('.'), 1, separator);
    return text;
}

// A non-negative integer in base 10^9 limbs, least significant first.
using Limbs = std::vector<std::uint32_t>;

void multiply(Limbs& limbs, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
        const std::uint64_t v = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(v % 1000000000);
        carry = v / 1000000000;
    }
    for (; carry != 0; carry /= 1000000000) limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000));
}

std::string decimalDigits(const Limbs& limbs) {
    std::string digits = std::to_string(limbs.back());
    for (auto it = limbs.rbegin() + 1; it != limbs.rend(); ++it) {
        const std::string limb = std::to_string(*it);
        digits += std::string(9 - limb.size(), '0') + limb;
    }
    return digits;
}

// Exact text of (product of factors) × 2^-16446, i.e. a number of half denormal units;
// odd products are the midpoints between neighbouring denormals. 2^-16446 is
// 5^16446 × 10^-16446. The text reads "d,ddd...E-4951".
std::string halfUnitsText(std::initializer_list<std::uint32_t> factors) {
    static const Limbs fivePower = [] {
        Limbs limbs{1};
        for (int i = 0; i < 16446; ++i) multiply(limbs, 5);
        return limbs;
    }();
    Limbs limbs = fivePower;
    for (std::uint32_t f : factors) multiply(limbs, f);
    const std::string digits = decimalDigits(limbs);
    const long long exponent = static_cast<long long>(digits.size()) - 1 - 16446;
    return digits.substr(0, 1) + "," + digits.substr(1) + "E" + std::to_string(exponent);
}

// ---- FormatNumber ----

struct FormatCase {
    const char* name;
    Extended value;
    std::string_view separator;
    const char* text;
};

TEST(FormatNumber, ShowsValuesInGeneralFormatWithFifteenDigits) {
    const FormatCase cases[] = {
        {"zero", 0.0_x, ",", "0"},
        {"negative zero", -0.0_x, ",", "0"},
        {"five", 5.0_x, ",", "5"},
        {"-2.5", -2.5_x, ",", "-2,5"},
        {"123.456", 123.456_x, ",", "123,456"},
        {"1/3", 1.0_x / 3, ",", "0,333333333333333"},
        {"-1/3", -1.0_x / 3, ",", "-0,333333333333333"},
        {"2/3", 2.0_x / 3, ",", "0,666666666666667"},
        {"1/7", 1.0_x / 7, ",", "0,142857142857143"},
        {"sqrt 2: 16th digit 5 carries, trailing zero dropped", sqrt(2.0_x), ",", "1,4142135623731"},
        {"pi", 3.14159265358979323846264338327950288_x, ",", "3,14159265358979"},
        {"e", 2.71828182845904523536028747135266250_x, ",", "2,71828182845905"},
        {"0.1", 0.1_x, ",", "0,1"},
        {"0.0001, smallest plain", 0.0001_x, ",", "0,0001"},
        {"0.000123", 0.000123_x, ",", "0,000123"},
        {"1/1024", 1.0_x / 1024, ",", "0,0009765625"},
        {"0.00001, first scientific below", 0.00001_x, ",", "1E-5"},
        {"-0.00001", -0.00001_x, ",", "-1E-5"},
        {"1.5e-7", 1.5e-7_x, ",", "1,5E-7"},
        {"2^-20", ldexp(1.0_x, -20), ",", "9,5367431640625E-7"},
        {"10^14", 1e14_x, ",", "100000000000000"},
        {"10^15 - 1, largest plain", 1e15_x - 1, ",", "999999999999999"},
        {"10^15 - 0.5 carries into a 16th digit", 1e15_x - 0.5_x, ",", "1E15"},
        {"10^15", 1e15_x, ",", "1E15"},
        {"10^15 + 1", 1e15_x + 1, ",", "1E15"},
        {"1 234 567 890 123 456", 1234567890123456.0_x, ",", "1,23456789012346E15"},
        {"123 456 789 012 345 678", 123456789012345678.0_x, ",", "1,23456789012346E17"},
        {"2^64", ldexp(1.0_x, 64), ",", "1,84467440737096E19"},
        {"10^4000", 1e4000_x, ",", "1E4000"},
        {"10^-4000", 1e-4000_x, ",", "1E-4000"},
        // Digits beyond the table's.
        {"plain with zeros filled in", 1.5e14_x, ",", "150000000000000"},
        {"1.5e-5", 1.5e-5_x, ",", "1,5E-5"},
        {"18-digit tie to odd rounds up, then the 16th digit 5 carries", 1000000000000004995.0_x, ",",
         "1,00000000000001E18"},
        {"18-digit tie to even stays, 16th digit 4 is cut", 1000000000000004985.0_x, ",", "1E18"},
        {"largest value", Limits::max(), ",", "1,18973149535723E4932"},
        {"smallest normal", Limits::min(), ",", "3,36210314311209E-4932"},
        {"smallest denormal", Limits::denorm_min(), ",", "0"},
        {"negative denormal", -Limits::denorm_min(), ",", "0"},
        {"largest denormal", Limits::min() - Limits::denorm_min(), ",", "0"},
        {"infinity", Limits::infinity(), ",", "INF"},
        {"negative infinity", -Limits::infinity(), ",", "-INF"},
        {"NaN", Limits::quiet_NaN(), ",", "NAN"},
        {"NaN with sign bit", -Limits::quiet_NaN(), ",", "-NAN"},
        {"unnormal is no number to the FPU", fromBits(0x4000000000000000u, 0x3FFF), ",", "NAN"},
        {"pseudo-infinity is no number either", fromBits(0, 0x7FFF), ",", "NAN"},
        {"pseudo-denormal equals a normal", fromBits(0x8000000000000005u, 0x8000), ",",
         "-3,36210314311209E-4932"},
        // The separator is whatever the caller passes.
        {"-2.5 with point", -2.5_x, ".", "-2.5"},
        {"1/3 with point", 1.0_x / 3, ".", "0.333333333333333"},
        {"1.5e-7 with point", 1.5e-7_x, ".", "1.5E-7"},
        {"1 234 567 890 123 456 with point", 1234567890123456.0_x, ".", "1.23456789012346E15"},
        {"integer never shows a separator", 5.0_x, ".", "5"},
        {"-2.5 with a two-byte separator", -2.5_x, kArabicSeparator, "-2\xD9\xAB" "5"},
        {"1.5e-7 with a two-byte separator", 1.5e-7_x, kArabicSeparator, "1\xD9\xAB" "5E-7"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.separator), c.text) << c.name << " (" << describe(c.value) << ")";
    }
}

// ---- ParseNumber ----

struct ParseCase {
    std::string text;
    std::string_view separator;
    Extended value;
};

TEST(ParseNumber, AcceptsTheDisplayGrammar) {
    const ParseCase cases[] = {
        {"12,5", ",", 12.5_x},
        {"  -7  ", ",", -7.0_x},
        {"+3", ",", 3.0_x},
        {"5,", ",", 5.0_x},
        {",", ",", 0.0_x},
        {",5", ",", 0.5_x},
        {"-0", ",", -0.0_x},
        {"1,5E-3", ",", 0.0015_x},
        {"1e5", ",", 1e5_x},
        {"1E+5", ",", 1e5_x},
        {"1E", ",", 1.0_x},
        {"1E+", ",", 1.0_x},
        {"1E-", ",", 1.0_x},
        {"1E500", ",", 1e500_x},
        {",E5", ",", 0.0_x},
        {"0,1", ",", 0.1_x},
        {"000123,4500", ",", 123.45_x},
        {"1E0000000005", ",", 1e5_x},  // leading zeros never take the exponent to 500
        {"1E499", ",", 1e499_x},
        {"0E4999", ",", 0.0_x},
        {"1E-4999", ",", 0.0_x},  // far below the smallest denormal: zero, not an error
        {"-1E-4999", ",", -0.0_x},
        {"1,18973149535723E4932", ",", 1.18973149535723e4932_x},
        {"3,6451995318824746025E-4951", ",", Limits::denorm_min()},
        {"-3,3621031431120935E-4932", ",", -3.3621031431120935e-4932_x},
        {"1.5", ".", 1.5_x},
        {"-.5", ".", -0.5_x},
        {"1.5E-7", ".", 1.5e-7_x},
        {"12\xD9\xAB" "5", kArabicSeparator, 12.5_x},
        {"\xD9\xAB" "5E1", kArabicSeparator, 5.0_x},
    };
    for (const ParseCase& c : cases) {
        try {
            const Extended value = ParseNumber(c.text, c.separator);
            EXPECT_TRUE(sameValue(value, c.value))
                << "'" << c.text << "' gave " << describe(value) << ", expected " << describe(c.value);
        } catch (const ConversionError& e) {
            ADD_FAILURE() << "'" << c.text << "' rejected: " << e.what();
        }
    }
}

TEST(ParseNumber, RejectsEverythingElse) {
    const struct {
        const char* text;
        std::string_view separator;
    } cases[] = {
        {"1E4999", ","},   // beyond the range
        {"-1E4933", ","},
        {"1,18973149535724E4932", ","},
        {"1E5000", ","},   // the last 0 is left over
        {"1E-5000", ","},
        {"1E20,", ","},
        {"1.5", ","},
        {"1 000", ","},
        {"- 5", ","},
        {"", ","},
        {"-", ","},
        {"+", ","},
        {"   ", ","},
        {"E5", ","},
        {"1,2,3", ","},
        {"\t5", ","},      // only character 32 counts as a space
        {"5\n", ","},
        {"+-5", ","},
        {"1E--5", ","},
        {"1E5 5", ","},
        {"INF", ","},
        {"NAN", ","},
        {"0x10", ","},
        {"1,5", "."},
        {"12,5", kArabicSeparator},
        {"12\xD9", kArabicSeparator},  // half of the separator
        {"12\xD9\xAB\xD9\xAB", kArabicSeparator},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(ParseNumber(c.text, c.separator), ConversionError) << "'" << c.text << "'";
    }
}

TEST(ParseNumber, ConversionMessageQuotesTheWholeTextVerbatim) {
    for (const std::string text : {" 1 000 ", "%s%n%d", "", "1E20,"}) {
        try {
            ParseNumber(text, ",");
            ADD_FAILURE() << "'" << text << "' accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid floating point value");
        }
    }
}

// The value is the correctly rounded one, also where it falls among the denormals.
TEST(ParseNumber, RoundsDenormalsToNearestWithTiesToEven) {
    const Extended unit = Limits::denorm_min();
    const struct {
        const char* name;
        std::initializer_list<std::uint32_t> halfUnits;  // factors of the exact value
        Extended value;
    } cases[] = {
        {"half the smallest denormal ties to zero", {1}, 0.0_x},
        {"1.5 units tie to 2", {3}, 2 * unit},
        {"2.5 units tie to 2", {5}, 2 * unit},
        {"3 units exactly", {6}, 3 * unit},
        {"32767.5 units tie to 32768", {65535}, 32768 * unit},
        // 2^64 - 1 half units: halfway between the largest denormal and the smallest
        // normal, whose significand is the even one.
        {"largest denormal and a half ties up to the smallest normal",
         {3, 5, 17, 257, 641, 65537, 6700417},
         Limits::min()},
    };
    for (const auto& c : cases) {
        const std::string text = halfUnitsText(c.halfUnits);
        EXPECT_TRUE(sameValue(ParseNumber(text, ","), c.value)) << c.name;
        EXPECT_TRUE(sameValue(ParseNumber("-" + text, ","), -c.value)) << c.name << ", negative";
    }
}

// Only the first 12000 significant digits are converted; what follows must still decide
// a tie, however far out it is.
TEST(ParseNumber, DigitFarBeyondTheKeptOnesBreaksATie) {
    const Extended unit = Limits::denorm_min();
    std::string tieUp = halfUnitsText({5});     // 2.5 units: to even is 2
    std::string tieDown = halfUnitsText({3});   // 1.5 units: to even is 2
    EXPECT_TRUE(sameValue(ParseNumber(tieUp, ","), 2 * unit));
    EXPECT_TRUE(sameValue(ParseNumber(tieDown, ","), 2 * unit));

    std::size_t e = tieUp.find('E');
    tieUp.insert(e, std::string(100000, '0') + "1");
    EXPECT_TRUE(sameValue(ParseNumber(tieUp, ","), 3 * unit));

    e = tieDown.find('E');
    ASSERT_EQ(tieDown[e - 1], '5');
    tieDown[e - 1] = '4';
    tieDown.insert(e, std::string(100000, '9'));
    EXPECT_TRUE(sameValue(ParseNumber(tieDown, ","), unit));

    // The same in the normal range: 1 + 2^-64 lies halfway between 1 and its successor.
    const std::string halfway = "1,0000000000000000000542101086242752217003726400434970855712890625";
    const Extended next = Extended::fromBits(Extended::kIntegerBit | 1, Extended::kBias);
    EXPECT_TRUE(sameValue(ParseNumber(halfway, ","), 1.0_x));
    EXPECT_TRUE(sameValue(ParseNumber(halfway + std::string(50000, '0') + "1", ","), next));
}

// ---- Both directions ----

// Random encodings of every kind of finite value: all exponents, the edges of the range
// and denormals, with a fixed seed.
std::vector<Extended> randomFiniteValues(std::size_t count) {
    std::mt19937_64 rng(20240611);
    std::uniform_int_distribution<int> anyExponent(0, 0x7FFE);
    const std::uint16_t edges[] = {0, 1, 2, 3, 0x7FFC, 0x7FFD, 0x7FFE, 0x3FFF, 0x3FBF, 0x403E};
    std::vector<Extended> values;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t r = rng();
        auto exponent = static_cast<std::uint16_t>(
            i % 4 == 0 ? edges[r % std::size(edges)] : anyExponent(rng));
        std::uint64_t mantissa = rng();
        if (i % 16 == 1) mantissa &= ~std::uint64_t{0} << 40;  // short significands: exact decimals
        // The integer bit is part of the encoding: set for normals, clear for denormals.
        mantissa = exponent == 0 ? mantissa & ~(std::uint64_t{1} << 63) : mantissa | std::uint64_t{1} << 63;
        const auto sign = static_cast<std::uint16_t>((r >> 32) & 1 ? 0x8000 : 0);
        values.push_back(fromBits(mantissa, static_cast<std::uint16_t>(sign | exponent)));
    }
    return values;
}

// What Copy puts on the clipboard, Paste must show unchanged.
TEST(NumberFormat, DisplayTextReadsBackToTheSameDisplayText) {
    // Just above the smallest normal, 15 digits round down to a text below it, which
    // reads back as a denormal and so shows as 0; that sliver is tested on its own.
    const Extended sliverEnd = Limits::min() * (1 + 1e-14_x);
    for (const std::string_view separator : {std::string_view(","), std::string_view(".")}) {
        for (const Extended x : randomFiniteValues(20000)) {
            if (abs(x) >= Limits::min() && abs(x) < sliverEnd) continue;
            const std::string shown = FormatNumber(x, separator);
            try {
                EXPECT_EQ(FormatNumber(ParseNumber(shown, separator), separator), shown) << describe(x);
            } catch (const ConversionError& e) {
                ADD_FAILURE() << describe(x) << ": " << e.what();
            }
        }
    }
}

TEST(NumberFormat, SmallestNormalShowsATextThatReadsBackAsADenormal) {
    const std::string shown = FormatNumber(Limits::min(), ",");
    EXPECT_EQ(shown, "3,36210314311209E-4932");
    const Extended back = ParseNumber(shown, ",");
    EXPECT_TRUE(isDenormal(back));
    EXPECT_EQ(FormatNumber(back, ","), "0");
}

// 24 significant digits name every Extended value unambiguously, so a correctly
// rounded reading gives back the very value, denormals included.
TEST(ParseNumber, ReadsEnoughDigitsBackToTheExactValue) {
    for (const std::string_view separator : {std::string_view(","), kArabicSeparator}) {
        for (const Extended x : randomFiniteValues(20000)) {
            const std::string text = scientificText(x, 24, separator);
            try {
                EXPECT_TRUE(sameValue(ParseNumber(text, separator), x)) << text;
            } catch (const ConversionError& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
}

// The arithmetic layer detects its faults by the flags, so converting must neither
// leave new flags behind nor clear the ones already raised.
TEST(NumberFormat, LeavesTheFloatingPointFlagsAsTheyWere) {
    const char* texts[] = {"0,1", "1E4999", "1E-4940", "1E-4999", "1,18973149535723E4932", "1E5000"};
    const Extended values[] = {0.1_x, 1.0_x / 3, Limits::max(), Limits::min(), Limits::denorm_min(), 1e-4000_x};
    for (const mpfr_flags_t before : {mpfr_flags_t{0}, mpfr_flags_t{MPFR_FLAGS_OVERFLOW | MPFR_FLAGS_INEXACT}}) {
        mpfr_flags_clear(MPFR_FLAGS_ALL);
        mpfr_flags_set(before);
        for (const char* text : texts) {
            try {
                ParseNumber(text, ",");
            } catch (const ConversionError&) {
            }
            EXPECT_EQ(mpfr_flags_test(MPFR_FLAGS_ALL), before) << text;
        }
        for (const Extended x : values) {
            FormatNumber(x, ",");
            EXPECT_EQ(mpfr_flags_test(MPFR_FLAGS_ALL), before) << describe(x);
        }
    }
    mpfr_flags_clear(MPFR_FLAGS_ALL);
}

// Texts of a megabyte: judged in one pass, with the value of the whole digit string.
TEST(ParseNumber, HandlesMegabyteTexts) {
    const std::size_t mega = 1 << 20;
    std::string digits(mega, '0');
    std::mt19937 rng(7);
    for (char& c : digits) c = static_cast<char>('0' + rng() % 10);
    digits[0] = '7';

    // 4000 zeros after the separator, then a megabyte of digits: about 7E-4001.
    const std::string text = "," + std::string(4000, '0') + digits + "E-10";
    const std::string reference = "0." + std::string(4000, '0') + digits + "e-10";
    Extended expected{};
    ASSERT_TRUE(ReadNumberText(reference.c_str(), expected));
    EXPECT_TRUE(sameValue(ParseNumber(text, ","), expected));

    EXPECT_THROW(ParseNumber(std::string(mega, '9'), ","), ConversionError);
    EXPECT_THROW(ParseNumber(std::string(mega, '9') + "x", ","), ConversionError);
    EXPECT_TRUE(sameValue(ParseNumber(std::string(mega, '0') + "," + std::string(mega, '0'), ","), 0.0_x));
    EXPECT_TRUE(sameValue(ParseNumber("-0," + std::string(mega, '0') + "1", ","), -0.0_x));
    EXPECT_TRUE(sameValue(ParseNumber(std::string(mega, ' ') + "5" + std::string(mega, ' '), ","), 5.0_x));
}

// The digits count as one whole number scaled once, so a long integer part and a
// negative exponent meet exactly.
TEST(ParseNumber, ScalesTheWholeDigitStringOnce) {
    EXPECT_TRUE(sameValue(ParseNumber("1" + std::string(5000, '0') + "E-4999", ","), 10.0_x));
    EXPECT_TRUE(sameValue(ParseNumber("0," + std::string(5000, '0') + "1E4999", ","), 1e-2_x));
}

}  // namespace
}  // namespace numeon
