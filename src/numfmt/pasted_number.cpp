#include "numfmt/pasted_number.hpp"

#include <cstddef>
#include <optional>
#include <string>

#include "numfmt/numfmt.hpp"

namespace numeon {
namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";         // U+00A0
constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";  // U+202F
constexpr std::string_view kThinSpace = "\xE2\x80\x89";          // U+2009
constexpr std::string_view kMinusSign = "\xE2\x88\x92";          // U+2212

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

bool isAsciiBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Byte length of the blank that s starts (or ends) with, 0 when there is none.
std::size_t blankAtFront(std::string_view s) noexcept {
    if (!s.empty() && isAsciiBlank(s.front())) return 1;
    for (const std::string_view b : {kNoBreakSpace, kNarrowNoBreakSpace})
        if (s.starts_with(b)) return b.size();
    return 0;
}

std::size_t blankAtBack(std::string_view s) noexcept {
    if (!s.empty() && isAsciiBlank(s.back())) return 1;
    for (const std::string_view b : {kNoBreakSpace, kNarrowNoBreakSpace})
        if (s.ends_with(b)) return b.size();
    return 0;
}

std::size_t groupSeparatorAtFront(std::string_view s) noexcept {
    if (s.starts_with(' ')) return 1;
    for (const std::string_view g : {kNoBreakSpace, kNarrowNoBreakSpace, kThinSpace})
        if (s.starts_with(g)) return g.size();
    return 0;
}

std::size_t digitsAtFront(std::string_view s) noexcept {
    std::size_t n = 0;
    while (n < s.size() && isDigit(s[n])) ++n;
    return n;
}

std::size_t occurrences(std::string_view text, std::string_view part) noexcept {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// A minus sign right after the exponent's letter in the part after the integer digits,
// or npos. Found with find, at memchr's speed.
std::size_t exponentMinusSign(std::string_view rest, std::size_t from = 0) noexcept {
    for (std::size_t at = rest.find(kMinusSign, from); at != std::string_view::npos; at = rest.find(kMinusSign, at + 1))
        if (at > 0 && (rest[at - 1] == 'E' || rest[at - 1] == 'e')) return at;
    return std::string_view::npos;
}

// The text in ParseNumber's form, or nothing when it cannot be a number: a view of the
// text without its blanks where nothing else differs (no copy of a long text), else the
// changed copy made in `storage`. Whatever is none of the pasted forms is handed on as it
// stands, so that ParseNumber refuses it.
std::optional<std::string_view> strictForm(std::string_view text, std::string_view separator, std::string& storage) {
    while (const std::size_t n = blankAtFront(text)) text.remove_prefix(n);
    while (const std::size_t n = blankAtBack(text)) text.remove_suffix(n);

    // "1.234,5" and "1,234.5" are ambiguous, and two points are no decimal number.
    const std::string_view other = separator == "." ? "," : ".";
    const std::size_t others = occurrences(text, other);
    if (others > 1 || (others == 1 && !separator.empty() && text.find(separator) != std::string_view::npos))
        return std::nullopt;

    // Cut into sign, integer part (digits, and their groups) and the rest.
    std::string_view sign;
    if (text.starts_with(kMinusSign)) {
        sign = kMinusSign;
    } else if (text.starts_with('+') || text.starts_with('-')) {
        sign = text.substr(0, 1);
    }
    std::size_t integerEnd = sign.size() + digitsAtFront(text.substr(sign.size()));
    const std::size_t leading = integerEnd - sign.size();
    bool grouped = false;
    while (leading >= 1 && leading <= 3) {
        const std::size_t g = groupSeparatorAtFront(text.substr(integerEnd));
        if (g == 0 || digitsAtFront(text.substr(integerEnd + g)) != 3) break;
        integerEnd += g + 3;
        grouped = true;
    }
    const std::string_view integer = text.substr(sign.size(), integerEnd - sign.size());
    const std::string_view rest = text.substr(integerEnd);

    std::size_t minus = exponentMinusSign(rest);
    if (sign != kMinusSign && !grouped && others == 0 && minus == std::string_view::npos) return text;

    storage.clear();
    storage.reserve(text.size());
    storage += sign == kMinusSign ? "-" : sign;
    for (const char c : integer)
        if (isDigit(c)) storage += c;
    const std::size_t restBegin = storage.size();
    std::size_t from = 0;
    for (; minus != std::string_view::npos; minus = exponentMinusSign(rest, from)) {
        storage.append(rest.substr(from, minus - from));
        storage += '-';
        from = minus + kMinusSign.size();
    }
    storage.append(rest.substr(from));
    if (others == 1) storage.replace(storage.find(other, restBegin), other.size(), separator);
    return storage;
}

}  // namespace

Extended ParsePastedNumber(std::string_view text, std::string_view separator) {
    std::string storage;
    const std::optional<std::string_view> strict = strictForm(text, separator, storage);
    if (!strict) throw ConversionError(text);
    try {
        return ParseNumber(*strict, separator);
    } catch (const ConversionError&) {
        if (strict->data() == text.data() && strict->size() == text.size()) throw;  // already names the whole text
        throw ConversionError(text);
    }
}

}  // namespace numeon
