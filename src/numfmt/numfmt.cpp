#include "numfmt/numfmt.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

namespace numeon {
namespace {

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

void appendInt(std::string& out, long long value) {
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

// ---- FormatNumber ----

constexpr int kScaledDigits = 18;
constexpr int kShownDigits = 15;

struct Decimal {
    std::array<char, kScaledDigits> digits;  // '0'..'9'
    int count;                               // significant digits kept, 1..15
    int exponent;                            // |x| = 0.d1d2... × 10^exponent
};

// |x| as 18 correctly rounded digits (ties to even), cut to 15 by rounding half up on
// the 16th digit. The two roundings in a row are this display's own and are kept on
// purpose: digits 4996 after the 15th become 500 at 18 digits and then carry into the
// 15th, where a single rounding would have cut them off.
Decimal decimalOf(Extended x) {
    long exponent = 0;
    const std::string scaled = DecimalDigits(x, kScaledDigits, exponent);
    if (scaled.size() != kScaledDigits) throw std::logic_error("DecimalDigits gave too few digits");
    Decimal d{};
    std::copy(scaled.begin(), scaled.end(), d.digits.begin());
    d.exponent = static_cast<int>(exponent);

    d.count = kShownDigits;
    if (d.digits[kShownDigits] >= '5') {
        int i = kShownDigits - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            d.digits[0] = '1';
            d.count = 1;
            ++d.exponent;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    while (d.count > 1 && d.digits[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;
    return d;
}

// ---- ParseNumber ----

// Digits beyond this many significant ones only matter as "something non-zero follows":
// every point where rounding to Extended changes direction (the midpoints between
// neighbours and the overflow threshold) has fewer than about 11520 significant digits,
// so the kept digits plus one sticky '1' round exactly as the full text does.
constexpr std::size_t kKeptDigits = 12000;

// Decimal exponents (of the first significant digit, as in 0.d × 10^E) that decide a
// result without conversion: beyond the largest value, and below half the smallest
// denormal (about 1.8E-4951).
constexpr long long kOverflowExponent = 4933;
constexpr long long kZeroExponent = -4951;

// The integer and fraction digits read as one digit string.
struct DigitRun {
    std::string_view head, tail;

    std::size_t size() const noexcept { return head.size() + tail.size(); }
    std::size_t firstNonZero() const noexcept {
        const std::size_t h = head.find_first_not_of('0');
        if (h != std::string_view::npos) return h;
        const std::size_t t = tail.find_first_not_of('0');
        return t == std::string_view::npos ? std::string_view::npos : head.size() + t;
    }
    std::size_t lastNonZero() const noexcept {
        const std::size_t t = tail.find_last_not_of('0');
        if (t != std::string_view::npos) return head.size() + t;
        return head.find_last_not_of('0');
    }
    // Copies the digits [from, from + count) to out and returns the end.
    char* copy(std::size_t from, std::size_t count, char* out) const noexcept {
        if (from < head.size()) {
            const std::size_t n = std::min(count, head.size() - from);
            out = std::copy_n(head.data() + from, n, out);
            count -= n;
            from = head.size();
        }
        return std::copy_n(tail.data() + (from - head.size()), count, out);
    }
};

struct Scanned {
    bool valid = false;
    bool negative = false;
    DigitRun digits;
    int exponent = 0;
};

Scanned scan(std::string_view text, std::string_view separator) {
    Scanned s;
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto skipSpaces = [&] {
        while (i < n && text[i] == ' ') ++i;
    };
    auto readDigits = [&] {
        const std::size_t begin = i;
        while (i < n && isDigit(text[i])) ++i;
        return text.substr(begin, i - begin);
    };

    skipSpaces();
    if (i < n && (text[i] == '+' || text[i] == '-')) s.negative = text[i++] == '-';
    s.digits.head = readDigits();
    bool separatorRead = false;
    if (!separator.empty() && text.substr(i).starts_with(separator)) {
        separatorRead = true;
        i += separator.size();
        s.digits.tail = readDigits();
    }
    if (s.digits.head.empty() && !separatorRead) return s;

    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        // The digit that takes the exponent to 500 or beyond is the last one read; any
        // further digit is left over and spoils the text.
        int exponent = 0;
        while (i < n && isDigit(text[i]) && exponent < 500) exponent = exponent * 10 + (text[i++] - '0');
        s.exponent = negativeExponent ? -exponent : exponent;
    }
    skipSpaces();
    s.valid = i == n;
    return s;
}

Extended signedZero(bool negative) noexcept { return negative ? -Extended{} : Extended{}; }

// The correctly rounded value of a scanned text; false when it lies beyond the range.
bool valueOf(const Scanned& s, Extended& value) {
    const std::size_t first = s.digits.firstNonZero();
    if (first == std::string_view::npos) {
        value = signedZero(s.negative);
        return true;
    }
    const std::size_t last = s.digits.lastNonZero();
    // 0.d1d2... × 10^leading, d1 being the first non-zero digit.
    const long long leading = static_cast<long long>(s.digits.head.size()) - static_cast<long long>(first) + s.exponent;
    if (leading > kOverflowExponent) return false;
    if (leading < kZeroExponent) {
        value = signedZero(s.negative);
        return true;
    }

    std::array<char, kKeptDigits + 32> buf;
    char* out = buf.data();
    if (s.negative) *out++ = '-';
    char* const digitsBegin = out;
    const std::size_t significant = last - first + 1;
    if (significant <= kKeptDigits) {
        out = s.digits.copy(first, significant, out);
    } else {
        out = s.digits.copy(first, kKeptDigits, out);
        *out++ = '1';  // sticky: non-zero digits were cut off
    }
    const long long digitCount = out - digitsBegin;
    const long long exponent10 = leading - digitCount;
    *out++ = 'e';
    out = std::to_chars(out, buf.data() + buf.size() - 1, exponent10).ptr;
    *out = '\0';
    return ReadNumberText(buf.data(), value);
}

std::string conversionMessage(std::string_view text) {
    constexpr std::string_view kTail = "' is not a valid floating point value";
    std::string message;
    message.reserve(text.size() + kTail.size() + 1);
    message += '\'';
    message += text;
    message += kTail;
    return message;
}

}  // namespace

ConversionError::ConversionError(std::string_view text) : std::runtime_error(conversionMessage(text)) {}

std::string FormatNumber(Extended x, std::string_view separator) {
    const bool negative = x.signBit();
    const unsigned biased = x.biasedExponent();
    const bool integerBit = (x.significand() & Extended::kIntegerBit) != 0;

    std::string out;
    if (biased == Extended::kExponentMask) {
        if (negative) out += '-';
        out += x.significand() == Extended::kIntegerBit ? "INF" : "NAN";
        return out;
    }
    if (biased == 0 && !integerBit) return "0";  // zeros and denormals
    if (!integerBit) return negative ? "-NAN" : "NAN";  // unnormal: the x87 takes it for a NaN

    const Decimal d = decimalOf(x);
    const std::string_view digits(d.digits.data(), static_cast<std::size_t>(d.count));
    const int n = d.count;
    const int e = d.exponent;
    out.reserve(24 + separator.size());
    if (negative) out += '-';
    if (e > kShownDigits || e < -3) {
        out += digits[0];
        if (n > 1) {
            out += separator;
            out += digits.substr(1);
        }
        out += 'E';
        appendInt(out, e - 1);
    } else if (e >= 1) {
        const auto whole = static_cast<std::size_t>(e);
        out += digits.substr(0, whole);
        if (n < e) out.append(whole - digits.size(), '0');
        if (n > e) {
            out += separator;
            out += digits.substr(whole);
        }
    } else {
        out += '0';
        out += separator;
        out.append(static_cast<std::size_t>(-e), '0');
        out += digits;
    }
    return out;
}

Extended ParseNumber(std::string_view text, std::string_view separator) {
    const Scanned s = scan(text, separator);
    Extended value{};
    if (!s.valid || !valueOf(s, value)) throw ConversionError(text);
    return value;
}

}  // namespace numeon
