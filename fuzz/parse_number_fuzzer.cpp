// ParseNumber and FormatNumber on any text, read once with "," and once with "." as the
// separator. A text is either refused with ConversionError or gives a value that agrees
// with a plain reading of the grammar rounded by strtold; the value's display text has
// the digits the C library's printf gives (18 digits, then 15 rounding half up) in the
// right form, and reads back to a number with the same display text; neither function
// leaves floating-point flags behind or clears those already set. ParsePastedNumber on
// texts of up to 256 bytes agrees with the pasted forms cut apart by a regular
// expression and read back the plain way.
//
// The C library's long double is the reference: on x86, where the fuzzers run, it is
// the same 80-bit format, rounded by other code than the calculator's.

#include <mpfr.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "fpenv/fpenv.hpp"
#include "numfmt/numfmt.hpp"
#include "numfmt/pasted_number.hpp"
#include "support/x87_long_double.hpp"

namespace {

using numeon::ConversionError;
using numeon::Extended;
using numeon::FormatNumber;
using numeon::ParseNumber;
using numeon::ParsePastedNumber;
using numeon::x87::fromLongDouble;
using numeon::x87::toLongDouble;

[[noreturn]] void fail(const char* what, std::string_view text, std::string_view sep, const std::string& detail = {}) {
    std::fprintf(stderr, "%s\n  separator '%.*s'\n  text (%zu bytes) '%.*s'\n  %s\n", what, static_cast<int>(sep.size()),
                 sep.data(), text.size(), static_cast<int>(std::min<std::size_t>(text.size(), 200)), text.data(),
                 detail.c_str());
    std::abort();
}

bool sameBits(Extended a, Extended b) {
    return a.significand() == b.significand() && a.signExponent() == b.signExponent();
}

std::string bitsText(Extended x) {
    char out[32];
    std::snprintf(out, sizeof out, "%04x:%016llx", x.signExponent(), static_cast<unsigned long long>(x.significand()));
    return out;
}

// The grammar read plainly, the value rounded by the C library: nothing when the text
// is refused, a value otherwise.
std::optional<Extended> reference(std::string_view t, std::string_view sep) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    auto isDigit = [&](std::size_t k) { return k < n && t[k] >= '0' && t[k] <= '9'; };
    while (i < n && t[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    std::string number = negative ? "-0" : "0";
    std::size_t read = 0;
    for (; isDigit(i); ++i, ++read) number += t[i];
    number += '.';
    if (t.substr(i).starts_with(sep)) {
        i += sep.size();
        ++read;
        for (; isDigit(i); ++i) number += t[i];
    }
    if (read == 0) return std::nullopt;
    number += "0e";
    if (i < n && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (t[i] == '+' || t[i] == '-')) negativeExponent = t[i++] == '-';
        int exponent = 0;
        for (; isDigit(i) && exponent < 500; ++i) exponent = exponent * 10 + (t[i] - '0');
        number += std::to_string(negativeExponent ? -exponent : exponent);
    } else {
        number += '0';
    }
    while (i < n && t[i] == ' ') ++i;
    if (i != n) return std::nullopt;
    const long double v = std::strtold(number.c_str(), nullptr);
    if (std::isinf(v)) return std::nullopt;  // beyond the range
    return fromLongDouble(v);
}

// Significant digits (no trailing zeros) and decimal exponent X, |x| = 0.d1d2... × 10^X.
struct Digits {
    std::string digits;
    int exponent = 0;
    bool operator==(const Digits&) const = default;
};

// What the display should show of |x| (normal, finite): 18 digits rounded by the C
// library, then cut to 15 by rounding half up on the 16th.
Digits expectedDigits(Extended x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(toLongDouble(x)));
    Digits d;
    d.digits = std::string(1, buf[0]) + std::string(buf + 2, 17);
    d.exponent = std::atoi(std::strchr(buf, 'e') + 1) + 1;
    const bool up = d.digits[15] >= '5';
    d.digits.resize(15);
    if (up) {
        int i = 14;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            d.digits = "1";
            ++d.exponent;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// The digits and exponent a display text shows, and whether it is in scientific form.
Digits shownDigits(std::string_view text, std::string_view sep, bool& scientific) {
    if (text.starts_with('-')) text.remove_prefix(1);
    Digits d;
    const std::size_t e = text.find('E');
    scientific = e != std::string_view::npos;
    if (scientific) d.exponent = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
    std::string_view mantissa = text.substr(0, e);
    const std::size_t point = mantissa.find(sep);
    std::string all(mantissa.substr(0, point));
    const int whole = static_cast<int>(all.size());
    if (point != std::string_view::npos) all += mantissa.substr(point + sep.size());
    const std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos) return d;
    d.digits = all.substr(first, all.find_last_not_of('0') - first + 1);
    d.exponent += scientific ? 0 : whole - static_cast<int>(first);
    return d;
}

// The smallest normal magnitude, 2^-16382, shown with 15 digits, is a little below it;
// read back, that text is a denormal, which shows as "0". The one place where a display
// text does not read back to the same display text.
bool isSmallestNormalText(std::string_view text, std::string_view sep) {
    if (text.starts_with('-')) text.remove_prefix(1);
    return text == "3" + std::string(sep) + "36210314311209E-4932";
}

void check(std::string_view text, std::string_view sep) {
    const std::optional<Extended> expected = reference(text, sep);
    mpfr_flags_clear(MPFR_FLAGS_ALL);

    Extended v = 0;
    try {
        v = ParseNumber(text, sep);
    } catch (const ConversionError& e) {
        if (mpfr_flags_test(MPFR_FLAGS_ALL) != 0) fail("a refused text left flags behind", text, sep);
        if (expected) fail("refused a valid text", text, sep, bitsText(*expected));
        const std::string message = "'" + std::string(text) + "' is not a valid floating point value";
        // Compared as C strings: what() ends at a zero byte of the text.
        if (std::strcmp(e.what(), message.c_str()) != 0) fail("wrong conversion message", text, sep, e.what());
        return;
    }
    if (mpfr_flags_test(MPFR_FLAGS_ALL) != 0) fail("ParseNumber left flags behind", text, sep);
    if (!expected) fail("accepted an invalid text", text, sep, bitsText(v));
    if (!sameBits(v, *expected)) fail("value not correctly rounded", text, sep, bitsText(v) + " expected " + bitsText(*expected));

    // Flags set before the conversions must still be set after them.
    mpfr_flags_set(MPFR_FLAGS_INEXACT | MPFR_FLAGS_UNDERFLOW);
    const std::string shown = FormatNumber(v, sep);
    if (mpfr_flags_test(MPFR_FLAGS_ALL) != (MPFR_FLAGS_INEXACT | MPFR_FLAGS_UNDERFLOW))
        fail("FormatNumber changed the flags", text, sep);
    mpfr_flags_clear(MPFR_FLAGS_ALL);

    const bool tiny = v == 0 || isDenormal(v);
    if ((shown == "0") != tiny) fail("zero shown wrongly", text, sep, shown);
    if (!tiny && shown.starts_with('-') != signbit(v)) fail("sign shown wrongly", text, sep, shown);
    if (!tiny) {
        bool scientific = false;
        const Digits got = shownDigits(shown, sep, scientific);
        const Digits want = expectedDigits(v);
        if (!(got == want))
            fail("wrong digits shown", text, sep, shown + ", expected 0." + want.digits + "E" + std::to_string(want.exponent));
        if (scientific != (want.exponent > 15 || want.exponent < -3)) fail("wrong form", text, sep, shown);
    }

    Extended back = 0;
    try {
        back = ParseNumber(shown, sep);
    } catch (const ConversionError&) {
        fail("a display text does not read back", text, sep, shown);
    }
    const std::string again = FormatNumber(back, sep);
    if (again != shown && !(isSmallestNormalText(shown, sep) && isDenormal(back) && again == "0"))
        fail("display text does not read back to itself", text, sep, shown + " -> " + again);
}

// The forms Paste takes, cut apart by a regular expression: blanks, sign, integer part
// (plain, or digit groups), a decimal mark of either kind with the fraction, exponent,
// blanks. std::regex recurses once a character, so only short texts are read this way.
constexpr std::size_t kLongestPastedText = 256;

std::optional<Extended> pastedReference(std::string_view t, std::string_view sep) {
    static const std::regex form(
        "(?:[ \t\r\n]|\xC2\xA0|\xE2\x80\xAF)*"
        "([+-]|\xE2\x88\x92)?"
        "([0-9]{1,3}(?:(?: |\xC2\xA0|\xE2\x80\xAF|\xE2\x80\x89)[0-9]{3})+|[0-9]*)"
        "([.,][0-9]*)?"
        "(?:[Ee]([+-]|\xE2\x88\x92)?([0-9]*))?"
        "(?:[ \t\r\n]|\xC2\xA0|\xE2\x80\xAF)*");
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_match(t.begin(), t.end(), m, form)) return std::nullopt;
    auto minus = [](const std::string& sign) { return sign.empty() ? "" : sign == "+" ? "+" : "-"; };
    std::string plain = minus(m[1].str());
    for (const char c : m[2].str())
        if (c >= '0' && c <= '9') plain += c;
    if (m[3].matched) plain += std::string(sep) + m[3].str().substr(1);
    if (m[5].matched) plain += "E" + std::string(minus(m[4].str())) + m[5].str();  // also a bare "E"
    return reference(plain, sep);
}

void checkPasted(std::string_view text, std::string_view sep) {
    if (text.size() > kLongestPastedText) return;
    const std::optional<Extended> expected = pastedReference(text, sep);
    Extended v = 0;
    try {
        v = ParsePastedNumber(text, sep);
    } catch (const ConversionError&) {
        if (expected) fail("paste refused a valid text", text, sep, bitsText(*expected));
        return;
    }
    if (!expected) fail("paste accepted an invalid text", text, sep, bitsText(v));
    if (!sameBits(v, *expected)) fail("pasted value wrong", text, sep, bitsText(v) + " expected " + bitsText(*expected));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    numeon::initFloatingPointEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(text, ",");
    check(text, ".");
    checkPasted(text, ",");
    checkPasted(text, ".");
    return 0;
}
